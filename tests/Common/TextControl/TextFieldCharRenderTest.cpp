/*
 * Packs character planes onto texture pages and draws them as textured quads, then checks both
 * steps against exact texels, vertices and recorded device calls. An image set is first placed on
 * a page, which yields a page index and a texel position; the page is then uploaded, and the
 * renderer takes that position together with a screen position and an alpha. Nothing reaches the
 * device until the renderer is told to render inside a scene. The fixture shares one device and
 * one page buffer between the helpers of a test. The last test compares the back buffer with a
 * picture composed in software from the same planes.
 */
#include "Common/TextControl/TextFieldCharRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TextControl/TextField.h"
#include "Lib/app/GameResult.h"
#include "support/ComposedText.h"
#include "support/D3D9TestDevice.h"
#include "support/FontContext.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

// An image set of one plane of the given size.
struct PlaneSet {
    // The set points at the plane member of this same object, so a copy of the struct would still
    // refer to the plane of the original.
    PlaneSet(UINT width, UINT height, BYTE coverage)
    {
        plane.Create(width, height, 4, false);
        plane.Fill(coverage);
        // The size is stated apart from the plane's own size, which lets a test make the two
        // disagree.
        set.width = static_cast<LONG>(width);
        set.height = static_cast<LONG>(height);
        set.planes[0] = &plane;
        set.planeCount = 1;
    }
    CAlphaSurface plane;
    SCharImageSet set{};
};

class TextFieldCharRenderTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs without a
    // device.
    void SetUp() override { ASSERT_EQ(device.Create(), S_OK); }
    HRESULT MakePages(std::vector<UINT> sizes)
    {
        return pages.Create(&device.graphics, static_cast<UINT>(sizes.size()), sizes.data());
    }

    // Declared before the pages, so it is destroyed after them and their textures never outlive
    // the device.
    GraphicsTestDevice device;
    CTextFieldCharTextureBuffer pages;
};

TEST_F(TextFieldCharRenderTest, SetsGoOnShelvesAndNeverBackToAnEarlierPage)
{
    ASSERT_EQ(MakePages({256, 256}), S_OK);
    const PlaneSet wide(100, 20, 0x80);
    struct Placed {
        UINT page;
        LONG x, y;
    };
    const auto place = [this](const SCharImageSet& set) {
        // Page 99 does not exist, so a placement that forgot to write the page index would fail
        // the comparison.
        Placed placed{99, -1, -1};
        POINT at{};
        EXPECT_EQ(pages.PlaceImageSet(&set, &placed.page, &at), S_OK);
        placed.x = at.x;
        placed.y = at.y;
        return placed;
    };
    // Two sets fill 200 of the 256 texels. A third would end at 300, so it opens a new shelf at y
    // 20, the height of the first one.
    for (const Placed expected : {Placed{0, 0, 0}, Placed{0, 100, 0}, Placed{0, 0, 20}}) {
        const Placed placed = place(wide.set);
        EXPECT_EQ(placed.page, expected.page);
        EXPECT_EQ(placed.x, expected.x);
        EXPECT_EQ(placed.y, expected.y);
    }
    // The plane went in white with its coverage as alpha.
    const std::vector<DWORD> texels = ReadTexels(pages.GetPage(0)->GetSystemTexture().GetTexture());
    EXPECT_EQ(texels[0], 0x80FFFFFFu);
    // Row 20, column 99 is the last texel in the top row of the third plane; row 40 below is the
    // first row under both shelves.
    EXPECT_EQ(texels[256 * 20 + 99], 0x80FFFFFFu);
    EXPECT_EQ(texels[256 * 40], 0u);

    // The shelves of page 0 end at row 40, and 40 + 220 = 260 exceeds 256. On page 1 the plane
    // takes the first 200 columns, so the next set starts at x 200.
    const PlaneSet tall(200, 220, 0xFF);
    const Placed next = place(tall.set);
    EXPECT_EQ(next.page, 1u) << "no room left on page 0";
    const PlaneSet small(10, 10, 0xFF);
    const Placed after = place(small.set);
    EXPECT_EQ(after.page, 1u) << "page 0 had room, but placement goes forward only";
    EXPECT_EQ(after.x, 200);
    EXPECT_EQ(after.y, 0);

    // 300 texels are wider than either page, so moving forward to another page cannot help.
    const PlaneSet tooWide(300, 10, 0xFF);
    UINT page = 0;
    POINT at{};
    EXPECT_EQ(pages.PlaceImageSet(&tooWide.set, &page, &at), E_NO_MORE_ITEMS);
    PlaneSet understated(20, 20, 0xFF);
    // The plane is 20 texels wide but the set claims 10. Reserving 10 and copying 20 would write
    // over the neighbour on the shelf.
    understated.set.width = 10;
    EXPECT_EQ(pages.PlaceImageSet(&understated.set, &page, &at), E_INVALIDARG) << "its plane would overrun it";
    EXPECT_EQ(pages.PlaceImageSet(nullptr, &page, &at), E_INVALIDARG);
    // Two pages have the indices 0 and 1, and an index past them gives null instead of an error
    // code.
    EXPECT_EQ(pages.GetPageTexture(2), nullptr);
}

