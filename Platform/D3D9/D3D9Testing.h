#pragma once
// What tests can ask of a device besides Direct3D 9 itself: faults (a lost
// device, failing resets, too little video memory), a record of the calls it
// receives, and the pixels of a surface for comparisons. The game never calls these.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/D3D9/D3D9.h"

// TestCooperativeLevel answers D3DERR_DEVICELOST and Present fails until
// D3D9AllowReset; drawing does nothing meanwhile.
void D3D9LoseDevice(IDirect3DDevice9* device);
// The lost device can be reset: TestCooperativeLevel answers D3DERR_DEVICENOTRESET.
void D3D9AllowReset(IDirect3DDevice9* device);
// The next `count` calls of Reset fail with `hr`, leaving the device lost (but resettable
// unless `hr` is D3DERR_DEVICELOST).
void D3D9FailNextResets(IDirect3DDevice9* device, UINT count, HRESULT hr);
// How many times Reset was called on the device.
UINT D3D9ResetCallCount(IDirect3DDevice9* device);
// The video memory the device has in all; resources in D3DPOOL_DEFAULT beyond it
// fail with D3DERR_OUTOFVIDEOMEMORY.
void D3D9SetVideoMemory(IDirect3DDevice9* device, ULONGLONG bytes);

enum class D3D9CallKind {
    SetRenderState,
    SetTextureStageState,
    SetSamplerState,
    SetTexture,
    SetTransform,
    SetViewport,
    SetFVF,
    SetVertexDeclaration,
    SetVertexShader,
    SetVertexShaderConstantF,
    SetMaterial,
    SetStreamSource,
    SetIndices,
    SetRenderTarget,
    BeginScene,
    EndScene,
    Clear,
    Present,
    Draw,
};

struct D3D9Call {
    D3D9CallKind kind;
    // Stage, sampler or stream; the state, transform, flags, first register or
    // stream offset; its value, colour, register count or stride.
    DWORD stage = 0;
    DWORD state = 0;
    DWORD value = 0;
    // The texture, render target, declaration or buffer set; for draws the declaration drawn with.
    const void* object = nullptr;
    D3DMATRIX matrix{};
    D3DVIEWPORT9 viewport{};
    D3DMATERIAL9 material{};
    std::vector<float> constants{};
    // Draws: primitive type and count, vertex format, stride and the vertices drawn
    // (those the indices reach, from the lowest), and the indices as 32-bit values.
    D3DPRIMITIVETYPE primitive{};
    UINT primitiveCount = 0;
    DWORD fvf = 0;
    UINT stride = 0;
    std::vector<BYTE> vertices{};
    std::vector<UINT> indices{};
};

// Starts (or stops) keeping a record of the calls; starting drops an earlier record.
void D3D9RecordCalls(IDirect3DDevice9* device, bool on);
std::vector<D3D9Call> D3D9TakeRecordedCalls(IDirect3DDevice9* device);

// The pixels of a surface (any pool) as A8R8G8B8 values, rows top-down; a missing
// alpha reads as 255. Runs on the device's thread.
HRESULT D3D9ReadSurface(IDirect3DSurface9* surface, std::vector<DWORD>& argb);
// The same for back buffer 0.
HRESULT D3D9ReadBackBuffer(IDirect3DDevice9* device, std::vector<DWORD>& argb);

// One rectangle of one level that UpdateTexture copied into a texture.
struct D3D9TextureUpload {
    const void* texture = nullptr;
    UINT level = 0;
    RECT rect{};
};
// Starts (or stops) keeping what UpdateTexture copies; starting forgets earlier copies.
void D3D9KeepTextureUploads(IDirect3DDevice9* device, bool on);
std::vector<D3D9TextureUpload> D3D9TakeTextureUploads(IDirect3DDevice9* device);

struct D3D9WindowPicture {
    // How many pictures the device put in its window since keeping began.
    UINT shown = 0;
    int width = 0;
    int height = 0;
    // The last one, A8R8G8B8 rows top down, as the window's framebuffer held it.
    std::vector<DWORD> pixels;
};
// The last picture a device put in its window. Shared, so that a reader on another thread may
// hold it past the device's end: it then keeps the last picture shown.
class D3D9WindowPictureStore {
public:
    void Keep(bool on);
    bool Keeping() const;
    void Put(int width, int height, const std::vector<DWORD>& pixels);
    D3D9WindowPicture Last() const;
    // Called with each picture as it is put, on the device's thread, so that a test can look at it beside
    // the state it was drawn from, missing none. Once Watch returns, the watcher it replaced runs no more.
    // A watcher calls nothing of the device or the store.
    void Watch(std::function<void(const D3D9WindowPicture&)> watcher);

private:
    mutable std::mutex m_mutex;
    bool m_keeping = false;
    D3D9WindowPicture m_picture;
    std::function<void(const D3D9WindowPicture&)> m_watcher;
};
// Starts (or stops) keeping the last picture the device puts in its window, by Present or for
// another part of the platform; starting forgets an earlier one.
void D3D9KeepWindowPictures(IDirect3DDevice9* device, bool on);
D3D9WindowPicture D3D9LastWindowPicture(IDirect3DDevice9* device);
std::shared_ptr<const D3D9WindowPictureStore> D3D9WindowPictures(IDirect3DDevice9* device);
// Watches the device's pictures as they are put (see D3D9WindowPictureStore::Watch); null stops watching.
void D3D9WatchWindowPictures(IDirect3DDevice9* device, std::function<void(const D3D9WindowPicture&)> watcher);

// How many clears and draws the device has handed to OpenGL (successive triangle lists count
// as one). A frame that repeats the one before it is presented again without any.
UINT D3D9GlDrawCount(IDirect3DDevice9* device);
