/*
 * Checks the glyph tables behind the picture numbers, and the classes that cut those pictures and
 * lay out digits with them. The tables are compared with a measured transcription; the other tests
 * draw a picture from such a table, load it back as a texture and hand it to a resource. A number
 * object then points at that resource, turns a value into glyph indexes and emits draws, which are
 * recorded and compared by vertex position. The resource has to be set up before a number can draw
 * anything.
 */
#include "Game/tsubomiutility/TsuNumberRender.h"

#include <gtest/gtest.h>

#include "Common/DirectGraphics/Texture.h"
#include "Game/tsubomiutility/TsuTexture.h"
#include "support/ScreenTest.h"

namespace {

using screen_test::Box;

// The tables as the number pictures were measured: (w, h, dx, dy) of set 0,
// set 1 and the sets from 2 on, for glyphs 0 to 16.
struct Ink {
    int w, h, dx, dy;
};
// Indexed by size, column and glyph. In the first three sizes the second column is the first with
// 2 added to width and height, for example {7, 13, 2, 0} and {9, 15, 2, 0}. Their third column is
// left as zeros and must not be read.
const Ink kTranscribed[4][3][17] = {
    {{{7, 13, 2, 0}, {5, 11, 3, 1}, {7, 12, 2, 0}, {7, 13, 2, 0}, {7, 11, 2, 1}, {7, 12, 2, 1}, {7, 13, 2, 0},
      {8, 12, 2, 1}, {7, 13, 2, 0}, {7, 13, 2, 0}, {7, 8, 2, 3}, {5, 1, 3, 7}, {11, 13, 0, 0}, {7, 13, 2, 0},
      {4, 14, 4, 0}, {4, 14, 3, 0}, {3, 8, 4, 3}},
     {{9, 15, 2, 0}, {7, 13, 3, 1}, {9, 14, 2, 0}, {9, 15, 2, 0}, {9, 13, 2, 1}, {9, 14, 2, 1}, {9, 15, 2, 0},
      {10, 14, 2, 1}, {9, 15, 2, 0}, {9, 15, 2, 0}, {9, 10, 2, 3}, {7, 3, 3, 7}, {13, 15, 0, 0}, {9, 15, 2, 0},
      {6, 16, 4, 0}, {6, 16, 3, 0}, {5, 10, 4, 3}},
     {}},
    {{{8, 15, 3, 1}, {6, 15, 3, 1}, {9, 14, 2, 1}, {9, 15, 2, 1}, {9, 15, 2, 1}, {9, 15, 2, 1}, {8, 15, 3, 1},
      {9, 15, 3, 1}, {9, 15, 2, 1}, {8, 15, 3, 1}, {8, 10, 3, 2}, {8, 2, 2, 8}, {14, 15, 0, 1}, {8, 17, 3, 0},
      {5, 17, 5, 0}, {6, 17, 3, 0}, {3, 10, 5, 3}},
     {{10, 17, 3, 1}, {8, 17, 3, 1}, {11, 16, 2, 1}, {11, 17, 2, 1}, {11, 17, 2, 1}, {11, 17, 2, 1}, {10, 17, 3, 1},
      {11, 17, 3, 1}, {11, 17, 2, 1}, {10, 17, 3, 1}, {10, 12, 3, 2}, {10, 4, 2, 8}, {16, 17, 0, 1}, {10, 19, 3, 0},
      {7, 19, 5, 0}, {8, 19, 3, 0}, {5, 12, 5, 3}},
     {}},
    {{{10, 19, 3, 1}, {7, 17, 4, 2}, {11, 18, 2, 1}, {11, 19, 2, 1}, {10, 18, 3, 1}, {11, 18, 2, 2}, {10, 19, 3, 1},
      {11, 18, 3, 2}, {10, 19, 3, 1}, {10, 19, 3, 1}, {10, 12, 3, 4}, {9, 3, 3, 10}, {16, 19, 0, 1}, {10, 20, 3, 1},
      {7, 22, 5, 0}, {7, 22, 3, 0}, {4, 12, 5, 5}},
     {{12, 21, 3, 1}, {9, 19, 4, 2}, {13, 20, 2, 1}, {13, 21, 2, 1}, {12, 20, 3, 1}, {13, 20, 2, 2}, {12, 21, 3, 1},
      {13, 20, 3, 2}, {12, 21, 3, 1}, {12, 21, 3, 1}, {12, 14, 3, 4}, {11, 5, 3, 10}, {18, 21, 0, 1}, {12, 22, 3, 1},
      {9, 24, 5, 0}, {9, 24, 3, 0}, {6, 14, 5, 5}},
     {}},
    {{{14, 26, 5, 2}, {9, 25, 6, 2}, {16, 25, 3, 2}, {14, 26, 4, 2}, {14, 25, 4, 2}, {15, 26, 3, 2}, {15, 26, 4, 2},
      {15, 26, 5, 2}, {15, 26, 4, 2}, {14, 26, 5, 2}, {13, 17, 5, 6}, {13, 3, 6, 14}, {23, 26, 0, 2}, {13, 29, 5, 0},
      {8, 28, 8, 1}, {8, 28, 6, 1}, {6, 17, 8, 7}},
     {{16, 28, 5, 2}, {11, 27, 6, 2}, {18, 27, 3, 2}, {16, 28, 4, 2}, {16, 27, 4, 2}, {17, 28, 3, 2}, {17, 28, 4, 2},
      {17, 28, 5, 2}, {17, 28, 4, 2}, {16, 28, 5, 2}, {15, 19, 5, 6}, {15, 5, 6, 14}, {25, 28, 0, 2}, {15, 31, 5, 0},
      {10, 30, 8, 1}, {10, 30, 6, 1}, {10, 21, 7, 6}},
     {{18, 30, 5, 1}, {13, 29, 6, 1}, {20, 29, 3, 1}, {18, 30, 4, 1}, {18, 29, 4, 1}, {19, 30, 3, 1}, {19, 30, 4, 1},
      {19, 30, 5, 1}, {19, 30, 4, 1}, {18, 30, 5, 1}, {17, 21, 5, 5}, {17, 7, 6, 13}, {27, 30, 0, 1}, {17, 32, 5, 0},
      {12, 32, 8, 0}, {12, 32, 6, 0}, {10, 21, 8, 6}}},
};

const Ink& TranscribedInk(UINT size, UINT set, UINT glyph)
{
    // Folds eight sets into the stored columns. Set 7 reads column 2 for size 3 but column 1 for
    // the smaller sizes, whose column 2 is empty. Size must be below 4 and glyph below 17, as
    // neither is checked.
    const UINT column = size == 3 ? std::min(set, 2u) : std::min(set, 1u);
    return kTranscribed[size][column][glyph];
}

TEST(TsuNumberGlyphTable, EqualsTheTranscription)
{
    // Same order as the transcription's first index, so s serves for both the pixel size and the
    // table number.
    const UINT sizes[] = {16, 20, 24, 32};
    for (UINT s = 0; s < 4; ++s) {
        const auto table = TsuNumberGlyphTable(sizes[s]);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(TsuNumberGlyphTable(s), table) << "the table number selects the same table";
        for (UINT set = 0; set < 8; ++set)
            for (UINT g = 0; g < 17; ++g) {
                const TsuNumberGlyphRow& row = table[set][g];
                const Ink& ink = TranscribedInk(s, set, g);
                EXPECT_EQ(row.w, ink.w) << sizes[s] << " " << set << " " << g;
                EXPECT_EQ(row.h, ink.h) << sizes[s] << " " << set << " " << g;
                EXPECT_EQ(row.dx, ink.dx) << sizes[s] << " " << set << " " << g;
                EXPECT_EQ(row.dy, ink.dy) << sizes[s] << " " << set << " " << g;
                // Cells form a grid of 32 pixels with glyphs across and sets down: glyph 3 of set
                // 2 starts at x 96, y 64.
                EXPECT_EQ(row.cell.left, LONG(32 * g));
                EXPECT_EQ(row.cell.top, LONG(32 * set));
                EXPECT_EQ(row.cell.right - row.cell.left, 32);
            }
    }
    // 4 is one past the last table number and 18 is not one of the four pixel sizes, so neither
    // finds a table.
    EXPECT_EQ(TsuNumberGlyphTable(4), nullptr);
    EXPECT_EQ(TsuNumberGlyphTable(18), nullptr);
}

class TsuNumberRenderTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        const auto table = TsuNumberGlyphTable(20);
        // The full picture is 17 glyphs by 8 sets of 32 pixels, which gives 544 by 256.
        LoadPicture(544, 256, table);
    }
    void TearDown() override
    {
        // Undone in reverse: the resource was cut from the picture, so it goes first, and both go
        // before the base fixture shuts down.
        resource.Release();
        picture.Release();
        ScreenTest::TearDown();
    }
    // Draws a picture whose ink sits just where the table says, stores it in an archive and reads
    // it back as a texture. Table can be anything indexed by set and then glyph. Calling it again
    // inside a test replaces the picture made in SetUp.
    template <class Table>
    void LoadPicture(UINT width, UINT height, Table table)
    {
        const TestPng png = screen_test::NumberGlyphPicture(width, height, [&](UINT set, UINT glyph) {
            const TsuNumberGlyphRow& row = table[set][glyph];
            // The table stores sizes but RECT wants edges: glyph 1 of set 2 at size 20 is {8, 17,
            // 3, 1}, which becomes left 3, top 1, right 11, bottom 18.
            return RECT{row.dx, row.dy, row.dx + row.w, row.dy + row.h};
        });
        screen_test::WriteScreenArchive(data, "SG000.zpak", {png});
        SIZE size{};
        // Dropped before reading so that a second call does not load over a texture still held
        // from the first.
        picture.Release();
        ASSERT_EQ(TsuReadZpakTexture(&picture, "SG000.zpak", 0, &size), S_OK);
    }
    std::vector<UINT> Glyphs(const CTsuNumberRender& number) const
    {
        std::vector<UINT> glyphs;
        // Entries from usedDigits on may be left over from an earlier value, so the loop stops
        // there.
        for (UINT i = 0; i < number.usedDigits; ++i)
            glyphs.push_back(number.digits[i].glyph);
        return glyphs;
    }

    CSTexture picture;
    CTsuNumTexResouce resource;
};

