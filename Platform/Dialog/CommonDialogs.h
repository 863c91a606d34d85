#pragma once
// The common dialogs the game opens: the colour chooser and the open and save
// file dialogs. With a display they are the display's own choosers, modal to
// the owner; without one a test hook answers them, and with no hook they are
// cancelled (FALSE, CommDlgExtendedError 0).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Win32Types.h"

// ---- colour chooser ----
constexpr DWORD CC_RGBINIT = 0x00000001;
// The display's chooser always offers its editor, so this adds nothing there.
constexpr DWORD CC_FULLOPEN = 0x00000002;

constexpr int kCustomColorCount = 16;

struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // kCustomColorCount entries
    DWORD Flags;
};
// The size the game states in lStructSize: the 32-bit figure of the record.
constexpr DWORD CHOOSECOLORA_SIZE = 36;

BOOL ChooseColorA(CHOOSECOLORA* choose);

// ---- open and save file dialogs ----
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCSTR lpstrFilter;  // "name\0pattern\0" pairs ending in "\0"; patterns joined by ';'
    DWORD nFilterIndex;  // from 1; 0 is taken as 1
    LPSTR lpstrFile;     // the initial name in, the chosen path out (a game path)
    DWORD nMaxFile;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    LPCSTR lpstrDefExt;  // added to a saved name that has no extension
};
// The 32-bit sizes of the record, with and without its last three fields.
constexpr DWORD OPENFILENAMEA_SIZE = 88;
constexpr DWORD OPENFILENAME_SIZE_VERSION_400A = 76;

BOOL GetOpenFileNameA(OPENFILENAMEA* open);
BOOL GetSaveFileNameA(OPENFILENAMEA* save);

// ---- errors ----
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// Why the calling thread's last common dialog answered FALSE; 0 when it was cancelled.
DWORD CommDlgExtendedError();

// ---- what a hook, or the display, is asked ----
// Texts as the game gave them (CP932).
struct ColorChooserRequest {
    HWND owner;
    COLORREF initialColor;  // rgbResult with CC_RGBINIT, else black
    DWORD flags;
    std::array<COLORREF, kCustomColorCount> customColors;  // zero without a table
};
// The chosen colour, or nothing when the chooser was cancelled. The custom
// colours the hook leaves in the request go back to the caller's table on OK.
using ColorChooserHook = std::function<std::optional<COLORREF>(ColorChooserRequest&)>;
// Installs the hook (an empty one restores the normal chooser).
void SetColorChooserHook(ColorChooserHook hook);

struct FileDialogFilter {
    std::string name;
    std::string patterns;
};
struct FileDialogRequest {
    bool save;
    HWND owner;
    std::vector<FileDialogFilter> filters;
    DWORD filterIndex;  // from 1
    std::string fileName;
    std::string initialFolder;
    std::string title;
    std::string defaultExtension;
    DWORD flags;
    DWORD maxFile;
};
struct FileDialogAnswer {
    std::string path;  // a game path, as the person gave it (the default extension is added after)
    DWORD filterIndex;
};
// The chosen file, or nothing when the dialog was cancelled.
using FileDialogHook = std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// A saved name without an extension gets the default one, as the save dialog adds it.
std::string WithDefaultExtension(const std::string& gamePath, const std::string& extension);
