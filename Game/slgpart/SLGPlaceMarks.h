#pragma once
// What the works that mark places share: whether a place or a route shows,
// the flat quad of two triangles they draw, and the glowing ground ring.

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

// Additive, over everything (z-test always), the linear filter.
HRESULT SetGroundRingStates(IDirect3DDevice9* device);
// A ring of the picture's (0, 0, 32, 32) lying flat at the position, half-size `half`, grey at the brightness
// (0..256). E_INVALIDARG without a device or position, or for a half-size that is not a number.
HRESULT DrawActivePlaceObject(IDirect3DDevice9* device, const CTexture* ring, const float* position, float half,
                              int brightness);
