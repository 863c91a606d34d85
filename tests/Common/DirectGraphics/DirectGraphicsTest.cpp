/*
 * Drives CGraphics on a test device through creation, mode switches, device loss and recovery,
 * resource creation, thread ownership, sampler and transform defaults, clears and back buffer
 * copies. The recovery tests lose the device or make its next reset fail, call RestoreLostDevice,
 * and judge the outcome by the returned code, the state flags and a log of the callbacks. A lost
 * callback runs before the device is reset and a reset callback after it succeeds, so code hooked
 * into the first sees the state in the middle of a reset. ReportRecorder objects are opened around
 * the calls whose error reports are counted.
 */
#include "Common/DirectGraphics/DirectGraphics.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "Common/DirectGraphics/DeviceCaps.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/DirectGraphics/Texture.h"
#include "Lib/app/GameResult.h"
#include "Platform/D3D9/D3DX9.h"
#include "support/BlockedThreads.h"
#include "support/GraphicsTestDevice.h"
#include "support/ReportRecorder.h"

namespace {

// What the device-change callbacks saw, in order.
struct CallbackLog {
    std::vector<std::string> events;
    // Runs inside the lost callback, after the event is logged. It may stay empty: LogLost tests
    // it first, since calling an empty std::function throws.
    std::function<void(CGraphics*)> onLost;
    // What LogLost returns; false makes the running reset fail.
    bool lostAnswer = true;
};

// The data pointer is the one given to SetResetCallbacks, so the CallbackLog behind it has to
// outlive every reset that can still call back.
bool LogLost(CGraphics* graphics, LPVOID data)
{
    auto* const log = static_cast<CallbackLog*>(data);
    log->events.push_back("lost");
    if (log->onLost)
        log->onLost(graphics);
    return log->lostAnswer;
}

bool LogReset(CGraphics*, LPVOID data)
{
    static_cast<CallbackLog*>(data)->events.push_back("reset");
    return true;
}

DWORD WindowStyle(HWND window)
{
    // WS_VISIBLE is masked out so that the comparison does not depend on whether the window is
    // shown at that moment.
    return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & ~WS_VISIBLE;
}

}  // namespace

