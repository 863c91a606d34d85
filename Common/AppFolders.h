#pragma once
// The program's folders in the game's path form, each with a trailing
// backslash; start-up sets them before anything reads them.

// The save folder, "SaveData\" beside the executable; empty until set.
const char* GetSaveFolder();
void SetSaveFolder(const char* folder);
