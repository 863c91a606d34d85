/*
 * Checks glyph rendering into a byte plane, mostly with a generated font whose visible glyph is a
 * solid box, so that the expected pixels can be worked out by hand. The fixture registers the font
 * before a test and unregisters it afterwards. Render fills a plane with a marker, calls
 * RenderGlyph and returns result, metrics and pixels together; Count then tells written bytes from
 * untouched ones. The level table and the 2x downsampling are tested directly, without a device
 * context.
 */
#include "Common/TextControl/DrawText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Gdi/FontResource.h"
#include "fixtures/TrueTypeWriter.h"
#include "support/FontContext.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

constexpr char kFamily[] = "HoshizueDrawBox";
constexpr UINT kBox = 0xE000;

// A box font at an em of 20 pixels: the box is 16 x 14 from x 2, whole pixels.
class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.WriteBytes("box.ttf", BuildBoxFont(kFamily, {kBox, kBlankCodePoint}));
        // The test stops here if the font is not registered: GDI would quietly pick another face
        // and the pixel counts below would mean nothing.
        ASSERT_EQ(AddFontResourceExA(folder.Game("box.ttf").c_str(), FR_PRIVATE, nullptr), 1);
    }
    void TearDown() override { RemoveFontResourceA(folder.Game("box.ttf").c_str()); }

    struct Rendered {
        bool ok;
        SGlyphMetrics metrics;
        std::vector<BYTE> plane;
    };
    static Rendered Render(HDC dc, UINT code, UINT quality, DWORD flags = 0, const RECT* clip = nullptr)
    {
        // The marker 0x11 differs from both 0 and 255, so a box pixel written with no or full
        // coverage cannot be taken for an untouched byte.
        Rendered rendered{false, {}, std::vector<BYTE>(kPitch * kRows, 0x11)};
        rendered.ok = RenderGlyph(rendered.plane.data(), kPitch, clip, dc, code, quality, flags, &rendered.metrics);
        return rendered;
    }
    static size_t Count(const std::vector<BYTE>& plane, BYTE value)
    {
        return static_cast<size_t>(std::count(plane.begin(), plane.end(), value));
    }

    static constexpr int kPitch = 40;
    static constexpr int kRows = 40;
    TempFolder folder;
};

TEST_F(DrawTextTest, LevelTableSpotValues)
{
    struct Spot {
        int index;
        BYTE value;
    };
    // The curve is steep at the start and flat at the end: level 1 already gives 17, 100 gives
    // 175, and 211 reaches the 255 that level 255 also has.
    for (const Spot spot : {Spot{0, 0}, Spot{1, 17}, Spot{2, 24}, Spot{3, 30}, Spot{4, 35}, Spot{5, 39},
                            Spot{100, 175}, Spot{210, 254}, Spot{211, 255}, Spot{255, 255}})
        EXPECT_EQ(GlyphLevelTable[spot.index], spot.value) << spot.index;
}

TEST_F(DrawTextTest, QualitiesOfAWholePixelBox)
{
    const FontContext box(kFamily, -20);
    struct Case {
        UINT quality;
        SGlyphMetrics metrics;
    };
    const SGlyphMetrics whole{16, 14, 2, 14, 20, 0};
    for (const Case& c : {Case{0, whole}, Case{1, whole}, Case{3, whole}, Case{4, whole}, Case{6, whole}}) {
        SCOPED_TRACE(c.quality);
        const Rendered rendered = Render(box.Dc(), kBox, c.quality);
        ASSERT_TRUE(rendered.ok);
        EXPECT_EQ(rendered.metrics.blackBoxWidth, c.metrics.blackBoxWidth);
        EXPECT_EQ(rendered.metrics.blackBoxHeight, c.metrics.blackBoxHeight);
        EXPECT_EQ(rendered.metrics.originX, c.metrics.originX);
        EXPECT_EQ(rendered.metrics.originY, c.metrics.originY);
        EXPECT_EQ(rendered.metrics.cellIncX, c.metrics.cellIncX);
        EXPECT_EQ(rendered.metrics.cellIncY, c.metrics.cellIncY);
        // Full coverage maps to 255; the rest of the plane is not touched.
        EXPECT_EQ(Count(rendered.plane, 0xFF), 16u * 14u);
        EXPECT_EQ(Count(rendered.plane, 0x11), rendered.plane.size() - 16u * 14u);
        // Byte 13 * 40 + 15 = 535 is the lower right pixel of a box that starts at the plane's
        // first byte. The origin (2, 14) is therefore reported in the metrics but does not shift
        // the pixels.
        EXPECT_EQ(rendered.plane[13 * kPitch + 15], 0xFF);
    }
}

