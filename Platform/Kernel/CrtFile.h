#pragma once
// The C runtime's fopen as the game knows it: the path is the game's (CP932,
// backslashes) and is converted like every other path. The stream is the
// host's, read and closed with the standard stream functions.

#include <cstdio>

#include "Platform/Win32Types.h"

FILE* CrtFopen(LPCSTR fileName, LPCSTR mode);
