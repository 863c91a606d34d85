/*
 * Checks the sine table and the drawing of quads and digit glyphs. The fixture builds a glyph
 * table, opens a scene and records the device's calls; a test then draws and asks Drawn() or
 * Glyphs() what went out. Numbers are drawn from the right, units first, so the expected texts
 * read backwards. The last test turns recording off and compares shaded pixels instead.
 */
#include "Game/sazamiutility/QuadDrawer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Common/DirectGraphics/Texture.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/D3D9TestDevice.h"

namespace {

constexpr UINT kEdge = 128;
// Differs from the glyph width of 8, so a mix-up of advance and width shows in the positions.
constexpr int kAdvance = 10;

TEST(QuadDrawerSineTest, TheQuartersOfTheTableGiveEveryAngle)
{
    // Angles outside one turn wrap round: 450 reads as 90, and -330 as 30.
    const struct {
        int degrees;
        double sine;
    } cases[] = {{-90, -1.0}, {450, 1.0}, {0, 0.0}, {30, 0.5}, {150, 0.5}, {210, -0.5}, {330, -0.5}, {-330, 0.5}};
    for (const auto& c : cases)
        EXPECT_NEAR(GetSinDeg(c.degrees), c.sine, 1e-7) << c.degrees;
    // The table holds tenths of a degree and the float form drops the rest: 0.05 reads entry 0,
    // 30.05 reads entry 300, and entry 900 is 90 degrees.
    EXPECT_EQ(GetSinDegF(0.05f), 0.0);
    EXPECT_NEAR(GetSinDegF(-90.0f), -1.0, 1e-7);
    EXPECT_NEAR(GetSinDegF(30.05f), SineTable()[300], 1e-12);
    EXPECT_NEAR(SineTable()[900], 1.0, 1e-8);
}

// One glyph drawn: which glyph (from its texture column) and its corners.
struct DrawnGlyph {
    int glyph;
    // In the order top left, top right, bottom left, bottom right.
    GsSpriteVertex corners[4];
};

class QuadDrawerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Result(), D3D_OK);
        ASSERT_EQ(texture.Create(device.Get(), kEdge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT), D3D_OK);
        drawer.device = device.Get();
        RECT rects[kDigitGlyphs];
        // Glyph i starts at texel 10 * i, which lets Drawn() recover its number from the texture
        // coordinate.
        for (int i = 0; i < static_cast<int>(kDigitGlyphs); ++i)
            rects[i] = RECT{i * 10, 0, i * 10 + 8, 16};
        int advances[kDigitGlyphs];
        for (int& advance : advances)
            advance = kAdvance;
        ASSERT_EQ(SetDigitGlyphTable(table, rects, advances), S_OK);
        device->BeginScene();
        // Recording starts after the fixture's own setup calls, so these don't reach the tests.
        D3D9RecordCalls(device.Get(), true);
    }
    void TearDown() override
    {
        D3D9RecordCalls(device.Get(), false);
        device->EndScene();
        device->SetTexture(0, nullptr);
    }

    // Taking the calls also empties the record, so a test can draw and look several times and see
    // just the latest drawing.
    std::vector<DrawnGlyph> Drawn() const
    {
        std::vector<DrawnGlyph> drawn;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Get())) {
            if (call.kind != D3D9CallKind::Draw)
                continue;
            EXPECT_EQ(call.fvf, GS_SPRITE_FVF);
            // The triangles share the edge between corners 1 and 2, and both wind counterclockwise
            // on the screen.
            EXPECT_EQ(call.indices, (std::vector<UINT>{2, 1, 0, 3, 1, 2}));
            DrawnGlyph glyph{};
            std::memcpy(glyph.corners, call.vertices.data(), sizeof glyph.corners);
            // The added 0.5 rounds to the nearest texel, so a float error can't slip into the
            // glyph before. For the colon, 110 / 128 * 128 + 0.5 truncates to 110, and 110 / 10 is
            // 11.
            glyph.glyph = static_cast<int>(glyph.corners[0].u * kEdge + 0.5f) / 10;
            drawn.push_back(glyph);
        }
        return drawn;
    }
    // The glyphs as text, in drawing order: digits, ',' and ':'.
    std::string Glyphs() const
    {
        std::string text;
        for (const DrawnGlyph& glyph : Drawn())
            text += glyph.glyph < 10 ? static_cast<char>('0' + glyph.glyph) : glyph.glyph == 10 ? ',' : ':';
        return text;
    }

    // Declared before the texture, so it is destroyed after it.
    D3D9TestDevice device{64, 64};
    CTexture texture;
    QuadDrawer drawer;
    DigitGlyphTable table{};
};