// After the first upload, which takes the whole page, a build uploads one rectangle a
// shelf it wrote on, and the video page stays the system page texel for texel.
TEST_F(TextFieldCharRenderTest, ABuildUploadsTheShelvesItWroteAndKeepsThePicture)
{
    ASSERT_EQ(MakePages({256}), S_OK);
    CTextFieldCharTexture& page = *pages.GetPage(0);
    const PlaneSet wide(100, 20, 0x80);
    const PlaneSet narrow(30, 10, 0xC0);
    const PlaneSet faint(100, 20, 0x20);
    // The shelves are rewound first, so sets of the same sizes in the same order land on the same
    // texels in every build. The upload comes last because it sends what the placements wrote.
    const auto build = [&page](std::initializer_list<const PlaneSet*> sets) {
        page.ResetShelves();
        POINT at{};
        for (const PlaneSet* set : sets)
            EXPECT_EQ(page.Place(set->set, &at), S_OK);
        EXPECT_EQ(page.Upload(), S_OK);
    };
    const void* const video = page.GetVideoTexture()->GetTexture();
    D3D9KeepTextureUploads(device.Device(), true);
    // The sets end at x 100, 200 and 230. The fourth would end at 330, so it starts the second
    // shelf at y 20.
    build({&wide, &wide, &narrow, &wide});
    const std::vector<D3D9TextureUpload> first = D3D9TakeTextureUploads(device.Device());
    ASSERT_FALSE(first.empty());
    // The test asks for one whole-page rectangle among the uploads and leaves their number open.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const D3D9TextureUpload& upload) {
        return upload.rect.left == 0 && upload.rect.top == 0 && upload.rect.right == 256 && upload.rect.bottom == 256;
    }));

    // The sizes repeat the first build but the first and last planes are fainter, so stale texels
    // on either shelf would show at the shelf's first texel.
    build({&faint, &wide, &narrow, &faint});
    const std::vector<D3D9TextureUpload> second = D3D9TakeTextureUploads(device.Device());
    D3D9KeepTextureUploads(device.Device(), false);
    // The first shelf is 100 + 100 + 30 = 230 wide and as high as its tallest set, 20. The second
    // holds one set of 100 by 20. Untouched texels to the right and below stay out of the upload.
    const RECT shelves[] = {{0, 0, 230, 20}, {0, 20, 100, 40}};
    ASSERT_EQ(second.size(), std::size(shelves));
    for (size_t n = 0; n < second.size(); ++n) {
        EXPECT_EQ(second[n].texture, video);
        EXPECT_EQ(second[n].level, 0u);
        const RECT& rect = second[n].rect;
        const RECT& shelf = shelves[n];
        EXPECT_TRUE(rect.left == shelf.left && rect.top == shelf.top && rect.right == shelf.right &&
                    rect.bottom == shelf.bottom)
            << n << ": " << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom;
    }
    const std::vector<DWORD> system = ReadTexels(page.GetSystemTexture().GetTexture());
    EXPECT_EQ(system[0], 0x20FFFFFFu);
    EXPECT_EQ(system[256 * 20], 0x20FFFFFFu);
    EXPECT_TRUE(ReadTexels(page.GetVideoTexture()->GetTexture()) == system);
}

TEST_F(TextFieldCharRenderTest, FieldsBelongToOneSet)
{
    ASSERT_EQ(MakePages({64}), S_OK);
    CTextFieldCharTextureBuffer other;
    CTextField field;
    ASSERT_EQ(pages.AddTextField(&field), S_OK);
    // Adding a field twice to its own set is harmless and answers S_FALSE, while another set gets
    // a real failure until the field is let go.
    EXPECT_EQ(pages.AddTextField(&field), S_FALSE);
    EXPECT_EQ(other.AddTextField(&field), E_FAIL);
    EXPECT_EQ(other.RemoveTextField(&field), E_INVALIDARG);
    EXPECT_EQ(pages.AddTextField(nullptr), E_INVALIDARG);
    EXPECT_EQ(field.GetCharTextureBuffer(), &pages);
    // The release must clear the pointer inside the field as well, or the field would go on using
    // pages that are gone.
    pages.Release();
    EXPECT_EQ(field.GetCharTextureBuffer(), nullptr) << "released sets let go of their fields";
    EXPECT_EQ(pages.Create(&device.graphics, 0, nullptr), E_INVALIDARG);
}

