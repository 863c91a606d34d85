/*
 * Checks objects without scripts: how their setters limit values, how modules are attached,
 * updated and removed, and which vertices and device calls a draw produces. The drawing tests
 * record the Direct3D 9 calls of one Draw and read the quad corners back from the vertex data.
 * Expected corners come from the position, the pivot, the scale and the angle, each shifted by
 * half a pixel. The properties tests need no device and use a plain object, while the others
 * create theirs through the fixture.
 */
#include "Common/AdvObject/AdvObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Lib/app/GameResult.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/AdvObjectTest.h"

using namespace AdvObject;

namespace {

// Screen position of a vertex as the device receives it, half a pixel less than the pixel edge it
// stands for.
struct Corner {
    float x, y;
};

class AdvObjectDrawTest : public AdvObjectTest {
protected:
    // The quads one draw of the object sends, corners top-left, top-right, bottom-left, bottom-right.
    std::vector<Corner> DrawnCorners(CObject& object, HRESULT expected = S_OK)
    {
        // The scene is begun before recording starts and ended after it stops, so the list holds
        // only what Draw itself sent.
        EXPECT_EQ(g_Graphics.BeginScene(), S_OK);
        D3D9RecordCalls(device.Device(), true);
        EXPECT_EQ(object.Draw(&g_Graphics), expected);
        calls = D3D9TakeRecordedCalls(device.Device());
        D3D9RecordCalls(device.Device(), false);
        g_Graphics.EndScene();
        std::vector<Corner> corners;
        for (const D3D9Call& call : calls) {
            if (call.kind != D3D9CallKind::Draw)
                continue;
            std::vector<GsSpriteVertex> quad(call.vertices.size() / sizeof(GsSpriteVertex));
            std::memcpy(quad.data(), call.vertices.data(), quad.size() * sizeof(GsSpriteVertex));
            // Vertices 0, 1, 2 and 4 are the four corners in the order named above, so every quad
            // adds four entries and a draw that sends nothing yields an empty list.
            for (const int i : {0, 1, 2, 4})
                corners.push_back({quad[i].x, quad[i].y});
        }
        return corners;
    }
    // Counts within the most recent DrawnCorners call, which has to run first.
    size_t CountCalls(D3D9CallKind kind) const
    {
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [kind](const D3D9Call& c) { return c.kind == kind; }));
    }

    // Replaced as a whole by each DrawnCorners call; iterators into it do not survive the next
    // one.
    std::vector<D3D9Call> calls;
};

void ExpectCorners(const std::vector<Corner>& actual, const std::vector<Corner>& expected)
{
    // The size must match before the loop, because it indexes both lists. ASSERT leaves only this
    // function, so the calling test continues after a mismatch.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3) << i;
    }
}

// Where a picture of w x h drawn at (x, y) about the pivot with the scales and angle puts its corners.
std::vector<Corner> Transformed(float x, float y, float w, float h, float px, float py, float sx, float sy, float a)
{
    std::vector<Corner> corners;
    for (const Corner c : {Corner{0, 0}, Corner{w, 0}, Corner{0, h}, Corner{w, h}}) {
        // Each corner is taken relative to the pivot, scaled, then rotated; rotating first would
        // skew the picture when the two scales differ. With width 40, pivot 20 and scale 0.75 the
        // left edge lies 15 pixels from the position before rotation.
        const float dx = (c.x - px) * sx;
        const float dy = (c.y - py) * sy;
        corners.push_back({x + dx * std::cos(a) - dy * std::sin(a) - 0.5f, y + dx * std::sin(a) + dy * std::cos(a) - 0.5f});
    }
    return corners;
}

}  // namespace