TEST(DirectGraphicsTest, CreatesTheDeviceFromTheBootChoices)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    EXPECT_NE(graphics.GetDevice(), nullptr);
    EXPECT_EQ(graphics.GetWindow(), device.window);
    EXPECT_EQ(device.parameters.hDeviceWindow, device.window);
    EXPECT_EQ(graphics.GetBackBufferWidth(), 800u);
    EXPECT_EQ(graphics.GetBackBufferFormat(), D3DFMT_X8R8G8B8);
    EXPECT_EQ(graphics.GetDefaultTextureFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(graphics.GetDeviceCaps().DeviceType, D3DDEVTYPE_HAL);
    EXPECT_FALSE(graphics.IsVSyncOn());
    EXPECT_FALSE(graphics.IsMipMapOff());
    EXPECT_TRUE(graphics.IsOwnerThread());
    // The window is placed for windowed mode around an 800 x 600 client area.
    RECT client{};
    GetClientRect(device.window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(WindowStyle(device.window), GraphicsTestDevice::kWindowedStyle);
    EXPECT_TRUE(IsWindowVisible(device.window));
    // The creation cleared the back buffer to the class brush's black.
    std::vector<DWORD> pixels;
    ASSERT_EQ(D3D9ReadBackBuffer(graphics.GetDevice(), pixels), D3D_OK);
    EXPECT_EQ(pixels[1234], 0xFF000000u);

    graphics.DestroyDevice();
    EXPECT_EQ(graphics.GetDevice(), nullptr);
    EXPECT_EQ(graphics.GetWindow(), nullptr);
}

TEST(DirectGraphicsTest, CreationRefusesMissingChoices)
{
    GraphicsTestDevice device;
    ReportRecorder reports;
    D3DPRESENT_PARAMETERS parameters{};
    SCreateDeviceParam param;
    param.direct3d = device.direct3d;
    param.focusWindow = device.window;
    param.parameters = &parameters;
    // Each refusal is provoked alone. The filter index is wrong while the Direct3D pointer is set,
    // then the index is put right before the pointer is cleared, so one failure cannot hide the
    // other.
    param.textureFilter = kTextureFilterCount;
    EXPECT_EQ(device.graphics.CreateDevice(param), E_INVALIDARG);
    param.textureFilter = 0;
    param.direct3d = nullptr;
    EXPECT_EQ(device.graphics.CreateDevice(param), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 2u);
    EXPECT_EQ(device.graphics.GetDevice(), nullptr);
}

TEST(DirectGraphicsTest, ResetBeforeTheDeviceRecordsTheMode)
{
    GraphicsTestDevice device;
    // The call fails for want of a device but still stores the mode, and the later Create then
    // brings the window up in full screen.
    EXPECT_EQ(device.graphics.Reset(CGraphics::MODE_FULLSCREEN, false), E_OBJECT_MISSING);
    EXPECT_EQ(device.graphics.GetScreenMode(), CGraphics::MODE_FULLSCREEN);
    // A mode that does not exist is refused and does not replace the recorded one, as the
    // full-screen window after Create shows.
    EXPECT_EQ(device.graphics.Reset(2, false), E_INVALIDARG);
    ASSERT_EQ(device.Create(), D3D_OK);
    // The window took the full-screen style and the whole screen.
    EXPECT_EQ(WindowStyle(device.window), GraphicsTestDevice::kFullScreenStyle);
    // Topmost is an extended style, so it is read apart from the styles that WindowStyle returns.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(device.window, GWL_EXSTYLE)) & WS_EX_TOPMOST, WS_EX_TOPMOST);
    RECT rect{};
    GetWindowRect(device.window, &rect);
    EXPECT_EQ(rect.right - rect.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom - rect.top, GetSystemMetrics(SM_CYSCREEN));
}

TEST(DirectGraphicsTest, ModeSwitchStylesTheWindowAroundTheDeviceReset)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    graphics.SetWindowedPosition(30, 40);
    CallbackLog log;
    std::vector<DWORD> stylesAtLoss;
    // The lost callback runs before the device reset, so the style read here tells on which side
    // of that reset the window was changed.
    log.onLost = [&](CGraphics*) { stylesAtLoss.push_back(WindowStyle(device.window)); };
    graphics.SetResetCallbacks(LogLost, LogReset, &log);

    // Full screen is styled before the device resets, windowed after.
    ASSERT_EQ(graphics.Reset(CGraphics::MODE_FULLSCREEN, false), S_OK);
    EXPECT_EQ(graphics.GetBackBufferFormat(), D3DFMT_X8R8G8B8);
    ASSERT_EQ(graphics.Reset(CGraphics::MODE_WINDOWED, false), S_OK);
    ASSERT_EQ(stylesAtLoss.size(), 2u);
    EXPECT_EQ(stylesAtLoss[0], GraphicsTestDevice::kFullScreenStyle);
    // On the way back to windowed mode the window still has its full-screen style at the loss.
    // That is why both samples are equal although the two switches go in opposite directions.
    EXPECT_EQ(stylesAtLoss[1], GraphicsTestDevice::kFullScreenStyle);
    EXPECT_EQ(WindowStyle(device.window), GraphicsTestDevice::kWindowedStyle);
    RECT rect{};
    GetWindowRect(device.window, &rect);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(log.events, (std::vector<std::string>{"lost", "reset", "lost", "reset"}));
    // The flag outlives the reset and stays up until ClearWasReset takes it down. No other flag is
    // left then, so the whole word reads 0.
    EXPECT_TRUE(graphics.GetStateFlags() & CGraphics::STATE_WAS_RESET);
    graphics.ClearWasReset();
    EXPECT_EQ(graphics.GetStateFlags(), 0u);
}

TEST(DirectGraphicsTest, ResetGivesUpWhileTheDeviceStaysLost)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CallbackLog log;
    graphics.SetResetCallbacks(LogLost, LogReset, &log);
    device.LoseDevice();
    // The first try loses the device again, so every further try fails too.
    D3D9FailNextResets(device.Device(), 1, D3DERR_DEVICELOST);
    // The counter belongs to the device and may already hold earlier resets, so the test compares
    // the difference.
    const UINT resetsBefore = D3D9ResetCallCount(device.Device());
    {
        ReportRecorder reports;
        EXPECT_EQ(graphics.RestoreLostDevice(true), D3DERR_DEVICELOST);
        // 0x88760868 is D3DERR_DEVICELOST as a report prints it.
        EXPECT_GE(reports.Count("hr=0x88760868"), 1u);
    }
    // One RestoreLostDevice call tries the device reset ten times before it gives up.
    EXPECT_EQ(D3D9ResetCallCount(device.Device()) - resetsBefore, 10u);
    EXPECT_EQ(graphics.GetStateFlags(), CGraphics::STATE_LOST);
    // The lost callback ran once for all ten tries, not once for each, and the reset callback did
    // not run.
    EXPECT_EQ(log.events, std::vector<std::string>{"lost"});
    // Until the device can be reset the recovery waits quietly.
    EXPECT_EQ(graphics.RestoreLostDevice(true), S_OK);
    D3D9AllowReset(device.Device());
    EXPECT_EQ(graphics.RestoreLostDevice(true), S_OK);
    EXPECT_EQ(graphics.GetStateFlags(), CGraphics::STATE_WAS_RESET);
    // The quiet wait added no event. The second "lost" belongs to the recovery that succeeded, so
    // a lost callback can run twice with no "reset" between and must cope with resources it has
    // already let go.
    EXPECT_EQ(log.events, (std::vector<std::string>{"lost", "lost", "reset"}));
}

