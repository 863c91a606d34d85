/*
 * Holds the sample's characters and enemies as records in code and derives from them both the game
 * tables and the screen pictures. Characters() and Enemies() are the single source: growth rows,
 * party rows, picture names, colours and profile pages all follow from their fields. The lists are
 * built anew on each call, so nothing is shared or kept between the public functions. The shared
 * sheets are drawn piece by piece at fixed rectangles, and the canvas throws if a piece does not
 * fit its sheet.
 */
#include "sample/SampleCharacters.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Game/scrpart/CharaPictureLayout.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "fixtures/ExclScreenArchive.h"
#include "fixtures/PixelFont.h"
#include "sample/SampleCanvas.h"
#include "sample/SampleEnergyJump.h"
#include "sample/SamplePartyEdit.h"
#include "sample/SampleSkills.h"

namespace {

constexpr DWORD kInk = 0xFFF0F4FF;
constexpr DWORD kShadow = 0xFF101828;
constexpr int kGrowthLevels = 20;
// The glyph the screens put between a value and its maximum.
constexpr UINT kSeparatorGlyph = 13;
// Status bits: 0x2 the all-rounder, 0x4 a character that takes part in training.
constexpr DWORD kTrainable = 0x4;

// One character with all that its tables and pictures need. The two records go into the tables as
// they are, while the colour serves the drawing alone and reaches no table.
struct SampleCharacter {
    CharaRow row;
    GodBeastRow godBeast;
    DWORD colour;
};

// The characters the sample's script brings in: number n is row n - 1; the key names their pictures.
// Value 8 is the mana a lesson of the character costs; Sora's first of values 9 to 12 makes her an architect
// of type 1 once her charm gives her the skill.
std::vector<SampleCharacter> Characters()
{
    SampleCharacter mira;
    // The last two of values 9 to 12 steer SampleProfilePages: the number in the page names and
    // the count of pages. Mira's 1 and 2 give two pages numbered under 1.
    mira.row = {1, 0, "MIRA", 12, 240, {320, 280, 150, 200}, 40, 12, 7, 1, 3, 0, 0, 0, 0, {}, 0x2 | kTrainable, 0, 30, {0, 0, 1, 2}, "mira"};
    // The first of the three values at the end is the number of the god beast's own pages, here 2;
    // Sora's 0 gives none.
    mira.godBeast = {1, 0, "ASTRA", 1, {2, 0, 0}};
    mira.colour = 0xFF6088D0;
    SampleCharacter sora;
    sora.row = {2, 0, "SORA", 9, 180, {210, 240, 330, 260}, 55, 8, 11, 2, 5, 0, 0, 0, 0, {}, kTrainable, 0, 40, {1, 0, 2, 1}, "sora"};
    sora.godBeast = {2, 0, "BRISA", 2, {0, 0, 0}};
    sora.colour = 0xFFD07858;
    SampleCharacter rin;
    rin.row = {3, 0, "RIN", 10, 200, {260, 250, 200, 230}, 45, 10, 9, 1, 4, 0, 0, 0, 0, {}, kTrainable, 0, 50, {0, 0, 3, 1}, "rin"};
    // Rin has the same god beast record as Mira, so the god beast table holds that row twice. The
    // table keeps one row per character, in the characters' order, rather than one per god beast.
    rin.godBeast = {1, 0, "ASTRA", 1, {2, 0, 0}};
    rin.colour = 0xFF60B070;
    return {mira, sora, rin};
}

// The enemy party of the first battle, rows of "EMCharaInfoE01.bin": each stands one volley of the
// player's lance, so the battle ends in its second turn, after the computer's role change. Their numbers
// follow the player's characters', whose name plates and faces the windows pick by number.
std::vector<CharaRow> Enemies()
{
    return {
        {4, 0, "SHADE", 5, 1000, {90, 60, 80, 60}, 0, 5, 5, 2, 2, 0, 0, 0, 0, {}, 0, 0, 0, {}, "shade"},
        {5, 0, "BRUTE", 6, 1000, {110, 80, 40, 40}, 0, 6, 4, 2, 2, 0, 0, 0, 0, {}, 0, 0, 0, {}, "brute"},
        {6, 0, "WISP", 4, 1000, {60, 50, 100, 80}, 0, 4, 6, 2, 2, 0, 0, 0, 0, {}, 0, 0, 0, {}, "wisp"},
    };
}

// Goes into the name of the enemy table and into each party row, so the two cannot drift apart.
constexpr char kEnemyFile[] = "E01";

// A standing figure filling the canvas, in the character's colour, with its name.
CSampleCanvas Figure(const std::string& name, const int width, const int height, const DWORD colour,
                     const std::string& label)
{
    CSampleCanvas canvas(name, width, height);
    // The figure is cut in thirds of the width: at 300 x 420 the head is 100 x 100 at (100, 0) and
    // the body 200 x 320 at (50, 100). The width must be at least 3 and the height more than a
    // third of the width, or an ellipse comes out empty and the canvas throws.
    canvas.Fill({0, 0, width, height}, 0);
    canvas.Ellipse({width / 3, 0, width / 3, width / 3}, 0xFFF0D0B0);
    canvas.Ellipse({width / 6, width / 3, width * 2 / 3, height - width / 3}, colour);
    // A name too wide for the figure is left out instead of making the picture fail; it needs 4
    // pixels to spare. An empty label asks for none.
    if (!label.empty() && PixelTextWidth(label) + 4 <= width)
        canvas.CentredText({0, height - 12, width, 10}, label, kInk);
    return canvas;
}

// The digits of the pixel font stretched over each glyph's ink box, the
// separator a slash, the plus a cross; the minus, suffix and other symbol
// glyphs are bars in theirs.
std::vector<BYTE> NumberGlyphs(const UINT size)
{
    const auto table = TsuNumberGlyphTable(size);
    CSampleCanvas canvas("SG000 numbers", TSU_NUMBER_GLYPHS * TSU_NUMBER_CELL, TSU_NUMBER_SETS * TSU_NUMBER_CELL);
    canvas.Fill({0, 0, canvas.Width(), canvas.Height()}, 0);
    constexpr int kDigitWidth = 5;
    for (UINT set = 0; set < TSU_NUMBER_SETS; ++set)
        for (UINT n = 0; n < TSU_NUMBER_GLYPHS; ++n) {
            // The glyph table gives the cell and, inside it, the offset and size of the ink.
            // Drawing from the same table keeps each glyph where a reader of that table will look
            // for it.
            const TsuNumberGlyphRow& row = table[set][n];
            const SampleRect ink{int(row.cell.left) + row.dx, int(row.cell.top) + row.dy, row.w, row.h};
            if (n == kSeparatorGlyph) {
                canvas.StretchedText(ink, "/", kInk);
                continue;
            }
            if (n >= 10) {
                // The bar is a sixth of the ink's height, but at least one pixel, since the canvas
                // refuses an empty fill. At height 12 it covers rows 6 and 7, and the plus adds an
                // upright over rows 3 to 8.
                const int thickness = std::max(1, ink.height / 6);
                canvas.Fill({ink.x, ink.y + ink.height / 2, ink.width, thickness}, kInk);
                if (n == TSU_NUMBER_GLYPH_PLUS)
                    canvas.Fill({ink.x + (ink.width - thickness) / 2, ink.y + ink.height / 4, thickness, ink.height / 2},
                                kInk);
                continue;
            }
            const std::string digit = std::to_string(n);
            // StretchedText spreads the whole measured width of the digit over the rectangle.
            // Widening the rectangle by that width over 5 makes five dot columns cover the ink box
            // exactly: if a digit measures 6 dots, an ink width of 10 becomes 12 and each dot is 2
            // pixels wide.
            canvas.StretchedText({ink.x, ink.y, std::max(ink.width * PixelTextWidth(digit) / kDigitWidth, 1), ink.height},
                                 digit, kInk);
        }
    return canvas.Png();
}

std::vector<BYTE> Background()
{
    CSampleCanvas canvas("SG000 4", 802, 602);
    canvas.VerticalGradient({0, 0, 802, 573}, 0xFF203858, 0xFF101C30);
    canvas.Fill({0, 573, 802, 29}, 0xFF0C1424);
    // Drawn after the band, whose first row it replaces with a lighter line. Gradient and band
    // together fill the height: 573 + 29 = 602.
    canvas.Fill({0, 573, 802, 1}, 0xFF5070A0);
    return canvas.Png();
}

std::vector<BYTE> IconSheet()
{
    CSampleCanvas canvas("SG000 5", 15 * 33, 10 * 34);
    canvas.Fill({0, 0, 15 * 33, 10 * 34}, 0);
    for (int n = 1; n <= 150; ++n) {
        // Icons are numbered from 1 and laid 15 to a row, hence n - 1: icon 15 ends the first row
        // at x 462, and icon 16 starts the second at (0, 34). Icon 150 fills the last cell, so a
        // larger count needs a taller canvas.
        const SampleRect cell{33 * ((n - 1) % 15), 34 * ((n - 1) / 15), 33, 34};
        canvas.Fill(cell, 0xFF304060).Frame(cell, 1, 0xFFA0B0D0);
        canvas.CentredText(cell, std::to_string(n), kInk);
    }
    return canvas.Png();
}

std::vector<BYTE> Banners()
{
    CSampleCanvas canvas("SG000 6", 242, 192);
    const char* const titles[4] = {"PERMANENT WILL", "STATUS", "PROFILE", "SKILL"};
    for (int row = 0; row < 4; ++row) {
        const SampleRect band{0, 48 * row, 242, 48};
        canvas.VerticalGradient(band, 0xE0305080, 0xE0102040).CentredText(band, titles[row], kInk);
    }
    return canvas.Png();
}


// The permanent will windows: three frames with their titles, the list's
// cursor bar and the small page buttons by state.
std::vector<BYTE> WillWindows()
{
    CSampleCanvas canvas("SG000 13", 512, 512);
    // What no piece covers stays transparent. The frames, titles, cursor bar and buttons do not
    // overlap, so a piece that is moved or enlarged must stay clear of its neighbours.
    canvas.Fill({0, 0, 512, 512}, 0);
    const SampleRect frames[3] = {{248, 0, 247, 159}, {1, 278, 493, 134}, {1, 0, 247, 278}};
    for (const SampleRect& frame : frames)
        canvas.VerticalGradient(frame, 0xE0284060, 0xE0101828).Frame(frame, 2, 0xFF8090B0);
    struct Title {
        SampleRect rect;
        const char* text;
    };
    const Title titles[3] = {{{250, 159, 236, 33}, "GOD BEAST"},
                             {{265, 233, 159, 43}, "SKILL"},
                             {{251, 197, 261, 36}, "PERMANENT WILL"}};
    for (const Title& title : titles)
        canvas.Fill(title.rect, 0xF0305080).Frame(title.rect, 1, 0xFFC0A040).CentredText(title.rect, title.text, kInk);
    canvas.Fill({0, 473, 24, 17}, 0xFFC0A040);
    const DWORD states[3] = {0xFF8090B0, 0xFFF0F4FF, 0xFFC0A040};
    for (int state = 0; state < 3; ++state)
        for (const int left : {3, 85})
            canvas.Fill({left, 415 + 16 * state, 8, 14}, states[state]);
    return canvas.Png();
}

std::vector<BYTE> Badges()
{
    CSampleCanvas canvas("SG000 15", 512, 512);
    canvas.Fill({0, 0, 512, 512}, 0);
    const char* const roles[4] = {"ATTACKER", "GUARD", "SUPPORT", "ALL ROUNDER"};
    for (int row = 0; row < 4; ++row) {
        // The bands repeat every 121 rows, starting 40 rows in: 40, 161, 282 and 403. They end at
        // column 247, clear of the two square frames that fill the right half.
        const SampleRect band{8, 121 * row + 40, 240, 40};
        canvas.Fill(band, 0xD0283850).Frame(band, 2, 0xFFC0A040).CentredText(band, roles[row], kInk);
    }
    canvas.Frame({256, 0, 256, 256}, 6, 0xFF8090B0);
    canvas.Frame({256, 256, 256, 256}, 6, 0xFFD0B040);
    return canvas.Png();
}

std::vector<BYTE> UnitMarks()
{
    CSampleCanvas canvas("SG000 16", 4 * 36, 7 * 28);
    const DWORD columns[4] = {0xFFC04040, 0xFF40A040, 0xFF4060C0, 0xFFC0A040};
    for (int column = 0; column < 4; ++column)
        for (int unit = 1; unit <= 7; ++unit) {
            const SampleRect cell{36 * column, 28 * (unit - 1), 36, 28};
            canvas.Fill(cell, columns[column]).Frame(cell, 1, kShadow).CentredText(cell, std::to_string(unit), kInk);
        }
    return canvas.Png();
}

// The profile panel: a frame in the character's colour, its name at the top
// and room for the orichalcum lines and the pages below.
CSampleCanvas Profile(const SampleCharacter& character)
{
    CSampleCanvas canvas("prof" + character.row.key, 380, 560);
    canvas.VerticalGradient({0, 0, 380, 560}, 0xE0203048, 0xE0101828).Frame({0, 0, 380, 560}, 3, character.colour);
    canvas.CentredText({0, 20, 380, 20}, CanvasCapitals(character.row.key), kInk);
    canvas.Frame({40, 175, 300, 110}, 1, 0xFF8090B0).Frame({44, 336, 292, 100}, 1, 0xFF8090B0);
    return canvas;
}

CSampleCanvas NamePlate(const std::string& name, const std::string& text)
{
    CSampleCanvas canvas(name, 160, 32);
    // The rectangle is the whole canvas, so a text wider than the plate throws instead of being
    // cut.
    canvas.Fill({0, 0, 160, 32}, 0xD0182840).Frame({0, 0, 160, 32}, 1, 0xFFC0A040).CentredText({0, 0, 160, 32}, text,
                                                                                                 kInk);
    return canvas;
}

// A page of a profile: a band of text lines in the colour.
std::vector<BYTE> ProfilePage(const std::string& name, const std::string& text, const DWORD colour, const int width,
                              const int height)
{
    CSampleCanvas canvas(name, width, height);
    canvas.Fill({0, 0, width, height}, 0xC0101828).Frame({0, 0, width, height}, 1, colour);
    canvas.CentredText({0, 0, width, height}, text, kInk);
    return canvas.Png();
}

// Draws the full set of pictures for one character under names made from its key. Some names take
// the whole key and some its first three letters, as "mira.png" beside "gmir.png", so two
// characters whose keys begin with the same three letters would give the same names.
std::vector<ExclNamedPicture> CharacterPictures(const SampleCharacter& character)
{
    const std::string key = character.row.key;
    const std::string key3 = key.substr(0, 3);
    const std::string name = CanvasCapitals(key);
    const POINT full = CharaPictureLayout(static_cast<int>(character.row.id));
    // The figure is limited so that from its layout position it reaches at most column 780 and row
    // 560. Placed at x 500 it would be 280 wide instead of 320. A position at or beyond those
    // limits leaves no size, and the drawing fails.
    const int fullWidth = std::min(320, 780 - int(full.x));
    const int fullHeight = std::min(520, 560 - int(full.y));
    const POINT g = GodBeastPictureLayout(static_cast<int>(character.godBeast.id));
    const int gWidth = 260;
    const int gHeight = std::min(500, 560 - int(g.y));
    // The god beast takes the character's colour with its alpha replaced by 0x90, so Mira's
    // 0xFF6088D0 becomes the translucent 0x906088D0.
    const DWORD beast = (character.colour & 0x00FFFFFF) | 0x90000000;

    CSampleCanvas face("fc" + key, 200, 180);
    face.Fill({0, 0, 200, 180}, 0xFF203048).Ellipse({40, 20, 120, 140}, 0xFFF0D0B0);
    face.Ellipse({70, 60, 16, 16}, kShadow).Ellipse({114, 60, 16, 16}, kShadow);
    face.CentredText({0, 166, 200, 10}, name, kInk);
    // The "low" figures are drawn afresh at a quarter of the width and height, not scaled down
    // from the large ones, and carry no name.
    return {
        {"stn" + key + ".png", SampleStatusPicture(key).Png()},
        {key + ".png", Figure(key, fullWidth, fullHeight, character.colour, name).Png()},
        {"g" + key3 + ".png", Figure("g" + key3, gWidth, gHeight, beast, character.godBeast.name).Png()},
        {key + "low.png", Figure(key + "low", fullWidth / 4, fullHeight / 4, character.colour, "").Png()},
        {"g" + key3 + "low.png", Figure("g" + key3 + "low", gWidth / 4, gHeight / 4, beast, "").Png()},
        {"fc" + key + ".png", face.Png()},
        {"prof" + key + ".png", Profile(character).Png()},
        {"pw" + key3 + ".png", Figure("pw" + key3, 300, 420, beast, character.godBeast.name).Png()},
        {"gbName" + key3 + ".png", NamePlate("gbName" + key3, character.godBeast.name).Png()},
    };
}

// Levels 1 to 20 in proportion, the character's own level giving its record's values.
std::vector<GrowthRow> GrowthRows(const CharaRow& row)
{
    std::vector<GrowthRow> growth;
    for (int level = 1; level <= kGrowthLevels; ++level) {
        // Multiplying before dividing makes the character's own level return the record's value
        // exactly. Mira at level 12 with 240 HP gets 20 at level 1, 240 at 12 and 400 at 20; her
        // first stat of 320 rounds down to 26 at level 1. The record's level must not be zero.
        const auto scaled = [&](const int value) { return static_cast<DWORD>(value * level / row.level); };
        GrowthRow at;
        at.value = static_cast<DWORD>(level);
        at.maxHP = scaled(row.hp);
        for (int i = 0; i < 4; ++i)
            at.stats[i] = scaled(row.stats[i]);
        growth.push_back(at);
    }
    return growth;
}

}  // namespace

