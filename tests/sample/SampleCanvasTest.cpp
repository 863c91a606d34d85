/*
 * Draws on small canvases and reads single pixels back, so chosen points in and around a shape or
 * glyph show where it ends. Shapes and text that leave the canvas, or a character that cannot be
 * drawn, must throw instead, and the message for a shape has to begin with the name the canvas was
 * made with.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "sample/SampleCanvas.h"

namespace {

TEST(SampleCanvasTest, ShapesFillTheirRectanglesOnly)
{
    CSampleCanvas canvas("p", 8, 8);
    // The frame covers columns and rows 4 to 7, so (4, 7) lies on its one-pixel border. The
    // gradient is two rows high, so each row takes one of its end colours.
    canvas.Fill({1, 1, 2, 2}, 0xFF0000FF).Frame({4, 4, 4, 4}, 1, 0xFF00FF00).VerticalGradient({0, 6, 1, 2}, 0, 0xFEFEFEFE);
    EXPECT_EQ(canvas.Pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(canvas.Pixel(3, 1), 0u);
    EXPECT_EQ(canvas.Pixel(4, 7), 0xFF00FF00u);
    EXPECT_EQ(canvas.Pixel(5, 5), 0u) << "a frame leaves its inside";
    EXPECT_EQ(canvas.Pixel(0, 6), 0u);
    EXPECT_EQ(canvas.Pixel(0, 7), 0xFEFEFEFEu);
}

TEST(SampleCanvasTest, AShapeOutsideThePictureIsRefusedNamingIt)
{
    for (const SampleRect rect : {SampleRect{-1, 0, 2, 2}, SampleRect{0, 0, 9, 1}, SampleRect{0, 7, 1, 2},
                                  SampleRect{2, 2, 0, 1}}) {
        CSampleCanvas canvas("Dest.4ag", 8, 8);
        try {
            canvas.Ellipse(rect, 0xFFFFFFFF);
            ADD_FAILURE() << rect.x << " " << rect.y << " " << rect.width << " " << rect.height;
        } catch (const std::runtime_error& error) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(std::string(error.what()).rfind("Dest.4ag: the rectangle (", 0), 0u) << error.what();
        }
    }
}

TEST(SampleCanvasTest, TextLightsItsGlyphsInsideItsRectangleAndRefusesWhatDoesNotFit)
{
    CSampleCanvas canvas("MenuItemAdv.png", 16, 9);
    // "T" of 5 x 7 at (1, 1), then "I" of 1 x 7 a pixel further.
    canvas.Text(1, 1, "TI", 0xFFFFFFFF);
    EXPECT_EQ(canvas.Pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Pixel(3, 7), 0xFFFFFFFFu) << "the stem of the T";
    EXPECT_EQ(canvas.Pixel(1, 7), 0u);
    EXPECT_EQ(canvas.Pixel(6, 1), 0u) << "the gap between glyphs";
    EXPECT_EQ(canvas.Pixel(7, 4), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Pixel(8, 4), 0u);

    CSampleCanvas centred("p", 9, 9);
    // The glyph is 1 x 7, so it starts at column (9 - 1) / 2 = 4 and row (9 - 7) / 2 = 1.
    centred.CentredText({0, 0, 9, 9}, "I", 0xFF00FF00);
    EXPECT_EQ(centred.Pixel(4, 1), 0xFF00FF00u);
    EXPECT_EQ(centred.Pixel(4, 0), 0u);

    // The text would end at column 12 + 5 + 1 + 1 = 19 of a picture 16 wide.
    EXPECT_THROW(canvas.Text(12, 1, "TI", 0xFFFFFFFF), std::runtime_error);
    EXPECT_THROW(canvas.Text(1, 1, "t", 0xFFFFFFFF), std::invalid_argument);
}

}  // namespace
