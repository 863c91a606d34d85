/*
 * Checks a frame window that is cut from one texture in nine parts and drawn as a single indexed
 * triangle list. A typical test fills a skin, hands it to the frame, sets size and position, then
 * records the Direct3D calls of one draw and turns the vertices back into pixel and texel
 * rectangles. Building is lazy: setters note a change, and Rebuild or the next Draw makes the
 * vertices anew. The last test goes further and compares back buffer pixels with the texels they
 * should show.
 */
#include "Common/WindowControl/PolyWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/GameResult.h"
#include "support/D3D9TestDevice.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

constexpr UINT kEdge = 64;

// A quad as drawn, back in pixels and texels.
struct Quad {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    D3DCOLOR diffuse;
};

// The texel of (x, y): every texel of the 64 x 64 texture differs from its neighbours.
DWORD TexelAt(UINT x, UINT y)
{
    // With x and y below 64, x * 4 and y * 4 stay under 256, so red gives the column and green the
    // row. Blue alternates like a chessboard. A slip of one texel therefore changes some channel
    // by at least 4, more than the difference of 1 that the screen test tolerates.
    return 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | ((x + y) % 2 ? 0xC0 : 0x40);
}

// A frame skin of the given source sizes with every part Fixed and cut from (0, 0).
PolyWindowSkin SkinOf(CTexture* texture, LONG left, LONG right, LONG top, LONG bottom, LONG centreWidth,
                      LONG centreHeight)
{
    // Zeroed parts have mode 0, which is Fixed on both axes, and source origin (0, 0). The six
    // sizes are copied by position, so their order here must match the POLY_ source size indices.
    PolyWindowSkin skin{};
    const LONG sizes[POLY_SOURCE_SIZE_COUNT] = {left, right, top, bottom, centreWidth, centreHeight};
    std::copy(sizes, sizes + POLY_SOURCE_SIZE_COUNT, skin.sourceSizes);
    skin.minSize = SIZE{0, 0};
    skin.maxSize = SIZE{800, 600};
    skin.texture = texture;
    return skin;
}

class PolyWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(test.Create(), D3D_OK);
        ASSERT_EQ(source.Create(&test.graphics, kEdge, D3DFMT_A8R8G8B8), S_OK);
        WriteTexels(source.GetTexture(), RECT{0, 0, LONG(kEdge), LONG(kEdge)}, TexelAt);
        ASSERT_EQ(test.graphics.CreateTexture(&texture, kEdge, 1, D3DFMT_A8R8G8B8, false, "frame"), S_OK);
        ASSERT_EQ(texture->SetSourceTexture(&source), S_OK);
        ASSERT_EQ(texture->Update(true), S_OK);
        // The scene stays open for the whole test, because Direct3D 9 accepts draw calls only
        // between BeginScene and EndScene.
        ASSERT_EQ(test.graphics.BeginScene(), S_OK);
    }
    void TearDown() override
    {
        // Record switches recording on and leaves it on, so it is stopped here.
        D3D9RecordCalls(test.Device(), false);
        test.graphics.EndScene();
        test.graphics.ReleaseTexture(texture);
    }

    // The calls of one draw of the frame.
    std::vector<D3D9Call> Record(CPolyWindow& frame, const RECT* clip = nullptr, HRESULT expected = S_OK)
    {
        D3D9RecordCalls(test.Device(), true);
        EXPECT_EQ(frame.Draw(&test.graphics, clip), expected);
        return D3D9TakeRecordedCalls(test.Device());
    }

    // The quads of the frame's one indexed draw, checking the index pattern on the way.
    std::vector<Quad> Quads(CPolyWindow& frame)
    {
        const std::vector<D3D9Call> calls = Record(frame);
        const auto draw = std::find_if(calls.begin(), calls.end(),
                                       [](const D3D9Call& call) { return call.kind == D3D9CallKind::Draw; });
        if (draw == calls.end())
            return {};
        std::vector<GsSpriteVertex> vertices(draw->vertices.size() / sizeof(GsSpriteVertex));
        std::memcpy(vertices.data(), draw->vertices.data(), vertices.size() * sizeof(GsSpriteVertex));
        EXPECT_EQ(draw->primitive, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draw->stride, 28u);
        // A quad has four vertices and two triangles, hence the factor 2.
        EXPECT_EQ(draw->primitiveCount * 2, vertices.size());
        std::vector<Quad> quads;
        for (size_t q = 0; q + 4 <= vertices.size(); q += 4) {
            // The corners run top left, top right, bottom left, bottom right, and the two
            // triangles share the edge between corners 1 and 2. Corners 0 and 3 are then enough to
            // describe the whole rectangle.
            const UINT pattern[6] = {0, 1, 2, 1, 3, 2};
            for (UINT i = 0; i < 6; ++i)
                EXPECT_EQ(draw->indices[q / 4 * 6 + i], q + pattern[i]);
            const GsSpriteVertex& a = vertices[q];
            const GsSpriteVertex& d = vertices[q + 3];
            EXPECT_EQ(vertices[q + 1].y, a.y);
            EXPECT_EQ(vertices[q + 2].x, a.x);
            EXPECT_EQ(a.z, 0.5f);
            EXPECT_EQ(a.rhw, 1.0f);
            // Adding 0.5 undoes the half-pixel shift that Direct3D 9 needs to line up texels with
            // pixels, and multiplying by 64 turns texture coordinates into texels.
            quads.push_back(Quad{a.x + 0.5f, a.y + 0.5f, d.x + 0.5f, d.y + 0.5f, a.u * kEdge, a.v * kEdge, d.u * kEdge,
                                 d.v * kEdge, a.diffuse});
        }
        return quads;
    }

    GraphicsTestDevice test{GraphicsTestOptions{.width = 160, .height = 120}};
    CSTexture source;
    CVTexture* texture = nullptr;
    ReportRecorder reports;
};