TEST(AdvObjectProperties, SettersClampAndAnchorsFollowTheAlignment)
{
    CObject object;
    object.SetOpacity(-5);
    EXPECT_EQ(object.GetOpacity(), 0);
    object.SetOpacity(300);
    EXPECT_EQ(object.GetOpacity(), 255);
    EXPECT_FALSE(object.SetDrawMode(21));
    EXPECT_TRUE(object.SetDrawMode(20));
    EXPECT_FALSE(object.SetSizeXY(-1, 4));
    EXPECT_FALSE(object.SetPositionPt(nullptr));
    EXPECT_TRUE(object.SetSizeXY(7, 9));

    // For a size of 7 x 9 the centre is cut to (3, 4) and the far edge is (7, 9). With both bits
    // of a direction set, the anchor is the object's own origin, here -2 across and 5 down.
    const struct {
        DWORD bits;
        POINT anchor;
    } cases[] = {
        {0x0, {0, 0}}, {0x1, {3, 0}}, {0x2, {7, 0}}, {0x3, {-2, 0}},
        {0x4, {0, 4}}, {0x8, {0, 9}}, {0xC, {0, 5}}, {0x5, {3, 4}},
    };
    const POINT origin{-2, 5};
    object.SetOrigin(&origin);
    for (const auto& c : cases) {
        object.SetAlignment(c.bits);
        EXPECT_EQ(object.GetAlignOrigin().x, c.anchor.x) << c.bits;
        EXPECT_EQ(object.GetAlignOrigin().y, c.anchor.y) << c.bits;
    }
    const POINT offset{10, 20};
    object.SetOffset(&offset);
    // The last case left the anchor at (3, 4); the pivot adds the offset (10, 20) to it.
    EXPECT_EQ(object.GetPivot().x, 13);
    EXPECT_EQ(object.GetPivot().y, 24);
    EXPECT_EQ(HorizontalAlignBits(2), 2u);
    EXPECT_EQ(VerticalAlignBits(2), 8u);
    EXPECT_EQ(VerticalAlignBits(3), 0u);

    // A reset keeps the id, the attributes and the priority.
    object.SetId(7);
    // Only the low 24 bits are kept, 0x234567, because the top byte of a draw priority belongs to
    // the layer.
    object.SetPriority(0x1234567);
    object.SetTag(3);
    object.ResetProperties();
    EXPECT_EQ(object.GetId(), 7u);
    EXPECT_EQ(object.Properties().priority, 0x234567u);
    EXPECT_EQ(object.GetAttributes() & OBJECT_ALIGN_MASK, 0x5u);
    EXPECT_EQ(object.Properties().tag, 0u);
    EXPECT_EQ(object.GetOpacity(), 255);
    EXPECT_EQ(object.GetScale().x, 100);
    EXPECT_EQ(object.GetImageId(), OBJECT_NO_PICTURE);
}

TEST(AdvObjectProperties, LayersShiftTheDrawPriority)
{
    // The layer bits supply the top byte and replace what the given priority had there: 0x1000005
    // on layer bits 0x00 becomes 5.
    EXPECT_EQ(GetLayerDrawPriority(0x00, 0x1000005), 5u);
    EXPECT_EQ(GetLayerDrawPriority(0x10, 5), 0x04000005u);
    EXPECT_EQ(GetLayerDrawPriority(0x20, 5), 0x06000005u);
    EXPECT_EQ(GetLayerDrawPriority(0x30, 5), 0xFE000005u);
}

