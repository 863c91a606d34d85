#pragma once
// Font files added for this process only: their faces are chosen by family
// name like the installed ones until they are removed again.

#include "Platform/Win32Types.h"

constexpr DWORD FR_PRIVATE = 0x10;
constexpr DWORD FR_NOT_ENUM = 0x20;

// The number of faces added; 0 with the last error for a missing file or one
// that holds no font. A file added twice needs two removals.
int AddFontResourceExA(LPCSTR path, DWORD flags, void* reserved);
int AddFontResourceA(LPCSTR path);
// FALSE for a file that was not added.
BOOL RemoveFontResourceA(LPCSTR path);
