/*
 * Runs a Direct3D 9 device on an SDL OpenGL context: its swap chain, resource creation,
 * presentation, loss and reset. At creation and at a reset, parameters pass through
 * ResolvePresentation, CheckSwapChain and BuildSwapChain in that order, so a refused request tears
 * nothing down. Texture names released on another thread gather in m_discarded until FlushDiscards
 * runs on the thread that made the device. The recursive m_mutex guards the memory counters, the
 * health state and the test records, and lets locked methods call one another. Draws held back in
 * m_pending and m_log must be drawn or dropped before what they use goes away.
 */
#include "Platform/D3D9/Device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Platform/D3D9/AdapterCaps.h"
#include "Platform/D3D9/Buffers.h"
#include "Platform/D3D9/StateBlock.h"
#include "Platform/D3D9/Texture.h"
#include "Platform/D3D9/VertexDeclaration.h"
#include "Platform/D3D9/WindowPicture.h"
#include "Platform/Window/SdlWindow.h"
#include "Platform/Window/Window.h"

namespace {

// Managed and scratch pools are refused, so the creation methods answer D3DERR_INVALIDCALL for
// them.
bool IsSupportedPool(D3DPOOL pool)
{
    return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_SYSTEMMEM;
}

}  // namespace

// The calling thread becomes the device thread for good, because m_thread is const. No OpenGL
// happens here; Initialize does that and can report failure.
Device::Device(IDirect3D9& direct3d, HWND window, SDL_Window* sdlWindow)
    : m_direct3dReference(direct3d, true), m_direct3d(direct3d), m_window(window), m_sdlWindow(sdlWindow),
      m_thread(std::this_thread::get_id()), m_videoMemory(kDefaultVideoMemory)
{
}

HRESULT Device::Create(IDirect3D9& direct3d, HWND window, D3DPRESENT_PARAMETERS& parameters,
                       IDirect3DDevice9** device)
{
    SDL_Window* const sdlWindow = GetSdlWindow(window);
    if (!sdlWindow || !device)
        return D3DERR_INVALIDCALL;
    // Resolution works on a copy, because it may fill in some fields and then fail. The caller's
    // structure changes only once the device is complete.
    D3DPRESENT_PARAMETERS resolved = parameters;
    HRESULT hr = ResolvePresentation(sdlWindow, resolved);
    if (FAILED(hr))
        return hr;
    Device* created = new Device(direct3d, window, sdlWindow);
    hr = created->Initialize(resolved);
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    parameters = resolved;
    // The device is registered for its window only after every step that can fail; the destructor
    // takes it out again.
    AddWindowDevice(*created);
    *device = created;
    return D3D_OK;
}