TEST_F(TextFieldCharRenderTest, PagesAreReleasedForAWhileAndRestored)
{
    // Without created pages there is nothing to release, which is reported as an error and not as
    // success.
    EXPECT_EQ(pages.TempRelease(), E_OBJECT_MISSING);
    ASSERT_EQ(MakePages({64, 64}), S_OK);
    ASSERT_EQ(pages.TempRelease(), S_OK);
    EXPECT_TRUE(pages.GetPage(1)->GetVideoTexture()->IsTempReleased());
    ASSERT_EQ(pages.EndTempRelease(), S_OK);
    EXPECT_FALSE(pages.GetPage(1)->GetVideoTexture()->IsTempReleased());
    // A request marks the video page as pending, in contrast to the direct release above, which
    // takes effect at once.
    ASSERT_EQ(pages.RequestTempRelease(), S_OK);
    EXPECT_TRUE(pages.GetPage(0)->GetVideoTexture()->IsReleasePending());
}

// A character image with no planes, carrying the colours the quads take.
class Colours : public CTextCharaImage {
public:
    // Colours are given with red in the low byte, as in a COLORREF: 0x0000FF comes out as 0xFF0000
    // in the vertex. The attributes are set without creating a glyph, so the tests supply their
    // own quads.
    Colours(DWORD colour, WORD shadowAlpha)
    {
        STextCharAttr attribute{};
        attribute.colour = colour;
        attribute.shadowColour = 0x00FF00;
        attribute.shadowAlpha = shadowAlpha;
        UpdateAttributes(&attribute, nullptr);
    }
};

