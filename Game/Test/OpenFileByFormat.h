#pragma once
// The developer tools' file opener: the path is formatted printf-style. A path
// that comes from the user goes in as the argument of "%s", never as the format.

#include "Platform/Win32Types.h"

// Write: created or truncated, not shared; read: must exist, shared for
// reading. The handle is stored also on failure (as the invalid handle); the
// caller closes it. E_FAIL when the path is empty or does not fit 1024 bytes.
HRESULT OpenFileByFormat(HANDLE* file, BOOL write, LPCSTR format, ...) __attribute__((format(printf, 3, 4)));
