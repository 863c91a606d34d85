#pragma once
// Saving a file of the save folder so that a failed save leaves the previous
// file whole: the new content goes to a temporary file beside it, is flushed,
// and only then renamed over the old one.

#include <functional>

#include "Platform/Win32Types.h"

// Appended to the target's path to name the temporary file.
constexpr char SAVE_TEMPORARY_SUFFIX[] = ".tmp";

// `write` fills the temporary file through its handle (opened for reading and
// writing, no sharing, empty), and may read back what it wrote. Any failure deletes the temporary file and is returned.
HRESULT WriteFileReplacing(LPCSTR path, const std::function<HRESULT(HANDLE file)>& write);
