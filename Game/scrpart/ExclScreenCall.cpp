#include "Game/scrpart/ExclScreenCall.h"

#include <algorithm>

#include "Game/datachara/SLGCharacter.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kWordDefault = 4;
constexpr LONG kDefaultValue = 5;
constexpr LONG kPermanentWillPage = 13;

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
    for (CSLGCharacter* character = g_SLGCharacters; character && added < MASK_LIMIT;
         character = character->nextCharacter) {
        if (character->HoldsPermanentWill(entry) && (character->kind & kindMask) != 0) {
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
