#pragma once
// IDirect3DDevice9 on an OpenGL context of the device window. The thread that
// creates the device is the only one that touches OpenGL; resources may be made,
// locked and released on any thread, and their OpenGL objects appear at first use.

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Platform/D3D9/ComObject.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/D3D9/DeviceState.h"
#include "Platform/D3D9/FrameHistory.h"
#include "Platform/D3D9/FrameLog.h"
#include "Platform/D3D9/GlApi.h"
#include "Platform/D3D9/GlRenderer.h"
#include "Platform/D3D9/Surface.h"

struct SDL_Window;

class Device final : public ComObject<IDirect3DDevice9> {
public:
    // `parameters` must have passed the adapter's checks; the resolved values are written back.
    static HRESULT Create(IDirect3D9& direct3d, HWND window, D3DPRESENT_PARAMETERS& parameters,
                          IDirect3DDevice9** device);
    ~Device() override;

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT GetDirect3D(IDirect3D9** direct3d) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const RGNDATA* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD multiSampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** stateBlock) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;

    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetVertexShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT startRegister, float* data, UINT vector4fCount) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, UINT stride) override;

    // Shows a picture of another part of the platform in the device's window (WindowPicture.h).
    HRESULT PresentPicture(const DWORD* pixels, UINT width, UINT height, const RECT& where);
    HWND Window() const { return m_window; }

    // For the resources and state blocks.
    bool OnDeviceThread() const { return std::this_thread::get_id() == m_thread; }
    void MakeCurrent();
    GlRenderer& Renderer() { return *m_renderer; }
    // Deletes the texture now on the device's thread, else at the device's next use of OpenGL.
    void DiscardGlTexture(GLuint name);
    void ReleaseVideoMemory(ULONGLONG bytes);
    // Objects that must be gone before a reset: resources in D3DPOOL_DEFAULT and state blocks.
    void AddResetBlocker();
    void RemoveResetBlocker();
    DeviceState CurrentState();
    void ApplyState(const DeviceState& state);
    // Draws the triangle lists waiting to be drawn as one; before anything that changes what they
    // draw with or reads what they draw. On the device's thread only; elsewhere they keep waiting.
    void FlushDraws();
    // Draws everything waiting, the triangle lists and the frame kept in case it repeats the last
    // one: before an image is read or written. The device's thread only; elsewhere nothing happens.
    void SettleDraws();
    // SettleDraws, and a frame whose back buffer is written so is always drawn.
    void BeforeImageWrite(const Image& image);

    // For tests (D3D9Testing.h).
    void Lose();
    void AllowReset();
    void FailNextResets(UINT count, HRESULT hr);
    UINT ResetCalls();
    void SetVideoMemory(ULONGLONG bytes);
    void RecordCalls(bool on);
    std::vector<D3D9Call> TakeRecordedCalls();
    void KeepTextureUploads(bool on);
    std::vector<D3D9TextureUpload> TakeTextureUploads();
    HRESULT ReadImage(Image& image, std::vector<DWORD>& argb);
    void KeepWindowPictures(bool on);
    std::shared_ptr<D3D9WindowPictureStore> WindowPictures() const { return m_windowPictures; }
    UINT GlDrawCount();

