/*
 * Tests the image of one decorated character: its glyph, outline and hollow planes, its place in
 * the layout and the image set that packs the planes side by side. Create renders the glyph and
 * derives the other planes from it; the rectangles and quads then follow from glyph size, outline
 * width and shadow offset. UpdateAttributes rebuilds the decoration only if it changed, while
 * Build renders again from the font. A box glyph makes the numbers exact, and one test uses a real
 * glyph for grey edges.
 */
#include "Common/TextControl/TextCharaImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/BoxFontFile.h"
#include "support/FontContext.h"

namespace {

constexpr char kFamily[] = "HoshizueImageBox";
constexpr int kBox = 'a';
constexpr int kFullWidthBox = 0xE000;  // turned by the vertical face

// RECT has no comparison operator of its own.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A cell of 20 pixels: the box glyph is 16 x 14, its origin (2, 14), ascent 16.
class TextCharaImageTest : public ::testing::Test {
protected:
    // Offsets and outline widths stay 0 here, so a test sets those that its decoration flags need.
    static STextCharAttr Attribute(DWORD decoration)
    {
        STextCharAttr attribute{};
        attribute.colour = 0x0000FF;
        attribute.decoration = decoration;
        attribute.quality = 3;
        attribute.shadowAlpha = 255;
        attribute.outlineAlpha = 255;
        return attribute;
    }
    // The pitch, not the width, leads from row to row. Coordinates are not checked and must lie
    // inside the plane.
    static BYTE At(const CAlphaSurface& plane, int x, int y) { return plane.GetBits()[y * plane.GetPitch() + x]; }

