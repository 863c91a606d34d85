#pragma once
// The global game data tables filled for a test from generated archives in a
// data folder of its own, and emptied again afterwards.

#include <algorithm>
#include <string>
#include <vector>

#include "Game/datachara/GameDataTable.h"
#include "fixtures/GameDataWriter.h"
#include "support/DataFolder.h"

class GameDataGlobals {
public:
    GameDataGlobals() { Clear(); }
    ~GameDataGlobals() { Clear(); }
    GameDataGlobals(const GameDataGlobals&) = delete;
    GameDataGlobals& operator=(const GameDataGlobals&) = delete;

    // Skill table of god beast id, and its permanent-will list when id is 14 or less.
    void SetSkills(DWORD id, const std::vector<SkillRow>& skills, const std::vector<SkillPermanentWillRow>& wills = {})
    {
        BuildZpak({{"skills.bin", TableOf(skills).Content()}, {"wills.bin", TableOf(wills).Content()}})
            .Write(data.Host("Info001.zpak"));
        g_SkillArrays[id - 1].LoadFromArchiveByIndex(0, 0);
        if (!wills.empty())
            g_SkillPermanentWillLists[id - 1].LoadFromArchiveByIndex(1, 0);
    }
    void SetOrihalcon(const std::vector<OrihalconNameRow>& rows) { Load(g_OrihalconNameBinany, TableOf(rows)); }
    void SetFilterIndex(const std::vector<FilterIndexRow>& rows) { Load(g_FilterIndexArray, TableOf(rows)); }
    void SetChargeMana(const std::vector<ChargeManaRow>& rows) { Load(g_ChargeManaArray, TableOf(rows)); }
    // A content of "Info000.zpak" beside those the test wrote before.
    void AddInfo000(const std::string& name, const RecordTableWriter& table)
    {
        info000.push_back({name, table.Content()});
        BuildZpak(info000).Write(data.Host("Info000.zpak"));
    }

    // The twelve building tables loaded; table n holds the given rows, or one empty row.
    HRESULT SetBuildings(const std::vector<std::vector<BuildingRow>>& tables)
    {
        for (UINT n = 1; n <= BUILDING_TABLE_COUNT; ++n) {
            const std::vector<BuildingRow> rows = n <= tables.size() ? tables[n - 1] : std::vector<BuildingRow>{{}};
            ReplaceInfo000((n < 10 ? "building_00" : "building_0") + std::to_string(n) + ".bin", TableOf(rows));
        }
        return LoadBuildingTables();
    }

    // The content of that name in "Info000.zpak" written anew, or added.
    void ReplaceInfo000(const std::string& name, const RecordTableWriter& table)
    {
        const auto same = std::find_if(info000.begin(), info000.end(),
                                       [&name](const ZpakContent& content) { return content.name == name; });
        if (same == info000.end()) {
            AddInfo000(name, table);
            return;
        }
        same->bytes = table.Content();
        BuildZpak(info000).Write(data.Host("Info000.zpak"));
    }

    DataFolder data;

private:
    template <class Array>
    void Load(Array& array, const RecordTableWriter& table)
    {
        AddInfo000("table.bin", table);
        array.LoadFromArchive("table.bin", 0);
        info000.pop_back();
    }
    static void Clear()
    {
        g_FilterIndexArray = CFilterIndexArray();
        g_ChargeManaArray = CChargeManaArray();
        g_OrihalconNameBinany = COrihalconNameBinany();
        for (CSkillArray& table : g_SkillArrays)
            table = CSkillArray();
        for (CSkillPermanentWillList& list : g_SkillPermanentWillLists)
            list = CSkillPermanentWillList();
    }

    std::vector<ZpakContent> info000;
};
