/*
 * Checks glyph bitmaps and their metrics against the layout rules of GetGlyphOutlineA, using a
 * Japanese face that must be found before a test runs. Most tests open a FontContext, fetch glyphs
 * through a helper that asks for the size and then for the bits, and compare them with each other
 * or with the font's metrics. Relations are preferred to fixed pixel values: a doubled glyph
 * against the plain one, a turned one against the upright one, bold against regular.
 */
#include "Platform/Gdi/GlyphOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Kernel/Kernel.h"
#include "support/FontContext.h"

namespace {

constexpr UINT kA = 0x82A0;      // "あ" in CP932
constexpr UINT kKanji = 0x8EA6;  // "示"

// One answer of GetGlyphOutlineA. The bits stay empty when the size is 0 for a blank or GDI_ERROR
// for a failure.
struct Glyph {
    DWORD size = 0;
    GLYPHMETRICS metrics{};
    std::vector<BYTE> bits;
};

// Each entry is a fixed-point number with the fraction first, so {0, scale} is the whole number
// scale. The two zero entries mean no turn or slant.
MAT2 Scale(short scale)
{
    return MAT2{{0, scale}, {0, 0}, {0, 0}, {0, scale}};
}

// Maps (x, y) to (y, -x) with y pointing up, which is a turn to the right: an advance of (24, 0)
// becomes (0, -24).
const MAT2 kQuarterTurn{{0, 0}, {0, -1}, {0, 1}, {0, 0}};

// Asks twice, as the call requires: a null buffer gives the size, and a second call with that size
// fills the bits.
Glyph Outline(HDC dc, UINT code, UINT format, const MAT2& matrix = Scale(1))
{
    Glyph glyph;
    glyph.size = GetGlyphOutlineA(dc, code, format, &glyph.metrics, 0, nullptr, &matrix);
    if (glyph.size == GDI_ERROR || glyph.size == 0)
        return glyph;
    // 0xCD is higher than any grey level, so a byte the call leaves unwritten shows up as a level
    // above 64 or as padding that is not zero.
    glyph.bits.assign(glyph.size, 0xCD);
    GLYPHMETRICS again{};
    EXPECT_EQ(GetGlyphOutlineA(dc, code, format, &again, glyph.size, glyph.bits.data(), &matrix), glyph.size);
    return glyph;
}

class GlyphOutlineTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a missing face is reported once
    // and not as a string of odd metrics.
    void SetUp() override { ASSERT_TRUE(FindsJapaneseFace(kMincho)); }
};

TEST_F(GlyphOutlineTest, GreyGlyphOfMinchoAt24Pixels)
{
    const FontContext mincho(kMincho.faceName, 24);
    const TEXTMETRICA metrics = mincho.Metrics();
    // A positive height is the whole cell, ascent plus descent, so the em comes out smaller: 24 x
    // 2048 / 2257 is 21.8, rounded to 22.
    EXPECT_EQ(metrics.tmHeight, 24);
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, 24);
    // 2048 units per em in a cell of 2257: an em of 22 pixels.
    EXPECT_EQ(metrics.tmInternalLeading, 2);

    const Glyph glyph = Outline(mincho.Dc(), kA, GGO_GRAY8_BITMAP);
    const GLYPHMETRICS& box = glyph.metrics;
    ASSERT_GT(box.gmBlackBoxX, 10u);
    ASSERT_GT(box.gmBlackBoxY, 10u);
    // Rows are padded to a multiple of four bytes, so a box 21 pixels wide takes 24 bytes a row.
    const size_t pitch = (box.gmBlackBoxX + 3) / 4 * 4;
    EXPECT_EQ(glyph.size, pitch * box.gmBlackBoxY);
    EXPECT_LE(*std::max_element(glyph.bits.begin(), glyph.bits.end()), 64);
    EXPECT_GE(std::count(glyph.bits.begin(), glyph.bits.end(), 64), 5) << "full cells inside the strokes";
    for (size_t y = 0; y < box.gmBlackBoxY; ++y)
        for (size_t x = box.gmBlackBoxX; x < pitch; ++x)
            EXPECT_EQ(glyph.bits[y * pitch + x], 0) << "row padding";
    // The origin is the top-left of the black box, y up from the base line.
    EXPECT_GT(box.gmptGlyphOrigin.y, 0);
    EXPECT_LE(box.gmptGlyphOrigin.y, metrics.tmAscent);
    EXPECT_GT(static_cast<LONG>(box.gmBlackBoxY) - box.gmptGlyphOrigin.y, 0) << "reaches below the base line";
    EXPECT_EQ(box.gmCellIncY, 0);

    // The two calls must agree: A is the gap before the box, B the width of the box, C the gap
    // after it, and together they make the advance.
    ABC abc{};
    ASSERT_TRUE(GetCharABCWidthsA(mincho.Dc(), kA, kA, &abc));
    EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, box.gmCellIncX);
    EXPECT_EQ(abc.abcA, box.gmptGlyphOrigin.x);
    EXPECT_EQ(abc.abcB, box.gmBlackBoxX);
}

