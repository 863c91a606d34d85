/*
 * Adds font files to the process and checks that their faces can then be chosen by family name
 * until the file is removed. The fonts are built on the spot with simple box glyphs, so sizes,
 * origins and coverage can be worked out exactly. A file goes through write, add, use and remove
 * in that order, and a FontContext that uses the face lives in an inner block so that it ends
 * before the removal. Refused files and the lookup of the function by module and name are checked
 * as well.
 */
#include "Platform/Gdi/FontResource.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gdi/GlyphOutline.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/TrueTypeWriter.h"
#include "support/FontContext.h"
#include "support/TempFolder.h"

namespace {

constexpr char kFamily[] = "HoshizueResourceBox";
constexpr UINT kBoxCode = 0xE000;

TEST(FontResourceTest, APrivateFileIsChosenByItsFamilyUntilRemoved)
{
    const TempFolder folder;
    folder.WriteBytes("box.ttf", BuildBoxFont(kFamily, {kBoxCode, 'A', kBlankCodePoint}));
    const std::string path = folder.Game("box.ttf");
    // Asking for an unknown family does not fail but gives another face, so the face name is what
    // tells whether the file's font is in use.
    EXPECT_NE(FontContext(kFamily, 10).Face(), kFamily);
    ASSERT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 1);
    {
        // An em of 100 pixels: the box is 80 x 70 from x 10, its top 70 above the base line.
        const FontContext box(kFamily, -100);
        EXPECT_EQ(box.Face(), kFamily);
        const TEXTMETRICA metrics = box.Metrics();
        EXPECT_EQ(metrics.tmAscent, 80);
        EXPECT_EQ(metrics.tmDescent, 20);
        EXPECT_EQ(metrics.tmInternalLeading, 0);
        const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        GLYPHMETRICS glyph{};
        const DWORD size = GetGlyphOutlineA(box.Dc(), kBoxCode, GGO_GRAY8_BITMAP, &glyph, 0, nullptr, &identity);
        // One byte per pixel, with rows padded to a multiple of four. 80 already is one, so the
        // size is exactly 80 x 70.
        ASSERT_EQ(size, 80u * 70u);
        std::vector<BYTE> bits(size);
        ASSERT_EQ(GetGlyphOutlineA(box.Dc(), kBoxCode, GGO_GRAY8_BITMAP, &glyph, size, bits.data(), &identity), size);
        EXPECT_EQ(glyph.gmptGlyphOrigin.x, 10);
        EXPECT_EQ(glyph.gmptGlyphOrigin.y, 70);
        EXPECT_EQ(glyph.gmCellIncX, 100);
        // 64 is full coverage in this format. At this em the edges of the box fall on whole
        // pixels, so no cell is partly covered.
        EXPECT_EQ(std::count(bits.begin(), bits.end(), 64), static_cast<long>(size)) << "codes are code points";

        // A code the face lacks draws its missing-glyph box: a hollow square.
        ASSERT_NE(GetGlyphOutlineA(box.Dc(), 0xE001, GGO_GRAY8_BITMAP, &glyph, 0, nullptr, &identity), GDI_ERROR);
        EXPECT_EQ(glyph.gmBlackBoxX, 80u);
        std::vector<BYTE> hollow(80 * 70);
        GetGlyphOutlineA(box.Dc(), 0xE001, GGO_GRAY8_BITMAP, &glyph, 80 * 70, hollow.data(), &identity);
        EXPECT_EQ(hollow[0], 64);
        // Row 35, column 40 is the centre of the 80 x 70 box; byte 0 above is its corner, on the
        // outline.
        EXPECT_EQ(hollow[35 * 80 + 40], 0);
    }
    EXPECT_TRUE(RemoveFontResourceA(path.c_str()));
    EXPECT_NE(FontContext(kFamily, 10).Face(), kFamily);
    EXPECT_FALSE(RemoveFontResourceA(path.c_str())) << "removed once only";
}

// A damaged font's glyph far beyond its em would need a bitmap of any size.
TEST(FontResourceTest, AGlyphManyTimesTheFontsSizeIsRefused)
{
    const TempFolder folder;
    folder.WriteBytes("tall.ttf", BuildBoxFont(kFamily, {kBoxCode}, 30000));
    const std::string path = folder.Game("tall.ttf");
    ASSERT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 1);
    {
        // An em of 20 pixels: the box is 600 pixels tall, the missing-glyph box 16 x 14.
        const FontContext box(kFamily, -20);
        const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        GLYPHMETRICS glyph{};
        EXPECT_EQ(GetGlyphOutlineA(box.Dc(), kBoxCode, GGO_GRAY8_BITMAP, &glyph, 0, nullptr, &identity), GDI_ERROR);
        // At 80 by 70 hundredths of the em this box is 16 x 14 and is still answered, so the
        // refusal concerns the one glyph and not the whole font.
        EXPECT_EQ(GetGlyphOutlineA(box.Dc(), 0xE001, GGO_GRAY8_BITMAP, &glyph, 0, nullptr, &identity), 16u * 14u);
    }
    EXPECT_TRUE(RemoveFontResourceA(path.c_str()));
}

TEST(FontResourceTest, FilesWithoutAFontAreRefused)
{
    const TempFolder folder;
    folder.WriteBytes("text.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    EXPECT_EQ(AddFontResourceA(folder.Game("missing.ttf").c_str()), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(AddFontResourceA(folder.Game("text.ttf").c_str()), 0);
    EXPECT_EQ(AddFontResourceExA(nullptr, FR_PRIVATE, nullptr), 0);
    // The file was never added, so there is nothing to remove.
    EXPECT_FALSE(RemoveFontResourceA(folder.Game("text.ttf").c_str()));
}

TEST(FontResourceTest, TheGraphicsModuleOffersThePrivateForm)
{
    const HMODULE gdi = GetModuleHandleA("gdi32");
    ASSERT_NE(gdi, nullptr);
    // Neither letter case nor the ".DLL" ending matters, and the same handle comes back.
    EXPECT_EQ(GetModuleHandleA("GDI32.DLL"), gdi);
    EXPECT_NE(gdi, GetModuleHandleA(nullptr));
    EXPECT_EQ(GetProcAddress(gdi, "AddFontResourceExA"),
              reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&AddFontResourceExA)));
    EXPECT_EQ(GetProcAddress(gdi, "AddFontResourceExW"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // Names are looked up per module: the program's own module does not offer what gdi32 does.
    EXPECT_EQ(GetProcAddress(GetModuleHandleA(nullptr), "AddFontResourceExA"), nullptr);
    EXPECT_EQ(GetModuleHandleA("user32"), nullptr);
}

}  // namespace
