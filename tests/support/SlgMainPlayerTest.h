#pragma once
// The map screen opened for the player's steps: a stepped clock, the mouse
// buttons and the decide key, units made on the places.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Common/GameRes/GameRes.h"
#include "Common/Menu/MenuBase.h"
#include "Common/TextControl/FontTable.h"
#include "Common/UserInterface/UIFControl.h"
#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGEventCtrl.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/KeyState.h"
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
    // One frame with the cursor there and the keys held; the clock moves on with it.
    bool Frame(const int x, const int y, const std::initializer_list<BYTE> held = {}, const bool fast = false)
    {
        for (const BYTE key : {VK_LBUTTON, VK_RBUTTON, VK_RETURN})
            SetKeyState(key, 0, std::find(held.begin(), held.end(), key) != held.end());
        SetCursorPos(x, y);
        MouseAt(x, y);
        g_slgPlayerClock += 33;
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        const bool ran = Step(33, fast);
        EXPECT_TRUE(ran) << Errors();
        return ran;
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
};
