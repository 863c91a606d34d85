// Whole battles resolved headless by the rule engine: every step of every turn
// between two three-character sides whose first roles attack the guards, whose
// guards defend and whose third roles heal both sides in reactions, so that
// nobody falls. Beside it the arithmetic floor of the same skill actions:
// the attack-defence and percentage formulas and the hit-point updates on
// plain structures, without targets, reactions, records or modifiers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "Common/AppFolders.h"
#include "Game/battlepart/Turnflow/SkillEffects.h"
#include "Game/battlepart/Turnflow/Timingflow.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Platform/Kernel/HostPath.h"
#include "fixtures/GameDataWriter.h"
#include "fixtures/ZpakWriter.h"

namespace {

constexpr int kMaxHP = 500;
constexpr int kAttack = 400;
constexpr int kDefence = 350;
constexpr int kPower = 100;
constexpr int kHealForce = 30;
// The battle task's steps of one turn: timings 8, 1, 7, 3, 7, 5, then the turn's end and start.
constexpr int kStepsPerTurn = 8;
// Resolved actions of one turn: the first role's hit and the two heals that react to it.
constexpr int kActionsPerTurn = 3;
constexpr int kHealTargets = 3;

CSkillInfo Skill(int type, int timing, int target)
{
    CSkillInfo skill;
    skill.type = type;
    skill.timing = timing;
    skill.level = 1;
    skill.boot1 = 0;
    skill.opponent.target = target;
    // Each action gives back the use it paid.
    skill.ally.skillUses = 1;
    return skill;
}

struct Scene {
    Scene()
    {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hoshizue-flowbench";
        std::filesystem::create_directories(folder);
        std::vector<ChargeManaRow> rows(4);
        BuildZpak({{"charge.bin", TableOf(rows).Content()}}).Write((folder / "Info000.zpak").string());
        SetAppFolder(AppFolder::HdData, GamePathFromHostPath(folder.string() + "/").c_str());
        g_ChargeManaArray.LoadFromArchive("charge.bin", 0);

        hit = Skill(1, 2, SKILL_TARGET_OTHER_SIDE | 0x2);
        hit.materialPower = kPower;
        guard = Skill(2, 1, SKILL_TARGET_OTHER_SIDE | 0x7);
        guard.materialPower = kPower;
        heal = Skill(3, 1, SKILL_TARGET_EVERY_SLOT | 0x7);
        heal.flags = SKILL_FLAG_HEAL;
        heal.forcePower = kHealForce;
        const CSkillInfo* const bound[3] = {&hit, &guard, &heal};
        for (int u = 0; u < 2; ++u)
            for (int r = 0; r < 3; ++r) {
                CSLGCharacter& character = charas[u * 3 + r];
                character.id = static_cast<DWORD>(u * 3 + r + 1);
                character.hp = kMaxHP;
                character.maxHP = kMaxHP;
                character.stats[0] = kAttack;
                character.stats[1] = kDefence;
                character.godBeast.id = 1;
                character.godBeast.slots[r][0] = {bound[r], 5};
                character.godBeast.selectedColumns[r] = 0;
                units[u].slots[r] = &character;
            }
    }

    CSkillInfo hit, guard, heal;
    CSLGCharacter charas[6];
    CSLGUnit units[2];
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// One battle to its turn limit; answers the resolved actions.
int PlayBattle(CTimingflow& flow, int limit)
{
    Scene& scene = TheScene();
    BattleParam param{};
    param.turnLimit = static_cast<BYTE>(limit);
    flow.Begin(param, scene.units[0], scene.units[1]);
    int actions = 0;
    const auto count = [&flow, &actions] {
        for (int i = 0; i < flow.ActionCount(); ++i)
            actions += flow.Actions()[i].kind == FLOW_ACTION_RESOLVED ? 1 : 0;
    };
    flow.BattleStart();
    flow.BattleStart2();
    while (!flow.IsTurnLimit() && !flow.IsDecided()) {
        for (void (CTimingflow::*step)() : {&CTimingflow::TurnOpen, &CTimingflow::FirstRole, &CTimingflow::Interlude,
                                            &CTimingflow::ThirdRole, &CTimingflow::Interlude, &CTimingflow::TurnClose}) {
            (flow.*step)();
            count();
        }
        flow.TurnEnd();
        flow.TurnStart();
    }
    flow.Closing();
    return actions;
}

void BM_TimingflowBattle(benchmark::State& state)
{
    const int limit = static_cast<int>(state.range(0));
    auto flow = std::make_unique<CTimingflow>();
    if (PlayBattle(*flow, limit) != limit * kActionsPerTurn || flow->IsDecided()) {
        state.SkipWithError("the scene does not play as scripted");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayBattle(*flow, limit));
    state.counters["turn"] = benchmark::Counter(static_cast<double>(state.iterations()) * limit,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["step"] = benchmark::Counter(static_cast<double>(state.iterations()) * limit * kStepsPerTurn,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimingflowBattle)->Arg(1)->Arg(10)->Arg(99);

struct PlainFighter {
    int hp = kMaxHP;
    int maxHP = kMaxHP;
    int attack = kAttack;
    int defence = kDefence;
};

// The same actions on plain numbers: each turn one guarded hit and two heals of three.
int PlainBattle(PlainFighter (&sides)[2][3], int limit)
{
    for (PlainFighter (&side)[3] : sides)
        for (PlainFighter& fighter : side)
            fighter = PlainFighter{};
    int total = 0;
    for (int turn = 0; turn < limit; ++turn) {
        PlainFighter (&acting)[3] = sides[turn & 1];
        PlainFighter (&other)[3] = sides[1 - (turn & 1)];
        for (PlainFighter (*side)[3] : {&acting, &other})
            for (int t = 0; t < kHealTargets; ++t) {
                PlainFighter& target = (*side)[t];
                const int amount = (target.maxHP * kHealForce + 50) / 100;
                target.hp = std::min(target.maxHP, target.hp + amount);
            }
        const int am = kPower * acting[0].attack / 10 / 10;
        const int dm = kPower * other[1].defence / 10 / 10;
        const int damage = std::max(0, am - dm);
        other[1].hp = std::max(0, other[1].hp - damage);
        total += other[1].hp;
    }
    return total;
}

void BM_TimingflowPlainReference(benchmark::State& state)
{
    const int limit = static_cast<int>(state.range(0));
    PlainFighter sides[2][3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(sides);
        benchmark::DoNotOptimize(PlainBattle(sides, limit));
    }
    state.counters["turn"] = benchmark::Counter(static_cast<double>(state.iterations()) * limit,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimingflowPlainReference)->Arg(1)->Arg(10)->Arg(99);

}  // namespace