TEST(DirectGraphicsTest, RecoveryWaitsWhileTheDeviceCannotBeReset)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CallbackLog log;
    graphics.SetResetCallbacks(LogLost, LogReset, &log);
    // Windowed without force there is nothing to do.
    D3D9LoseDevice(device.Device());
    EXPECT_EQ(graphics.RestoreLostDevice(false), S_OK);
    EXPECT_EQ(graphics.TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_TRUE(graphics.GetStateFlags() & CGraphics::STATE_LOST);
    // S_OK here means that nothing went wrong, not that the device is back: no callback ran and
    // the device is still lost. A caller has to look at the state flags to tell the two apart.
    EXPECT_EQ(graphics.RestoreLostDevice(true), S_OK);
    EXPECT_TRUE(log.events.empty());
    // Unlike the recovery call, presenting passes the loss on to its caller.
    EXPECT_EQ(graphics.Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    // From here on the device may be reset, and the same forced call that did nothing above now
    // does the whole recovery.
    D3D9AllowReset(device.Device());
    EXPECT_EQ(graphics.RestoreLostDevice(true), S_OK);
    EXPECT_EQ(log.events, (std::vector<std::string>{"lost", "reset"}));
    // The whole word is compared, so this also proves that STATE_LOST was taken down.
    EXPECT_EQ(graphics.GetStateFlags(), CGraphics::STATE_WAS_RESET);
    EXPECT_EQ(graphics.Present(nullptr, nullptr, nullptr, nullptr), S_OK);
}

TEST(DirectGraphicsTest, AResetFailingOtherwiseEndsWithItsFailure)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CVTexture* texture = nullptr;
    ASSERT_EQ(graphics.CreateTexture(&texture, 16, 1, kFormatDefault, false, "kept"), S_OK);
    CallbackLog log;
    graphics.SetResetCallbacks(LogLost, LogReset, &log);
    device.LoseDevice();
    // Just one reset fails, and with a code other than D3DERR_DEVICELOST, so the restore further
    // down can succeed without more preparation.
    D3D9FailNextResets(device.Device(), 1, D3DERR_DRIVERINTERNALERROR);
    {
        ReportRecorder reports;
        EXPECT_EQ(graphics.RestoreLostDevice(true), D3DERR_DRIVERINTERNALERROR);
        // 0x88760827 is D3DERR_DRIVERINTERNALERROR.
        EXPECT_GE(reports.Count("hr=0x88760827"), 1u);
    }
    // Nothing came back on a device that did not reset, and it is still lost.
    EXPECT_EQ(log.events, std::vector<std::string>{"lost"});
    // The CVTexture object lives on without a device texture, so code that keeps such a pointer
    // must expect null from GetTexture between a failed reset and the next good one.
    EXPECT_EQ(texture->GetTexture(), nullptr);
    EXPECT_EQ(graphics.GetStateFlags(), CGraphics::STATE_LOST);

    // The second restore fills the same CVTexture object again, so pointers to it stay usable
    // across the failure.
    EXPECT_EQ(graphics.RestoreLostDevice(true), S_OK);
    EXPECT_NE(texture->GetTexture(), nullptr);
    EXPECT_EQ(graphics.GetStateFlags(), CGraphics::STATE_WAS_RESET);
}

TEST(DirectGraphicsTest, AFailingCallbackFailsTheReset)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CallbackLog log;
    log.lostAnswer = false;
    device.graphics.SetResetCallbacks(LogLost, LogReset, &log);
    ReportRecorder reports;
    EXPECT_EQ(device.graphics.Reset(CGraphics::MODE_WINDOWED, true), E_FAIL);
    // The flag has to come down on the failing path too. Were it left up, later resets would be
    // taken for nested ones and answer S_OK without doing anything, as the next test shows.
    EXPECT_EQ(device.graphics.GetStateFlags() & CGraphics::STATE_RESETTING, 0u);
    EXPECT_EQ(log.events, std::vector<std::string>{"lost"});
    EXPECT_GE(reports.Count("error"), 2u);
}

TEST(DirectGraphicsTest, CallsDuringAResetAnswerAtOnce)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CallbackLog log;
    std::vector<HRESULT> nested;
    // These calls come from the thread that is already resetting. Each answers S_OK at once; if
    // the nested Reset ran in full, it would call this callback again without end.
    log.onLost = [&](CGraphics* graphics) {
        EXPECT_TRUE(graphics->GetStateFlags() & CGraphics::STATE_RESETTING);
        nested.push_back(graphics->Reset(CGraphics::MODE_WINDOWED, true));
        nested.push_back(graphics->RestoreLostDevice(true));
        nested.push_back(graphics->TestCooperativeLevel());
    };
    device.graphics.SetResetCallbacks(LogLost, LogReset, &log);
    device.LoseDevice();
    EXPECT_EQ(device.graphics.RestoreLostDevice(true), S_OK);
    EXPECT_EQ(nested, (std::vector<HRESULT>{S_OK, S_OK, S_OK}));
    // A single pair of events proves that none of the nested calls started a reset of its own.
    EXPECT_EQ(log.events, (std::vector<std::string>{"lost", "reset"}));
}

