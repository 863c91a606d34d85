#pragma once
// The strategy map's one screen quad drawer, the render-state presets of its
// 2D parts, the stretched and batch draws, and the bracket every map work
// draws in.

#include "Game/sazamiutility/QuadDrawer.h"

// Attached between SLGBeginDraw and SLGEndDraw only.
extern QuadDrawer g_MapPlane;

struct PlaneSprite {
    const CTexture* texture;  // null: untextured
    int x;
    int y;
    RECT source;
    int angle;  // degrees
    float scaleX;
    float scaleY;
    D3DCOLOR rgb;
    BYTE alpha;
};

// Blending from the source onto the destination factor, alpha-tested at the reference and up; nothing
// without a device.
HRESULT SLGSetBlendStates(IDirect3DDevice9* device, DWORD source, DWORD destination, DWORD alphaReference);
// Stage 0's colour and alpha: the texture times the diffuse colour.
void SLGSetTextureTimesDiffuse(IDirect3DDevice9* device);
// Attaches the device and sets the 2D states with the normal preset; 0.
HRESULT PlaneCtrlStartup(QuadDrawer& plane, IDirect3DDevice9* device);
// Each preset does nothing while the plane is detached.
HRESULT SetPlaneNormalBlend(QuadDrawer& plane);
HRESULT SetPlaneAddBlend(QuadDrawer& plane);
HRESULT SetPlaneMultiplyBlend(QuadDrawer& plane);
inline void DetachPlane(QuadDrawer& plane) { plane.device = nullptr; }

// The next quad's pivot at half the scaled source rectangle, the halves taken by a shift.
void SetPlaneCentrePivot(QuadDrawer& plane, const RECT& source, float scaleX, float scaleY);
// The quad's centre on (x, y).
HRESULT DrawPlaneCentred(QuadDrawer& plane, float x, float y, const CTexture* texture, const RECT& source,
                         float scaleX, float scaleY, int angle);
// The source (the whole texture when null) stretched over the destination; without a texture an
// untextured quad of the destination's size.
HRESULT BltStretch(QuadDrawer& plane, const RECT& destination, const CTexture* texture, const RECT* source,
                   float scaleX, float scaleY, int angle);

// With g_MapPlane at that depth, each sprite in its own colour and alpha, its top-left at (x, y); the first
// failure stops the batch.
HRESULT DrawPlaneSprites(int count, const PlaneSprite* sprites, float depth);
// The same with each sprite centred on (x, y).
HRESULT DrawPlaneSpritesCentred(int count, const PlaneSprite* sprites, float depth);
inline HRESULT PlaneCtrlDraw(int count, const PlaneSprite* sprites, float depth)
{
    return DrawPlaneSprites(count, sprites, depth);
}
inline HRESULT PlaneCtrlDrawCentered(int count, const PlaneSprite* sprites, float depth)
{
    return DrawPlaneSpritesCentred(count, sprites, depth);
}

// The 2D states straight on a device for quads inside a 3D scene: lighting and z writes off, alpha
// reference 16, the linear filter.
HRESULT SLGSet2DStatesNormal(IDirect3DDevice9* device);
HRESULT SLGSet2DStatesAdd(IDirect3DDevice9* device);
// Stage 0 linear (when the device filters linearly), else the configured filter, else point; 0.
HRESULT SLGSetLinerFiler(IDirect3DDevice9* device, BOOL linear, BOOL configured);

// Resets g_MapPlane, attaches it to the graphics device and begins the scene.
HRESULT SLGBeginDraw();
// Ends the scene; the plane is detached only when that succeeded.
HRESULT SLGEndDraw();
inline HRESULT SLGDrawBegin() { return SLGBeginDraw(); }
inline HRESULT SLGDrawEnd() { return SLGEndDraw(); }