std::vector<ZpakContent> SampleCharacterTables()
{
    std::vector<CharaRow> rows;
    std::vector<GodBeastRow> godBeasts;
    // Both lists grow in the same loop, so row n of one table and row n of the other belong to the
    // same character.
    for (const SampleCharacter& character : Characters()) {
        rows.push_back(character.row);
        godBeasts.push_back(character.godBeast);
    }
    std::vector<ZpakContent> tables = {{"CharaInfo.bin", TableOf(rows).Content()},
                                       {"GodBeast.bin", TableOf(godBeasts).Content()}};
    // The key goes into the name unchanged, in small letters: "Growthmira.bin".
    for (const SampleCharacter& character : Characters())
        tables.push_back({"Growth" + character.row.key + ".bin", TableOf(GrowthRows(character.row)).Content()});
    // Charm 1 makes its wearer a trainer of record 1, charm 2 an architect of level 1.
    tables.push_back({"OrihalconName.bin", TableOf<OrihalconNameRow>({{1, "CHARM OF LESSONS", {1, 0}},
                                                                       {2, "CHARM OF WALLS", {0, 1}}})
                                               .Content()});
    tables.push_back({std::string("EMCharaInfo") + kEnemyFile + ".bin", TableOf(Enemies()).Content()});
    // Party 1 of mission 1: the three enemies, each with its god beast's attack and ward.
    std::vector<PartyInfoRow> party;
    // The rows are counted from 1 and there is one for each enemy, so an enemy added to Enemies()
    // also joins this party.
    for (DWORD row = 1; row <= Enemies().size(); ++row)
        party.push_back({kEnemyFile, row, 0, 0, {1, 0, 0, 2}, 0});
    tables.push_back({PartyFileName(1), PartyTable({party}).Content()});
    return tables;
}

