/*
 * Defines the head of the roster list, which starts out null.
 */
#include "Game/datachara/SLGCharacter.h"

CSLGCharacter* g_SLGCharacters = nullptr;
