#pragma once
// The first fatal error of a run, the exit report that shows it, and the
// program's general message box.

#include "Lib/app/Report.h"
#include "Platform/Win32Types.h"

// How the recorded code is printed: with no prefix, or after "gr", "xr" or "hr".
enum ExitErrorType : UINT {
    EXIT_ERROR_TYPE_NONE = 0,
    EXIT_ERROR_TYPE_GR = 1,
    EXIT_ERROR_TYPE_XR = 2,
    EXIT_ERROR_TYPE_HR = 3,
};

enum ExitErrorKind : UINT {
    EXIT_ERROR_NONE = 0,
    EXIT_ERROR_GENERAL = 1,
    EXIT_ERROR_INSTALL_INCOMPLETE = 2,
    EXIT_ERROR_INSTALL_DAMAGED = 3,
    EXIT_ERROR_SAVE_DAMAGED = 4,
    EXIT_ERROR_NO_ACCESS = 5,
    EXIT_ERROR_NO_READ = 6,
    EXIT_ERROR_NO_WRITE = 7,
    EXIT_ERROR_IN_USE_ACCESS = 8,
    EXIT_ERROR_IN_USE_READ = 9,
    EXIT_ERROR_IN_USE_WRITE = 10,
    EXIT_ERROR_D3D_INIT = 11,
    EXIT_ERROR_DEVICE_INIT = 12,
    EXIT_ERROR_MODE_UNSUPPORTED = 13,
    EXIT_ERROR_NO_DISPLAY_MEMORY = 14,
    EXIT_ERROR_TASK_CODE = 15,
    EXIT_ERROR_KIND_COUNT = 16,
};

// Records {kind, type, code} unless an error is already recorded; answers
// whether one was (true: nothing changed).
bool SetExitError(const SourceLocation& where, UINT kind, UINT type, DWORD code);
// Reports hr and records it with its kind; answers 0 when recorded, else the kind already recorded.
int SetExitErrorHr(const SourceLocation& where, HRESULT hr);
// As SetExitErrorHr, for save files: a damaged installation counts as damaged save data.
int SetExitErrorHrSave(const SourceLocation& where, HRESULT hr);
UINT HResultToExitErrorKind(HRESULT hr);

// Whether the run showed a fatal error.
bool WasExitErrorShown();

// Shows the recorded error, if any, and clears the record.
void ShowExitError(HWND owner);

// Formats into 2048 characters (a longer text is cut to 2047 and the cut
// reported), logs the text and shows it; a null caption is the game title.
int MessageBoxFormat(HWND owner, UINT style, LPCSTR caption, LPCSTR format, ...)
    __attribute__((format(printf, 4, 5)));
