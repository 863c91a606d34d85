#include "sample/SampleMapWindows.h"

#include <string>

#include "fixtures/GameDataWriter.h"

namespace {

constexpr DWORD kPanel = 0xE0203048;
constexpr DWORD kBar = 0xFF405878;
constexpr DWORD kLight = 0xFFE0E8F0;
constexpr DWORD kHighlight = 0xFF6080B0;
constexpr int kCharacters = 14;
constexpr int kBuildings = 12;

CSampleCanvas Labelled(const std::string& set, const int width, const int height, const DWORD colour,
                       const std::string& label)
{
    CSampleCanvas canvas(set, width, height);
    canvas.Fill({0, 0, width, height}, colour).Frame({0, 0, width, height}, 1, kLight);
    canvas.CentredText({0, 0, width, height}, label, kLight);
    return canvas;
}

}  // namespace

std::vector<CSampleCanvas> TrainingWindowPictures()
{
    CSampleCanvas sheet("training.4ag", 1024, 768);
    sheet.Fill({0, 0, 1024, 768}, 0x00000000)
        .Fill({1, 1, 718, 512}, kPanel)
        .Frame({1, 1, 718, 512}, 2, kLight)
        .Text(24, 20, "TRAINING", kLight)
        .Fill({1, 527, 343, 59}, kBar)
        .Fill({639, 610, 223, 27}, kHighlight)
        .Fill({639, 639, 223, 27}, kBar);
    for (int state = 0; state < 4; ++state) {
        sheet.Fill({915, 527 + 24 * state, 34, 22}, kBar + 0x101010 * static_cast<DWORD>(state));
        sheet.Fill({915, 623 + 24 * state, 34, 22}, kBar + 0x101010 * static_cast<DWORD>(state));
    }
    for (int k = 0; k < kCharacters; ++k) {
        sheet.Fill({721, 1 + 37 * k, 128, 35}, kBar).Text(725, 6 + 37 * k, "C" + std::to_string(k + 1), kLight);
        sheet.Fill({851, 1 + 37 * k, 128, 35}, 0xFF505050).Text(855, 6 + 37 * k, "C" + std::to_string(k + 1), 0xFF909090);
    }
    std::vector<CSampleCanvas> pictures;
    pictures.push_back(std::move(sheet));
    for (int k = 1; k <= kCharacters; ++k)
        pictures.push_back(Labelled("training.4ag", 128, 128, kBar, "C" + std::to_string(k)));
    return pictures;
}

std::vector<CSampleCanvas> ConstructionWindowPictures()
{
    CSampleCanvas sheet("Construction.4ag", 1024, 832);
    sheet.Fill({0, 0, 1024, 832}, 0x00000000)
        .Fill({2, 2, 780, 542}, kPanel)
        .Frame({2, 2, 780, 542}, 2, kLight)
        .Text(24, 40, "CONSTRUCTION", kLight)
        .Fill({2, 666, 232, 59}, kBar)
        .Fill({241, 666, 283, 23}, kHighlight)
        .Fill({241, 691, 283, 23}, kBar)
        .Fill({241, 716, 313, 21}, kHighlight)
        .Fill({241, 739, 313, 21}, kBar);
    for (int state = 0; state < 4; ++state) {
        const DWORD colour = kBar + 0x101010 * static_cast<DWORD>(state);
        sheet.Fill({784, 1 + 30 * state, 86, 28}, colour).Fill({784, 121 + 30 * state, 111, 28}, colour);
    }
    for (int n = 0; n < kBuildings; ++n)
        sheet.Fill({650 + 132 * (n / 6), 625 + 23 * (n % 6), 130, 21}, kBar)
            .Text(654 + 132 * (n / 6), 628 + 23 * (n % 6), "B" + std::to_string(n + 1), kLight);
    for (int k = 0; k < kCharacters; ++k)
        sheet.Fill({1 + 101 * (k % 7), 768 + 32 * (k / 7), 99, 30}, kBar)
            .Text(5 + 101 * (k % 7), 772 + 32 * (k / 7), "C" + std::to_string(k + 1), kLight);
    std::vector<CSampleCanvas> pictures;
    pictures.push_back(std::move(sheet));
    return pictures;
}

std::vector<CSampleCanvas> BuildingPreviewPictures()
{
    std::vector<CSampleCanvas> pictures;
    for (int n = 1; n <= kBuildings; ++n)
        pictures.push_back(Labelled("BuildingPreview.4ag", 128, 128, kHighlight, "B" + std::to_string(n)));
    return pictures;
}

std::vector<CSampleCanvas> BuildingNamePictures()
{
    std::vector<CSampleCanvas> pictures;
    for (int n = 1; n <= kBuildings; ++n)
        pictures.push_back(Labelled("BuildingNameB.4ag", 128, 58, kBar, "BUILDING " + std::to_string(n)));
    return pictures;
}

std::vector<CSampleCanvas> BuildingExplanationPictures()
{
    std::vector<CSampleCanvas> pictures;
    for (int n = 0; n <= kBuildings; ++n)
        pictures.push_back(Labelled("BuildingExpl.4ag", 293, 91, kPanel, "PAGE " + std::to_string(n)));
    return pictures;
}

std::vector<BYTE> SampleTrainerTable()
{
    const std::vector<TrainerRow> rows = {{1, {4, 40, 40, 40, 40, 40}}};
    return TableOf(rows, "TINF").Content();
}
