/*
 * Paints the 1024 by 1024 sheet from which the config screen's parts are cut. ConfigScreenPicture
 * makes one canvas and hands it by reference to three drawing functions, which fill the screen's
 * own parts, the page's labels and controls, and the speakers' names and icons. They share no
 * state but the canvas, and they build on Face, States and Label. Every position is an absolute
 * source rectangle, so moving a part here means moving it wherever it is cut out.
 */
#include <string>

#include "sample/SamplePictures.h"

namespace {

constexpr int kEdge = 1024;
constexpr DWORD kWhite = 0xFFF0F4FF;
constexpr DWORD kGold = 0xFFFFE080;

// A control's faces by state: normal, focused, pressed, disabled.
constexpr DWORD kFaces[4] = {0xFF305890, 0xFF4878C0, 0xFFA07020, 0xFF484C54};
// The chosen option's faces.
constexpr DWORD kChosenFaces[4] = {0xFF306848, 0xFF48A070, 0xFFA0A020, 0xFF484C54};

// The state runs from 0 to 3 and indexes the faces directly, so a palette passed in needs four
// entries in the order of kFaces. State 3 also greys the frame and the text. A null label leaves
// the face without text.
void Face(CSampleCanvas& sheet, const SampleRect& rect, int state, const char* label, const DWORD* faces = kFaces)
{
    sheet.Fill(rect, faces[state]);
    sheet.Frame(rect, 1, state == 3 ? 0xFF707880 : kWhite);
    if (label)
        sheet.CentredText(rect, label, state == 3 ? 0xFF9098A0 : kWhite);
}

// The four states of a picture, each at its own source point.
void States(CSampleCanvas& sheet, const int (&points)[4][2], int width, int height, const char* label)
{
    // The points are listed in state order, not in the order they lie on the sheet. The colours
    // come from the index, so reordering a list would paint a state's face at another state's
    // place.
    for (int state = 0; state < 4; ++state)
        Face(sheet, {points[state][0], points[state][1], width, height}, state, label);
}

void Label(CSampleCanvas& sheet, const SampleRect& rect, const char* text)
{
    sheet.Fill(rect, 0xC0102040);
    sheet.CentredText(rect, text, kWhite);
}

void DrawScreenParts(CSampleCanvas& sheet)
{
    // The panel's stretched row and its bottom, the bars and the help panel.
    sheet.VerticalGradient({1, 461, 800, 348}, 0xA0203C70, 0xD0101C38);
    sheet.VerticalGradient({0, 337, 800, 66}, 0xFF203C70, 0xFF101C38);
    sheet.Text(24, 362, "CONFIG", kWhite);
    sheet.Fill({412, 405, 337, 52}, 0xE0182848);
    sheet.Frame({412, 405, 337, 52}, 1, 0xFF90B0E0);
    sheet.VerticalGradient({837, 1, 46, 531}, 0xFF203C70, 0xFF101C38);
    sheet.VerticalGradient({813, 1, 22, 468}, 0xFF203C70, 0xFF101C38);
    sheet.Fill({1, 405, 409, 53}, 0xE0101C38);
    sheet.Fill({374, 246, 426, 89}, 0xE0101C38);
    sheet.Fill({967, 1, 13, 34}, 0xFF90B0E0);
    // The current tab's marker and the focus frame's pieces.
    sheet.Fill({765, 52, 25, 21}, kGold);
    sheet.Fill({765, 75, 26, 21}, kGold);
    sheet.Frame({854, 534, 23, 34}, 3, kGold);
    sheet.Frame({855, 570, 15, 34}, 3, kGold);
    sheet.Fill({870, 534, 2, 3}, kGold);
    // The disabled face is given last but lies topmost, at y 52; normal, focused and pressed
    // follow at 87, 122 and 157. The step of 35 leaves two free pixels between faces 33 high.
    States(sheet, {{505, 87}, {505, 122}, {505, 157}, {505, 52}}, 61, 33, "BASIC");
    States(sheet, {{568, 87}, {568, 122}, {568, 157}, {568, 52}}, 93, 33, "VOICE");
    States(sheet, {{1, 231}, {1, 265}, {1, 299}, {1, 197}}, 74, 32, "DETAIL");
    States(sheet, {{77, 232}, {77, 267}, {77, 302}, {77, 197}}, 72, 33, "RESET");
    States(sheet, {{151, 227}, {151, 257}, {151, 287}, {151, 197}}, 41, 28, "OK");
    States(sheet, {{194, 229}, {194, 261}, {194, 293}, {194, 197}}, 69, 30, "BACK");
}

void DrawPageParts(CSampleCanvas& sheet)
{
    sheet.Fill({1, 2, 245, 9}, 0xFF90B0E0);
    Label(sheet, {1, 12, 118, 28}, "SCREEN");
    Label(sheet, {121, 12, 91, 28}, "WINDOW");
    Label(sheet, {1, 42, 216, 28}, "OPACITY");
    Label(sheet, {1, 72, 142, 28}, "TEXT SPEED");
    Label(sheet, {145, 72, 48, 28}, "BASE");
    Label(sheet, {1, 102, 141, 29}, "PAGE WAIT");
    Label(sheet, {144, 102, 90, 28}, "PER CHAR");
    Label(sheet, {1, 137, 92, 26}, "SOUND");
    Label(sheet, {97, 137, 73, 26}, "BGM");
    Label(sheet, {172, 137, 46, 25}, "SE");
    Label(sheet, {1, 167, 71, 28}, "VOICE");
    Label(sheet, {73, 167, 106, 27}, "SYSTEM");
    // The screen-mode options: unchosen and chosen faces share the rows.
    const int windowRows[4] = {35, 103, 69, 1};
    // The two options differ in their middle rows: the focused face lies at y 103 for the window
    // option but at 69 for the full one, and the pressed face the other way round. One shared list
    // would swap these two states for one of them.
    const int fullRows[4] = {35, 69, 103, 1};
    for (int state = 0; state < 4; ++state) {
        Face(sheet, {394, windowRows[state], 109, 32}, state, "WINDOW", kChosenFaces);
        Face(sheet, {248, fullRows[state], 144, 32}, state, "FULL", kChosenFaces);
    }
    States(sheet, {{256, 165}, {331, 165}, {406, 165}, {181, 165}}, 73, 28, "PLAY");
    // The slots are rotated by one, so the disabled state takes the first: state 3 lands at x 533,
    // states 0, 1 and 2 at 560, 587 and 614. Each step takes 0x20 from red and green, which gives
    // 0xFFDFC080 for state 1 without borrowing from a neighbouring channel.
    for (int state = 0; state < 4; ++state)
        sheet.Fill({533 + 27 * ((state + 1) % 4), 871, 25, 15}, state == 3 ? 0xFF707880 : kGold - 0x202000 * state);
    // The track, the thumb and the ends of the bars.
    sheet.Fill({505, 26, 241, 23}, 0xFF101C38);
    sheet.Frame({505, 26, 241, 23}, 1, 0xFF90B0E0);
    sheet.Fill({505, 1, 241, 23}, 0xFF303438);
    // The thumb is only 11 pixels wide, so it passes no label.
    States(sheet, {{654, 871}, {667, 871}, {680, 871}, {641, 871}}, 11, 27, nullptr);
    States(sheet, {{803, 690}, {803, 722}, {803, 754}, {803, 658}}, 55, 30, "R");
    States(sheet, {{621, 197}, {673, 197}, {725, 197}, {569, 197}}, 50, 30, "L");
    States(sheet, {{419, 197}, {469, 197}, {519, 197}, {369, 197}}, 48, 29, "R");
    States(sheet, {{803, 565}, {803, 596}, {803, 627}, {803, 534}}, 49, 29, "L");
    States(sheet, {{320, 228}, {320, 259}, {320, 290}, {320, 197}}, 47, 29, "R");
    States(sheet, {{316, 137}, {366, 137}, {416, 137}, {266, 137}}, 48, 26, "L");
    States(sheet, {{265, 226}, {265, 255}, {265, 284}, {265, 197}}, 26, 27, "R");
    States(sheet, {{293, 226}, {293, 255}, {293, 284}, {293, 197}}, 25, 27, "L");
}

// Names of rows 4 to 18, then rows 0 and 1 and the stranger's; icons likewise.
void DrawSpeakers(CSampleCanvas& sheet)
{
    const auto name = [&sheet](int x, int y, const std::string& text) { Label(sheet, {x, y, 131, 28}, text.c_str()); };
    // Fourteen names fill two lines of seven, rows 4 to 10 at y 811 and rows 11 to 17 at y 841.
    // Row 13 gets column 2 and so x 267.
    for (int row = 4; row <= 17; ++row) {
        const int column = row <= 10 ? row - 4 : row - 11;
        name(1 + 133 * column, row <= 10 ? 811 : 841, "CAST " + std::to_string(row));
    }
    name(1, 871, "CAST 18");
    name(134, 871, "CAST 0");
    name(267, 871, "CAST 1");
    name(400, 871, "UNKNOWN");
    for (int row = 4; row <= 18; ++row) {
        // Icons stand 36 apart, from y 1 for row 4 to y 505 for row 18. The three drawn after the
        // loop carry on the same step at 541, 577 and 613.
        const SampleRect icon{885, 1 + 36 * (row - 4), 33, 34};
        sheet.Ellipse(icon, 0xFF000000 | (0x30 + 12 * row) << 16 | 0x8000 | (0xF0 - 10 * row));
    }
    sheet.Ellipse({885, 541, 33, 34}, 0xFFE0A0C0);
    sheet.Ellipse({885, 577, 33, 34}, 0xFFA0C0E0);
    sheet.Ellipse({885, 613, 33, 34}, 0xFF606060);
}

}  // namespace

CSampleCanvas ConfigScreenPicture()
{
    CSampleCanvas sheet("Config.4ag", kEdge, kEdge);
    DrawScreenParts(sheet);
    DrawPageParts(sheet);
    DrawSpeakers(sheet);
    return sheet;
}