TEST_F(GlyphOutlineTest, FormatsKeepTheirLevelsAndPadding)
{
    const FontContext mincho(kMincho.faceName, 24);
    struct Case {
        UINT format;
        int top;
    };
    // The number in the format's name is not its top level but the square root of it: 2, 4 and 8
    // give 4, 16 and 64. Full coverage is thus one more than a power-of-two count of levels would
    // suggest.
    for (const Case c : {Case{GGO_GRAY2_BITMAP, 4}, Case{GGO_GRAY4_BITMAP, 16}, Case{GGO_GRAY8_BITMAP, 64}}) {
        const Glyph glyph = Outline(mincho.Dc(), kKanji, c.format);
        ASSERT_FALSE(glyph.bits.empty());
        EXPECT_EQ(*std::max_element(glyph.bits.begin(), glyph.bits.end()), c.top) << c.format;
    }
    const Glyph grey = Outline(mincho.Dc(), kKanji, GGO_GRAY8_BITMAP);
    const Glyph mono = Outline(mincho.Dc(), kKanji, GGO_BITMAP);
    const GLYPHMETRICS& box = mono.metrics;
    // One bit per pixel, with rows padded to 32 bits: a width of 22 takes 4 bytes and a width of
    // 33 takes 8.
    const size_t pitch = (box.gmBlackBoxX + 31) / 32 * 4;
    ASSERT_EQ(mono.size, pitch * box.gmBlackBoxY);
    size_t set = 0;
    for (size_t y = 0; y < box.gmBlackBoxY; ++y) {
        for (size_t x = 0; x < pitch * 8; ++x) {
            // The leftmost pixel is the highest bit of its byte. Pixel 10 is in byte 1 under the
            // mask 0x80 >> 2, which is 0x20. The loop runs over the padding too, where no bit may
            // be set.
            const bool on = (mono.bits[y * pitch + x / 8] & (0x80 >> (x % 8))) != 0;
            EXPECT_FALSE(on && x >= box.gmBlackBoxX) << "padding bit " << x;
            set += on;
        }
    }
    // A loose lower bound that still catches an empty or nearly empty bitmap.
    EXPECT_GT(set, box.gmBlackBoxX * box.gmBlackBoxY / 5);
    EXPECT_EQ(mono.metrics.gmCellIncX, grey.metrics.gmCellIncX);
}

