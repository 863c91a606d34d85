/*
 * Moves one skill record between memory and a file, with the common file dialogs in front. The two
 * dialog functions only obtain a path and pass it to the path-based pair, which do the work and
 * report failures. Writing hands WriteFileReplacing a callback that stores the record through the
 * handle it is given. Reading fills a scratch record first, so the caller's record is touched only
 * by the final copy.
 */
#include "Game/battlepart/SkillFile.h"

#include <cstdio>

#include "Common/SaveControl/SaveFileReplace.h"
#include "Game/Test/OpenFileByFormat.h"
#include "Game/datachara/SkillInfo.h"
#include "Lib/app/File.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/Report.h"
#include "Platform/Dialog/CommonDialogs.h"

namespace {

// Label and pattern alternate, each ended by a null; the literal's own terminator adds the second
// null that ends the list.
constexpr char kFilter[] = "スキルファイル（*.sk）\0*.sk\0全てのファイル（*.*）\0*.*\0";
constexpr DWORD kNameBuffer = 1024;

HRESULT OpenSkillFile(LPCSTR path, CRWFile& file)
{
    HANDLE raw = INVALID_HANDLE_VALUE;
    const HRESULT hr = OpenFileByFormat(&raw, FALSE, "%s", path);
    const COwnedHandle handle(raw);
    if (FAILED(hr))
        return hr;
    return file.OpenFromHandle(handle.Get());
}

// Reads the skill and nothing after it.
HRESULT ReadWhole(LPCSTR path, CSkillInfo& skill)
{
    CRWFile file;
    if (const HRESULT hr = OpenSkillFile(path, file); FAILED(hr))
        return hr;
    if (const HRESULT hr = skill.ReadSave(file); FAILED(hr))
        return hr;
    ULONGLONG size = 0;
    ULONGLONG position = 0;
    // Bytes left over after the record count as damage: a 300-byte file whose record ends at
    // position 296 is refused.
    if (FAILED(file.GetSize(&size)) || FAILED(file.GetPosition(&position)) || position != size)
        return E_DAMAGED_DATA;
    return S_OK;
}

// The request keeps the pointer, so name must hold kNameBuffer bytes and outlive the dialog call;
// its contents on entry are the name first shown.
OPENFILENAMEA FileRequest(HWND owner, char* name, DWORD flags)
{
    OPENFILENAMEA request{};
    request.lStructSize = OPENFILENAMEA_SIZE;
    request.hwndOwner = owner;
    request.lpstrFilter = kFilter;
    request.nFilterIndex = 1;
    request.lpstrFile = name;
    request.nMaxFile = kNameBuffer;
    request.Flags = flags;
    request.lpstrDefExt = "sk";
    return request;
}

}  // namespace

HRESULT WriteSkillFile(LPCSTR path, CSkillInfo& skill)
{
    const HRESULT hr = WriteFileReplacing(path, [&skill](HANDLE handle) {
        CRWFile file;
        const HRESULT opened = file.OpenFromHandle(handle);
        return FAILED(opened) ? opened : skill.WriteSave(file);
    });
    if (SUCCEEDED(hr))
        return S_OK;
    ReportMessage(SRC_LOC, REPORT_ERROR, "スキルファイル「%s」を保存できません。", path);
    return ReportErrorHResult(SRC_LOC, hr);
}

HRESULT ReadSkillFile(LPCSTR path, CSkillInfo& skill)
{
    CSkillInfo scratch;
    if (const HRESULT hr = ReadWhole(path, scratch); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "スキルファイル「%s」を読めません。", path);
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return skill.CopyFrom(scratch);
}

HRESULT SaveSkillFile(HWND owner, CSkillInfo& skill)
{
    char name[kNameBuffer] = {};
    // The skill's name is the proposed file name, cut to 1023 bytes if longer.
    std::snprintf(name, sizeof name, "%s", skill.name);
    OPENFILENAMEA request = FileRequest(owner, name, OFN_OVERWRITEPROMPT);
    if (!GetSaveFileNameA(&request))
        return S_FALSE;
    return WriteSkillFile(name, skill);
}

HRESULT LoadSkillFile(HWND owner, CSkillInfo& skill)
{
    char name[kNameBuffer] = {};
    OPENFILENAMEA request = FileRequest(owner, name, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    if (!GetOpenFileNameA(&request))
        return S_FALSE;
    return ReadSkillFile(name, skill);
}
