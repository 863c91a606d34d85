/*
 * Draws the logo from simple shapes and returns it as PNG bytes together with the wait screen's
 * picture, each under its content name.
 */
#include "sample/SampleWaitLogo.h"

#include "fixtures/WaitScreenPicture.h"

CSampleCanvas LogoPicture()
{
    CSampleCanvas canvas("logo.png", 800, 600);
    canvas.VerticalGradient({0, 0, 800, 600}, 0xFF101830, 0xFF000000);
    // The smaller disc leaves a ring 30 pixels thick.
    canvas.Ellipse({300, 160, 200, 200}, 0xFFE8C060).Ellipse({330, 190, 140, 140}, 0xFF182038);
    canvas.Ellipse({370, 230, 60, 60}, 0xFFF0F4FF);
    canvas.Fill({250, 410, 300, 6}, 0xFFE8C060).Frame({200, 120, 400, 340}, 2, 0xFF8090B0);
    return canvas;
}

std::vector<ZpakContent> WaitScreenAndLogoContents()
{
    return {{"WaitScreen.4ag", WriteWaitScreenPicture()}, {"logo.png", LogoPicture().Png()}};
}
