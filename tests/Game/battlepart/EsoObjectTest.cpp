/*
 * Checks the matrix nodes, object tree, textures and camera that put effect pictures on the
 * screen. The first tests work on numbers alone: world matrices, inherited colours and quad
 * corners. The drawing tests use a Direct3D 9 test device and either record its calls or read back
 * its pixels. Objects are linked and positioned first, then UpdateTree computes world matrices and
 * colours, and DrawTree submits the quads for one pass. Screen-space objects use an 800 x 600
 * pixel area mapped to clip units, with x as (x - 400) / 400 and y as (300 - y) / 300. The camera
 * is a global, so tests that depend on it reset it.
 */
#include "Game/battlepart/EsoObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Common/DirectGraphics/Texture.h"
#include "Game/battlepart/EsoCamera.h"
#include "Game/battlepart/EsoTexture.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/Kernel/Kernel.h"
#include "support/PictureLoadTest.h"
#include "support/ReportRecorder.h"

namespace {

// Accepts any failing HRESULT, so the exact error code is left open.
#define EXPECT_HR_FAILED(call) EXPECT_TRUE(FAILED(call))

// Pi / 180 in double precision, which keeps rounding of the expected values far below the 1e-6
// tolerance used with them.
constexpr double DEG = 0.017453292519943295;

// The tolerance is absolute and applies to each component, leaving room for the rounding of
// several chained float products.
void ExpectVector(const D3DXVECTOR3& v, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(EsoMatrixTest, RotationRowsForSeveralAngles)
{
    // No rotation, each axis alone, then mixed angles including a negative one and one beyond 180
    // degrees.
    const float angles[][3] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {-75, 120, 200}};
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a[0] << ", " << a[1] << ", " << a[2]);
        const double cx = std::cos(a[0] * DEG), sx = std::sin(a[0] * DEG);
        const double cy = std::cos(a[1] * DEG), sy = std::sin(a[1] * DEG);
        const double cz = std::cos(a[2] * DEG), sz = std::sin(a[2] * DEG);
        // These rows equal Rz * Ry * Rx for row vectors, so a point turns about z first, then y,
        // then x. For (0, 45, 0) the third row is {0.707, 0, 0.707}.
        const double expected[4][4] = {{cz * cy, cx * sz + cz * sx * sy, sx * sz - sy * cx * cz, 0},
                                       {-cy * sz, cx * cz - sz * sx * sy, cx * sz * sy + sx * cz, 0},
                                       {sy, -sx * cy, cx * cy, 0},
                                       {0, 0, 0, 1}};
        D3DXMATRIX m;
        CTest3DMatrix::MakeRotation(&m, a[0], a[1], a[2]);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-6) << r << c;
    }
}

TEST(EsoMatrixTest, NodeAppliesPivotScaleRotationTranslationAndItsParent)
{
    CTest3DMatrix parent;
    parent.SetPosition(10, 0, 0);
    parent.SetRotation(0, 0, 90);  // x turns into +y
    // The parent is updated first, so that its world matrix is ready when the child is combined
    // with it.
    parent.Update();
    CTest3DMatrix child;
    child.SetBaseMatrix(&parent, 3);
    child.SetPosition(5, 0, 0);
    child.SetScale(2, 2, 2);
    child.SetPivot(1, 0, 0);
    child.Update();
    // Traced along x: 0 - 1 = -1, times 2 = -2, plus 5 = 3. The parent turns (3, 0, 0) into (0, 3,
    // 0) and adds 10 to x.
    ExpectVector(child.GetWorldPos(), 10, 3, 0);  // the origin, 1 left of the pivot, scaled 2
    // A point at the pivot lands on the node's position.
    D3DXVECTOR3 pivot{1, 0, 0}, out;
    D3DXVec3TransformCoord(&out, &pivot, &child.GetWorld());
    ExpectVector(out, 10, 5, 0);
    D3DXVECTOR3 beside{2, 0, 0};
    D3DXVec3TransformCoord(&out, &beside, &child.GetWorld());
    ExpectVector(out, 10, 7, 0);  // scaled 2 from the pivot, then turned by the parent

    const ReportRecorder reports;
    CTest3DMatrix alone;
    // A null parent is reported with the index passed in, and the node stays unlinked instead of
    // holding a null base.
    alone.SetBaseMatrix(nullptr, 7);
    EXPECT_EQ(reports.Count("ＮＵＬＬなマトリクスが指定されました\n Index = 7 \n"), 1u);
    EXPECT_FALSE(alone.IsLinked());
}

