/*
 * Collects small independent helpers: file handle and path lookup, error and log texts, play time,
 * the reader's skip and auto flags, and two screen helpers. The mode flags are plain globals
 * without locking. The other functions keep no state between calls and write their results through
 * the caller's buffers or pointers.
 */
#include "Common/Utilitys/Utility.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/SkipMode.h"
#include "Lib/app/File.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

HRESULT DuplicateFileHandle(const CPartialFile* file, HANDLE* handle)
{
    if (!file || !handle)
        return E_INVALIDARG;
    // The duplicate refers to the same open file and therefore shares its file position with the
    // original. The caller must close it.
    if (!DuplicateHandle(GetCurrentProcess(), file->GetHandle(), GetCurrentProcess(), handle, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return ReportErrorHResult(SRC_LOC, HResultFromLastError());
    return S_OK;
}

bool FileExists(LPCSTR path)
{
    if (!path)
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

HRESULT ResolveDefinitionFile(char (&path)[DEFINITION_FILE_PATH_SIZE], LPCSTR stem, bool* compiled)
{
    if (!stem || !compiled || std::strlen(stem) > MAX_PATH)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The order gives the text form priority when both files exist. A stem of 260 characters, 4
    // for the extension and the terminator make exactly the 265 of the buffer, so nothing is cut.
    for (const auto& [extension, isCompiled] : {std::pair{".def", false}, std::pair{".bin", true}}) {
        StringCchPrintfA(path, DEFINITION_FILE_PATH_SIZE, "%s%s", stem, extension);
        if (FileExists(path)) {
            *compiled = isCompiled;
            return S_OK;
        }
    }
    return E_FILE_NOT_FOUND;
}

HRESULT ZpakErrorToHResult(int xr)
{
    // The error number is the index, so the order of the entries is the mapping: 2 gives
    // 0x800704C7, the code for a cancelled operation. Numbers below 0 or above 24 are caught
    // before the lookup.
    static constexpr std::array<DWORD, 25> kResults = {
        0x00000000u, 0x80004005u, 0x800704C7u, 0x80004005u, 0x8007001Eu, 0x8007001Du, 0x8007006Eu,
        0x8007000Eu, 0x80070057u, 0x80004005u, 0x8007049Cu, 0x8007049Cu, 0x8007049Cu, 0x80004005u,
        0x80004005u, 0x80004005u, 0x80070019u, 0x80004005u, 0x8007049Cu, 0x8007000Du, 0x80070005u,
        0x80070020u, 0x80070002u, 0x80070003u, 0x8007049Cu,
    };
    if (xr < 0 || static_cast<size_t>(xr) >= kResults.size())
        return E_FAIL;
    return MakeHResult(kResults[static_cast<size_t>(xr)]);
}

LPCSTR YesNoText(bool flag)
{
    return flag ? "yes" : "no";
}

LPCSTR EnableDisableText(bool flag)
{
    return flag ? "enable" : "disable";
}

HRESULT FormatPlayTime(LPSTR text, size_t size, ULONGLONG milliseconds)
{
    constexpr ULONGLONG kLongest = 999ull * 60 * 60 * 1000;
    // 3725999 ms becomes 3725 whole seconds and prints "1:02:05". The cap comes first, so the
    // hours never exceed 999 and the casts lose nothing.
    const ULONGLONG seconds = std::min(milliseconds, kLongest) / 1000;
    return StringCchPrintfA(text, size, "%u:%02u:%02u", static_cast<UINT>(seconds / 3600),
                            static_cast<UINT>(seconds / 60 % 60), static_cast<UINT>(seconds % 60));
}

BYTE& SkipModeFlag = g_SkipMode;
BYTE AutoModeFlag = 0;

bool g_skipRequested = false;

bool ResetSkipAutoMode()
{
    // Writes g_SkipMode through the reference, so the frame pacing sees the change too.
    SkipModeFlag = 0;
    AutoModeFlag = 0;
    return false;
}

void SetSkipRequested(bool requested)
{
    g_skipRequested = requested;
}

void GetShortcutMenuPosition(POINT* point)
{
    switch (g_SystemInf.GetMenuPosition()) {
    case 0:
        *point = POINT{800, 600};
        break;
    case 1:
        *point = POINT{0, 0};
        break;
    default:
        *point = POINT{g_InputPlus.GetMouseX(), g_InputPlus.GetMouseY()};
        break;
    }
}

void DrawRectOutline(const RECT* rect, HDC dc)
{
    if (rect == nullptr)
        return;
    // LineTo leaves out its end point, so each corner is drawn by the line that starts there and
    // the last line must return to the first corner. A rectangle of 0, 0, 10, 5 covers columns 0
    // to 9 and rows 0 to 4.
    MoveToEx(dc, rect->left, rect->top, nullptr);
    LineTo(dc, rect->right - 1, rect->top);
    LineTo(dc, rect->right - 1, rect->bottom - 1);
    LineTo(dc, rect->left, rect->bottom - 1);
    LineTo(dc, rect->left, rect->top);
}
