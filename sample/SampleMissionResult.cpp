#include "sample/SampleMissionResult.h"

#include <string>

#include "Game/missionresult/MissionResult.h"
#include "fixtures/MissionResultWriter.h"

namespace {

constexpr DWORD kPanel = 0xE0203048;
constexpr DWORD kBar = 0xFF405878;
constexpr DWORD kLight = 0xFFE0E8F0;
constexpr DWORD kGold = 0xFFE8C060;
constexpr DWORD kClear = 0x00000000;
// Three sheets, 19 faces and 19 plates: 3 + 19 + 19 = 41.
constexpr size_t kPictures = 41;

struct SampleFighter {
    int number;
    const char* name;
    DWORD colour;
};

// The sample's characters, as its character tables have them; the others get a plain face.
constexpr SampleFighter kFighters[] = {{1, "MIRA", 0xFF6088D0}, {2, "SORA", 0xFFD07858}};

// Writes the colour on every path, so the pointer must not be null. 2 gives "SORA" and her colour,
// while 5 gives "NO 5" and grey.
std::string LabelOf(const int number, DWORD* const colour)
{
    for (const SampleFighter& fighter : kFighters)
        if (fighter.number == number) {
            *colour = fighter.colour;
            return fighter.name;
        }
    *colour = 0xFF707880;
    return "NO " + std::to_string(number);
}

// The areas are stacked from the top: the panel to y 269, the title bar to 306, the MVP panel to
// 426, then three thin bars down to 478.
CSampleCanvas Window()
{
    CSampleCanvas sheet("Result001.png", 512, 512);
    sheet.Fill({0, 0, 512, 512}, kClear).Fill({0, 0, 400, 269}, kPanel).Frame({0, 0, 400, 269}, 2, kLight);
    sheet.Fill({0, 269, 512, 37}, kBar).CentredText({0, 269, 512, 37}, "MISSION RESULT", kGold);
    sheet.Fill({0, 306, 378, 120}, kPanel).Frame({0, 306, 378, 120}, 1, kLight).Text(8, 312, "MVP", kGold);
    sheet.Fill({1, 426, 331, 19}, kBar).Frame({1, 426, 331, 19}, 1, kGold);
    sheet.Fill({0, 446, 332, 15}, kBar);
    sheet.Fill({1, 463, 457, 15}, 0xFF203040);
    return sheet;
}

CSampleCanvas Boxes()
{
    CSampleCanvas sheet("Result002.png", 256, 256);
    sheet.Fill({0, 0, 256, 256}, kClear);
    const struct {
        int top;
        // The tops are listed because the step is not constant: boxes are 31 pixels tall, but
        // DAMAGE starts at 158, three pixels after RANK ends.
        const char* label;
    } boxes[] = {{0, "PLACES"},  {31, "MANA"},    {62, "REMOVED"}, {93, "IT STEPS"},
                 {124, "RANK"},  {158, "DAMAGE"}, {189, "BLOCKED"}, {220, "DOWNED"}};
    for (const auto& box : boxes)
        sheet.Fill({0, box.top, 163, 31}, kBar).Frame({0, box.top, 163, 31}, 1, kLight).Text(8, box.top + 12, box.label,
                                                                                               kLight);
    const char* const ranks[] = {"S", "A", "B", "C"};
    for (int r = 0; r < 4; ++r)
        sheet.Fill({163, 32 + 34 * r, 50, 34}, kPanel).Frame({163, 32 + 34 * r, 50, 34}, 1, kGold)
            .CentredText({163, 32 + 34 * r, 50, 34}, ranks[r], kGold);
    return sheet;
}

// Set A 18 x 26 from the top, set B 18 x 24 below it; digits 0-4 on a set's first row, 5-9 on its second.
CSampleCanvas Digits()
{
    CSampleCanvas sheet("Result003.png", 128, 128);
    sheet.Fill({0, 0, 128, 128}, kClear);
    const struct {
        int top;
        int height;
        DWORD colour;
    } sets[] = {{0, 26, kLight}, {52, 24, kGold}};
    // Five digits to a row: 7 in the second set is column 2, row 1, at x 36, y 52 + 24 = 76.
    for (const auto& set : sets)
        for (int n = 0; n < 10; ++n)
            sheet.CentredText({18 * (n % 5), set.top + (n / 5) * set.height, 18, set.height}, std::to_string(n),
                              set.colour);
    return sheet;
}

// The body is drawn after the head and reaches y 252, so the label at 232 lies on the character's
// colour.
CSampleCanvas Face(const int number)
{
    DWORD colour = 0;
    const std::string label = LabelOf(number, &colour);
    CSampleCanvas canvas("rf001.png", 256, 256);
    canvas.Fill({0, 0, 256, 256}, kClear).Ellipse({88, 16, 80, 80}, 0xFFF0D0B0).Ellipse({48, 96, 160, 156}, colour);
    canvas.CentredText({0, 232, 256, 16}, label, kLight);
    return canvas;
}

// Only the top left 203 x 40 is the plate; the rest of the canvas stays clear.
CSampleCanvas Plate(const int number)
{
    DWORD colour = 0;
    const std::string label = LabelOf(number, &colour);
    CSampleCanvas canvas("rf002.png", 256, 64);
    canvas.Fill({0, 0, 256, 64}, kClear).Fill({0, 0, 203, 40}, kBar).Frame({0, 0, 203, 40}, 1, kGold);
    canvas.CentredText({0, 0, 203, 40}, label, kLight);
    return canvas;
}

}  // namespace

std::vector<std::vector<BYTE>> SampleMissionRankTables()
{
    // The sample mission is won in some 62 IT steps (a building, a training and the first unit's two moves):
    // the first rank on normal and hard; each harder difficulty allows fewer for each rank.
    std::vector<std::vector<BYTE>> tables;
    for (const DWORD limit : {80u, 70u, 60u}) {
        const MissionRankRow row{SAMPLE_MISSION, {limit, 2 * limit, 3 * limit}, {300, 200, 100, 0}};
        tables.push_back(MissionRankTable({row}).Content());
    }
    return tables;
}

std::vector<CSampleCanvas> SampleMissionResultPictures()
{
    // Slots are filled by index below, so the set needs its full size first. A slot that nothing
    // names keeps this 1 x 1 picture and the later numbers do not shift.
    std::vector<CSampleCanvas> pictures(kPictures, CSampleCanvas("unused", 1, 1));
    pictures[0] = Window();
    pictures[1] = Boxes();
    pictures[2] = Digits();
    // Every face and plate the screen's face table names, and only those, fill the rest of the set.
    for (int number = 0; number < MVP_FACE_TABLE_SIZE; ++number) {
        const MvpFace entry = MvpFaceOf(number);
        // A negative face means the number has no pictures, and its plate is skipped with it.
        if (entry.face < 0)
            continue;
        // at() throws std::out_of_range if the table names a slot past the set, or a negative
        // plate beside a valid face. When two numbers share a slot, the later one wins.
        pictures.at(static_cast<size_t>(entry.face)) = Face(number);
        pictures.at(static_cast<size_t>(entry.plate)) = Plate(number);
    }
    return pictures;
}
