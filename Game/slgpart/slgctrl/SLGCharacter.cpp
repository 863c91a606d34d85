#include "Game/slgpart/slgctrl/SLGCharacter.h"

#include <algorithm>

#include "Platform/Text/Text.h"

CSLGCharacter::~CSLGCharacter()
{
    Unlink();
}

void CSLGCharacter::SetName(LPCSTR text)
{
    if (text)
        StringCchCopyA(slgName, sizeof slgName, text);
}

void CSLGCharacter::SetPlace(CSLGPlace* const newPlace)
{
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
    character->Unlink();
    CSLGCharacter* last = this;
    while (last->next)
        last = last->next;
    last->next = character;
    character->prev = last;
}

void CSLGCharacter::Unlink()
{
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

int CSLGCharacter::GetListCount() const
{
    int count = 0;
    for (const CSLGCharacter* at = next; at; at = at->next)
        ++count;
    return count;
}
