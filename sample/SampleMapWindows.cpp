/*
 * Draws the map windows' sheets, plates and illustrations from flat boxes, frames and short words,
 * and builds one trainer record as bytes. The picture functions paint fresh canvases at fixed
 * pixel positions and return them by value in a vector, where the index tells them apart. The
 * helpers in the unnamed namespace that take a sheet paint over whatever is there, so backgrounds
 * must go down before labels and digits. No state is shared beyond the constants.
 */
#include "sample/SampleMapWindows.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "fixtures/GameDataWriter.h"
#include "fixtures/PixelFont.h"
#include "sample/SampleCharacters.h"

namespace {

constexpr DWORD kPanel = 0xE0203048;
constexpr DWORD kBar = 0xFF405878;
constexpr DWORD kLight = 0xFFE0E8F0;
constexpr DWORD kHighlight = 0xFF6080B0;
constexpr DWORD kGreyed = 0xFF909090;
// Fourteen is what the layouts hold: on the training sheet the last plate ends at 1 + 37 * 13 + 35
// = 517, above the buttons at 527. A fifteenth would run into those buttons, and on the
// construction sheet it would start below the bottom edge.
constexpr int kCharacters = 14;
// Two columns of six plates on the construction sheet; a thirteenth would begin a third column at
// x 914 and run past the sheet's 1024.
constexpr int kBuildings = 12;

struct SheetLabel {
    SampleRect rect;
    const char* text;
};

// Fill, frame and label cover the same box, drawn back to front. A `colour` of 0 gives a clear
// ground with just the frame and the words, as the name strips use it.
CSampleCanvas Labelled(const std::string& set, const int width, const int height, const DWORD colour,
                       const std::string& label)
{
    CSampleCanvas canvas(set, width, height);
    canvas.Fill({0, 0, width, height}, colour).Frame({0, 0, width, height}, 1, kLight);
    canvas.CentredText({0, 0, width, height}, label, kLight);
    return canvas;
}

// One labelled picture for each number from `first` to `last`, the label being `prefix` and the number.
std::vector<CSampleCanvas> LabelledSeries(const std::string& set, const int width, const int height,
                                          const DWORD colour, const std::string& prefix, const int first,
                                          const int last)
{
    std::vector<CSampleCanvas> pictures;
    for (int n = first; n <= last; ++n)
        pictures.push_back(Labelled(set, width, height, colour, prefix + std::to_string(n)));
    return pictures;
}

// The labels the training window cuts from its sheet beside the numbers it draws: the trainer list's, then the
// trainee list's.
const SheetLabel kTrainingLabels[] = {
    {{698, 668, 164, 31}, "TRAINERS"},
    {{343, 707, 160, 27}, "TRAINER NO"},
    {{1, 710, 133, 26}, "TERM"},
    {{154, 588, 184, 28}, "BEAST 1 UP TO LV"},
    {{154, 618, 186, 28}, "BEAST 2 UP TO LV"},
    {{154, 648, 186, 28}, "BEAST 3 UP TO LV"},
    {{154, 678, 187, 28}, "BEAST 4 UP TO LV"},
    {{154, 708, 186, 28}, "BEAST 5 UP TO LV"},
    {{346, 527, 228, 27}, "CHOOSE A TRAINER"},
    {{343, 588, 158, 31}, "TRAINEES"},
    {{343, 650, 50, 26}, "LV"},
    {{343, 678, 73, 27}, "MAX HP"},
    {{510, 613, 62, 27}, "ATTACK"},
    {{510, 642, 62, 27}, "DEFENCE"},
    {{510, 671, 60, 27}, "FORCE"},
    {{510, 700, 61, 27}, "RESIST"},
    {{418, 621, 90, 27}, "COST"},
    {{343, 621, 73, 27}, "MANA"},
    {{634, 527, 228, 52}, "CHOOSE A TRAINEE"},
};

// The list's side bars, a letter a line.
void SideBar(CSampleCanvas& sheet, const SampleRect& rect, const std::string& word)
{
    sheet.Fill(rect, kBar).Frame(rect, 1, kLight);
    for (size_t i = 0; i < word.size(); ++i)
        sheet.CentredText({rect.x, rect.y + 8 + 10 * static_cast<int>(i), rect.width, 10}, word.substr(i, 1), kLight);
}

// The arrow from a value to its value after the training, pointing right.
void RightArrow(CSampleCanvas& sheet, const int x, const int y)
{
    for (int row = 0; row < 17; ++row) {
        // The reach grows from 0 in row 0 to 8 in row 8 and shrinks back to 0 in row 16, so the
        // strips are 1 to 9 wide and the tip lies at x + 10.
        const int reach = 8 - std::abs(row - 8);
        sheet.Fill({x + 2, y + row, reach + 1, 1}, kLight);
    }
}

std::string PlateName(const int number, const std::string& prefix)
{
    // An empty name stands for a number without a character; the plate then shows the prefix and
    // the number, in the form C14.
    const std::string name = SampleCharacterName(number);
    return name.empty() ? prefix + std::to_string(number) : name;
}

// The construction window's digit columns, glyphs 0 to 9, plus, minus and the prefix (left clear), each
// glyph in its cell of the column; and the slash between the page and the page count.
void ConstructionDigits(CSampleCanvas& sheet)
{
    const struct {
        int left, top, step, width, height;
    } columns[2] = {{800, 241, 19, 9, 17}, {784, 241, 23, 12, 21}};
    for (const auto& column : columns) {
        for (int n = 0; n < 10; ++n) {
            const std::string digit = std::to_string(n);
            // A digit five font pixels wide fills the cell, and a narrower one keeps its
            // proportion and is centred: 3 pixels in the 12 wide cell give 12 * 3 / 5 = 7, set 2
            // from the left. The floor of 1 keeps a stroke when the division comes to 0.
            const int width = std::max(column.width * PixelTextWidth(digit) / 5, 1);
            sheet.StretchedText({column.left + (column.width - width) / 2, column.top + column.step * n, width,
                                 column.height},
                                digit, kLight);
        }
        const int middle = column.height / 2;
        const int plusTop = column.top + column.step * 10;
        // The upright is as tall as the cell is wide, which gives the plus equal arms: in the 9 x
        // 17 cell the bar takes rows 7 and 8 and the upright rows 4 to 12. The minus is the same
        // bar one step further down.
        sheet.Fill({column.left, plusTop + middle - 1, column.width, 2}, kLight)
            .Fill({column.left + column.width / 2 - 1, plusTop + middle - column.width / 2, 2, column.width}, kLight)
            .Fill({column.left, column.top + column.step * 11 + middle - 1, column.width, 2}, kLight);
    }
    sheet.StretchedText({786, 540, 10, 21}, "/", kLight);
}

// The words beside the construction window's numbers, where the window shows them: the sheet's panel is drawn
// from (2, 2) at the window's origin.
void ConstructionLabels(CSampleCanvas& sheet)
{
    const struct {
        int x, y;
        const char* text;
    } labels[] = {{112, 14, "MANA"},      {236, 250, "LV"},        {284, 250, "MANA"},      {340, 250, "WORK"},
                  {531, 165, "LEVEL"},    {531, 190, "MANA"},      {531, 216, "WORK"},      {455, 255, "BONUS 1"},
                  {455, 283, "BONUS 2"},  {455, 309, "BONUS 3"},   {455, 335, "BONUS 4"},   {556, 255, "COLOUR 1"},
                  {556, 275, "COLOUR 2"}, {556, 295, "COLOUR 3"},  {556, 315, "COLOUR 4"},  {556, 335, "COLOUR 5"},
                  {660, 255, "MOVE COST"}, {660, 277, "RECOVERY"}, {660, 301, "VALUE"}};
    for (const auto& label : labels)
        sheet.Text(label.x + 2, label.y + 2, label.text, kLight);
}

}  // namespace

