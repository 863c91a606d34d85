#pragma once
// Where a picture shows in an area of another size: as large as it fits with its
// proportions kept, centred between bars. A window's picture reaches the screen
// so, and its mouse positions come back through the same placement.

#include "Platform/Win32Types.h"

struct Letterbox {
    double scale = 1;
    double left = 0;
    double top = 0;

    // The area's position of a picture position, and the picture position under an area position.
    double AreaX(double pictureX) const { return left + pictureX * scale; }
    double AreaY(double pictureY) const { return top + pictureY * scale; }
    double PictureX(double areaX) const { return (areaX - left) / scale; }
    double PictureY(double areaY) const { return (areaY - top) / scale; }
};

// The identity when either size is empty.
Letterbox FitCentred(SIZE picture, SIZE area);