TEST(EsoMatrixTest, ScreenSpaceNodesWorkInClipUnitsAndIgnoreA3DParent)
{
    CTest3DMatrix parent;
    parent.SetPosition(100, 200, 300);
    parent.Update();
    CTest3DMatrix node;
    node.SetBaseMatrix(&parent, 0);
    node.SetPosition(500, 200, 0.5f);
    node.UpdateScreen(false);
    // x is (500 - 400) / 400 = 0.25 and y is (300 - 200) / 300 = 0.333. Nothing of the parent's
    // (100, 200, 300) appears.
    ExpectVector(node.GetWorldPos(), 0.25f, 0.33333334f, 0.5f);

    CTest3DMatrix screenParent;
    screenParent.SetPosition(500, 300, 0);
    screenParent.UpdateScreen(false);
    CTest3DMatrix screenChild;
    screenChild.SetBaseMatrix(&screenParent, 0);
    screenChild.SetPosition(400, 150, 0.75f);
    screenChild.UpdateScreen(true);
    // The screen-space parent stands at (0.25, 0) in clip units and the child adds (0, 0.5). With
    // the argument true, z comes out as 0 although 0.75 was set, while false kept the 0.5 above.
    ExpectVector(screenChild.GetWorldPos(), 0.25f, 0.5f, 0);

    // The pivot counts in pixels, y downward.
    CTest3DMatrix pivoted;
    pivoted.SetPosition(400, 300, 0);
    pivoted.SetPivot(40, 30, 0);
    pivoted.UpdateScreen(false);
    // The node sits at the screen centre, so just the pivot shows: -40 / 400 = -0.1, and 30 pixels
    // upward is +30 / 300 = 0.1.
    ExpectVector(pivoted.GetWorldPos(), -0.1f, 0.1f, 0);
}

TEST(EsoMatrixTest, BaseRotationIsAnOffsetTheGetterHides)
{
    CTest3DMatrix node;
    node.SetRotation(30, 0, 0);
    // The offset is added when the matrix is built, 30 + 10 = 40 degrees, but is kept out of what
    // GetRotation returns, so callers can read a rotation and set it again without adding the
    // offset twice.
    node.SetBaseRotation(10, 0, 0);
    node.Update();
    ExpectVector(node.GetRotation(), 30, 0, 0);
    D3DXMATRIX expected;
    CTest3DMatrix::MakeRotation(&expected, 40, 0, 0);
    // For a turn about x alone this element is the sine of the angle, about 0.643 at 40 degrees
    // against 0.5 at 30.
    EXPECT_NEAR(node.GetWorld().m[1][2], expected.m[1][2], 1e-6);
    node.SetRotation(5, 0, 0);
    ExpectVector(node.GetRotation(), 5, 0, 0);
    node.Reset();
    ExpectVector(node.GetRotation(), 0, 0, 0);
    ExpectVector(node.GetScale(), 1, 1, 1);
}

TEST(EsoMatrixTest, ScreenPositionThroughTheDefaultCamera)
{
    // The camera is shared global state. It is reset and its matrices brought up to date before
    // any of them is used.
    ResetEsoCameraDefault();
    UpdateEsoCameraPosition();
    CTest3DMatrix node;
    node.Update();
    const POINT centre = node.GetScreenPos(g_EsoCamera.view, g_EsoCamera.projection);
    // The default camera looks at the origin, so an unmoved node lands in the middle of the 800 x
    // 600 screen.
    EXPECT_EQ(centre.x, 400);
    EXPECT_EQ(centre.y, 300);
    node.SetPosition(100, 0, 0);
    node.Update();
    // Recomputes the expected pixel independently: world point to clip space, then to pixels with
    // y flipped. The casts cut off the fraction, and the node has to round the same way.
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &g_EsoCamera.view, &g_EsoCamera.projection);
    D3DXVECTOR3 point{100, 0, 0}, clip;
    D3DXVec3TransformCoord(&clip, &point, &viewProjection);
    const POINT right = node.GetScreenPos(g_EsoCamera.view, g_EsoCamera.projection);
    EXPECT_EQ(right.x, static_cast<LONG>((clip.x + 1) * 400));
    EXPECT_EQ(right.y, static_cast<LONG>((1 - clip.y) * 300));
    EXPECT_GT(right.x, 400);
}

