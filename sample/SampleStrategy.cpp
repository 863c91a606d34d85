#include "sample/SampleStrategy.h"

#include <algorithm>
#include <string>

#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "Game/slgpart/SLGPlaceInfoWnd.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGStatePanel.h"
#include "Game/slgpart/SLGUnitDraw.h"
#include "Game/slgpart/SLGWait.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/Gaf004Writer.h"
#include "sample/SampleMap.h"
#include "sample/SampleMapMenus.h"

namespace {

constexpr int kSheetEdge = 256;
constexpr int kPanelEdge = 64;
constexpr int kDigitSheetWidth = 128;
// The unit numbers' row on top, the enemy digits, then the panel's and the counter's glyphs at y 32.
constexpr int kDigitSheetHeight = 48;
constexpr int kPanelSheetEdge = 256;
// The place window's sheet takes the place's name and its owner's name pictures in its lower part.
constexpr int kPlaceSheetEdge = 512;
// The glow along a route of the kind bit, the damaging way: red where the other routes glow blue.
constexpr int kKindTrailPicture = 3;
constexpr int kIconKinds = 6;
constexpr DWORD kPlayerColour = 0xFF3060D0;
constexpr DWORD kEnemyColour = 0xFFD03030;
constexpr DWORD kSpecialColour = 0xFF9030C0;
constexpr DWORD kOutline = 0xFFFFFFFF;

// Turns corners into position and size, with right and bottom exclusive: {10, 20, 42, 52} becomes
// x 10, y 20, 32 wide and 32 high.
SampleRect Rect(const RECT& rect)
{
    return SampleRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

DWORD IconColour(const int kind)
{
    // Kind 5 has to be tested first, because the test for 4 and above would take it too. Kinds 1
    // to 3 fall through to the player's colour.
    return kind == 5 ? kSpecialColour : kind >= 4 ? kEnemyColour : kPlayerColour;
}

// The unit icons of both tables, each kind outlined in white so its edges show.
CSampleCanvas IconSheet()
{
    CSampleCanvas sheet("SIt.4ag", kSheetEdge, kSheetEdge);
    // Starts at 1, so kind 0 gets no icon. Each kind is drawn twice, once per table.
    for (int kind = 1; kind < kIconKinds; ++kind)
        for (const bool current : {false, true}) {
            const SampleRect rect = Rect(GetUnitIconRect(kind, current));
            sheet.Fill(rect, IconColour(kind)).Frame(rect, 1, kOutline);
        }
    return sheet;
}

// The unit numbers' digits, each centred in its glyph rectangle.
CSampleCanvas DigitSheet()
{
    CSampleCanvas sheet("SIt.4ag", kDigitSheetWidth, kDigitSheetHeight);
    // Clears the sheet to zero alpha so that only the glyphs show. It must come before the digits
    // and the gauge's glyphs, which share the sheet.
    sheet.Fill({0, 0, kDigitSheetWidth, kDigitSheetHeight}, 0x00000000);
    for (int digit = 0; digit < 10; ++digit)
        sheet.CentredText(Rect(SLGUnitNumberGlyphs().rects[digit]), std::to_string(digit), kOutline);
    DrawGaugeDigits(sheet);
    return sheet;
}

// The state panel's three bar pieces and its four labels, with the IT gauge's counter plate below the bars.
CSampleCanvas PanelSheet()
{
    CSampleCanvas sheet("SIt.4ag", kPanelSheetEdge, kPanelSheetEdge);
    sheet.Fill({0, 0, kPanelSheetEdge, kPanelSheetEdge}, 0x00000000);
    // The bars start at y 0, 56 and 112 and are 55 high, which leaves one clear row between
    // neighbours.
    for (int bar = 0; bar < 3; ++bar)
        sheet.VerticalGradient({0, 56 * bar, 255, 55}, 0xE0304060, 0xE0101828).Frame({0, 56 * bar, 255, 55}, 1, kOutline);
    // The four labels join without gaps: 24 + 48 = 72, 72 + 48 = 120, 120 + 80 = 200, and 200 + 56
    // = 256 is the sheet's right edge.
    const SampleRect labels[] = {{24, 224, 48, 24}, {72, 224, 48, 24}, {120, 224, 80, 24}, {200, 224, 56, 24}};
    const char* const names[] = {"POOL", "STOCK", "RATE", "TIME"};
    for (int n = 0; n < 4; ++n)
        sheet.CentredText(labels[n], names[n], 0xFFE0E8FF);
    DrawGaugeCounterPlate(sheet);
    return sheet;
}

// The wait sign: a ring at (0, 0)-(32, 32) over its label at (0, 48)-(64, 64).
CSampleCanvas WaitSheet()
{
    CSampleCanvas sheet("SIt.4ag", 64, 64);
    // The inner ellipse and the small fill have zero alpha, so the shape relies on the canvas
    // replacing pixels, not blending them. The hole leaves a band 6 pixels thick, and the fill, 8
    // deep, cuts right through it at the top.
    sheet.Fill({0, 0, 64, 64}, 0x00000000)
        .Ellipse({0, 0, 32, 32}, 0xFFFFFFFF)
        .Ellipse({6, 6, 20, 20}, 0x00000000)
        .Fill({14, 0, 4, 8}, 0x00000000)
        .CentredText({0, 48, 64, 16}, "WAIT", kOutline);
    return sheet;
}

// The place window's pieces where it cuts them: the panel's top, body and foot, the building pictures and
// names with the level digits and the progress frame, the bar's icons beside its numbers, and the button by
// state. The name and owner pictures go into the free rows at (1, 464) and (367, 101) when a place is shown.
CSampleCanvas PlaceSheet()
{
    constexpr DWORD kGround = 0xE0203048;
    constexpr DWORD kPiece = 0xFF405878;
    CSampleCanvas sheet("SIt.4ag", kPlaceSheetEdge, kPlaceSheetEdge);
    sheet.Fill({0, 0, kPlaceSheetEdge, kPlaceSheetEdge}, 0x00000000);
    sheet.Fill({1, 31, SLG_PLACE_PANEL_WIDTH, 32}, kGround).Frame({1, 31, SLG_PLACE_PANEL_WIDTH, 32}, 1, kOutline);
    sheet.Fill({1, 62, SLG_PLACE_PANEL_WIDTH, 126}, kGround).Fill({1, 62, 1, 126}, kOutline);
    sheet.Fill({SLG_PLACE_PANEL_WIDTH, 62, 1, 126}, kOutline);
    sheet.Fill({1, 188, SLG_PLACE_PANEL_WIDTH, 7}, kGround).Fill({1, 194, SLG_PLACE_PANEL_WIDTH, 1}, kOutline);
    const DWORD buttons[4] = {0xFF304060, 0xFF405878, 0xFF6080B0, 0xFF80A0D0};
    const int buttonLeft[4] = {1, 89, 177, 265};
    for (int state = 0; state < 4; ++state) {
        const SampleRect button{buttonLeft[state], 1, 86, 28};
        sheet.Fill(button, buttons[state]).Frame(button, 1, kOutline).CentredText(button, "BUILD", kOutline);
    }
    for (int n = 1; n <= 12; ++n) {
        const SampleRect picture{1 + 61 * ((n - 1) % 6), 197 + 61 * ((n - 1) / 6), 59, 59};
        sheet.Fill(picture, kPiece).Frame(picture, 1, kOutline).CentredText(picture, "B" + std::to_string(n), kOutline);
        const SampleRect name{1 + 148 * ((n - 1) % 3), 319 + 28 * ((n - 1) / 3), 146, 26};
        sheet.Fill(name, kPiece).CentredText(name, "BUILDING " + std::to_string(n), kOutline);
    }
    sheet.CentredText({1, 431, 29, 23}, "LV", kOutline);
    const int digitLeft[9] = {32, 51, 70, 89, 108, 127, 144, 163, 182};
    for (int level = 1; level <= 9; ++level)
        sheet.CentredText({digitLeft[level - 1], 431, 17, 23}, std::to_string(level), kOutline);
    sheet.Frame({203, 431, 210, 31}, 1, kOutline).Text(207, 435, "WORK", kOutline);
    sheet.Fill({1, 456, 200, 5}, 0xFF60C060);
    const struct {
        SampleRect rect;
        const char* text;
    } icons[] = {{{315, 55, 121, 22}, "MOVE COST"}, {{334, 79, 22, 25}, "V1"}, {{334, 106, 23, 24}, "V2"},
                 {{334, 132, 23, 22}, "V3"},        {{334, 156, 22, 24}, "V4"}, {{315, 79, 16, 16}, "1"},
                 {{315, 97, 17, 16}, "2"},          {{315, 115, 16, 16}, "3"}, {{315, 133, 16, 17}, "4"},
                 {{315, 152, 17, 17}, "5"}};
    // The move cost's number stands in the right part of its wide plate.
    for (const auto& icon : icons)
        if (icon.rect.width > 100)
            sheet.Fill(icon.rect, kPiece).Text(icon.rect.x + 4, icon.rect.y + 8, icon.text, kOutline);
        else
            sheet.Fill(icon.rect, kPiece).CentredText(icon.rect, icon.text, kOutline);
    return sheet;
}

constexpr int kSamplePlaces = 8;
// Every owner but the none of 0: the player's is the last.
constexpr int kSampleOwners = SLG_PLAYER_OWNER;

// Pictures of one line of text each, named when a name is given.
std::vector<BYTE> TextPictures(const std::vector<std::pair<std::string, std::string>>& lines, const int width,
                               const int height, const char* const contentName)
{
    GafContainer container;
    for (const auto& [name, text] : lines) {
        CSampleCanvas canvas(contentName, width, height);
        canvas.Fill({0, 0, width, height}, 0xFF182030).CentredText({0, 0, width, height}, text, kOutline);
        GafPicture picture = GafPlanesPicture(canvas.Png(), GAF_PLANE_PNG);
        // A named picture carries its name as the first chunk, ahead of the picture data. Without
        // a name the chunk is left out, and only the picture's position tells it apart.
        if (!name.empty())
            picture.chunks.insert(picture.chunks.begin(), GafTextChunk("FTAG", name));
        container.pictures.push_back(picture);
    }
    return WriteGafContainer(container, contentName).bytes;
}

}  // namespace

// Names the pictures P0.png to P7.png, followed by one for each place of the sample map. The file
// name keeps the place's own spelling, while the drawn text is passed through CanvasCapitals.
std::vector<BYTE> StrategyPlaceNamePictures()
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (int n = 0; n < kSamplePlaces; ++n)
        lines.push_back({"P" + std::to_string(n) + ".png", "PLACE " + std::to_string(n)});
    for (const char* const name : SAMPLE_MAP_PLACES)
        lines.push_back({std::string(name) + ".png", CanvasCapitals(name)});
    return TextPictures(lines, 230, 27, SLG_PLACE_NAME_PICTURES);
}