TEST_F(TsuNumberRenderTest, DigitsOfAValue)
{
    ASSERT_EQ(resource.Setup(&picture, 20, 2), S_OK);
    struct Case {
        int value;
        int style;
        std::vector<UINT> glyphs;
    };
    // Glyphs 0 to 9 are the digits. A negative value puts glyph 11 in front, so -7 gives 11, 7;
    // style 1 puts glyph 10 before a positive one; style 3 does so too and adds glyph 12 at the
    // end, so 12 becomes 10, 1, 2, 12.
    const Case cases[] = {{0, 0, {0}},           {-7, 0, {11, 7}},         {5, 1, {10, 5}},
                          {-5, 1, {11, 5}},      {12, 3, {10, 1, 2, 12}},  {1234567, 0, {1, 2, 3, 4, 5, 6, 7}}};
    CTsuNumberRender number;
    number.resource = &resource;
    for (const Case& c : cases) {
        // The glyphs are read straight after SetNumber, so the style has to be in place before it.
        // Reusing one object also shows that a longer or shorter value replaces the previous one
        // fully.
        number.style = c.style;
        number.SetNumber(c.value);
        EXPECT_EQ(Glyphs(number), c.glyphs) << c.value << " style " << c.style;
    }
}

TEST_F(TsuNumberRenderTest, SetupCutsTheSetsRow)
{
    ASSERT_EQ(resource.Setup(&picture, 20, 2), S_OK);
    const CTsuTexture* const textures = resource.Textures();
    ASSERT_NE(textures, nullptr);
    ASSERT_EQ(textures->Count(), 17u);
    for (UINT g = 0; g < 17; ++g) {
        const TsuTextureSlot* const slot = textures->Slot(g);
        // Set 2 lies in the third row of cells, from y 64 to 96.
        EXPECT_EQ(slot->source.top, 64);
        EXPECT_EQ(slot->source.bottom, 96);
        EXPECT_EQ(slot->source.left, LONG(32 * g));
        ASSERT_NE(slot->videoTexture, nullptr);
        EXPECT_EQ(slot->videoTexture->GetEdge(), 32u);
    }
    CTsuNumTexResouce byNumber;
    // Table number 1 means size 20, so this resource must match the one set up by pixel size in
    // both cells and glyph measures.
    ASSERT_EQ(byNumber.Setup(&picture, 1, 2), S_OK);
    for (UINT g = 0; g < 17; ++g) {
        EXPECT_EQ(byNumber.Textures()->Slot(g)->source.top, 64);
        EXPECT_EQ(byNumber.Glyph(g)->inkWidth, resource.Glyph(g)->inkWidth);
        EXPECT_EQ(byNumber.Glyph(g)->offsetY, resource.Glyph(g)->offsetY);
    }
}

