#pragma once
// The application's folders: 8-bit game paths with a trailing backslash that
// start-up sets before any other thread runs, read by everything after it.

#include <cstddef>

#include "Platform/Win32Types.h"

constexpr size_t APP_FOLDER_SIZE = MAX_PATH + 1;
constexpr size_t APP_FOLDER_MAX_LENGTH = 210;

enum class AppFolder {
    Executable,  // the program file's folder
    Install,     // the executable folder; base of the others
    HdData,      // install folder + "HD\": archives and data files
    CdVoice,     // install folder + "CD\": voice data
    Save,        // install folder + "SaveData\"
};

// "" until start-up sets the folder.
LPCSTR GetAppFolder(AppFolder folder);
// A null path or one longer than 210 characters is refused (false, nothing changed).
bool SetAppFolder(AppFolder folder, LPCSTR path);

// The start-up steps that set the folders; each shows its own box when a path
// is too long or a folder cannot be made, and answers false.
// The executable folder is the program path up to its last backslash.
bool InitExecutableFolder(LPCSTR programPath);
// Install, data and voice folders from the executable folder.
bool InitDataFolders();
bool InitSaveFolderPath();
// The install folder must exist; the save folder is made when missing.
bool PrepareSaveFolder();

// Makes every missing folder along the path (split at "\" or "/").
bool CreateFolderPath(LPCSTR path);
