#pragma once
// A test of the dialogs under the real task controller: a device, the game's
// fonts (the dialogs' face is the IPA Mincho face behind "ＭＳ 明朝"), the
// dialog pictures loaded and uploaded, settings fresh and restored, and frames
// run as the main loop runs them with the actions from a scripted pad and the
// pointer where the test puts it.

#include <gtest/gtest.h>

#include <filesystem>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/FrameTimer.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextField.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/MessageDialog.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Lib/app/InputPlus.h"
#include "fixtures/DialogPictures.h"
#include "fixtures/EudcFontFiles.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"
#include "support/UIFTestTree.h"

class DialogTaskTest : public TaskTreeTest {
protected:
    static constexpr DWORD kFastForward = 0x1000;

    void SetUp() override
    {
        TaskTreeTest::SetUp();
        // The settings of a fresh process, whatever an earlier test left; the tree gives them back.
        g_SystemInf = CSystemInf{};
        ASSERT_TRUE(control.InitRoot());
        ASSERT_EQ(device.Create(), D3D_OK);
        // The controller draws on the device, clears it and copies the frames asked for.
        ASSERT_TRUE(Controller().Init(&control, &g_Graphics));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        WriteEudcFontFiles(data.Path().string(), GamePrivateFonts());
        ASSERT_EQ(LoadEudcDefinitions(data.Game("").c_str()), S_OK);
        ASSERT_EQ(RegisterFonts(data.Game("").c_str()), S_OK);
        std::filesystem::create_directories(data.Host("wnd"));
        data.WriteBytes("wnd/dialog.4ag", WriteDialogPictures());
        ASSERT_EQ(InitMessageDialogSkin(), S_OK);
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);

        uif_test::ReadProgramInputFromPad(pad, kFastForward);
        g_SystemInf.SetInterfaceAnimation(true);
        g_SystemInf.SetAutoSelectDefault(false);
        g_SystemInf.SetWindowOpacity(200);
        g_SystemInf.SetTextDecorationEnabled(true);
        g_FrameTimer.timeStep = uif_test::kFrame;
        SystemSoundRequest = -1;
    }
    void TearDown() override
    {
        TaskTreeTest::TearDown();
        ReleaseDialogTextures();
        ReleaseFonts();
        ReleaseEudc();
        g_InputPlus.ClearAssignments();
        g_InputPlus.SetClock(timeGetTime);
        pad.held.fill(0);
    }

    // One frame of the main loop: the input layer's sampling, then the
    // controller; SystemSoundRequest tells the frame's system sound.
    void Frame(DWORD held = 0, LONG x = 790, LONG y = 590)
    {
        SystemSoundRequest = -1;
        uif_test::g_clock += uif_test::kFrame;
        uif_test::HoldPadActions(pad, held, kFastForward);
        g_InputPlus.UpdateIdleTime();
        g_InputPlus.SetMousePos(MAKELPARAM(x, y));
        g_InputPlus.Update(true, false, uif_test::kFrame);
        RunFrames();
        g_InputPlus.EndFrame();
    }
    void Frames(int count, DWORD held = 0, LONG x = 790, LONG y = 590)
    {
        for (int i = 0; i < count; ++i)
            Frame(held, x, y);
    }
    // A press and a release.
    void Press(DWORD buttons, LONG x = 790, LONG y = 590)
    {
        Frame(buttons, x, y);
        Frame(0, x, y);
    }

    // The bounds of a text laid out as the dialogs lay it out, on a field of the test's.
    RECT Measure(LPCSTR text, DWORD runFlags)
    {
        CTextFieldCharTextureBuffer pages;
        CTextField field;
        const UINT sizes[] = {256};
        RECT bounds{};
        EXPECT_EQ(pages.Create(&g_Graphics, 1, sizes), S_OK);
        EXPECT_EQ(field.Init(&g_Graphics, nullptr, nullptr, 0), S_OK);
        EXPECT_EQ(pages.AddTextField(&field), S_OK);
        EXPECT_EQ(LayOutDialogText(&field, text, 0xFFFFFF, 0, 255, runFlags, &bounds), S_OK);
        field.Release();
        pages.Release();
        return bounds;
    }

    DataFolder data;
    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    // The input layer keeps the pad after the test, so it outlives every fixture.
    static inline uif_test::ScriptedPad pad;
};