TEST_F(AdvObjectTest, ModulesRunInUpdateOrderAndFinishedOnesGoInTheirOwnUpdate)
{
    CObject* const object = manager.CreateObject(3, 0, 0, "modules");
    ASSERT_NE(object, nullptr);
    auto* const first = new RecordingModule;
    auto* const second = new RecordingModule;
    // With a creator set, the object can dispose of a module that has finished. A module without
    // one is left to whoever allocated it.
    for (RecordingModule* module : {first, second})
        module->SetCreator(CreateModuleOf<RecordingModule>);
    first->SetUpdateKey(5);
    second->SetUpdateKey(1);
    ASSERT_NE(object->AddModule(10, first), nullptr);
    ASSERT_NE(object->AddModule(20, second), nullptr);

    // A second module under an id in use, or a module already attached, is refused.
    RecordingModule intruder;
    EXPECT_EQ(object->AddModule(10, &intruder), nullptr);
    EXPECT_EQ(object->AddModule(30, first), nullptr);
    EXPECT_EQ(object->AddModule(30, nullptr), nullptr);
    EXPECT_EQ(object->FindModule(10), first);

    // The second module is removed while the update is still going through the modules, and the
    // first must nevertheless get exactly one call with the full 33 ms.
    second->finishAfterUpdate = true;
    EXPECT_EQ(object->Update(33), S_FALSE);
    EXPECT_EQ(object->FindModule(20), nullptr);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"update 33"}));
    EXPECT_EQ(object->ModuleCount(), 1u);
}

TEST_F(AdvObjectTest, RemovingAModuleMarksWhatItAffected)
{
    CObject* const object = MakePlate(4, 64, 32, RGB(1, 2, 3));
    ASSERT_NE(object, nullptr);
    // Clears the marks left by building the plate, so that the ones checked below come from the
    // removal.
    object->ClearDirty();
    auto* const module = new RecordingModule;
    module->effectFlags = 0;
    module->affectedAnswer = MODULE_AFFECTS_RECT;
    module->affected = RECT{2, 2, 10, 10};
    ASSERT_NE(object->AddModule(5, module), nullptr);
    // Removing only detaches the module, which is why the same one can be attached again below.
    // The rectangle it reports becomes the object's dirty area, since those pixels must be drawn
    // again without its effect.
    ASSERT_TRUE(object->RemoveModule(module));
    EXPECT_TRUE(object->StateFlags() & OBJECT_STATE_CHANGED);
    EXPECT_EQ(object->DirtyRects().count, 1u);
    EXPECT_EQ(object->DirtyRects().bounds.right, 10);
    EXPECT_FALSE(object->RemoveModule(module));
    // Without a creator the module outlives its deletion.
    ASSERT_NE(object->AddModule(5, module), nullptr);
    ASSERT_TRUE(object->DeleteModule(module));
    EXPECT_EQ(module->Owner(), nullptr);
    // Deleting through the object merely detached the module, so the test still owns it and frees
    // it.
    delete module;
}

TEST_F(AdvObjectDrawTest, UnscaledDrawIsPlacedAtWholePixels)
{
    CObject* const object = MakePlate(1, 40, 20, RGB(255, 255, 255));
    ASSERT_NE(object, nullptr);
    object->SetPosition(100, 50);
    object->SetAlignment(HorizontalAlignBits(1) | VerticalAlignBits(2));
    // Centre and bottom alignment put the anchor at (20, 20) of the 40 x 20 plate. The left edge
    // is 100 - 20 - 0.5 = 79.5 and the top is 50 - 20 - 0.5 = 29.5.
    ExpectCorners(DrawnCorners(*object), {{79.5f, 29.5f}, {119.5f, 29.5f}, {79.5f, 49.5f}, {119.5f, 49.5f}});
    EXPECT_EQ(CountCalls(D3D9CallKind::SetViewport), 0u);

    // Insets drop the outer pixels and keep the rest in place.
    object->SetEdgeFlags(true, true);
    // Both flags take one pixel off each side, so the left edge moves from 79.5 to 80.5 and the
    // right from 119.5 to 118.5.
    ExpectCorners(DrawnCorners(*object), {{80.5f, 30.5f}, {118.5f, 30.5f}, {80.5f, 48.5f}, {118.5f, 48.5f}});

    // The clip goes to the device only with its bit.
    object->SetEdgeFlags(false, false);
    object->SetClipRect(RECT{0, 0, 90, 40});
    DrawnCorners(*object);
    EXPECT_EQ(CountCalls(D3D9CallKind::SetViewport), 0u);
    // The rectangle alone has no effect. Once OBJECT_CLIP is set, the draw sends it as a viewport
    // of 90 x 40.
    object->SetAttributes(object->GetAttributes() | OBJECT_CLIP);
    DrawnCorners(*object);
    const auto viewport = std::find_if(calls.begin(), calls.end(),
                                       [](const D3D9Call& c) { return c.kind == D3D9CallKind::SetViewport; });
    ASSERT_NE(viewport, calls.end());
    EXPECT_EQ(viewport->viewport.Width, 90u);
    EXPECT_EQ(viewport->viewport.Height, 40u);
}

