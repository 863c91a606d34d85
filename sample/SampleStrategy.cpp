#include "sample/SampleStrategy.h"

#include <algorithm>
#include <string>

#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGUnitDraw.h"
#include "fixtures/EsoWriter.h"
#include "fixtures/Gaf004Writer.h"
#include "sample/SampleMapMenus.h"

namespace {

constexpr int kSheetEdge = 256;
constexpr int kPanelEdge = 64;
constexpr int kDigitSheetWidth = 128;
constexpr int kDigitSheetHeight = 48;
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

constexpr int kSamplePlaces = 8;
constexpr int kSampleOwners = 8;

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
        CSampleCanvas panel("SIt.4ag", kPanelEdge, kPanelEdge);
        panel.VerticalGradient({0, 0, kPanelEdge, kPanelEdge}, 0xFF405070, 0xFF101820)
            .Frame({0, 0, kPanelEdge, kPanelEdge}, 2, kOutline)
            .CentredText({0, 0, kPanelEdge, kPanelEdge}, std::to_string(n), kOutline);
        pictures.push_back(std::move(panel));
    }
    pictures[kGaugePicture] = StrategyGaugePicture();
    pictures[kGaugeCounterPicture] = StrategyGaugeCounterPicture();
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
