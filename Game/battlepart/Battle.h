#pragma once
// The root of one battle: it makes the timing flow and the animation
// control, drives them turn by turn through a chain of task states, lets
// one side reorganise between turns, and once the battle is decided writes
// the characters back and keeps the result until its creator polls it.

#include "Common/TaskSystem/TaskWork.h"
#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "Game/battlepart/BattleParam.h"

class CExclScreenCall;
class CSLGPlace;
class CSLGUnit;
class CTaskInfo;

// Battle results.
constexpr int BATTLE_RESULT_NONE = 0;
constexpr int BATTLE_RESULT_WON = 1;
constexpr int BATTLE_RESULT_LOST = 2;
constexpr int BATTLE_RESULT_OTHER = 4;

// The developer flag word: 0 in the game, set by tests.
constexpr DWORD BATTLE_DEV_FORCE_WON = 0x1;
constexpr DWORD BATTLE_DEV_FORCE_OTHER = 0x2;
constexpr DWORD BATTLE_DEV_ROLE_DIALOG = 0x40000;
// Every gated state waits for the key N.
constexpr DWORD BATTLE_DEV_STEP = 0x80000;

// Consecutive turns without a single record that lose a battle without a turn limit.
constexpr int BATTLE_IDLE_TURNS = 8;

class CBattle : public ITaskWork {
public:
    // Ends the flow, which is no child of the battle.
    ~CBattle() override;

    bool UnitAIsPlayer() const;
    CSLGUnit* PlayerUnit() const;
    CSLGUnit* EnemyUnit() const;

    int result = BATTLE_RESULT_NONE;
    BattleParam param{};
    CSLGUnit* unitA = nullptr;
    CSLGUnit* unitB = nullptr;
    // 1: the computer side reorganises at the next turn end, 0 the player.
    BYTE reorganise = 0;
    CTaskInfo* fadeTask = nullptr;
    CExclScreenCall* screenRequest = nullptr;
    // The screen or the skill panel opened from the window.
    CTaskInfo* screenTask = nullptr;
    CPartyInfoWndRes windowResources;
    CTaskInfo* windowTask = nullptr;
    CTaskInfo* flowTask = nullptr;
    CTaskInfo* animeTask = nullptr;
    bool idleRule = false;
    int idleTurns = 0;
    bool acted = false;
};

// Main thread only.
void SetBattleDeveloperFlags(DWORD flags);
DWORD GetBattleDeveloperFlags();

// The battle task at the top of the tree; the block is copied, the units stay the caller's and must exist.
HRESULT TMakeBattle_Common(CTaskInfo** slot, const BattleParam* param, CSLGUnit* unitA, CSLGUnit* unitB);
// The block from the place's data: the attacker is unit A.
BattleParam MakeBattleParam(const CSLGPlace& place, const CSLGUnit& unitA, const CSLGUnit& unitB);
HRESULT TMakeBattle(CTaskInfo** slot, const CSLGPlace* place, CSLGUnit* unitA, CSLGUnit* unitB);
HRESULT GetBattleWork(CTaskInfo* task, CBattle** work);
// 1 while the animation control is not made yet, else the animation control's draw start.
HRESULT TCtrlChild_Battle_DrawStart(CTaskInfo* task);
// 0 while the battle runs; once it has a result the battle ends with its children.
int TCtrlChild_Battle_CheckResult(CTaskInfo* task);
