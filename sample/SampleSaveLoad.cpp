#include "sample/SamplePictures.h"

#include <string>

namespace {

constexpr int kEdge = 1024;
constexpr DWORD kWhite = 0xFFF0F4FF;

// A button's faces by state: normal, focused, pressed, disabled.
constexpr DWORD kFaces[4] = {0xFF305890, 0xFF4878C0, 0xFFA07020, 0xFF484C54};

struct ButtonSheet {
    const char* label;
    int x;
    int tops[4];
    int width;
    int height;
};

void DrawButton(CSampleCanvas& sheet, const ButtonSheet& button)
{
    for (int state = 0; state < 4; ++state) {
        const SampleRect face{button.x, button.tops[state], button.width, button.height};
        sheet.Fill(face, kFaces[state]);
        sheet.Frame(face, 1, state == 3 ? 0xFF707880 : kWhite);
        sheet.CentredText(face, button.label, state == 3 ? 0xFF9098A0 : kWhite);
    }
}

}  // namespace

CSampleCanvas SaveLoadPicture(bool save)
{
    CSampleCanvas sheet(save ? "Save.4ag" : "Load.4ag", kEdge, kEdge);
    // The frame's two stretched parts, the bars and the decoration.
    sheet.Fill({1, 2, 800, 6}, 0xC0182848);
    sheet.Fill({1, 12, 800, 254}, 0xC0182848);
    sheet.VerticalGradient({1, 268, 800, 63}, 0xFF203C70, 0xFF101C38);
    sheet.Text(24, 292, save ? "SAVE" : "LOAD", kWhite);
    sheet.VerticalGradient({1, 333, 800, 78}, 0xFF101C38, 0xFF203C70);
    sheet.Fill({1, 413, 346, 273}, 0x603C5A8C);
    // A row's focused and pressed faces.
    sheet.Fill({349, 413, 385, 91}, 0x604878C0);
    sheet.Frame({349, 413, 385, 91}, 2, 0xFF90B0E0);
    sheet.Fill({349, 506, 385, 91}, 0x60A07020);
    sheet.Frame({349, 506, 385, 91}, 2, 0xFFFFE080);
    for (int i = 0; i < 10; ++i)
        DrawButton(sheet, {std::to_string(i + 1).c_str(), 736 + 27 * i, {442, 471, 500, 413}, 25, 27});
    DrawButton(sheet, {"CLOSE", 860, {559, 588, 617, 530}, 54, 27});
    DrawButton(sheet, {save ? "SAVE" : "LOAD", 804, {562, 594, 626, 530}, 54, 30});
    DrawButton(sheet, {"DELETE", 736, {562, 594, 626, 530}, 66, 30});
    // The markers: the last saved slot, the page shown and the selection.
    sheet.Fill({948, 688, 40, 20}, 0xFFE04040);
    sheet.Text(951, 694, "LAST", kWhite);
    sheet.Frame({948, 710, 42, 60}, 3, 0xFFFFE080);
    sheet.Fill({948, 772, 13, 92}, 0xFFFFE080);
    sheet.Frame({834, 688, 112, 88}, 3, 0xFFFFE080);
    // The thumbnail frame, the preview's frame, the overlay's border and the row separators.
    sheet.Frame({834, 778, 99, 75}, 1, 0xFF90B0E0);
    sheet.Fill({431, 688, 401, 302}, 0xFF080C18);
    sheet.Frame({431, 688, 401, 302}, 1, 0xFF90B0E0);
    sheet.Frame({1, 688, 427, 332}, 2, 0xFF90B0E0);
    sheet.Fill({431, 992, 383, 9}, 0xFF90B0E0);
    sheet.Fill({431, 1003, 383, 9}, 0xFF90B0E0);
    sheet.Fill({431, 1014, 383, 3}, 0xFF607090);
    return sheet;
}