// Leaves diffuse out of the comparison, so the last value of an expected quad has no effect.
void ExpectQuad(const Quad& quad, const Quad& expected)
{
    EXPECT_FLOAT_EQ(quad.left, expected.left);
    EXPECT_FLOAT_EQ(quad.top, expected.top);
    EXPECT_FLOAT_EQ(quad.right, expected.right);
    EXPECT_FLOAT_EQ(quad.bottom, expected.bottom);
    EXPECT_FLOAT_EQ(quad.u0, expected.u0);
    EXPECT_FLOAT_EQ(quad.v0, expected.v0);
    EXPECT_FLOAT_EQ(quad.u1, expected.u1);
    EXPECT_FLOAT_EQ(quad.v1, expected.v1);
}

}  // namespace

TEST_F(PolyWindowTest, BordersShareAWindowSmallerThanThemAndTheCentreGoes)
{
    PolyWindowSkin skin = SkinOf(texture, 20, 20, 10, 10, 8, 8);
    for (PolyWindowPart& part : skin.parts)
        part.mode = POLY_H_STRETCH | POLY_V_STRETCH;
    skin.parts[POLY_TOP_RIGHT].x = 30;
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    // The natural size adds up the three columns and the three rows: 20 + 20 + 8 = 48 and 10 + 10
    // + 8 = 28. At 30 wide the two 20-wide borders do not fit, so they get 15 each and the centre
    // column is left with 0.
    EXPECT_EQ(frame.GetNaturalWidth(), 48);
    EXPECT_EQ(frame.GetNaturalHeight(), 28);
    frame.SetSize(30, 28);
    const std::vector<Quad> quads = Quads(frame);
    // Quads come in part order: the four corners, Top, Bottom, Left, Right, Center. With Top and
    // Bottom empty, Left moves up to index 4.
    ASSERT_EQ(quads.size(), 6u) << "the three parts of the centre column add nothing";
    ExpectQuad(quads[0], {0, 0, 15, 10, 0, 0, 20, 10, 0});    // TopLeft: 15 wide, its whole source stretched
    ExpectQuad(quads[1], {15, 0, 30, 10, 30, 0, 50, 10, 0});  // TopRight
    EXPECT_FLOAT_EQ(quads[4].top, 10);                        // Left: the centre row
    EXPECT_FLOAT_EQ(quads[4].bottom, 18);
}

