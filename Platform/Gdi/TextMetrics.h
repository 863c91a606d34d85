#pragma once
// What the font selected into a device context measures: its cell, the face
// actually chosen and the widths of characters. A character code is CP932
// (lead byte × 256 + trail byte) in the standard faces and a code point in the
// private faces added by this process (FontResource.h).

#include "Platform/Gdi/Font.h"

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct ABC {
    int abcA;
    UINT abcB;
    int abcC;
};

// tmHeight = tmAscent + tmDescent; tmInternalLeading = tmHeight − the em height.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The family actually chosen (CP932, "@" first for a vertical face), cut to the
// buffer; answers the characters copied with the terminator, or with a null
// buffer the size the name needs. 0 without a font.
int GetTextFaceA(HDC dc, int size, LPSTR faceName);
// A + B + C is the advance of each character; a blank has B = 0.
BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* widths);
