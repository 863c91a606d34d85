/*
 * Packs a small scene and its picture set into an archive, loads them through CRenderScene on a
 * 160 by 120 test device and checks pixels, draw calls, render states and release. The fixture
 * starts the thread worker and writes the archive; Open then makes the loading calls in order
 * until the textures are ready, and Frame clears, draws and reads back one picture. The graphics
 * object, the thread worker and the scene state block are shared globals, so TearDown undoes what
 * a test left in them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Common/Initial.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/sazamiutility/RenderScene.h"
#include "Lib/app/LittleEndian.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/Window/MessageBox.h"
#include "fixtures/ChunkWriter.h"
#include "fixtures/SceneWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/D3D9TestDevice.h"
#include "support/GoldenPicture.h"
#include "support/PictureLoadTest.h"

namespace {

constexpr UINT kWidth = 160;
constexpr UINT kHeight = 120;
constexpr DWORD kSceneDrawFlags = 0xA7;  // drawn, material states, texture, fog, depth writes
constexpr D3DCOLOR kFogColour = 0xFF8090A0;

// Appends the raw bits of each value, so vertices can mix floats with the packed colour that
// AddU32 writes.
void AddFloats(ChunkData& bytes, std::initializer_list<float> values)
{
    for (const float value : values) {
        BYTE raw[4];
        std::memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
}

void AddU32(ChunkData& bytes, DWORD value)
{
    BYTE raw[4];
    StoreLe32(raw, value);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// A textured square of `size` in the xz plane at height y, in the format position, colour, one UV pair.
SceneMeshDesc Square(const std::string& name, const std::string& material, float size, float y, D3DCOLOR colour)
{
    SceneMeshDesc mesh;
    mesh.name = name;
    // D3DFVF_XYZ, D3DFVF_DIFFUSE and D3DFVF_TEX1 together: 0x002 + 0x040 + 0x100. Direct3D fixes
    // the order of the parts, so the loop must write position, colour and coordinates in turn, 24
    // bytes a vertex.
    mesh.fvf = 0x142;
    // Coordinates run from 0 to 4, so the picture repeats four times along each side where the
    // sampler wraps.
    for (const auto& [x, z, u, v] : {std::tuple{-size, size, 0.0f, 0.0f}, {size, size, 4.0f, 0.0f},
                                     {-size, -size, 0.0f, 4.0f}, {size, -size, 4.0f, 4.0f}}) {
        AddFloats(mesh.vertices, {x, y, z});
        AddU32(mesh.vertices, colour);
        AddFloats(mesh.vertices, {u, v});
    }
    // Seen from above both triangles run clockwise, which is the front side under Direct3D 9's
    // default culling.
    mesh.subsets = {{material, {0, 1, 2, 2, 1, 3}, {}}};
    return mesh;
}

SceneMaterialDesc Material(const std::string& name, const std::string& texture)
{
    SceneMaterialDesc material;
    material.name = name;
    for (int i = 0; i < 4; ++i)
        material.colours[i] = 1;
    material.colours[16] = 1;
    material.texture1 = texture;
    return material;
}

ChunkData Info(bool fogOn)
{
    SceneProjectionDesc projection;
    projection.fieldOfView = 60;
    projection.nearPlane = 10;
    projection.farPlane = 2000;
    std::fill(std::begin(projection.limits), std::end(projection.limits), 0.0f);
    projection.fogOn = fogOn;
    projection.fogColour = kFogColour;
    projection.fogNear = 900;
    projection.fogFar = 150;
    projection.clearColour = 0;
    // A marker: Open finds this 7 again as words[0] of the projection info.
    projection.bloomValues[0] = 7;
    projection.bloomValues[1] = 0;
    return SceneInfoChunk(projection);
}

// A floor and a turning plate above it, each with its own texture.
ChunkData SceneBytes(bool fogOn = true)
{
    SceneObjectDesc floor{"floor", 0, kSceneDrawFlags, {0, 0, 0, 0, 0, 0, 1, 1, 1}, {}};
    // The command turns the plate by 90 about y over 2000 ms, so a frame of 1000 ms brings it to
    // 45.
    SceneObjectDesc plate{"plate", 1, kSceneDrawFlags, {0, 20, 150, 0, 0, 0, 1, 1, 1},
                          {{SceneCommand{3, 2000, 0, 0, {0, 90, 0, 0, 0, 0}}}}};
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    recipe.top = {MaterialsChunk(2, {Material("ground", "floor.png"), Material("metal", "plate.png")}),
                  TexturesChunk(2, {"floor.png", "plate.png"}),
                  ElementsChunk(2, {MeshChunk(Square("floor", "ground", 400, 0, 0xFFFFFFFF)),
                                    MeshChunk(Square("plate", "metal", 30, 0, 0xFFFFC080))}),
                  ObjectsChunk(2, {floor, plate}),
                  Info(fogOn)};
    return SceneFileBytes(recipe);
}

TestPng Checker(BYTE r, BYTE g, BYTE b)
{
    TestPng png;
    png.width = 32;
    png.height = 32;
    png.colorType = 6;
    for (UINT y = 0; y < 32; ++y)
        for (UINT x = 0; x < 32; ++x) {
            // Squares are 8 pixels wide: pixel (0, 0) is light, (8, 0) dark, (8, 8) light again.
            // Dark squares have a quarter of the colour, and alpha stays 255.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            png.samples.insert(png.samples.end(), {BYTE(light ? r : r / 4), BYTE(light ? g : g / 4),
                                                   BYTE(light ? b : b / 4), 255});
        }
    return png;
}

// The picture set: texture ids follow the names' order, "floor.png" 0 and "plate.png" 1.
std::vector<BYTE> PictureSet(BYTE shade = 255)
{
    // With the default shade the floor is yellow and the plate cyan, so swapped texture ids would
    // show in the picture.
    return ScenePictureSet("a.wed", {PngPicture(Checker(shade, shade, 64)), PngPicture(Checker(64, shade, shade))})
        .bytes;
}

class RenderSceneDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        // Answers a message box at once, so an error report cannot stop the run waiting for a
        // click.
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(device.Create(), D3D_OK);
        SetMainThreadId(GetCurrentThreadId());
        // Must run before Open, which waits on the worker's jobs while textures load.
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        // The scene is opened by its own name alone; the picture set is found beside it as
        // "a0000.4ag".
        BuildZpak({{"a.wed", SceneBytes(), 0, 0, {}}, {"a0000.4ag", PictureSet(), 0, 0, {}}})
            .main.Write(data.Host("o3d.arc"));
    }
    void TearDown() override
    {
        // Bindings and state block go first, while the device member still exists; it is destroyed
        // only after TearDown.
        UnbindDrawResources(device.Device());
        ReleaseSceneStateBlock();
        g_ThreadWorker.Stop();
        ShowExitError(nullptr);
        SetMessageBoxHook(nullptr);
        EndLog();
    }

    // The owners' order, up to the textures' upload.
    void Open(CRenderScene& scene, BOOL synchronous, const char* archive = "o3d.arc")
    {
        // Later calls build on earlier ones: the file is opened before it is read, and the scene
        // info is loaded before projection and fog are taken from it.
        const D3DCAPS9& caps = g_Graphics.GetDeviceCaps();
        ASSERT_EQ(scene.AttachDevice(&caps, device.Device()), S_OK);
        ASSERT_EQ(scene.OpenFile(archive, "a.wed"), S_OK);
        ASSERT_EQ(scene.ReadScene(), S_OK);
        ASSERT_EQ(scene.LoadGeometry(), 1);
        ASSERT_EQ(scene.ReadTextureInfo(), S_OK);
        ASSERT_EQ(scene.LoadSceneInfo(), S_OK);
        SceneProjectionInfo info{};
        ASSERT_EQ(scene.GetProjectionInfo(&info), S_OK);
        EXPECT_EQ(info.fogColour, kFogColour);
        EXPECT_EQ(info.words[0], 7u);
        ASSERT_EQ(scene.ApplyFogInfo(), S_OK);
        ASSERT_EQ(scene.LoadTexture(synchronous), S_OK);
        // Starting with this value makes the loop run at least once. Each of at most three polls
        // first waits for the worker; any other result, success or failure, ends the loop.
        HRESULT hr = E_TEXTURES_LOADING;
        for (int poll = 0; poll < 3 && hr == E_TEXTURES_LOADING; ++poll) {
            g_ThreadWorker.WaitJob(0xFFFFFFFFu);
            hr = scene.UpdateTexture();
        }
        ASSERT_EQ(hr, S_OK);
        scene.SetCamPosition(0, 120, -250);
        scene.SetCamLookAt(0, 0, 150);
    }
    std::vector<DWORD> Frame(CRenderScene& scene, DWORD milliseconds)
    {
        IDirect3DDevice9* const d3d = device.Device();
        d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d3d->BeginScene();
        // An EXPECT, because an ASSERT cannot return from a function with a result and would also
        // skip EndScene.
        EXPECT_EQ(scene.UpdateAndDraw(milliseconds, nullptr), S_OK);
        d3d->EndScene();
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadBackBuffer(d3d, pixels), S_OK);
        return pixels;
    }
    // Gives the largest difference in any red, green or blue value and ignores alpha. Pictures of
    // different size give 256, above the largest real difference of 255, so they fail whatever the
    // tolerance.
    static int WorstDifference(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
    {
        int worst = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (const int shift : {16, 8, 0})
                worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                                 static_cast<int>((b[i] >> shift) & 0xFF)));
        return a.size() == b.size() ? worst : 256;
    }

    DataFolder data;
    GraphicsTestDevice device{GraphicsTestOptions{.width = kWidth, .height = kHeight}, &g_Graphics};
    ReportRecorder reports;
};

TEST_F(RenderSceneDrawTest, TheOwnersOrderDrawsTheGoldenPictureOnBothTexturePaths)
{
    CRenderScene scene;
    Open(scene, FALSE);
    // The first frame passes no time; the second passes 500 ms, a quarter of the plate's turn.
    Frame(scene, 0);
    const std::vector<DWORD> pixels = Frame(scene, 500);

    EXPECT_TRUE(MatchesGoldenPicture("RenderSceneFrame.ppm", ReduceToRgb(pixels, kWidth, {0, 0, kWidth, kHeight}, 1),
                                     kWidth, kHeight, 8));

    CRenderScene same;
    Open(same, TRUE);
    Frame(same, 0);
    // The second scene loads its textures synchronously. The tolerance of 2 is tighter than the 8
    // allowed against the stored picture.
    EXPECT_LE(WorstDifference(Frame(same, 500), pixels), 2);
}

TEST_F(RenderSceneDrawTest, ALooseSceneTakesItsPictureSetLooseToo)
{
    std::filesystem::create_directories(data.Path() / "o3d");
    data.WriteBytes("o3d/a.wed", SceneBytes());
    // SetUp also wrote an archive with other pictures. Plain green here tells which of the two
    // sets was used.
    data.WriteBytes("o3d/a0000.4ag",
                    ScenePictureSet("o3d\\a.wed", {PngPicture(SolidTestPng(8, 8, 0, 255, 0)),
                                                   PngPicture(SolidTestPng(8, 8, 0, 255, 0))})
                        .bytes);
    CRenderScene scene;
    Open(scene, TRUE);
    EXPECT_FALSE(scene.ArchivePath());
    // Both materials show the loose set's green.
    CVTexture* texture = scene.Textures().GetTexture(0);
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetTexture()->GetSurfaceLevel(0, &level), D3D_OK);
    std::vector<DWORD> texels;
    ASSERT_EQ(D3D9ReadSurface(level, texels), D3D_OK);
    // GetSurfaceLevel added a reference, which has to be given back.
    level->Release();
    EXPECT_EQ(texels[0], 0xFF00FF00u);
    const SceneMaterial& ground = scene.Data().materials.materials.at("ground");
    // The material shares the texture held in the list under id 0, not a copy of it.
    EXPECT_EQ(ground.textures[0], texture->GetTexture());
}

TEST_F(RenderSceneDrawTest, AFrameOfNoTimeDrawsWithoutAnimatingAndTheFogReachesTheCache)
{
    CRenderScene scene;
    Open(scene, TRUE);
    // Recording starts after Open, so the loading calls are not counted. Floor and plate have one
    // subset each, hence two draws.
    D3D9RecordCalls(device.Device(), true);
    Frame(scene, 0);
    size_t draws = 0;
    for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Device()))
        draws += call.kind == D3D9CallKind::Draw;
    D3D9RecordCalls(device.Device(), false);
    EXPECT_EQ(draws, 2u);
    const CReanderSet* plate = scene.GetObjectRecord(1);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->offset.rotation.y, 0);
    // The scene has objects 0 and 1; an index past them gives null.
    EXPECT_EQ(scene.GetObjectRecord(2), nullptr);
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGENABLE), TRUE);
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGCOLOR), kFogColour);
    EXPECT_EQ(GetCachedRenderState(D3DRS_FOGVERTEXMODE), static_cast<DWORD>(D3DFOG_LINEAR));

    Frame(scene, 1000);
    EXPECT_NEAR(scene.GetObjectRecord(1)->offset.rotation.y, 45, 1e-3);
}

TEST_F(RenderSceneDrawTest, AFailingDrawStillCapturesTheStateBlock)
{
    CRenderScene scene;
    Open(scene, TRUE);
    // Elements keep the file's order, so this takes the index buffer from the plate and makes its
    // draw fail.
    scene.Data().elements[1].Subsets()[0].indexBuffer.Reset();
    IDirect3DDevice9* const d3d = device.Device();
    d3d->BeginScene();
    EXPECT_EQ(scene.UpdateAndDraw(16, nullptr), E_FAIL);
    d3d->EndScene();
    // The block holds the fog the frame set, not the states of the attach.
    d3d->SetRenderState(D3DRS_FOGCOLOR, 0x00000001);
    // The colour was just changed to another value, so only applying the block can bring the fog
    // colour back.
    ASSERT_EQ(ApplySceneStateBlock(), S_OK);
    DWORD colour = 0;
    d3d->GetRenderState(D3DRS_FOGCOLOR, &colour);
    EXPECT_EQ(colour, kFogColour);
}

TEST_F(RenderSceneDrawTest, TexturesComeBackAfterASurrenderAndReleaseDropsEverything)
{
    CRenderScene scene;
    Open(scene, FALSE);
    CVTexture* const texture = scene.Textures().GetTexture(1);
    ASSERT_NE(texture, nullptr);
    // Gives up the texture but keeps its CVTexture object, so the pointer taken above stays valid
    // for the later check.
    scene.SurrenderRelease();
    EXPECT_TRUE(texture->IsTempReleased());
    ReleaseSceneStateBlock();
    ASSERT_EQ(scene.AttachDevice(&g_Graphics.GetDeviceCaps(), device.Device()), S_OK);
    // The pictures are not decoded again: the set may be gone.
    std::filesystem::remove(data.Host("o3d.arc"));
    // The archive has been removed, so the texture can only come from what the scene still holds
    // in memory.
    ASSERT_EQ(scene.UpdateTexture(), S_OK);
    EXPECT_FALSE(texture->IsTempReleased());

    // Gives camera channel 0 a command, so that Release has something to clear there.
    const SceneCommand wait{0, 100, 0, 0, {}};
    SetCameraMotion(scene.CameraState(), 0, 1, &wait);
    scene.Release();
    EXPECT_TRUE(scene.CameraState().channels[0].commands.empty());
    EXPECT_EQ(scene.Textures().Count(), 0u);
    EXPECT_EQ(scene.GetObjectRecord(0), nullptr);
    // Drawing a released scene is allowed: it has no objects and reports success.
    EXPECT_EQ(scene.UpdateAndDraw(16, nullptr), S_OK);
}

}  // namespace