TEST(DirectGraphicsTest, ResetReleasesBoundTexturesAndEveryVideoResource)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CVTexture* first = nullptr;
    CVTexture* second = nullptr;
    CVSurface* surface = nullptr;
    ASSERT_EQ(graphics.CreateTexture(&first, 32, 1, kFormatDefault, false, "first"), S_OK);
    ASSERT_EQ(graphics.CreateTexture(&second, 32, 1, kFormatDefault, true, "second"), S_OK);
    ASSERT_EQ(graphics.CreateSurface(&surface, 40, 30, kFormatDefault, true, false, "surface"), S_OK);
    // A device holds a reference to each texture bound to a stage, and Direct3D 9 refuses a reset
    // while video memory resources are alive. Dropping the CVTexture references alone would
    // therefore not be enough; the stages must be emptied as well.
    device.Device()->SetTexture(0, first->GetTexture());
    device.Device()->SetTexture(1, second->GetTexture());
    CallbackLog log;
    bool allReleased = false;
    // Samples the three objects in the middle of the reset. By the time the callback runs, their
    // device resources must already be gone, while the objects themselves can still be asked.
    log.onLost = [&](CGraphics*) {
        allReleased = !first->GetTexture() && !second->GetTexture() && !surface->GetSurface();
    };
    graphics.SetResetCallbacks(LogLost, LogReset, &log);
    device.LoseDevice();
    ASSERT_EQ(graphics.RestoreLostDevice(true), S_OK);
    EXPECT_TRUE(allReleased);
    EXPECT_NE(first->GetTexture(), nullptr);
    EXPECT_NE(second->GetTexture(), nullptr);
    EXPECT_NE(surface->GetSurface(), nullptr);
    EXPECT_EQ(surface->GetWidth(), 40u);

    // The callback reads all three objects, two of which are released next. Left in place, it
    // would use them after their release when the device is lost again below.
    log.onLost = nullptr;
    EXPECT_TRUE(graphics.ReleaseTexture(first));
    EXPECT_TRUE(graphics.ReleaseSurface(surface));
    EXPECT_FALSE(graphics.ReleaseTexture(nullptr));
    ReportRecorder reports;
    EXPECT_FALSE(graphics.ReleaseSurface(nullptr));
    EXPECT_EQ(reports.Count("error"), 1u);
    // What was released is no longer restored.
    device.LoseDevice();
    EXPECT_EQ(graphics.RestoreLostDevice(true), S_OK);
}