CSampleCanvas SampleStatusPicture(const std::string& key)
{
    // Each call of Characters() returns a new vector, so the list is held here: the search needs
    // both its ends, and the result, from one and the same vector.
    const std::vector<SampleCharacter> characters = Characters();
    const auto character = std::find_if(characters.begin(), characters.end(),
                                        [&key](const SampleCharacter& c) { return c.row.key == key; });
    // An unknown key is no error: the plate is still drawn, with its frame in the text colour.
    const DWORD colour = character != characters.end() ? character->colour : kInk;
    CSampleCanvas status("stn" + key, 240, 40);
    status.Fill({0, 0, 240, 40}, 0xC0182840).Frame({0, 0, 240, 40}, 2, colour);
    status.CentredText({0, 0, 240, 40}, CanvasCapitals(key), kInk);
    return status;
}

CSampleCanvas StatusPartsPicture()
{
    CSampleCanvas canvas("SG000 7", 512, 512);
    canvas.Fill({0, 0, 512, 512}, 0);
    // Outlines only: the numbers drawn before the frames show through them.
    canvas.Frame({0, 0, 256, 32}, 1, 0xFF8090B0);
    canvas.Frame({0, 32, 256, 32}, 1, 0xFF8090B0);
    const DWORD fills[4] = {0xFF40D060, 0xFFE0C040, 0xFFE04040, 0xFF4090E0};
    // Four bars of 7 rows each, without gaps, cover rows 68 to 95 and end above the first labels.
    for (int row = 0; row < 4; ++row)
        canvas.Fill({0, 68 + 7 * row, 230, 7}, fills[row]);
    struct Label {
        SampleRect rect;
        const char* text;
    };
    // Each label stands just above its number: the first one heads the sheet.
    const Label labels[] = {{{0, 102, 139, 37}, "STATUS"},   {{0, 140, 139, 38}, "LEVEL"},
                            {{0, 180, 135, 32}, "HP"},       {{0, 213, 135, 27}, "ATTACK"},
                            {{141, 100, 135, 34}, "DEFENCE"}, {{142, 142, 137, 34}, "FORCE"},
                            {{141, 177, 137, 34}, "RESIST"}, {{141, 213, 137, 27}, "VALUE"},
                            {{284, 99, 139, 37}, "GROWTH"},  {{284, 139, 139, 37}, "MANA"},
                            {{284, 175, 137, 34}, "RANK"}};
    for (const Label& label : labels)
        canvas.CentredText(label.rect, label.text, kInk);
    canvas.Fill({310, 217, 80, 23}, 0xC0302030).Frame({310, 217, 80, 23}, 1, 0xFFB090D0);
    canvas.CentredText({310, 217, 80, 23}, "ABILITY", kInk);
    // The left edges of the five tabs and the right edge of the last. A tab's width is the
    // difference of two neighbours, 81, 76, 87, 143 and 78, so moving one edge changes the tabs on
    // both sides of it.
    const int edges[6] = {0, 81, 157, 244, 387, 465};
    const char* const tabs[5] = {"STATUS", "SKILL", "PROFILE", "PERMANENT WILL", "BACK"};
    const DWORD grounds[4] = {0xFF303038, 0xFF284870, 0xFF4878B8, 0xFFB08830};
    const DWORD inks[4] = {0xFF707078, kInk, kInk, kShadow};
    // The tabs' top rows stay clear: the labels above are cut a few rows into them.
    constexpr int kTabClear = 8;
    for (int tab = 0; tab < 5; ++tab)
        for (int state = 0; state < 4; ++state) {
            // Each state has a strip of 30 rows from row 240, of which the tab takes the lower 22.
            // State 0 covers rows 248 to 269 and state 3 rows 338 to 359, right above the page
            // buttons that start at 360.
            const SampleRect cell{edges[tab], 240 + 30 * state + kTabClear, edges[tab + 1] - edges[tab], 30 - kTabClear};
            canvas.Fill(cell, grounds[state]).Frame(cell, 1, 0xFF101010).CentredText(cell, tabs[tab], inks[state]);
        }
    // The profile's page buttons by state: normal, hovered, pressed.
    const DWORD buttons[3] = {0xFF284870, 0xFF4878B8, 0xFFB08830};
    for (int state = 0; state < 3; ++state)
        for (int button = 0; button < 2; ++button) {
            const SampleRect cell{46 * button, 360 + 15 * state, 46, 15};
            canvas.Fill(cell, buttons[state]).Frame(cell, 1, 0xFF101010);
            canvas.CentredText(cell, button == 0 ? "PREV" : "NEXT", kInk);
        }
    return canvas;
}

