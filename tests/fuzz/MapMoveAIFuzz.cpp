// The map-move routine file: a record table of 24-byte records, each checked
// by its CRC and added to the routine of its id.
#include <vector>

#include "Game/Ai/MapMoveAIFrame.h"
#include "fixtures/MapMoveAIWriter.h"
#include "fuzz/FuzzTarget.h"
#include "support/DataFolder.h"

namespace {

void RunMapMoveAIFile(const BYTE* data, size_t size)
{
    const DataFolder folder;
    BuildZpak({{"mmai.bin", std::vector<BYTE>(data, data + size)}}).Write(folder.Host("mmai.arc"));
    CMapMoveAIFrame frame;
    frame.Load("mmai.arc", "mmai.bin");
}

std::vector<std::vector<BYTE>> MapMoveAISeeds()
{
    return {
        MapMoveAIFile({{1, 3, 40, 5, 0x12345678, 2, 7, -2}, {2, 0, 0, 1, 0, 0, 0, 0}, {1, 13, 0, 4, 6, 1, 0, 2}}),
        MapMoveAIFile({{7, 0, 0, 7, 0, 4, 0, 0}}, {.badCrcRecord = 0}),
        MapMoveAIFile({}),
    };
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(MapMoveAIFile, RunMapMoveAIFile, MapMoveAISeeds);