// Index 0 is the sheet and index k the illustration of character k, 15 pictures in all; the sheet
// has to stay first to keep numbers and indices equal.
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
    // Each state adds 16 to red, green and blue and leaves alpha alone, so state 3 gives
    // 0xFF7088A8. A larger step could carry out of one channel into the next. The up buttons end
    // at 621, two rows above the down buttons.
    for (int state = 0; state < 4; ++state) {
        const SampleRect up{915, 527 + 24 * state, 34, 22};
        const SampleRect down{915, 623 + 24 * state, 34, 22};
        sheet.Fill(up, kBar + 0x101010 * static_cast<DWORD>(state)).CentredText(up, "UP", kLight);
        sheet.Fill(down, kBar + 0x101010 * static_cast<DWORD>(state)).CentredText(down, "DN", kLight);
    }
    for (int k = 0; k < kCharacters; ++k) {
        const std::string name = PlateName(k + 1, "C");
        sheet.Fill({721, 1 + 37 * k, 128, 35}, kBar).Text(725, 6 + 37 * k, name, kLight);
        sheet.Fill({851, 1 + 37 * k, 128, 35}, 0xFF505050).Text(855, 6 + 37 * k, name, kGreyed);
    }
    for (const SheetLabel& label : kTrainingLabels)
        sheet.Fill(label.rect, kBar).CentredText(label.rect, label.text, kLight);
    // The god beasts' marks by number, beside the trainer's levels.
    for (int beast = 0; beast < 5; ++beast) {
        const SampleRect mark{1 + 25 * beast, 673, 23, 23};
        sheet.Fill(mark, kHighlight).CentredText(mark, std::to_string(beast + 1), kLight);
    }
    RightArrow(sheet, 503, 588);
    for (const int top : {556, 561, 566, 571})
        sheet.Fill({346, top, top == 561 ? 234 : 286, 3}, kLight);
    SideBar(sheet, {951, 527, 28, 167}, "TRAINER");
    SideBar(sheet, {864, 527, 29, 196}, "TRAINEE");
    std::vector<CSampleCanvas> pictures;
    pictures.push_back(std::move(sheet));
    for (int k = 1; k <= kCharacters; ++k)
        pictures.push_back(Labelled("training.4ag", 128, 128, kBar, PlateName(k, "C")));
    return pictures;
}

