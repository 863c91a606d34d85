#pragma once
// Untextured pre-transformed triangles on the map's quad drawer: a tip and a
// base, sized by factors and turned about the plane's one-shot pivot.

#include "Game/sazamiutility/QuadDrawer.h"

// The tip at the middle of the top edge, the base along the bottom, before the turn; the tip takes the
// plane's colour 0, the base corners colours 1 and 2. The pivot is used up.
HRESULT DrawPlaneTriangle(QuadDrawer& plane, int x, int y, int width, int height, float factorX, float factorY,
                          int angle);
// The same about the middle of the scaled triangle.
HRESULT DrawPlaneTriangleCentred(QuadDrawer& plane, int x, int y, int width, int height, float factorX,
                                 float factorY, int angle);
