#pragma once
// The adventure over a "main" of a few commands under test, followed by a
// marker (global 1 := 7) and a long wait, or over a built script, played from
// a new game with frames that may end the game.

#include <filesystem>
#include <functional>
#include <string>

#include "Common/Initial.h"
#include "support/AdventureTest.h"

class AdventureScriptTest : public AdventureTest {
protected:
    // False when a frame ended the game.
    bool Play(const std::string& commands) { return Play(CompileCd3Source(commands + "33 v:1 7\n102 30000 0\n")); }
    // A new game over the script as "main", without the marker.
    bool Play(const Cd3Script& script)
    {
        ReleaseTaskWork(Root());
        ShowExitError(nullptr);
        GetGlobalVariables()->Slots()[1] = 0;
        std::filesystem::create_directories(data.Host("CDFiles"));
        data.WriteBytes("CDFiles/main.cd3", script.Build().bytes);
        Root()->SetMoveFunc(Initial_Restart, nullptr);
        for (int i = 0; i < 200 && State() != AdvPart::RunningState; ++i) {
            if (!Step())
                return false;
        }
        return State() == AdvPart::RunningState;
    }
    // One frame without input, then the watcher; false when the frame ended the game.
    bool Step()
    {
        uif_test::g_clock += step;
        g_FrameTimer.timeStep = step;
        const bool running = g_TaskController->Run();
        if (afterFrame)
            afterFrame();
        return running;
    }
    // A new game whose listing runs in the first frame after the start, then waits long.
    bool PlayAfterStart(const std::string& listing)
    {
        return Play(CompileCd3Source("*start\n102 1 0\n" + listing + "102 30000 0\n"));
    }
    bool ReachedMarker() const { return Global(1) == 7; }
    // Frames until the condition holds, at most `limit`; false when a frame ended the game.
    template <class Condition>
    bool StepUntil(Condition condition, int limit = 200)
    {
        for (int i = 0; i < limit && !condition(); ++i)
            if (!Step())
                return false;
        return condition();
    }
    // Frames until the marker, at most `limit`.
    int FramesToMarker(const int limit = 30)
    {
        int frames = 0;
        while (!ReachedMarker() && frames < limit && Step())
            ++frames;
        return frames;
    }
    CTWork_Scenario* Scenario()
    {
        CTWork_Scenario* work = nullptr;
        EXPECT_EQ(GetScenarioTaskWork(Adventure()->ScenarioTask(), &work), S_OK);
        return work;
    }
    ScriptCommandHandler CurrentHandler()
    {
        CTWork_Scenario* const work = Scenario();
        return work ? work->CurrentHandler() : nullptr;
    }

    // Looks at the game after every frame.
    std::function<void()> afterFrame;
};