TEST_F(AdvObjectDrawTest, ScaleAndRotationGoThroughSixteenSixteenValues)
{
    CObject* const object = MakePlate(1, 40, 20, RGB(255, 255, 255));
    ASSERT_NE(object, nullptr);
    object->SetPosition(200, 100);
    object->SetAlignment(HorizontalAlignBits(1) | VerticalAlignBits(1));
    const POINT scale{150, 50};
    object->SetScale(&scale);
    object->SetModuleScale(POINT{50, 100});  // 150 x 50 / 100 = 75 percent wide
    object->SetRotation(1);
    object->SetModuleRotation(449);  // 450 tenths: r16 = 8192, an eighth of a turn
    // The percentages are first turned into integers with 16 fraction bits, as in the drawing
    // code: 75 x 65536 / 100 = 49152, which is exactly 0.75. Height combines 50 and 100 percent to
    // 50.
    const float sx = static_cast<float>(75 * 65536 / 100) / 65536.0f;
    const float sy = static_cast<float>(50 * 65536 / 100) / 65536.0f;
    const float angle = static_cast<float>(8192 * 2 * std::numbers::pi / 65536);
    ExpectCorners(DrawnCorners(*object), Transformed(200, 100, 40, 20, 20, 10, sx, sy, angle));

    // A tenth of a degree is 18 / 65536 of a turn.
    object->SetModuleRotation(0);
    object->SetModuleScale(POINT{100, 100});
    const POINT unit{100, 100};
    object->SetScale(&unit);
    // The object's own rotation of 1 is still set. 65536 / 3600 is about 18.2 and is cut to 18, so
    // the expected angle must use 18 and not the exact tenth of a degree.
    ExpectCorners(DrawnCorners(*object),
                  Transformed(200, 100, 40, 20, 20, 10, 1, 1, static_cast<float>(18 * 2 * std::numbers::pi / 65536)));
}

TEST_F(AdvObjectDrawTest, DrawModesWithoutARoutineDrawNothing)
{
    CObject* const object = MakePlate(1, 8, 8, RGB(255, 255, 255));
    ASSERT_NE(object, nullptr);
    // SetDrawMode accepts all of these, and only Draw turns down the ones it cannot handle, with a
    // different code for modes 4 and 5 than for 7 and 20. Mode 6 does draw and gives one quad of
    // four corners.
    const struct {
        BYTE mode;
        HRESULT expected;
    } cases[] = {{4, E_NOTIMPL}, {5, E_NOTIMPL}, {7, E_INVALIDARG}, {20, E_INVALIDARG}, {6, S_OK}};
    for (const auto& c : cases) {
        ASSERT_TRUE(object->SetDrawMode(c.mode));
        EXPECT_EQ(DrawnCorners(*object, c.expected).size(), SUCCEEDED(c.expected) ? 4u : 0u) << int(c.mode);
    }
    // No picture, no buffer.
    object->SetImageId(OBJECT_NO_PICTURE, false);
    // The Update lets the request for no picture take effect before the draw is tried. A missing
    // picture and a missing buffer are told apart by their error codes.
    EXPECT_EQ(object->Update(0), S_FALSE);
    EXPECT_EQ(DrawnCorners(*object, E_FAIL).size(), 0u);
    manager.SetImageBuffer(nullptr);
    EXPECT_EQ(DrawnCorners(*object, E_OBJECT_MISSING).size(), 0u);
}