TEST_F(TsuNumberRenderTest, RefusedSetups)
{
    struct Case {
        UINT size;
        UINT set;
    };
    // Three ways to be refused: a size that does not exist, a table number past the last, and a
    // set past 7.
    for (const Case c : {Case{18, 0}, Case{4, 0}, Case{20, 8}}) {
        EXPECT_EQ(resource.Setup(&picture, c.size, c.set), E_INVALIDARG) << c.size << " " << c.set;
        EXPECT_EQ(resource.Textures(), nullptr);
        EXPECT_EQ(resource.Glyph(0), nullptr);
        CTsuNumberRender number;
        number.resource = &resource;
        // A number tied to a refused resource must still accept a value and lay out without
        // drawing, since it gets null for each glyph.
        number.SetNumber(42);
        EXPECT_TRUE(screen_test::DrawsOf(Record([&] { number.Layout(); })).empty());
    }
}

TEST_F(TsuNumberRenderTest, SmallPictureLeavesEmptyGlyphs)
{
    // The picture ends at x 100. Cell 3 starts at 96 and still gets a texture, while cell 4 starts
    // at 128 and gets none.
    LoadPicture(100, 50, TsuNumberGlyphTable(20));
    ASSERT_EQ(resource.Setup(&picture, 20, 0), S_OK);
    EXPECT_NE(resource.Textures()->Slot(3)->videoTexture, nullptr) << "inside the picture's texture";
    EXPECT_EQ(resource.Textures()->Slot(4)->videoTexture, nullptr) << "beyond it";
    EXPECT_EQ(resource.Glyph(4)->inkWidth, 0);
    CTsuNumberRender number;
    number.resource = &resource;
    // The value 4 uses the very glyph that was left empty, so its zero ink width must lead to no
    // draw at all.
    number.SetNumber(4);
    EXPECT_TRUE(screen_test::DrawsOf(Record([&] { number.Layout(); })).empty());
}

