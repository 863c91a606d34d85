#pragma once
// The banner on the left of the boot settings dialog, bitmap 206: the game's
// title over a plain gradient, drawn by the program itself.

#include "Platform/Dialog/OwnerDraw.h"

constexpr WORD IDB_BOOT_BANNER = 206;

OwnerDrawnPicture MakeBootBanner();
