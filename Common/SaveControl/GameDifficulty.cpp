/*
 * Holds the difficulty in one process-wide integer that starts at 0.
 */
#include "Common/SaveControl/GameDifficulty.h"

namespace {

int g_difficulty = 0;

}  // namespace

int GetGameDifficulty()
{
    return g_difficulty;
}

void SetGameDifficulty(const int difficulty)
{
    g_difficulty = difficulty;
}