TEST_F(PolyWindowTest, WrappedPartsCutTheLastTileAtTheAreaEdge)
{
    PolyWindowSkin skin = SkinOf(texture, 10, 10, 8, 8, 32, 8);
    skin.parts[POLY_TOP] = PolyWindowPart{16, 4, POLY_H_WRAP | POLY_V_FIXED};
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetPosition(2, 3);
    // The centre column is 120 - 10 - 10 = 100 wide. Three tiles of 32 cover 96 and a fourth is
    // cut to 4, so Top gives four quads, from x = 2 + 10 = 12 to 112.
    frame.SetSize(120, 24);
    std::vector<Quad> quads = Quads(frame);
    // The four corners and the left and right parts are Fixed at their sizes; the Top part comes fifth.
    ASSERT_EQ(quads.size(), 4u + 4u + 1u + 2u + 1u);
    const float y0 = 3;
    const float y1 = 11;
    ExpectQuad(quads[4], {12, y0, 44, y1, 16, 4, 48, 12, 0});
    ExpectQuad(quads[6], {76, y0, 108, y1, 16, 4, 48, 12, 0});
    ExpectQuad(quads[7], {108, y0, 112, y1, 16, 4, 20, 12, 0});  // the first 4 texels of the source

    // In the right column the cut keeps the right end of the source; elsewhere its start.
    skin = SkinOf(texture, 32, 32, 8, 8, 0, 0);
    skin.parts[POLY_TOP_LEFT] = PolyWindowPart{0, 0, POLY_H_WRAP};
    skin.parts[POLY_TOP_RIGHT] = PolyWindowPart{32, 0, POLY_H_WRAP};
    skin.parts[POLY_BOTTOM_RIGHT] = PolyWindowPart{32, 16, POLY_H_FIXED | POLY_V_WRAP};
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetPosition(0, 0);
    // Borders of 32 + 32 share 40 columns and borders of 8 + 8 share 12 rows, so each corner is 20
    // x 6. The right column shows source columns 32 + 32 - 20 = 44 to 64, and the bottom right
    // part rows 16 + 8 - 6 = 18 to 24, so the outer edge of the border survives the cut.
    frame.SetSize(40, 12);
    quads = Quads(frame);
    ASSERT_EQ(quads.size(), 4u);
    ExpectQuad(quads[0], {0, 0, 20, 6, 0, 0, 20, 6, 0});
    ExpectQuad(quads[1], {20, 0, 40, 6, 44, 0, 64, 6, 0});
    ExpectQuad(quads[3], {20, 6, 40, 12, 44, 18, 64, 24, 0});  // the bottom row keeps the bottom end
}

TEST_F(PolyWindowTest, SizesStayInsideTheSkinsLimits)
{
    PolyWindowSkin skin = SkinOf(texture, 10, 10, 10, 10, 80, 10);
    skin.minSize = SIZE{40, 30};
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetSize(10, 10);
    EXPECT_EQ(frame.GetSize().cx, 40);
    EXPECT_EQ(frame.GetSize().cy, 30);

    // A limit of -1 asks for a default: the minimum becomes the natural width, the maximum the
    // larger of 800 and the natural width. A natural width of 900 thus gives 900 for both and
    // allows no other width.
    const struct {
        LONG natural;
        LONG askedMin;
        LONG askedMax;
        LONG expectedMin;
        LONG expectedMax;
    } cases[] = {{100, -1, -1, 100, 800}, {900, -1, -1, 900, 900}, {100, 50, -1, 50, 800}};
    for (const auto& c : cases) {
        // The two borders take 20 of the natural width, and the centre column gets the rest.
        skin = SkinOf(texture, 10, 10, 10, 10, c.natural - 20, 10);
        skin.minSize = SIZE{c.askedMin, 0};
        skin.maxSize = SIZE{c.askedMax, 600};
        ASSERT_EQ(frame.SetSkin(&skin), S_OK) << c.natural;
        PolyWindowSkin stored{};
        ASSERT_EQ(frame.GetSkin(&stored), S_OK);
        EXPECT_EQ(stored.minSize.cx, c.expectedMin) << c.natural;
        EXPECT_EQ(stored.maxSize.cx, c.expectedMax) << c.natural;
        frame.SetSize(0, 0);
        EXPECT_EQ(frame.GetSize().cx, c.expectedMin);
        frame.SetSize(5000, 0);
        EXPECT_EQ(frame.GetSize().cx, c.expectedMax);
    }
}