TEST(DirectGraphicsTest, OutOfVideoMemoryLeavesNoResourceBehind)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    // 2u << 20 is 2097152 bytes. A 1024 x 1024 image at 4 bytes a pixel needs 4194304, so neither
    // creation below can fit.
    D3D9SetVideoMemory(device.Device(), 2u << 20);
    CVTexture* texture = nullptr;
    CVSurface* surface = nullptr;
    {
        ReportRecorder reports;
        EXPECT_EQ(graphics.CreateTexture(&texture, 1024, 1, D3DFMT_A8R8G8B8, true, "big"), D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(texture, nullptr);
        EXPECT_GE(reports.Count("hr=0x8876017c"), 1u);
        // The report shows the format as the number that was passed in: 21 is D3DFMT_A8R8G8B8. The
        // surface report below likewise prints kFormatBackBuffer as 4294967295 and not the format
        // it stands for.
        EXPECT_EQ(reports.Count("Param : left=2097152byte, size=1024, levels=1, format=21, render=yes, name=\"big\""),
                  1u);
    }
    {
        ReportRecorder reports;
        EXPECT_EQ(graphics.CreateSurface(&surface, 1024, 1024, kFormatBackBuffer, false, true, "wide"),
                  D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(surface, nullptr);
        // The memory left is the same as in the first report, so the failed texture took none of
        // it.
        EXPECT_EQ(reports.Count("Param : left=2097152byte, width=1024, height=1024, format=4294967295, render=no, "
                                "lockable=yes, name=\"wide\""),
                  1u);
    }
    // A reset walks only what is registered.
    device.LoseDevice();
    EXPECT_EQ(graphics.RestoreLostDevice(true), S_OK);
    {
        ReportRecorder reports;
        // A missing output pointer and a missing device give different codes: E_INVALIDARG here,
        // E_FAIL once the device is destroyed.
        EXPECT_EQ(graphics.CreateTexture(nullptr, 16, 1, kFormatDefault, false, "none"), E_INVALIDARG);
        graphics.DestroyDevice();
        EXPECT_EQ(graphics.CreateTexture(&texture, 16, 1, kFormatDefault, false, "none"), E_FAIL);
        EXPECT_EQ(reports.Count("error"), 2u);
    }
}

TEST(DirectGraphicsTest, DeviceCallsRefuseOtherThreads)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    CVSurface* surface = nullptr;
    // Made on the owner thread, so that LoadBackBufferToSurface gets a valid target and can be
    // refused for its thread alone.
    ASSERT_EQ(graphics.CreateSurface(&surface, 800, 600, kFormatDefault, false, false, "capture"), S_OK);
    const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls = {
        {"TestCooperativeLevel", [&] { return graphics.TestCooperativeLevel(); }},
        {"RestoreLostDevice", [&] { return graphics.RestoreLostDevice(true); }},
        {"Reset", [&] { return graphics.Reset(CGraphics::MODE_WINDOWED, true); }},
        {"BeginScene", [&] { return graphics.BeginScene(); }},
        {"EndScene", [&] { return graphics.EndScene(); }},
        {"Present", [&] { return graphics.Present(nullptr, nullptr, nullptr, nullptr); }},
        {"Clear", [&] { return graphics.Clear(); }},
        {"SetPointSampling", [&] { return graphics.SetPointSampling(0); }},
        {"SetConfiguredFiltering", [&] { return graphics.SetConfiguredFiltering(0); }},
        {"SetMipmapEnable", [&] { return graphics.SetMipmapEnable(0, true); }},
        {"LoadBackBufferToSurface", [&] { return graphics.LoadBackBufferToSurface(surface->GetSurface()); }},
        {"FlushTempReleases", [&] { return graphics.FlushTempReleases(); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.first);
        ReportRecorder reports;
        // Starts as S_OK so that a call which never ran fails the check.
        HRESULT hr = S_OK;
        GraphicsTestDevice::OnOtherThread([&] { hr = call.second(); });
        EXPECT_EQ(hr, E_WRONG_THREAD);
        // A refused call leaves two error reports, not one.
        EXPECT_EQ(reports.Count("error"), 2u);
    }
    ReportRecorder reports;
    // Starts as true, so the false expected below must come from the call.
    bool viewport = true;
    // These calls return no HRESULT, so their refusal is judged by the reports and by state that
    // must not change.
    GraphicsTestDevice::OnOtherThread([&] {
        viewport = graphics.SetScreenViewport();
        EXPECT_FALSE(graphics.IsOwnerThread());
        graphics.SetDefaultTransforms();
        graphics.ApplyDefaultStateBlock();
        graphics.SetTempReleasePending(true);
        graphics.SetWindowedPosition(5, 5);
    });
    EXPECT_FALSE(viewport);
    // The total covers the whole block above. Adding or removing a call there, or changing how
    // much one of them reports, changes this number.
    EXPECT_EQ(reports.Count("error"), 11u);
    // The refused setter left the flag alone.
    EXPECT_EQ(graphics.GetStateFlags() & CGraphics::STATE_TEMP_RELEASE_PENDING, 0u);
}

TEST(DirectGraphicsTest, TheDeviceLockKeepsOtherThreadsWaiting)
{
    GraphicsTestDevice device;
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    // The device lock is held through the lost callback; another thread that
    // creates a resource meanwhile waits for the reset to end.
    CallbackLog log;
    std::thread creator;
    CVTexture* made = nullptr;
    bool madeDuringReset = false;
    log.onLost = [&](CGraphics* g) {
        // Read before the thread starts, as the baseline for the wait below. Taken later, it could
        // already include the new thread.
        const DWORD before = KernelBlockedThreads();
        // g is copied because it is a parameter of this callback, which returns while the thread
        // still runs. The variables taken by reference belong to the test body and last beyond the
        // join.
        creator = std::thread([&, g] {
            EXPECT_EQ(g->CreateTexture(&made, 16, 1, kFormatDefault, false, "late"), S_OK);
            // Read right after the texture is made. Had the lock let the thread through early, the
            // resetting flag would still be up.
            madeDuringReset = (g->GetStateFlags() & CGraphics::STATE_RESETTING) != 0;
        });
        // Holds the callback, and with it the reset, until the new thread is blocked. Without this
        // wait the thread might start after the reset had ended, and the test would pass without
        // ever meeting the lock.
        WaitForBlockedThreads(before, 1);
    };
    graphics.SetResetCallbacks(LogLost, LogReset, &log);
    device.LoseDevice();
    EXPECT_EQ(graphics.RestoreLostDevice(true), S_OK);
    // The other thread writes made and madeDuringReset without a lock of their own, so they may be
    // read only after the join.
    creator.join();
    EXPECT_FALSE(madeDuringReset);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetTexture(), nullptr);
}

