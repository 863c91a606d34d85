/*
 * Implements the IDirect3D9 entry object and the function that creates it. The queries describe a
 * single adapter, number 0, with a HAL device, drawing on the mode, format and caps helpers. They
 * tell a malformed request, answered with D3DERR_INVALIDCALL, from a well-formed one that is
 * unsupported, answered with D3DERR_NOTAVAILABLE. CreateDevice checks the request, settles the
 * window and leaves the rest to Device::Create. Direct3DCreate9 checks the SDK version and sets
 * the allocator's thresholds before it builds the object, which holds SDL's video subsystem for
 * its lifetime if that could be started.
 */
#include <malloc.h>

#include <mutex>

#include "Platform/D3D9/AdapterCaps.h"
#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/PixelFormat.h"
#include "Platform/Window/Sdl.h"
#include "Platform/Window/SdlWindow.h"

namespace {

// The entry object: one adapter, its HAL device; no reference rasteriser.
class Direct3D9 final : public ComObject<IDirect3D9> {
public:
    // A failed start is not fatal: m_video stays false, the object still answers queries, and the
    // destructor then skips the matching stop.
    Direct3D9() { m_video = StartSdl(SDL_INIT_VIDEO); }
    ~Direct3D9() override
    {
        if (m_video)
            StopSdl(SDL_INIT_VIDEO);
    }

    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override
    {
        if (adapter != 0 || !identifier)
            return D3DERR_INVALIDCALL;
        *identifier = AdapterIdentifier();
        return D3D_OK;
    }

    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        // The method has no error code to return, so an unknown adapter reports 0 modes.
        return adapter == 0 ? static_cast<UINT>(DisplayModes(format).size()) : 0;
    }

    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override
    {
        const auto modes = DisplayModes(format);
        if (adapter != 0 || !displayMode)
            return D3DERR_INVALIDCALL;
        // An empty list means the format has no modes. This test goes before the index test,
        // otherwise mode 0 of such a format would be reported as an invalid call.
        if (modes.empty())
            return D3DERR_NOTAVAILABLE;
        if (mode >= modes.size())
            return D3DERR_INVALIDCALL;
        *displayMode = modes[mode];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override
    {
        if (adapter != 0 || !displayMode)
            return D3DERR_INVALIDCALL;
        SDL_DisplayMode desktop{};
        // SDL is asked for display 0 only if video started. Without an answer the mode is 1024 by
        // 768 at 60 Hz, so callers get a usable size.
        if (!m_video || SDL_GetDesktopDisplayMode(0, &desktop) != 0)
            desktop = SDL_DisplayMode{0, 1024, 768, 60, nullptr};
        *displayMode = D3DDISPLAYMODE{static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                                      static_cast<UINT>(desktop.refresh_rate > 0 ? desktop.refresh_rate : 60),
                                      D3DFMT_X8R8G8B8};
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override
    {
        if (adapter != 0)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || !IsDisplayFormat(adapterFormat))
            return D3DERR_NOTAVAILABLE;
        // D3DFMT_UNKNOWN stands for the current display format, which makes sense only in a
        // window; fullscreen has to name its back buffer format.
        if (backBufferFormat == D3DFMT_UNKNOWN)
            return windowed ? D3D_OK : D3DERR_INVALIDCALL;
        return IsBackBufferFormat(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override
    {
        if (adapter != 0)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL || !IsDisplayFormat(adapterFormat))
            return D3DERR_NOTAVAILABLE;
        // The adapter format only has to be a display format; the answer then rests on the checked
        // format, its usage and the resource type.
        return IsResourceFormat(checkFormat, usage, resourceType) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat,
                                        D3DFORMAT targetFormat) override
    {
        if (adapter != 0)
            return D3DERR_INVALIDCALL;
        // StretchRect converts between any two colour formats the device stores.
        if (type != D3DDEVTYPE_HAL || !FindPixelFormat(sourceFormat) || !IsBackBufferFormat(targetFormat))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        if (adapter != 0 || !caps)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        *caps = HalCaps();
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override
    {
        if (adapter != 0 || !parameters || !device)
            return D3DERR_INVALIDCALL;
        if (type != D3DDEVTYPE_HAL)
            return D3DERR_NOTAVAILABLE;
        // Exactly one way of processing vertices.
        const DWORD processing = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                                  D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                  D3DCREATE_MIXED_VERTEXPROCESSING);
        // The masked bits must equal one flag exactly. Software (0x20) alone passes, while
        // software with hardware gives 0x60, which matches none of the three, as does 0 when no
        // flag is given.
        if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
            processing != D3DCREATE_MIXED_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        // The device window wins over the focus window; the one chosen must belong to an SDL
        // window, or creation is refused.
        const HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
        if (!GetSdlWindow(window))
            return D3DERR_INVALIDCALL;
        // Works on a copy, so that a failed creation leaves the caller's parameters untouched.
        // After success the caller gets the copy back, with the window filled in.
        D3DPRESENT_PARAMETERS resolved = *parameters;
        resolved.hDeviceWindow = window;
        const HRESULT hr = Device::Create(*this, window, resolved, device);
        if (SUCCEEDED(hr))
            *parameters = resolved;
        return hr;
    }

private:
    bool m_video = false;
};

// The software rasteriser takes and gives back some hundred blocks of 64 KB a
// frame. Left to glibc, the heap top is trimmed after a large frame and the
// blocks come back as fresh pages on every later frame, so that frame times
// depend on what the first frames drew; fixed thresholds keep the blocks in the heap.
void KeepRasterizerBlocksInTheHeap()
{
    static std::once_flag once;
    // The thresholds apply to the whole process, so they are set once, even if several threads
    // create entry objects together.
    std::call_once(once, [] {
        // Setting a threshold by hand also turns off glibc's own adjustment of it. Requests below
        // 32 MB can then come from the heap, and its top is given back only when more than 128 MB
        // of it lies free.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
    });
}

}  // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    // A caller built against other headers gets null, before any allocator setting is changed.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    KeepRasterizerBlocksInTheHeap();
    return new Direct3D9();
}
