#pragma once
// GDI objects under one table of handles: fonts (Font.h), pens and solid
// brushes, and the stock objects, which live for the whole run.

#include "Platform/Window/Window.h"

struct HDC__;
using HDC = HDC__*;
using HGDIOBJ = void*;
struct HFONT__;
using HFONT = HFONT__*;
struct HPEN__;
using HPEN = HPEN__*;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF colour) { return static_cast<BYTE>(colour); }
constexpr BYTE GetGValue(COLORREF colour) { return static_cast<BYTE>(colour >> 8); }
constexpr BYTE GetBValue(COLORREF colour) { return static_cast<BYTE>(colour >> 16); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
// A width below 1 draws one pixel wide; an unknown style fails.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
// Null for an object kind not kept here.
HGDIOBJ GetStockObject(int object);

// Deleting a stock object does nothing and succeeds; an unknown handle fails.
BOOL DeleteObject(HGDIOBJ object);
