// One run of the role-change AI between two turns: a generated routine of 1000
// entries (the most a routine holds) whose practices fail until the last, which
// applies with skill choice on and the skill value scans of requirements 8,
// 11 and 12, beside the same conditions and scans written plainly over the
// same battle characters' hit points, mana and skill records.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Common/AppFolders.h"
#include "Game/Ai/RoleChangeAI.h"
#include "Game/battlepart/Turnflow/FlowChar.h"
#include "Platform/Kernel/HostPath.h"
#include "fixtures/RoleChangeAIWriter.h"

namespace {

constexpr int kTurn = 5;
// PlainPracticeHolds takes a limit of 100 or more as no limit, which is why practice 10 fails with
// this value.
constexpr DWORD kNoLimit = 100;

// Practices with parameters that fail on the scene below: hit points 60, 90
// and 30 of 100, nobody down, turn 5 of no limit.
struct FailingPractice {
    WORD practice;
    DWORD parameter;
};
// The highest rate is 90 and the lowest 30, so 90 >= 95, 90 <= 10, 30 >= 50 and 30 <= 10 are false
// for practices 1 to 4. No one is down for practice 5, turn 5 is neither equal to 6, at least 6
// nor at most 4 for practices 7 to 9, and practice 10 wants a limit. Changing the hit points,
// kTurn or a parameter must keep all of them false, or the routine ends early.
constexpr FailingPractice kFailing[] = {{1, 95}, {2, 10}, {3, 50}, {4, 10}, {5, 1}, {7, 6}, {8, 6}, {9, 4}, {10, 0}};
// In the plain version below, 8 looks for the highest cost, 11 for the lowest materialPower and 12
// for the highest forcePower.
constexpr WORD kLastRequirements[ROLE_CHANGE_ROLES] = {8, 11, 12};

// The parts point at one another: slots at skills, statuses at charas, flows at statuses and the
// request at flows and sink. A copied Scene would still point into the first one, so it is used
// only through the static in TheScene.
struct Scene {
    Scene()
    {
        const int hp[ROLE_CHANGE_ROLES] = {60, 90, 30};
        for (int m = 0; m < ROLE_CHANGE_ROLES; ++m) {
            CCharaInfo& chara = charas[m];
            chara.hp = hp[m];
            chara.maxHP = 100;
            chara.godBeast.id = 1;
            for (int row = 0; row < ROLE_CHANGE_ROLES; ++row)
                for (int column = 0; column < ROLE_CHANGE_ROLES; ++column) {
                    CSkillInfo& skill = skills[m][row][column];
                    skill.type = row + 1;
                    // The remainders spread the values without a random generator, so each run
                    // scans the same data. Costs lie from 0 to 12: member 2, row 1, column 2 gives
                    // (14 + 3 + 10) % 13 = 1.
                    skill.cost = (m * 7 + row * 3 + column * 5) % 13;
                    skill.materialPower = 100 + (m * 31 + row * 17 + column * 59) % 400;
                    skill.forcePower = 50 + (m * 43 + row * 29 + column * 13) % 300;
                    chara.godBeast.slots[row][column] = {&skill, 3, 0.0f};
                }
            statuses[m].Bind(&chara);
            flows[m].Bind(nullptr, &statuses[m], m + 1, 1);
            flows[m].AddMana(10);
        }
        std::vector<RoleChangeAIRow> rows;
        // Leaves one entry free for the row that applies. With a limit of 1000 that makes 999
        // failing rows, and the nine practices come up 111 times each.
        for (size_t i = 0; i + 1 < AI_ROUTINE_ENTRY_LIMIT; ++i) {
            RoleChangeAIRow row;
            row.routine = 1;
            row.practice = kFailing[i % std::size(kFailing)].practice;
            row.practiceParam = kFailing[i % std::size(kFailing)].parameter;
            rows.push_back(row);
        }
        // Its practice is not set and keeps the row's default; only the three requirements are
        // filled in.
        RoleChangeAIRow last;
        last.routine = 1;
        for (int role = 0; role < ROLE_CHANGE_ROLES; ++role)
            last.requirements[role].procedure = kLastRequirements[role];
        rows.push_back(last);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hoshizue-rcaibench";
        std::filesystem::create_directories(folder);
        RoleChangeAIArchive(rows).Write((folder / "type000.bin").string());
        SetAppFolder(AppFolder::HdData, GamePathFromHostPath(folder.string() + "/").c_str());
        // Without the routine there would be nothing to measure, so a failed load ends the
        // program.
        if (FAILED(ai.Load("type000.bin", "rcai.bin")))
            std::abort();

        request.turnCounter = kTurn;
        request.routineId = 1;
        request.skillChoice = 1;
        for (int m = 0; m < ROLE_CHANGE_ROLES; ++m) {
            request.sideA.slots[m] = &flows[m];
            request.sideB.slots[m] = &flows[m];
        }
        // The callbacks capture nothing and reach the sink through the context pointer, which is
        // therefore set beside each of them.
        request.roleCallback = [](int a, int b, int c, void* context) {
            benchmark::DoNotOptimize(a + b + c + *static_cast<int*>(context));
            return S_OK;
        };
        request.roleContext = &sink;
        request.skillCallback = [](int member, int column, void* context) {
            *static_cast<int*>(context) += member + column;
            return S_OK;
        };
        request.skillContext = &sink;
    }

