#pragma once
// Where the character picture task places a character's full picture (by
// its picture layout row) and its g picture (by its god-beast row). The
// sample installation sizes its pictures by the same rows.

#include "Platform/Win32Types.h"

constexpr int CHARA_PICTURE_LAYOUT_ROWS = 141;
constexpr int GOD_BEAST_PICTURE_LAYOUT_ROWS = 48;

// A row outside the table gives row 0, with a log line.
POINT CharaPictureLayout(int row);
POINT GodBeastPictureLayout(int row);
