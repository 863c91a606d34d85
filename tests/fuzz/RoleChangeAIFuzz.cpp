// The role-change routine file: a record table of 34-byte records, each
// checked by its CRC and its three roles and added to the routine of its id.
#include <vector>

#include "Game/Ai/RoleChangeAI.h"
#include "fixtures/RoleChangeAIWriter.h"
#include "fuzz/FuzzTarget.h"
#include "support/DataFolder.h"

namespace {

void RunRoleChangeAIFile(const BYTE* data, size_t size)
{
    const DataFolder folder;
    BuildZpak({{"rcai.bin", std::vector<BYTE>(data, data + size)}}).Write(folder.Host("type000.bin"));
    CRoleChangeAI ai;
    ai.Load("type000.bin", "rcai.bin");
}

std::vector<std::vector<BYTE>> RoleChangeAISeeds()
{
    RoleChangeAIRow first;
    first.routine = 1;
    first.practice = 3;
    first.practiceParam = 40;
    first.requirements[0] = {2, 8, 0};
    first.requirements[2] = {0, 27, 9};
    RoleChangeAIRow second;
    second.routine = 2;
    second.requirements[1] = {1, 14, 0xFFFFFFFF};
    RoleChangeAIRow twice = first;
    twice.requirements[1].role = 2;
    return {
        RoleChangeAIFile({first, second, first}),
        RoleChangeAIFile({second}, {.badCrcRecord = 0}),
        RoleChangeAIFile({first, twice}),
        RoleChangeAIFile({}),
    };
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(RoleChangeAIFile, RunRoleChangeAIFile, RoleChangeAISeeds);
