/*
 * Checks a scene object's motion scripts, its world matrix and the states its drawing sets.
 * Scripts are loaded into numbered motions and stepped by seconds; their commands change the
 * offset, which is added to the current placement when the world matrix is built. The draw tests
 * give the object one subset, vary the material's flags and the object's own, draw, and read the
 * result back from the device or from its recorded calls.
 */
#include "Game/sazamiutility/ReanderSet.h"

#include <gtest/gtest.h>

#include <vector>

#include "Game/sazamiutility/D3DStateCache.h"
#include "support/ComPtr.h"
#include "support/SceneDeviceTest.h"

namespace {

// The values are the numbers written into SceneCommand, so the order matters: kMove is 1 and
// kRecoverPos is 7.
enum ObjectCommand : DWORD { kWait, kMove, kMoveStep, kRotate, kRotateStep, kScale, kScaleStep, kRecoverPos };

// Durations are in thousandths of a second while StepObjectMotion takes seconds, so 1000 lasts for
// a step of 1.0. The mode comes last here but is the third field of the command.
SceneCommand Command(DWORD number, DWORD duration, float x = 0, float y = 0, float z = 0, DWORD mode = 0)
{
    return SceneCommand{number, duration, mode, 0, {x, y, z, 0, 0, 0}};
}

TEST(ReanderSetTest, ANewObjectDrawsWithAllButTheShaderAndNearRangeFlags)
{
    const CReanderSet object;
    // All bits set but 0x10 and 0x100.
    EXPECT_EQ(object.drawFlags, 0xFFFFFEEFu);
    EXPECT_FLOAT_EQ(object.current.scale.y, 1);
    // The offset's scale is added to the current one, so it rests at 0 where the current scale
    // rests at 1.
    EXPECT_FLOAT_EQ(object.offset.scale.y, 0);
    EXPECT_TRUE(object.motions[0].commands.empty());
}

TEST(ReanderSetTest, LeftoverTimeRunsOnIntoTheNextCommands)
{
    CReanderSet object;
    const std::vector<SceneCommand> waits(3, Command(kWait, 1000));
    ASSERT_EQ(object.SetObjectMotion(0, 3, waits.data()), 1);
    // Motions are numbered 0 to 2; any other script slot, such as 3, is refused with 0.
    EXPECT_EQ(object.SetObjectMotion(3, 3, waits.data()), 0);
    // Two waits of one second use up 2 of the 2.5 seconds, and the remaining 0.5 goes to the
    // third.
    object.StepObjectMotion(2.5f);
    EXPECT_EQ(object.motions[0].current, 2u);
    EXPECT_FLOAT_EQ(object.motions[0].timer.time, 0.5f);
}

TEST(ReanderSetTest, MoveThenRecoverRepeatsForEver)
{
    CReanderSet object;
    object.current.position = object.initial.position = D3DXVECTOR3(5, 0, 0);
    const SceneCommand script[] = {Command(kMove, 1000, 2, 0, 0), Command(kRecoverPos, 0)};
    ASSERT_EQ(object.SetObjectMotion(1, 2, script), 1);
    // Half a second takes the offset halfway to 2. The next half ends the move, and the recovery,
    // which takes no time, puts the offset back to 0 within the same step; then the script starts
    // over.
    const float expected[] = {1, 0, 1, 0, 1};
    for (const float x : expected) {
        object.StepObjectMotion(0.5f);
        EXPECT_FLOAT_EQ(object.offset.position.x, x);
    }
    // The script works on the offset, so the object's own position stays as it was.
    EXPECT_FLOAT_EQ(object.current.position.x, 5);
}

TEST(ReanderSetTest, CommandsThatTakeNoTimeEndTheStep)
{
    CReanderSet object;
    // None of these commands uses up time, and a script repeats when it ends. A step that kept
    // going until its time was spent would never return, so getting past StepObjectMotion is
    // itself the check. Command 10 is not in the enum above.
    const SceneCommand script[] = {Command(kRecoverPos, 0), Command(10, 0), Command(kWait, 0)};
    ASSERT_EQ(object.SetObjectMotion(2, 3, script), 1);
    object.StepObjectMotion(1.0f);
    // 3 is no motion's number, yet passing it empties motion 2.
    object.ClearMotion(3);
    EXPECT_TRUE(object.motions[2].commands.empty());
}

TEST(ReanderSetTest, RotationRunsFromTheOffsetAndStepsComeOnceAFrame)
{
    CReanderSet object;
    const SceneCommand turn[] = {Command(kRotate, 1000, 0, 90, 0, 2)};
    const SceneCommand steps[] = {Command(kScaleStep, 2000, 1, 0, 0, 250)};
    // Two motions run side by side in one step, each on its own part of the offset.
    ASSERT_EQ(object.SetObjectMotion(0, 1, turn), 1);
    ASSERT_EQ(object.SetObjectMotion(1, 1, steps), 1);
    object.StepObjectMotion(0.5f);
    // Decelerating: three quarters of the way at half the time.
    EXPECT_FLOAT_EQ(object.offset.rotation.y, 67.5f);
    // A step command adds its whole amount once for a call, not in proportion to the time passed,
    // so two calls give 2.
    EXPECT_FLOAT_EQ(object.offset.scale.x, 1);
    object.StepObjectMotion(0.5f);
    EXPECT_FLOAT_EQ(object.offset.rotation.y, 90);
    EXPECT_FLOAT_EQ(object.offset.scale.x, 2);
}

TEST(ReanderSetTest, TheWorldIsScalingThenRotationThenTranslation)
{
    CReanderSet object;
    object.current.scale = D3DXVECTOR3(2, 1, 1);
    object.offset.scale = D3DXVECTOR3(0, 0.5f, 0);
    object.current.rotation = D3DXVECTOR3(10, 20, 0);
    object.offset.rotation = D3DXVECTOR3(0, 0, 30);
    object.current.position = D3DXVECTOR3(1, 2, 3);
    object.offset.position = D3DXVECTOR3(0, 0, 1);
    D3DXMATRIX world;
    object.BuildObjectWorldMatrix(world);

    D3DXMATRIX scaling;
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    D3DXMATRIX expected;
    // The expected parts are the sums of current and offset: scale 2, 1 + 0.5, 1; rotation 10, 20,
    // 30 degrees; position 1, 2, 3 + 1.
    D3DXMatrixScaling(&scaling, 2, 1.5f, 1);
    // D3DX takes yaw, pitch and roll, so the y angle comes before the x angle, and 0.017453292
    // turns degrees into radians.
    D3DXMatrixRotationYawPitchRoll(&rotation, 20 * 0.017453292f, 10 * 0.017453292f, 30 * 0.017453292f);
    D3DXMatrixTranslation(&translation, 1, 2, 4);
    // D3DX multiplies row vectors from the left, so the matrix written first is applied first.
    D3DXMatrixMultiply(&expected, &scaling, &rotation);
    D3DXMatrixMultiply(&expected, &expected, &translation);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(world.m[r][c], expected.m[r][c]) << r << c;
}

}  // namespace