TEST_F(DrawTextTest, QualitySevenIsSixAndMonoIsTwoLevels)
{
    // A box on whole pixels has no grey edges, so this test needs a real face and fails on a host
    // without one.
    ASSERT_TRUE(FindsJapaneseFace(kMincho));
    const FontContext mincho(kMincho.faceName, 24);
    constexpr UINT kKanji = 0x8EA6;
    const Rendered six = Render(mincho.Dc(), kKanji, 6);
    const Rendered seven = Render(mincho.Dc(), kKanji, 7);
    const Rendered two = Render(mincho.Dc(), kKanji, 200);
    ASSERT_TRUE(six.ok && seven.ok && two.ok);
    EXPECT_EQ(six.plane, seven.plane);
    EXPECT_EQ(six.plane, two.plane);
    EXPECT_EQ(six.metrics.blackBoxWidth, seven.metrics.blackBoxWidth);

    const Rendered mono = Render(mincho.Dc(), kKanji, 0);
    const size_t box = static_cast<size_t>(mono.metrics.blackBoxWidth * mono.metrics.blackBoxHeight);
    EXPECT_GT(Count(mono.plane, 0xFF), 0u);
    // Zero coverage is written as 0 over the marker, so the two counts add up to the area only if
    // the whole black box was written.
    EXPECT_EQ(Count(mono.plane, 0xFF) + Count(mono.plane, 0), box) << "only 0 and 255 in the black box";
    const Rendered grey = Render(mincho.Dc(), kKanji, 3);
    EXPECT_GT(box - Count(grey.plane, 0xFF) - Count(grey.plane, 0), 0u) << "grey has edge levels";
}

TEST_F(DrawTextTest, BlanksMetricsOnlyAndNothingAsked)
{
    const FontContext box(kFamily, -20);
    const Rendered blank = Render(box.Dc(), kBlankCodePoint, 3);
    EXPECT_TRUE(blank.ok);
    EXPECT_EQ(blank.metrics.blackBoxWidth, 0);
    EXPECT_EQ(blank.metrics.blackBoxHeight, 0);
    EXPECT_EQ(blank.metrics.cellIncX, 20);
    EXPECT_EQ(Count(blank.plane, 0x11), blank.plane.size()) << "a blank writes nothing";

    SGlyphMetrics metrics{};
    // Without a plane the call only measures, so a pitch of 0 is accepted as long as there are
    // metrics to fill.
    EXPECT_TRUE(RenderGlyph(nullptr, 0, nullptr, box.Dc(), kBox, 5, 0, &metrics));
    EXPECT_EQ(metrics.blackBoxWidth, 16);
    EXPECT_EQ(metrics.cellIncX, 20);

    const ReportRecorder reports;
    // Neither a plane nor metrics leaves nothing to do, which is an error even for the blank.
    // Together with the null context below that makes the three reported errors.
    EXPECT_FALSE(RenderGlyph(nullptr, 0, nullptr, box.Dc(), kBox, 3, 0, nullptr));
    EXPECT_FALSE(RenderGlyph(nullptr, 0, nullptr, box.Dc(), kBlankCodePoint, 3, 0, nullptr));
    std::vector<BYTE> plane(kPitch * kRows);
    EXPECT_FALSE(RenderGlyph(plane.data(), kPitch, nullptr, nullptr, kBox, 3, 0, &metrics)) << "no context";
    EXPECT_EQ(reports.Count("error"), 3u);
}