std::vector<CSampleCanvas> PartyInfoWindowPictures()
{
    CSampleCanvas panel("PartyInfo.4ag", 512, 512);
    panel.Fill({0, 0, 512, 512}, 0x00000000).Fill({134, 1, 377, 45}, kPanel).Frame({134, 1, 377, 45}, 1, kLight);
    panel.Fill({144, 48, 10, 10}, 0x80000000);
    // The count matches the 13 characters of the string: `substr` gives an empty string at 13 and
    // throws beyond it. The two glyph columns differ in step, 21 and 19, so the copies of a glyph
    // are not level.
    for (int i = 0; i < 13; ++i) {
        const std::string glyph = std::string("0123456789PMX").substr(static_cast<size_t>(i), 1);
        panel.Text(5, 7 + 21 * i, glyph, kLight).Text(22, 6 + 19 * i, glyph, kLight);
    }
    for (int i = 0; i < 10; ++i)
        panel.Fill({34, 1 + 22 * i, 20, 20}, kHighlight).Text(40, 7 + 22 * i, std::to_string(i), kLight);
    for (int i = 0; i < 11; ++i)
        panel.Fill({56, 1 + 18 * i, 34, 16}, kBar).Text(60, 5 + 18 * i, "T" + std::to_string(i), kLight);
    for (int k = 0; k < 5; ++k)
        panel.Fill({151, 274 + 47 * k, 360, 45}, kBar + 0x080808 * static_cast<DWORD>(k))
            .Frame({151, 274 + 47 * k, 360, 45}, 1, kLight);
    panel.Fill({1, 425, 96, 22}, kBar).Text(6, 432, "COUNT", kLight).Text(102, 437, "99", kLight);
    panel.Fill({1, 449, 65, 29}, kHighlight).Text(6, 460, "OWN", kLight);
    panel.Fill({68, 449, 65, 29}, 0xFFB04040).Text(73, 460, "FOE", kLight);
    panel.Fill({1, 480, 87, 29}, kHighlight).Text(6, 491, "UNIT", kLight);
    CSampleCanvas slots("PartyInfo.4ag", 512, 512);
    slots.Fill({0, 0, 512, 512}, 0x00000000).Fill({1, 1, 110, 336}, kPanel).Fill({114, 1, 112, 200}, kPanel);
    slots.Fill({114, 203, 106, 30}, 0x60FFFFFF);
    for (int g = 0; g < 5; ++g)
        slots.Frame({230, 1 + 61 * g, 281, 59}, 1, kLight).Fill({237, 375 + 7 * g, 135, 5}, kBar);
    slots.Fill({237, 370, 134, 3}, kLight).StretchedText({321, 427, 6, 12}, "/", kLight).Text(331, 431, "IP", kLight);
    slots.Text(217, 414, "CNT", kLight).Fill({1, 457, 362, 44}, kBar);
    // By look: normal, focused, pressed, greyed.
    constexpr int kButtonRows[4] = {367, 397, 427, 337};
    // The positions are listed by look and not by place: greyed comes last though it lies leftmost
    // here and topmost in the button rows.
    constexpr int kTabColumns[4] = {413, 446, 479, 380};
    constexpr int kTabRows[6] = {306, 340, 373, 407, 441, 475};
    for (int look = 0; look < 4; ++look) {
        const DWORD colour = kBar + 0x101010 * static_cast<DWORD>(look);
        slots.Fill({1, kButtonRows[look], 86, 28}, colour).Text(30, kButtonRows[look] + 10, "OK", kLight);
        slots.Fill({89, kButtonRows[look], 111, 28}, colour).Text(120, kButtonRows[look] + 10, "BACK", kLight);
        for (int u = 0; u < 6; ++u)
            slots.Fill({kTabColumns[look], kTabRows[u], 31, 32}, colour)
                .Text(kTabColumns[look] + 12, kTabRows[u] + 12, std::to_string(u + 1), kLight);
    }
    std::vector<CSampleCanvas> pictures;
    pictures.push_back(std::move(panel));
    pictures.push_back(std::move(slots));
    return pictures;
}

