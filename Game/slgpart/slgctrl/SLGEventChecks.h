#pragma once
// The factor lookups and the checks of single events: each check answers 1
// when the event's condition holds, 0 when not, and -1 when it cannot be
// made (a factor names nothing, the event is null or has no values).

#include "Game/slgpart/slgctrl/SLGEventCtrl.h"

namespace SLGEventChecks {

// A unit that stands on no place counts as absent: null with success.
HRESULT GetUnit(const SSLGEventFactor& factor, CSLGUnit** unit);
// With the unit that holds the character, null when none does.
HRESULT GetCharacter(const SSLGEventFactor& factor, CSLGCharacter** chara, CSLGUnit** unit);
HRESULT GetPlace(const SSLGEventFactor& factor, CSLGPlace** place);
// Whether the unit is in one of the place's unit lists.
int IsPlaseInUnit(const CSLGPlace* place, const CSLGUnit* unit);
CSLGUnit* UnitHolding(const CSLGCharacter* chara);
// Of either side, in its party or outside list.
CSLGCharacter* FindCharaNumbered(DWORD number);

int ChackEvent_IT(const SSLGEventStackInf* event);
int ChackEvent_IT_Mana(const SSLGEventStackInf* event);
int ChackEvent_IT_Love(const SSLGEventStackInf* event);
int ChackEvent_IT_IP(const SSLGEventStackInf* event);
int CheckEvent_HP(const SSLGEventStackInf* event);
int CheckEvent_Remaining(const SSLGEventStackInf* event);
int CheckEvent_Defeating(const SSLGEventStackInf* event);
int ChackEvent_Contact_Unit(const SSLGEventStackInf* event, const CSLGUnit* unit, const CSLGPlace* place);
int CheckEvent_BattleContact(const SSLGEventStackInf* event, const CSLGUnit* playerUnit, const CSLGUnit* enemyUnit,
                             const CSLGPlace* place);
int CheckEvent_BattleResult(const SSLGEventStackInf* event, const CSLGUnit* playerUnit, const CSLGUnit* enemyUnit);
// The occupation result the caller passes when the places hold, else 0.
int CheckEvent_Occupation(const SSLGEventStackInf* event, int occupation, const CSLGPlace* place);
int CheckEvent_ManaBelowZero(const SSLGEventStackInf* event);

}  // namespace SLGEventChecks

// The element results by the condition word's combination: only the first with 0x10000, every one with 0x20000
// (0 at the first failure), one with 0x40000 (1 at the first success), else the last tested; -1 from a test ends it.
template <class Test>
int CombineElements(const DWORD condition, const int count, Test test)
{
    const int tested = (condition & SLG_COMBINE_FIRST) && count > 1 ? 1 : count;
    int last = 0;
    for (int i = 0; i < tested; ++i) {
        last = test(i);
        if (last < 0)
            return -1;
        if ((condition & SLG_COMBINE_ALL) && last == 0)
            return 0;
        if ((condition & SLG_COMBINE_ANY) && last != 0)
            return 1;
    }
    if (condition & SLG_COMBINE_ALL)
        return 1;
    if (condition & SLG_COMBINE_ANY)
        return 0;
    return last;
}
