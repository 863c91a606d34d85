/*
 * Loads the input as a mission rank table through a file window, then uses the ids found in it as
 * keys for FindMissionRank.
 */
#include <vector>

#include "Game/missionresult/MissionResultRank.h"
#include "Lib/app/File.h"
#include "fixtures/MissionResultWriter.h"
#include "fuzz/FuzzTarget.h"

namespace {

// One rank table, then the lookup of every mission id it holds and of one it lacks.
void RunMissionRank(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    CPartialFile window;
    if (FAILED(window.Open(file.Handle(), static_cast<LONG>(size))))
        return;
    CMissionResultLoader table;
    table.Load(window, 0);
    // The bound is inclusive on purpose: the pass at i == GetCount() reads no record and looks up
    // id 0, so even an empty table gets one lookup.
    for (DWORD i = 0; i <= table.GetCount(); ++i) {
        const DWORD id = i < table.GetCount() ? table.GetRecord(i)->missionId : 0;
        int rank = 0;
        int reward = 0;
        FindMissionRank(table, id, id * 7, &rank, &reward);
    }
}

std::vector<std::vector<BYTE>> MissionRankSeeds()
{
    const MissionRankRow first{1, {100, 200, 300}, {10, 20, 30, 40}};
    const MissionRankRow second{2, {50, 40, 0xFFFFFFFFu}, {-5, 0, 5, 1000000}};
    std::vector<BYTE> partial = MissionRankTable({first}).Content();
    // Leaves 17 filler bytes after a one-record table, so the file runs on past its last whole
    // record.
    partial.resize(partial.size() + 17, 0x5A);
    return {MissionRankTable({first, second, first}).Content(), MissionRankTable({}).Content(), partial};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(MissionRank, RunMissionRank, MissionRankSeeds);
