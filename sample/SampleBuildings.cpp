/*
 * Builds the architect tables and then the building tables as rows in memory, and returns them as
 * named contents in that order. The architects' rows permit building 1 alone, yet each building
 * number still gets its own table.
 */
#include "sample/SampleBuildings.h"

#include <cstdio>
#include <string>

#include "Game/Construction/ConstructionWnd.h"
#include "fixtures/GameDataWriter.h"

namespace {

std::string Numbered(const char* const format, const UINT n)
{
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

}  // namespace

std::vector<ZpakContent> SampleBuildingTables()
{
    std::vector<ZpakContent> tables;
    // Every architect, from level 1, may raise building 1 (the watchtower) to its level 1 and nothing else.
    for (UINT type = 1; type <= ARCHITECT_TYPES; ++type) {
        std::vector<ArchitectRow> rows;
        for (UINT j = 0; j < ARCHITECT_LEVELS * ARCHITECT_BUILDINGS; ++j) {
            // The building number runs fastest, so j = ARCHITECT_BUILDINGS is building 1 again,
            // one level up. The level is not written into the row; the order alone carries it.
            const UINT building = j % ARCHITECT_BUILDINGS + 1;
            rows.push_back({{type, 0, building, building == 1 ? 1u : 0u, 0, 0}});
        }
        tables.push_back({Numbered("Architect%03u.bin", type), TableOf(rows).Content()});
    }
    BuildingRow watchtower;
    watchtower.number = 1;
    watchtower.name = "WATCHTOWER";
    watchtower.firstValue = 1;
    for (int t = 0; t < 4; ++t) {
        // Over the four values of t the first list becomes 120, 140, 160, 180 and the second 3, 4,
        // 5, 6.
        watchtower.firstList[t] = SAMPLE_WATCHTOWER_COST + 20 * t;
        watchtower.secondList[t] = 3 + t;
    }
    tables.push_back({Numbered("building_%03u.bin", 1), TableOf<BuildingRow>({watchtower}).Content()});
    // The others are never offered; each keeps one level so that the tables read.
    for (UINT n = 2; n <= ARCHITECT_BUILDINGS; ++n) {
        BuildingRow building;
        building.number = n;
        building.name = n == SAMPLE_GATE_BUILDING ? "GATE" : "BUILDING " + std::to_string(n);
        building.firstValue = 1;
        building.energyJumpValue = n == SAMPLE_GATE_BUILDING ? 1 : 0;
        tables.push_back({Numbered("building_%03u.bin", n), TableOf<BuildingRow>({building}).Content()});
    }
    return tables;
}