TEST(EsoObjectTest, ColourIsInheritedAsProductsAndLinksAreChecked)
{
    CTest3DObject parent, child, grandchild;
    parent.SetColour(255, 128, 64, 200);
    child.SetColour(128, 255, 255, 100);
    grandchild.SetColour(255, 255, 255, 255);
    // Replaces the alpha of 255 set just before with 0.5 * 255, cut to 127.
    grandchild.SetAlpha(0.5f);
    ASSERT_EQ(child.SetBaseObject(&parent, 0, false), S_OK);
    ASSERT_EQ(grandchild.SetBaseObject(&child, 1, false), S_OK);
    CTest3DObject::UpdateTree(&parent);
    EXPECT_EQ(parent.GetInheritedColour(), D3DCOLOR_ARGB(200, 255, 128, 64));
    // Each channel is multiplied by the parent's inherited value and divided by 255 in integers.
    // The child's alpha is 100 * 200 / 255 = 78, and the grandchild continues from that cut value:
    // 127 * 78 / 255 = 38.
    EXPECT_EQ(child.GetInheritedColour(), D3DCOLOR_ARGB(100 * 200 / 255, 128, 128, 64));
    EXPECT_EQ(grandchild.GetInheritedColour(), D3DCOLOR_ARGB(127 * 78 / 255, 128, 128, 64));
    EXPECT_TRUE(grandchild.IsColourChanged());

    const ReportRecorder reports;
    parent.SetPoolIndex(12);
    EXPECT_HR_FAILED(parent.SetBaseObject(&parent, 12, false));
    EXPECT_EQ(reports.Count("同一オブジェクトをリンクしてます\n ObjectIndex = 12 \n"), 1u);
    // The grandchild already hangs below the parent, so this link would close a cycle and a walk
    // through the tree would not end. The refused call leaves the parent without a base.
    EXPECT_HR_FAILED(parent.SetBaseObject(&grandchild, 2, false));
    EXPECT_EQ(parent.Parent(), nullptr);

    // With true the object is detached in both directions: from its parent and from its own
    // children, which become roots.
    child.Unlink(true);
    EXPECT_EQ(parent.FirstChild(), nullptr);
    EXPECT_EQ(grandchild.Parent(), nullptr);
    EXPECT_EQ(child.FirstChild(), nullptr);
}

// Alpha keys of an effect file may lie anywhere, NaN included.
TEST(EsoObjectTest, AlphaOutsideItsRangeIsHeldAtItsEnds)
{
    const struct {
        float alpha;
        BYTE byte;
    } cases[] = {{0.5f, 127}, {1, 255}, {2, 255}, {INFINITY, 255}, {-0.5f, 0}, {-INFINITY, 0}, {NAN, 0}};
    for (const auto& c : cases) {
        CTest3DObject object;
        // Converting NaN or an out-of-range float to an integer is undefined in C++, so the value
        // has to be brought into range before the conversion. NaN ends as 0, and 0.5 gives 127.5,
        // cut to 127.
        object.SetAlpha(c.alpha);
        EXPECT_EQ(object.GetColour()[3], c.byte) << c.alpha;
    }
}