TEST_F(TextFieldCharRenderTest, QuadsTakeTheirColoursAlphasAndTexels)
{
    ASSERT_EQ(MakePages({256}), S_OK);
    CVTexture* const texture = pages.GetPageTexture(0);
    CTextFieldCharRender render;
    // The first argument limits the characters and the second the batches. Zero is refused for
    // both, and 2048 characters are too many.
    EXPECT_EQ(render.Init(2048, 30), E_INVALIDARG);
    EXPECT_EQ(render.Init(0, 30), E_INVALIDARG);
    EXPECT_EQ(render.Init(10, 0), E_INVALIDARG);
    ASSERT_EQ(render.Init(10, 30), S_OK);
    EXPECT_EQ(render.GetBatchCapacity(), 10u);

    const Colours red(0x0000FF, 128);
    SCharImageSet set{};
    // A quad lists its offset from the character, its offset within the placement and its size.
    // The outline quad stays zero, so two quads of six vertices make 12.
    set.glyph = SCharImageQuad{1, 2, 0, 0, 4, 3};
    set.shadow = SCharImageQuad{3, 4, 0, 0, 4, 3};
    ASSERT_EQ(render.Queue(100, 50, &red, &set, texture, 10, 20, 128), S_OK);
    ASSERT_EQ(render.GetVertexCount(), 12u) << "the empty outline quad adds nothing";
    const GsSpriteVertex* vertices = render.GetVertices();
    // The shadow is queued before the glyph and lies under it: vertices 0 to 5 are the shadow, 6
    // to 11 the glyph. 16384 / 255 is 64.25, cut to 64.
    EXPECT_EQ(vertices[0].diffuse >> 24, 64u) << "128 x 128 / 255";
    EXPECT_EQ(vertices[0].diffuse & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(vertices[6].diffuse, 0x80FF0000u);
    // The glyph quad at (101, 52), 4 x 3, half a pixel up and left, from texel (10, 20).
    EXPECT_FLOAT_EQ(vertices[6].x, 100.5f);
    // Direct3D 9 has its pixel centres on whole coordinates. Without the half pixel shift the
    // texels would fall between pixels and filtering would blur them.
    EXPECT_FLOAT_EQ(vertices[6].y, 51.5f);
    EXPECT_FLOAT_EQ(vertices[7].x, 104.5f);
    EXPECT_FLOAT_EQ(vertices[8].y, 54.5f);
    EXPECT_FLOAT_EQ(vertices[6].u, 10.0f / 256);
    // Vertex 10 is the bottom right corner, at texel 10 + 4 across and 20 + 3 down. The texel
    // coordinates are not shifted by half.
    EXPECT_FLOAT_EQ(vertices[10].u, 14.0f / 256);
    EXPECT_FLOAT_EQ(vertices[10].v, 23.0f / 256);
    EXPECT_FLOAT_EQ(vertices[6].z, 0.0f);
    EXPECT_FLOAT_EQ(vertices[6].rhw, 1.0f);

    // This call appends vertices 12 to 23, so its glyph starts at 18, behind its own shadow.
    ASSERT_EQ(render.Queue(0, 0, &red, &set, texture, 0, 0, 255), S_OK);
    EXPECT_EQ(render.GetVertices()[18].diffuse, 0xFFFF0000u) << "red at full alpha";
    EXPECT_EQ(render.GetBatchCount(), 1u) << "the same page extends the batch";
    EXPECT_EQ(render.Queue(0, 0, nullptr, &set, texture, 0, 0, 255), E_INVALIDARG);

    ASSERT_EQ(device.graphics.BeginScene(), S_OK);
    D3D9RecordCalls(device.Device(), true);
    ASSERT_EQ(render.Render(&device.graphics, nullptr), S_OK);
    device.graphics.EndScene();
    std::vector<D3D9Call> calls = D3D9TakeRecordedCalls(device.Device());
    calls.pop_back();  // the end of the scene
    D3D9RecordCalls(device.Device(), false);
    std::vector<std::pair<DWORD, DWORD>> states;
    // These point into the list of calls, which must not change in size while they are in use.
    std::vector<const D3D9Call*> draws;
    for (const D3D9Call& call : calls) {
        if (call.kind == D3D9CallKind::SetRenderState)
            states.emplace_back(call.state, call.value);
        if (call.kind == D3D9CallKind::Draw)
            draws.push_back(&call);
    }
    // The states may come in any order and with others between them; what counts is that each pair
    // was set.
    for (const auto& expected : std::vector<std::pair<DWORD, DWORD>>{
             {D3DRS_CLIPPING, TRUE},
             {D3DRS_LIGHTING, FALSE},
             {D3DRS_ZENABLE, FALSE},
             {D3DRS_ZWRITEENABLE, FALSE},
             {D3DRS_CULLMODE, D3DCULL_NONE},
             {D3DRS_WRAP0, 0},
             {D3DRS_ALPHABLENDENABLE, TRUE},
             {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
             {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}})
        EXPECT_NE(std::find(states.begin(), states.end(), expected), states.end()) << expected.first;
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->primitive, D3DPT_TRIANGLELIST);
    // Two characters with two quads each give 24 vertices, or 8 triangles. A vertex has four
    // floats of position, a colour and two texture coordinates: 16 + 4 + 8 = 28 bytes.
    EXPECT_EQ(draws[0]->primitiveCount, 8u);
    EXPECT_EQ(draws[0]->stride, 28u);
    EXPECT_EQ(draws[0]->fvf, GS_SPRITE_FVF);
    // Unbinding the texture at the end makes the device drop its reference to the page.
    EXPECT_EQ(calls.back().kind, D3D9CallKind::SetTexture);
    EXPECT_EQ(calls.back().object, nullptr);
}

TEST_F(TextFieldCharRenderTest, AFullRendererRefusesMoreAndStillDraws)
{
    ASSERT_EQ(MakePages({64, 64, 64}), S_OK);
    const Colours white(0xFFFFFF, 255);
    SCharImageSet set{};
    set.glyph = SCharImageQuad{0, 0, 0, 0, 2, 2};
    // Room for two characters but plenty of batches, so the third character fails on the character
    // limit although it shares the page.
    CTextFieldCharRender characters;
    ASSERT_EQ(characters.Init(2, 30), S_OK);
    EXPECT_EQ(characters.Queue(0, 0, &white, &set, pages.GetPageTexture(0), 0, 0, 255), S_OK);
    EXPECT_EQ(characters.Queue(0, 0, &white, &set, pages.GetPageTexture(0), 0, 0, 255), S_OK);
    EXPECT_EQ(characters.Queue(0, 0, &white, &set, pages.GetPageTexture(0), 0, 0, 255), E_FAIL);
    // Here the batches run out: a change of page opens a new batch, and the third page would need
    // a third one.
    CTextFieldCharRender batches;
    ASSERT_EQ(batches.Init(10, 2), S_OK);
    EXPECT_EQ(batches.Queue(0, 0, &white, &set, pages.GetPageTexture(0), 0, 0, 255), S_OK);
    EXPECT_EQ(batches.Queue(0, 0, &white, &set, pages.GetPageTexture(1), 0, 0, 255), S_OK);
    EXPECT_EQ(batches.Queue(0, 0, &white, &set, pages.GetPageTexture(2), 0, 0, 255), E_FAIL);
    ASSERT_EQ(device.graphics.BeginScene(), S_OK);
    D3D9RecordCalls(device.Device(), true);
    EXPECT_EQ(batches.Render(&device.graphics, nullptr), S_OK);
    device.graphics.EndScene();
    size_t draws = 0;
    for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Device()))
        draws += call.kind == D3D9CallKind::Draw;
    D3D9RecordCalls(device.Device(), false);
    // The refused character leaves the two earlier batches intact, and they are drawn.
    EXPECT_EQ(draws, 2u);
    EXPECT_EQ(batches.Render(nullptr, nullptr), E_INVALIDARG);
}

