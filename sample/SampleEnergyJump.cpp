/*
 * Draws the energy-jump window with its buttons and row bars on one 512 by 512 sheet, and stores
 * the encoded PNG in the caller's shared pictures under ENERGY_JUMP_CONTENT.
 */
#include "sample/SampleEnergyJump.h"

#include "Game/scrpart/EnergyJump.h"
#include "sample/SampleCanvas.h"

namespace {

constexpr DWORD kInk = 0xFFF0F4FF;
constexpr DWORD kGreyInk = 0xFF707880;
constexpr DWORD kEdge = 0xFF8090B0;
// By state: normal, focused, pressed, disabled.
constexpr DWORD kButtonColours[4] = {0xFF304060, 0xFF5070A0, 0xFF80A0D0, 0xFF282C34};
// The window's parts as the window cuts them: states 0 to 2 from the second
// slot on, the disabled state first.
constexpr int kDisabledFirst[4] = {1, 2, 3, 0};

// The first rectangle is the disabled slot, not the normal one. For OK, with a step of 30 down,
// disabled lies at y 1 and normal, focused and pressed at 31, 61 and 91.
void Buttons(CSampleCanvas& canvas, const SampleRect first, const int stepX, const int stepY, const char* const label)
{
    for (int state = 0; state < 4; ++state) {
        const int slot = kDisabledFirst[state];
        const SampleRect button{first.x + stepX * slot, first.y + stepY * slot, first.width, first.height};
        canvas.Fill(button, kButtonColours[state])
            .Frame(button, 1, kEdge)
            .CentredText(button, label, state == 3 ? kGreyInk : kInk);
    }
}

std::vector<BYTE> Window()
{
    CSampleCanvas canvas("SG000 20", 512, 512);
    canvas.Fill({0, 0, 512, 512}, 0);
    const SampleRect window{1, 1, 320, 380};
    canvas.VerticalGradient(window, 0xF0203048, 0xF0101828).Frame(window, 2, kEdge);
    canvas.CentredText({1, 20, 320, 24}, "ENERGY JUMP", kInk);
    canvas.Frame({44, 62, 240, 226}, 1, kEdge);
    Buttons(canvas, {324, 1, 111, 28}, 0, 30, "OK");
    Buttons(canvas, {324, 121, 111, 28}, 0, 30, "CANCEL");
    // The scroll buttons step sideways instead, at x 324, 353, 382 and 411, so both sets fit below
    // the CANCEL faces.
    Buttons(canvas, {324, 241, 27, 20}, 29, 0, "UP");
    Buttons(canvas, {324, 263, 27, 20}, 29, 0, "DN");
    canvas.Fill({1, 384, 230, 27}, 0x80406080);
    canvas.Fill({1, 413, 230, 27}, 0xC0C08030).Frame({1, 413, 230, 27}, 1, 0xFFF0C040);
    canvas.Fill({1, 442, 230, 27}, 0xA04080C0).Frame({1, 442, 230, 27}, 1, kEdge);
    return canvas.Png();
}

}  // namespace

// The assignment replaces whatever picture the set already held under this key.
void AddSampleEnergyJumpPictures(ExclSharedPictures& shared)
{
    shared[ENERGY_JUMP_CONTENT] = Window();
}