TEST_F(PolyWindowTest, ColourOpacityPivotAndScaleReachTheVertices)
{
    PolyWindowSkin skin = SkinOf(texture, 50, 10, 10, 10, 0, 0);
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetSize(60, 20);
    std::vector<Quad> quads = Quads(frame);
    ASSERT_FALSE(quads.empty());
    EXPECT_FLOAT_EQ(quads[0].left, 0.0f) << "every coordinate is shifted by -0.5";
    EXPECT_EQ(quads[0].diffuse, 0xFFFFFFFFu);

    // The colour argument keeps red in its low byte while a vertex stores ARGB, so 0x0000FF with
    // alpha 0x80 becomes 0x80FF0000.
    frame.SetColor(0x0000FF);
    frame.SetAlpha(0x80);
    frame.SetPosition(200, 100);
    // The fractions of the pivot are dropped: with 50.7 kept, the doubled corner would land 1.4 to
    // the left of 200. Scaling works around the pivot, so the 50 x 10 part starts at 200 - 2 * 50
    // = 100 and 100 - 2 * 10 = 80.
    frame.SetPivot(50.7f, 10.2f);
    frame.SetScale(2.0f, 2.0f);
    quads = Quads(frame);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].diffuse, 0x80FF0000u) << "0x00BBGGRR red under Normal";
    // The frame's point (x + 50, y + 10), the TopLeft part's bottom-right corner, lands on the position.
    EXPECT_FLOAT_EQ(quads[0].right, 200.0f);
    EXPECT_FLOAT_EQ(quads[0].bottom, 100.0f);
    EXPECT_FLOAT_EQ(quads[0].left, 100.0f);
    EXPECT_FLOAT_EQ(quads[0].top, 80.0f);

    const D3DXVECTOR2 unit{1.0f, 1.0f};
    ASSERT_EQ(frame.SetScale(&unit), S_OK);
    // A refused pivot leaves the old one in force: at scale 1 the corner still lies on 200 and the
    // left edge on 200 - 50 = 150.
    EXPECT_EQ(frame.SetPivot(nullptr), E_INVALIDARG);
    EXPECT_EQ(frame.SetBlendMode(7), E_INVALIDARG);
    ASSERT_EQ(frame.SetBlendMode(GS_BLEND_ADD), S_OK);
    quads = Quads(frame);
    ASSERT_FALSE(quads.empty());
    EXPECT_FLOAT_EQ(quads[0].right, 200.0f);
    EXPECT_FLOAT_EQ(quads[0].left, 150.0f);
}

TEST_F(PolyWindowTest, StatusOffsetsMoveEverySource)
{
    const POINT offsets[2] = {{0, 0}, {20, 30}};
    PolyWindowSkin skin = SkinOf(texture, 8, 8, 8, 8, 0, 0);
    skin.statusOffsets = offsets;
    skin.statusCount = 2;
    skin.parts[POLY_BOTTOM_RIGHT] = PolyWindowPart{8, 8, 0};
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetSize(16, 16);
    // Status 1 adds (20, 30) to the source origin of each part. The bottom right part, cut from
    // (8, 8), then starts at column 28 and ends at row 8 + 30 + 8 = 46. With two entries, 2 is the
    // first status out of range.
    ASSERT_EQ(frame.SetStatus(1), S_OK);
    EXPECT_EQ(frame.SetStatus(2), E_INVALIDARG);
    const std::vector<Quad> quads = Quads(frame);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[0].u0, 20.0f);
    EXPECT_FLOAT_EQ(quads[3].u0, 28.0f);
    EXPECT_FLOAT_EQ(quads[3].v1, 46.0f);
}

TEST_F(PolyWindowTest, InsetsAndLeftOutPartsShrinkTheFrame)
{
    PolyWindowSkin skin = SkinOf(texture, 8, 8, 8, 8, 8, 8);
    for (PolyWindowPart& part : skin.parts)
        part.mode = POLY_H_STRETCH | POLY_V_STRETCH;
    // Two of the nine parts disappear, Center through its leave-out flag and Top through its
    // horizontal mode, so seven quads remain.
    skin.parts[POLY_CENTER].mode |= POLY_PART_LEAVE_OUT;
    skin.parts[POLY_TOP].mode = POLY_H_NONE;
    skin.insets = RECT{2, 3, 4, 5};
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetPosition(10, 10);
    frame.SetSize(40, 40);
    const std::vector<Quad> quads = Quads(frame);
    ASSERT_EQ(quads.size(), 7u);
    // The insets pull in the left, top, right and bottom edges by 2, 3, 4 and 5: a frame set from
    // 10 to 50 is drawn from (12, 13) to (46, 45).
    EXPECT_FLOAT_EQ(quads[0].left, 12.0f);
    EXPECT_FLOAT_EQ(quads[0].top, 13.0f);
    EXPECT_FLOAT_EQ(quads[3].right, 46.0f);
    EXPECT_FLOAT_EQ(quads[3].bottom, 45.0f);
}

