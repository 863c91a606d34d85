/*
 * Drives map windows frame by frame against real program globals and lets a test read back what
 * they reported. SetUp builds on the map work test, then adds the UI root, device, worker, fonts
 * and dialog pictures. A test writes its archive contents, opens a window under `parent`, and
 * steps it with Press, FrameAfterJobs or RunUntilEnded. What the window sends its parent lands in
 * function-local statics, which SetUp empties for each test.
 */
#pragma once
// A test of the map's training and construction windows: the map work test
// with a device, a running worker, the window pictures in a generated
// "gd.arc", actions pressed through a pad, and a parent that keeps the
// windows' result records and counts their ends.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <filesystem>

#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TextControl/FontTable.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/QueryDialog.h"
#include "fixtures/DialogPictures.h"
#include "Game/Training/TrainingWnd.h"
#include "Game/slgpart/SLGWindowRes.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/ZpakWriter.h"
#include "support/MapWindowInput.h"
#include "support/MapWorkTest.h"
#include "support/PictureLoadTest.h"

class MapWindowTest : public MapWorkTest {
protected:
    static constexpr DWORD kCancel = 0x100;
    static constexpr DWORD kPageUp = 0x400;
    static constexpr DWORD kPageDown = 0x800;

    void SetUp() override
    {
        MapWorkTest::SetUp();
        ASSERT_TRUE(control.InitRoot());
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        // Four built-in rows are copied and the FACE_ID_END row closes the table.
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(globals.data.Game("").c_str(), rows), S_OK);
        std::filesystem::create_directories(globals.data.Host("wnd"));
        // The picture file has to be on disk before the dialog skin is set up from it.
        globals.data.WriteBytes("wnd/dialog.4ag", WriteDialogPictures());
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
        // Replaces the recorder MapWorkTest::SetUp installed, so Requests() gets nothing from this
        // parent.
        parent->SetNotifyFunc(RecordParent);
        Results().clear();
        ChildEnds() = 0;
        g_InputPlus.SetPad(1, &ActionPad());
        // Press lists the actions in this same order, since the index picks the button: kPageUp is
        // PAD_FIRST_BUTTON + 1 in both places.
        const DWORD actions[] = {kCancel, kPageUp, kPageDown};
        for (UINT i = 0; i < std::size(actions); ++i)
            g_InputPlus.AssignKeyCode(actions[i], 2, static_cast<BYTE>(PAD_FIRST_BUTTON + i));
        // Both settings live in a program-wide object, so the old values are kept for TearDown to
        // put back.
        animation = g_SystemInf.IsInterfaceAnimationEnabled();
        autoSelect = g_SystemInf.IsAutoSelectDefault();
        g_SystemInf.SetInterfaceAnimation(true);
        g_SystemInf.SetAutoSelectDefault(false);
    }
    void TearDown() override
    {
        g_wheelNotches = 0;
        ActionPad().held = {};
        // The tasks go first, while the worker still runs and the textures and fonts they may use
        // still exist.
        g_TaskController.reset();
        g_ThreadWorker.Stop();
        ReleaseDialogTextures();
        ReleaseFonts();
        g_SystemInf.SetInterfaceAnimation(animation);
        g_SystemInf.SetAutoSelectDefault(autoSelect);
        MapWorkTest::TearDown();
    }

    // A picture set of solid pictures in "gd.arc", beside the sets written before.
    void AddPictureSet(const std::string& name, const std::vector<UINT>& edges)
    {
        GafContainer container;
        // The first colour value tells the pictures apart: picture 2 gets 40, picture 13 gets 260
        // cut to a byte, which is 4. Values repeat from picture 64 on.
        for (size_t i = 0; i < edges.size(); ++i)
            container.pictures.push_back(
                PngPicture(SolidTestPng(edges[i], edges[i], static_cast<BYTE>(20 * i), 100, 200)));
        AddArchiveContent(name, WriteGafContainer(container, name.c_str()).bytes);
    }
    void AddArchiveContent(const std::string& name, const std::vector<BYTE>& bytes)
    {
        gd.push_back({name, bytes});
        // The whole archive is written again from `gd`, so earlier contents keep their place and
        // the new one comes last.
        BuildZpak(gd).Write(globals.data.Host(SLG_WINDOW_ARCHIVE));
    }
    // The training digits: "SG000.zpak" content 1.
    void AddTrainingDigits() const
    {
        // The small first picture only fills content 0, so that the digits become content 1.
        BuildZpak({{"0.png", EncodePng(SolidTestPng(8, 8, 0, 0, 0))}, {"1.png", EncodePng(SolidTestPng(256, 64, 9, 9, 9))}})
            .Write(globals.data.Host("SG000.zpak"));
    }

    // The action newly pressed for the next frame, released for the one after.
    void Press(const DWORD action)
    {
        // An action outside this list presses nothing and releases all three buttons.
        const DWORD actions[] = {kCancel, kPageUp, kPageDown};
        for (UINT i = 0; i < std::size(actions); ++i)
            ActionPad().held[PAD_FIRST_BUTTON + i] = actions[i] == action ? 0x80 : 0;
        g_InputPlus.Update(true, false, 0);
        Frame(33);
        ActionPad().held = {};
        // Without this second update the input would still see the button held, and a repeated
        // Press would not count as new.
        g_InputPlus.Update(true, false, 0);
    }
    // A frame after the worker's jobs have ended, so that a window's load ends in a known frame.
    void FrameAfterJobs()
    {
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        Frame(33);
    }
    // Frames until the window's task has ended, at most `limit`.
    bool RunUntilEnded(CTaskInfo* const& slot, const int limit = 200)
    {
        // ChildEnds() is not cleared here: after an earlier end no frame runs, so clear it before
        // waiting for a second window. The default limit covers 200 x 33 = 6600 ms of frame time.
        for (int i = 0; i < limit && ChildEnds() == 0; ++i)
            Frame(33);
        // `slot` is a reference, so this reads the pointer as the frames left it; null counts as
        // ended.
        return ChildEnds() > 0 && (!slot || !slot->IsActive());
    }

    // A strategy character of the unit control with the values the windows read.
    CSLGCharacter* Chara(const DWORD number, const int level, const int godBeast, const char* name = "c")
    {
        auto* const chara = new CSLGCharacter;
        g_SLGUnitCtrl.AddChara(false, chara, name);
        chara->id = number;
        chara->level = level;
        chara->godBeast.id = godBeast > 0 ? 1 : 0;
        chara->godBeast.number = static_cast<DWORD>(godBeast);
        // Number 7 gives the key "k07".
        std::snprintf(chara->key, sizeof chara->key, "k%02u", number);
        return chara;
    }

    // Static because RecordParent is a plain callback with no test object to reach.
    static std::vector<TrainingWndResult>& Results()
    {
        static std::vector<TrainingWndResult> results;
        return results;
    }
    static int& ChildEnds()
    {
        static int ends = 0;
        return ends;
    }

    // Destroyed with the fixture, after TearDown has released the textures made on it.
    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    std::vector<ZpakContent> gd;
    bool animation = true;
    bool autoSelect = false;

