// A frame that repeats the one before it is presented again without being drawn;
// any change to what it draws with is drawn anew, and a frame whose picture does not
// come from its own draws alone is always drawn.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/ComPtr.h"
#include "support/D3D9TestDevice.h"

namespace {

constexpr UINT kSize = 32;
constexpr DWORD kBackground = 0xFF204060;
constexpr DWORD kColours[2] = {0xFFC08040, 0xFF40C080};

DWORD Pixel(const std::vector<DWORD>& pixels, LONG x, LONG y)
{
    return pixels[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)];
}

// What the frames draw with, made for the test's device.
struct Scene {
    explicit Scene(IDirect3DDevice9* d) : device(d) {}

    IDirect3DDevice9* const device;
    ComPtr<IDirect3DTexture9> texture;
    ComPtr<IDirect3DVertexBuffer9> vertices;
    ComPtr<IDirect3DTexture9> target;
    ComPtr<IDirect3DSurface9> targetLevel;
    ComPtr<IDirect3DSurface9> backBuffer;
    // The version whose colour the texture holds.
    int textureVersion = -1;

    void MakeTexture(int version)
    {
        texture.Reset();
        *texture.Out() = MakeTestTexture(device, 4, std::vector<DWORD>(16, kColours[version]));
        textureVersion = version;
    }
    void MakeTarget()
    {
        ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        target.Out(), nullptr),
                  D3D_OK);
        target->GetSurfaceLevel(0, targetLevel.Out());
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer.Out());
    }
    void UploadTexture(int version)
    {
        ComPtr<IDirect3DTexture9> source;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, source.Out(), nullptr),
                  D3D_OK);
        WriteTexels(source, RECT{0, 0, 4, 4}, [&](UINT, UINT) { return kColours[version]; });
        ASSERT_EQ(device->UpdateTexture(source, texture), D3D_OK);
        textureVersion = version;
    }
};

// The frame's start: the whole back buffer cleared, colour and depth.
void ClearAll(IDirect3DDevice9* d, DWORD colour = kBackground)
{
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

// A quad over (8, 8) to (24, 24) with the scene's texture.
void TexturedQuad(Scene& scene)
{
    scene.device->SetTexture(0, scene.texture);
    DrawTestQuad(scene.device, 8, 8, 16, 16, 0xFFFFFFFF);
    scene.device->SetTexture(0, nullptr);
}

// The same quad from the scene's vertex buffer, written before each draw; in version 1 its
// bottom-right corner moves onto the top-right one, so that the lower triangle is gone.
void BufferQuad(Scene& scene, int version)
{
    const float l = 7.5f, t = 7.5f, r = 23.5f, b = 23.5f;
    const float cornerY = version == 0 ? b : t;
    const TestVertex quad[6] = {{l, t, 0, 1, kColours[0], 0, 0}, {r, t, 0, 1, kColours[0], 1, 0},
                                {l, b, 0, 1, kColours[0], 0, 1}, {r, t, 0, 1, kColours[0], 1, 0},
                                {r, cornerY, 0, 1, kColours[0], 1, 1}, {l, b, 0, 1, kColours[0], 0, 1}};
    IDirect3DDevice9* d = scene.device;
    if (!scene.vertices) {
        ASSERT_EQ(d->CreateVertexBuffer(sizeof quad, D3DUSAGE_DYNAMIC, kTestVertexFvf, D3DPOOL_DEFAULT,
                                        scene.vertices.Out(), nullptr),
                  D3D_OK);
    }
    void* data = nullptr;
    ASSERT_EQ(scene.vertices->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, quad, sizeof quad);
    scene.vertices->Unlock();
    d->SetFVF(kTestVertexFvf);
    d->SetStreamSource(0, scene.vertices, 0, sizeof(TestVertex));
    d->BeginScene();
    d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    d->EndScene();
    d->SetStreamSource(0, nullptr, 0, 0);
}

class RepeatedFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Result(), D3D_OK);
        D3D9KeepWindowPictures(device.Get(), true);
    }
    void TearDown() override { D3D9KeepWindowPictures(device.Get(), false); }

    // Draws and presents a frame; the OpenGL clears and draws it took.
    UINT Present(const std::function<void(IDirect3DDevice9*)>& frame)
    {
        const UINT before = D3D9GlDrawCount(device.Get());
        frame(device.Get());
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return D3D9GlDrawCount(device.Get()) - before;
    }

    D3D9TestDevice device{kSize, kSize};
};

