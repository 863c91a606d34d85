#pragma once
// Global memory blocks as the clipboard takes them: a block is reached through
// its handle and locked to a pointer while it is read or written. Fixed and
// moveable blocks behave alike; every block starts zero-filled.

#include "Platform/Win32Types.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null (ERROR_NOT_ENOUGH_MEMORY) when the block cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null (ERROR_INVALID_HANDLE) for a handle that is not a live block.
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block stays locked; FALSE with last error 0 once it is not.
BOOL GlobalUnlock(HGLOBAL memory);
// Null once freed; the handle itself when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL memory);
// 0 for a handle that is not a live block.
SIZE_T GlobalSize(HGLOBAL memory);