// Searches the player's characters first and then the enemies, so a number used in both lists
// would give the player's name. An unknown number gives an empty name.
std::string SampleCharacterName(const int number)
{
    for (const SampleCharacter& character : Characters())
        if (static_cast<int>(character.row.id) == number)
            return character.row.name;
    for (const CharaRow& enemy : Enemies())
        if (static_cast<int>(enemy.id) == number)
            return enemy.name;
    return "";
}

ZpakArchive SampleScreenArchive()
{
    ExclSharedPictures shared;
    const std::vector<BYTE> unused = CSampleCanvas("SG000 unused", 1, 1).Png();
    // Every slot first gets a transparent picture of one pixel, so that none is left without a PNG
    // stream. This has to come before the assignments and the Add calls below, because it would
    // overwrite what they put in.
    shared.fill(unused);
    shared[0] = NumberGlyphs(16);
    shared[1] = NumberGlyphs(20);
    shared[2] = NumberGlyphs(24);
    shared[4] = Background();
    shared[5] = IconSheet();
    shared[6] = Banners();
    shared[7] = StatusPartsPicture().Png();
    shared[13] = WillWindows();
    shared[15] = Badges();
    shared[16] = UnitMarks();
    AddSampleSkillPictures(shared);
    AddSamplePartyEditPictures(shared);
    AddSampleEnergyJumpPictures(shared);
    std::vector<ExclNamedPicture> named;
    for (const SampleCharacter& character : Characters())
        for (ExclNamedPicture& picture : CharacterPictures(character))
            named.push_back(std::move(picture));
    return BuildExclScreenArchive(shared, named);
}