TEST_F(RepeatedFrameTest, AStillFrameIsDrawnOnceAndShownEveryTime)
{
    const auto frame = [](IDirect3DDevice9* d) {
        ClearAll(d);
        DrawTestQuad(d, 8, 8, 16, 16, kColours[0]);
        DrawTestQuad(d, 12, 12, 4, 4, kColours[1]);
    };
    EXPECT_GT(Present(frame), 0u);
    const D3D9WindowPicture first = D3D9LastWindowPicture(device.Get());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Present(frame), 0u) << "frame " << i;
    const D3D9WindowPicture last = D3D9LastWindowPicture(device.Get());
    EXPECT_EQ(last.shown, first.shown + 10);
    EXPECT_TRUE(last.pixels == first.pixels) << "the window shows another picture";
    const std::vector<DWORD> pixels = device.BackBuffer();
    EXPECT_EQ(Pixel(pixels, 2, 2), kBackground);
    EXPECT_EQ(Pixel(pixels, 9, 9), kColours[0]);
    EXPECT_EQ(Pixel(pixels, 13, 13), kColours[1]);
    // Reading the back buffer changes nothing: the next repeat is not drawn either.
    EXPECT_EQ(Present(frame), 0u);
}

// A window of the back buffer's size shows it pixel for pixel, a repeated picture as well as a new one.
TEST(RepeatedFrameWindowTest, AWindowOfTheBackBuffersSizeShowsEveryPicture)
{
    D3D9TestDevice device(RecordingWindow::CLIENT_WIDTH, RecordingWindow::CLIENT_HEIGHT);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9KeepWindowPictures(device.Get(), true);
    for (const int version : {0, 0, 1, 1, 0}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        ClearAll(device.Get(), kColours[version]);
        DrawTestQuad(device.Get(), 100, 100, 50, 50, kBackground);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const D3D9WindowPicture shown = D3D9LastWindowPicture(device.Get());
        ASSERT_EQ(shown.width, RecordingWindow::CLIENT_WIDTH);
        EXPECT_EQ(shown.pixels[10 * RecordingWindow::CLIENT_WIDTH + 10], kColours[version]);
        EXPECT_TRUE(shown.pixels == device.BackBuffer()) << "the window shows another picture";
    }
    D3D9KeepWindowPictures(device.Get(), false);
}

