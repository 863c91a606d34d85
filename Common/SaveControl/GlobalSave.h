#pragma once
// The global save "HoshizueTrial000.bin": what belongs to the player across all
// slots and plays. One record (viewed pictures and scenes, known cast, the
// player's names, the creation time) saved with both read-text memories and
// the global scenario variable space, which this file owns.

#include "Platform/Win32Types.h"

class CScenarioVariable;

constexpr UINT GLOBAL_CG_FLAG_WORDS = 6;
constexpr UINT GLOBAL_CG_COUNT = GLOBAL_CG_FLAG_WORDS * 32;
constexpr UINT GLOBAL_SCENE_FLAG_WORDS = 2;
constexpr UINT GLOBAL_SCENE_COUNT = GLOBAL_SCENE_FLAG_WORDS * 32;
// Up to 6 bytes of CP932 text and the terminator.
constexpr size_t PLAYER_NAME_SIZE = 7;
constexpr DWORD GLOBAL_SAVE_VERSION = 0x00010000;

struct GlobalSaveRecord {
    DWORD cgViewed[GLOBAL_CG_FLAG_WORDS];  // bit n in word n / 32
    DWORD sceneViewed[GLOBAL_SCENE_FLAG_WORDS];
    DWORD castKnown;  // bit n for cast member n
    DWORD reserved;
    char familyName[PLAYER_NAME_SIZE];
    char givenName[PLAYER_NAME_SIZE];
    FILETIME createdAt;  // made from the local time
};

// The file in the save folder (a path with its trailing backslash). A save
// goes through a temporary file, so a failed one leaves the old file whole.
HRESULT SaveGlobalSave(LPCSTR saveFolder);
// A failure leaves what was read before it.
HRESULT LoadGlobalSave(LPCSTR saveFolder);
// A first start: the creation time now, the default names, cast members 0 to 5
// known and every global variable 0.
void InitGlobalSave();

const GlobalSaveRecord& GetGlobalSaveRecord();
// Puts back a record taken before: a test run gives every test the record it started with.
void RestoreGlobalSaveRecord(const GlobalSaveRecord& record);
// Numbers beyond the flags are reported and change nothing.
bool SetCgViewed(UINT n);
bool SetSceneViewed(UINT n);
bool SetCharacterKnown(UINT n);
bool IsCharacterKnown(UINT n);
// Copies the name and its terminator into PLAYER_NAME_SIZE bytes. With pad, a
// shorter name is filled with full-width spaces to three two-byte characters.
bool GetPlayerFamilyName(char* destination, bool pad);
bool GetPlayerGivenName(char* destination, bool pad);

// The global scenario variable space.
CScenarioVariable* GetGlobalVariables();
HRESULT CreateGlobalVariables(DWORD count);
HRESULT DefineGlobalVariable(const char* name, DWORD index);
void ReleaseGlobalVariables();
LONG* FindGlobalVariable(const char* name);
LONG GetGlobalVariableIndex(const LONG* slot);
// The name bound to a global slot, or null.
const char* GetGlobalVariableName(DWORD index);

// The file body on an open handle, and the file at a path.
HRESULT WriteGlobalSave(HANDLE file);
HRESULT ReadGlobalSave(HANDLE file);
HRESULT WriteGlobalSaveFile(LPCSTR path);
HRESULT ReadGlobalSaveFile(LPCSTR path);