TEST_F(QuadDrawerTest, ZeroDrawsOneGlyphRightAlignedEvenCentred)
{
    ASSERT_EQ(DrawNumber(table, drawer, &texture, 100, 5, 0, 255, TRUE), S_OK);
    const std::vector<DrawnGlyph> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].glyph, 0);
    EXPECT_FLOAT_EQ(drawn[0].corners[0].x, 100 - kAdvance);
    EXPECT_FLOAT_EQ(drawn[0].corners[3].x, 100 - kAdvance + 8);
    EXPECT_FLOAT_EQ(drawn[0].corners[3].y, 5 + 16);
    // The right and bottom edges reach a little past the glyph.
    EXPECT_FLOAT_EQ(drawn[0].corners[3].u, 8.0f / kEdge + 0.00005f);

    // Centred: shifted right by half the digits' widths.
    ASSERT_EQ(DrawNumber(table, drawer, &texture, 100, 5, 12, 255, TRUE), S_OK);
    // The shift is (8 + 8) / 2 = 8, taken from the glyph widths; the advances would have given 10.
    EXPECT_FLOAT_EQ(Drawn()[0].corners[0].x, 100 + 8 - kAdvance);
}

TEST_F(QuadDrawerTest, ANegativeNumberShadesToLightRedAndLeavesTheFormerColour)
{
    drawer.colours[0] = 0x80123456;
    drawer.colours[3] = 0x10FFFFFF;
    ASSERT_EQ(DrawNumber(table, drawer, &texture, 100, 0, -25, 0x40, FALSE), S_OK);
    const std::vector<DrawnGlyph> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // The units come first and no minus sign is drawn; the colour alone marks the number as
    // negative.
    EXPECT_EQ(drawn[0].glyph, 5);
    EXPECT_EQ(drawn[1].glyph, 2);
    EXPECT_FLOAT_EQ(drawn[1].corners[0].x, 100 - 2 * kAdvance);
    EXPECT_EQ(drawn[0].corners[0].diffuse, 0x40FFFFFFu);
    EXPECT_EQ(drawn[0].corners[1].diffuse, 0x40FFFFFFu);
    EXPECT_EQ(drawn[0].corners[2].diffuse, 0x40FF3939u);
    EXPECT_EQ(drawn[0].corners[3].diffuse, 0x40FF3939u);
    // All four corners end with the first corner's colour and the alpha of the call: 0x80123456
    // becomes 0x40123456, and what corner 3 held before is gone.
    for (const D3DCOLOR colour : drawer.colours)
        EXPECT_EQ(colour, 0x40123456u);
}

TEST_F(QuadDrawerTest, GlyphSequencesOfNumbersAndTimes)
{
    // The magnitude 2147483648 doesn't fit an int, so negating it as an int would overflow.
    DrawNumber(table, drawer, &texture, 300, 0, INT_MIN, 255, FALSE);
    EXPECT_EQ(Glyphs(), "8463847412");
    DrawNumberWithCommas(table, drawer, &texture, 300, 0, 1000, 255);
    // A comma is drawn when a further digit follows the group of three, so 1000 has one and 999
    // has none.
    EXPECT_EQ(Glyphs(), "000,1");
    DrawNumberWithCommas(table, drawer, &texture, 300, 0, 999, 255);
    EXPECT_EQ(Glyphs(), "999");
    DrawNumberWithCommas(table, drawer, &texture, 300, 0, 1234567, 255);
    EXPECT_EQ(Glyphs(), "765,432,1");
    // 1:59:75 carries into 2:00:15; the colons show on odd seconds.
    ASSERT_EQ(DrawTime(table, drawer, &texture, 300, 0, 1, 59, 75), S_OK);
    EXPECT_EQ(Glyphs(), "51:00:2");
    DrawTime(table, drawer, &texture, 300, 0, 1, 2, 4);
    EXPECT_EQ(Glyphs(), "40201");
    // 1200 hours is beyond what is shown and comes out as 9999:59:59; its odd second brings the
    // colons.
    DrawTime(table, drawer, &texture, 300, 0, 1200, 0, 0);
    EXPECT_EQ(Glyphs(), "95:95:9999");
    EXPECT_EQ(DrawTime(table, drawer, &texture, 300, 0, 0, 0, -1), E_FAIL);
    EXPECT_EQ(DrawTime(table, drawer, &texture, 300, 0, -1, 0, 0), E_FAIL);
    EXPECT_EQ(DrawNumber(table, drawer, nullptr, 0, 0, 1, 255, FALSE), E_FAIL);
}

