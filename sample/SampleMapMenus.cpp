/*
 * Paints the strategy map's gauge art and command menu as flat shapes with short words. Positions
 * for the gauge, plate and digits come from the game's own rectangle tables, converted from edges
 * to origin and size, so the art follows those tables when they change. Two functions return a new
 * canvas, while the other two draw onto a canvas the caller already holds and leave the rest of it
 * as it was.
 */
#include "sample/SampleMapMenus.h"

#include <string>

#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGStatePanel.h"

namespace {

constexpr int kGaugeEdge = 128;
constexpr DWORD kPieceColour = 0xFFB0B8D0;
constexpr DWORD kPlateColour = 0xFF203048;
constexpr DWORD kEnemyDigit = 0xFFFF9090;
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kDisabledText = 0xFF707070;
constexpr DWORD kRowColour = 0xFF182030;
constexpr DWORD kSelectedRow = 0xFF3050A0;

// The tables store edges, the canvas wants a size: {10, 20, 30, 50} becomes {10, 20, 20, 30}.
SampleRect Rect(const RECT& rect)
{
    return SampleRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// The rows' words; codes without a command stay blank.
const char* MenuLabel(const DWORD code)
{
    switch (code) {
    case SLG_MENU_SAVE: return "SAVE";
    case SLG_MENU_LOAD: return "LOAD";
    case SLG_MENU_BGM: return "BGM";
    case SLG_MENU_SE: return "SOUND";
    case SLG_MENU_VOICE: return "VOICE";
    case SLG_MENU_SYSTEM_SE: return "SYSTEM SOUND";
    case SLG_MENU_CONFIG: return "CONFIG";
    case SLG_MENU_TITLE_REQUEST: return "TITLE";
    case SLG_MENU_SCREEN_MODE: return "WINDOW";
    case SLG_MENU_RETRY: return "RETRY";
    case SLG_MENU_STAY_OPPOSED: return "HOLD";
    case SLG_MENU_DESTINATION: return "MOVE";
    case SLG_MENU_TO_RESERVATION: return "TO RESERVED";
    case SLG_MENU_TO_TARGET: return "TO TARGET";
    case SLG_MENU_STAY: return "STAY";
    case SLG_MENU_CONSTRUCTION: return "BUILD";
    case SLG_MENU_TRAINING: return "TRAIN";
    case SLG_MENU_ENERGY_JUMP: return "JUMP";
    case SLG_MENU_UNIT_INFO: return "PARTY";
    case SLG_MENU_CHARACTER: return "STATUS";
    case SLG_MENU_REMOVE_BUILDING: return "REMOVE";
    case SLG_MENU_TUTORIALS: return "TUTORIAL";
    case SLG_MENU_TITLE: return "COMMAND";
    default: return "";
    }
}

}  // namespace

CSampleCanvas StrategyGaugePicture()
{
    CSampleCanvas picture("SIt.4ag", kGaugeEdge, kGaugeEdge);
    for (const RECT& rect : SLGGaugePictureRects())
        picture.Fill(Rect(rect), kPieceColour);
    return picture;
}

// The icon goes on after the plate, so it stays on top wherever the two rectangles overlap.
void DrawGaugeCounterPlate(CSampleCanvas& picture)
{
    const SampleRect plate = Rect(SLGGaugeCounterPlateRect());
    picture.VerticalGradient(plate, kPlateColour, 0xC0101820).Frame(plate, 1, kWhite);
    picture.Fill(Rect(SLGGaugeCounterIconRect()), kPieceColour).CentredText(Rect(SLGGaugeCounterIconRect()), "IT",
                                                                             kPlateColour);
}

// Code c has its row at (c - 1) * height, so code 1 is at the top and a code's place never depends
// on which other codes have words.
CSampleCanvas StrategyMapMenuStrip()
{
    const LONG width = SLG_MENU_ITEM_WIDTH;
    const LONG height = SLG_MENU_ITEM_HEIGHT;
    CSampleCanvas strip("SIt.4ag", 3 * width, kMapMenuRows * height);
    for (int row = 0; row < kMapMenuRows; ++row) {
        const std::string label = MenuLabel(static_cast<DWORD>(row + 1));
        // Both arrays are indexed by frame: 0 is disabled, 1 normal, 2 selected. The first two
        // share a background and differ only in text colour.
        const DWORD texts[] = {kDisabledText, kWhite, kWhite};
        const DWORD backs[] = {kRowColour, kRowColour, kSelectedRow};
        for (int frame = 0; frame < 3; ++frame) {
            const SampleRect cell{frame * width, row * height, width, height};
            strip.Fill(cell, backs[frame]);
            // A code without a word still gets its three backgrounds, which keeps the rows below
            // it in place.
            if (!label.empty())
                strip.CentredText(cell, label, texts[frame]);
        }
    }
    return strip;
}

void DrawGaugeDigits(CSampleCanvas& sheet)
{
    // A digit is its own index in both tables; the counter's table also holds the comma and colon
    // used below.
    const DigitGlyphTable& enemy = SLGGaugeNumberGlyphs(true);
    const DigitGlyphTable& counter = SLGPanelGlyphs();
    for (int digit = 0; digit < 10; ++digit) {
        sheet.CentredText(Rect(enemy.rects[digit]), std::to_string(digit), kEnemyDigit);
        sheet.CentredText(Rect(counter.rects[digit]), std::to_string(digit), kWhite);
    }
    // The font has no separator or colon: a dot low in the glyph, two dots in the middle.
    const RECT comma = counter.rects[kDigitGlyphComma];
    sheet.Fill({comma.left + 3, comma.top + 11, 2, 3}, kWhite);
    // The dots cover rows 5-6 and 10-11 of the glyph, leaving three rows between them.
    const RECT colon = counter.rects[kDigitGlyphColon];
    sheet.Fill({colon.left + 3, colon.top + 5, 2, 2}, kWhite).Fill({colon.left + 3, colon.top + 10, 2, 2}, kWhite);
}
