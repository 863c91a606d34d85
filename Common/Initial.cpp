/*
 * Keeps the first fatal error of the run, shows it, and provides the formatted message box used
 * for that. An HRESULT is mapped to an error kind and stored by RecordHResult, while SetExitError
 * stores a given kind directly; neither replaces an error already held. ShowExitError turns the
 * record into a text and a prefixed code and passes them to MessageBoxFormat.
 */
#include "Common/Initial.h"

#include <cstdarg>

#include "Common/GameConstString.h"
#include "Lib/app/GameResult.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

namespace {

struct ExitErrorRecord {
    UINT kind = EXIT_ERROR_NONE;
    UINT type = EXIT_ERROR_TYPE_NONE;
    DWORD code = 0;
};

ExitErrorRecord g_exitError;  // main thread only
bool g_exitErrorShown = false;

// Indexed by ExitErrorKind, so the order must follow that enum; an entry left out at the end would
// be a null pointer.
constexpr const char* kKindTexts[EXIT_ERROR_KIND_COUNT] = {
    "",
    "エラーが発生しました。",
    "正しくインストールが完了していない可能性があります。再インストールをしてください。",
    "インストールしたデータが破損している可能性があります。再インストールをしてください。",
    "セーブデータが破損している可能性があります。",
    "ファイルアクセス権がありませんでした。",
    "ファイル読み取り権がありませんでした。",
    "ファイル書き込み権がありませんでした。",
    "ファイルが他のアプリケーションによって使用されていたためアクセスできませんでした。",
    "ファイルが他のアプリケーションによって使用されていたため読み取ることができませんでした。",
    "ファイルが他のアプリケーションによって使用されていたため書き込むことができませんでした。",
    "Direct3D を初期化できませんでした。",
    "Direct3D のデバイスを初期化できませんでした。\n他のモードをお試しください。",
    "3D デバイスは指定されたモードをサポートしていませんでした。\n他のモードをお試しください。",
    "Direct3D が処理を行うために必要なディスプレイメモリがありませんでした。",
    "エラーが発生しました。",
};

constexpr const char* kTypePrefixes[] = {"", "gr", "xr", "hr"};

constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeHResult(0x8876017Cu);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeHResult(0x8876086Au);

int RecordHResult(const SourceLocation& where, HRESULT hr, UINT kind)
{
    // Logged before the test below, so later errors still reach the log although they do not
    // replace the record.
    ReportMessage(where, REPORT_ERROR, "ExitErrorReprot entry : error=%u, type=%u, code=0x%08x", kind,
                  static_cast<UINT>(EXIT_ERROR_TYPE_HR), static_cast<DWORD>(hr));
    if (g_exitError.kind != EXIT_ERROR_NONE)
        return static_cast<int>(g_exitError.kind);
    // Only the kind marks the record as taken: a success code maps to EXIT_ERROR_NONE and leaves
    // it free for a later error.
    g_exitError = {kind, EXIT_ERROR_TYPE_HR, static_cast<DWORD>(hr)};
    return 0;
}

}  // namespace

bool SetExitError(const SourceLocation& where, UINT kind, UINT type, DWORD code)
{
    ReportMessage(where, REPORT_ERROR, "ExitErrorReprot entry : error=%u, type=%u, code=0x%08x", kind, type, code);
    if (g_exitError.kind != EXIT_ERROR_NONE)
        return true;
    g_exitError = {kind, type, code};
    return false;
}

int SetExitErrorHr(const SourceLocation& where, HRESULT hr)
{
    ReportErrorHResult(where, hr);
    return RecordHResult(where, hr, HResultToExitErrorKind(hr));
}

int SetExitErrorHrSave(const SourceLocation& where, HRESULT hr)
{
    ReportErrorHResult(where, hr);
    const UINT kind = HResultToExitErrorKind(hr);
    // Only this kind is swapped: E_END_OF_FILE becomes damaged save data, while a sharing error
    // keeps its own kind.
    return RecordHResult(where, hr, kind == EXIT_ERROR_INSTALL_DAMAGED ? EXIT_ERROR_SAVE_DAMAGED : kind);
}

UINT HResultToExitErrorKind(HRESULT hr)
{
    if (hr >= 0)
        return EXIT_ERROR_NONE;
    switch (hr) {
    case E_SAVE_DAMAGED:
        return EXIT_ERROR_SAVE_DAMAGED;
    case E_READ_SHARING:
        return EXIT_ERROR_IN_USE_READ;
    case E_WRITE_SHARING:
        return EXIT_ERROR_IN_USE_WRITE;
    case E_READ_ACCESS:
        return EXIT_ERROR_NO_READ;
    case E_WRITE_ACCESS:
        return EXIT_ERROR_NO_WRITE;
    case E_FILE_NOT_FOUND:
    case E_PATH_NOT_FOUND:
    case E_END_OF_FILE:
    case E_DAMAGED_DATA:
        return EXIT_ERROR_INSTALL_DAMAGED;
    // The general system codes do not tell reading from writing; both are shown as read errors.
    case E_ACCESSDENIED:
        return EXIT_ERROR_NO_READ;
    case E_SHARING_VIOLATION:
        return EXIT_ERROR_IN_USE_READ;
    case D3DERR_OUTOFVIDEOMEMORY:
        return EXIT_ERROR_NO_DISPLAY_MEMORY;
    case D3DERR_NOTAVAILABLE:
        return EXIT_ERROR_MODE_UNSUPPORTED;
    default:
        return EXIT_ERROR_GENERAL;
    }
}

bool WasExitErrorShown()
{
    return g_exitErrorShown;
}

void ShowExitError(HWND owner)
{
    if (g_exitError.kind == EXIT_ERROR_NONE)
        return;
    // Copied and cleared before the box opens, because MessageBoxA runs a message loop: a nested
    // call then finds no record, and an error set meanwhile is kept.
    const ExitErrorRecord shown = g_exitError;
    g_exitError = {};
    g_exitErrorShown = true;
    const char* text = shown.kind < EXIT_ERROR_KIND_COUNT ? kKindTexts[shown.kind] : kKindTexts[EXIT_ERROR_GENERAL];
    // The literal 4 is the number of entries in kTypePrefixes and must grow with it.
    const char* prefix = shown.type < 4 ? kTypePrefixes[shown.type] : "";
    MessageBoxFormat(owner, MB_ICONERROR, nullptr, "%s [ %s%08x ]\n\nアプリケーションを終了します。", text, prefix,
                     shown.code);
}

int MessageBoxFormat(HWND owner, UINT style, LPCSTR caption, LPCSTR format, ...)
{
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    const HRESULT hr = StringCchVPrintfA(text, sizeof text, format, arguments);
    va_end(arguments);
    if (hr == STRSAFE_E_INSUFFICIENT_BUFFER)
        ReportErrorHResult(SRC_LOC, hr);
    // The text goes in as an argument, so percent signs inside it are not read as a format again.
    WriteLogRecord("MsgBox", 0, REPORT_ERROR, "%s", text);
    return MessageBoxA(owner, text, caption ? caption : GetGameConstString(GCS_GAME_TITLE), style | MB_SETFOREGROUND);
}
