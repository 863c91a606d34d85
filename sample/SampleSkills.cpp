/*
 * Builds the sample skills' data tables, their pictures and their description pages from one list.
 * Skills holds the hand-written values; Table and Wills turn them into rows, and SampleSkillPages
 * draws the texts, so ids, page counts and file names agree as long as they all read that list.
 * SampleSkillData puts the results for god beasts 1 and 2 into the start-up tables. The sheets
 * drawn by Bars, Card, Labels, ChoiceBox and Ability are independent of the list and go into the
 * shared pictures by content number.
 */
#include "sample/SampleSkills.h"

#include <cstdio>
#include <string>

#include "fixtures/GameDataWriter.h"
#include "fixtures/PixelFont.h"
#include "sample/SampleCanvas.h"
#include "sample/SampleCharacters.h"

namespace {

constexpr DWORD kInk = 0xFFF0F4FF;
constexpr DWORD kShadow = 0xFF101828;
constexpr DWORD kEdge = 0xFF8090B0;
// White, blue, red, green, black.
constexpr DWORD kAttributeColours[5] = {0xFFD8D8E0, 0xFF3870D0, 0xFFD04838, 0xFF40A050, 0xFF383040};
constexpr int kAbilities = 5;

// The row is incomplete until Table adds the god beast, animation, boot name and description
// fields. In a page's text a '|' starts a new line.
struct SampleSkill {
    SkillRow row;
    std::vector<std::string> pages;  // each page's lines
};

// Derives the defaults from the id: skill 1 gets global id 101, level 2, 4 uses, cost 2 and target
// level 1. Skills then overrides what differs, such as the timing of 2.
SkillRow Row(const DWORD id, const std::string& name, const int type, const int colour)
{
    SkillRow row;
    row.globalId = 100 + id;
    row.localId = id;
    row.name = name;
    row.type = type;
    row.colour = colour;
    row.level = 1 + static_cast<int>(id);
    row.maxUses = 3 + static_cast<int>(id);
    // Battle mana grows by 2 a turn: the first skill is paid for in the first turn.
    row.cost = static_cast<int>(id) + 1;
    row.targetLevel = static_cast<int>(id);
    row.timing = 2;
    return row;
}

// God beast 1's skills (will n grants skill n), then god beast 2's.
std::vector<SampleSkill> Skills(const int godBeast)
{
    // Each call builds a fresh list, so a caller may change its copy. Any number other than 1 gets
    // the second god beast's skills.
    if (godBeast == 1) {
        SampleSkill lance{Row(1, "STAR LANCE", 1, 1), {"A LANCE OF STARLIGHT|PIERCES EVERY FOE"}};
        lance.row.materialPower = 120;
        lance.row.forcePower = 80;
        lance.row.flags = 0x800 | 0x40;
        lance.row.ability = 2;
        lance.row.opponent.target = 0x3007;
        lance.row.opponent.duration = 3;
        SampleSkill veil{Row(2, "COMET VEIL", 1, 2),
                         {"A VEIL OF ICE|GUARDS THE PARTY", "IT HOLDS UNTIL|THE BATTLE ENDS"}};
        veil.row.forcePower = 150;
        veil.row.flags = 0x4000 | 0x2;
        veil.row.timing = 3;
        veil.row.ability = 3;
        veil.row.limited = 1;
        veil.row.opponent.target = 0x2003;
        veil.row.opponent.duration = 100;
        SampleSkill mend{Row(3, "NIGHT MEND", 2, 4), {"THE NIGHT HEALS|ONE ALLY"}};
        mend.row.flags = 0x8000 | 0x800;
        mend.row.counterPercent = 20;
        mend.row.timing = 5;
        mend.row.opponent.target = 0x4000;
        mend.row.opponent.duration = -2;
        SampleSkill dawn{Row(4, "DAWN BREAK", 3, 3),
                         {"THE FIRST LIGHT|BANISHES A FOE", "IT CANNOT BE|TURNED ASIDE"}};
        dawn.row.materialPower = 300;
        dawn.row.flags = 0x20 | 0x10 | 0x8;
        dawn.row.timing = 1;
        dawn.row.ability = 4;
        dawn.row.opponent.target = 0x1004;
        return {lance, veil, mend, dawn};
    }
    SampleSkill gale{Row(1, "GALE EDGE", 1, 2), {"A BLADE OF WIND|CUTS EVERY FOE"}};
    gale.row.materialPower = 90;
    gale.row.forcePower = 60;
    gale.row.flags = 0x800 | 0x80;
    gale.row.ability = 5;
    gale.row.opponent.target = 0x3003;
    gale.row.opponent.duration = 2;
    SampleSkill ward{Row(2, "TIDE WARD", 2, 5), {"THE TIDE TURNS|A SPELL BACK", "ONCE A BATTLE"}};
    ward.row.flags = 0x800000;
    ward.row.timing = 4;
    ward.row.opponent.target = 0x5000;
    return {gale, ward};
}

// Description id: the god beast's number times ten plus the skill's.
int DescriptionId(const int godBeast, const DWORD localId)
{
    // The tens count from zero: skill 4 of god beast 1 gets 4, skill 1 of god beast 2 gets 11. The
    // ids stay distinct while local ids run from 1 to 10.
    return 10 * (godBeast - 1) + static_cast<int>(localId);
}

// The battle plays a skill's effect by this name and shows its words from the word group past the fall.
std::string Animation(const SkillRow& row)
{
    // Only spaces change: "STAR LANCE" becomes "STAR_LANCE". Table and SampleSkillAnimations both
    // go through here, so the names in the data and in the returned list match.
    std::string name = row.name;
    for (char& c : name)
        c = c == ' ' ? '_' : c;
    return name;
}

std::vector<BYTE> Table(const int godBeast)
{
    std::vector<SkillRow> rows;
    // The loop keeps the temporary list alive, so its rows can be completed in place before they
    // are copied out.
    for (SampleSkill& skill : Skills(godBeast)) {
        skill.row.godBeastId = godBeast;
        skill.row.animation = Animation(skill.row);
        skill.row.bootName = static_cast<int>(skill.row.localId);
        skill.row.descriptionId = DescriptionId(godBeast, skill.row.localId);
        // Has to equal the number of pages SampleSkillPages draws for the skill; both take it from
        // the same vector.
        skill.row.descriptionPages = static_cast<int>(skill.pages.size());
        rows.push_back(skill.row);
    }
    return TableOf(rows).Content();
}

std::vector<BYTE> Wills(const int godBeast)
{
    std::vector<SkillPermanentWillRow> wills;
    for (const SampleSkill& skill : Skills(godBeast))
        wills.push_back({skill.row.localId, skill.row.localId});
    return TableOf(wills).Content();
}

std::vector<BYTE> Bars()
{
    CSampleCanvas canvas("SG000 8", 512, 512);
    canvas.Fill({0, 0, 512, 512}, 0);
    for (int a = 0; a < 5; ++a) {
        // Keeps the colour and replaces its alpha: 0xFF3870D0 becomes 0xE03870D0.
        const DWORD colour = (kAttributeColours[a] & 0x00FFFFFF) | 0xE0000000;
        // Five bars 53 high at a pitch of 55, from y 1 to 274. The smaller bars start at 276 with
        // a pitch of 46 and end at 504, inside the 512 sheet.
        canvas.VerticalGradient({1, 1 + 55 * a, 366, 53}, colour, 0xE0101820).Frame({1, 1 + 55 * a, 366, 53}, 2, kEdge);
        canvas.VerticalGradient({1, 276 + 46 * a, 341, 44}, colour, 0xD0101820).Frame({1, 276 + 46 * a, 341, 44}, 1,
                                                                                     kEdge);
    }
    // Three parts side by side: a frame 48 wide, a piece 8 wide with only a top and a bottom edge,
    // and a frame 32 wide. The strips at y 1 and 51 are 3 thick like the frames, so the edges line
    // up.
    canvas.Frame({369, 1, 48, 53}, 3, kInk).Fill({417, 1, 8, 3}, kInk).Fill({417, 51, 8, 3}, kInk);
    canvas.Frame({425, 1, 32, 53}, 3, kInk);
    return canvas.Png();
}

std::vector<BYTE> Card()
{
    CSampleCanvas canvas("SG000 9", 512, 512);
    canvas.Fill({0, 0, 512, 512}, 0);
    canvas.VerticalGradient({1, 1, 369, 510}, 0xF0283858, 0xF0101828).Frame({1, 1, 369, 510}, 3, kEdge);
    canvas.Frame({44, 328, 280, 118}, 1, kEdge);
    struct Caption {
        int x, y;
        const char* text;
    };
    const Caption captions[] = {{20, 108, "LV"},        {200, 108, "TARGET LV"}, {20, 142, "MATERIAL"},
                                {200, 142, "FORCE"},     {20, 178, "USES"},       {200, 178, "COLOUR"},
                                {20, 208, "COST"},       {20, 238, "TARGET"},     {20, 272, "ABILITY"},
                                {20, 302, "TIME"},       {20, 70, "TIMING"}};
    for (const Caption& caption : captions)
        canvas.Text(caption.x, caption.y, caption.text, kInk);
    canvas.Text(144, 178, "/", kInk);
    const char* const arrows[2] = {"PREV", "NEXT"};
    // Tops by button and state, and not in ascending order: the second state lies below the third.
    // NEXT in state 1 is drawn at 127, in state 2 at 109.
    const int buttonTops[2][3] = {{19, 55, 37}, {91, 127, 109}};
    const DWORD grounds[3] = {0xFF304870, 0xFF5080C0, 0xFFC09030};
    for (int button = 0; button < 2; ++button)
        for (int state = 0; state < 3; ++state) {
            const SampleRect cell{446, buttonTops[button][state], 46, 16};
            canvas.Fill(cell, grounds[state]).Frame(cell, 1, kShadow).CentredText(cell, arrows[button], kInk);
        }
    // Tabulated because the spacing varies between 21 and 23. Icons are numbered from 1, so icon 1
    // uses the first entry.
    constexpr int kIconTops[10] = {145, 167, 189, 212, 234, 255, 277, 299, 321, 343};
    for (int icon = 1; icon <= 10; ++icon) {
        const SampleRect cell{446, kIconTops[icon - 1], 20, 20};
        canvas.Fill(cell, 0xFF203040).Frame(cell, 1, kEdge).CentredText(cell, std::to_string(icon), kInk);
    }
    // One dot per attribute in the column right of the icons, which end at x 466. The pitch of 20
    // is the dots' own, so they do not line up with the icon rows.
    for (int a = 0; a < 5; ++a)
        canvas.Ellipse({468, 145 + 20 * a, 17, 18}, kAttributeColours[a]);
    canvas.Fill({446, 365, 53, 20}, 0xFFB04040).CentredText({446, 365, 53, 20}, "LIMIT", kInk);
    return canvas.Png();
}

std::vector<BYTE> Labels()
{
    CSampleCanvas canvas("SG000 10", 512, 512);
    canvas.Fill({0, 0, 512, 512}, 0);
    // Rows by timing code: row 7 is timing 1, rows 0 to 5 timings 2 to 7, row 6 timing 9.
    constexpr int kTimingTops[8] = {1, 27, 53, 79, 105, 399, 425, 451};
    // Parallel to kTimingTops: the cell at 451 reads "TIMING 1". The tops jump from 105 to 399
    // after the fifth row, so they cannot be computed from the row.
    constexpr int kTimings[8] = {2, 3, 4, 5, 6, 7, 9, 1};
    for (int row = 0; row < 8; ++row) {
        const SampleRect cell{1, kTimingTops[row], 170, 24};
        canvas.Fill(cell, 0xC0304058).CentredText(cell, "TIMING " + std::to_string(kTimings[row]), kInk);
    }
    // Each target has a wide label and a short one. The two columns have their own pitches, 27 and
    // 18, so a target's two labels sit at different heights.
    for (int row = 0; row < 11; ++row) {
        const std::string text = row == 0 ? "NONE" : "TARGET " + std::to_string(row);
        const SampleRect label{173, 1 + 27 * row, 145, 25};
        canvas.Fill(label, 0xC0283048).CentredText(label, text, kInk);
        const SampleRect small{320, 124 + 18 * row, 34, 16};
        canvas.Fill(small, 0xC0283048).CentredText(small, "T" + std::to_string(row), kInk);
    }
    const char* const durations[3] = {"ONCE", "TURNS", "ALWAYS"};
    for (int row = 0; row < 3; ++row) {
        const SampleRect cell{356, 124 + 27 * row, 76, 25};
        // The text starts 40 pixels in, leaving the left part of the cell as plain ground.
        canvas.Fill(cell, 0xC0403028).Text(cell.x + 40, cell.y + 9, durations[row], kInk);
    }
    const char* const headers[3] = {"FIRST SKILLS", "SECOND SKILLS", "THIRD SKILLS"};
    for (int type = 0; type < 3; ++type) {
        // Three bars 39 high at a pitch of 41 end at y 122, just above the short target labels and
        // the duration cells that start at 124.
        const SampleRect bar{320, 1 + 41 * type, 185, 39};
        canvas.VerticalGradient(bar, 0xE0506890, 0xE0203050).Text(bar.x + 10, bar.y + 16, headers[type], kInk);
    }
    return canvas.Png();
}

std::vector<BYTE> ChoiceBox()
{
    CSampleCanvas canvas("SG000 19", 256, 256);
    canvas.Fill({0, 0, 256, 256}, 0);
    // The box fills the sheet's width down to 107; the buttons start below it at 112.
    canvas.Fill({0, 0, 256, 107}, 0xE0182438).Frame({0, 0, 256, 107}, 2, kEdge);
    canvas.Text(190, 90, "LEARN", kEdge);
    const char* const captions[2] = {"LEARN", "CANCEL"};
    const DWORD grounds[4] = {0xFF304870, 0xFF5080C0, 0xFFC09030, 0xFF303038};
    for (int button = 0; button < 2; ++button)
        for (int state = 0; state < 4; ++state) {
            // Buttons run across and states down, without gaps: CANCEL in state 3 is at (111, 196)
            // and ends at 224, still inside the sheet.
            const SampleRect cell{111 * button, 112 + 28 * state, 111, 28};
            canvas.Fill(cell, grounds[state]).Frame(cell, 1, kShadow).CentredText(cell, captions[button], kInk);
        }
    return canvas.Png();
}

std::vector<BYTE> Ability(const int ability)
{
    CSampleCanvas canvas("SG000 ability " + std::to_string(ability), 48, 20);
    canvas.Fill({0, 0, 48, 20}, 0xFF403020).Frame({0, 0, 48, 20}, 1, kEdge);
    return canvas.CentredText({0, 0, 48, 20}, "AB" + std::to_string(ability), kInk).Png();
}

std::vector<BYTE> Page(const std::string& name, const std::string& lines)
{
    CSampleCanvas canvas(name, 270, 110);
    canvas.Fill({0, 0, 270, 110}, 0xE0101828);
    int y = 8;
    // Splits at '|'. For "THE NIGHT HEALS|ONE ALLY" the first line ends at 15 and the next starts
    // at 16; no further '|' is found, so the end is clamped to the length 24 and 25 stops the
    // loop. The <= gives an empty text, or one ending in '|', a blank last line.
    for (size_t at = 0; at <= lines.size(); y += kPixelTextHeight + 6) {
        const size_t end = std::min(lines.find('|', at), lines.size());
        canvas.Text(8, y, lines.substr(at, end - at), kInk);
        at = end + 1;
    }
    return canvas.Png();
}

}  // namespace

