/*
 * Holds the player data shared by all slots in one module-level record and a global variable
 * space, and moves both, with the read-text memories, to and from one file. The setters change
 * memory alone; the disk is reached through the write and save calls. SaveGlobalSave builds the
 * path and hands WriteGlobalSave to the replacing file writer, while LoadGlobalSave opens the file
 * and runs ReadGlobalSave. Those two bodies go through the same blocks in the same order, because
 * several blocks share a tag and their position alone tells them apart.
 */
#include "Common/SaveControl/GlobalSave.h"

#include <cstring>
#include <string>

#include "Common/GameConstString.h"
#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/SaveFileFrame.h"
#include "Common/SaveControl/SaveFileReplace.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Lib/app/File.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/user/SkipText.h"
#include "Platform/Kernel/Kernel.h"

namespace {

GlobalSaveRecord g_Record{};
CScenarioVariable g_GlobalVariables;

constexpr char kGlobalTag[SAVE_TAG_SIZE + 1] = "gLBL";
constexpr char kPictureTag[SAVE_TAG_SIZE] = {'C', 'G', 0, 0};
constexpr char kFlagTag[SAVE_TAG_SIZE + 1] = "RMSN";
constexpr char kOtherTag[SAVE_TAG_SIZE + 1] = "OTHR";
// Each picture-flag chunk holds half of the picture words.
constexpr UINT kPictureChunkWords = GLOBAL_CG_FLAG_WORDS / 2;
constexpr DWORD kInitialCastKnown = 0x3F;
constexpr BYTE kFullWidthSpace[2] = {0x81, 0x40};

// The bound is checked before a word is touched, so a number past count leaves the flags as they
// were. For n = 37 the bit is 37 % 32 = 5 in word 37 / 32 = 1.
bool SetFlag(DWORD* words, UINT count, UINT n)
{
    if (n >= count)
        return ReportError(SRC_LOC, false);
    words[n / 32] |= DWORD{1} << (n % 32);
    return true;
}

// count may not exceed kPictureChunkWords (3), since body has room for 12 bytes. Single-word flags
// use the same buffer with count 1.
HRESULT WriteWords(HANDLE file, const char* tag, const DWORD* words, UINT count)
{
    BYTE body[kPictureChunkWords * 4];
    for (UINT i = 0; i < count; ++i)
        StoreLe32(body + 4 * i, words[i]);
    return WriteSaveChunk(file, tag, body, count * 4);
}

// The chunk lands in a local buffer first, so a failed read leaves the caller's words as they
// were. The 12-byte limit of WriteWords holds here too.
HRESULT ReadWords(HANDLE file, const char* tag, DWORD* words, UINT count)
{
    BYTE body[kPictureChunkWords * 4];
    const HRESULT hr = ReadSaveChunk(file, tag, count * 4, body);
    if (FAILED(hr))
        return hr;
    for (UINT i = 0; i < count; ++i)
        words[i] = LoadLe32(body + 4 * i);
    return S_OK;
}

HRESULT WriteGlobalOther(HANDLE file)
{
    CSaveBlockWriter block(file);
    block.Write(kOtherTag, SAVE_TAG_SIZE);
    block.Write(g_Record.familyName, PLAYER_NAME_SIZE);
    block.Write(g_Record.givenName, PLAYER_NAME_SIZE);
    block.WriteDword(g_Record.reserved);
    block.WriteDword(g_Record.createdAt.dwLowDateTime);
    block.WriteDword(g_Record.createdAt.dwHighDateTime);
    block.WriteCrc();
    return block.Result();
}

// Fields go straight into the record before the CRC is checked, so a damaged block can leave it
// partly changed. The terminators are set before the result is returned, on failure too.
HRESULT ReadGlobalOther(HANDLE file)
{
    CSaveBlockReader block(file);
    block.Expect(kOtherTag, SAVE_TAG_SIZE);
    block.Read(g_Record.familyName, PLAYER_NAME_SIZE);
    block.Read(g_Record.givenName, PLAYER_NAME_SIZE);
    block.ReadDword(&g_Record.reserved);
    block.ReadDword(&g_Record.createdAt.dwLowDateTime);
    block.ReadDword(&g_Record.createdAt.dwHighDateTime);
    block.CheckCrc();
    // The names are used as C strings, whatever the file held.
    g_Record.familyName[PLAYER_NAME_SIZE - 1] = '\0';
    g_Record.givenName[PLAYER_NAME_SIZE - 1] = '\0';
    return block.Result();
}

// name must be a full PLAYER_NAME_SIZE buffer with a terminator, since all 7 bytes are copied and
// strlen runs over it.
bool CopyPlayerName(const char* name, char* destination, bool pad)
{
    if (!destination)
        return ReportError(SRC_LOC, false);
    std::memcpy(destination, name, PLAYER_NAME_SIZE);
    size_t end = std::strlen(name);
    if (pad && end < PLAYER_NAME_SIZE - 1) {
        // Rounding end down to an even offset keeps the two-byte spaces aligned and makes the loop
        // stop at exactly 6. A 2-byte name is filled at offsets 2 and 4, and the terminator goes
        // to offset 6.
        for (end &= ~size_t{1}; end < PLAYER_NAME_SIZE - 1; end += 2)
            std::memcpy(destination + end, kFullWidthSpace, sizeof kFullWidthSpace);
        destination[end] = '\0';
    }
    return true;
}

// strncpy adds no terminator when the text fills its 6 bytes, so the memset beforehand supplies
// the zero in the last one.
void CopyDefaultName(char* name, UINT row)
{
    std::memset(name, 0, PLAYER_NAME_SIZE);
    std::strncpy(name, GetGameConstString(row), PLAYER_NAME_SIZE - 1);
}

std::string GlobalSavePath(LPCSTR saveFolder)
{
    return std::string(saveFolder) + GetGameConstString(GCS_GLOBAL_SAVE_FILE);
}

}  // namespace

