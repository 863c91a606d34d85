#pragma once
// The graphics object: the one Direct3D 9 device of the run, its window
// styles, the per-frame device calls, and the lists of video-memory textures
// and surfaces it releases before a reset and restores after it. Every
// operation holds the recursive device lock; those that use the device refuse
// threads other than the one that created it.

#include <cstdint>
#include <vector>

#include "Common/DirectGraphics/ResourceLock.h"
#include "Lib/app/DebugHierarchy.h"
#include "Lib/app/LinkList.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/Window/Window.h"

class CGraphics;
class CTexture;
class CVSurface;
class CVTexture;

// Texture and surface formats are Direct3D format numbers with two reserved values.
constexpr D3DFORMAT kFormatDefault = D3DFMT_UNKNOWN;  // textures: the boot record's; surfaces: the back buffer's
constexpr D3DFORMAT kFormatBackBuffer = static_cast<D3DFORMAT>(0xFFFFFFFFu);

// What start-up hands to the device creation.
struct SCreateDeviceParam {
    IDirect3D9* direct3d = nullptr;
    UINT adapter = D3DADAPTER_DEFAULT;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    HWND focusWindow = nullptr;
    DWORD behaviorFlags = 0;
    // The caller's; the creation writes back what the device resolved.
    D3DPRESENT_PARAMETERS* parameters = nullptr;
    D3DFORMAT fullScreenFormat = D3DFMT_UNKNOWN;
    D3DFORMAT defaultTextureFormat = D3DFMT_UNKNOWN;
    UINT textureFilter = 0;
    bool mipmapsAllowed = false;
};

// Told of a loss before the reset and of the reset after it; false fails the reset.
using GraphicsDeviceCallback = bool (*)(CGraphics* graphics, LPVOID userData);

class CGraphics {
public:
    static constexpr DWORD STATE_RESETTING = 0x1;
    static constexpr DWORD STATE_LOST = 0x2;
    static constexpr DWORD STATE_WAS_RESET = 0x4;
    static constexpr DWORD STATE_TEMP_RELEASE_PENDING = 0x8;
    static constexpr UINT MODE_WINDOWED = 0;
    static constexpr UINT MODE_FULLSCREEN = 1;

    CGraphics();
    virtual ~CGraphics();
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    // ---- set-up and teardown ----
    bool SetWindowStyles(UINT mode, DWORD style, DWORD exStyle);
    void ApplyWindowStyle(HWND window, UINT mode, UINT width, UINT height, bool show);
    // Switches the screen mode; before a device exists it only records the mode
    // (0x80040203). keepWindow leaves the window's style and place alone.
    HRESULT Reset(UINT mode, bool keepWindow);
    void SetWindowedPosition(int x, int y);
    void SetResetCallbacks(GraphicsDeviceCallback lost, GraphicsDeviceCallback reset, LPVOID userData);
    HRESULT CreateDevice(const SCreateDeviceParam& param);
    void DestroyDevice();
    void SetClearColor(COLORREF color);

