#pragma once
// Where a picture load writes: a system-memory surface made at the picture's
// size, or a square system-memory texture whose edge is the smallest power of
// two that holds the picture. Both are made on the program's graphics object.

#include "Platform/D3D9/D3D9Types.h"

class CSSurface;
class CSTexture;

class CPictureTarget {
public:
    explicit CPictureTarget(CSSurface* surface) : m_surface(surface) {}
    explicit CPictureTarget(CSTexture* texture) : m_texture(texture) {}

    bool IsNull() const { return !m_surface && !m_texture; }
    // A picture larger than the device's textures is refused (0x8007000D)
    // before anything is allocated.
    HRESULT Create(UINT width, UINT height, D3DFORMAT format);
    // The pixels the target holds (a texture's edge both ways) and its format.
    HRESULT GetDesc(UINT* width, UINT* height, D3DFORMAT* format);
    HRESULT Lock(const RECT* rect, DWORD flags, void** bits, INT* pitch);
    HRESULT Unlock();
    void Release();

private:
    CSSurface* m_surface = nullptr;
    CSTexture* m_texture = nullptr;
};

// 0x8007000D (reported) when either side is above the largest texture the
// device takes; S_OK without a device, which then refuses any creation itself.
HRESULT CheckPictureExtent(UINT width, UINT height);