TEST_F(QuadDrawerTest, ScaledDigitsStepByTheScaledAdvance)
{
    ASSERT_EQ(DrawNumberScaled(table, drawer, &texture, 100, 0, 34, 255, 1.5f), S_OK);
    const std::vector<DrawnGlyph> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // The advance scales to 10 * 1.5 = 15, so the second glyph starts at 70, and its width scales
    // to 12.
    EXPECT_FLOAT_EQ(drawn[1].corners[0].x, 100 - 2 * 15);
    EXPECT_FLOAT_EQ(drawn[1].corners[1].x - drawn[1].corners[0].x, 12);
}

TEST_F(QuadDrawerTest, APositiveAngleTurnsAboutThePivotAndANegativeOneDoesNot)
{
    const RECT source{0, 0, 20, 10};
    drawer.pivotX = 10;
    ASSERT_EQ(DrawQuad(drawer, 50, 50, &texture, source, 1, 1, 90), S_OK);
    // Drawing resets the pivot, so the next quad, with its negative angle, lies upright with its
    // corner at 50, 50. A caller has to set the pivot before each turned quad.
    EXPECT_EQ(drawer.pivotX, 0);
    DrawQuad(drawer, 50, 50, &texture, source, 1, 1, -30);
    const std::vector<DrawnGlyph> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // Top-left (-10, 0) turns clockwise to (0, -10); top-right (10, 0) to (0, 10).
    EXPECT_NEAR(drawn[0].corners[0].x, 50, 1e-4);
    EXPECT_NEAR(drawn[0].corners[0].y, 40, 1e-4);
    EXPECT_NEAR(drawn[0].corners[1].y, 60, 1e-4);
    EXPECT_FLOAT_EQ(drawn[1].corners[0].x, 50);
    EXPECT_FLOAT_EQ(drawn[1].corners[3].x, 70);
    EXPECT_FLOAT_EQ(drawn[1].corners[3].y, 60);
}

TEST_F(QuadDrawerTest, FourColoursShadeAcrossTheQuad)
{
    D3D9RecordCalls(device.Get(), false);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // The quad's triangles wind counterclockwise, and Direct3D's default culling would drop them.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Takes the vertex colour alone, so the missing texture has no say in the result.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    drawer.colours[0] = 0xFFFF0000;
    drawer.colours[1] = 0xFF00FF00;
    drawer.colours[2] = 0xFF0000FF;
    drawer.colours[3] = 0xFFFFFFFF;
    ASSERT_EQ(DrawQuad(drawer, 0, 0, nullptr, RECT{0, 0, 64, 64}, 1, 1, 0), S_OK);
    const std::vector<DWORD> pixels = device.BackBuffer();
    ASSERT_EQ(pixels.size(), 64u * 64u);
    // Each triangle is shaded linearly from its three corners; the diagonal runs from top-right to bottom-left.
    const float corners[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < 64; y += 7) {
        for (int x = 0; x < 64; x += 7) {
            const float u = (x + 0.5f) / 64;
            const float v = (y + 0.5f) / 64;
            const DWORD pixel = pixels[static_cast<size_t>(y) * 64 + x];
            for (int c = 0; c < 3; ++c) {
                // Starts from corner 0 above the diagonal and from corner 3 below it. At x = 7, y
                // = 0, u is about 0.117 and v about 0.008, so red is 255 * (1 - 0.125), about 223,
                // and green about 30.
                const float expected = u + v <= 1
                                           ? corners[0][c] + (corners[1][c] - corners[0][c]) * u +
                                                 (corners[2][c] - corners[0][c]) * v
                                           : corners[3][c] + (corners[2][c] - corners[3][c]) * (1 - u) +
                                                 (corners[1][c] - corners[3][c]) * (1 - v);
                const int got = static_cast<int>((pixel >> (16 - 8 * c)) & 0xFF);
                // A channel changes by about 255 / 64 = 4 levels from one pixel to the next, so 6
                // allows for rounding and a small shift of the sampling point.
                EXPECT_NEAR(got, expected, 6) << x << "," << y << " channel " << c;
            }
        }
    }
}

}  // namespace
