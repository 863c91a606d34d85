#pragma once
// The screen test kit of the character screens: the program's graphics object
// on the offscreen window under a task controller, the game's fonts, a running
// worker, a data folder, the frame clock stepped by the test, input given as
// the input layer's own events, frames read back and compared by region, and
// the geometry taken from the recorded Direct3D calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/FrameTimer.h"
#include "Common/MainLoop.h"
#include "Common/TextControl/FontTable.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Common/main.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/ThreadWorker.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/Window/HeadlessInput.h"
#include "fixtures/DialogPictures.h"
#include "fixtures/PictureStreams.h"
#include "fixtures/ZpakWriter.h"
#include "support/DataFolder.h"
#include "support/GraphicsTestDevice.h"
#include "support/RecordingWindow.h"
#include "support/TaskTreeTest.h"

namespace screen_test {

constexpr DWORD kFrame = 33;

struct Box {
    int left;
    int top;
    int right;  // exclusive
    int bottom;
    bool Empty() const { return right <= left || bottom <= top; }
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<DWORD> argb;

    DWORD At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
    // Mean of one channel (shift 16 red, 8 green, 0 blue) over a region.
    double Mean(const Box& region, int shift) const
    {
        double sum = 0;
        for (int y = region.top; y < region.bottom; ++y)
            for (int x = region.left; x < region.right; ++x)
                sum += (At(x, y) >> shift) & 0xFF;
        const double count = double(region.right - region.left) * (region.bottom - region.top);
        return count > 0 ? sum / count : 0;
    }
    // The bounding box of every pixel whose colour differs from the background by more than the tolerance.
    Box InkBox(DWORD background, int tolerance = 24) const
    {
        Box box{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Differs(At(x, y), background, tolerance)) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
    // The bounding box of the ink outside all the regions; empty when there is none.
    Box InkBoxOutside(const std::vector<Box>& regions, DWORD background, int tolerance = 24) const
    {
        Picture rest = *this;
        for (const Box& r : regions)
            for (int y = std::max(r.top, 0); y < std::min(r.bottom, height); ++y)
                for (int x = std::max(r.left, 0); x < std::min(r.right, width); ++x)
                    rest.argb[static_cast<size_t>(y) * width + x] = background;
        return rest.InkBox(background, tolerance);
    }
    static bool Differs(DWORD a, DWORD b, int tolerance)
    {
        for (int shift : {16, 8, 0})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
                return true;
        return false;
    }
};

// The draw calls of a recording, with their vertices of the quads' format.
struct RecordedDraw {
    D3DPRIMITIVETYPE primitive;
    std::vector<GsSpriteVertex> vertices;
};

inline std::vector<RecordedDraw> DrawsOf(const std::vector<D3D9Call>& calls)
{
    std::vector<RecordedDraw> draws;
    for (const D3D9Call& call : calls) {
        if (call.kind != D3D9CallKind::Draw || call.stride != sizeof(GsSpriteVertex))
            continue;
        RecordedDraw draw{call.primitive, {}};
        draw.vertices.resize(call.vertices.size() / sizeof(GsSpriteVertex));
        std::memcpy(draw.vertices.data(), call.vertices.data(), draw.vertices.size() * sizeof(GsSpriteVertex));
        draws.push_back(std::move(draw));
    }
    return draws;
}

// The last value a render state was set to in a recording; -1 when it was not set.
inline LONGLONG LastRenderState(const std::vector<D3D9Call>& calls, D3DRENDERSTATETYPE state)
{
    LONGLONG value = -1;
    for (const D3D9Call& call : calls)
        if (call.kind == D3D9CallKind::SetRenderState && call.state == static_cast<DWORD>(state))
            value = call.value;
    return value;
}

// A flat picture of a colour made from its index, with index + 1 black dots along its top row.
inline TestPng IndexedPicture(UINT width, UINT height, UINT index)
{
    TestPng png{width, height, 6, 8, false, {}, {}};
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const bool dot = y == 0 && x % 2 == 0 && x / 2 <= index;
            const WORD r = dot ? 0 : WORD(40 + 50 * (index % 5));
            const WORD g = dot ? 0 : WORD(200 - 30 * (index % 6));
            png.samples.insert(png.samples.end(), {r, g, WORD(dot ? 0 : 128), 255});
        }
    return png;
}

// An archive of PNG contents "picNN.png", content n holding picture n.
inline void WriteScreenArchive(const DataFolder& data, const std::string& name, const std::vector<TestPng>& pictures)
{
    std::vector<ZpakContent> contents;
    for (size_t n = 0; n < pictures.size(); ++n) {
        ZpakContent content;
        content.name = "pic" + std::to_string(n) + ".png";
        content.bytes = EncodePng(pictures[n]);
        contents.push_back(std::move(content));
    }
    BuildZpak(contents).main.Write(data.Host(name));
}

// The number glyph picture: 8 sets of 17 cells of 32 x 32, transparent but
// for the ink box (dx, dy, w, h) each inkOf(set, glyph) gives, opaque in the
// colour (red 8 x glyph + 40, green 24 x set + 40, blue 255).
template <class InkOf>
TestPng NumberGlyphPicture(UINT width, UINT height, InkOf inkOf)
{
    TestPng png{width, height, 6, 8, false, std::vector<WORD>(size_t(width) * height * 4, 0), {}};
    for (UINT set = 0; set < 8; ++set)
        for (UINT glyph = 0; glyph < 17; ++glyph) {
            const RECT ink = inkOf(set, glyph);
            for (LONG y = ink.top; y < ink.bottom; ++y)
                for (LONG x = ink.left; x < ink.right; ++x) {
                    const UINT px = glyph * 32 + UINT(x);
                    const UINT py = set * 32 + UINT(y);
                    if (px >= width || py >= height)
                        continue;
                    WORD* const sample = &png.samples[(size_t(py) * width + px) * 4];
                    sample[0] = WORD(8 * glyph + 40);
                    sample[1] = WORD(24 * set + 40);
                    sample[2] = 255;
                    sample[3] = 255;
                }
        }
    return png;
}

}  // namespace screen_test

class ScreenTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(data.Game("").c_str(), rows), S_OK);
        ASSERT_EQ(device.Create(), D3D_OK);
        SetMainThreadId(GetCurrentThreadId());
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        g_FrameTimer.timeStep = screen_test::kFrame;
        g_InputPlus.SetClientSize(800, 600);
        ShowWindow(window.handle, SW_SHOW);
        window.Pump();
    }
    void TearDown() override
    {
        g_ThreadWorker.Stop();
        ReleaseDialogTextures();
        g_InputPlus.ClearAssignments();
        ReleaseFonts();
        TaskTreeTest::TearDown();
    }

    // The query dialog's skins, for the boxes drawn with them.
    void LoadDialogSkins()
    {
        std::filesystem::create_directories(data.Host("wnd"));
        data.WriteBytes("wnd/dialog.4ag", WriteDialogPictures());
        ASSERT_EQ(InitQueryDialogSkin(), S_OK);
        ASSERT_EQ(UploadDialogTextures(), S_OK);
    }

    // One frame of input: the events injected since the last frame reach the
    // input layer as the main window passes them, then the frame samples it.
    void InputFrame()
    {
        window.messages.clear();
        window.Pump();
        for (const RecordingWindow::Message& message : window.messages) {
            if (message.message == WM_KEYDOWN)
                g_InputPlus.OnKeyDown(message.wParam);
            if (message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONDOWN)
                cursor = message.lParam;
            g_InputPlus.OnMouseButtonDown(message.message);
        }
        g_InputPlus.EndFrame();
        SampleFrameInput(cursor, false, false, screen_test::kFrame);
    }

    // The draw calls made by `draw` inside a scene.
    template <class Draw>
    std::vector<D3D9Call> Record(Draw draw)
    {
        IDirect3DDevice9* const d3d = device.Device();
        d3d->BeginScene();
        D3D9RecordCalls(d3d, true);
        draw();
        D3D9RecordCalls(d3d, false);
        d3d->EndScene();
        return D3D9TakeRecordedCalls(d3d);
    }

    // A frame cleared to the background with `draw` in it, read back from the back buffer.
    template <class Draw>
    screen_test::Picture Frame(D3DCOLOR background, Draw draw)
    {
        IDirect3DDevice9* const d3d = device.Device();
        d3d->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
        d3d->BeginScene();
        draw();
        d3d->EndScene();
        screen_test::Picture picture{800, 600, {}};
        EXPECT_EQ(D3D9ReadBackBuffer(d3d, picture.argb), S_OK);
        return picture;
    }

    DataFolder data;
    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    RecordingWindow window;
    LPARAM cursor = 0;
};