// These pictures are unnamed, so their order matters: owner n is picture n - 1, and owner 1 comes
// first.
std::vector<BYTE> StrategyOccupationNamePictures()
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (int n = 1; n <= kSampleOwners; ++n)
        lines.push_back({"", "OWNER " + std::to_string(n)});
    return TextPictures(lines, 92, 25, SLG_OCCUPATION_NAME_PICTURES);
}

std::vector<CSampleCanvas> StrategyCommonPictures()
{
    std::vector<CSampleCanvas> pictures{IconSheet(), DigitSheet()};
    for (int n = 2; n < kStrategyCommonPictures; ++n) {
        if (n == SLG_PANEL_PICTURE || n == SLG_WAIT_PICTURE) {
            pictures.push_back(n == SLG_PANEL_PICTURE ? PanelSheet() : WaitSheet());
            continue;
        }
        if (n == static_cast<int>(SLG_PLACE_PICTURE)) {
            pictures.push_back(PlaceSheet());
            continue;
        }
        CSampleCanvas panel("SIt.4ag", kPanelEdge, kPanelEdge);
        const bool kindTrail = n == kKindTrailPicture;
        panel.VerticalGradient({0, 0, kPanelEdge, kPanelEdge}, kindTrail ? 0xFFA04030 : 0xFF405070,
                               kindTrail ? 0xFF301008 : 0xFF101820)
            .Frame({0, 0, kPanelEdge, kPanelEdge}, 2, kOutline)
            .CentredText({0, 0, kPanelEdge, kPanelEdge}, std::to_string(n), kOutline);
        pictures.push_back(std::move(panel));
    }
    pictures[kGaugePicture] = StrategyGaugePicture();
    pictures[kMapMenuPicture] = StrategyMapMenuStrip();
    return pictures;
}

