#pragma once
// A test of the strategy model: the game data of a data folder of its own,
// maps loaded from a generated "WED.arc" into the place control, and the
// place lists, units and characters emptied afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/sazamiutility/RenderScene.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "fixtures/MapWriter.h"
#include "support/GameDataGlobals.h"
#include "support/ReportRecorder.h"

class StrategyMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        g_SLGCtrl.Reset();
        // A game started by an earlier test in the process leaves its player units.
        g_SLGUnitCtrl.Clear();
    }
    void TearDown() override
    {
        g_SLGUnitCtrl.Clear();
        g_SLGPlaceCtrl.FreeAll();
        g_SLGPlaceCtrl.ClearCurrentMap();
        EndLog();
    }

    // The map as the content `name` of "WED.arc", read by a scene and made the active map.
    HRESULT LoadMap(const MapDesc& map, const std::string& name = "map01.wed")
    {
        MapArchive({{name, map}}).Write(globals.data.Host("WED.arc"));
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

    // A unit of the side placed on the place, its characters none.
    static CSLGUnit* UnitOn(CSLGPlace* place, bool enemy)
    {
        CSLGUnit* unit = nullptr;
        EXPECT_EQ(g_SLGUnitCtrl.MakeUnit("u", enemy, place, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, &unit),
                  S_OK);
        return unit;
    }

    // A character of the unit's side with those hit points, in the unit's slot.
    static CSLGCharacter* CharaIn(CSLGUnit* unit, UINT slot, int hp, int maxHp, LPCSTR name = nullptr)
    {
        CSLGCharacter* const chara = g_SLGUnitCtrl.AddChara(unit->IsEnemy(), new CSLGCharacter, name);
        chara->SetHP(hp);
        chara->SetMaxHP(maxHp);
        EXPECT_EQ(unit->SetChara(chara, slot), S_OK);
        return chara;
    }

    GameDataGlobals globals;
    ReportRecorder reports;
};
