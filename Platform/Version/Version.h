#pragma once
// The version information of a program file: the block its build stamped into
// it (Platform/Version/VersionBlock.h). The file is a game path.

#include "Platform/Win32Types.h"

// The block's size; 0 with the last error set when the file has no valid block.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, DWORD* handle);
// Copies the block; fails with ERROR_INSUFFICIENT_BUFFER when it does not fit.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// A value of a block that GetFileVersionInfoA filled, by its path (ASCII case
// ignored): the place of the value inside the block and its size in bytes (a
// text with its NUL).
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);