TEST_F(PolyWindowTest, TheFrameIsRebuiltOnlyWhenSomethingChanged)
{
    PolyWindowSkin skin = SkinOf(texture, 8, 8, 8, 8, 8, 8);
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetSize(24, 24);
    ASSERT_EQ(frame.Rebuild(), S_OK);
    const GsSpriteVertex* buffer = frame.GetVertices();
    // Vertex 1 is the top right corner of the TopLeft part, so u is 8 / 64 = 0.125. On a texture
    // twice as wide it would be 8 / 128, which tells a rebuilt vertex from a kept one.
    const float u = buffer[1].u;
    // The texture grows behind the frame's back: only a rebuild would see it.
    texture->DetachSourceTexture();
    ASSERT_EQ(texture->Create(&test.graphics, 2 * kEdge, 1, D3DFMT_A8R8G8B8, false), S_OK);
    // Setting the values the frame already holds does not count as a change.
    frame.SetPosition(0, 0);
    frame.SetSize(24, 24);
    ASSERT_EQ(frame.Rebuild(), S_OK);
    EXPECT_EQ(frame.GetVertices()[1].u, u) << "nothing changed, nothing was built";
    frame.SetPosition(1, 1);
    ASSERT_EQ(frame.Rebuild(), S_OK);
    EXPECT_FLOAT_EQ(frame.GetVertices()[1].u, u / 2) << "a change rebuilds";
    EXPECT_EQ(frame.GetVertices(), buffer) << "the buffers stay until the skin changes";
}

TEST_F(PolyWindowTest, RefusedSkinsKeepTheOneBefore)
{
    const PolyWindowSkin good = SkinOf(texture, 8, 8, 8, 8, 8, 8);
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&good), S_OK);
    PolyWindowSkin bad = good;
    bad.texture = nullptr;
    EXPECT_EQ(frame.SetSkin(&bad), E_INVALIDARG);
    // Each case starts again from the good skin, so one fault alone causes the refusal.
    bad = good;
    bad.sourceSizes[POLY_CENTER_HEIGHT] = -1;
    EXPECT_EQ(frame.SetSkin(&bad), E_INVALIDARG);
    bad = good;
    bad.parts[POLY_RIGHT].y = -1;
    EXPECT_EQ(frame.SetSkin(&bad), E_INVALIDARG);
    bad = good;
    // Each width fits a LONG but their sum does not, so the refusal cannot rest on a plain 32-bit
    // addition.
    bad.sourceSizes[POLY_LEFT_WIDTH] = 0x7FFFFFFF;
    bad.sourceSizes[POLY_RIGHT_WIDTH] = 0x7FFFFFFF;
    EXPECT_EQ(frame.SetSkin(&bad), E_INVALIDARG) << "sizes beyond screen arithmetic";
    bad = good;
    bad.minSize = SIZE{100, 0};
    bad.maxSize = SIZE{99, 600};
    EXPECT_EQ(frame.SetSkin(&bad), E_INVALIDARG);
    EXPECT_EQ(frame.SetSkin(nullptr), E_INVALIDARG);
    PolyWindowSkin stored{};
    ASSERT_EQ(frame.GetSkin(&stored), S_OK);
    EXPECT_EQ(stored.texture, texture);
    EXPECT_EQ(stored.sourceSizes[POLY_CENTER_HEIGHT], 8);
    EXPECT_EQ(stored.maxSize.cx, 800);
    EXPECT_EQ(frame.GetSkin(nullptr), E_INVALIDARG);
}

// A skin set again with smaller limits keeps no size its buffers cannot hold.
TEST_F(PolyWindowTest, ASmallerSkinClampsTheSizeItFinds)
{
    PolyWindowSkin skin = SkinOf(texture, 8, 8, 8, 8, 8, 8);
    skin.parts[POLY_CENTER].mode = POLY_H_WRAP | POLY_V_WRAP;
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetSize(800, 600);
    ASSERT_EQ(frame.Rebuild(), S_OK);
    skin.maxSize = SIZE{100, 60};
    // Setting the skin clamps the current 800 x 600 at once, without waiting for SetSize. The
    // centre is then 84 x 44 and takes 11 columns and 6 rows of 8-texel tiles, the last of each
    // cut in half; the other eight parts give one quad each.
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    EXPECT_EQ(frame.GetSize().cx, 100);
    EXPECT_EQ(frame.GetSize().cy, 60);
    const std::vector<Quad> quads = Quads(frame);
    EXPECT_EQ(quads.size(), 8u + 11u * 6u);
}

