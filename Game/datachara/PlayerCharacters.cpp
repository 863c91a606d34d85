#include "Game/datachara/PlayerCharacters.h"

#include "Game/datachara/SLGCharacter.h"

void ForEachPlayerCharacter(const std::function<void(IBaseCharaInfo&)>& visit)
{
    for (CSLGCharacter* character = g_SLGCharacters; character; character = character->nextCharacter)
        visit(*character);
}