// A watcher sees every picture as it is put, in order, and none once it is replaced.
TEST(RepeatedFrameWindowTest, AWatcherSeesEveryPictureAndNoneAfterItIsReplaced)
{
    D3D9TestDevice device(RecordingWindow::CLIENT_WIDTH, RecordingWindow::CLIENT_HEIGHT);
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9KeepWindowPictures(device.Get(), true);
    std::vector<std::pair<UINT, DWORD>> seen;
    D3D9WatchWindowPictures(device.Get(), [&seen](const D3D9WindowPicture& picture) {
        seen.emplace_back(picture.shown, picture.pixels[10 * RecordingWindow::CLIENT_WIDTH + 10]);
    });
    for (const int version : {0, 1, 1}) {
        ClearAll(device.Get(), kColours[version]);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    D3D9WatchWindowPictures(device.Get(), nullptr);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    D3D9KeepWindowPictures(device.Get(), false);
    const std::vector<std::pair<UINT, DWORD>> expected{{1, kColours[0]}, {2, kColours[1]}, {3, kColours[1]}};
    EXPECT_EQ(seen, expected);
}

struct ChangeCase {
    const char* name;
    // The frame in version 0 or 1: what changes between the versions is the case's change.
    void (*frame)(Scene& scene, int version);
    POINT probe;
    DWORD expected[2];
};

const ChangeCase kChanges[] = {
    {"vertex bytes in a buffer", [](Scene& s, int v) { ClearAll(s.device), BufferQuad(s, v); }, {20, 20},
     {kColours[0], kBackground}},
    {"a render state",
     [](Scene& s, int v) {
         ClearAll(s.device);
         // Direct3D's quad turns clockwise: culling clockwise triangles leaves it out.
         s.device->SetRenderState(D3DRS_CULLMODE, v == 0 ? D3DCULL_CCW : D3DCULL_CW);
         DrawTestQuad(s.device, 8, 8, 16, 16, kColours[0]);
         s.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
     },
     {12, 12},
     {kColours[0], kBackground}},
    {"the clear colour",
     [](Scene& s, int v) {
         ClearAll(s.device, kColours[v]);
         DrawTestQuad(s.device, 8, 8, 16, 16, kBackground);
     },
     {2, 2},
     {kColours[0], kColours[1]}},
    {"a texture uploaded between frames",
     [](Scene& s, int v) {
         if (!s.texture)
             s.MakeTexture(v);
         if (s.textureVersion != v)
             s.UploadTexture(v);
         ClearAll(s.device);
         TexturedQuad(s);
     },
     {12, 12},
     {kColours[0], kColours[1]}},
    {"a texture written from another thread",
     [](Scene& s, int v) {
         if (!s.texture)
             s.MakeTexture(v);
         if (s.textureVersion != v)
             std::thread([&] { s.UploadTexture(v); }).join();
         ClearAll(s.device);
         TexturedQuad(s);
     },
     {12, 12},
     {kColours[0], kColours[1]}},
    {"a texture freed and another made",
     [](Scene& s, int v) {
         if (s.textureVersion != v)
             s.MakeTexture(v);
         ClearAll(s.device);
         TexturedQuad(s);
     },
     {12, 12},
     {kColours[0], kColours[1]}},
};

void PrintTo(const ChangeCase& change, std::ostream* out)
{
    *out << change.name;
}

class ChangedFrameTest : public RepeatedFrameTest, public ::testing::WithParamInterface<ChangeCase> {};

// A frame is drawn when it differs from the one before it, else shown again; either way
// the back buffer holds the version's picture.
TEST_P(ChangedFrameTest, IsDrawnAnewWithItsPicture)
{
    const ChangeCase& change = GetParam();
    Scene scene(device.Get());
    int last = -1;
    for (const int version : {0, 0, 0, 1, 1, 0}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        const UINT draws = Present([&](IDirect3DDevice9*) { change.frame(scene, version); });
        const bool repeats = version == last;
        if (repeats)
            EXPECT_EQ(draws, 0u);
        else
            EXPECT_GT(draws, 0u);
        last = version;
        EXPECT_EQ(Pixel(device.BackBuffer(), change.probe.x, change.probe.y), change.expected[version]);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedFrameTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A frame that departs from the last one after the same operations starts from a copy of the
// picture (and depth) they left the first time, and draws the rest: here the last quad changes
// every frame, behind a quad that the depth test keeps in front of it.
TEST_F(RepeatedFrameTest, AFrameThatChangesAtItsEndDrawsOnlyItsEnd)
{
    constexpr DWORD kNearer = 0xFF808080;
    const auto frame = [](int version) {
        return [version](IDirect3DDevice9* d) {
            ClearAll(d);
            DrawTestQuad(d, 0, 0, 32, 16, kColours[0]);
            DrawTestQuad(d, 8, 8, 8, 16, kNearer, 1, 1, -0.5f, 0.5f);
            d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
            DrawTestQuad(d, 4, 12, 16, 12, kColours[version], 1, 1, -0.5f, 0.7f);
            d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        };
    };
    // The first change draws the frame and keeps the picture of its first three operations.
    const struct {
        int version;
        UINT draws;
    } steps[] = {{0, 4}, {1, 4}, {0, 1}, {1, 1}, {1, 0}, {0, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "version " << step.version);
        EXPECT_EQ(Present(frame(step.version)), step.draws);
        const std::vector<DWORD> pixels = device.BackBuffer();
        EXPECT_EQ(Pixel(pixels, 2, 2), kColours[0]);
        EXPECT_EQ(Pixel(pixels, 10, 20), kNearer);
        EXPECT_EQ(Pixel(pixels, 5, 20), kColours[step.version]);
        EXPECT_EQ(Pixel(pixels, 18, 20), kColours[step.version]);
    }
}

// Where the kept operations draw without the depth test, the depth buffer holds what their clear
// made: it is cleared again, not copied, and the quads drawn after it test against the clear, not
// against what the last frame's quads left (the left one lies nearer in version 0 than in 1).
TEST_F(RepeatedFrameTest, AKeptPartDrawnWithoutDepthLeavesTheDepthOfItsClear)
{
    const auto frame = [](int version) {
        return [version](IDirect3DDevice9* d) {
            d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 0.5f, 0);
            d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            DrawTestQuad(d, 0, 0, 32, 16, kColours[0], 1, 1, -0.5f, 0.9f);
            d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            DrawTestQuad(d, 4, 4, 8, 20, kColours[version], 1, 1, -0.5f, version == 0 ? 0.3f : 0.4f);
            DrawTestQuad(d, 20, 4, 8, 20, kColours[version], 1, 1, -0.5f, 0.7f);
        };
    };
    // From the third frame on the first two operations come from the kept picture and a depth clear.
    const struct {
        int version;
        UINT draws;
    } steps[] = {{0, 4}, {1, 4}, {0, 3}, {1, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "version " << step.version);
        EXPECT_EQ(Present(frame(step.version)), step.draws);
        const std::vector<DWORD> pixels = device.BackBuffer();
        EXPECT_EQ(Pixel(pixels, 6, 8), kColours[step.version]);
        EXPECT_EQ(Pixel(pixels, 6, 20), kColours[step.version]);
        EXPECT_EQ(Pixel(pixels, 22, 8), kColours[0]);
        EXPECT_EQ(Pixel(pixels, 22, 20), kBackground);
    }
}

// A frame drawn over the last one's picture (no clear, a half-transparent quad) changes the
// picture every time, and a depth test against the last frame's depth fails the second time.
TEST_F(RepeatedFrameTest, AFrameOverWhatTheLastOneLeftIsAlwaysDrawn)
{
    Present([](IDirect3DDevice9* d) { ClearAll(d); });
    DWORD before = kBackground;
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(Present([](IDirect3DDevice9* d) {
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
            DrawTestQuad(d, 8, 8, 16, 16, 0x80FFFFFF);
            d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        }), 0u);
        const DWORD now = Pixel(device.BackBuffer(), 12, 12);
        EXPECT_GT(now & 0xFF, before & 0xFF) << "frame " << i;
        before = now;
    }

    const auto depthTested = [](IDirect3DDevice9* d) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
        d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        DrawTestQuad(d, 8, 8, 16, 16, kColours[0]);
        d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    };
    Present([](IDirect3DDevice9* d) { ClearAll(d); });
    EXPECT_GT(Present(depthTested), 0u);
    EXPECT_EQ(Pixel(device.BackBuffer(), 12, 12), kColours[0]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(Present(depthTested), 0u);
        EXPECT_EQ(Pixel(device.BackBuffer(), 12, 12), kBackground) << "frame " << i;
    }
}

