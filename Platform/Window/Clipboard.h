#pragma once
// The clipboard under its Windows names, for text: CF_TEXT blocks in code page
// 932 go to the host clipboard (SDL's) as UTF-8, and their bytes are kept.

#include <string>

#include "Platform/Kernel/GlobalMemory.h"

constexpr UINT CF_TEXT = 1;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// FALSE (ERROR_ACCESS_DENIED) while it is open already.
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
// Only CF_TEXT, with the clipboard open. On success the clipboard owns the
// block and frees it; on failure it stays the caller's.
HANDLE SetClipboardData(UINT format, HANDLE memory);
BOOL CloseClipboard();

// The CF_TEXT bytes last placed, up to their terminator; empty after EmptyClipboard.
std::string ClipboardTextBytes();
// What the host clipboard holds, UTF-8.
std::string HostClipboardText();