std::vector<ZpakContent> SampleProfilePages()
{
    std::vector<ZpakContent> pages;
    for (const SampleCharacter& character : Characters()) {
        const std::string key3 = character.row.key.substr(0, 3);
        // Page names use the profile number from the record, not the character's own number. Mira
        // gets "pr-001-001.png" and "pr-001-002.png", Sora and Rin one page each.
        for (int page = 1; page <= character.row.values9to12[3]; ++page) {
            char name[64];
            std::snprintf(name, sizeof name, "pr-%03d-%03d.png", character.row.values9to12[2], page);
            pages.push_back({name, ProfilePage(name, CanvasCapitals(character.row.key) + " PAGE " + std::to_string(page),
                                               character.colour, 286, 96)});
        }
        // These names use the first three letters of the key, so Mira and Rin each get two pages
        // of their own, "gbpr-mir-001.png" and "gbpr-rin-001.png" first, although they share a god
        // beast. With a count of 0 the loop adds nothing for Sora.
        for (int page = 1; page <= static_cast<int>(character.godBeast.values[0]); ++page) {
            char name[64];
            std::snprintf(name, sizeof name, "gbpr-%s-%03d.png", key3.c_str(), page);
            pages.push_back({name, ProfilePage(name, character.godBeast.name + " " + std::to_string(page),
                                               character.colour, 240, 130)});
        }
    }
    return pages;
}