std::vector<std::string> SampleSkillAnimations(const int godBeast)
{
    std::vector<std::string> names;
    for (const SampleSkill& skill : Skills(godBeast))
        names.push_back(Animation(skill.row));
    return names;
}

// Starts from the start-up tables and replaces only the first two entries, as god beast n sits at
// index n - 1. Both lists need at least two entries; the rest stay as they were.
ZpakArchive SampleSkillData()
{
    std::vector<std::vector<BYTE>> tables = StartupSkillTables();
    std::vector<std::vector<BYTE>> wills = StartupWillLists();
    for (const int godBeast : {1, 2}) {
        tables[size_t(godBeast - 1)] = Table(godBeast);
        wills[size_t(godBeast - 1)] = Wills(godBeast);
    }
    return BuildInfo001(tables, wills);
}

void AddSampleSkillPictures(ExclSharedPictures& shared)
{
    shared[8] = Bars();
    shared[9] = Card();
    shared[10] = Labels();
    shared[19] = ChoiceBox();
    // Abilities 1 to 5 go to contents 21 to 25, after the choice box at 19.
    for (int ability = 1; ability <= kAbilities; ++ability)
        shared[20 + size_t(ability)] = Ability(ability);
}

ZpakArchive SampleSkillPages()
{
    // The god beasts' characters by key: 1 mira, 2 sora.
    const char* const keys[2] = {"mir", "sor"};
    std::vector<ZpakContent> pages;
    for (const int godBeast : {1, 2})
        for (const SampleSkill& skill : Skills(godBeast))
            for (size_t page = 0; page < skill.pages.size(); ++page) {
                char name[64];
                // The name carries the description id and a page number from 1: the first page of
                // god beast 2's skill 1 is "skprofsor-011-001.png". The id comes from the same
                // function Table uses, so the two agree.
                std::snprintf(name, sizeof name, "skprof%s-%03d-%03d.png", keys[godBeast - 1],
                              DescriptionId(godBeast, skill.row.localId), static_cast<int>(page + 1));
                pages.push_back({name, Page(name, skill.pages[page])});
            }
    // The profile pages go into the same archive after the skill pages; they are moved, as the
    // temporary list is dropped after the loop.
    for (ZpakContent& page : SampleProfilePages())
        pages.push_back(std::move(page));
    return BuildZpak(pages);
}
