#include "Game/datachara/SLGCharacter.h"

#include <algorithm>

CSLGCharacter* g_SLGCharacters = nullptr;

bool CSLGCharacter::HoldsPermanentWill(const int entry) const
{
    return std::find(permanentWills.begin(), permanentWills.end(), entry) != permanentWills.end();
}

UINT CSLGCharacter::GetListCount()
{
    UINT count = 0;
    for (const CSLGCharacter* character = g_SLGCharacters; character; character = character->nextCharacter)
        ++count;
    return count;
}