const GlobalSaveRecord& GetGlobalSaveRecord()
{
    return g_Record;
}

// Replaces the record alone; the global variables and read-text memories keep their current
// contents.
void RestoreGlobalSaveRecord(const GlobalSaveRecord& record)
{
    g_Record = record;
}

bool SetCgViewed(UINT n)
{
    return SetFlag(g_Record.cgViewed, GLOBAL_CG_COUNT, n);
}

bool SetSceneViewed(UINT n)
{
    return SetFlag(g_Record.sceneViewed, GLOBAL_SCENE_COUNT, n);
}

bool SetCharacterKnown(UINT n)
{
    return SetFlag(&g_Record.castKnown, CAST_COUNT, n);
}

// A false answer means either not known or n out of range; the latter is also reported.
bool IsCharacterKnown(UINT n)
{
    if (n >= CAST_COUNT)
        return ReportError(SRC_LOC, false);
    return (g_Record.castKnown >> n) & 1;
}

bool GetPlayerFamilyName(char* destination, bool pad)
{
    return CopyPlayerName(g_Record.familyName, destination, pad);
}

bool GetPlayerGivenName(char* destination, bool pad)
{
    return CopyPlayerName(g_Record.givenName, destination, pad);
}

// Resets the record and the variables but leaves the read-text memories alone. The whole record is
// cleared first, so the viewed flags and reserved start at 0.
void InitGlobalSave()
{
    g_Record = GlobalSaveRecord{};
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SystemTimeToFileTime(&now, &g_Record.createdAt);
    CopyDefaultName(g_Record.familyName, GCS_DEFAULT_TEXT_1);
    CopyDefaultName(g_Record.givenName, GCS_DEFAULT_TEXT_2);
    g_Record.castKnown = kInitialCastKnown;
    g_GlobalVariables.Clear();
}

CScenarioVariable* GetGlobalVariables()
{
    return &g_GlobalVariables;
}

HRESULT CreateGlobalVariables(DWORD count)
{
    return g_GlobalVariables.Create(count);
}

HRESULT DefineGlobalVariable(const char* name, DWORD index)
{
    return g_GlobalVariables.DefineName(name, index);
}

void ReleaseGlobalVariables()
{
    g_GlobalVariables.Release();
}

LONG* FindGlobalVariable(const char* name)
{
    return g_GlobalVariables.FindSlot(name);
}

LONG GetGlobalVariableIndex(const LONG* slot)
{
    return g_GlobalVariables.IndexOfSlot(slot);
}

const char* GetGlobalVariableName(DWORD index)
{
    return g_GlobalVariables.NameOf(index);
}

