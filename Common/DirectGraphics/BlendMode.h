#pragma once
// The layer-blend modes, in the order of their name table.

#include "Platform/Win32Types.h"

enum BlendMode : int {
    BLENDMODE_NORMAL = 0,
    BLENDMODE_ADD = 1,
    BLENDMODE_MULTIPLY = 2,
    BLENDMODE_SCREEN = 3,
    BLENDMODE_SIGNEDADD = 4,
    BLENDMODE_COPY = 5,
    BLENDMODE_DISSOLVE = 6,
    BLENDMODE_SUBTRACT = 7,
    BLENDMODE_OVERLAY = 8,
    BLENDMODE_HARDLIGHT = 9,
    BLENDMODE_SOFTLIGHT = 10,
    BLENDMODE_VIVIDLIGHT = 11,
    BLENDMODE_LINEARLIGHT = 12,
    BLENDMODE_PINLIGHT = 13,
    BLENDMODE_COLORDODGE = 14,
    BLENDMODE_COLORBURN = 15,
    BLENDMODE_DARKEN = 16,
    BLENDMODE_LIGHTEN = 17,
    BLENDMODE_DIFFERENCE = 18,
    BLENDMODE_EXCLUSION = 19,
    // Has no name and is served like Normal.
    BLENDMODE_UNNAMED = 20,
};

constexpr int BLENDMODE_COUNT = 21;

// The mode's name; null for BLENDMODE_UNNAMED and "unknown" past the table.
const char* BlendModeName(UINT mode);