TEST_F(PolyWindowTest, SkinsBeyondSixteenBitIndicesAndStretchedWrapsAreRefused)
{
    PolyWindowSkin skin = SkinOf(texture, 2, 2, 2, 2, 2, 2);
    skin.parts[POLY_CENTER].mode = POLY_H_WRAP | POLY_V_WRAP;
    CPolyWindow frame;
    // The refusal looks at the largest size the skin allows, as no size has been set yet: a centre
    // of 796 x 596 in 2 x 2 tiles needs 398 * 298 * 4 = 474416 vertices.
    EXPECT_EQ(frame.SetSkin(&skin), E_INVALIDARG) << "398 x 298 tiles need more than 65536 vertices";
    EXPECT_EQ(reports.Count("error"), 1u);

    skin = SkinOf(texture, 4, 4, 4, 4, 8, 8);
    skin.parts[POLY_CENTER].mode = POLY_H_WRAP | POLY_V_STRETCH;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    // Whether wrapping goes together with stretching depends on the size, so SetSkin accepts the
    // skin and Rebuild decides. At 16 wide the centre is 8, a single tile; at 40 it is 32, four
    // tiles, and the build is refused.
    frame.SetSize(16, 16);
    EXPECT_EQ(frame.Rebuild(), S_OK) << "one wrapped column may stretch";
    frame.SetSize(40, 16);
    EXPECT_EQ(frame.Rebuild(), E_INVALIDARG);
}