    // ---- per frame ----
    HRESULT TestCooperativeLevel();
    HRESULT RestoreLostDevice(bool force);
    HRESULT BeginScene();
    // The default states and the whole-screen viewport, then BeginScene: how a screen's draw starts.
    HRESULT BeginScreenScene();
    HRESULT EndScene();
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND window, const RGNDATA* dirtyRegion);
    HRESULT Clear();
    bool SetScreenViewport();
    void ApplyDefaultStateBlock();
    void SetDefaultTransforms();
    HRESULT FlushTempReleases();
    // The consumers of a reset clear its mark once they have seen it.
    void ClearWasReset();

    // ---- sampler states of one stage ----
    HRESULT SetPointSampling(DWORD stage);
    HRESULT SetConfiguredFiltering(DWORD stage);
    HRESULT SetMipmapEnable(DWORD stage, bool enable);

    // ---- read access ----
    IDirect3DDevice9* GetDevice() const { return m_device; }
    HWND GetWindow() const { return m_window; }
    UINT GetBackBufferWidth() const { return m_parameters.BackBufferWidth; }
    UINT GetBackBufferHeight() const { return m_parameters.BackBufferHeight; }
    D3DFORMAT GetBackBufferFormat() const { return m_parameters.BackBufferFormat; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_parameters; }
    const D3DCAPS9& GetDeviceCaps() const { return m_caps; }
    const D3DADAPTER_IDENTIFIER9& GetAdapterIdentifier() const { return m_identifier; }
    D3DFORMAT GetDefaultTextureFormat() const { return m_defaultTextureFormat; }
    DWORD GetStateFlags() const { return m_state; }
    UINT GetScreenMode() const { return m_screenMode; }
    // A texture format argument (0, -1 or a format) as the device makes it now.
    D3DFORMAT ResolveTextureFormat(D3DFORMAT format) const;
    // The same for a surface, where 0 also means the back-buffer format.
    D3DFORMAT ResolveSurfaceFormat(D3DFORMAT format) const;

    bool IsVSyncOn() const;
    bool IsMipMapOff() const;
    // True before a device exists or on the thread that made it; otherwise reported.
    bool IsOwnerThread() const;

    // ---- video-memory resources ----
    HRESULT CreateTexture(CVTexture** texture, UINT size, UINT levels, D3DFORMAT format, bool renderTarget,
                          LPCSTR name);
    HRESULT CreateSurface(CVSurface** surface, UINT width, UINT height, D3DFORMAT format, bool renderTarget,
                          bool lockable, LPCSTR name);
    bool ReleaseTexture(CVTexture* texture);
    bool ReleaseSurface(CVSurface* surface);
    void UnregisterResource(const CDebugHierarchy* object);
    void SetTempReleasePending(bool on);

    // ---- back-buffer copies ----
    // The area (null: the whole back buffer, else cut to it) to the same place of the destination.
    HRESULT CopyBackBufferToSurface(IDirect3DSurface9* destination, const RECT* area = nullptr);
    HRESULT CopyBackBufferToTexture(CTexture* texture, const RECT* area = nullptr);
    HRESULT LoadBackBufferToSurface(IDirect3DSurface9* destination, const RECT* area = nullptr);

    // Clears the back buffer to the colour of the window class's brush and presents it.
    void ClearToWindowBackground();

private:
    struct AddressOrder {
        bool operator()(uintptr_t a, uintptr_t b) const { return a < b; }
    };
    template <class T>
    using ResourceList = CLinkList<uintptr_t, T*, AddressOrder>;

    bool IsOwnerOrReport() const;
    bool CanConvertBackBufferTo(D3DFORMAT format) const;
    // The area cut to the back buffer; null gives the whole back buffer.
    RECT BackBufferArea(const RECT* area) const;
    bool ReleaseVideoResources();
    bool RestoreVideoResources();
    HRESULT CaptureStateBlock();
    void ReleaseStateBlock();
    HRESULT SetSamplerStates(DWORD stage, DWORD mag, DWORD min, DWORD maxAnisotropy);
    template <class T>
    HRESULT NewListedResource(ResourceList<T>& list, const void* out, T** made);
    template <class T>
    bool ReleaseListed(ResourceList<T>& list, T* resource);
    template <class T>
    void DeleteAll(ResourceList<T>& list);

    CResourceLock m_lock;
    HWND m_window = nullptr;
    DWORD m_ownerThread = CResourceLock::kNoOwner;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_parameters{};
    D3DFORMAT m_fullScreenFormat = D3DFMT_UNKNOWN;
    UINT m_adapter = 0xFFFFFFFFu;
    bool m_mipmapsAllowed = false;
    DWORD m_styles[2] = {};
    DWORD m_exStyles[2] = {};
    int m_windowedX = 0;
    int m_windowedY = 0;
    UINT m_screenMode = MODE_WINDOWED;
    D3DADAPTER_IDENTIFIER9 m_identifier{};
    D3DCAPS9 m_caps{};
    DWORD m_state = 0;
    D3DFORMAT m_defaultTextureFormat = D3DFMT_UNKNOWN;
    DWORD m_magFilter = D3DTEXF_POINT;
    DWORD m_minFilter = D3DTEXF_POINT;
    DWORD m_maxAnisotropy = 1;
    ResourceList<CVTexture> m_textures;
    ResourceList<CVSurface> m_surfaces;
    std::vector<CDebugHierarchy*> m_registrations;
    GraphicsDeviceCallback m_deviceLost;
    GraphicsDeviceCallback m_deviceReset;
    LPVOID m_callbackData = nullptr;
    IDirect3DStateBlock9* m_stateBlock = nullptr;
    D3DCOLOR m_clearColor = 0xFF000000u;
};

extern CGraphics g_Graphics;