private:
    enum class Health { Operational, Lost, NotReset };

    Device(IDirect3D9& direct3d, HWND window, SDL_Window* sdlWindow);
    // Checks the parameters against the adapter and fills in what they leave to the device.
    static HRESULT ResolvePresentation(SDL_Window* window, D3DPRESENT_PARAMETERS& parameters);
    HRESULT Initialize(D3DPRESENT_PARAMETERS& parameters);
    // Whether a swap chain can be made for these parameters: a known format
    // and a back buffer that fits in video memory.
    HRESULT CheckSwapChain(const D3DPRESENT_PARAMETERS& parameters);
    // Only after CheckSwapChain said yes.
    void BuildSwapChain(const D3DPRESENT_PARAMETERS& parameters);
    void ReleaseSwapChain();
    // Video memory for a resource of the pool (nothing to claim outside D3DPOOL_DEFAULT).
    HRESULT ClaimVideoMemory(D3DPOOL pool, ULONGLONG bytes);
    void FlushDiscards();
    // Runs OpenGL work with the context current: D3DERR_INVALIDCALL from another
    // thread; on a lost device the work is skipped and the answer is `whenLost`.
    template <class Work>
    HRESULT WithGl(HRESULT whenLost, Work&& work)
    {
        if (!OnDeviceThread())
            return D3DERR_INVALIDCALL;
        if (m_health != Health::Operational)
            return whenLost;
        MakeCurrent();
        FlushDiscards();
        work();
        return D3D_OK;
    }
    void SetRenderTargetSurface(Surface* surface);
    // The bindings without a record: draws from client memory unbind them.
    void BindStreamSource(IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    void BindIndices(IDirect3DIndexBuffer9* buffer);
    RenderTarget CurrentTarget();
    RenderTarget BackBufferTarget();
    // Where clears and draws reach OpenGL, or the log of a frame that so far repeats the last one.
    void RenderClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z);
    void RenderDraw(const VertexLayout& layout, const DrawCall& call);
    // Whether a texture the next draw samples waits for writes from another thread.
    bool StageTexturesWait();
    // The kept frame is drawn (on the device's thread; elsewhere it waits for the next draw there):
    // put back from the kept picture of the same operations, or drawn and its picture kept.
    void DrawLog();
    // The frame is drawn after all: DepartFromLastFrame keeps it the next frame's model, SpoilFrame does not.
    void DepartFromLastFrame();
    void SpoilFrame();
    // At Present: the kept frame is dropped if it repeated the last one in full, else drawn.
    void EndFrame(int width, int height);
    HRESULT Draw(const DrawCall& call, UINT primitiveCount);
    // Successive triangle lists from memory under the same states and stride join one OpenGL draw.
    void QueueDraw(const VertexLayout& layout, const DrawCall& call);
    void Record(D3D9Call call);
    // The stored state takes the value; a change first sends the draws batched under the old one.
    template <class T>
    void ChangeState(T& stored, const T& value);
    // The stored state into `out`; a null `out` is refused.
    template <class T>
    HRESULT ReadState(const T& stored, T* out);
    // Puts what was drawn to the window's framebuffer on the screen (kept first for tests that ask).
    void SwapWindow(int width, int height);
    D3DVIEWPORT9 FullViewport(const Image& image) const;

    HeldReference m_direct3dReference;
    IDirect3D9& m_direct3d;
    const HWND m_window;
    SDL_Window* const m_sdlWindow;
    void* m_context = nullptr;
    const std::thread::id m_thread;
    std::recursive_mutex m_mutex;
    std::unique_ptr<GlRenderer> m_renderer;

    D3DPRESENT_PARAMETERS m_parameters{};
    std::unique_ptr<Surface> m_backBuffer;
    GLuint m_depth = 0;
    Surface* m_renderTarget = nullptr;
    DeviceState m_state;
    bool m_inScene = false;
    FrameHistory m_history;
    FrameLog m_log;
    // The digest of the operations whose picture (and depth, where they cover it) the renderer keeps:
    // frames that go their own way after the same start begin with a copy of it.
    std::optional<uint64_t> m_keptPicture;
    // The window's drawable size at the last Present.
    int m_shownWidth = 0;
    int m_shownHeight = 0;
    UINT m_glDraws = 0;
    std::vector<GLuint> m_discarded;
    struct PendingDraws {
        VertexLayout layout;
        UINT stride = 0;
        UINT vertexCount = 0;
        std::vector<BYTE> vertices;
    };
    PendingDraws m_pending;
    // The vertices being drawn while the next batch gathers (keeps both allocations).
    std::vector<BYTE> m_drawing;

    Health m_health = Health::Operational;
    UINT m_failingResets = 0;
    UINT m_resetCalls = 0;
    HRESULT m_resetFailure = D3D_OK;
    ULONGLONG m_videoMemory = 0;
    ULONGLONG m_videoMemoryUsed = 0;
    UINT m_resetBlockers = 0;

    bool m_recording = false;
    std::vector<D3D9Call> m_calls;
    bool m_keepingUploads = false;
    std::vector<D3D9TextureUpload> m_uploads;
    const std::shared_ptr<D3D9WindowPictureStore> m_windowPictures = std::make_shared<D3D9WindowPictureStore>();
    std::vector<DWORD> m_windowPixels;
};
