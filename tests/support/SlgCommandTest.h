#pragma once
// Strategy commands under the scenario task with the game's command table:
// the six player units made, player characters with ids and hit points, and
// a script of the commands under test followed by a marker (v9 := 1) and a
// long wait, each run in a file of its own. The strategy model is emptied afterwards.

#include <string>
#include <vector>

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "support/ScriptCommandTest.h"
#include "support/StrategyModel.h"

class SlgCommandTest : public ScriptCommandTest {
protected:
    using A = Cd3Argument;

    void SetUp() override
    {
        ScriptCommandTest::SetUp();
        g_SLGCtrl.Reset();
        g_SLGUnitCtrl.Clear();
        ASSERT_EQ(g_SLGUnitCtrl.MakePlayerUnits(), S_OK);
    }
    void TearDown() override
    {
        ClearStrategyModel();
        ScriptCommandTest::TearDown();
    }

    static CSLGUnit* Unit(int n) { return g_SLGUnitCtrl.GetPlayerUnit(n); }
    // A player character with that id and key, its HP at the maximum; in unit n's slot when n is given.
    static CSLGCharacter* Chara(DWORD id, const char* key, int maxHp = 100, int n = 0, UINT slot = 0)
    {
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(false, new CSLGCharacter, key);
        chara->id = id;
        chara->SetMaxHP(maxHp);
        chara->SetHP(maxHp);
        if (n) {
            EXPECT_EQ(Unit(n)->SetChara(chara, slot), S_OK);
        }
        return chara;
    }
    static Cd3Command Command(WORD id, std::vector<Cd3Argument> arguments = {}, WORD mode = 0)
    {
        Cd3Command command;
        command.id = id;
        command.arguments = std::move(arguments);
        command.mode = mode;
        return command;
    }
    // The commands, the marker and the wait; false when a frame ended the program.
    bool RunCommands(const std::vector<Cd3Command>& commands, int frames = 1)
    {
        Cd3Script script;
        for (const Cd3Command& command : commands)
            script.Command(command);
        script.Command(ScriptId::SET, {A::Var(V(9)), A::Int(1)}).Command(Stop());
        // The task keeps the files it has read: each run gets a file of its own.
        const std::string name = "run" + std::to_string(++runs);
        Install(name, script);
        Start(ScriptCommandTable(), ScriptCommandCount(), name.c_str());
        for (int i = 0; i < frames; ++i)
            if (!Frame())
                return false;
        return true;
    }
    bool RunCommand(WORD id, std::vector<Cd3Argument> arguments = {}, WORD mode = 0)
    {
        return RunCommands({Command(id, std::move(arguments), mode)});
    }
    bool ReachedMarker() { return Var(V(9)) == 1; }

private:
    int runs = 0;
};
