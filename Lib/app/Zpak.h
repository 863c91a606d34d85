#pragma once
// Archive files: one content found by name or by number is handed back as an
// open handle positioned at its first byte. No state is kept between calls.

#include "Platform/Win32Types.h"

// Archive error numbers (0 is success); the numbers the reader never returns
// belong to the shared numbering.
constexpr int ZPAK_OK = 0;
constexpr int ZPAK_E_COMPARE = 1;
constexpr int ZPAK_E_READ = 4;
constexpr int ZPAK_E_OPEN = 6;
constexpr int ZPAK_E_ARGUMENT = 8;
constexpr int ZPAK_E_NUMBER = 9;
constexpr int ZPAK_E_KIND = 10;
constexpr int ZPAK_E_CRC = 11;
constexpr int ZPAK_E_NOT_FOUND = 12;
constexpr int ZPAK_E_SEEK = 16;
constexpr int ZPAK_E_VERSION = 18;
constexpr int ZPAK_E_MALFORMED = 19;
constexpr int ZPAK_E_ACCESS_DENIED = 20;
constexpr int ZPAK_E_SHARING = 21;
constexpr int ZPAK_E_FILE_NOT_FOUND = 22;
constexpr int ZPAK_E_PATH_NOT_FOUND = 23;
// The file ends before a block or a content it declares: damaged like a failed CRC.
constexpr int ZPAK_E_TRUNCATED = 24;

struct ZpakContentInfo {
    // Opened by name: the content's address row, which is its number in archives we write.
    DWORD number;
    char name[MAX_PATH + 1];
    ULONGLONG offset;  // of the content's first byte, in the file that holds it
    DWORD size;
    DWORD attributes;
    SYSTEMTIME time;
};

// On success *handle (read access, shared for reading) belongs to the caller.
// The name comparison ignores case.
int ZpakOpenByName(HANDLE* handle, LPCSTR archivePath, LPCSTR contentName, DWORD* count, ZpakContentInfo* info);
int ZpakOpenByNumber(HANDLE* handle, LPCSTR archivePath, DWORD number, DWORD* count, ZpakContentInfo* info);
// 0 when the archive holds the name, ZPAK_E_NOT_FOUND (not logged) when it does not.
int ZpakContains(LPCSTR archivePath, LPCSTR contentName);