private:
    class ActionsPad final : public IJoyStick {
    public:
        bool Poll(BYTE* const buttons, BYTE* const levels) override
        {
            std::copy(held.begin(), held.end(), buttons);
            std::fill(levels, levels + PAD_INPUT_COUNT, 0);
            return true;
        }
        std::array<BYTE, PAD_INPUT_COUNT> held{};
    };
    // TearDown leaves this pad registered with the input layer, so it must outlive the fixture.
    static ActionsPad& ActionPad()
    {
        static ActionsPad pad;
        return pad;
    }
    static int RecordParent(CTaskInfo*, const UINT message, const LPARAM parameter)
    {
        if (message == TASK_NOTIFY_CHILD_ACTIVE) {
            const auto* const child = reinterpret_cast<const CTaskInfo*>(parameter);
            // The notice also comes for a child that is active; only an inactive one counts as an
            // end.
            if (child && !child->IsActive())
                ++ChildEnds();
        }
        // The parameter is read as a TrainingWndResult unchecked, so children of this parent may
        // send no other kind of request record.
        if (message == TASK_NOTIFY_REQUEST)
            Results().push_back(*reinterpret_cast<const TrainingWndResult*>(parameter));
        return message == TASK_NOTIFY_REQUEST ? 1 : 0;
    }
};