// Fills in defaults in place and may leave them there on failure, so callers pass a copy. It is
// static because Create needs the answer before a device exists.
HRESULT Device::ResolvePresentation(SDL_Window* window, D3DPRESENT_PARAMETERS& parameters)
{
    if (parameters.BackBufferCount > 3 || parameters.SwapEffect < D3DSWAPEFFECT_DISCARD ||
        parameters.SwapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE)
        return D3DERR_NOTAVAILABLE;
    const UINT interval = parameters.PresentationInterval;
    if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_ONE &&
        interval != D3DPRESENT_INTERVAL_IMMEDIATE)
        return D3DERR_INVALIDCALL;
    if (parameters.EnableAutoDepthStencil && parameters.AutoDepthStencilFormat != D3DFMT_D16)
        return D3DERR_NOTAVAILABLE;
    if (parameters.BackBufferCount == 0)
        parameters.BackBufferCount = 1;

    // Windowed mode accepts missing sizes and an unknown format. Full screen gets no such
    // defaults: its size has to equal a listed mode, so a zero width or height finds none unless a
    // mode lists it.
    if (parameters.Windowed) {
        if (parameters.FullScreen_RefreshRateInHz != 0)
            return D3DERR_INVALIDCALL;
        if (parameters.BackBufferFormat == D3DFMT_UNKNOWN)
            parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        if (!IsBackBufferFormat(parameters.BackBufferFormat))
            return D3DERR_NOTAVAILABLE;
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // Each dimension is filled in separately: an 800 by 600 window with a requested width of 0
        // and height of 480 gives 800 by 480. The floor of 1 prevents an empty back buffer when
        // the window reports size 0.
        if (parameters.BackBufferWidth == 0)
            parameters.BackBufferWidth = static_cast<UINT>(std::max(width, 1));
        if (parameters.BackBufferHeight == 0)
            parameters.BackBufferHeight = static_cast<UINT>(std::max(height, 1));
        return D3D_OK;
    }

    // Full screen: a mode the adapter lists, in one of its display formats.
    const D3DFORMAT format = parameters.BackBufferFormat;
    // Display modes are looked up without alpha, so an A8R8G8B8 back buffer is matched against the
    // X8R8G8B8 modes. Only the lookup uses the replaced format; parameters.BackBufferFormat keeps
    // its alpha.
    const D3DFORMAT display = format == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8
                              : format == D3DFMT_A1R5G5B5 ? D3DFMT_X1R5G5B5
                                                          : format;
    // A refresh rate of 0 accepts any rate: 1024 by 768 at 0 Hz matches the first listed mode of
    // that size, while 75 Hz needs a mode with exactly that rate.
    for (const D3DDISPLAYMODE& mode : DisplayModes(display)) {
        if (mode.Width == parameters.BackBufferWidth && mode.Height == parameters.BackBufferHeight &&
            (parameters.FullScreen_RefreshRateInHz == 0 || parameters.FullScreen_RefreshRateInHz == mode.RefreshRate))
            return D3D_OK;
    }
    return D3DERR_NOTAVAILABLE;
}

