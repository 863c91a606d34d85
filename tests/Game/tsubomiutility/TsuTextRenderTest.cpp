/*
 * Checks strings, numbers and message boxes, partly by counting characters and lines after SetText
 * and partly by drawing a frame over a flat colour and finding the box of pixels that differ from
 * it. SetText comes before counting, measuring or drawing, because it builds the characters or
 * lines which those calls work on. The last test draws all three kinds in one frame and requires
 * each to stay within its own region.
 */
#include "Game/tsubomiutility/TsuTextRender.h"

#include <gtest/gtest.h>

#include "Game/tsubomiutility/TsuMsgBox.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "support/ScreenTest.h"

namespace {

using screen_test::Box;

// Ink means a pixel that differs from this colour, so anything drawn in exactly this colour would
// go unnoticed.
constexpr D3DCOLOR kBackground = 0xFF203040;

class TsuTextRenderTest : public ScreenTest {};

TEST_F(TsuTextRenderTest, CharactersOfAString)
{
    CTsuTextRender text;
    ASSERT_EQ(text.SetText("あa", 16, 0), S_OK);
    EXPECT_EQ(text.Count(), 2u) << "a double-byte and a single-byte character";
    for (UINT i = 0; i < 2; ++i) {
        ASSERT_NE(text.Quad(i)->Texture(), nullptr);
        EXPECT_GT(text.Quad(i)->glyph.inkWidth, 0);
    }
    // In Shift-JIS 0x82 opens a double-byte character, but here the terminator follows it. Taking
    // the two as a pair would step over the end of the string and read on to 'c'.
    const char dangling[] = {'a', 'b', static_cast<char>(0x82), '\0', 'c', '\0'};
    ASSERT_EQ(text.SetText(dangling, 16, 0), S_OK);
    EXPECT_EQ(text.Count(), 2u) << "a lead byte before the terminator is no character";
    int width = 0;
    int height = 0;
    text.Measure(&width, &height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST_F(TsuTextRenderTest, TurnsAsAWhole)
{
    CTsuTextRender text;
    ASSERT_EQ(text.SetText("IIIIII", 24, 0), S_OK);
    text.param.x = 400;
    text.param.y = 300;
    text.ApplyColor();
    const Box flat = Frame(kBackground, [&] { text.Draw(); }).InkBox(kBackground);
    ASSERT_FALSE(flat.Empty());
    text.param.rotation = 90;
    const Box turned = Frame(kBackground, [&] { text.Draw(); }).InkBox(kBackground);
    ASSERT_FALSE(turned.Empty());
    // The string's box turned about (400, 300): (x, y) -> (400 - (y - 300), 300 + (x - 400)).
    const int flatWidth = flat.right - flat.left;
    const int flatHeight = flat.bottom - flat.top;
    // The line has to be clearly wider than tall, or a box that had not turned could pass the
    // checks below.
    EXPECT_GT(flatWidth, 2 * flatHeight) << "a wide line";
    EXPECT_NEAR(turned.bottom - turned.top, flatWidth, 2) << "the turned box is tall";
    EXPECT_NEAR(turned.right - turned.left, flatHeight, 2);
    // If the flat box began at (402, 304), the turned one would have its top at 302 and its right
    // edge at 396. Two pixels are allowed for rasterising.
    EXPECT_NEAR(turned.top, 300 + (flat.left - 400), 2);
    EXPECT_NEAR(turned.right, 400 - (flat.top - 300), 2);
}

TEST_F(TsuTextRenderTest, MessageBoxLines)
{
    LoadDialogSkins();
    CTsuMsgBox box;
    ASSERT_EQ(box.Init(300, 100), S_OK);
    struct Case {
        const char* text;
        UINT lines;
    };
    // Line feeds separate lines, so n of them give n + 1 lines: none gives 1 even for the empty
    // text, and two give 3. Each SetText replaces the lines of the one before.
    for (const Case c : {Case{"one line", 1}, Case{"", 1}, Case{"one\ntwo\n", 3}}) {
        ASSERT_EQ(box.SetText(c.text, 16, 0), S_OK);
        EXPECT_EQ(box.LineCount(), c.lines) << c.text;
    }
    // The box still holds the last case, whose closing line feed leaves an empty third line and
    // not a missing one.
    ASSERT_NE(box.Line(2), nullptr);
    EXPECT_STREQ(box.Line(2)->text.get(), "");
    // The same cut lead byte as above, now at the end of a later line: it is dropped and "b"
    // stays.
    const char dangling[] = {'a', '\n', 'b', static_cast<char>(0x82), '\0'};
    ASSERT_EQ(box.SetText(dangling, 16, 0), S_OK);
    ASSERT_EQ(box.LineCount(), 2u);
    EXPECT_STREQ(box.Line(1)->text.get(), "b");
}

TEST_F(TsuTextRenderTest, OneFrameOfTextNumberAndBox)
{
    LoadDialogSkins();
    // The picture is painted from this table, so each glyph fills exactly the rectangle the number
    // code will look up. The size of 20 has to match the one passed to Setup, and is also the
    // height of the number's region below.
    const auto table = TsuNumberGlyphTable(20);
    screen_test::WriteScreenArchive(data, "SG000.zpak", {screen_test::NumberGlyphPicture(544, 256, [&](UINT s, UINT g) {
                                        const TsuNumberGlyphRow& row = table[s][g];
                                        return RECT{row.dx, row.dy, row.dx + row.w, row.dy + row.h};
                                    })});
    CSTexture picture;
    SIZE size{};
    ASSERT_EQ(TsuReadZpakTexture(&picture, "SG000.zpak", 0, &size), S_OK);
    CTsuNumTexResouce glyphs;
    ASSERT_EQ(glyphs.Setup(&picture, 20, 0), S_OK);

    CTsuTextRender text;
    ASSERT_EQ(text.SetText("Status", 16, 0), S_OK);
    text.param.x = 50;
    text.param.y = 40;
    CTsuNumberRender number;
    number.resource = &glyphs;
    number.param.x = 700;
    number.param.y = 60;
    number.SetNumber(12345);
    number.ApplyColor();
    CTsuMsgBox box;
    ASSERT_EQ(box.Init(300, 100), S_OK);
    ASSERT_EQ(box.SetText("message", 16, 0), S_OK);
    box.param.x = 250;
    box.param.y = 400;

    const screen_test::Picture frame = Frame(kBackground, [&] {
        text.Draw();
        // Layout draws the number as well as placing it; the frame makes no other call for it.
        number.Layout();
        box.Draw();
    });
    int textWidth = 0;
    int textHeight = 0;
    text.Measure(&textWidth, &textHeight);
    int numberWidth = 0;
    number.Measure(&numberWidth, nullptr);
    // The lowest ink is taken from the glyphs themselves, as the largest offset plus ink height;
    // the measured height is only checked to be above 0.
    int inkBottom = 0;
    for (UINT i = 0; i < text.Count(); ++i)
        inkBottom = std::max(inkBottom, text.Quad(i)->glyph.offsetY + text.Quad(i)->glyph.inkHeight);
    EXPECT_GT(textHeight, 0);
    // The regions leave a pixel of play around most edges: the box at (250, 400), 300 x 100, may
    // touch 249 to 551 and 399 to 501. The number grows leftwards from x = 700, so its width is
    // subtracted.
    const Box textRegion{49, 39, 51 + textWidth, 41 + inkBottom};
    const Box numberRegion{699 - numberWidth, 59, 701, 60 + 20};
    const Box boxRegion{249, 399, 551, 501};
    const Box outside = frame.InkBoxOutside({textRegion, numberRegion, boxRegion}, kBackground);
    EXPECT_TRUE(outside.Empty()) << outside.left << ", " << outside.top << " - " << outside.right << ", "
                                 << outside.bottom;
    // Works on a copy of the frame with everything outside the number's region painted over, so
    // that InkBox finds the number alone.
    const Box numberInk = [&] {
        screen_test::Picture part = frame;
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                if (x < numberRegion.left || x >= numberRegion.right || y < numberRegion.top ||
                    y >= numberRegion.bottom)
                    part.argb[size_t(y) * part.width + x] = kBackground;
        return part.InkBox(kBackground);
    }();
    EXPECT_FALSE(numberInk.Empty()) << "the number shows";
    EXPECT_EQ(numberInk.right, 700) << "right-aligned at its x";
    // The glyphs were set up from the picture, so they are released before it.
    glyphs.Release();
    picture.Release();
}

}  // namespace