struct DrawnCase {
    const char* name;
    void (*frame)(Scene& scene);
    // In the middle of the quad.
    DWORD expected;
};

const DrawnCase kAlwaysDrawn[] = {
    {"drawn into a render target",
     [](Scene& s) {
         s.device->SetRenderTarget(0, s.targetLevel);
         s.device->Clear(0, nullptr, D3DCLEAR_TARGET, kColours[1], 1.0f, 0);
         s.device->SetRenderTarget(0, s.backBuffer);
         ClearAll(s.device);
         s.device->SetTexture(0, s.target);
         DrawTestQuad(s.device, 8, 8, 16, 16, 0xFFFFFFFF);
         s.device->SetTexture(0, nullptr);
     },
     kColours[1]},
    {"a copy of the back buffer",
     [](Scene& s) {
         ClearAll(s.device);
         DrawTestQuad(s.device, 8, 8, 16, 16, kColours[0]);
         s.device->StretchRect(s.backBuffer, nullptr, s.targetLevel, nullptr, D3DTEXF_NONE);
     },
     kColours[0]},
    {"a colour fill of the back buffer",
     [](Scene& s) {
         ClearAll(s.device);
         const RECT rect{0, 0, 4, 4};
         s.device->ColorFill(s.backBuffer, &rect, kColours[1]);
         DrawTestQuad(s.device, 8, 8, 16, 16, kColours[0]);
     },
     kColours[0]},
};

