#pragma once
// The strategy map's sound effects: the one table of the Ogg contents of
// "SSE.arc" by number, and the loader that fills a voice list from one.

#include "Platform/Win32Types.h"

class COVlist;

constexpr char SLG_SOUND_ARCHIVE[] = "SSE.arc";
constexpr DWORD SLG_SOUND_EFFECTS = 19;

// The effects of the buildings' lists.
constexpr DWORD SLG_SE_ARTIFACT_DROP = 15;
constexpr DWORD SLG_SE_ARTIFACT_BUILD = 16;
constexpr DWORD SLG_SE_ARTIFACT_FLASH = 17;
constexpr DWORD SLG_SE_ARTIFACT_BREAK = 18;

// The content name of effect `number`; null past the table.
LPCSTR SLGSoundEffectName(DWORD number);

// Effect `number` into `list` with `voices` voices. A content missing from the archive, voices that cannot be
// made or copied fail; a content that does not decode leaves the list without voices, logs a warning and
// answers S_OK.
HRESULT SLGLoadSLGSE(COVlist* list, int voices, DWORD number);

// The next voice once at the sound-effect volume, while sound effects are on and the list has voices.
void SLGPlayListSE(COVlist* list);