TEST(EsoObjectTest, QuadsInPixelsAndInClipUnits)
{
    CTest3DObject object;
    object.SetSize(300, 100);
    object.MakeTexturedQuad(512, 512);
    // The checks after later rebuilds read through this same pointer, so the quad must be rebuilt
    // in place. Corner 0 is top left, 1 bottom left and 3 bottom right.
    const EsoVertex* q = object.GetDrawnQuad();
    EXPECT_FLOAT_EQ(q[0].x, -150);
    EXPECT_FLOAT_EQ(q[0].y, 50);
    EXPECT_FLOAT_EQ(q[1].y, -50);
    EXPECT_FLOAT_EQ(q[3].x, 150);
    EXPECT_FLOAT_EQ(q[0].u, 0);
    // The picture covers 300 of 512 texels. In pixel mode the far edge is pulled in by half a unit
    // of the picture size, while the near edge stays at 0.
    EXPECT_FLOAT_EQ(q[3].u, 300.0f / 512 - 0.5f / 300);
    EXPECT_FLOAT_EQ(q[3].v, 100.0f / 512 - 0.5f / 100);

    // The mode is set before the quad is rebuilt, as the rebuild chooses the units: -150 * 0.0025
    // = -0.375 and 50 / 300 = 0.167. The texture coordinates now lie half a texel inside both
    // edges.
    object.SetScreenSpace(true);
    object.MakeTexturedQuad(512, 512);
    EXPECT_FLOAT_EQ(q[0].x, -150 * 0.0025f);
    EXPECT_FLOAT_EQ(q[0].y, 50 * 0.0033333334f);
    EXPECT_FLOAT_EQ(q[0].u, 0.5f / 512);
    EXPECT_FLOAT_EQ(q[3].u, 299.5f / 512);

    // The arguments are left, top, right and bottom in pixels around the object's position. Such a
    // quad spans the full texture range up to 1.
    object.MakeRectangleQuad(-50, 25, 50, -25);
    EXPECT_FLOAT_EQ(q[0].x, -50 * 0.0025f);
    EXPECT_FLOAT_EQ(q[3].v, 1);
    object.SetQuadColour(0x80102030);
    EXPECT_EQ(q[2].diffuse, 0x80102030u);
}

TEST(EsoObjectTest, LongSiblingChainsNeedNoDeepStack)
{
    std::vector<std::unique_ptr<CTest3DObject>> objects;
    objects.push_back(std::make_unique<CTest3DObject>());
    // All 16383 children share one parent and form a single sibling chain. Recursing once per
    // sibling would need as many stack frames, so the tree walks have to loop over siblings.
    for (int i = 1; i < 16384; ++i) {
        objects.push_back(std::make_unique<CTest3DObject>());
        ASSERT_EQ(objects.back()->SetBaseObject(objects.front().get(), 0, true), S_OK);
        objects.back()->Matrix().SetPosition(static_cast<float>(i), 0, 0);
    }
    // Moving the root after linking shows that UpdateTree carries the change to the far end of the
    // chain: y becomes 1 there, and x stays 16383.
    objects.front()->Matrix().SetPosition(0, 1, 0);
    CTest3DObject::UpdateTree(objects.front().get());
    ExpectVector(objects.back()->Matrix().GetWorldPos(), 16383, 1, 0);
    CTest3DObject::DrawTree(objects.front().get(), 0);  // no device: nothing drawn, nothing overflows
}