TEST_F(GlyphOutlineTest, BlankGivesSizeZeroWithItsAdvance)
{
    const FontContext gothic(kMincho.faceName, 24);
    for (const UINT code : {0x20u, 0x8140u}) {  // the space and the ideographic space
        GLYPHMETRICS metrics{};
        const MAT2 identity = Scale(1);
        std::vector<BYTE> buffer(16, 0xCD);
        // Size 0 is a valid answer and differs from GDI_ERROR. The metrics are still filled in,
        // and a caller needs their advance to step over the blank.
        EXPECT_EQ(GetGlyphOutlineA(gothic.Dc(), code, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity), 0u);
        EXPECT_EQ(metrics.gmBlackBoxX, 0u);
        EXPECT_EQ(metrics.gmBlackBoxY, 0u);
        EXPECT_GT(metrics.gmCellIncX, 0);
        EXPECT_EQ(GetGlyphOutlineA(gothic.Dc(), code, GGO_BITMAP, &metrics, 16, buffer.data(), &identity), 0u);
        EXPECT_EQ(buffer[0], 0xCD) << "nothing written";
        ABC abc{};
        ASSERT_TRUE(GetCharABCWidthsA(gothic.Dc(), code, code, &abc));
        EXPECT_EQ(abc.abcB, 0u);
        EXPECT_EQ(abc.abcA + abc.abcC, metrics.gmCellIncX);
    }
}

TEST_F(GlyphOutlineTest, MatricesScaleAndTurn)
{
    const FontContext mincho(kMincho.faceName, 24);
    const Glyph plain = Outline(mincho.Dc(), kKanji, GGO_GRAY8_BITMAP);
    const Glyph twice = Outline(mincho.Dc(), kKanji, GGO_GRAY8_BITMAP, Scale(2));
    // The box is fitted to whole pixels separately at each scale, so its size may be off by up to
    // 2. The advance has to double exactly.
    EXPECT_NEAR(twice.metrics.gmBlackBoxX, 2 * plain.metrics.gmBlackBoxX, 2);
    EXPECT_NEAR(twice.metrics.gmBlackBoxY, 2 * plain.metrics.gmBlackBoxY, 2);
    EXPECT_EQ(twice.metrics.gmCellIncX, 2 * plain.metrics.gmCellIncX);

    // A quarter turn to the right of the plain face lays the glyph on its side.
    const Glyph turned = Outline(mincho.Dc(), kKanji, GGO_GRAY8_BITMAP, kQuarterTurn);
    EXPECT_EQ(turned.metrics.gmBlackBoxX, plain.metrics.gmBlackBoxY);
    EXPECT_EQ(turned.metrics.gmBlackBoxY, plain.metrics.gmBlackBoxX);
    EXPECT_EQ(turned.metrics.gmCellIncX, 0);
    EXPECT_EQ(turned.metrics.gmCellIncY, -plain.metrics.gmCellIncX);

    // The vertical face lies a quarter turn to the left: the same turn sets it upright.
    const FontContext vertical((std::string("@") + kMincho.faceName).c_str(), 24);
    // The face is asked for by one name and reports the family that was found, with the "@" kept
    // in front.
    EXPECT_EQ(vertical.Face(), std::string("@") + kMincho.family);
    const Glyph upright = Outline(vertical.Dc(), kKanji, GGO_GRAY8_BITMAP, kQuarterTurn);
    EXPECT_EQ(upright.metrics.gmBlackBoxX, plain.metrics.gmBlackBoxX);
    EXPECT_EQ(upright.metrics.gmBlackBoxY, plain.metrics.gmBlackBoxY);
    EXPECT_EQ(upright.bits, plain.bits);
    const TEXTMETRICA metrics = vertical.Metrics();
    // The upright glyph's origin is moved left by the descent and down by the ascent. Code that
    // draws with the vertical face has to add both back to put the glyph where the plain face
    // would.
    EXPECT_EQ(upright.metrics.gmptGlyphOrigin.x, plain.metrics.gmptGlyphOrigin.x - metrics.tmDescent);
    EXPECT_EQ(upright.metrics.gmptGlyphOrigin.y, plain.metrics.gmptGlyphOrigin.y - metrics.tmAscent);
    // Half-width characters are not turned in the vertical face.
    EXPECT_EQ(Outline(vertical.Dc(), 'A', GGO_GRAY8_BITMAP).bits, Outline(mincho.Dc(), 'A', GGO_GRAY8_BITMAP).bits);
}

