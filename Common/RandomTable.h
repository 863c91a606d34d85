#pragma once
// 256 KB of noise bytes from the run-time library's generator before it is
// seeded, so every run holds the same bytes; read at positions masked with 0x3FFFF.

#include <cstddef>

#include "Platform/Win32Types.h"

constexpr size_t RANDOM_TABLE_SIZE = 0x40000;
constexpr DWORD RANDOM_TABLE_MASK = 0x3FFFF;

extern BYTE g_RandomTable[RANDOM_TABLE_SIZE];
