#pragma once
// The one base of the strategy map tests: the task tree of TaskTreeTest, the
// game data of a data folder of its own, maps loaded from a generated
// "WED.arc" into the place control, and the strategy model emptied before and
// after (the tasks first, as their works may point at units).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/sazamiutility/RenderScene.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "fixtures/MapWriter.h"
#include "support/GameDataGlobals.h"
#include "support/StrategyModel.h"
#include "support/TaskTreeTest.h"

class StrategyMapTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        // A game started by an earlier test in the process leaves its player units.
        ClearStrategyModel();
    }
    void TearDown() override
    {
        g_TaskController.reset();
        ReleaseGaugeEntries();
        ClearStrategyModel();
        TaskTreeTest::TearDown();
    }

    // The gauge's entries point at units: they go first.
    static void ReleaseGaugeEntries()
    {
        delete[] SLGUnitIPInfo();
        SLGUnitIPInfo() = nullptr;
        SLGUnitIPInfoCount() = 0;
    }

    // The map as the content `name` of "WED.arc" beside the other contents, read by a scene and made the
    // active map.
    HRESULT LoadMap(const MapDesc& map, const std::string& name = "map01.wed",
                    const std::vector<ZpakContent>& beside = {})
    {
        std::vector<ZpakContent> contents = {{name, MapSceneFile(map)}};
        contents.insert(contents.end(), beside.begin(), beside.end());
        BuildZpak(contents).Write(globals.data.Host("WED.arc"));
        CRenderScene scene;
        if (FAILED(scene.OpenFile("WED.arc", name.c_str())) || FAILED(scene.LoadMapPoints()))
            return E_UNEXPECTED;
        return g_SLGPlaceCtrl.MakePlaceList(scene);
    }
    static CSLGPlace& Place(int number) { return g_SLGPlaceCtrl.GetPlaceArray()[number]; }

    // The twelve building tables; table n holds the given rows, or one empty row.
    void SetBuildings(const std::vector<std::vector<BuildingRow>>& tables)
    {
        ASSERT_EQ(globals.SetBuildings(tables), S_OK);
    }

    // A unit of the side placed on the place, led by the character (none: no characters).
    static CSLGUnit* UnitOn(CSLGPlace* place, bool enemy, int ip = 0, CSLGCharacter* leader = nullptr)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(
            g_SLGUnitCtrl.MakeUnit("u", enemy, place, nullptr, 0, ip, 0, leader, nullptr, nullptr, 0, &unit),
            S_OK);
        return unit;
    }

    // A character of the side with those hit points.
    static CSLGCharacter* NewChara(bool enemy, int hp, int maxHp, LPCSTR name = nullptr)
    {
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(enemy, new CSLGCharacter, name);
        chara->SetHP(hp);
        chara->SetMaxHP(maxHp);
        return chara;
    }
    // The same in the unit's slot.
    static CSLGCharacter* CharaIn(CSLGUnit* unit, UINT slot, int hp, int maxHp, LPCSTR name = nullptr)
    {
        CSLGCharacter* const chara = NewChara(unit->IsEnemy(), hp, maxHp, name);
        EXPECT_EQ(unit->SetChara(chara, slot), S_OK);
        return chara;
    }

    GameDataGlobals globals;
};
