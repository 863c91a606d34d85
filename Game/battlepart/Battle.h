#pragma once
// The battle task as the adventure's battle interlude reaches it. The battle
// is not built yet: its animation control comes up in its first frame, and
// it runs until its result is set.

#include "Common/TaskSystem/TaskWork.h"
#include "Game/battlepart/BattleParam.h"

class CSLGUnit;
class CTaskInfo;

// Battle results.
constexpr int BATTLE_RESULT_NONE = 0;
constexpr int BATTLE_RESULT_WON = 1;
constexpr int BATTLE_RESULT_LOST = 2;
constexpr int BATTLE_RESULT_OTHER = 4;

class CBattle : public ITaskWork {
public:
    static constexpr int STEP_RUNNING = 0;
    static constexpr int STEP_ENDING = 1;

    BattleParam param{};
    CSLGUnit* first = nullptr;
    CSLGUnit* second = nullptr;
    bool animeControlUp = false;
    bool drawing = false;
    int result = BATTLE_RESULT_NONE;
    int step = STEP_RUNNING;
};

// Creates the battle task in the current root's tree and copies the block; both units must exist.
HRESULT TMakeBattle_Common(CTaskInfo** slot, const BattleParam* param, CSLGUnit* first, CSLGUnit* second);
HRESULT GetBattleWork(CTaskInfo* task, CBattle** work);
// 1 while the animation control is not up yet, 0 once drawing started.
HRESULT TCtrlChild_Battle_DrawStart(CTaskInfo* task);
// 0 while the battle runs; its result once it has one, the battle then ending.
int TCtrlChild_Battle_CheckResult(CTaskInfo* task);
