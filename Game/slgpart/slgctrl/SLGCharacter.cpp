/*
 * Keeps a map character's name, place text, training bits, skill uses and list links. The list
 * methods all go through one pair of links, so a character can be in only one list at a time.
 */
#include "Game/slgpart/slgctrl/SLGCharacter.h"

#include <algorithm>

#include "Game/slgpart/slgctrl/SLGListLinks.h"
#include "Platform/Text/Text.h"

namespace {

constexpr TSLGLinks<CSLGCharacter> kLinks{&CSLGCharacter::next, &CSLGCharacter::prev};

}  // namespace

CSLGCharacter::~CSLGCharacter()
{
    // Without this the neighbours in the list would keep pointers to a destroyed record.
    Unlink();
}

void CSLGCharacter::SetName(LPCSTR text)
{
    if (text)
        StringCchCopyA(slgName, sizeof slgName, text);
}

void CSLGCharacter::SetPlace(CSLGPlace* const newPlace)
{
    // Number and name are cleared first, so a null place, or one without data, does not keep the
    // previous place's.
    placeNumber = -1;
    placeName[0] = '\0';
    place = newPlace;
    if (newPlace && newPlace->data) {
        placeNumber = static_cast<int>(newPlace->data->number);
        StringCchCopyA(placeName, sizeof placeName, newPlace->data->name);
    }
}

void CSLGCharacter::SetTrainBit(const bool on, const int n)
{
    if (n < 0)
        return;
    const size_t bit = static_cast<size_t>(n);
    if (bit >= m_trainSet.size()) {
        // A bit past the end already reads as off, so only setting one grows the set: bit 40 makes
        // it 41 long.
        if (!on)
            return;
        m_trainSet.resize(bit + 1);
    }
    m_trainSet[bit] = on;
}

bool CSLGCharacter::HasTrainBit(const int n) const
{
    return n >= 0 && static_cast<size_t>(n) < m_trainSet.size() && m_trainSet[static_cast<size_t>(n)];
}

BOOL CSLGCharacter::HasTrainBits() const
{
    return std::find(m_trainSet.begin(), m_trainSet.end(), true) != m_trainSet.end();
}

void CSLGCharacter::AppendToList(CSLGCharacter* const character)
{
    kLinks.Append(*this, *character);
}

void CSLGCharacter::Unlink()
{
    kLinks.Unlink(*this);
}

int CSLGCharacter::GetListCount() const
{
    return kLinks.CountAfter(*this);
}

void CSLGCharacter::RechargeAllSkills()
{
    for (auto& row : godBeast.slots)
        for (GodBeastSkillSlot& slot : row)
            if (slot.skill)
                slot.uses = slot.skill->maxUses;
}
