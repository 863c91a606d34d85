/*
 * Draws into small memory bitmaps through the GDI calls and compares the resulting pixels, mostly
 * as rows of characters that can be read as a picture. A MemoryDC supplies both sides: its handle
 * goes to the drawing calls, and its pixels are read back afterwards. Pens, brushes, fonts and the
 * current position are state of the context, so what is selected or moved first decides what the
 * next call draws. Objects and system colours are also checked on their own, including the handles
 * and indexes that must fail.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/MemoryDC.h"

namespace {

constexpr DWORD kBlack = 0x000000;
constexpr DWORD kWhite = 0xFFFFFF;
// A COLORREF keeps red in its low byte, so RGB(255, 0, 0) is 0x0000FF while the pixel it paints is
// 0xFF0000. Compare pixels with these constants and pass RGB values to the drawing calls.
constexpr DWORD kRed = 0xFF0000;  // as a pixel, 0x00RRGGBB
constexpr DWORD kBlue = 0x0000FF;

// The picture as rows of characters: '.' for the background, '#' for anything else.
std::vector<std::string> Rows(const MemoryDC& dc, DWORD background = kBlack)
{
    std::vector<std::string> rows;
    for (int y = 0; y < dc.Height(); ++y) {
        std::string row;
        for (int x = 0; x < dc.Width(); ++x)
            row += dc.Pixel(x, y) == background ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

// The set drops position and count, so comparing it with a single colour proves that the whole
// bitmap has that colour.
std::set<DWORD> Colours(const MemoryDC& dc)
{
    const std::vector<DWORD> pixels = dc.Pixels();
    return std::set<DWORD>(pixels.begin(), pixels.end());
}

TEST(DeviceContextTest, ANewBitmapIsBlackAndColoursArePixelsInRgbOrder)
{
    const MemoryDC dc(3, 2);
    EXPECT_EQ(Colours(dc), std::set<DWORD>{kBlack});
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 3, 2};
    EXPECT_TRUE(FillRect(dc.Handle(), &all, red));
    EXPECT_EQ(dc.Pixel(2, 1), kRed);
    // The width is 3, so x = 3 is the first column outside, and reading it gives 0 although the
    // bitmap is red throughout.
    EXPECT_EQ(dc.Pixel(3, 0), 0u) << "outside the bitmap";
    EXPECT_TRUE(DeleteObject(red));
}

TEST(DeviceContextTest, LinesLeaveOutTheirLastPoint)
{
    struct Case {
        POINT from;
        POINT to;
        std::vector<std::string> expected;
    };
    // Right, down, left, diagonal and zero length. The third goes from x = 5 back to x = 1 and
    // paints 5, 4, 3 and 2, so the point left out is the end of the travel and not the right-hand
    // one. The last starts on its own end point and paints nothing.
    const Case cases[] = {
        {{1, 1}, {5, 1}, {"......", ".####.", "......", "......"}},
        {{4, 0}, {4, 3}, {"....#.", "....#.", "....#.", "......"}},
        {{5, 3}, {1, 3}, {"......", "......", "......", "..####"}},
        {{0, 0}, {3, 3}, {"#.....", ".#....", "..#...", "......"}},
        {{2, 2}, {2, 2}, {"......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        const MemoryDC dc(6, 4);
        SelectObject(dc.Handle(), GetStockObject(WHITE_PEN));
        MoveToEx(dc.Handle(), c.from.x, c.from.y, nullptr);
        EXPECT_TRUE(LineTo(dc.Handle(), c.to.x, c.to.y));
        EXPECT_EQ(Rows(dc), c.expected) << "from (" << c.from.x << ", " << c.from.y << ")";
        // MoveToEx hands back the position it replaces, which is how the test learns that LineTo
        // moved to its end point even though it did not paint it.
        POINT at{};
        MoveToEx(dc.Handle(), 0, 0, &at);
        EXPECT_EQ(at.x, c.to.x);
        EXPECT_EQ(at.y, c.to.y);
    }
}

TEST(DeviceContextTest, PensGiveColourAndWidthAndANullPenOnlyMoves)
{
    const MemoryDC dc(6, 5);
    const HPEN blue = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(SelectObject(dc.Handle(), blue), GetStockObject(BLACK_PEN));
    MoveToEx(dc.Handle(), 1, 2, nullptr);
    LineTo(dc.Handle(), 4, 2);
    // The one-pixel line would cover x 1 to 3 in row 2. Width 3 adds a pixel on every side, giving
    // columns 0 to 4 and rows 1 to 3.
    EXPECT_EQ(Rows(dc), (std::vector<std::string>{"......", "#####.", "#####.", "#####.", "......"}));
    EXPECT_EQ(dc.Pixel(2, 2), kBlue);

    SelectObject(dc.Handle(), GetStockObject(NULL_PEN));
    // No MoveToEx comes first: the line starts at (4, 2), where the blue one ended. Nothing is
    // painted, yet the position read back below has moved on to y = 4.
    LineTo(dc.Handle(), 4, 4);
    EXPECT_EQ(dc.Pixel(4, 4), kBlack);
    POINT at{};
    MoveToEx(dc.Handle(), 0, 0, &at);
    EXPECT_EQ(at.y, 4);
    EXPECT_EQ(SelectObject(dc.Handle(), GetStockObject(BLACK_PEN)), GetStockObject(NULL_PEN));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_EQ(CreatePen(3, 1, 0), nullptr) << "a style this layer does not draw";
}

TEST(DeviceContextTest, FillsAreRightAndBottomExclusiveAndCutToTheBitmap)
{
    const MemoryDC dc(5, 4);
    const RECT inside{1, 1, 3, 3};
    FillRect(dc.Handle(), &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(Rows(dc), (std::vector<std::string>{".....", ".##..", ".##..", "....."}));
    // Cut to the 5 x 4 bitmap, this leaves row 3 alone, from column 0 to column 4.
    const RECT over{-3, 3, 9, 9};
    FillRect(dc.Handle(), &over, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(dc.Pixel(0, 3), 0x0A246Au) << "a system colour index + 1 stands for its brush";
    EXPECT_EQ(dc.Pixel(4, 3), 0x0A246Au);
    // Left lies beyond right and top beyond bottom, so the rectangle counts as empty. If its sides
    // were swapped into order it would fill columns 2 and 3 of rows 0 and 1, and the row checks
    // below would fail.
    const RECT reversed{4, 2, 2, 0};
    FillRect(dc.Handle(), &reversed, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc.Handle(), &inside, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(Rows(dc)[0], ".....");
    EXPECT_EQ(Rows(dc)[1], ".##..");
    // The value is neither a brush handle nor a system colour index + 1, so the fill reports
    // failure.
    EXPECT_FALSE(FillRect(dc.Handle(), &inside, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(0x7777))));
}

TEST(DeviceContextTest, FramesAndRectanglesDrawInsideTheirBounds)
{
    const MemoryDC frame(5, 4);
    const RECT bounds{0, 0, 4, 4};
    FrameRect(frame.Handle(), &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The frame is one pixel thick and lies within the exclusive bounds: right = 4 makes column 3
    // the last one painted and leaves column 4 black.
    EXPECT_EQ(Rows(frame), (std::vector<std::string>{"####.", "#..#.", "#..#.", "####."}));

    // Outline in the pen, inside in the brush.
    const MemoryDC box(5, 4);
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(box.Handle(), GetStockObject(WHITE_PEN));
    SelectObject(box.Handle(), red);
    EXPECT_TRUE(Rectangle(box.Handle(), 0, 0, 5, 4));
    // Rows is given red as the background here, so '#' marks the white outline and '.' the filled
    // inside.
    EXPECT_EQ(Rows(box, kRed), (std::vector<std::string>{"#####", "#...#", "#...#", "#####"}));
    EXPECT_EQ(box.Pixel(0, 0), kWhite);
    EXPECT_EQ(box.Pixel(2, 2), kRed);

    // Without a pen the fill stops one pixel short on the right and at the bottom.
    const MemoryDC filled(5, 4);
    SelectObject(filled.Handle(), GetStockObject(NULL_PEN));
    SelectObject(filled.Handle(), red);
    Rectangle(filled.Handle(), 0, 0, 5, 4);
    EXPECT_EQ(Rows(filled), (std::vector<std::string>{"####.", "####.", "####.", "....."}));
    SelectObject(filled.Handle(), GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(red));
}

TEST(DeviceContextTest, AFocusRectangleIsADottedInversionThatASecondDrawTakesAway)
{
    const MemoryDC dc(6, 4);
    const RECT all{0, 0, 6, 4};
    FillRect(dc.Handle(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(DrawFocusRect(dc.Handle(), &all));
    // Along the border the pixels whose x + y is even are inverted: (0, 0), (2, 0) and (4, 0) on
    // top, then (5, 1), (0, 2) and (1, 3). White turns black there, and '#' marks it.
    EXPECT_EQ(Rows(dc, kWhite), (std::vector<std::string>{"#.#.#.", ".....#", "#.....", ".#.#.#"}));
    EXPECT_EQ(dc.Pixel(0, 0), kBlack);
    // Inverting the same pixels again restores them, so the rectangle must be the same in both
    // calls.
    DrawFocusRect(dc.Handle(), &all);
    EXPECT_EQ(Colours(dc), std::set<DWORD>{kWhite});
}

TEST(DeviceContextTest, EdgesTakeTheShadesOfTheClassicTheme)
{
    const DWORD light = 0xD4D0C8;
    const DWORD highlight = 0xFFFFFF;
    const DWORD shadow = 0x808080;
    const DWORD dark = 0x404040;
    struct Case {
        UINT edge;
        UINT flags;
        DWORD outerTopLeft;
        DWORD outerBottomRight;
        DWORD innerTopLeft;
        DWORD innerBottomRight;
    };
    // The edge is two rings of one pixel. In the 6 x 6 bitmap the outer ring runs through 0 and 5
    // and the inner one through 1 and 4, which leaves 2 and 3 as the untouched middle. Sunken is
    // not raised with its shades swapped: the four shades take other places.
    const Case cases[] = {
        {EDGE_RAISED, BF_RECT, light, dark, highlight, shadow},
        {EDGE_SUNKEN, BF_RECT, shadow, highlight, dark, light},
        {EDGE_SUNKEN, BF_RECT | BF_MONO, kBlack, kBlack, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        const MemoryDC dc(6, 6);
        const RECT all{0, 0, 6, 6};
        FillRect(dc.Handle(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // DrawEdge takes a rectangle it may write to, so it gets a copy.
        RECT edge = all;
        EXPECT_TRUE(DrawEdge(dc.Handle(), &edge, c.edge, c.flags));
        EXPECT_EQ(dc.Pixel(0, 0), c.outerTopLeft) << c.edge;
        EXPECT_EQ(dc.Pixel(5, 5), c.outerBottomRight) << c.edge;
        EXPECT_EQ(dc.Pixel(5, 0), c.outerBottomRight) << "the far corners take the bottom-right shade";
        EXPECT_EQ(dc.Pixel(1, 1), c.innerTopLeft) << c.edge;
        EXPECT_EQ(dc.Pixel(4, 4), c.innerBottomRight) << c.edge;
        EXPECT_EQ(dc.Pixel(2, 2), kWhite) << "the middle is left alone";
    }
    // Only the sides asked for.
    const MemoryDC top(4, 4);
    RECT all{0, 0, 4, 4};
    DrawEdge(top.Handle(), &all, BDR_RAISEDOUTER, BF_TOP);
    // The top line stops at column 2. Its right corner belongs to the right side and stays black
    // although that side was not asked for.
    EXPECT_EQ(Rows(top), (std::vector<std::string>{"###.", "....", "....", "...."}));
}

TEST(DeviceContextTest, TextIsDrawnInTheTextColourOverAnOptionalBackground)
{
    const HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
    const std::string text = "空 HP=12";
    const MemoryDC transparent(80, 24);
    SelectObject(transparent.Handle(), font);
    SetTextColor(transparent.Handle(), RGB(255, 0, 0));
    // SetBkMode returns the mode it replaces, so this also shows that a new context starts out
    // opaque.
    EXPECT_EQ(SetBkMode(transparent.Handle(), TRANSPARENT), OPAQUE);
    EXPECT_TRUE(TextOutA(transparent.Handle(), 4, 2, text.c_str(), static_cast<int>(text.size())));
    const std::set<DWORD> colours = Colours(transparent);
    EXPECT_TRUE(colours.contains(kRed)) << "solid glyph pixels in the text colour";
    // The mask covers green and blue. Red text smoothed over black varies in its red byte alone,
    // so any other bits would mean a wrong blend.
    for (const DWORD colour : colours)
        EXPECT_EQ(colour & 0x00FFFF, 0u) << "only shades between the text colour and the background";
    // The text starts at its cell: nothing left of x = 4 or above y = 2, and the Japanese glyph is there.
    bool firstGlyph = false;
    for (int y = 0; y < transparent.Height(); ++y) {
        for (int x = 0; x < transparent.Width(); ++x) {
            if (transparent.Pixel(x, y) == kBlack)
                continue;
            EXPECT_TRUE(x >= 4 && y >= 2) << x << ", " << y;
            // The first character is full width, 16 pixels at this font size, and starts at x = 4.
            // Ink left of x = 18 can therefore only be its own, since a space follows it.
            firstGlyph = firstGlyph || x < 4 + 14;
        }
    }
    EXPECT_TRUE(firstGlyph);

    // The background mode is left as it was, so this context still has the opaque mode that a new
    // one starts with.
    const MemoryDC opaque(80, 24);
    SelectObject(opaque.Handle(), font);
    SetBkColor(opaque.Handle(), RGB(0, 0, 255));
    TextOutA(opaque.Handle(), 0, 0, "x", 1);
    EXPECT_EQ(opaque.Pixel(0, 0), kBlue) << "an opaque background fills the cell";
    EXPECT_EQ(opaque.Pixel(60, 20), kBlack) << "and no more";
    EXPECT_FALSE(TextOutA(opaque.Handle(), 0, 0, nullptr, 1));
    // Both contexts still hold the font and must let go of it before it is deleted.
    SelectObject(opaque.Handle(), GetStockObject(SYSTEM_FONT));
    SelectObject(transparent.Handle(), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(font));
}

TEST(DeviceContextTest, StockObjectsOutliveDeleteObjectAndUnknownHandlesFail)
{
    const HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // Deleting a stock brush reports success but changes nothing, as the fill below with the same
    // handle shows. The brushes of GetSysColorBrush behave alike.
    EXPECT_TRUE(DeleteObject(white));
    const MemoryDC dc(2, 2);
    const RECT all{0, 0, 2, 2};
    EXPECT_TRUE(FillRect(dc.Handle(), &all, static_cast<HBRUSH>(white)));
    EXPECT_EQ(dc.Pixel(1, 1), kWhite);
    EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)));
    EXPECT_TRUE(FillRect(dc.Handle(), &all, GetSysColorBrush(COLOR_BTNFACE)));
    EXPECT_EQ(dc.Pixel(0, 0), 0xD4D0C8u);

    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_TRUE(DeleteObject(brush));
    // The first delete ends the handle, so a second delete and a selection both fail.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(dc.Handle(), brush), nullptr);
    EXPECT_EQ(GetObjectA(GetStockObject(BLACK_PEN), 0, nullptr), 0) << "pens are not described";
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(DeviceContextTest, SystemColoursAreThoseOfTheClassicTheme)
{
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    // Both indexes lie outside the table. The answer 0 is also plain black, which COLOR_WINDOWTEXT
    // really is, so a caller can't tell failure from the colour alone; the null brush below does
    // tell it.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(29), 0u);
    EXPECT_EQ(GetSysColorBrush(29), nullptr);
}

}  // namespace