std::vector<CSampleCanvas> StrategyEffectPictures(const char* const setName, const int count, const int edge)
{
    std::vector<CSampleCanvas> pictures;
    for (int n = 0; n < count; ++n) {
        CSampleCanvas frame(setName, edge, edge);
        // The margin shrinks to 0 at the last frame. With 22 frames of 128 pixels it is 62 for
        // frame 0 (a disc 4 wide), 62 * 11 / 21 = 32 for frame 10 (64 wide) and 0 for frame 21
        // (128 wide). The lower limit of 1 keeps a single frame from dividing by zero; that frame
        // fills the whole square.
        const int inset = (edge / 2 - 2) * (count - 1 - n) / std::max(count - 1, 1);
        frame.Fill({0, 0, edge, edge}, 0x00000000)
            .Ellipse({inset, inset, edge - 2 * inset, edge - 2 * inset}, 0xC0FFE080);
        pictures.push_back(std::move(frame));
    }
    return pictures;
}

// Builds one composition with a single command that sets up an 800 x 600 object at half opacity.
// Green and blue are lowered to 0.2 while red keeps the default of EsoSetupSource, which gives the
// tint.
std::vector<BYTE> StrategyDamageEffect()
{
    EsoSetupSource flash;
    flash.kind = 1;
    flash.width = 800;
    flash.height = 600;
    flash.alpha = 0.5f;
    flash.green = 0.2f;
    flash.blue = 0.2f;
    EsoSourceComposition composition;
    composition.name = "出力";
    composition.length = 0.5f;
    // The 0.5 given to the command equals the composition's length; change both together.
    composition.groups = {{EsoCommands::ObjectSetup(0, 0, 0.5f, flash)}};
    EsoSourceFile file;
    file.compositions = {composition};
    return BuildEso(file);
}
