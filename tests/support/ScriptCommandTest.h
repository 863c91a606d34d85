#pragma once
// Scripts run by the game's command table under the scenario task, with named
// variables to read the results from: local "v0".."v9" (slots 0..9), "rv"
// (local slot 10), global "g0" (slot 0); local slot 20 has no name.

#include <string>

#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/Utilitys/Utility.h"
#include "Game/ScriptHandlers.h"
#include "support/ScenarioTaskTest.h"

namespace ScriptId {
constexpr WORD NOP = 0, PASS = 2, RETURN = 10, CALL_PARAMS = 12, JUMP = 13, RV_JUMP = 14, EQ = 15, NE = 16,
               LT = 17, GT = 18, LE = 19, GE = 20, NOT_IMPLEMENTED = 21, SWITCH = 22, CALL = 23, SET = 33, ADD = 34,
               SUB = 35, MUL = 36, DIV = 37, AND = 38, OR = 39, XOR = 40, RV_SET = 41, RV_DIV = 45, BIT_SET = 49,
               BIT_CLEAR = 50, BIT_ALL = 51, BIT_ANY = 52, RANDOM = 53, PASS54 = 54, WAIT = 102, YIELD = 103;
}  // namespace ScriptId

class ScriptCommandTest : public ScenarioTaskTest {
protected:
    static constexpr WORD kRv = 0x8000 + 10;
    static constexpr WORD kUnnamed = 0x8000 + 20;
    static constexpr WORD kGlobal0 = 0;
    static WORD V(WORD n) { return static_cast<WORD>(0x8000 + n); }

    void SetUp() override
    {
        ScenarioTaskTest::SetUp();
        for (DWORD i = 0; i < 10; ++i)
            ASSERT_EQ(local.DefineName(("v" + std::to_string(i)).c_str(), i), S_OK);
        ASSERT_EQ(local.DefineName("rv", 10), S_OK);
        ASSERT_EQ(DefineGlobalVariable("g0", 0), S_OK);
        ResetSkipAutoMode();
        SetSkipRequested(false);
        g_FrameTimer.timeStep = 33;
    }
    void TearDown() override
    {
        ResetSkipAutoMode();
        SetSkipRequested(false);
        ScenarioTaskTest::TearDown();
    }

    void Run(const Cd3Script& script)
    {
        Install("main", script);
        Start(ScriptCommandTable(), ScriptCommandCount(), "main");
    }
    bool Frame() { return Controller().Run(); }
    LONG& Var(WORD id) { return id >= 0x8000 ? local.Slots()[id - 0x8000] : global.Slots()[id]; }
    // A command that waits for good: a non-skippable wait of a day.
    static Cd3Command Stop()
    {
        Cd3Command command;
        command.id = ScriptId::WAIT;
        command.arguments = {Cd3Argument::Int(86400000), Cd3Argument::Int(0)};
        return command;
    }
};
