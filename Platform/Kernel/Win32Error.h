#pragma once
// Win32 error codes for POSIX errno values.

#include <string>

#include "Platform/Win32Types.h"

DWORD Win32ErrorFromErrno(int error);
// For a call on a path: a missing name is ERROR_FILE_NOT_FOUND when its folder
// exists, else ERROR_PATH_NOT_FOUND.
DWORD Win32ErrorFromErrno(int error, const std::string& hostPath);
