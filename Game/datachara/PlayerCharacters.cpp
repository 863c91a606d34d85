/*
 * Walks the party chain of the player's side.
 */
#include "Game/datachara/PlayerCharacters.h"

#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"

void ForEachPlayerCharacter(const std::function<void(IBaseCharaInfo&)>& visit)
{
    // The link is read after the visit, so visit must leave the character in place.
    for (CSLGCharacter* character = g_SLGUnitCtrl.Side(false).party.next; character; character = character->next)
        visit(*character);
}