// Brings up the context, then the renderer, then the swap chain. On failure it leaves the finished
// parts in place, and Create's Release disposes of them.
HRESULT Device::Initialize(D3DPRESENT_PARAMETERS& parameters)
{
    // SDL applies these attributes only to contexts created afterwards, so they have to precede
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_context = SDL_GL_CreateContext(m_sdlWindow);
    if (!m_context) {
        std::fprintf(stderr, "D3D9 on OpenGL: no OpenGL context: %s\n", SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    // The version check and glGetString ask the current context, so it must be bound first.
    MakeCurrent();
    if (!GlRenderer::ContextIsUsable()) {
        std::fprintf(stderr, "D3D9 on OpenGL: OpenGL 3.0 is needed, the context has %s\n",
                     reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return D3DERR_NOTAVAILABLE;
    }
    m_renderer = std::make_unique<GlRenderer>();
    const HRESULT hr = CheckSwapChain(parameters);
    if (SUCCEEDED(hr))
        BuildSwapChain(parameters);
    return hr;
}

// The last reference may be released on any thread, so steps that need the context or the window's
// display mode are taken only on the device thread. The renderer goes before the context, since
// its OpenGL objects live there.
Device::~Device()
{
    RemoveWindowDevice(*this);
    // What a kept frame would draw goes with the back buffer.
    m_log.Drop();
    const bool here = OnDeviceThread();
    // A full-screen device gives the display back as it leaves.
    if (!m_parameters.Windowed && here)
        LeaveFullScreen(m_window);
    if (here)
        MakeCurrent();
    ReleaseBindings(m_state);
    ReleaseSwapChain();
    // Releasing the bindings and the back buffer can add texture names to the queue, so it is
    // emptied after both and while the renderer still exists.
    if (here)
        FlushDiscards();
    m_renderer.reset();
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

// Only compares and reserves nothing: the back buffer's bytes are not added to m_videoMemoryUsed
// here. BuildSwapChain has no way to report failure, so the conditions it relies on are tested
// here.
HRESULT Device::CheckSwapChain(const D3DPRESENT_PARAMETERS& parameters)
{
    const PixelFormat* const format = FindPixelFormat(parameters.BackBufferFormat);
    if (!format)
        return D3DERR_NOTAVAILABLE;
    std::lock_guard lock(m_mutex);
    const ULONGLONG bytes = Texture::ByteSize(*format, parameters.BackBufferWidth, parameters.BackBufferHeight, 1);
    if (m_videoMemoryUsed + bytes > m_videoMemory)
        return D3DERR_OUTOFVIDEOMEMORY;
    return D3D_OK;
}

// Needs a current context and no swap chain left from before. Besides making the buffers it puts
// all device state back to defaults, closes any scene and forgets the frame history, so nothing
// refers to the former back buffer.
void Device::BuildSwapChain(const D3DPRESENT_PARAMETERS& parameters)
{
    // Used below without a null test, because CheckSwapChain has already found this format.
    const PixelFormat* const format = FindPixelFormat(parameters.BackBufferFormat);
    m_parameters = parameters;
    m_backBuffer = std::make_unique<Surface>(*this, Surface::Kind::BackBuffer, *format, parameters.BackBufferWidth,
                                             parameters.BackBufferHeight, D3DPOOL_DEFAULT,
                                             (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
    if (parameters.EnableAutoDepthStencil) {
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(parameters.BackBufferWidth),
                              static_cast<GLsizei>(parameters.BackBufferHeight));
    }
    m_renderTarget = m_backBuffer.get();
    m_state = DeviceState::Defaults(parameters.EnableAutoDepthStencil != FALSE, FullViewport(m_backBuffer->GetImage()));
    m_inScene = false;
    m_history.Forget();
    m_keptPicture.reset();

    // Only the immediate interval turns off waiting for the vertical blank; the default interval
    // and interval one both become 1.
    SDL_GL_SetSwapInterval(parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // Full screen changes the display mode to the back buffer's size, as on Windows.
    if (parameters.Windowed)
        LeaveFullScreen(m_window);
    else
        EnterFullScreen(m_window, SIZE{static_cast<LONG>(parameters.BackBufferWidth),
                                       static_cast<LONG>(parameters.BackBufferHeight)});
    // Measured after the switch to or from full screen, which can change the drawable size.
    SDL_GL_GetDrawableSize(m_sdlWindow, &m_shownWidth, &m_shownHeight);
}

// Triangles still waiting in m_pending are thrown away, not drawn. Reset therefore calls
// SettleDraws long before it gets here.
void Device::ReleaseSwapChain()
{
    m_pending.vertexCount = 0;
    // m_renderTarget is a plain pointer that may point at the back buffer, so it is cleared before
    // the back buffer is destroyed.
    SetRenderTargetSurface(nullptr);
    m_backBuffer.reset();
    if (m_depth) {
        // Off the device thread the renderbuffer is not deleted by name, since no OpenGL call may
        // be made there. Only the destructor can come this way, as Reset turns other threads down.
        if (OnDeviceThread()) {
            m_renderer->ForgetRenderbuffer(m_depth);
            glDeleteRenderbuffers(1, &m_depth);
        }
        m_depth = 0;
    }
}

// The comparison avoids a needless context switch, as callers ask for the context before each
// piece of OpenGL work.
void Device::MakeCurrent()
{
    if (SDL_GL_GetCurrentContext() != m_context)
        SDL_GL_MakeCurrent(m_sdlWindow, static_cast<SDL_GLContext>(m_context));
}

void Device::DiscardGlTexture(GLuint name)
{
    std::lock_guard lock(m_mutex);
    if (OnDeviceThread() && m_renderer) {
        MakeCurrent();
        // A kept frame that samples this texture has not been drawn yet, so it is drawn while the
        // texture still exists.
        if (m_log.Samples(name))
            DepartFromLastFrame();
        // OpenGL may hand a deleted name out again, so the renderer must drop what it remembers
        // about it, or a new texture could be mistaken for the old one.
        m_renderer->ForgetTexture(name);
        glDeleteTextures(1, &name);
    } else {
        m_discarded.push_back(name);
    }
}

// Call it on the device thread with the context current. One sampled name in the queue is enough
// to have the kept frame drawn, and that happens before the first deletion.
void Device::FlushDiscards()
{
    std::lock_guard lock(m_mutex);
    if (std::any_of(m_discarded.begin(), m_discarded.end(), [&](GLuint name) { return m_log.Samples(name); }))
        DepartFromLastFrame();
    for (GLuint name : m_discarded) {
        m_renderer->ForgetTexture(name);
        glDeleteTextures(1, &name);
    }
    m_discarded.clear();
}

// Each successful claim in D3DPOOL_DEFAULT also counts as a reset blocker. Other pools leave both
// counters alone.
HRESULT Device::ClaimVideoMemory(D3DPOOL pool, ULONGLONG bytes)
{
    if (pool != D3DPOOL_DEFAULT)
        return D3D_OK;
    std::lock_guard lock(m_mutex);
    if (m_videoMemoryUsed + bytes > m_videoMemory)
        return D3DERR_OUTOFVIDEOMEMORY;
    m_videoMemoryUsed += bytes;
    ++m_resetBlockers;
    return D3D_OK;
}

// The exact counterpart of a successful default-pool claim. It does not look at the pool, so it
// must be called once per claim with the same byte count; otherwise the unsigned totals drift or
// wrap.
void Device::ReleaseVideoMemory(ULONGLONG bytes)
{
    std::lock_guard lock(m_mutex);
    m_videoMemoryUsed -= bytes;
    --m_resetBlockers;
}

void Device::AddResetBlocker()
{
    std::lock_guard lock(m_mutex);
    ++m_resetBlockers;
}

void Device::RemoveResetBlocker()
{
    std::lock_guard lock(m_mutex);
    --m_resetBlockers;
}

D3DVIEWPORT9 Device::FullViewport(const Image& image) const
{
    return D3DVIEWPORT9{0, 0, image.Width(), image.Height(), 0.0f, 1.0f};
}

HRESULT Device::TestCooperativeLevel()
{
    std::lock_guard lock(m_mutex);
    switch (m_health) {
    case Health::Lost:
        return D3DERR_DEVICELOST;
    case Health::NotReset:
        return D3DERR_DEVICENOTRESET;
    default:
        return D3D_OK;
    }
}

UINT Device::GetAvailableTextureMem()
{
    std::lock_guard lock(m_mutex);
    // SetVideoMemory can lower the limit below what is already in use, and the unsigned
    // subtraction would then wrap to a huge value.
    const ULONGLONG left = m_videoMemory > m_videoMemoryUsed ? m_videoMemory - m_videoMemoryUsed : 0;
    // Direct3D rounds to the nearest megabyte.
    const ULONGLONG rounded = ((left + (1ull << 19)) >> 20) << 20;
    // 1.5 MB left is 1572864 bytes; adding 524288 gives 2097152, so 2 MB is reported, while 1.4 MB
    // gives 1 MB. The cap is the largest whole megabyte that fits in 32 bits.
    return static_cast<UINT>(std::min<ULONGLONG>(rounded, 0xFFF00000ull));
}

HRESULT Device::GetDirect3D(IDirect3D9** direct3d)
{
    return HandOut(&m_direct3d, direct3d);
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = HalCaps();
    return D3D_OK;
}

// A refusal for a wrong thread or null parameters leaves the health as it was. A failure further
// on leaves the device lost or not reset, and WithGl then skips its work until a later call
// succeeds.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    std::lock_guard lock(m_mutex);
    ++m_resetCalls;
    if (!OnDeviceThread() || !parameters)
        return D3DERR_INVALIDCALL;
    // The old back buffer holds its frame in full, whether or not the reset succeeds.
    SettleDraws();
    if (m_health == Health::Lost)
        return D3DERR_DEVICELOST;
    // A lost device was answered above without using up a planned failure. After FailNextResets(2,
    // D3DERR_DEVICELOST) the first call fails and marks the device lost; the second planned
    // failure is reached only after AllowReset.
    if (m_failingResets > 0) {
        --m_failingResets;
        m_health = m_resetFailure == D3DERR_DEVICELOST ? Health::Lost : Health::NotReset;
        return m_resetFailure;
    }
    // Everything in video memory and every state block must be gone first.
    if (m_resetBlockers > 0 || m_backBuffer->OutsideReferences() > 0) {
        m_health = Health::NotReset;
        return D3DERR_INVALIDCALL;
    }
    D3DPRESENT_PARAMETERS resolved = *parameters;
    HRESULT hr = ResolvePresentation(m_sdlWindow, resolved);
    if (SUCCEEDED(hr))
        hr = CheckSwapChain(resolved);
    // The old swap chain stays until the new one is sure to be made.
    if (FAILED(hr)) {
        m_health = Health::NotReset;
        return hr;
    }
    MakeCurrent();
    FlushDiscards();
    // The bindings are released before BuildSwapChain overwrites m_state with defaults.
    ReleaseBindings(m_state);
    ReleaseSwapChain();
    BuildSwapChain(resolved);
    *parameters = resolved;
    m_health = Health::Operational;
    return D3D_OK;
}

// The rectangles, window override and dirty region are ignored: the whole back buffer goes to the
// device's own window. Calling it between BeginScene and EndScene is refused.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    std::lock_guard lock(m_mutex);
    if (!OnDeviceThread() || m_inScene)
        return D3DERR_INVALIDCALL;
    Record(D3D9Call{D3D9CallKind::Present});
    // Triangles still waiting belong to this frame, so they are passed on before EndFrame decides
    // whether it repeats the last one.
    FlushDraws();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_sdlWindow, &width, &height);
    EndFrame(width, height);
    return WithGl(D3DERR_DEVICELOST, [&] {
        // A window without drawable area is not swapped, yet the call still succeeds and the frame
        // has been ended.
        if (width > 0 && height > 0) {
            m_renderer->PresentImage(m_backBuffer->GetImage(), width, height);
            SwapWindow(width, height);
        }
    });
}

// Leaves the back buffer and the frame log alone, and is allowed inside a scene. S_FALSE means
// there was nowhere to show the picture, which still passes SUCCEEDED.
HRESULT Device::PresentPicture(const DWORD* pixels, UINT width, UINT height, const RECT& where)
{
    if (!pixels || width == 0 || height == 0 || where.right <= where.left || where.bottom <= where.top)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    if (!OnDeviceThread())
        return D3DERR_INVALIDCALL;
    // The picture is placed in client coordinates; a minimised window has no client area to show it in.
    RECT client{};
    if (!GetClientRect(m_window, &client) || client.right <= 0 || client.bottom <= 0)
        return S_FALSE;
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_sdlWindow, &drawableWidth, &drawableHeight);
    if (drawableWidth <= 0 || drawableHeight <= 0)
        return S_FALSE;
    // Both sizes are passed on because the drawable can have more pixels than the client area on
    // high-density displays.
    return WithGl(D3DERR_DEVICELOST, [&] {
        m_renderer->PresentPicture(pixels, width, height, where, static_cast<UINT>(client.right),
                                   static_cast<UINT>(client.bottom), drawableWidth, drawableHeight);
        SwapWindow(drawableWidth, drawableHeight);
    });
}

void Device::SwapWindow(int width, int height)
{
    if (m_windowPictures->Keeping()) {
        // Read before the swap, since the window's back buffer contents are undefined afterwards.
        m_renderer->ReadWindow(width, height, m_windowPixels);
        m_windowPictures->Put(width, height, m_windowPixels);
    }
    SDL_GL_SwapWindow(m_sdlWindow);
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    // Only buffer 0 can be had, even when BackBufferCount asked for more, because a single back
    // buffer surface is made.
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    return HandOut<IDirect3DSurface9>(m_backBuffer.get(), surface);
}

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE*)
{
    if (!texture || width == 0 || height == 0 || width > HalCaps().MaxTextureWidth ||
        height > HalCaps().MaxTextureHeight || !IsSupportedPool(pool))
        return D3DERR_INVALIDCALL;
    const PixelFormat* pixelFormat = FindPixelFormat(format);
    if (!pixelFormat)
        return D3DERR_INVALIDCALL;
    const bool generates = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
    if (pool != D3DPOOL_DEFAULT && (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP)))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && (usage & D3DUSAGE_DYNAMIC))
        return D3DERR_INVALIDCALL;
    // Zero levels asks for the full chain, and more levels than the size allows is an error. With
    // automatic mipmaps the caller may ask for 0 or 1 and gets one level.
    const UINT chain = FullMipChain(width, height);
    if (generates && levels > 1)
        return D3DERR_INVALIDCALL;
    if (levels > chain)
        return D3DERR_INVALIDCALL;
    const UINT made = generates ? 1 : levels == 0 ? chain : levels;

    std::lock_guard lock(m_mutex);
    // Automatic mipmaps are charged for the full chain although the texture is made with one
    // level. The lock is already held here, and ClaimVideoMemory takes it again, which the
    // recursive mutex permits.
    const HRESULT hr = ClaimVideoMemory(pool, Texture::ByteSize(*pixelFormat, width, height, generates ? chain : made));
    if (FAILED(hr))
        return hr;
    *texture = new Texture(*this, *pixelFormat, width, height, made, usage, pool);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE*)
{
    if (!buffer || length == 0 || !IsSupportedPool(pool))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    const HRESULT hr = ClaimVideoMemory(pool, length);
    if (FAILED(hr))
        return hr;
    *buffer = new VertexBuffer(*this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (!buffer || length == 0 || !IsSupportedPool(pool) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    const HRESULT hr = ClaimVideoMemory(pool, length);
    if (FAILED(hr))
        return hr;
    *buffer = new IndexBuffer(*this, length, usage, format, pool);
    return D3D_OK;
}

// Render targets take no pool argument and are charged to default-pool memory, so each one blocks
// a reset.
HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD,
                                   BOOL lockable, IDirect3DSurface9** surface, HANDLE*)
{
    const PixelFormat* pixelFormat = FindPixelFormat(format);
    if (!surface || !pixelFormat || width == 0 || height == 0 || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    const HRESULT hr = ClaimVideoMemory(D3DPOOL_DEFAULT, Texture::ByteSize(*pixelFormat, width, height, 1));
    if (FAILED(hr))
        return hr;
    *surface = new Surface(*this, Surface::Kind::RenderTarget, *pixelFormat, width, height, D3DPOOL_DEFAULT,
                           lockable != FALSE);
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE*)
{
    const PixelFormat* pixelFormat = FindPixelFormat(format);
    if (!surface || !pixelFormat || width == 0 || height == 0 || !IsSupportedPool(pool))
        return D3DERR_INVALIDCALL;
    std::lock_guard lock(m_mutex);
    // A surface in system memory passes without a claim and so does not hold up a reset.
    const HRESULT hr = ClaimVideoMemory(pool, Texture::ByteSize(*pixelFormat, width, height, 1));
    if (FAILED(hr))
        return hr;
    *surface = new Surface(*this, Surface::Kind::Plain, *pixelFormat, width, height, pool, true);
    return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock)
{
    if (type != D3DSBT_ALL || !stateBlock)
        return D3DERR_INVALIDCALL;
    *stateBlock = new StateBlock(*this);
    return D3D_OK;
}

// The elements are decoded once here and the layout is stored with the declaration, so a bad
// declaration fails at creation and not at a draw.
HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration)
{
    if (!elements || !declaration)
        return D3DERR_INVALIDCALL;
    const VertexLayout layout = DecodeDeclaration(elements);
    if (!layout.valid)
        return D3DERR_INVALIDCALL;
    *declaration = new VertexDeclaration(*this, elements, layout);
    return D3D_OK;
}

void Device::Lose()
{
    std::lock_guard lock(m_mutex);
    m_health = Health::Lost;
}

// Moves only a lost device on; an operational one stays as it is. A successful Reset is still
// needed afterwards.
void Device::AllowReset()
{
    std::lock_guard lock(m_mutex);
    if (m_health == Health::Lost)
        m_health = Health::NotReset;
}

void Device::FailNextResets(UINT count, HRESULT hr)
{
    std::lock_guard lock(m_mutex);
    m_failingResets = count;
    m_resetFailure = hr;
}

UINT Device::ResetCalls()
{
    std::lock_guard lock(m_mutex);
    return m_resetCalls;
}

void Device::SetVideoMemory(ULONGLONG bytes)
{
    std::lock_guard lock(m_mutex);
    m_videoMemory = bytes;
}

// Starting clears earlier calls, while stopping keeps them for TakeRecordedCalls. Taking them
// empties the list but does not stop recording.
void Device::RecordCalls(bool on)
{
    std::lock_guard lock(m_mutex);
    m_recording = on;
    if (on)
        m_calls.clear();
}

std::vector<D3D9Call> Device::TakeRecordedCalls()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_calls, {});
}

