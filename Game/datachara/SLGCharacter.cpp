#include "Game/datachara/SLGCharacter.h"

#include <algorithm>

CSLGCharacter* g_SLGCharacters = nullptr;

bool CSLGCharacter::HoldsPermanentWill(const int entry) const
{
    return std::find(permanentWills.begin(), permanentWills.end(), entry) != permanentWills.end();
}
