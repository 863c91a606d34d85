#pragma once
// General utilities of the engine.

#include <cstdarg>

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Win32Types.h"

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

// The error-path message box: formats the message (at most 1024 characters),
// writes it to the log as an error and answers IDOK without showing anything;
// the window, style and caption are not used.
int DebugMessageBox(const SourceLocation& where, HWND owner, UINT style, LPCSTR caption, LPCSTR format, ...)
    __attribute__((format(printf, 5, 6)));
int DebugMessageBoxV(const SourceLocation& where, HWND owner, UINT style, LPCSTR caption, LPCSTR format,
                     va_list arguments);