TEST_F(RepeatedFrameTest, FramesThatDrawOrCopyElsewhereAreAlwaysDrawn)
{
    for (const DrawnCase& c : kAlwaysDrawn) {
        SCOPED_TRACE(c.name);
        Scene scene(device.Get());
        scene.MakeTarget();
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(Present([&](IDirect3DDevice9*) { c.frame(scene); }), 0u) << "frame " << i;
        EXPECT_EQ(Pixel(device.BackBuffer(), 12, 12), c.expected);
    }
}

// The quads before an upload in the middle of the frame keep the texture as it was.
TEST_F(RepeatedFrameTest, AnUploadInTheMiddleOfAFrame)
{
    Scene scene(device.Get());
    scene.MakeTexture(0);
    const auto frame = [&](bool upload) {
        return Present([&](IDirect3DDevice9* d) {
            ClearAll(d);
            d->SetTexture(0, scene.texture);
            DrawTestQuad(d, 0, 8, 8, 8, 0xFFFFFFFF);
            if (upload)
                scene.UploadTexture(1);
            DrawTestQuad(d, 16, 8, 8, 8, 0xFFFFFFFF);
            d->SetTexture(0, nullptr);
        });
    };
    const struct {
        bool upload;
        bool drawn;
        DWORD left;
        DWORD right;
    } steps[] = {{false, true, kColours[0], kColours[0]},
                 {false, false, kColours[0], kColours[0]},
                 {true, true, kColours[0], kColours[1]},
                 {false, true, kColours[1], kColours[1]},
                 {false, false, kColours[1], kColours[1]}};
    for (const auto& step : steps) {
        const UINT draws = frame(step.upload);
        EXPECT_EQ(draws > 0, step.drawn);
        const std::vector<DWORD> pixels = device.BackBuffer();
        EXPECT_EQ(Pixel(pixels, 4, 12), step.left);
        EXPECT_EQ(Pixel(pixels, 20, 12), step.right);
    }
}

TEST_F(RepeatedFrameTest, AResetOrAResizedWindowDrawsAnew)
{
    const auto frame = [](IDirect3DDevice9* d) {
        ClearAll(d);
        DrawTestQuad(d, 8, 8, 16, 16, kColours[0]);
    };
    Present(frame);
    EXPECT_EQ(Present(frame), 0u);
    ASSERT_EQ(device->Reset(&device.Parameters()), D3D_OK);
    EXPECT_GT(Present(frame), 0u);
    EXPECT_EQ(Pixel(device.BackBuffer(), 12, 12), kColours[0]);
    EXPECT_EQ(Present(frame), 0u);

    const D3D9WindowPicture before = D3D9LastWindowPicture(device.Get());
    InjectHostResize(device.Window(), 400, 300);
    device.Recording().Pump();
    EXPECT_GT(Present(frame), 0u);
    const D3D9WindowPicture after = D3D9LastWindowPicture(device.Get());
    EXPECT_NE(after.width, before.width);
    EXPECT_EQ(Present(frame), 0u);
    EXPECT_EQ(Pixel(device.BackBuffer(), 12, 12), kColours[0]);
}

}  // namespace
