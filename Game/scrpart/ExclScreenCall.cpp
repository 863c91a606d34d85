/*
 * Records which character menu screen to open, in which mode and for which characters. Callers
 * fill the list singly or by mask, or turn the record into a battle request, and the screens read
 * it back through GetCharaInfo. The characters are plain pointers, so clearing the list deletes
 * none of them.
 */
#include "Game/scrpart/ExclScreenCall.h"

#include "Game/datachara/BaseCharaInfo.h"
#include "Game/datachara/PlayerCharacters.h"
#include "Game/datachara/SkillInfo.h"
#include "Lib/app/Report.h"

namespace {

constexpr int kEveryId = -1;
constexpr DWORD kMaskIds = 32;

bool IdInMask(const IBaseCharaInfo& character, const int mask)
{
    if (mask == kEveryId)
        return true;
    const DWORD id = character.GetId();
    // Id 1 is bit 0 and id 32 the top bit, so mask 5 selects ids 1 and 3. The range test comes
    // first because a shift by 32 or more is undefined.
    return id >= 1 && id <= kMaskIds && (static_cast<DWORD>(mask) & (1u << (id - 1))) != 0;
}

}  // namespace

CExclScreenCall::CExclScreenCall()
{
    Init();
}

CExclScreenCall::~CExclScreenCall()
{
    Reset();
}

void CExclScreenCall::Init()
{
    kind = 0;
    mode = 0;
    current = 0;
    status = 0;
    openKind = EXCL_SCREEN_CLOSE;
    will = 0;
    place = nullptr;
    activeSlotCallback = nullptr;
    activeSlotData = nullptr;
    Clear();
}

void CExclScreenCall::Reset()
{
    Init();
}

HRESULT CExclScreenCall::PushCharaInfo(IBaseCharaInfo* const character)
{
    if (!character)
        return ReportError(SRC_LOC, E_INVALIDARG);
    characters.push_back(character);
    return S_OK;
}

IBaseCharaInfo* CExclScreenCall::GetCharaInfo(const int n) const
{
    if (characters.empty())
        return nullptr;
    if (n < 0)
        return characters.front();
    return static_cast<size_t>(n) < characters.size() ? characters[static_cast<size_t>(n)] : characters.back();
}

int CExclScreenCall::PushCharaInfoByMask(const int will, const int mask)
{
    UINT added = 0;
    ForEachPlayerCharacter([&](IBaseCharaInfo& character) {
        // The limit counts this call's additions only; characters already in the list stay and do
        // not count.
        if (added >= MASK_LIMIT || !IdInMask(character, mask) || TUtilityCanLearnSkill(&character, will) == 0)
            return;
        characters.push_back(&character);
        ++added;
    });
    if (added == 0)
        return 0;
    kind = EXCL_SCREEN_SKILL;
    // This overwrites the whole mode word, while SetBattleRequest only adds its bit, so that bit
    // survives only if the battle request is made afterwards.
    mode = EXCL_MODE_LEARN_WILL;
    current = 0;
    this->will = will;
    return 1;
}

void CExclScreenCall::SetBattleRequest(const ExclActiveSlotCallback callback, void* const data)
{
    kind = EXCL_SCREEN_SKILL;
    mode |= EXCL_MODE_RESTRICT_EQUIP;
    activeSlotCallback = callback;
    activeSlotData = data;
}
