#include "sample/SamplePictures.h"

#include <iterator>
#include <string>

namespace {

constexpr DWORD kWhite = 0xFFF0F4FF;
constexpr DWORD kPanel = 0xC0182848;

}  // namespace

CSampleCanvas SkinPicture()
{
    CSampleCanvas canvas("Window.4ag", 640, 96);
    // Message window: corners and edges of 32 around a 32 x 32 centre.
    canvas.Fill({0, 0, 96, 96}, kPanel).Frame({0, 0, 96, 96}, 3, kWhite).Frame({8, 8, 80, 80}, 1, 0x80A0B8D8);
    // Name window: corners and edges of 16.
    canvas.Fill({96, 0, 48, 48}, 0xE0304870).Frame({96, 0, 48, 48}, 2, kWhite);
    // Click-wait icon: four cells of 16 x 16, a dot that grows.
    for (int cell = 0; cell < 4; ++cell) {
        const int inset = 6 - 2 * cell;
        canvas.Ellipse({160 + cell * 16 + inset, inset, 16 - 2 * inset, 16 - 2 * inset}, kWhite);
    }
    return canvas;
}

CSampleCanvas ChoicePicture()
{
    CSampleCanvas canvas("Dest.4ag", 256, 256);
    // Outline bars of 242 x 52: disabled, ready, selected, held.
    const DWORD outlines[] = {0xFF707070, 0xFFD0D8E8, 0xFFFFE080, 0xFFFFA040};
    for (int state = 0; state < 4; ++state)
        canvas.Frame({0, 54 * state, 242, 52}, 3, outlines[state]);
    canvas.Fill({20, 216, 204, 29}, 0xB0101828);
    return canvas;
}

CSampleCanvas TrayPicture()
{
    CSampleCanvas canvas("SystemTray.4ag", 300, 320);
    canvas.Fill({0, 0, 126, 185}, kPanel).Frame({0, 0, 126, 185}, 2, kWhite);
    // Each button's picture column: disabled at row 187; normal, hover and pressed one below the other.
    struct Button {
        int x;
        int width;
        int height;
        int normalY;
    };
    const Button buttons[] = {{0, 46, 24, 212}, {47, 44, 30, 218}, {92, 44, 29, 217},
                              {137, 44, 25, 213}, {182, 46, 26, 214}, {229, 64, 29, 217}};
    const DWORD states[] = {0xFF606870, 0xFF4878C0, 0xFF70A8F0, 0xFFF0D070};
    for (const Button& button : buttons) {
        const int rows[] = {187, button.normalY, button.normalY + button.height + 1,
                            button.normalY + 2 * (button.height + 1)};
        for (int state = 0; state < 4; ++state)
            canvas.Fill({button.x, rows[state], button.width, button.height - 1}, states[state]);
    }
    // The hide-window button and the pin.
    for (int state = 0; state < 4; ++state) {
        canvas.Ellipse({182, state * 24, 22, 22}, states[state]);
        canvas.Fill({126, 68 + state * 17, 56, 16}, states[state]);
        canvas.Fill({126, state * 17, 56, 16}, states[(state + 1) % 4]);
    }
    return canvas;
}

CSampleCanvas AdventureMenuPicture()
{
    CSampleCanvas canvas("MenuItemAdv.png", 333, 320);
    const DWORD columns[] = {0xFF304868, 0xFF5888C8, 0xFF505458};
    for (int column = 0; column < 3; ++column)
        for (int y = 0; y < 320; y += 16)
            canvas.Fill({column * 111, y, 111, 16}, columns[column]).Fill({column * 111 + 8, y + 6, 60, 4}, kWhite);
    return canvas;
}

CSampleCanvas MenuPicture()
{
    CSampleCanvas canvas("MenuBase.png", 256, 256);
    canvas.Fill({0, 0, 256, 256}, 0xE0203040).Frame({0, 0, 256, 256}, 2, kWhite);
    return canvas;
}

CSampleCanvas BackgroundPicture(const int n)
{
    // A meadow by day, at sunset and at night: three scenes told apart at a glance.
    struct Palette {
        DWORD skyTop, skyBottom, light, hillBack, hillFront, groundTop, groundBottom;
    };
    static constexpr Palette kPalettes[] = {
        {0xFF3868B0, 0xFFF0C8A0, 0xFFFFF0C0, 0xFF587848, 0xFF486840, 0xFF507040, 0xFF283820},
        {0xFF802838, 0xFFF09040, 0xFFFFD070, 0xFF704030, 0xFF603020, 0xFF683828, 0xFF301810},
        {0xFF080818, 0xFF302858, 0xFFE0E0F0, 0xFF202838, 0xFF182030, 0xFF182028, 0xFF080C10},
    };
    const Palette& palette = kPalettes[(n - 1) % std::size(kPalettes)];
    CSampleCanvas canvas("bg0000.4ag", 800, 600);
    canvas.VerticalGradient({0, 0, 800, 420}, palette.skyTop, palette.skyBottom);
    canvas.Ellipse({560, 110, 120, 120}, palette.light);
    canvas.Ellipse({0, 360, 520, 160}, palette.hillBack).Ellipse({360, 340, 440, 180}, palette.hillFront);
    canvas.VerticalGradient({0, 420, 800, 180}, palette.groundTop, palette.groundBottom);
    return canvas;
}

CSampleCanvas BustupPicture()
{
    CSampleCanvas canvas("bu0000.4ag", 300, 500);
    canvas.Ellipse({30, 250, 240, 160}, 0xFF385890).Fill({30, 330, 240, 170}, 0xFF385890);
    canvas.Fill({125, 210, 50, 60}, 0xFFF0D0B8);
    canvas.Ellipse({80, 30, 140, 130}, 0xFF503020).Ellipse({92, 60, 116, 160}, 0xFFF0D0B8);
    canvas.Ellipse({120, 120, 14, 18}, 0xFF302020).Ellipse({166, 120, 14, 18}, 0xFF302020);
    return canvas;
}

CSampleCanvas CursorPicture(const int n)
{
    const DWORD colours[] = {0xFFFFFFFF, 0xFFFFE080, 0xFF80C0FF};
    CSampleCanvas canvas("cur" + std::to_string(n) + ".ani", 32, 32);
    for (int row = 0; row < 20; ++row)
        canvas.Fill({0, row, row / 2 + 1, 1}, colours[(n - 1) % 3]);
    return canvas;
}