    CSkillInfo skills[ROLE_CHANGE_ROLES][ROLE_CHANGE_ROLES][ROLE_CHANGE_ROLES];
    CCharaInfo charas[ROLE_CHANGE_ROLES];
    CBattleStatus statuses[ROLE_CHANGE_ROLES];
    CFlowChar flows[ROLE_CHANGE_ROLES];
    CRoleChangeAI ai;
    CRoleChangeRequest request;
    int sink = 0;
};

// Built on the first call and shared by both benchmarks. Each calls it ahead of its loop, so
// writing and loading the file is not timed.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_RoleChangeAIExecute(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state) {
        // Execute gets a fresh copy each time, so that a changed order of slots does not become
        // the starting point of the next iteration.
        CRoleChangeRequest request = scene.request;
        if (FAILED(scene.ai.Execute(&request)))
            state.SkipWithError("Execute failed");
        benchmark::DoNotOptimize(request.sideA.slots[0]);
    }
}
BENCHMARK(BM_RoleChangeAIExecute)->Unit(benchmark::kMicrosecond);

// ---- the reference: the same decisions over the same records, plainly

bool PlainPracticeHolds(const CCharaInfo (&side)[ROLE_CHANGE_ROLES], WORD practice, DWORD p, DWORD turn,
                        DWORD limit)
{
    int maxRate = 0;
    int minRate = INT_MAX;
    UINT dead = 0;
    for (const CCharaInfo& chara : side) {
        // A character without maximum hit points is left out of the rates, which also avoids a
        // division by zero, but still counts as dead when its hit points are below 1. If no one
        // has a rate, maxRate stays 0 and minRate INT_MAX.
        if (chara.maxHP != 0) {
            // Whole percent, rounded down: 2 of 3 hit points count as 66.
            const int rate = chara.hp * 100 / chara.maxHP;
            maxRate = std::max(maxRate, rate);
            minRate = std::min(minRate, rate);
        }
        dead += chara.hp < 1 ? 1 : 0;
    }
    switch (practice) {
    case 0:
        return true;
    case 1:
        return maxRate >= static_cast<int>(p);
    case 2:
        return maxRate <= static_cast<int>(p);
    case 3:
        return minRate >= static_cast<int>(p);
    case 4:
        return minRate <= static_cast<int>(p);
    case 5:
        return dead >= p;
    case 7:
        // From turn 100 on, practices 7 and 8 fail whatever the parameter is, while practice 9
        // holds.
        return turn < 100 && turn == p;
    case 8:
        return turn < 100 && turn >= p;
    case 9:
        return turn >= 100 || turn <= p;
    case 10:
        return turn < 100 && limit < 100;
    // Numbers without a case, 6 among them, do not hold.
    default:
        return false;
    }
}

void BM_RoleChangePlainReference(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state) {
        IBaseCharaInfo* slots[ROLE_CHANGE_ROLES];
        std::copy(std::begin(scene.request.sideA.slots), std::end(scene.request.sideA.slots), slots);
        const CRoleChangeAIRoutine& routine = *scene.ai.HasRoutine(1);
        for (const CRoleChangeAIEntry& entry : routine.Entries()) {
            // Entries are tried in order and the first that holds is the only one applied; the
            // break at the end leaves the rest unread.
            if (!PlainPracticeHolds(scene.charas, entry.practice, entry.practiceParameter, kTurn, kNoLimit))
                continue;
            int members[ROLE_CHANGE_ROLES] = {-1, -1, -1};
            int columns[ROLE_CHANGE_ROLES] = {-1, -1, -1};
            // A member fills one role at most, so an earlier requirement has first choice and
            // later ones pick from who is left.
            bool taken[ROLE_CHANGE_ROLES] = {};
            for (const RoleChangeRequirement& requirement : entry.requirements) {
                const int role = requirement.role;
                const bool highest = requirement.procedure % 2 == 0;
                // Comparisons are strict, so the first of equal values wins. Starting from 0 also
                // means that a search for the highest passes over a skill whose value is 0.
                long long best = highest ? 0 : INT_MAX;
                for (int m = 0; m < ROLE_CHANGE_ROLES; ++m) {
                    if (taken[m] || scene.charas[m].maxHP == 0 || scene.charas[m].hp <= 0)
                        continue;
                    // The qualified name fixes which class's function is called, without virtual
                    // dispatch.
                    const int mana = scene.flows[m].CFlowChar::GetBattleMana();
                    for (int column = 0; column < ROLE_CHANGE_ROLES; ++column) {
                        const GodBeastSkillSlot& slot = scene.charas[m].godBeast.slots[role][column];
                        if (slot.uses <= 0 || !slot.skill || mana < slot.skill->cost)
                            continue;
                        // Procedures up to 9 compare the cost, 10 and 11 materialPower, and higher
                        // ones forcePower.
                        const int value = requirement.procedure <= 9    ? slot.skill->cost
                                          : requirement.procedure <= 11 ? slot.skill->materialPower
                                                                        : slot.skill->forcePower;
                        if (highest ? value > best : value < best) {
                            best = value;
                            members[role] = m;
                            columns[role] = column;
                        }
                    }
                }
                if (members[role] != -1)
                    taken[members[role]] = true;
            }
            for (int role = 0; role < ROLE_CHANGE_ROLES; ++role) {
                // A role that found no usable skill keeps the character it had.
                if (members[role] == -1)
                    continue;
                scene.sink += members[role] + columns[role];
                // Read from the request and not from the local slots, which may already have been
                // changed for an earlier role. With members 2, 0, 1, role 1 must get the original
                // slot 0, not the one role 0 has just put there.
                slots[role] = scene.request.sideA.slots[members[role]];
            }
            break;
        }
        benchmark::DoNotOptimize(slots[0]);
    }
}
BENCHMARK(BM_RoleChangePlainReference)->Unit(benchmark::kMicrosecond);

}  // namespace