namespace {

// One object over one subset of two triangles, drawn through the state cache.
class ReanderSetDrawTest : public SceneDeviceTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below already use its device.
        SceneDeviceTest::SetUp();
        for (ComPtr<IDirect3DTexture9>* texture : {&first, &second})
            ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture->Out(), nullptr),
                      D3D_OK);
        const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
        ASSERT_EQ(element.Prepare(1, D3DFVF_XYZ, D3DFMT_INDEX16), 1);
        ASSERT_EQ(element.SetVertices(device.Get(), 4, reinterpret_cast<const BYTE*>(corners)), 1);
        object.element = &element;
    }
    // The subset with a material of these flags and two textures.
    void UseMaterial(DWORD flags, DWORD triangles = 2)
    {
        // Emptied first so that the name "m" can be added again with other flags. SetSubset then
        // ties the subset to the new entry by that name, so it doesn't stay with the old one.
        ClearMaterials(materials);
        ASSERT_EQ(AddMaterial(materials, "m", flags, D3DMATERIAL9{}, "a.png", "b.png"), 1);
        materials.selected->textures[0] = first.Get();
        materials.selected->textures[1] = second.Get();
        const WORD indices[] = {0, 1, 2, 2, 1, 3};
        ASSERT_EQ(element.SetSubset(device.Get(), 0, triangles, indices, "m", &materials), 1);
    }
    // Wraps one draw in its own scene and hands back the draw's result, which tells a drawn subset
    // (S_OK) from one its pass leaves out (1).
    HRESULT DrawOnce(BOOL passes = FALSE)
    {
        device->BeginScene();
        const HRESULT hr = object.DrawSubset(TRUE, 0, nullptr, nullptr, passes);
        device->EndScene();
        return hr;
    }
    // Asks the device and not the cache, so the tests see what really reached Direct3D.
    DWORD Render(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        EXPECT_EQ(device->GetRenderState(state, &value), D3D_OK);
        return value;
    }
    DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE state)
    {
        DWORD value = 0;
        EXPECT_EQ(device->GetTextureStageState(stage, state, &value), D3D_OK);
        return value;
    }
    // GetTexture adds a reference that the ComPtr gives up on return. The pointer is for
    // comparing; the fixture's own members keep the textures alive.
    IDirect3DBaseTexture9* Bound(DWORD stage)
    {
        ComPtr<IDirect3DBaseTexture9> texture;
        EXPECT_EQ(device->GetTexture(stage, texture.Out()), D3D_OK);
        return texture.Get();
    }
    // Taking the calls empties the record, so this counts the draws since the last look.
    size_t Draws()
    {
        size_t draws = 0;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Get()))
            draws += call.kind == D3D9CallKind::Draw ? 1 : 0;
        return draws;
    }

    ComPtr<IDirect3DTexture9> first;
    ComPtr<IDirect3DTexture9> second;
    SceneMaterialMap materials;
    CRenderElementEx element;
    CReanderSet object;
};