TEST_F(PolyWindowTest, DrawingSetsTheFixedStatesAndTheClip)
{
    CPolyWindow bare;
    // An untouched frame has nothing to build, so its draw succeeds without a single device call.
    // Once a position is set, the draw needs a skin and reports the missing one.
    EXPECT_EQ(Record(bare).size(), 0u) << "nothing to draw";
    bare.SetPosition(5, 5);
    EXPECT_TRUE(Record(bare, nullptr, E_OBJECT_MISSING).empty());
    EXPECT_EQ(bare.Draw(nullptr, nullptr), E_INVALIDARG);

    const PolyWindowSkin skin = SkinOf(texture, 8, 8, 8, 8, 8, 8);
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetSize(24, 24);
    const RECT clip{4, 6, 100, 80};
    const std::vector<D3D9Call> calls = Record(frame, &clip);
    auto has = [&](D3D9CallKind kind, DWORD state, DWORD value) {
        return std::any_of(calls.begin(), calls.end(), [&](const D3D9Call& call) {
            return call.kind == kind && call.state == state && call.value == value;
        });
    };
    EXPECT_TRUE(has(D3D9CallKind::SetRenderState, D3DRS_CLIPPING, TRUE));
    EXPECT_TRUE(has(D3D9CallKind::SetRenderState, D3DRS_LIGHTING, FALSE));
    EXPECT_TRUE(has(D3D9CallKind::SetRenderState, D3DRS_ZENABLE, FALSE));
    EXPECT_TRUE(has(D3D9CallKind::SetRenderState, D3DRS_ZWRITEENABLE, FALSE));
    EXPECT_TRUE(has(D3D9CallKind::SetRenderState, D3DRS_CULLMODE, D3DCULL_NONE));
    EXPECT_TRUE(has(D3D9CallKind::SetRenderState, D3DRS_WRAP0, 0));
    EXPECT_TRUE(has(D3D9CallKind::SetRenderState, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
    const auto viewport = std::find_if(calls.begin(), calls.end(),
                                       [](const D3D9Call& call) { return call.kind == D3D9CallKind::SetViewport; });
    ASSERT_NE(viewport, calls.end());
    // The clip rectangle becomes the viewport: it starts at x = 4 and is 80 - 6 = 74 high.
    EXPECT_EQ(viewport->viewport.X, 4u);
    EXPECT_EQ(viewport->viewport.Height, 74u);
    EXPECT_EQ(viewport->viewport.MaxZ, 1.0f);
    // The last call unbinds the texture, so the device holds no reference to it after the draw.
    ASSERT_EQ(calls.back().kind, D3D9CallKind::SetTexture);
    EXPECT_EQ(calls.back().object, nullptr);
    const auto draw = std::find_if(calls.begin(), calls.end(),
                                   [](const D3D9Call& call) { return call.kind == D3D9CallKind::Draw; });
    ASSERT_NE(draw, calls.end());
    EXPECT_EQ(draw->fvf, GS_SPRITE_FVF);
    EXPECT_EQ(draw->primitiveCount, 18u);
}

// The frame on llvmpipe at two sizes, one of them tiling its Wrap parts, against the
// texels it should show (Fixed and Wrap parts map one texel to one pixel).
TEST_F(PolyWindowTest, FramesShowTheirTilingOnScreen)
{
    PolyWindowSkin skin = SkinOf(texture, 6, 5, 4, 7, 10, 9);
    const PolyWindowPart parts[POLY_PART_COUNT] = {
        {0, 0, 0},           {30, 0, 0},          {0, 20, 0},           {30, 20, 0}, {8, 0, POLY_H_WRAP},
        {8, 20, POLY_H_WRAP}, {0, 8, POLY_V_WRAP}, {30, 8, POLY_V_WRAP}, {8, 8, POLY_H_WRAP | POLY_V_WRAP},
    };
    std::copy(parts, parts + POLY_PART_COUNT, skin.parts);
    CPolyWindow frame;
    ASSERT_EQ(frame.SetSkin(&skin), S_OK);
    frame.SetPosition(7, 9);
    IDirect3DDevice9* const device = test.Device();
    // 21 x 20 is the natural size, where each part shows its source once. At 47 x 38 the centre is
    // 36 x 27: three whole tile columns and one cut to 6 texels, and exactly three rows of 9.
    for (const SIZE size : {SIZE{21, 20}, SIZE{47, 38}}) {
        SCOPED_TRACE(size.cx);
        test.graphics.SetClearColor(0x000000);
        test.graphics.Clear();
        // Linear filtering could blend neighbouring texels, so point filtering is set before the
        // frame is drawn.
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        frame.SetSize(size.cx, size.cy);
        ASSERT_EQ(frame.Draw(&test.graphics, nullptr), S_OK);
        std::vector<DWORD> pixels;
        ASSERT_EQ(D3D9ReadBackBuffer(device, pixels), D3D_OK);
        // The texel a pixel shows along one axis: the first and last bands at their
        // sources, the middle band wrapped from the start of its source.
        auto texel = [](LONG offset, LONG extent, LONG first, LONG last, LONG middle, const LONG (&source)[3]) {
            // At width 47, for example, offset 30 falls in the middle band and maps to 8 + (30 -
            // 6) % 10 = 12, while offset 42 = 47 - 5 opens the last band at source column 30.
            if (offset < first)
                return source[0] + offset;
            if (offset >= extent - last)
                return source[2] + offset - (extent - last);
            return source[1] + (offset - first) % middle;
        };
        const LONG columnSources[3] = {0, 8, 30};
        const LONG rowSources[3] = {0, 8, 20};
        int wrong = 0;
        for (LONG y = 0; y < size.cy; ++y) {
            for (LONG x = 0; x < size.cx; ++x) {
                const LONG tx = texel(x, size.cx, 6, 5, 10, columnSources);
                const LONG ty = texel(y, size.cy, 4, 7, 9, rowSources);
                const DWORD expected = TexelAt(UINT(tx), UINT(ty)) & 0xFFFFFF;
                // The back buffer is 160 pixels wide and the frame starts at (7, 9). The mask
                // drops alpha, leaving the three colour channels to compare.
                const DWORD actual = pixels[size_t(y + 9) * 160 + size_t(x + 7)] & 0xFFFFFF;
                bool close = true;
                for (int shift = 0; shift < 24; shift += 8)
                    close = close && std::abs(int((expected >> shift) & 0xFF) - int((actual >> shift) & 0xFF)) <= 1;
                // Counts every wrong pixel but describes only the first five.
                if (!close && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << actual << " != " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(pixels[size_t(9 + size.cy) * 160 + 7] & 0xFFFFFF, 0u) << "nothing below the frame";
    }
}