TEST_F(DrawTextTest, TheClipLimitsTheWrittenPart)
{
    const FontContext box(kFamily, -20);
    for (const UINT quality : {0u, 3u, 6u}) {
        // The clip is in plane coordinates with right and bottom exclusive. Columns 2 to 4 and
        // rows 3 to 13 remain, because the box ends before row 14: 3 x 11 pixels.
        const RECT clip{2, 3, 5, 20};
        const Rendered clipped = Render(box.Dc(), kBox, quality, 0, &clip);
        ASSERT_TRUE(clipped.ok);
        EXPECT_EQ(Count(clipped.plane, 0xFF), 3u * 11u) << quality;
        EXPECT_EQ(clipped.plane[3 * kPitch + 2], 0xFF);
        EXPECT_EQ(clipped.plane[3 * kPitch + 1], 0x11);
        EXPECT_EQ(clipped.plane[2 * kPitch + 2], 0x11);
        // Left 20 is beyond the box's width of 16. An empty intersection counts as success and
        // leaves the plane as it was.
        const RECT outside{20, 0, 30, 5};
        const Rendered none = Render(box.Dc(), kBox, quality, 0, &outside);
        EXPECT_TRUE(none.ok);
        EXPECT_EQ(Count(none.plane, 0x11), none.plane.size());
    }
}

TEST_F(DrawTextTest, TheRotationFlagSetsAVerticalFaceUpright)
{
    const FontContext plain(kFamily, -20);
    const FontContext vertical((std::string("@") + kFamily).c_str(), -20);
    for (const UINT quality : {3u, 6u}) {
        const Rendered upright = Render(plain.Dc(), kBox, quality);
        // The "@" face delivers the glyph lying on its side and the flag turns it back, so the
        // pixels must equal those of the plain face. The advance turns with it and becomes -20 in
        // y.
        const Rendered turned = Render(vertical.Dc(), kBox, quality, GLYPH_ROTATE);
        EXPECT_EQ(turned.plane, upright.plane) << quality;
        EXPECT_EQ(turned.metrics.blackBoxWidth, 16);
        EXPECT_EQ(turned.metrics.cellIncY, -20);
        const Rendered side = Render(plain.Dc(), kBox, quality, GLYPH_ROTATE);
        EXPECT_EQ(side.metrics.blackBoxWidth, 14) << "the plain face lies on its side";
        EXPECT_EQ(side.metrics.blackBoxHeight, 16);
    }
}

TEST_F(DrawTextTest, DownsampleHalvesTheOddEdges)
{
    struct Case {
        int rows;
        int columns;
        std::vector<BYTE> in;   // rows x columns
        std::vector<BYTE> out;  // (rows + 1) / 2 x (columns + 1) / 2
    };
    // A full 2 x 2 block gives its mean: (4 + 8 + 12 + 16) / 4 = 10. At an odd edge the expected
    // value is half of the pair's first pixel, as 12 / 2 = 6 in the 2 x 3 case and 20 / 2 = 10 in
    // the 3 x 2 case. A lone corner gives a quarter: 36 / 4 = 9.
    const std::vector<Case> cases{
        {2, 2, {4, 8, 12, 16}, {10}},
        {2, 3, {4, 8, 12, 16, 20, 24}, {12, 6}},
        {3, 2, {4, 8, 12, 16, 20, 24}, {10, 10}},
        {3, 3, {4, 8, 12, 16, 20, 24, 28, 32, 36}, {12, 6, 14, 9}},
        {1, 1, {40}, {10}},
    };
    // Wider than the widest case, so rows are padded and a mix-up of pitch and column count shows.
    constexpr int kCasePitch = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
        std::vector<BYTE> plane(static_cast<size_t>(kCasePitch * c.rows), 0);
        for (int y = 0; y < c.rows; ++y)
            for (int x = 0; x < c.columns; ++x)
                plane[static_cast<size_t>(y * kCasePitch + x)] = c.in[static_cast<size_t>(y * c.columns + x)];
        // The result replaces the input in the same plane and keeps its pitch, while the expected
        // values are packed without padding.
        DownsampleGlyph2x(c.rows, c.columns, plane.data(), kCasePitch);
        const int outColumns = (c.columns + 1) / 2;
        for (int y = 0; y < (c.rows + 1) / 2; ++y)
            for (int x = 0; x < outColumns; ++x)
                EXPECT_EQ(plane[static_cast<size_t>(y * kCasePitch + x)], c.out[static_cast<size_t>(y * outColumns + x)])
                    << x << ", " << y;
    }
}

}  // namespace
