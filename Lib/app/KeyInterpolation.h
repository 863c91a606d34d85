#pragma once
// Interpolation between animation keys, used by the display-object key frames
// and the 3D scene objects.

// Hermite interpolation from p1 (t = 0) to p2 (t = 1) with tangents from the
// neighbouring keys p0, p3 and the key spacings d0 (p0..p1), d1 (p1..p2), d2 (p2..p3).
void CatmullRomInterpolate(float* out, float d0, float d1, float d2, float p0, float p1, float p2, float p3,
                           float t);
