#pragma once
// The C runtime's fopen as the game knows it: the path is the game's (CP932,
// backslashes) and is converted like every other path. The stream is the
// host's, read and closed with the standard stream functions.

#include <cstdio>

#include "Platform/Win32Types.h"

FILE* CrtFopen(LPCSTR fileName, LPCSTR mode);
// The runtime's access: 0 when the file exists (mode 0) or allows the access
// asked (2 write, 4 read, 6 both), else -1.
int CrtAccess(LPCSTR fileName, int mode);
