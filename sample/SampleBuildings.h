#pragma once
// The builders' tables of the sample installation ("Info000.zpak"): what an
// architect of each type and level may build, and the levels of each building
// with their mana costs and building times.

#include <vector>

#include "fixtures/ZpakWriter.h"

// The building of the map's gates, which joins its places by energy jumps; no architect builds it.
constexpr unsigned SAMPLE_GATE_BUILDING = 2;
// The mana a watchtower of level 1 costs an architect of type 1.
constexpr int SAMPLE_WATCHTOWER_COST = 120;

// "Architect001.bin" to "Architect004.bin" and "building_001.bin" to "building_012.bin".
std::vector<ZpakContent> SampleBuildingTables();