TEST_F(ReanderSetDrawTest, TheMaterialsBlendRowSetsTheStates)
{
    struct Case {
        DWORD material;
        DWORD object;
        DWORD depthWrite, source, destination, blend, alphaFunc, alphaRef, colourArg2, alphaOp;
    };
    const DWORD lit = kDrawEnabled | kDrawMaterialStates | kDrawTexture | kDrawSecondStage;
    // The first two rows differ in the depth write flag alone. The additive (0x20000) and
    // multiplying (0x40000) rows leave depth writes off even with that flag set. The last row has
    // no blend bit: blending is off and the alpha test passes everything.
    const Case cases[] = {
        {0x10000, lit | kDrawDepthWrite, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, TRUE, D3DCMP_GREATEREQUAL, 16,
         D3DTA_DIFFUSE, D3DTOP_MODULATE},
        {0x10000, lit, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, TRUE, D3DCMP_GREATEREQUAL, 16, D3DTA_DIFFUSE,
         D3DTOP_MODULATE},
        {0x20000, lit | kDrawDepthWrite, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, TRUE, D3DCMP_GREATEREQUAL, 16,
         D3DTA_DIFFUSE, D3DTOP_MODULATE},
        {0x40000, lit | kDrawDepthWrite, FALSE, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, TRUE, D3DCMP_GREATEREQUAL, 16,
         D3DTA_DIFFUSE, D3DTOP_MODULATE},
        {0, lit | kDrawDepthWrite, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, FALSE, D3DCMP_ALWAYS, 255,
         D3DTA_CURRENT, D3DTOP_DISABLE},
    };
    // The rows run on one device, so a state that a draw failed to set would still hold the value
    // of the row before.
    for (const Case& c : cases) {
        UseMaterial(c.material);
        object.drawFlags = c.object;
        ASSERT_EQ(DrawOnce(), S_OK);
        EXPECT_EQ(Render(D3DRS_ZWRITEENABLE), c.depthWrite) << c.material;
        EXPECT_EQ(Render(D3DRS_SRCBLEND), c.source) << c.material;
        EXPECT_EQ(Render(D3DRS_DESTBLEND), c.destination) << c.material;
        EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), c.blend) << c.material;
        // Alpha testing is switched together with blending, hence the same expected value.
        EXPECT_EQ(Render(D3DRS_ALPHATESTENABLE), c.blend) << c.material;
        EXPECT_EQ(Render(D3DRS_ALPHAFUNC), c.alphaFunc) << c.material;
        EXPECT_EQ(Render(D3DRS_ALPHAREF), c.alphaRef) << c.material;
        EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE)) << c.material;
        EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), D3DTA_TEXTURE) << c.material;
        EXPECT_EQ(Stage(0, D3DTSS_COLORARG2), c.colourArg2) << c.material;
        EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), c.alphaOp) << c.material;
        EXPECT_EQ(Bound(0), first.Get()) << c.material;
        // No row sets the low material bits that the next test uses, so back faces are culled and
        // shading is flat.
        EXPECT_EQ(Render(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW)) << c.material;
        EXPECT_EQ(Render(D3DRS_SHADEMODE), static_cast<DWORD>(D3DSHADE_FLAT)) << c.material;
    }
}