TEST(DirectGraphicsTest, SamplerHelpersSetTheBootFilter)
{
    for (const bool mipmaps : {true, false}) {
        SCOPED_TRACE(mipmaps);
        GraphicsTestDevice device(GraphicsTestOptions{.textureFilter = 3, .mipmaps = mipmaps});
        ASSERT_EQ(device.Create(), D3D_OK);
        CGraphics& graphics = device.graphics;
        DWORD mag = 0, min = 0, anisotropy = 0;
        // Filter index 3 is linear magnification with anisotropic minification at 4. Asking the
        // helper keeps the expected values in step with the table that DeviceCaps uses.
        ASSERT_EQ(GetTextureFilterStates(3, &mag, &min, &anisotropy), S_OK);
        D3D9RecordCalls(device.Device(), true);
        EXPECT_EQ(graphics.SetConfiguredFiltering(1), S_OK);
        EXPECT_EQ(graphics.SetPointSampling(0), S_OK);
        EXPECT_EQ(graphics.SetMipmapEnable(0, true), S_OK);
        EXPECT_EQ(graphics.SetMipmapEnable(1, false), S_OK);
        std::vector<std::tuple<DWORD, DWORD, DWORD>> samplers;
        // Other recorded kinds of call are dropped, but the order of the sampler calls is kept.
        for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Device())) {
            if (call.kind == D3D9CallKind::SetSamplerState)
                samplers.emplace_back(call.stage, call.state, call.value);
        }
        std::vector<std::tuple<DWORD, DWORD, DWORD>> expected = {
            {1, D3DSAMP_MAGFILTER, mag},         {1, D3DSAMP_MINFILTER, min},
            {1, D3DSAMP_MAXANISOTROPY, anisotropy}, {0, D3DSAMP_MAGFILTER, D3DTEXF_POINT},
            {0, D3DSAMP_MINFILTER, D3DTEXF_POINT}, {0, D3DSAMP_MAXANISOTROPY, 1},
        };
        // With mipmaps on, enabling them takes two states: a linear mip filter and a bias of -1.0,
        // passed as its float bits because sampler values are DWORDs. With mipmaps off at boot,
        // the same request sets the mip filter to none and no bias.
        if (mipmaps) {
            expected.emplace_back(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
            expected.emplace_back(0, D3DSAMP_MIPMAPLODBIAS, std::bit_cast<DWORD>(-1.0f));
        } else {
            expected.emplace_back(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        }
        expected.emplace_back(1, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        // Compares the whole list, so an extra sampler call or a changed order in the helpers
        // fails here as well as a wrong value.
        EXPECT_EQ(samplers, expected);
    }
}

TEST(DirectGraphicsTest, DefaultTransformsViewportAndStateBlock)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 640, .height = 480});
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    IDirect3DDevice9* d3d = device.Device();
    D3DMATRIX projection{};
    d3d->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX expected;
    // A field of view of 45 degrees, an aspect of 640 / 480 and depths from 1 to 1000. Of the two
    // elements compared, _11 depends on the angle and the aspect, and _33 on the depths: 1000 /
    // 999, about 1.001.
    D3DXMatrixPerspectiveFovLH(&expected, 3.14159265f / 4.0f, 640.0f / 480.0f, 1.0f, 1000.0f);
    EXPECT_FLOAT_EQ(projection._11, expected._11);
    EXPECT_FLOAT_EQ(projection._33, expected._33);
    D3DMATRIX view{};
    d3d->GetTransform(D3DTS_VIEW, &view);
    // _43 is the shift along z in a row-vector matrix, so the world origin lands at depth 10 in
    // view space.
    EXPECT_FLOAT_EQ(view._43, 10.0f);

    // A viewport of 3 x 4 pixels at (1, 2), unlike the screen in every size, so the check below
    // cannot pass on values left from creation.
    const D3DVIEWPORT9 small{1, 2, 3, 4, 0.0f, 1.0f};
    d3d->SetViewport(&small);
    EXPECT_TRUE(graphics.SetScreenViewport());
    D3DVIEWPORT9 viewport{};
    d3d->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 640u);
    EXPECT_EQ(viewport.Height, 480u);

    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    graphics.ApplyDefaultStateBlock();
    // Starts as TRUE, so a read that failed to store a value would not pass for the default.
    DWORD blend = TRUE;
    d3d->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, static_cast<DWORD>(FALSE));
}

