#pragma once
// The sample installation's map played as a player plays it: the screen
// opened over the units the test makes, held still until the test lets time
// run, with the popup menus and the queries answered by the pointer.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sample/SampleMap.h"
#include "support/SampleFiles.h"
#include "support/SampleMapStart.h"
#include "support/SlgMainPlayerTest.h"

// The sample's places in their order.
enum SamplePlace { kHarbour, kMill, kKeep, kRidge, kGrove };

class SampleMapPlayTest : public SLGMainPlayerTest {
protected:
    void SetUp() override
    {
        SLGMainPlayerTest::SetUp();
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        WriteSampleFiles(globals.data, files);
        ASSERT_EQ(sample_map::OpenScene(), S_OK);
    }
    // The map opened over the units made so far, with the queries asked.
    void OpenSample()
    {
        AskQueries();
        ASSERT_TRUE(control.InitRoot());
        ASSERT_TRUE(sample_map::OpenMap(screen, &mainSlot, [this] { return Step(); })) << Errors();
        menusByPointer = true;
    }
    // A unit of one character of 100 HP gaining `growth` IP an IT step.
    static CSLGUnit* SampleUnit(const char* name, const bool enemy, const int place, const int owner,
                                const DWORD routine, const int growth, const int ip = 0)
    {
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(enemy, new CSLGCharacter, name);
        chara->SetMaxHP(100);
        chara->SetHP(100);
        chara->SetIPGrowth(growth);
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit(name, enemy, &Place(place), nullptr, routine, ip, owner, chara, nullptr,
                                         nullptr, 0, &unit),
                  S_OK);
        return unit;
    }
    // Frames with the cursor resting there until the step or the limit; whether the step came.
    bool RestUntil(const TaskFunction step, const int x, const int y, const int limit = 300)
    {
        for (int i = 0; i < limit && Now() != step; ++i)
            if (!Frame(x, y))
                return false;
        return Now() == step;
    }
    // Hovering the place, then a click on it.
    void ClickPlace(const int place)
    {
        const SLGPlaceScreen& at = Place(place).screen;
        Frame(at.x, at.y - 2);
        Click(at.x, at.y - 2);
    }

    // Away from the places, the gauge band and the screen's edges.
    static constexpr int kRestX = 700;
    static constexpr int kRestY = 300;
};