TEST_F(ReanderSetDrawTest, MaterialAndObjectFlagsChooseFacesFillTexturesAndStageOne)
{
    const DWORD lit = kDrawEnabled | kDrawMaterialStates | kDrawTexture | kDrawSecondStage;
    UseMaterial(0x1 | 0x2 | 0x100);
    object.drawFlags = lit;
    ASSERT_EQ(DrawOnce(), S_OK);
    EXPECT_EQ(Render(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(Render(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_WIREFRAME));
    EXPECT_EQ(Render(D3DRS_SHADEMODE), static_cast<DWORD>(D3DSHADE_GOURAUD));
    // Wireframe draws without textures.
    EXPECT_EQ(Bound(0), nullptr);
    EXPECT_EQ(Bound(1), nullptr);

    struct StageCase {
        DWORD material;
        DWORD colourOp;
    };
    // The high material bits choose how stage 1 combines the second texture; with none of them it
    // is D3DTOP_SELECTARG1 and not off. These materials aren't wireframe, so both textures are
    // bound again.
    const StageCase stages[] = {{0x1000000, D3DTOP_BLENDTEXTUREALPHA},
                                {0x2000000, D3DTOP_ADD},
                                {0x4000000, D3DTOP_MODULATE},
                                {0, D3DTOP_SELECTARG1}};
    for (const StageCase& c : stages) {
        UseMaterial(c.material);
        ASSERT_EQ(DrawOnce(), S_OK);
        EXPECT_EQ(Stage(1, D3DTSS_COLOROP), c.colourOp) << c.material;
        EXPECT_EQ(Stage(1, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE)) << c.material;
        EXPECT_EQ(Stage(1, D3DTSS_ALPHAARG1), D3DTA_CURRENT) << c.material;
        EXPECT_EQ(Stage(1, D3DTSS_ALPHAARG2), D3DTA_TEXTURE) << c.material;
        EXPECT_EQ(Bound(1), second.Get()) << c.material;
    }

    // Without the second-stage flag stage 1 is off; without the texture flag stage 0 has none; without the
    // material flag stage 0 only modulates.
    object.drawFlags = lit & ~kDrawSecondStage & ~kDrawTexture;
    ASSERT_EQ(DrawOnce(), S_OK);
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(Bound(1), nullptr);
    EXPECT_EQ(Bound(0), nullptr);
    UseMaterial(0x10000);
    object.drawFlags = kDrawEnabled;
    ASSERT_EQ(DrawOnce(), S_OK);
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG2), D3DTA_CURRENT);
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE));
    // The same material turned blending on in the test above, so here the object's missing flag
    // outweighs it.
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
}

