#pragma once
// A map menu driven by the main loop's input: the task tree of MapEffectTest
// on the program's UI control, frames with pad actions held, the mouse at a
// point and active or not, and the system sound each frame requested.

#include "Common/MainLoop.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/UserInterface/UIFControl.h"
#include "Platform/Window/Message.h"
#include "support/MapEffectTest.h"

class MapMenuInputTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        ASSERT_TRUE(g_UIControl.InitRoot());
        SystemSoundRequest = -1;
    }
    void TearDown() override
    {
        MapEffectTest::TearDown();
        g_UIControl.DestroyRoot();
        g_MouseActive = 0;
        SystemSoundRequest = -1;
    }
    // One frame with the actions held; the sound it requested, -1 for none.
    int FrameWith(DWORD held, bool mouse = false, LONG x = 0, LONG y = 0)
    {
        uif_test::g_clock += kStep;
        uif_test::HoldPadActions(pad, held, READER_FAST_FORWARD_ACTION);
        g_InputPlus.SetMousePos(MAKELPARAM(x, y));
        g_InputPlus.Update(true, false, kStep);
        g_MouseActive = mouse ? 1 : 0;
        RunFrames();
        g_InputPlus.EndFrame();
        const int sound = SystemSoundRequest;
        SystemSoundRequest = -1;
        return sound;
    }
};