TEST(DirectGraphicsTest, ClearUsesTheClearColour)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 64});
    ASSERT_EQ(device.Create(), D3D_OK);
    // A COLORREF keeps red in its lowest byte: 0x00302010 is red 0x10, green 0x20, blue 0x30. The
    // pixel read back has red above green above blue, hence 0xFF102030.
    device.graphics.SetClearColor(0x00302010);
    EXPECT_EQ(device.graphics.Clear(), S_OK);
    std::vector<DWORD> pixels;
    ASSERT_EQ(D3D9ReadBackBuffer(device.Device(), pixels), D3D_OK);
    EXPECT_EQ(pixels[100], 0xFF102030u);
    // The clear colour set above is still in force, so black here shows that this call does not
    // use it.
    device.graphics.ClearToWindowBackground();
    ASSERT_EQ(D3D9ReadBackBuffer(device.Device(), pixels), D3D_OK);
    EXPECT_EQ(pixels[100], 0xFF000000u);
}

// The captures of effects and transitions meet back buffers and destinations of different formats.
TEST(DirectGraphicsTest, BackBufferCopiesConvertIntoTheFormatsTheDeviceConverts)
{
    const struct {
        UINT mode;
        D3DFORMAT screen;
        D3DFORMAT destination;
        bool texture;
    } cases[] = {
        {CGraphics::MODE_WINDOWED, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, true},
        {CGraphics::MODE_WINDOWED, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, false},
        {CGraphics::MODE_FULLSCREEN, D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, true},
        {CGraphics::MODE_FULLSCREEN, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, false},
        {CGraphics::MODE_FULLSCREEN, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, true},
    };
    constexpr UINT kWidth = 640;
    constexpr UINT kHeight = 480;
    // The texture edge is larger than the screen in both directions, so the copy fills only its
    // top-left 640 x 480 and its rows are longer than the screen's.
    constexpr UINT kEdge = 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "back buffer " << c.screen << ", destination " << c.destination);
        GraphicsTestDevice device(
            GraphicsTestOptions{.width = kWidth, .height = kHeight, .fullScreenFormat = c.screen});
        ASSERT_EQ(device.Create(), D3D_OK);
        CGraphics& graphics = device.graphics;
        // The requested full-screen format reaches the back buffer through this switch; the
        // windowed cases keep the format they were created with.
        if (c.mode == CGraphics::MODE_FULLSCREEN) {
            ASSERT_EQ(graphics.Reset(c.mode, false), S_OK);
        }
        ASSERT_EQ(graphics.GetBackBufferFormat(), c.screen);
        // Colours every one of the formats holds exactly, apart left and right, top and bottom.
        const D3DRECT left{0, 0, kWidth / 2, kHeight};
        const D3DRECT bottomRight{kWidth / 2, kHeight / 2, kWidth, kHeight};
        // Three clears leave yellow on the left, cyan at the top right and red at the bottom
        // right. A copy that is shifted or flipped then lands on the wrong colour. A D3DRECT holds
        // two corners, not a corner and a size.
        ASSERT_EQ(device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FFFF, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device.Device()->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFFFF00, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device.Device()->Clear(1, &bottomRight, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
        // The back buffer read as 32-bit pixels is the reference, and the first pixel is checked
        // so that a blank reference cannot match a blank copy.
        const std::vector<DWORD> screen = device.BackBuffer();
        ASSERT_EQ(screen[0], 0xFFFFFF00u);

        std::vector<DWORD> captured;
        UINT pitch = kWidth;
        if (c.texture) {
            CVTexture* texture = nullptr;
            ASSERT_EQ(graphics.CreateTexture(&texture, kEdge, 1, c.destination, true, "capture"), S_OK);
            ASSERT_EQ(graphics.CopyBackBufferToTexture(texture), S_OK);
            IDirect3DSurface9* level = nullptr;
            ASSERT_EQ(texture->GetTexture()->GetSurfaceLevel(0, &level), D3D_OK);
            EXPECT_EQ(D3D9ReadSurface(level, captured), D3D_OK);
            // GetSurfaceLevel adds a reference to the surface, which the caller has to give back.
            level->Release();
            pitch = kEdge;
        } else {
            CVSurface* surface = nullptr;
            ASSERT_EQ(graphics.CreateSurface(&surface, kWidth, kHeight, c.destination, true, false, "capture"),
                      S_OK);
            ASSERT_EQ(graphics.CopyBackBufferToSurface(surface->GetSurface()), S_OK);
            EXPECT_EQ(D3D9ReadSurface(surface->GetSurface(), captured), D3D_OK);
        }
        // The loops below index without a check, so a short read must end the test here.
        ASSERT_GE(captured.size(), static_cast<size_t>(pitch) * kHeight);
        size_t mismatches = 0;
        // The two images differ in row length for textures: pixel (5, 2) is entry 2 * 1024 + 5 =
        // 2053 of the capture but 2 * 640 + 5 = 1285 of the screen.
        for (size_t y = 0; y < kHeight; ++y)
            for (size_t x = 0; x < kWidth; ++x)
                mismatches += captured[y * pitch + x] != screen[y * kWidth + x];
        EXPECT_EQ(mismatches, 0u);
    }
}

