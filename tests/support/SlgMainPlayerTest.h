#pragma once
// The map screen opened for the player's steps: a stepped clock, the mouse
// buttons and the decide key, units made on the places.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Common/GameRes/GameRes.h"
#include "Common/Menu/MenuBase.h"
#include "Common/Menu/MenuWork.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TextControl/FontTable.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Common/UserInterface/UIFControl.h"
#include "Game/battlepart/Battle.h"
#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/KeyState.h"
#include "fixtures/DialogPictures.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/PictureStreams.h"
#include "support/EsoPlayerTest.h"
#include "support/PlaneDecoding.h"
#include "support/SlgMainSetupTest.h"


inline DWORD g_slgPlayerClock = 1000;
inline DWORD TestClock()
{
    return g_slgPlayerClock;
}

// The map screen opened over places P0 - P1 - P2, waiting, with the mouse buttons and the decide key assigned.
class SLGMainPlayerTest : public SlgMainSetupTest {
protected:
    void SetUp() override
    {
        SlgMainSetupTest::SetUp();
        SetSlgCursorClock(TestClock);
        g_InputPlus.AssignKeyCode(INPUT_LEFT_CLICK, 0, VK_LBUTTON);
        g_InputPlus.AssignKeyCode(INPUT_RIGHT_CLICK, 0, VK_RBUTTON);
        g_InputPlus.AssignKeyCode(INPUT_DECIDE, 0, VK_RETURN);
        // The popup menus' frame and the gauge menu's fonts.
        std::filesystem::create_directories(globals.data.Host("wnd"));
        globals.data.WriteBytes("wnd/MenuBase.png", EncodePng(MakeTestPng(2, 8, 256, 256, 5)));
        ASSERT_EQ(GsMenu::LoadMenuBase(), S_OK);
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(globals.data.Game("").c_str(), rows), S_OK);
        ASSERT_TRUE(g_UIControl.InitRoot());
    }
    void TearDown() override
    {
        for (const BYTE key : {VK_LBUTTON, VK_RBUTTON, VK_RETURN})
            SetKeyState(key, 0, false);
        SetSlgCursorClock(nullptr);
        if (queries)
            ReleaseDialogTextures();
        SlgMainSetupTest::TearDown();
        g_UIControl.DestroyRoot();
        ReleaseFonts();
        GsMenu::ReleaseMenuBase();
    }
    void Open(MapDesc map = MapDesc::WithPlaces(3).Link(0, 1).Link(1, 2))
    {
        for (size_t i = 0; i < map.points.size(); ++i)
            map.points[i].position[0] = 150.0f * static_cast<float>(i);
        Install(map);
        ASSERT_TRUE(control.InitRoot());
        g_SLGCtrl.cameraAngles[0] = 60.0f;
        g_SLGCtrl.cameraDistance = 600.0f;
        ReachFilterWait();
        if (HasFatalFailure())
            return;
        // Time stands still: each test makes its own acting unit.
        mainSlot->SetMoveFunc(TMvSlgMain_Wait, nullptr);
    }
    // The units gone with nothing left pointing at them: the acting unit and the gauge's entries.
    void ClearUnits()
    {
        g_SLGCtrl.SetActiveUnit(nullptr);
        ReleaseGaugeEntries();
        for (int i = 0; i < g_SLGPlaceCtrl.GetPlaceCount(); ++i) {
            CSLGPlace& place = g_SLGPlaceCtrl.GetPlaceArray()[i];
            std::fill(std::begin(place.playerUnits), std::end(place.playerUnits), nullptr);
            std::fill(std::begin(place.enemyUnits), std::end(place.enemyUnits), nullptr);
        }
        g_SLGUnitCtrl.Clear();
    }
    // A unit on the place with one character of 100 HP, made the acting unit.
    CSLGUnit* Acting(int place, int ip = 1000, bool enemy = false)
    {
        CSLGUnit* const unit = UnitOn(place, enemy, ip);
        g_SLGCtrl.SetActiveUnit(unit);
        return unit;
    }
    // The same, left waiting.
    static CSLGUnit* UnitOn(int place, bool enemy = false, int ip = 0)
    {
        return StrategyMapTest::UnitOn(&Place(place), enemy, ip, NewChara(enemy, 100, 100));
    }
    // One frame with the cursor there and the keys held; the clock moves on with it. With menusByPointer the
    // popup menus' interface reads the pointer as well, as the main loop has it read.
    bool Frame(const int x, const int y, const std::initializer_list<BYTE> held = {}, const bool fast = false)
    {
        for (const BYTE key : {VK_LBUTTON, VK_RBUTTON, VK_RETURN})
            SetKeyState(key, 0, std::find(held.begin(), held.end(), key) != held.end());
        SetCursorPos(x, y);
        MouseAt(x, y);
        g_slgPlayerClock += 33;
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        g_FrameTimer.timeStep = 33;
        SampleInput(fast);
        if (menusByPointer) {
            const GsUIF::ItemWheelInfo wheel{0, 3};
            g_UIControl.Update(&g_InputPlus, &wheel);
        }
        const bool ran = Controller().Run();
        EXPECT_TRUE(ran) << Errors();
        return ran;
    }
    // The middle of the open map menu's entry of the code; false while no menu shows it.
    static bool MenuEntryAt(const DWORD code, int* const x, int* const y)
    {
        CTaskInfo* const slot = Slot(SLG_SLOT_MENU);
        const auto* const menu = slot ? dynamic_cast<const CWork_MainMenu*>(slot->Work()) : nullptr;
        GsMenu::CTWork_PopupMenu* popup = nullptr;
        if (!menu || !menu->popupTask || GetTaskWorkAs(menu->popupTask, &popup) != S_OK)
            return false;
        const GsUIF::CItem* const top = popup->TopItem();
        for (UINT i = 0; i < top->ChildCount(); ++i) {
            const GsUIF::CItem* const item = top->GetChildAt(i);
            const auto* const cell = reinterpret_cast<const GsMenu::PopupMenuCell*>(item->UserWord());
            if (cell && cell->depth == 0 && cell->entry.code == code && !(cell->entry.flags & GsMenu::MENU_SEPARATOR)) {
                *x = static_cast<int>(item->ScreenX() + item->Width() / 2);
                *y = static_cast<int>(item->ScreenY() + item->Height() / 2);
                return true;
            }
        }
        return false;
    }
    // Frames with the cursor resting there until the map menu shows the entry, then a click on it.
    bool ChooseMenuEntry(const DWORD code, const int restX, const int restY, const int limit = 300)
    {
        int x = 0;
        int y = 0;
        for (int i = 0; i < limit && !MenuEntryAt(code, &x, &y); ++i)
            if (!Frame(restX, restY))
                return false;
        if (!MenuEntryAt(code, &x, &y))
            return false;
        // The pointer comes onto the entry before the button goes down.
        Frame(x, y);
        Click(x, y);
        return true;
    }
    void Click(const int x, const int y)
    {
        Frame(x, y, {VK_LBUTTON});
        Frame(x, y);
    }
    void SetStep(const TaskFunction step, const TaskFunction followUp = nullptr)
    {
        mainSlot->SetMoveFunc(step, followUp);
    }
    TaskFunction Now() const { return mainSlot->Function(); }
    // The current step once, outside a frame.
    void RunStep()
    {
        int code = 0;
        Now()(&code, mainSlot);
        EXPECT_EQ(code, TaskContinue) << Errors();
    }
    static CTaskInfo* Slot(int slot) { return SlgTaskTable.tasks[slot]; }
    // A battle task that reports the result at once, in the battle's slot.
    static void ProbeBattle(const int result)
    {
        const TaskWorkSetupOf<CBattle> setup = [result](CBattle& work, CTaskInfo*) {
            work.result = result;
            return S_OK;
        };
        ASSERT_EQ(::MakeTask<CBattle>(SRC_LOC, &SlgTaskTable.tasks[SLG_SLOT_BATTLE], nullptr, "CBattle",
                                    {.name = "ProbeBattle", .move = IdleTaskFunction, .mvPrio = 0}, setup),
                  S_OK);
    }

    // The map's yes/no queries asked in their dialog, with its pictures.
    void AskQueries()
    {
        std::filesystem::create_directories(globals.data.Host("wnd"));
        globals.data.WriteBytes("wnd/dialog.4ag", WriteDialogPictures());
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
        queries = true;
    }
    // Frames until the query of the task there (the map's own by default) waits for its answer, then a click on
    // yes or no; false without a query.
    bool AnswerQuery(const bool yes, const int restX, const int restY,
                     CTaskInfo* const& query = SlgTaskTable.tasks[SLG_SLOT_QUERY])
    {
        const CTWork_QueryDialog* dialog = nullptr;
        for (int i = 0; i < 100 && !(dialog && dialog->State() == 4u); ++i) {
            dialog = query ? ChildWork<CTWork_QueryDialog>(query) : nullptr;
            if (!(dialog && dialog->State() == 4u) && !Frame(restX, restY))
                return false;
        }
        if (!dialog || dialog->State() != 4u)
            return false;
        const GsUIF::CItem* const button =
            dialog->GetButton(yes ? CTWork_QueryDialog::kYes : CTWork_QueryDialog::kNo).item;
        const int x = static_cast<int>(button->ScreenX()) + 20;
        const int y = static_cast<int>(button->ScreenY()) + 5;
        Frame(x, y);
        Click(x, y);
        return true;
    }

    bool menusByPointer = false;
    bool queries = false;
};
