#include "Game/scrpart/ExclScreenCall.h"

#include <algorithm>

#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kWordDefault = 4;
constexpr LONG kDefaultValue = 5;
constexpr LONG kPermanentWillPage = 13;

// Bit (id - 1) of the mask; a character number past the bits is taken only by the mask of every kind.
bool IsKindInMask(const DWORD id, const UINT kindMask)
{
    if (id >= 1 && id <= 32)
        return (kindMask >> (id - 1)) & 1;
    return kindMask == 0xFFFFFFFF;
}

bool HoldsPermanentWill(const CSLGCharacter& character, const int entry)
{
    const int* const wills = character.godBeast.learnedWills;
    return std::find(wills, wills + GOD_BEAST_LEARNED_WILLS, entry) != wills + GOD_BEAST_LEARNED_WILLS;
}

}  // namespace

void CExclScreenCall::Init()
{
    std::fill(std::begin(words), std::end(words), 0);
    words[kWordDefault] = kDefaultValue;
    characters.clear();
}

HRESULT CExclScreenCall::PushCharaInfo(CSLGCharacter* const character)
{
    if (!character)
        return ReportError(SRC_LOC, E_INVALIDARG);
    characters.push_back(character);
    return S_OK;
}

int CExclScreenCall::PushCharaInfoByMask(const int entry, const UINT kindMask)
{
    UINT added = 0;
    for (CSLGCharacter* character = g_SLGUnitCtrl.Side(false).party.next; character && added < MASK_LIMIT;
         character = character->next) {
        if (HoldsPermanentWill(*character, entry) && IsKindInMask(character->GetId(), kindMask)) {
            characters.push_back(character);
            ++added;
        }
    }
    if (added == 0)
        return 0;
    words[WORD_KIND] = EXCL_SCREEN_SKILL;
    words[WORD_PAGE] = kPermanentWillPage;
    words[WORD_FIRST] = 0;
    words[WORD_ENTRY] = entry;
    return 1;
}
