#pragma once
// What the works that mark places share: whether a place or a route shows,
// the flat quad of two triangles they draw, and the glowing ground ring.

#include <functional>

#include "Game/slgpart/SLGNodeLine.h"

class CSLGPlace;
class CTexture;

// The base half-sizes of the ground rings.
constexpr float SLG_PULSE_RING_HALF = 20.0f;
constexpr float SLG_NEXT_RING_HALF = 35.0f;

bool IsPlaceShown(const CSLGPlace& place);
// Neither end of the route is hidden.
bool IsRouteBetweenShownPlaces(const SLGRoute& node);

// The four corners as the triangles (2, 1, 0) and (3, 1, 2).
HRESULT DrawGroundQuad(IDirect3DDevice9* device, const SLGTrailVertex (&corners)[4]);

// The states of the marks drawn in the map's scene: the trail vertex format, lighting, culling and z writes
// off, the z-test by the comparison, source-alpha blending onto the destination factor, alpha 16 and up,
// stage 0 texture times diffuse and stage 1 off, then the filter.
HRESULT SetMapMarkStates(IDirect3DDevice9* device, DWORD shading, DWORD zFunc, DWORD destinationBlend, BOOL linear);
// A ring of the picture's (0, 0, 32, 32) lying flat at the position, half-size `half`, grey at the brightness
// (0..256). E_INVALIDARG without a device or position, or for a half-size that is not a number.
HRESULT DrawActivePlaceObject(IDirect3DDevice9* device, const CTexture* ring, const float* position, float half,
                              int brightness);
// Two rings at the position, additive and over everything; the first failure, reported.
HRESULT DrawGroundRings(IDirect3DDevice9* device, const CTexture* ring, const float* position,
                        const float (&halves)[2], const int (&brightness)[2]);
// `draw` between SLGBeginDraw and SLGEndDraw with the map camera's projection and view; the map camera must
// be set. The first failure.
HRESULT DrawInMapScene(const std::function<HRESULT(IDirect3DDevice9*)>& draw);
