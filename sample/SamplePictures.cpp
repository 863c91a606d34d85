#include "sample/SamplePictures.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr DWORD kWhite = 0xFFF0F4FF;
constexpr DWORD kPanel = 0xC0182848;

// A tray button as the tray places it: its hit rectangle on the tray, its
// picture's offset from that and size, the picture's column and its rows for
// the disabled, normal, hover and pressed states.
struct TrayButton {
    const char* label;
    SampleRect hit;
    int offsetX;
    int offsetY;
    int width;
    int height;
    int x;
    int rows[4];
};

constexpr TrayButton kTrayButtons[] = {
    {"AUTO", {73, 23, 53, 14}, 7, -4, 46, 24, 0, {187, 212, 237, 262}},
    {"SKIP", {73, 43, 53, 14}, 9, -6, 44, 30, 47, {187, 218, 249, 280}},
    {"HISTORY", {73, 62, 53, 14}, 8, -5, 44, 29, 92, {187, 217, 247, 277}},
    {"SAVE", {73, 83, 53, 14}, 9, -5, 44, 25, 137, {187, 213, 239, 265}},
    {"LOAD", {73, 105, 53, 14}, 7, -6, 46, 26, 182, {187, 214, 241, 268}},
    {"SETTINGS", {73, 124, 53, 14}, -7, -6, 64, 29, 229, {187, 217, 247, 277}},
    {"HIDE", {103, 168, 23, 17}, -2, -3, 22, 23, 182, {0, 24, 48, 72}},
    {"PIN", {70, 149, 56, 14}, -1, -3, 56, 17, 126, {68, 85, 102, 119}},
};
constexpr int kPinOnRows[] = {0, 17, 34, 51};
// The faces by state: disabled, normal, hover, pressed.
struct TrayLook {
    DWORD ground;
    DWORD edge;
    DWORD text;
};
constexpr TrayLook kTrayLooks[] = {{0xFF484C54, 0xFF707880, 0xFF9098A0},
                                   {0xFF305890, 0xFF90B0E0, kWhite},
                                   {0xFF4878C0, kWhite, kWhite},
                                   {0xFFA07020, 0xFFFFE080, kWhite}};
// Inside the tray's frame, which the faces must leave visible.
constexpr int kTrayInnerRight = 124;
constexpr int kTrayInnerBottom = 183;

// A button's face within its picture: the picture's columns and the hit
// rectangle's rows, inside the tray's frame, so that faces do not overlap
// and none reaches past the tray.
SampleRect TrayButtonFace(const TrayButton& button)
{
    const int originX = button.hit.x + button.offsetX;
    const int originY = button.hit.y + button.offsetY;
    const int top = std::max(-button.offsetY, 0);
    const int bottom = std::min({-button.offsetY + button.hit.height, button.height, kTrayInnerBottom - originY});
    const int right = std::min(button.width, kTrayInnerRight - originX);
    return {0, top, right, bottom - top};
}

void TrayButtonCell(CSampleCanvas& canvas, const SampleRect& face, const char* label, const TrayLook& look)
{
    canvas.Fill(face, look.ground).Frame(face, 1, look.edge).CentredText(face, label, look.text);
}

// The adventure menu's labels by their row in the picture.
struct MenuLabel {
    int y;
    const char* text;
};

constexpr MenuLabel kMenuLabels[] = {
    {16, "SAVE"},          {32, "LOAD"},         {48, "AUTO-SAVES"},    {64, "MUSIC"},
    {80, "SOUND EFFECTS"}, {96, "VOICES"},       {112, "SYSTEM SOUNDS"}, {128, "SETTINGS"},
    {144, "BACK TO TITLE"}, {160, "FULL SCREEN"}, {176, "BACK LOG"},      {192, "HIDE WINDOWS"},
    {208, "START"},        {224, "CHOICE 1"},    {240, "CHOICE 2"},     {256, "CHOICE 3"},
    {272, "MISSION 1"},    {288, "MISSION 2"},   {304, "MISSION 3"},
};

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
    for (const TrayButton& button : kTrayButtons) {
        const SampleRect face = TrayButtonFace(button);
        for (int state = 0; state < 4; ++state)
            TrayButtonCell(canvas, {button.x + face.x, button.rows[state] + face.y, face.width, face.height},
                           button.label, kTrayLooks[state]);
    }
    // The pin while auto-hide is off: the faces one state brighter.
    const TrayButton& pin = kTrayButtons[std::size(kTrayButtons) - 1];
    const SampleRect face = TrayButtonFace(pin);
    for (int state = 0; state < 4; ++state)
        TrayButtonCell(canvas, {pin.x + face.x, kPinOnRows[state] + face.y, face.width, face.height}, pin.label,
                       kTrayLooks[(state + 1) % 4]);
    return canvas;
}

CSampleCanvas AdventureMenuPicture()
{
    CSampleCanvas canvas("MenuItemAdv.png", 333, 320);
    // Columns: disabled, normal, selected (also pressed).
    const DWORD texts[] = {0xFF8890A0, kWhite, 0xFFFFFFFF};
    for (const MenuLabel& label : kMenuLabels)
        for (int column = 0; column < 3; ++column)
            canvas.Text(column * 111 + 4, label.y + 4, label.text, texts[column]);
    return canvas;
}

CSampleCanvas MenuPicture()
{
    CSampleCanvas canvas("MenuBase.png", 256, 256);
    // Entry backgrounds of 144 x 22: disabled, normal, selected, pressed; lit sides frame the menu.
    const DWORD grounds[] = {0xE0282C34, 0xE0203040, 0xF0305C98, 0xF04878B8};
    for (int state = 0; state < 4; ++state)
        canvas.Fill({0, 22 * state, 144, 22}, grounds[state]).Fill({0, 22 * state, 1, 22}, kWhite).Fill(
            {143, 22 * state, 1, 22}, kWhite);
    // Separators and the menu's top and bottom borders: a rule across the middle.
    canvas.Fill({0, 88, 144, 12}, grounds[1]).Fill({0, 88, 1, 12}, kWhite).Fill({143, 88, 1, 12}, kWhite);
    canvas.Fill({6, 93, 132, 1}, 0xFF8098C0);
    // Check and submenu boxes (12 x 13), submenu arrows (7 x 9), check marks (11 x 11): disabled, normal, selected, pressed.
    const DWORD marks[] = {0xFF707880, kWhite, 0xFFFFFFFF, 0xFFFFE080};
    for (int state = 0; state < 4; ++state) {
        const int top = 13 * state;
        canvas.Fill({144, top, 12, 13}, 0x80000000).Frame({144, top, 12, 13}, 1, marks[state]);
        for (int row = 0; row < 9; ++row)
            canvas.Fill({159, top + 2 + row, 1 + std::min(row, 8 - row), 1}, marks[state]);
        for (int step = 0; step < 4; ++step)
            canvas.Fill({169 + 1 + step, top + 1 + 5 + step, 2, 2}, marks[state]);
        for (int step = 0; step < 4; ++step)
            canvas.Fill({169 + 5 + step, top + 1 + 7 - 2 * step, 2, 2}, marks[state]);
    }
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
