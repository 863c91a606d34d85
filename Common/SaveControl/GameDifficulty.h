#pragma once
// The game's difficulty: 0 normal, 1 hard, 2 the hardest. The adventure's
// script command that sets it stores larger values as 2.

int GetGameDifficulty();
void SetGameDifficulty(int difficulty);
