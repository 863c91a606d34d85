/*
 * Fits one size into another by the smaller axis ratio.
 */
#include "Platform/Window/Letterbox.h"

#include <algorithm>

Letterbox FitCentred(SIZE picture, SIZE area)
{
    if (picture.cx <= 0 || picture.cy <= 0 || area.cx <= 0 || area.cy <= 0)
        return Letterbox{};
    // 640x480 in 1920x1080: min(3, 2.25) = 2.25, leaving (1920 - 1440) / 2 = 240 at the left.
    const double scale = std::min(static_cast<double>(area.cx) / picture.cx, static_cast<double>(area.cy) / picture.cy);
    return Letterbox{scale, (area.cx - picture.cx * scale) / 2, (area.cy - picture.cy * scale) / 2};
}