// Each step runs only while hr is good, so the first failure skips the rest. The order is header,
// gLBL, two CG chunks of 3 words, two RMSN words for scenes, one RMSN word for the cast, the
// read-text memories, the variables, then OTHR. A change here needs the same change in
// ReadGlobalSave.
HRESULT WriteGlobalSave(HANDLE file)
{
    CSaveBlockWriter block(file);
    WriteSaveFileHeader(block);
    block.Begin();
    block.Write(kGlobalTag, SAVE_TAG_SIZE);
    block.WriteDword(GLOBAL_SAVE_VERSION);
    block.WriteDword(GLOBAL_SAVE_VERSION);
    block.WriteCrc();
    HRESULT hr = block.Result();
    if (SUCCEEDED(hr))
        hr = WriteWords(file, kPictureTag, g_Record.cgViewed, kPictureChunkWords);
    if (SUCCEEDED(hr))
        hr = WriteWords(file, kPictureTag, g_Record.cgViewed + kPictureChunkWords, kPictureChunkWords);
    for (UINT i = 0; i < GLOBAL_SCENE_FLAG_WORDS && SUCCEEDED(hr); ++i)
        hr = WriteWords(file, kFlagTag, &g_Record.sceneViewed[i], 1);
    if (SUCCEEDED(hr))
        hr = WriteWords(file, kFlagTag, &g_Record.castKnown, 1);
    for (const CBitSwitchDynamic& memory : g_ReadTextMemory)
        if (SUCCEEDED(hr))
            hr = memory.Save(file);
    if (SUCCEEDED(hr))
        hr = g_GlobalVariables.WriteSvarBlock(file, nullptr);
    if (SUCCEEDED(hr))
        hr = WriteGlobalOther(file);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT ReadGlobalSave(HANDLE file)
{
    CSaveBlockReader block(file);
    ReadSaveFileHeader(block);
    block.Begin();
    block.Expect(kGlobalTag, SAVE_TAG_SIZE);
    DWORD version = 0;
    // The second word is read to keep the position right for the CRC that follows.
    DWORD secondVersion = 0;
    block.ReadDword(&version);
    block.ReadDword(&secondVersion);
    block.CheckCrc();
    // Only the first version word is compared.
    if (block.Ok() && version != GLOBAL_SAVE_VERSION)
        block.Damage();
    // The record is not overwritten until the opening block has passed.
    HRESULT hr = block.Result();
    if (SUCCEEDED(hr))
        hr = ReadWords(file, kPictureTag, g_Record.cgViewed, kPictureChunkWords);
    if (SUCCEEDED(hr))
        hr = ReadWords(file, kPictureTag, g_Record.cgViewed + kPictureChunkWords, kPictureChunkWords);
    for (UINT i = 0; i < GLOBAL_SCENE_FLAG_WORDS && SUCCEEDED(hr); ++i)
        hr = ReadWords(file, kFlagTag, &g_Record.sceneViewed[i], 1);
    if (SUCCEEDED(hr))
        hr = ReadWords(file, kFlagTag, &g_Record.castKnown, 1);
    for (CBitSwitchDynamic& memory : g_ReadTextMemory)
        if (SUCCEEDED(hr))
            hr = memory.Load(file);
    if (SUCCEEDED(hr))
        hr = g_GlobalVariables.ReadSvarBlock(file, nullptr);
    if (SUCCEEDED(hr))
        hr = ReadGlobalOther(file);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT WriteGlobalSaveFile(LPCSTR path)
{
    if (!path)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = WriteFileReplacing(path, WriteGlobalSave);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT ReadGlobalSaveFile(LPCSTR path)
{
    if (!path)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CRWFile file;
    HRESULT hr = file.Open(path, true, false, false);
    if (SUCCEEDED(hr))
        hr = ReadGlobalSave(file.GetHandle());
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT SaveGlobalSave(LPCSTR saveFolder)
{
    if (!saveFolder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The temporary path string lives until the full expression ends, so its c_str stays valid
    // through the call.
    return WriteGlobalSaveFile(GlobalSavePath(saveFolder).c_str());
}

HRESULT LoadGlobalSave(LPCSTR saveFolder)
{
    if (!saveFolder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return ReadGlobalSaveFile(GlobalSavePath(saveFolder).c_str());
}