std::vector<CSampleCanvas> PartyInfoFacePictures()
{
    CSampleCanvas faces("PartyInfoFace.4ag", 164, 510);
    for (int n = 0; n < kCharacters; ++n) {
        // Ten faces fill a column before the next begins: face 14 has n = 13, so x = 1 * 82 and y
        // = 3 * 51 = 153. The division must come first to round down to a whole column. The sheet
        // has 20 cells, so six stay unpainted.
        const int x = n / 10 * 82;
        const int y = n % 10 * 51;
        faces.Fill({x, y, 82, 51}, kBar).Ellipse({x + 26, y + 6, 30, 38}, 0xFFF0D0B0);
        faces.Text(x + 3, y + 42, std::to_string(n + 1), kLight);
    }
    std::vector<CSampleCanvas> pictures;
    pictures.push_back(std::move(faces));
    return pictures;
}

std::vector<CSampleCanvas> CharaNamePictures()
{
    std::vector<CSampleCanvas> pictures;
    // There is no sheet ahead of the strips here, so character k is at index k - 1, unlike in the
    // training set.
    for (int k = 1; k <= kCharacters; ++k)
        pictures.push_back(Labelled("CharaName18.4ag", 120, 23, 0x00000000, PlateName(k, "NAME")));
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
    // The buttons by look, greyed, normal, focused, pressed: decide and cancel one row apart, the level and the
    // page buttons side by side.
    constexpr int kLevelColumns[2][4] = {{526, 555, 584, 613}, {526, 555, 584, 612}};
    constexpr int kPageColumns[2][4] = {{2, 51, 100, 149}, {2, 50, 98, 146}};
    for (int look = 0; look < 4; ++look) {
        const DWORD colour = kBar + 0x101010 * static_cast<DWORD>(look);
        // Greyed is look 0 here, while the unit information sheet has it last, so a look number
        // can't be carried from one sheet to the other.
        const DWORD label = look == 0 ? kGreyed : kLight;
        // The loop takes the list's element type from the first entry, which is why that one
        // spells out `std::pair` and the others can be bare braces.
        for (const auto& [rect, text] :
             {std::pair{SampleRect{784, 1 + 30 * look, 86, 28}, "DECIDE"}, {{784, 121 + 30 * look, 111, 28}, "CANCEL"},
              {{kLevelColumns[0][look], 666, 27, 20}, "UP"}, {{kLevelColumns[1][look], 688, 27, 20}, "DOWN"},
              {{kPageColumns[0][look], 745, 47, 16}, "PREV"}, {{kPageColumns[1][look], 727, 46, 16}, "NEXT"}})
            sheet.Fill(rect, colour).CentredText(rect, text, label);
    }
    // Plates fill a column of six from the top before moving right: n = 7, labelled B8, lands at x
    // 782, y 648. The character plates below go row by row instead, seven across.
    for (int n = 0; n < kBuildings; ++n)
        sheet.Fill({650 + 132 * (n / 6), 625 + 23 * (n % 6), 130, 21}, kBar)
            .Text(654 + 132 * (n / 6), 628 + 23 * (n % 6), "B" + std::to_string(n + 1), kLight);
    for (int k = 0; k < kCharacters; ++k)
        sheet.Fill({1 + 101 * (k % 7), 768 + 32 * (k / 7), 99, 30}, kBar)
            .Text(5 + 101 * (k % 7), 772 + 32 * (k / 7), PlateName(k + 1, "C"), kLight);
    // Both go after the fills: the labels lie on the panel and would be covered by it if drawn
    // earlier.
    ConstructionDigits(sheet);
    ConstructionLabels(sheet);
    std::vector<CSampleCanvas> pictures;
    pictures.push_back(std::move(sheet));
    return pictures;
}

std::vector<CSampleCanvas> BuildingPreviewPictures()
{
    return LabelledSeries("BuildingPreview.4ag", 128, 128, kHighlight, "B", 1, kBuildings);
}

std::vector<CSampleCanvas> BuildingNamePictures()
{
    return LabelledSeries("BuildingNameB.4ag", 128, 58, kBar, "BUILDING ", 1, kBuildings);
}

std::vector<CSampleCanvas> BuildingExplanationPictures()
{
    // Starting at 0 gives 13 pictures and makes the page number its index, where the previews and
    // names keep building n at index n - 1.
    return LabelledSeries("BuildingExpl.4ag", 293, 91, kPanel, "PAGE ", 0, kBuildings);
}

std::vector<BYTE> SampleTrainerTable()
{
    // The braces fill the row by position, so these numbers depend on the order of the fields in
    // `TrainerRow`.
    const std::vector<TrainerRow> rows = {{1, {4, 40, 40, 40, 40, 40}}};
    return TableOf(rows, "TINF").Content();
}
