#pragma once
// The automatic saves: a ring of three slot files (51 to 53) written in turn,
// each remembered with the situation it was made in and its rank among the
// saves of that situation (1 for the newest).

#include "Platform/Win32Types.h"

constexpr UINT AUTO_SAVE_SITUATION_START = 0;
constexpr UINT AUTO_SAVE_SITUATION_CHOICE = 1;
constexpr UINT AUTO_SAVE_SITUATION_MISSION = 2;

struct AutoSaveEntry {
    UINT slot;  // 0 when empty
    UINT situation;
    UINT sequence;
};

// Saves into the next slot of the ring; a failure is shown to the player and the game goes on (always 0).
HRESULT RequestAutoSave(UINT situation);
// The i-th newest save (0 to 2).
HRESULT GetAutoSaveEntry(UINT i, AutoSaveEntry* entry);
// Filled entries from the newest back, up to the first empty one.
UINT GetAutoSaveCount();
// The ring position of the i-th newest save.
UINT GetAutoSavePhisIndex(UINT i);
LPCSTR GetAutoSaveSituationName(UINT situation);
// An empty ring that writes slot 51 next.
void ResetAutoSaveState();
// The ring as the files of slots 51 to 53 left it: the entries of the files that
// read, ranked by their save times, so that the oldest is overwritten next.
void RebuildAutoSaveState();