TEST_F(TsuNumberRenderTest, AlignmentAndOffsets)
{
    ASSERT_EQ(resource.Setup(&picture, 20, 2), S_OK);
    CTsuNumberRender number;
    number.resource = &resource;
    number.param.x = 400;
    number.param.y = 300;
    // The anchor is x minus the pivot, 400 - 10 = 390; the checks below take off another half
    // pixel, the usual shift that lines texels up with pixels in Direct3D 9.
    number.param.pivotX = 10;
    number.ApplyColor();
    // One digit and four digits: the anchored edge must stay at 390 whatever the total width is.
    for (int value : {7, 1234}) {
        number.SetNumber(value);
        number.alignment = 0;
        auto draws = screen_test::DrawsOf(Record([&] { number.Layout(); }));
        ASSERT_EQ(draws.size(), number.usedDigits);
        // Vertex 3 is read for the right edge of the last glyph, and vertex 1 further down for the
        // left edge of the first.
        EXPECT_FLOAT_EQ(draws.back().vertices[3].x, 390 - 0.5f) << "the last ink ends at x - px";
        number.alignment = 1;
        draws = screen_test::DrawsOf(Record([&] { number.Layout(); }));
        EXPECT_FLOAT_EQ(draws.front().vertices[1].x, 390 - 0.5f) << "the first ink starts there";
    }
    // Alignments 0 and 1 are the ones that draw; 2 must give an empty list and not fall back to
    // either.
    number.alignment = 2;
    EXPECT_TRUE(screen_test::DrawsOf(Record([&] { number.Layout(); })).empty());

    // Glyph 1 of this set lies 1 pixel low, the minus sign 8: 7 pixels between them.
    number.alignment = 1;
    number.SetNumber(-1);
    const auto draws = screen_test::DrawsOf(Record([&] { number.Layout(); }));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].vertices[1].y - draws[1].vertices[1].y, 7.0f);
    // The y of the number plus the glyph's own offset, less the half pixel: 300 + 1 - 0.5 = 300.5.
    EXPECT_FLOAT_EQ(draws[1].vertices[1].y, 300 + 1 - 0.5f);
    int width = 0;
    int height = 0;
    number.Measure(&width, &height);
    // Inks are set side by side without their cell margins: 10 for the minus sign and 8 for the
    // digit make 18. The height of 17 is the digit's, the sign being only 4 high.
    EXPECT_EQ(width, resource.Glyph(11)->inkWidth + resource.Glyph(1)->inkWidth);
    EXPECT_EQ(height, 17);
}

}  // namespace