TEST_F(ReanderSetDrawTest, PassesDrawOnlyTheMaterialsTheirMaskNames)
{
    // An additive material, which belongs to the blended pass and to neither of the others.
    UseMaterial(0x20000);
    D3D9RecordCalls(device.Get(), true);
    for (const DWORD mask : {kPassOpaque, kPassAlpha, kPassBlended}) {
        object.passMask = mask;
        // A subset outside the pass returns 1, which is a success code but not S_OK, so a caller
        // can tell it apart without taking it for a failure.
        EXPECT_EQ(DrawOnce(TRUE), mask == kPassBlended ? S_OK : 1) << mask;
        EXPECT_EQ(Draws(), mask == kPassBlended ? 1u : 0u) << mask;
    }
    // Without the pass flag every subset draws.
    object.passMask = kPassOpaque;
    EXPECT_EQ(DrawOnce(FALSE), S_OK);
    EXPECT_EQ(Draws(), 1u);
    // No triangles: nothing to draw.
    UseMaterial(0, 0);
    // An empty subset returns S_OK although nothing is drawn, unlike one left out by its pass.
    EXPECT_EQ(DrawOnce(), S_OK);
    EXPECT_EQ(Draws(), 0u);
    // There is one subset, numbered 0, so 1 is already out of range.
    EXPECT_EQ(object.DrawSubsetOnce(1, FALSE), E_INVALIDARG);
    D3D9RecordCalls(device.Get(), false);
}

TEST_F(ReanderSetDrawTest, NearRangeSwapsTheDepthTermsForItsDrawAndDropsItsFlags)
{
    UseMaterial(0);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, 1, 500);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // Sets all bits, among them the near range flag that a new object lacks.
    object.drawFlags = 0xFFFFFFFF;
    D3D9RecordCalls(device.Get(), true);
    ASSERT_EQ(DrawOnce(), S_OK);
    std::vector<D3DMATRIX> projections;
    for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Get()))
        if (call.kind == D3D9CallKind::SetTransform && call.state == D3DTS_PROJECTION)
            projections.push_back(call.matrix);
    D3D9RecordCalls(device.Get(), false);
    // One projection is set before the draw and one after it, so the list holds the swapped terms
    // first and the restored ones second.
    ASSERT_EQ(projections.size(), 2u);
    // These are the depth terms of a near plane at 20 and a far plane at 20000: 20000 / 19980 =
    // 1.001001, and that times -20 is -20.02002.
    EXPECT_FLOAT_EQ(projections[0]._33, 1.001001f);
    EXPECT_FLOAT_EQ(projections[0]._43, -20.02002f);
    EXPECT_FLOAT_EQ(projections[1]._33, projection._33);
    EXPECT_FLOAT_EQ(projections[1]._43, projection._43);
    // The draw changes the object's own flags: bits 0x10 to 0x80 are cleared and stay so
    // afterwards, while the near range flag itself remains.
    EXPECT_EQ(object.drawFlags & 0xF0, 0u);
    EXPECT_EQ(object.drawFlags & kDrawNearRange, kDrawNearRange);
}

TEST_F(ReanderSetDrawTest, FogIsChosenPerSubsetAndPutBackAfterIt)
{
    struct Case {
        DWORD material;
        DWORD object;
        DWORD during;
    };
    const DWORD lit = kDrawEnabled | kDrawMaterialStates;
    // Fog needs the object's flag and a material without bit 0x4; either one alone can turn it
    // off.
    const Case cases[] = {{0, lit | kDrawFog, TRUE}, {0x4, lit | kDrawFog, FALSE}, {0, lit, FALSE}};
    for (const Case& c : cases) {
        UseMaterial(c.material);
        object.drawFlags = c.object;
        // Goes through the cache the draws use, so that both start from fog being on.
        ASSERT_EQ(SetCachedRenderState(D3DRS_FOGENABLE, TRUE), D3D_OK);
        D3D9RecordCalls(device.Get(), true);
        ASSERT_EQ(DrawOnce(), S_OK);
        // Begins with the state set above, so a draw that leaves fog alone counts as fogged. The
        // loop stops at the draw call; going on would pick up the value put back afterwards.
        DWORD fogAtDraw = TRUE;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Get())) {
            if (call.kind == D3D9CallKind::SetRenderState && call.state == D3DRS_FOGENABLE)
                fogAtDraw = call.value;
            if (call.kind == D3D9CallKind::Draw)
                break;
        }
        D3D9RecordCalls(device.Get(), false);
        EXPECT_EQ(fogAtDraw, c.during) << c.material << " " << c.object;
        // Whatever the subset chose, fog is on again once the draw returns, so the next subset
        // isn't affected.
        EXPECT_EQ(Render(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE)) << c.material << " " << c.object;
    }
}

}  // namespace