TEST(EsoTextureTest, PowerOfTwoSizes)
{
    const struct {
        UINT width, height, expected;
    } cases[] = {{300, 100, 512}, {256, 256, 256}, {1, 1, 1}, {0, 0, 1}, {100, 257, 512}, {0x80000001u, 1, 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(CTestTexture::PowerOfTwoSize(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

// Camera and draw transforms are global and outlast a test, so they are reset before each one,
// after the base class has done its own set-up.
class EsoDrawTest : public PictureLoadTest {
protected:
    void SetUp() override
    {
        PictureLoadTest::SetUp();
        ResetEsoCameraDefault();
        ResetEsoDrawTransforms();
    }
    // LoadFile is given bare names and finds loose pictures under EsoGraph, so they are stored
    // there.
    void StorePicture(const std::string& name, const TestPng& png) const
    {
        data.WriteFile("EsoGraph/" + name, std::string());
        data.WriteBytes("EsoGraph/" + name, EncodePng(png));
    }
};

TEST_F(EsoDrawTest, LoosePicturesFallBackToThePlaceholder)
{
    StorePicture("a.png", SolidTestPng(300, 100, 1, 2, 3));
    CTestTexture texture;
    ASSERT_EQ(texture.LoadFile("a.png", nullptr), S_OK);
    EXPECT_EQ(texture.GetSize().cx, 300);
    // The device texture is square and takes the next power of two of the longer side, 300 to 512,
    // while GetSize keeps the picture's own size.
    EXPECT_EQ(texture.GetPowerOfTwo(), 512u);
    EXPECT_EQ(texture.GetFileName(), "a.png");

    CTestTexture missing;
    // Neither the picture nor a placeholder exists yet, so the load fails and leaves two reports,
    // both naming the requested file.
    EXPECT_HR_FAILED(missing.LoadFile("nope.png", nullptr));
    EXPECT_EQ(reports.Count("テクスチャのロードに失敗しました（ロード前）。\n FileName = nope.png \n"), 1u);
    EXPECT_EQ(reports.Count("テクスチャのロードに失敗しました。\n FileName = nope.png \n"), 1u);

    StorePicture("!.png", SolidTestPng(16, 8, 9, 9, 9));
    // The same name now succeeds with the placeholder. The size of 16 is what shows which picture
    // was loaded.
    ASSERT_EQ(missing.LoadFile("nope.png", nullptr), S_OK);
    EXPECT_EQ(missing.GetSize().cx, 16);
    EXPECT_EQ(missing.GetPowerOfTwo(), 16u);
    ASSERT_EQ(missing.LoadFile("..\\a.png", nullptr), S_OK);  // a name that leaves the folder gets the placeholder
    EXPECT_EQ(missing.GetSize().cx, 16);

    CVTexture* holder = nullptr;
    // Uploading needs a texture that CreateDeviceTexture has made; with the holder still null the
    // call is refused.
    EXPECT_EQ(texture.UploadDeviceTexture(&holder), E_INVALIDARG);
    ASSERT_EQ(texture.CreateDeviceTexture(&holder), S_OK);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetEdge(), 512u);
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_EQ(texture.UploadDeviceTexture(&holder), S_OK);
    // The device texture is handed back through g_Graphics separately from Release, which resets
    // the owner to -1 and the created state.
    g_Graphics.ReleaseTexture(holder);
    texture.Release();
    EXPECT_EQ(texture.GetOwner(), -1);
    EXPECT_FALSE(texture.IsCreated());
}

TEST_F(EsoDrawTest, TreeDrawsSiblingsTreesThenChildrenThenTheObject)
{
    // a (children c, d) followed by sibling b: b, then d, c, then a; c is in the second pass.
    CTest3DObject a, b, c, d, root;
    CTest3DObject* all[] = {&a, &b, &c, &d};
    float x = 1;
    for (CTest3DObject* o : all) {
        o->SetScreenSpace(true);
        o->SetVisible(true);
        o->SetEnabled(true);
        o->SetSize(10, 10);
        o->MakeRectangleQuad(-5, 5, 5, -5);
        // The objects a, b, c and d get x positions 100, 200, 300 and 400, which are -0.75, -0.5,
        // -0.25 and 0 in clip units.
        o->Matrix().SetPosition(x++ * 100, 300, 0);
    }
    // Linking to root makes a and b siblings. The walks below start at a and still reach b, while
    // root itself is not visited.
    ASSERT_EQ(a.SetBaseObject(&root, 0, false), S_OK);
    ASSERT_EQ(b.SetBaseObject(&root, 0, false), S_OK);
    ASSERT_EQ(c.SetBaseObject(&a, 0, false), S_OK);
    ASSERT_EQ(d.SetBaseObject(&a, 0, false), S_OK);
    c.SetPass(1);  // drawn only in the second pass
    CTest3DObject::UpdateTree(&a);
    IDirect3DDevice9* const dev = g_Graphics.GetDevice();
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    // Recording has to be on before the draws. Pass 0 then yields b, d and a, and pass 1 yields c,
    // which makes four draws.
    D3D9RecordCalls(dev, true);
    CTest3DObject::DrawTree(&a, 0);
    CTest3DObject::DrawTree(&a, 1);
    dev->EndScene();
    std::vector<float> drawnAt;
    float world = 0;
    for (const D3D9Call& call : D3D9TakeRecordedCalls(dev)) {
        // A draw call carries no position of its own, so the x translation of the last world
        // matrix set before it is remembered.
        if (call.kind == D3D9CallKind::SetTransform && call.state == D3DTS_WORLD)
            world = call.matrix.m[3][0];
        if (call.kind == D3D9CallKind::Draw) {
            drawnAt.push_back(world);
            EXPECT_EQ(call.fvf, ESO_VERTEX_FVF);
            EXPECT_EQ(call.primitiveCount, 2u);
            // Two triangles that share the edge between corners 1 and 2.
            EXPECT_EQ(call.indices, (std::vector<UINT>{0, 1, 2, 2, 1, 3}));
        }
    }
    D3D9RecordCalls(dev, false);
    const auto at = [](float pixels) { return (pixels - 400) * 0.0025f; };
    ASSERT_EQ(drawnAt.size(), 4u);
    // Screen-space children move with their screen-space parent a.
    EXPECT_FLOAT_EQ(drawnAt[0], at(200));
    EXPECT_FLOAT_EQ(drawnAt[1], at(400) + at(100));
    EXPECT_FLOAT_EQ(drawnAt[2], at(100));
    // The last draw is c from the second pass: -0.25 from its own position plus -0.75 from a gives
    // -1.
    EXPECT_FLOAT_EQ(drawnAt[3], at(300) + at(100));
}

TEST_F(EsoDrawTest, BlendAndTextureModesSetTheirStates)
{
    CTest3DObject o;
    o.SetScreenSpace(true);
    o.SetVisible(true);
    o.SetEnabled(true);
    o.MakeRectangleQuad(-5, 5, 5, -5);
    // There is no tree update in this test, so the world matrix is built here directly.
    o.Matrix().UpdateScreen(false);
    IDirect3DDevice9* const dev = g_Graphics.GetDevice();
    const struct {
        int blend, texture;
        DWORD op, source, destination, stageOp;
    } cases[] = {
        {0, 1, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_SELECTARG1},
        {1, 3, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DTOP_MODULATE},
        {2, 2, D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DTOP_SELECTARG2},
        {3, 3, D3DBLENDOP_REVSUBTRACT, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DTOP_MODULATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend);
        o.SetBlendMode(c.blend);
        o.SetTextureMode(c.texture);
        D3D9RecordCalls(dev, true);
        CTest3DObject::DrawTree(&o, 0);
        // A later write to a state replaces an earlier one, so the values in force at the end are
        // compared. A state that was not set stays 0, which equals none of the expected constants.
        DWORD states[256] = {};
        DWORD colourOp = 0, alphaOp = 0;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(dev)) {
            if (call.kind == D3D9CallKind::SetRenderState && call.state < 256)
                states[call.state] = call.value;
            if (call.kind == D3D9CallKind::SetTextureStageState && call.state == D3DTSS_COLOROP)
                colourOp = call.value;
            if (call.kind == D3D9CallKind::SetTextureStageState && call.state == D3DTSS_ALPHAOP)
                alphaOp = call.value;
        }
        EXPECT_EQ(states[D3DRS_BLENDOP], c.op);
        EXPECT_EQ(states[D3DRS_SRCBLEND], c.source);
        EXPECT_EQ(states[D3DRS_DESTBLEND], c.destination);
        EXPECT_EQ(colourOp, c.stageOp);
        EXPECT_EQ(alphaOp, c.stageOp);
    }
    D3D9RecordCalls(dev, false);
}

TEST_F(EsoDrawTest, TwoLevelTreeThroughTheCameraOverABackground)
{
    // A 3D picture at the origin and, under it, a screen-space colour rectangle
    // that ignores its 3D parent's transform.
    StorePicture("red.png", SolidTestPng(256, 256, 255, 0, 0));
    CTestTexture texture;
    ASSERT_EQ(texture.LoadFile("red.png", nullptr), S_OK);
    CVTexture* holder = nullptr;
    ASSERT_EQ(texture.CreateDeviceTexture(&holder), S_OK);
    ASSERT_EQ(texture.UploadDeviceTexture(&holder), S_OK);

    CTest3DObject picture, rectangle;
    // The picture has a red texture and stands at the origin in 3D. The rectangle below uses
    // texture mode 2, so its green comes from the colour and no texture is needed.
    picture.SetDeviceTexture(holder, true);
    picture.SetSize(256, 256);
    picture.MakeTexturedQuad(texture.GetPowerOfTwo(), texture.GetPowerOfTwo());
    picture.SetVisible(true);
    picture.SetEnabled(true);
    rectangle.SetScreenSpace(true);
    rectangle.SetTextureMode(2);
    rectangle.SetColour(0, 255, 0, 255);
    rectangle.MakeRectangleQuad(-50, 30, 50, -30);
    // In clip units the centre is (700 - 400) / 400 = 0.75 and (300 - 150) / 300 = 0.5.
    rectangle.Matrix().SetPosition(700, 150, 0);
    rectangle.SetVisible(true);
    rectangle.SetEnabled(true);
    ASSERT_EQ(rectangle.SetBaseObject(&picture, 0, false), S_OK);

    // The camera matrices are refreshed before they are handed to the device and used for the
    // expected corners below.
    UpdateEsoCameraPosition();
    CTest3DObject::UpdateTree(&picture);
    IDirect3DDevice9* const dev = g_Graphics.GetDevice();
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0);
    // Without lighting the vertex colours count as they are, without a depth test the draw order
    // decides, and without culling the winding of the quads does not matter.
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetTransform(D3DTS_VIEW, &g_EsoCamera.view);
    dev->SetTransform(D3DTS_PROJECTION, &g_EsoCamera.projection);
    CTest3DObject::DrawTree(&picture, 0);
    dev->EndScene();
    // Unbinds the texture so the device no longer holds a reference when it is released at the
    // end.
    dev->SetTexture(0, nullptr);
    std::vector<DWORD> pixels;
    ASSERT_EQ(D3D9ReadBackBuffer(dev, pixels), D3D_OK);
    const int size = 64;
    ASSERT_EQ(pixels.size(), static_cast<size_t>(size * size));
    // Drops the top byte, since just red, green and blue are compared.
    const auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y * size + x)] & 0xFFFFFF; };

    // The picture's corners through the camera, in pixels of the 64 x 64 back buffer.
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &g_EsoCamera.view, &g_EsoCamera.projection);
    // The bounds start inverted, so the first corner replaces all four of them.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const D3DXVECTOR3 corner : {D3DXVECTOR3{-128, 128, 0}, D3DXVECTOR3{128, 128, 0}, D3DXVECTOR3{-128, -128, 0},
                                     D3DXVECTOR3{128, -128, 0}}) {
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &corner, &viewProjection);
        left = std::min(left, (clip.x + 1) * size / 2);
        right = std::max(right, (clip.x + 1) * size / 2);
        top = std::min(top, (1 - clip.y) * size / 2);
        bottom = std::max(bottom, (1 - clip.y) * size / 2);
    }
    // Makes sure the picture has a usable width before single pixels in and around it are probed.
    ASSERT_GT(right - left, 10);
    // The centre must be red. The probes outside stay 2 pixels away from the edges, so the
    // rounding of a partly covered edge pixel cannot decide the result.
    EXPECT_EQ(pixel(static_cast<int>((left + right) / 2), static_cast<int>((top + bottom) / 2)), 0xFF0000u);
    EXPECT_EQ(pixel(static_cast<int>(left) - 2, static_cast<int>((top + bottom) / 2)), 0x0000FFu);
    EXPECT_EQ(pixel(static_cast<int>(right) + 2, static_cast<int>((top + bottom) / 2)), 0x0000FFu);
    EXPECT_EQ(pixel(static_cast<int>((left + right) / 2), static_cast<int>(bottom) + 2), 0x0000FFu);

    // The rectangle: x from (700 - 50 - 400) / 400 to (700 + 50 - 400) / 400 in clip units, y from 0.4 to 0.6.
    const auto column = [&](float clipX) { return (clipX + 1) * size / 2; };
    const auto row = [&](float clipY) { return (1 - clipY) * size / 2; };
    // On 64 pixels the rectangle covers columns 52 to 60 and rows 12.8 to 19.2, so the middle row
    // is 16. Columns 53 and 59 must be green, columns 50 and 62 blue, and so must rows 10 and 21
    // at column 56.
    const int rectRow = static_cast<int>((row(0.6f) + row(0.4f)) / 2);
    EXPECT_EQ(pixel(static_cast<int>(column(0.625f)) + 1, rectRow), 0x00FF00u);
    EXPECT_EQ(pixel(static_cast<int>(column(0.875f)) - 1, rectRow), 0x00FF00u);
    EXPECT_EQ(pixel(static_cast<int>(column(0.625f)) - 2, rectRow), 0x0000FFu);
    EXPECT_EQ(pixel(static_cast<int>(column(0.875f)) + 2, rectRow), 0x0000FFu);
    EXPECT_EQ(pixel(static_cast<int>(column(0.75f)), static_cast<int>(row(0.6f)) - 2), 0x0000FFu);
    EXPECT_EQ(pixel(static_cast<int>(column(0.75f)), static_cast<int>(row(0.4f)) + 2), 0x0000FFu);

    // The picture outlives the release on the next line, so it first gives up its pointer to the
    // texture.
    picture.SetDeviceTexture(nullptr, false);
    g_Graphics.ReleaseTexture(holder);
}

}  // namespace
