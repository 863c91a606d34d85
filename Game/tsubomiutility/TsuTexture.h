#pragma once
// Pictures as square power-of-two textures for the screen quads: decoded into
// a system-memory texture, then copied into a drawable video texture of the
// same edge; and rectangles of a picture cut into textures of their own.

#include <memory>

#include "Platform/D3D9/D3D9Types.h"

class CSTexture;
class CTexture;
class CVTexture;

struct TsuTextureSlot {
    TsuTextureSlot();
    ~TsuTextureSlot();
    TsuTextureSlot(const TsuTextureSlot&) = delete;
    TsuTextureSlot& operator=(const TsuTextureSlot&) = delete;

    CVTexture* videoTexture = nullptr;  // the graphics object's
    std::unique_ptr<CSTexture> systemTexture;
    RECT source{};  // where in a larger picture the slot was cut
    SIZE pictureSize{};  // the picture's own, written by the load
};

// The edge is the smallest power of two that holds width and height; format 0 is the default.
HRESULT TsuCreateVideoTexture(CVTexture** texture, UINT width, UINT height, D3DFORMAT format, LPCSTR name);
HRESULT TsuCreateSystemTexture(CSTexture* texture, UINT width, UINT height, D3DFORMAT format);
// Main thread only.
HRESULT TsuUploadTexture(CVTexture* video, CSTexture* system);
HRESULT TsuCreateTextureCopy(CVTexture** video, CSTexture* system, D3DFORMAT format, LPCSTR name);
// The PNG at the handle's position, into a texture made to hold it.
HRESULT TsuReadPngFromHandle(CSTexture* texture, HANDLE file, LPCSTR name, SIZE* size);
// Content n of the archive, without a video copy.
HRESULT TsuReadZpakTexture(CSTexture* texture, LPCSTR archivePath, DWORD contentNumber, SIZE* size);
// By name, or by number when the name is null; then the video copy.
HRESULT TsuLoadTextureFromZpak(CVTexture** video, CSTexture* system, LPCSTR archivePath, DWORD contentNumber,
                               LPCSTR contentName, SIZE* size);
HRESULT TsuLoadTextureSlotFromZpak(TsuTextureSlot& slot, LPCSTR archivePath, DWORD contentNumber);
void TsuReleaseTextureSlot(TsuTextureSlot& slot);

class CTsuTexture {
public:
    CTsuTexture() = default;
    virtual ~CTsuTexture();
    CTsuTexture(const CTsuTexture&) = delete;
    CTsuTexture& operator=(const CTsuTexture&) = delete;

    HRESULT Allocate(UINT count);
    // Slot i holds rectangle i of level 0 of the picture, cut to the picture's
    // texture; a rectangle with nothing left gives a slot without textures.
    HRESULT CreateFromRects(CTexture* picture, UINT count, const RECT* rects);
    void Release();

    UINT Count() const { return m_count; }
    TsuTextureSlot* Slot(UINT index) const { return index < m_count ? &m_slots[index] : nullptr; }

private:
    HRESULT CutSlot(TsuTextureSlot& slot, CTexture& picture, const RECT& rect);

    UINT m_count = 0;
    std::unique_ptr<TsuTextureSlot[]> m_slots;
};
