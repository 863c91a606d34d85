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

SampleRect Rect(const RECT& rect)
{
    return SampleRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

DWORD IconColour(const int kind)
{
    return kind == 5 ? kSpecialColour : kind >= 4 ? kEnemyColour : kPlayerColour;
}

// The unit icons of both tables, each kind outlined in white so its edges show.
CSampleCanvas IconSheet()
{
    CSampleCanvas sheet("SIt.4ag", kSheetEdge, kSheetEdge);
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
    for (int bar = 0; bar < 3; ++bar)
        sheet.VerticalGradient({0, 56 * bar, 255, 55}, 0xE0304060, 0xE0101828).Frame({0, 56 * bar, 255, 55}, 1, kOutline);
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
    sheet.Fill({0, 0, 64, 64}, 0x00000000)
        .Ellipse({0, 0, 32, 32}, 0xFFFFFFFF)
        .Ellipse({6, 6, 20, 20}, 0x00000000)
        .Fill({14, 0, 4, 8}, 0x00000000)
        .CentredText({0, 48, 64, 16}, "WAIT", kOutline);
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
        if (!name.empty())
            picture.chunks.insert(picture.chunks.begin(), GafTextChunk("FTAG", name));
        container.pictures.push_back(picture);
    }
    return WriteGafContainer(container, contentName).bytes;
}

}  // namespace

std::vector<BYTE> StrategyPlaceNamePictures()
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (int n = 0; n < kSamplePlaces; ++n)
        lines.push_back({"P" + std::to_string(n) + ".png", "PLACE " + std::to_string(n)});
    for (const char* const name : SAMPLE_MAP_PLACES)
        lines.push_back({std::string(name) + ".png", CanvasCapitals(name)});
    return TextPictures(lines, 230, 27, SLG_PLACE_NAME_PICTURES);
}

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
        const int edge = n == static_cast<int>(SLG_PLACE_PICTURE) ? kPlaceSheetEdge : kPanelEdge;
        CSampleCanvas panel("SIt.4ag", edge, edge);
        const bool kindTrail = n == kKindTrailPicture;
        panel.VerticalGradient({0, 0, edge, edge}, kindTrail ? 0xFFA04030 : 0xFF405070,
                               kindTrail ? 0xFF301008 : 0xFF101820)
            .Frame({0, 0, edge, edge}, 2, kOutline)
            .CentredText({0, 0, edge, edge}, std::to_string(n), kOutline);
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
        const int inset = (edge / 2 - 2) * (count - 1 - n) / std::max(count - 1, 1);
        frame.Fill({0, 0, edge, edge}, 0x00000000)
            .Ellipse({inset, inset, edge - 2 * inset, edge - 2 * inset}, 0xC0FFE080);
        pictures.push_back(std::move(frame));
    }
    return pictures;
}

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
    composition.groups = {{EsoCommands::ObjectSetup(0, 0, 0.5f, flash)}};
    EsoSourceFile file;
    file.compositions = {composition};
    return BuildEso(file);
}