TEST(DirectGraphicsTest, BackBufferCopies)
{
    GraphicsTestDevice device(GraphicsTestOptions{.width = 64, .height = 32});
    ASSERT_EQ(device.Create(), D3D_OK);
    CGraphics& graphics = device.graphics;
    // Red, as a COLORREF, which reads back as 0xFFFF0000.
    graphics.SetClearColor(0x000000FF);
    ASSERT_EQ(graphics.Clear(), S_OK);

    CVSurface* same = nullptr;
    CVSurface* other = nullptr;
    CVTexture* texture = nullptr;
    ASSERT_EQ(graphics.CreateSurface(&same, 64, 32, kFormatDefault, true, false, "same"), S_OK);
    ASSERT_EQ(graphics.CreateSurface(&other, 64, 32, D3DFMT_A4R4G4B4, true, false, "other"), S_OK);
    ASSERT_EQ(graphics.CreateTexture(&texture, 64, 1, kFormatBackBuffer, true, "capture"), S_OK);
    {
        ReportRecorder reports;
        // Not every format is converted: this A4R4G4B4 target is refused, where the test above
        // copies the same kind of back buffer into R5G6B5.
        EXPECT_EQ(graphics.CopyBackBufferToSurface(other->GetSurface()), E_INVALID_DATA);
        EXPECT_EQ(graphics.CopyBackBufferToSurface(nullptr), E_INVALIDARG);
        EXPECT_EQ(graphics.CopyBackBufferToTexture(nullptr), E_INVALIDARG);
        EXPECT_EQ(reports.Count("error"), 3u);
    }
    std::vector<DWORD> pixels;
    ASSERT_EQ(graphics.CopyBackBufferToSurface(same->GetSurface()), S_OK);
    ASSERT_EQ(D3D9ReadSurface(same->GetSurface(), pixels), D3D_OK);
    // Entry 2047 is the last pixel of the last row, so the copy reached the far corner.
    EXPECT_EQ(pixels[64 * 31 + 63], 0xFFFF0000u);

    ASSERT_EQ(graphics.CopyBackBufferToTexture(texture), S_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetTexture()->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(D3D9ReadSurface(level, pixels), D3D_OK);
    level->Release();
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    // The texture is 64 x 64 but the screen has 32 rows, so this is the last pixel the copy covers
    // and not the end of the texture.
    EXPECT_EQ(pixels[64 * 32 - 1], 0xFFFF0000u);

    // Into system memory through D3DX, whatever the format.
    CSSurface system;
    ASSERT_EQ(system.Create(&graphics, 64, 32, D3DFMT_R5G6B5), S_OK);
    ASSERT_EQ(graphics.LoadBackBufferToSurface(system.GetSurface()), S_OK);
    ASSERT_EQ(D3D9ReadSurface(system.GetSurface(), pixels), D3D_OK);
    EXPECT_EQ(pixels[5], 0xFFFF0000u);

    // An area, cut to the back buffer, goes to the same place and leaves the rest.
    graphics.SetClearColor(0x0000FF00);
    // The screen turns green while both destinations still hold red from the full copies, which
    // makes the extent of the next copies visible.
    ASSERT_EQ(graphics.Clear(), S_OK);
    // Cut to the 64 x 32 back buffer, this leaves columns 60 to 63 and rows 28 to 31, a block of 4
    // x 4 pixels.
    const RECT area{60, 28, 100, 50};
    ASSERT_EQ(graphics.CopyBackBufferToTexture(texture, &area), S_OK);
    ASSERT_EQ(graphics.LoadBackBufferToSurface(system.GetSurface(), &area), S_OK);
    ASSERT_EQ(texture->GetTexture()->GetSurfaceLevel(0, &level), D3D_OK);
    std::vector<DWORD> loaded;
    ASSERT_EQ(D3D9ReadSurface(level, pixels), D3D_OK);
    ASSERT_EQ(D3D9ReadSurface(system.GetSurface(), loaded), D3D_OK);
    level->Release();
    // Checks the block's first and last pixels, (60, 28) and (63, 31), then the neighbours just
    // outside it: (60, 27) above and (59, 31) to the left, which must still be red.
    for (const std::vector<DWORD>* copy : {&pixels, &loaded}) {
        EXPECT_EQ((*copy)[64 * 28 + 60], 0xFF00FF00u);
        EXPECT_EQ((*copy)[64 * 32 - 1], 0xFF00FF00u);
        EXPECT_EQ((*copy)[64 * 27 + 60], 0xFFFF0000u);
        EXPECT_EQ((*copy)[64 * 31 + 59], 0xFFFF0000u);
    }
}
