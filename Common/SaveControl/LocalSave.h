#pragma once
// Slot saves by number: the description of the current game, saving and
// loading a slot, and the retry slot with the companions that keep its copy
// for each slot.
//
// Slots 1 to 50 are the player's, 51 to 53 the automatic ring, 54 the retry
// slot of the strategy part, and n + 64 the companion of slot n (1 to 53).

#include "Common/SaveControl/LocalSaveFile.h"
#include "Platform/Win32Types.h"

class CRWFile;
class CSurface;
class CSSurface;

constexpr UINT LOCAL_SAVE_FIRST_AUTO_SLOT = 51;
constexpr UINT LOCAL_SAVE_AUTO_SLOTS = 3;
constexpr UINT LOCAL_SAVE_WORKING_SLOT = 54;
constexpr UINT LOCAL_SAVE_COMPANION_OFFSET = 64;
constexpr size_t LOCAL_SAVE_PATH_SIZE = MAX_PATH;

// The description of the current game.
extern SaveDataHeader g_SaveDataHeader;

// The save folder and "HoshizueTrial%03u.bin" into LOCAL_SAVE_PATH_SIZE bytes.
bool MakeLocalSaveFileName(char* buffer, UINT n);
// INVALID_FILE_ATTRIBUTES when the file does not exist.
DWORD GetLocalSaveAttributes(UINT n);
// Forgets the slot as the last saved one of the settings when it is; true when a file was deleted.
bool DeleteLocalSave(UINT n);
bool DeleteWorkingSave();
// n + 64 for 1 to 53, else -1 (reported).
LONG GetCompanionSlot(UINT n);
// The retry slot's file over slot n's companion, or the companion deleted when
// there is no retry slot; a sharing violation is tried three times in all.
HRESULT CopyWorkingSaveToCompanion(UINT n);
// The companion of slot n back over the retry slot, or the retry slot deleted;
// failures of either are only reported.
HRESULT CopyCompanionToWorkingSave(UINT n);

// Stamps the save time and writes slot n from the description; a failure leaves the slot as it was.
HRESULT SaveLocalSave(UINT n, CSurface* small, CSurface* large);
// Both pictures in the back-buffer format, black and transparent.
HRESULT MakeBlankThumbnails(CSSurface* small, CSSurface* large);
// The same with blank pictures and the scene caption as title.
HRESULT SaveLocalSaveBlank(UINT n);
void SetSaveCaptionFromScene();

// Verifies slot n's digest, reads its description into the global one and
// checks the body word. The restart path continues from it.
HRESULT LoadLocalSave(UINT n);
// Opens slot n on file for reading and leaves it at the first part block.
HRESULT OpenLocalSaveBody(UINT n, CRWFile* file);
HRESULT VerifyLocalSave(UINT n);

// Set by the adventure part while it runs: every frame then counts as play time.
extern bool g_PlayTimeCounting;

// Adds to the play time, which stops at 999 hours; answers the new total.
ULONGLONG AddPlayTime(ULONGLONG milliseconds);
// Values of 3 and above store 2.
void SetAutoSaveSituation(UINT situation);
UINT GetAutoSaveSituation();
// A new game: scene parameters, local variables, the text state (skin "Normal") and the description cleared.
void ResetLocalGameState();
