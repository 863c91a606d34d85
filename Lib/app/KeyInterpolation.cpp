#include "Lib/app/KeyInterpolation.h"

namespace {

// Coincident keys give a zero spacing sum: the tangent is flat rather than a division by zero.
long double Tangent(long double spacing, long double spacingSum, long double difference)
{
    return spacingSum == 0 ? 0.0L : spacing / spacingSum * difference;
}

}  // namespace

void CatmullRomInterpolate(float* out, float d0, float d1, float d2, float p0, float p1, float p2, float p3,
                           float t)
{
    const long double m1 = Tangent(d1, static_cast<long double>(d0) + d1, static_cast<long double>(p2) - p0);
    const long double m2 = Tangent(d1, static_cast<long double>(d1) + d2, static_cast<long double>(p3) - p1);
    const long double tt = static_cast<long double>(t) * t;
    const long double ttt = tt * t;
    const long double h10 = ttt - 2 * tt + t;
    const long double h11 = ttt - tt;
    // h00 * p1 + h01 * p2 is formed as p1 + h01 * (p2 - p1), with both factors in single precision.
    const float h01 = static_cast<float>(3 * tt - 2 * ttt);
    const float span = p2 - p1;
    *out = static_cast<float>(p1 + static_cast<long double>(h01) * span + h10 * m1 + h11 * m2);
}
