#pragma once
// The interludes through which the adventure hands the screen to a battle or
// to the character screens: a task made the modal root at the end of the
// frame, which ends itself when its battle or screens are done.

#include "Common/TaskSystem/TaskWork.h"
#include "Game/battlepart/BattleParam.h"
#include "Game/scrpart/ExclScreenCall.h"

class CTaskInfo;

namespace AdvPart {

// The character-screen interludes the adventure asks for.
constexpr int ADV_INTERLUDE_STATUS = 0;
constexpr int ADV_INTERLUDE_PARTY = 1;
constexpr int ADV_INTERLUDE_PERMANENT_WILL = 2;

class CTWork_BattleOnAdv : public ITaskWork {
public:
    CTWork_BattleOnAdv() = default;
    ~CTWork_BattleOnAdv() override;
    CTWork_BattleOnAdv(const CTWork_BattleOnAdv&) = delete;
    CTWork_BattleOnAdv& operator=(const CTWork_BattleOnAdv&) = delete;

    CTaskInfo* battleTask = nullptr;
    // The adventure's block, filled by the battle commands.
    BattleParam* param = nullptr;
};

class CTWork_AdvStatusInter : public ITaskWork {
public:
    CTWork_AdvStatusInter() = default;
    ~CTWork_AdvStatusInter() override;
    CTWork_AdvStatusInter(const CTWork_AdvStatusInter&) = delete;
    CTWork_AdvStatusInter& operator=(const CTWork_AdvStatusInter&) = delete;

    CTaskInfo* screenTask = nullptr;
    CExclScreenCall request;
};

}  // namespace AdvPart

// Each refuses with 0x80040200 while another task waits to become the root.
HRESULT TMakeBattleOnAdv(BattleParam* param);
HRESULT TMakeAdvStatusInter(CTaskInfo** slot, int characterId);
HRESULT TMakeAdvPartyStatusInter(CTaskInfo** slot);
// Numbers of 0 or less: E_INVALIDARG.
HRESULT TMakeAdvPermanentWillInter(int number);
