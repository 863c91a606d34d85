/*
 * Loads and saves the settings together with the key assignment, in layers that go from folder to
 * path to open handle. The folder functions work on the live globals, while the others take the
 * objects to use. A file holds the header, tag and version with a CRC, then the settings body with
 * its own, then the key map, and reading must follow the same order as writing.
 */
#include "Common/SaveControl/SystemInfFile.h"

#include <string>

#include "Common/GameConstString.h"
#include "Common/SaveControl/SaveFileFrame.h"
#include "Common/SaveControl/SaveFileReplace.h"
#include "Common/SaveControl/SystemInfFields.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// One char longer than the tag for the terminating zero, which is not written to the file.
constexpr char kSystemTag[SAVE_TAG_SIZE + 1] = "SYSM";
// Reading demands this exact number, so raising it makes files saved before count as damaged.
constexpr DWORD kSystemVersion = 0;

std::string SettingsPath(LPCSTR saveFolder)
{
    return std::string(saveFolder) + GetGameConstString(GCS_SETTINGS_FILE);
}

}  // namespace

// The settings are reset even when the answer is false, which speaks for the key assignment alone.
bool ResetSystemSettings()
{
    SetDefaultSystemSettings(&g_SystemInf);
    return SetDefaultKeyAssign(&g_KeyAssignInfo);
}

HRESULT LoadSystemSettings(LPCSTR saveFolder)
{
    if (!saveFolder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = ReadSystemSettingsFile(SettingsPath(saveFolder).c_str(), &g_SystemInf, &g_KeyAssignInfo);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT SaveSystemSettings(LPCSTR saveFolder)
{
    if (!saveFolder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (IsConfigModeOpen()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s",
                      "現在、構成モードのためセーブできません。\n正しく構成モードを終了させてからゲームを終了してください。");
        return E_WRONG_THREAD;
    }
    const HRESULT hr = WriteSystemSettingsFile(SettingsPath(saveFolder).c_str(), &g_SystemInf, &g_KeyAssignInfo);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT WriteSystemSettingsFile(LPCSTR path, const CSystemInf* record, const CKeyAssignInfo* keyMap, DWORD* byteCount)
{
    if (!path || !record || !keyMap)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The lambda captures by reference, so it may run only while this call lasts.
    return WriteFileReplacing(path, [&](HANDLE file) { return WriteSystemSettings(file, record, keyMap, byteCount); });
}

HRESULT ReadSystemSettingsFile(LPCSTR path, CSystemInf* record, CKeyAssignInfo* keyMap, DWORD* byteCount)
{
    if (!path || !record || !keyMap)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CRWFile file;
    const HRESULT hr = file.Open(path, true, false, false);
    if (FAILED(hr))
        return hr;
    // The handle is borrowed from file, which must stay in scope until the read returns.
    return ReadSystemSettings(file.GetHandle(), record, keyMap, byteCount);
}

HRESULT WriteSystemSettings(HANDLE file, const CSystemInf* record, const CKeyAssignInfo* keyMap, DWORD* byteCount)
{
    if (!record || !keyMap)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CSaveBlockWriter block(file);
    // Remembered because the block need not begin at the start of the file; the byte count is
    // taken from here.
    ULONGLONG start = 0;
    if (SUCCEEDED(block.Result()))
        GetHandleFilePosition(file, &start);
    WriteSaveFileHeader(block);
    block.Write(kSystemTag, SAVE_TAG_SIZE);
    block.WriteDword(kSystemVersion);
    block.WriteCrc();
    SystemInfBody body;
    EncodeSystemInfBody(record->GetRecord(), body);
    block.Write(body, sizeof body);
    block.WriteCrc();
    HRESULT hr = block.Result();
    if (SUCCEEDED(hr))
        hr = keyMap->Write(file);
    if (SUCCEEDED(hr))
        hr = GetHandleBytesSince(file, start, byteCount);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT ReadSystemSettings(HANDLE file, CSystemInf* record, CKeyAssignInfo* keyMap, DWORD* byteCount)
{
    if (!record || !keyMap)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CSaveBlockReader block(file);
    ULONGLONG start = 0;
    if (block.Ok())
        GetHandleFilePosition(file, &start);
    ReadSaveFileHeader(block);
    block.Expect(kSystemTag, SAVE_TAG_SIZE);
    DWORD version = 0;
    block.ReadDword(&version);
    block.CheckCrc();
    if (block.Ok() && version != kSystemVersion)
        block.Damage();
    HRESULT hr = block.Result();
    // Read into locals and copied out together after the last check, so a failed load leaves the
    // caller's settings and key map as they were.
    CSystemInf loadedRecord;
    CKeyAssignInfo loadedKeys;
    if (SUCCEEDED(hr))
        hr = ReadSystemInfRecord(&loadedRecord, file, &loadedKeys);
    if (SUCCEEDED(hr))
        hr = GetHandleBytesSince(file, start, byteCount);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *record = loadedRecord;
    *keyMap = loadedKeys;
    return S_OK;
}

// Sets the record before the key map is read, so a failure there leaves the record already
// changed; ReadSystemSettings passes locals for that reason.
HRESULT ReadSystemInfRecord(CSystemInf* record, HANDLE file, CKeyAssignInfo* keyMap)
{
    if (!record || !keyMap)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CSaveBlockReader block(file);
    SystemInfBody body;
    block.Read(body, sizeof body);
    block.CheckCrc();
    if (FAILED(block.Result()))
        return block.Result();
    SystemInfRecord fields{};
    DecodeSystemInfBody(body, fields);
    // The count of corrections is ignored on purpose of loading: a value out of range is replaced
    // and the file still loads.
    ApplySystemInfLoadRules(fields);
    record->SetRecord(fields);
    return keyMap->Read(file);
}
