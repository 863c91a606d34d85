#pragma once
// Drawing on a device context: the objects selected into it, its text
// settings and the pen position, lines, rectangles, edges, the focus mark and
// text. Right and bottom edges of rectangles are exclusive, and a line leaves
// out its last point, as GDI draws them. A brush can also be a system colour
// index + 1.

#include "Platform/Gdi/Font.h"
#include "Platform/Gdi/SysColor.h"

// Answers the object of the same kind selected before; null for an unknown object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Answers the previous setting; 0 (a mode) or CLR_INVALID (a colour) on failure.
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF SetTextColor(HDC dc, COLORREF colour);

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A one-pixel frame just inside the rectangle.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Outlined with the pen (its width lies inside the rectangle), filled with the brush.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// A dotted frame that inverts the pixels under it: drawn twice it is gone.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MONO = 0x8000;
// The outer and the inner ring of the edge in the 3D shades; with BF_MONO the
// outer ring is in the window frame colour and the inner one in the window colour.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// The text's cell starts at (x, y); an opaque background fills the cell first.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
