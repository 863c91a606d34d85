#pragma once
// General utilities of the engine.

#include <cstddef>

#include "Lib/app/GameResult.h"
#include "Platform/Gdi/GdiObjects.h"

class CPartialFile;

// Duplicates the object's handle (same access, inheritable) so that a reader can keep its own.
HRESULT DuplicateFileHandle(const CPartialFile* file, HANDLE* handle);

// True when the path names an existing file that is not a folder.
bool FileExists(LPCSTR path);

// Room for a stem of 260 characters, its extension and the terminator.
constexpr size_t DEFINITION_FILE_PATH_SIZE = MAX_PATH + 5;
// The stem with ".def" (text form) when that file exists, else with ".bin"
// (compiled form); 0x80070002 when neither exists.
HRESULT ResolveDefinitionFile(char (&path)[DEFINITION_FILE_PATH_SIZE], LPCSTR stem, bool* compiled);

// Down-cast through the run-time type: S_OK, S_FALSE for a null source (the
// result is then null), 0x80040204 when the object is of another class.
template <class Derived, class Base>
HRESULT CheckedCast(Base* source, Derived** result)
{
    *result = nullptr;
    if (!source)
        return S_FALSE;
    *result = dynamic_cast<Derived*>(source);
    return *result ? S_OK : E_BAD_CAST;
}

// The HRESULT of an archive error number (Lib/app/Zpak); unknown numbers give E_FAIL.
HRESULT ZpakErrorToHResult(int xr);

// Texts of log lines.
LPCSTR YesNoText(bool flag);
LPCSTR EnableDisableText(bool flag);

// "%u:%02u:%02u" of the whole seconds, at most 999:00:00.
HRESULT FormatPlayTime(LPSTR text, size_t size, ULONGLONG milliseconds);

// The adventure reader's modes (main thread): skip mode and auto mode, and
// the one-frame skip request that the scenario's pre-command check sets.
// The skip mode is the one byte the frame pacing reads (g_SkipMode).
extern BYTE& SkipModeFlag;
extern BYTE AutoModeFlag;
// Clears both modes; answers false.
bool ResetSkipAutoMode();
// Every script command reads the request, so the read is inline.
extern bool g_skipRequested;
inline bool IsSkipRequested()
{
    return g_skipRequested;
}
void SetSkipRequested(bool requested);

// The anchor of the shortcut menu by the menu-position setting: 0 the bottom
// right (800, 600), 1 the top left (0, 0), otherwise the mouse position.
void GetShortcutMenuPosition(POINT* point);

// The rectangle's outline in the pen of the device context, right and bottom exclusive.
void DrawRectOutline(const RECT* rect, HDC dc);