    // Declared before the font context because members are built in this order: the file must be
    // registered when the context asks for the family, and must outlast it.
    const BoxFontFile file{kFamily, {kBox, kFullWidthBox, kBlankCodePoint}};
    const FontContext font{kFamily, 20};
};

TEST_F(TextCharaImageTest, DecorationMarginsAndPlanes)
{
    struct Case {
        const char* name;
        DWORD decoration;
        SHORT shadowX, shadowY, outlineX, outlineY;
        LONG marginX, marginY, width, height;
        UINT outlineWidth, hollowWidth;
    };
    // An outline adds its width on both sides: 16 + 2 * 2 = 20. A shadow extends one side by its
    // offset: 16 + 3 = 19. With shadow -3 and outline 2 the left margin is the larger of the two,
    // 3, and the right one 2, so 3 + 16 + 2 = 21. The sign of an outline width does not matter. A
    // shadow of the outline starts from the widened shape: 18 + 2 = 20.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, 0, 0, 0, 16, 14, 0, 0},
        {"outline 2, 1", TEXT_DECO_OUTLINE, 0, 0, 2, 1, 2, 1, 20, 16, 20, 0},
        {"shadow 3, 3", TEXT_DECO_SHADOW, 3, 3, 0, 0, 0, 0, 19, 17, 0, 0},
        {"shadow -3, -3 and outline 2, 2", TEXT_DECO_SHADOW | TEXT_DECO_OUTLINE, -3, -3, 2, -2, 3, 3, 21, 19, 20, 0},
        {"hollow outline", TEXT_DECO_OUTLINE | TEXT_DECO_HOLLOW, 0, 0, 1, 1, 1, 1, 18, 16, 18, 18},
        {"shadow of the outline", TEXT_DECO_SHADOW | TEXT_DECO_OUTLINE | TEXT_DECO_SHADOW_OUTLINE, 2, 2, 1, 1, 1, 1,
         20, 18, 18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STextCharAttr attribute = Attribute(c.decoration);
        attribute.shadowX = c.shadowX;
        attribute.shadowY = c.shadowY;
        attribute.outlineX = c.outlineX;
        attribute.outlineY = c.outlineY;
        CTextCharaImage image;
        ASSERT_TRUE(image.Create(kBox, font.Font(), nullptr, attribute));
        EXPECT_EQ(image.GlyphPlane().GetWidth(), 16u);
        EXPECT_EQ(image.GlyphPlane().GetHeight(), 14u);
        EXPECT_EQ(image.OutlinePlane().GetWidth(), c.outlineWidth);
        EXPECT_EQ(image.HollowPlane().GetWidth(), c.hollowWidth);
        RECT rect{};
        ASSERT_TRUE(image.GetImageRect(&rect));
        // The glyph's place in the cell (2, 2) less the margin.
        EXPECT_EQ(rect.left, 2 - c.marginX);
        EXPECT_EQ(rect.top, 2 - c.marginY);
        EXPECT_EQ(rect.right - rect.left, c.width);
        EXPECT_EQ(rect.bottom - rect.top, c.height);
        // Advance and box describe the undecorated cell, so they are the same in each case.
        EXPECT_EQ(image.GetAdvance(), 20);
        EXPECT_EQ(image.GetBoxWidth(), 20);
        EXPECT_EQ(image.GetBoxHeight(), 20);
    }
}

TEST_F(TextCharaImageTest, TheOutlineStampsAThirdOfTheGlyphOverItsSquare)
{
    STextCharAttr attribute = Attribute(TEXT_DECO_OUTLINE | TEXT_DECO_HOLLOW);
    attribute.outlineX = 2;
    attribute.outlineY = 1;
    CTextCharaImage image;
    ASSERT_TRUE(image.Create(kBox, font.Font(), nullptr, attribute));
    const CAlphaSurface& outline = image.OutlinePlane();
    ASSERT_EQ(outline.GetWidth(), 20u);
    ASSERT_EQ(outline.GetHeight(), 16u);
    struct Spot {
        int x, y;
        BYTE value;
    };
    // One glyph pixel adds 255 / 3 = 85 to a square of 5 x 3 places. The corner (0, 0) is reached
    // by one pixel, (1, 0) by two and (2, 0) by three, which gives 85, 170 and 255. At (1, 1) four
    // pixels would give 340, held at 255.
    for (const Spot spot : {Spot{0, 0, 85}, Spot{1, 0, 170}, Spot{2, 0, 255}, Spot{0, 1, 170}, Spot{1, 1, 255},
                            Spot{19, 15, 85}, Spot{10, 8, 255}})
        EXPECT_EQ(At(outline, spot.x, spot.y), spot.value) << spot.x << ", " << spot.y;
    // The hollow plane is the outline less the glyph at the outline's offset.
    const CAlphaSurface& hollow = image.HollowPlane();
    EXPECT_EQ(At(hollow, 0, 0), 85);
    EXPECT_EQ(At(hollow, 1, 0), 170);
    // The first glyph pixel lies at (2, 1) in the outline. Six squares overlap there, so the
    // outline is 255, and taking the glyph's 255 away leaves 0.
    EXPECT_EQ(At(hollow, 2, 1), 0);
    EXPECT_EQ(At(hollow, 10, 8), 0);
    EXPECT_EQ(At(hollow, 10, 0), 255) << "above the glyph";
    EXPECT_EQ(At(hollow, 19, 15), 85);
}

// On the grey edges of a real glyph, with widths that differ across and down: every
// place of the outline holds the saturated sum of the thirds of the glyph values whose
// square covers it, and the hollow plane that less the glyph.
TEST_F(TextCharaImageTest, TheOutlineSumsTheThirdsOfAGreyGlyphOverItsSquare)
{
    ASSERT_TRUE(FindsJapaneseFace(kGothic));
    const FontContext gothic(kGothic.faceName, 24);
    // The sizes include a zero and a negative width in each direction; zero keeps the plane at the
    // glyph's own size there.
    const SHORT sizes[][2] = {{1, 1}, {-2, 0}, {0, 3}, {4, -2}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << ", " << size[1]);
        STextCharAttr attribute = Attribute(TEXT_DECO_OUTLINE | TEXT_DECO_HOLLOW);
        attribute.quality = 6;
        attribute.outlineX = size[0];
        attribute.outlineY = size[1];
        CTextCharaImage image;
        ASSERT_TRUE(image.Create(0x90AF, gothic.Font(), nullptr, attribute));  // 星
        const CAlphaSurface& glyph = image.GlyphPlane();
        const int ex = std::abs(size[0]);
        const int ey = std::abs(size[1]);
        const int w = static_cast<int>(glyph.GetWidth());
        const int h = static_cast<int>(glyph.GetHeight());
        ASSERT_EQ(image.OutlinePlane().GetWidth(), static_cast<UINT>(w + 2 * ex));
        ASSERT_EQ(image.OutlinePlane().GetHeight(), static_cast<UINT>(h + 2 * ey));
        // Counts places strictly between 0 and 255, to prove that the glyph really has the edges
        // this test is about.
        int grey = 0;
        int mismatches = 0;
        for (int y = 0; y < h + 2 * ey; ++y)
            for (int x = 0; x < w + 2 * ex; ++x) {
                int sum = 0;
                // A glyph pixel at gx covers the places gx to gx + 2 * ex, so seen from x the
                // pixels from x - 2 * ex to x contribute. The limits keep them inside the glyph.
                for (int gy = std::max(0, y - 2 * ey); gy <= std::min(h - 1, y); ++gy)
                    for (int gx = std::max(0, x - 2 * ex); gx <= std::min(w - 1, x); ++gx)
                        sum += At(glyph, gx, gy) / 3;
                const int outline = std::min(255, sum);
                const bool inGlyph = x >= ex && x < ex + w && y >= ey && y < ey + h;
                const int hollow = std::max(0, outline - (inGlyph ? At(glyph, x - ex, y - ey) : 0));
                grey += outline > 0 && outline < 255;
                // Counted rather than expected one by one, so a wrong plane gives one failure
                // instead of hundreds.
                mismatches += At(image.OutlinePlane(), x, y) != outline || At(image.HollowPlane(), x, y) != hollow;
            }
        EXPECT_GT(grey, 20) << "the edges are grey";
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(TextCharaImageTest, TheImageSetPacksGlyphOutlineAndHollowAndItsQuads)
{
    struct Case {
        const char* name;
        DWORD decoration;
        SCharImageQuad glyph, shadow, outline;
        LONG width;
        LONG planes;
    };
    // Outline 1, 1 and shadow 2, 2: the glyph stays at (2, 2) from the layout position.
    const DWORD shadowAndOutline = TEXT_DECO_SHADOW | TEXT_DECO_OUTLINE;
    // The set places glyph, outline and hollow next to each other at 0, 16 and 16 + 18 = 34, which
    // makes it 34 or 52 wide. On screen the outline starts 1 before the glyph, 2 - 1 = 1, a glyph
    // shadow at 2 + 2 = 4 and an outline-shaped one at 1 + 2 = 3. A hollow shape takes its quad
    // from 34 and needs the third plane. With a hollow outline the glyph itself is not drawn, so
    // its quad stays zero.
    const Case cases[] = {
        {"shadow and outline", shadowAndOutline, {2, 2, 0, 0, 16, 14}, {4, 4, 0, 0, 16, 14}, {1, 1, 16, 0, 18, 16},
         34, 2},
        {"outline-shaped shadow", shadowAndOutline | TEXT_DECO_SHADOW_OUTLINE, {2, 2, 0, 0, 16, 14},
         {3, 3, 16, 0, 18, 16}, {1, 1, 16, 0, 18, 16}, 34, 2},
        {"hollow-shaped shadow", shadowAndOutline | TEXT_DECO_SHADOW_HOLLOW, {2, 2, 0, 0, 16, 14},
         {3, 3, 34, 0, 18, 16}, {1, 1, 16, 0, 18, 16}, 52, 3},
        {"hollow outline", TEXT_DECO_OUTLINE | TEXT_DECO_HOLLOW, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
         {1, 1, 34, 0, 18, 16}, 52, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STextCharAttr attribute = Attribute(c.decoration);
        // Set in each case, but without the shadow flag the offset has no effect and the shadow
        // quad stays zero.
        attribute.shadowX = attribute.shadowY = 2;
        attribute.outlineX = attribute.outlineY = 1;
        CTextCharaImage image;
        ASSERT_TRUE(image.Create(kBox, font.Font(), nullptr, attribute));
        SCharImageSet set{};
        ASSERT_TRUE(image.DescribeImageSet(&set));
        EXPECT_EQ(set.width, c.width);
        EXPECT_EQ(set.height, 16);
        ASSERT_EQ(set.planeCount, c.planes);
        // The set points to the image's own planes and holds no copies, so it is usable only as
        // long as the image and its planes are.
        EXPECT_EQ(set.planes[0], &image.GlyphPlane());
        EXPECT_EQ(set.planes[1], &image.OutlinePlane());
        const auto same = [](const SCharImageQuad& a, const SCharImageQuad& b) {
            return a.x == b.x && a.y == b.y && a.setX == b.setX && a.setY == b.setY && a.width == b.width &&
                   a.height == b.height;
        };
        EXPECT_TRUE(same(set.glyph, c.glyph));
        EXPECT_TRUE(same(set.shadow, c.shadow)) << set.shadow.x << " " << set.shadow.setX << " " << set.shadow.width;
        EXPECT_TRUE(same(set.outline, c.outline));
    }
}

TEST_F(TextCharaImageTest, AttributeUpdatesKeepThePlanesUnlessTheDecorationChanges)
{
    STextCharAttr attribute = Attribute(TEXT_DECO_OUTLINE);
    attribute.outlineX = attribute.outlineY = 1;
    CTextCharaImage image;
    ASSERT_TRUE(image.Create(kBox, font.Font(), nullptr, attribute));
    // The same address after an update shows that the plane was not built again.
    const BYTE* const outline = image.OutlinePlane().GetBits();
    RECT before{};
    image.GetImageRect(&before);

    STextCharAttr recoloured = attribute;
    recoloured.colour = 0x00FF00;
    recoloured.quality = 0;
    // Starts as true, so the false below must have been written by the call.
    bool changed = true;
    ASSERT_TRUE(image.UpdateAttributes(&recoloured, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(image.OutlinePlane().GetBits(), outline);
    EXPECT_EQ(image.Attribute().colour, 0x00FF00u);
    EXPECT_EQ(image.Attribute().quality, 3) << "quality only on a rebuild";
    RECT after{};
    image.GetImageRect(&after);
    EXPECT_TRUE(Same(before, after));

    STextCharAttr thicker = recoloured;
    thicker.outlineX = thicker.outlineY = 3;
    // No font is passed here: the new outline, 16 + 2 * 3 = 22 wide, comes from the glyph plane
    // already there. That is why a new quality has to wait for Build.
    ASSERT_TRUE(image.UpdateAttributes(&thicker, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(image.OutlinePlane().GetWidth(), 22u);

    ASSERT_TRUE(image.Build(font.Font(), nullptr, recoloured));
    EXPECT_EQ(image.Attribute().quality, 0);
    EXPECT_FALSE(image.UpdateAttributes(nullptr, &changed));
}

TEST_F(TextCharaImageTest, HorizontalAndVerticalPlacement)
{
    CTextCharaImage horizontal;
    ASSERT_TRUE(horizontal.Create(kBox, font.Font(), nullptr, Attribute(0)));
    RECT cell{};
    ASSERT_TRUE(horizontal.GetCellRect(&cell));
    EXPECT_TRUE(Same(cell, RECT{0, 0, 20, 20}));

    // The vertical face turned upright: the cell lies left of the layout x.
    const FontContext vertical((std::string("@") + kFamily).c_str(), 20);
    CTextCharaImage upright;
    // The full-width code is needed because the vertical face turns it.
    ASSERT_TRUE(upright.Create(kFullWidthBox, vertical.Font(), nullptr, Attribute(TEXT_DECO_VERTICAL)));
    ASSERT_TRUE(upright.GetCellRect(&cell));
    // The cell is still 20 wide but ends at -1. The glyph keeps its offset of 2 inside it, so the
    // image starts at -21 + 2 = -19.
    EXPECT_EQ(cell.left, -21);
    EXPECT_EQ(cell.right, -1);
    EXPECT_EQ(cell.top, 0);
    EXPECT_EQ(cell.bottom, 20);
    RECT image{};
    ASSERT_TRUE(upright.GetImageRect(&image));
    EXPECT_EQ(image.left, -19);
    EXPECT_EQ(image.top, 2);
    EXPECT_EQ(image.right - image.left, 16);
    POINT offset{};
    ASSERT_TRUE(upright.GetCellOffset(&offset));
    EXPECT_EQ(offset.x, -21);
    EXPECT_FALSE(upright.GetCellOffset(nullptr));
}

TEST_F(TextCharaImageTest, BlanksAndEmptyCodesBuildNoPlanes)
{
    CTextCharaImage blank;
    // The decoration flags are set on purpose: without glyph pixels there is nothing to outline or
    // shade, and Create still succeeds.
    ASSERT_TRUE(blank.Create(' ', font.Font(), nullptr, Attribute(TEXT_DECO_OUTLINE | TEXT_DECO_SHADOW)));
    SCharImageSet set{};
    blank.DescribeImageSet(&set);
    EXPECT_EQ(set.planeCount, 0);
    EXPECT_EQ(set.width, 0);
    EXPECT_EQ(blank.GetAdvance(), 20) << "the advance still comes from the widths";
    CTextCharaImage empty;
    // Code 0 is accepted as an empty character and, unlike the blank, has no advance.
    EXPECT_TRUE(empty.Create(0, font.Font(), nullptr, Attribute(0)));
    EXPECT_EQ(empty.GetAdvance(), 0);
}

}  // namespace