// Unlike RecordCalls, switching off also discards what was gathered, so take the uploads first.
void Device::KeepTextureUploads(bool on)
{
    std::lock_guard lock(m_mutex);
    m_keepingUploads = on;
    m_uploads.clear();
}

std::vector<D3D9TextureUpload> Device::TakeTextureUploads()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_uploads, {});
}

void Device::KeepWindowPictures(bool on)
{
    m_windowPictures->Keep(on);
}

UINT Device::GlDrawCount()
{
    std::lock_guard lock(m_mutex);
    return m_glDraws;
}

// Takes no lock itself; Present calls it with m_mutex held.
void Device::Record(D3D9Call call)
{
    if (m_recording)
        m_calls.push_back(std::move(call));
}

// Copies the whole image into argb, row by row from the top, one DWORD per pixel. The result is
// resized only after a successful read, so a failure leaves argb unchanged.
HRESULT Device::ReadImage(Image& image, std::vector<DWORD>& argb)
{
    std::lock_guard lock(m_mutex);
    if (image.InVideoMemory() && !OnDeviceThread())
        return D3DERR_INVALIDCALL;
    // Only images in video memory need OpenGL; one in system memory can be read from any thread.
    if (image.InVideoMemory()) {
        MakeCurrent();
        FlushDiscards();
    }
    const PixelFormat& format = image.Format();
    const UINT pitch = RowPitch(format, image.Width());
    std::vector<BYTE> pixels(static_cast<size_t>(pitch) * image.Height());
    const HRESULT hr = image.Read(image.Bounds(), pixels.data(), pitch);
    if (FAILED(hr))
        return hr;
    argb.resize(static_cast<size_t>(image.Width()) * image.Height());
    for (UINT y = 0; y < image.Height(); ++y) {
        // Source rows are pitch bytes apart, result rows Width() entries. With 2 bytes per pixel,
        // a width of 3 and a pitch of 8, pixel (2, 1) is read at byte 8 + 4 = 12 and stored at
        // index 3 + 2 = 5.
        for (UINT x = 0; x < image.Width(); ++x)
            argb[static_cast<size_t>(y) * image.Width() + x] =
                PixelToArgb(format, pixels.data() + static_cast<size_t>(y) * pitch + x * format.bytesPerPixel);
    }
    return D3D_OK;
}
