// The energy jump from the unit command: the player's other jump places
// offered in the window, the jump confirmed by a query, then the jump move.

#include "Common/SaveControl/SystemInf.h"
#include "Game/scrpart/EnergyJump.h"
#include "Game/slgpart/SLGMainSteps.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"

namespace {

constexpr int kWindowX = 50;
constexpr int kWindowY = 80;
constexpr DWORD kWindowMovePriority = 7806;
constexpr DWORD kWindowDrawPriority = 7816;
// The same 1 that MakeDialog stores when confirmations are switched off.
constexpr DWORD kAnswerYes = 1;

// The origin is compared by address; a unit without a place gives null, which excludes nothing.
bool IsJumpDestination(const CSLGPlace& place, const CSLGPlace* const origin)
{
    return &place != origin && place.owner == SLG_PLAYER_OWNER && place.HasEnergyJumpBuilding();
}

// Keeps a null pointer from reaching the %s of the messages.
LPCSTR PlaceName(const CSLGPlace* const place)
{
    return place ? place->GetName() : "null";
}

int* EnergyJumpStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    const CSLGUnit* const unit = SlgActingUnit();
    if (!unit)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "行動中のユニットがありません。");
    if (const HRESULT hr = SLGElaceInfoPanels(&work, TRUE, FALSE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "SLGElaceInfoPanels() の実行に失敗しました。");
    // Emptied first, so that places offered for an earlier jump do not appear again.
    work.energyJumpList.Reset();
    CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    // Without a place array the count is 0 and the window opens with an empty list.
    const int count = places ? g_SLGPlaceCtrl.GetPlaceCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (!IsJumpDestination(places[i], unit->place))
            continue;
        // The list holds pointers into the place array, and the one chosen is used up to the
        // answer step.
        if (FAILED(work.energyJumpList.Push(&places[i]))) {
            SlgMainReport(SRC_LOC, FALSE, E_FAIL,
                          "CEnergyJumpPlaceList::Push( lpPlaceList[%d](\"%s\") ) の実行に失敗しました。", i,
                          PlaceName(&places[i]));
            return TaskAnswer(result, TaskError);
        }
    }
    if (const HRESULT hr = TMakeEnergyJumpWindow(&SlgSlot(SLG_SLOT_ENERGY_JUMP_WND), task, &work.energyJumpList,
                                                 kWindowX, kWindowY, kWindowMovePriority, kWindowDrawPriority);
        FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "TMakeEnergyJumpWindow() の実行に失敗しました。");
    return SlgGoStep(result, task, TMvSlgMain_EnergyJumpWait);
}

int* EnergyJumpWaitStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (SlgSlot(SLG_SLOT_ENERGY_JUMP_WND))
        return TaskAnswer(result, TaskContinue);
    // TMvSlgMain_BackToCommand runs first and writes its answer into result. That answer stands if
    // it is not TaskContinue or if no place was chosen; otherwise the query step replaces it.
    if (*TMvSlgMain_BackToCommand(result, task) != TaskContinue || !work.energyJumpList.result)
        return result;
    return SlgGoStep(result, task, TMvSlgMain_EnergyJumpQuery);
}

int* EnergyJumpQueryStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    const CSLGUnit* const unit = SlgActingUnit();
    if (!unit)
        return SlgMainFail(result, SRC_LOC, E_FAIL, "行動中のユニットがありません。");
    char text[256];
    // Names are padded to 32 characters, and a text too long for the buffer is cut off, still
    // terminated.
    snprintf(text, sizeof text, "エナジージャンプを実行します。よろしいですか？\n\n転送元 : %-32s\n転送先 : %-32s",
             PlaceName(unit->place), PlaceName(work.energyJumpList.result));
    if (const HRESULT hr = work.MakeDialog(1, text, "はい", "いいえ", SLG_QUERY_STYLE); FAILED(hr))
        return SlgMainFail(result, SRC_LOC, hr, "CWork_SlgMain::MakeDialog() の実行に失敗。");
    return SlgGoStep(result, task, TMvSlgMain_EnergyJumpAnswer);
}

int* EnergyJumpAnswerStep(int* const result, CTaskInfo* const task, CWork_SlgMain& work)
{
    if (SlgSlot(SLG_SLOT_QUERY))
        return TaskAnswer(result, TaskContinue);
    // A refusal goes back to the unit's commands with activePlace unchanged.
    if (work.dialogAnswer != kAnswerYes)
        return SlgGoStep(result, task, TMvSlgMain_UnitCommandStart);
    // The destination is handed over only after a yes; TMvSlgMain_EnergyJumpStart follows with it
    // as the active place.
    g_SLGCtrl.activePlace = work.energyJumpList.result;
    return SlgGoStep(result, task, TMvSlgMain_EnergyJumpStart);
}

}  // namespace

// Start of the jump: it needs an acting unit and fails without one. The steps run in the order
// window, wait, query, answer.
int* TMvSlgMain_EnergyJump(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnergyJumpStep>(result, task);
}

int* TMvSlgMain_EnergyJumpWait(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnergyJumpWaitStep>(result, task);
}

int* TMvSlgMain_EnergyJumpQuery(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnergyJumpQueryStep>(result, task);
}

int* TMvSlgMain_EnergyJumpAnswer(int* result, CTaskInfo* task)
{
    return SlgWorkStep<CWork_SlgMain, EnergyJumpAnswerStep>(result, task);
}