TEST_F(GlyphOutlineTest, HeightsBoldAndMissingGlyphs)
{
    const FontContext em(kMincho.faceName, -24);
    const TEXTMETRICA metrics = em.Metrics();
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 24) << "a negative height is the em";
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);

    const FontContext regular(kMincho.faceName, 24);
    const FontContext bold(kMincho.faceName, 24, FW_BOLD);
    const Glyph thin = Outline(regular.Dc(), kKanji, GGO_GRAY8_BITMAP);
    const Glyph thick = Outline(bold.Dc(), kKanji, GGO_GRAY8_BITMAP);
    // Adds up the coverage as a measure of stroke weight; bold must have over a tenth more than
    // regular.
    const auto ink = [](const Glyph& glyph) {
        int sum = 0;
        for (const BYTE value : glyph.bits)
            sum += value;
        return sum;
    };
    EXPECT_GT(ink(thick), ink(thin) * 11 / 10) << "IPA Mincho has no bold: it is emboldened";

    // The user-defined area is not in the face: its missing-glyph box is drawn.
    const Glyph missing = Outline(regular.Dc(), 0xF040, GGO_GRAY8_BITMAP);
    // A code without a glyph is not an error: it yields a bitmap and an advance, so text around it
    // keeps its spacing.
    EXPECT_NE(missing.size, GDI_ERROR);
    EXPECT_GT(missing.metrics.gmCellIncX, 0);
}

TEST_F(GlyphOutlineTest, RefusesWhatItCannotAnswer)
{
    const FontContext mincho(kMincho.faceName, 24);
    const MAT2 identity = Scale(1);
    GLYPHMETRICS metrics{};
    // Each of these four calls spoils one argument: the matrix, the metrics, the format and the
    // context.
    EXPECT_EQ(GetGlyphOutlineA(mincho.Dc(), kA, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(mincho.Dc(), kA, GGO_GRAY8_BITMAP, nullptr, 0, nullptr, &identity), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(mincho.Dc(), kA, 2, &metrics, 0, nullptr, &identity), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineA(nullptr, kA, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity), GDI_ERROR);
    const DWORD size = GetGlyphOutlineA(mincho.Dc(), kA, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
    std::vector<BYTE> buffer(size);
    // One byte too few is refused outright, with an error code that tells this case from the
    // others.
    EXPECT_EQ(GetGlyphOutlineA(mincho.Dc(), kA, GGO_GRAY8_BITMAP, &metrics, size - 1, buffer.data(), &identity),
              GDI_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    const HDC bare = GetDC(nullptr);
    TEXTMETRICA text{};
    EXPECT_TRUE(GetTextMetricsA(bare, &text)) << "the system font";
    EXPECT_FALSE(GetTextMetricsA(nullptr, &text));
    // The range runs backwards, from 'b' to 'a', so it holds no character.
    EXPECT_FALSE(GetCharABCWidthsA(bare, 'b', 'a', nullptr));
    EXPECT_EQ(ReleaseDC(nullptr, bare), 1);
}

TEST_F(GlyphOutlineTest, TheFaceNameIsCutToItsBuffer)
{
    const FontContext mincho(kMincho.faceName, 24);
    // Without a buffer the result is the length needed, with the terminator: nine letters and a
    // zero make 10.
    EXPECT_EQ(GetTextFaceA(mincho.Dc(), 0, nullptr), 10);
    char face[5];
    EXPECT_EQ(GetTextFaceA(mincho.Dc(), sizeof face, face), 5);
    // Five bytes hold four letters and the terminator, and the returned 5 counts both.
    EXPECT_STREQ(face, "IPAM");
    for (const JapaneseFace& standard : {kGothic, kPGothic, kPMincho})
        EXPECT_TRUE(FindsJapaneseFace(standard));
}

}  // namespace