TEST_F(TextFieldCharRenderTest, ALineWithShadowAndOutlineMatchesItsPlanes)
{
    ASSERT_TRUE(FindsJapaneseFace(kGothic));
    const FontContext font(kGothic.faceName, 24);
    STextCharAttr attribute{};
    attribute.colour = 0x00FFFF;  // yellow
    attribute.decoration = TEXT_DECO_SHADOW | TEXT_DECO_OUTLINE;
    attribute.quality = 6;
    attribute.shadowX = attribute.shadowY = 2;
    attribute.shadowColour = 0x000000;
    attribute.shadowAlpha = 128;
    attribute.outlineX = attribute.outlineY = 1;
    attribute.outlineColour = 0xFF0000;  // blue
    attribute.outlineAlpha = 200;
    // Double-byte Shift-JIS codes, with the lead byte in the high half.
    const UINT codes[] = {0x90AF, 0x82CC, 0x8FF1};  // 星の杖
    std::vector<std::unique_ptr<CTextCharaImage>> images;
    ASSERT_EQ(MakePages({256}), S_OK);
    CTextFieldCharRender render;
    ASSERT_EQ(render.Init(16, 4), S_OK);
    // The image pointer stays valid while the vectors grow, because the images are held by
    // unique_ptr and do not move.
    struct Queued {
        const CTextCharaImage* image;
        SCharImageSet set;
        POINT page;
        LONG x, y;
    };
    std::vector<Queued> queued;
    LONG x = 20;
    for (const UINT code : codes) {
        images.push_back(std::make_unique<CTextCharaImage>());
        ASSERT_TRUE(images.back()->Create(static_cast<int>(code), font.Font(), nullptr, attribute));
        Queued entry{images.back().get(), {}, {}, x, 30};
        // The set describes the planes of the image, so the image has to exist until the page has
        // copied them.
        images.back()->DescribeImageSet(&entry.set);
        UINT page = 0;
        ASSERT_EQ(pages.PlaceImageSet(&entry.set, &page, &entry.page), S_OK);
        queued.push_back(entry);
        x += images.back()->GetAdvance();
    }
    // One upload after the last placement, so that the video page holds all three characters
    // before anything is drawn.
    ASSERT_EQ(pages.GetPage(0)->Upload(), S_OK);
    for (const Queued& entry : queued)
        ASSERT_EQ(render.Queue(entry.x, entry.y, entry.image, &entry.set, pages.GetPageTexture(0), entry.page.x,
                               entry.page.y, 255),
                  S_OK);

    CGraphics& graphics = device.graphics;
    graphics.SetClearColor(0x404040);
    graphics.Clear();
    ASSERT_EQ(graphics.BeginScene(), S_OK);
    graphics.ApplyDefaultStateBlock();
    graphics.SetPointSampling(0);
    ASSERT_EQ(render.Render(&graphics, nullptr), S_OK);
    graphics.EndScene();
    std::vector<DWORD> drawn;
    ASSERT_EQ(D3D9ReadBackBuffer(device.Device(), drawn), D3D_OK);

    // Composed in the order in which the characters were queued, since shadows and outlines that
    // overlap a neighbour blend differently in another order.
    std::vector<ComposedChar> composed;
    for (const Queued& entry : queued)
        composed.push_back(ComposedChar{entry.image, &entry.set, entry.x, entry.y});
    const std::vector<DWORD> expected = ComposeText(composed, 800, 600, 0x404040);
    size_t changed = 0;
    // Counts pixels that differ from the background, so that two blank pictures cannot pass as a
    // match. The mask drops the top byte.
    for (const DWORD pixel : expected)
        changed += (pixel & 0xFFFFFF) != 0x404040;
    EXPECT_GT(changed, 300u);
    // One step per channel is allowed for rounding differences between the device's blending and
    // the software composition.
    EXPECT_LE(WorstChannelDifference(drawn, expected), 1);
}

}  // namespace
