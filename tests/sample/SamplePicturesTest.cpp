/*
 * Checks the sample's generated interface sheets directly on their canvases, with no window or
 * device. Each test cuts a sheet at fixed rectangles, then counts light pixels to prove that a
 * label is there and compares cuts to prove that they differ. The tray test goes further and
 * assembles the buttons at their places on the tray. The tests share no changing state, but their
 * tables must agree with the layout of the sheets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "sample/SampleMapWindows.h"
#include "sample/SamplePictures.h"

namespace {

// Light enough to read as text over the sample's dark faces.
bool IsText(const DWORD pixel)
{
    // Full opacity is required and each colour channel must exceed 215: 0xFFD8D8D8 counts as text,
    // 0xFFD7D7D7 does not.
    return (pixel >> 24) == 0xFF && ((pixel >> 16) & 0xFF) > 215 && ((pixel >> 8) & 0xFF) > 215 &&
           (pixel & 0xFF) > 215;
}

int TextPixels(const CSampleCanvas& canvas, const SampleRect& area)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            count += IsText(canvas.Pixel(x, y)) ? 1 : 0;
    return count;
}

// Where the tray puts each button's normal picture: the hit rectangle on the
// tray, the picture's offset from it, its size and its cell.
struct TrayButtonPlace {
    const char* name;
    SampleRect hit;
    // Offsets are added to the hit rectangle's corner and may be negative. For "auto" the picture
    // starts at (73 + 7, 23 - 4) = (80, 19) on the tray and is cut from (0, 212) on the sheet.
    int offsetX, offsetY, width, height, cellX, cellY;
};

constexpr TrayButtonPlace kTrayPlaces[] = {
    {"auto", {73, 23, 53, 14}, 7, -4, 46, 24, 0, 212},       {"skip", {73, 43, 53, 14}, 9, -6, 44, 30, 47, 218},
    {"history", {73, 62, 53, 14}, 8, -5, 44, 29, 92, 217},   {"save", {73, 83, 53, 14}, 9, -5, 44, 25, 137, 213},
    {"load", {73, 105, 53, 14}, 7, -6, 46, 26, 182, 214},    {"settings", {73, 124, 53, 14}, -7, -6, 64, 29, 229, 217},
    {"hide", {103, 168, 23, 17}, -2, -3, 22, 23, 182, 24},   {"pin", {70, 149, 56, 14}, -1, -3, 56, 17, 126, 85},
};
constexpr int kTrayWidth = 126;
constexpr int kTrayHeight = 185;
// Opaque button pixels must stay inside this border, at x 2 to 123 and y 2 to 182.
constexpr int kTrayFrame = 2;

TEST(SamplePicturesTest, EachTrayButtonShowsItsLabelInsideItsOwnPlaceOnTheTray)
{
    const CSampleCanvas tray = TrayPicture();
    // One entry per tray pixel, row by row, holding the index of the last button drawn there, or
    // -1 while it is free. It outlives the loop over the buttons so that overlaps between them
    // show.
    std::vector<int> owner(static_cast<size_t>(kTrayWidth) * kTrayHeight, -1);
    for (int n = 0; n < static_cast<int>(std::size(kTrayPlaces)); ++n) {
        const TrayButtonPlace& place = kTrayPlaces[n];
        SCOPED_TRACE(place.name);
        // A fresh canvas for each button keeps its neighbours' labels out of the text count below.
        CSampleCanvas placed("tray", kTrayWidth, kTrayHeight);
        int outside = 0;
        int overlapping = 0;
        for (int y = 0; y < place.height; ++y)
            for (int x = 0; x < place.width; ++x) {
                const DWORD pixel = tray.Pixel(place.cellX + x, place.cellY + y);
                // Transparent pixels take no space. The rectangles of "auto" and "skip" share rows
                // 37 to 42, and just their opaque pixels must keep apart.
                if ((pixel >> 24) == 0)
                    continue;
                const int tx = place.hit.x + place.offsetX + x;
                const int ty = place.hit.y + place.offsetY + y;
                if (tx < kTrayFrame || ty < kTrayFrame || tx >= kTrayWidth - kTrayFrame ||
                    ty >= kTrayHeight - kTrayFrame) {
                    ++outside;
                    continue;
                }
                int& by = owner[static_cast<size_t>(ty) * kTrayWidth + tx];
                // A button visits each tray pixel at most once, so an entry already set can only
                // come from an earlier button.
                overlapping += by >= 0 ? 1 : 0;
                by = n;
                placed.Fill({tx, ty, 1, 1}, pixel);
            }
        EXPECT_EQ(outside, 0) << "pixels past the tray's frame";
        EXPECT_EQ(overlapping, 0) << "pixels over an earlier button";
        // The picture may reach beyond the hit rectangle, but enough of its label must lie where a
        // click counts.
        EXPECT_GE(TextPixels(placed, place.hit), 20) << "no label inside the hit rectangle";
    }
}

TEST(SamplePicturesTest, EveryAdventureMenuRowCarriesItsOwnLabelInTheNormalAndSelectedColumns)
{
    const CSampleCanvas menu = AdventureMenuPicture();
    std::vector<std::vector<DWORD>> rows;
    // Rows are 16 pixels high; the one at y 0 is left out of the check.
    for (int y = 16; y < menu.Height(); y += 16) {
        SCOPED_TRACE("row " + std::to_string(y));
        for (const int column : {111, 222})
            EXPECT_GE(TextPixels(menu, {column, y, 111, 16}), 20);
        // Only the normal column is kept for comparison, 111 by 16 pixels, and each row is held
        // against all those before it.
        std::vector<DWORD> row;
        for (int dy = 0; dy < 16; ++dy)
            for (int x = 111; x < 222; ++x)
                row.push_back(menu.Pixel(x, y + dy));
        for (const std::vector<DWORD>& earlier : rows)
            EXPECT_NE(row, earlier) << "the same label as an earlier row";
        rows.push_back(row);
        EXPECT_EQ(menu.Pixel(111 + 110, y + 15) >> 24, 0u) << "the label's ground shows the entry beneath";
    }
}

// Where the construction window takes each button's picture, by look (greyed, normal, focused, pressed).
struct ConstructionButtonPlace {
    const char* name;
    // Indexed by look, in step with y. The corners are listed one by one because their spacing is
    // uneven: "level down" steps by 29, 29 and then 28.
    int x[4];
    int y[4];
    int width, height;
};

constexpr ConstructionButtonPlace kConstructionButtons[] = {
    {"decide", {784, 784, 784, 784}, {1, 31, 61, 91}, 85, 25},
    {"cancel", {784, 784, 784, 784}, {121, 151, 181, 211}, 109, 25},
    {"level up", {526, 555, 584, 613}, {666, 666, 666, 666}, 27, 20},
    {"level down", {526, 555, 584, 612}, {688, 688, 688, 688}, 27, 20},
    {"previous page", {2, 51, 100, 149}, {745, 745, 745, 745}, 47, 16},
    {"next page", {2, 50, 98, 146}, {727, 727, 727, 727}, 46, 16},
};

TEST(SamplePicturesTest, EveryConstructionWindowButtonCarriesItsLabelInEveryLook)
{
    const CSampleCanvas sheet = ConstructionWindowPictures().front();
    // Light in all three channels: the labels, normal or greyed, over the buttons' blue.
    const auto ink = [&sheet](const SampleRect& area) {
        std::vector<bool> lit;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const DWORD pixel = sheet.Pixel(x, y);
                // Alpha is ignored and the threshold is lower than in IsText, so greyed labels
                // count too. The result is a mask of the label's shape, without its shades.
                lit.push_back(((pixel >> 16) & 0xFF) > 0x80 && ((pixel >> 8) & 0xFF) > 0x80 && (pixel & 0xFF) > 0x80);
            }
        return lit;
    };
    for (int look = 0; look < 4; ++look) {
        // Started anew for each look, so a label is compared with the other buttons' labels in the
        // same look and not with itself in another.
        std::vector<std::vector<bool>> labels;
        for (const ConstructionButtonPlace& button : kConstructionButtons) {
            SCOPED_TRACE(std::string(button.name) + " in look " + std::to_string(look));
            const std::vector<bool> label = ink({button.x[look], button.y[look], button.width, button.height});
            EXPECT_GE(std::count(label.begin(), label.end(), true), 20);
            // The same middle stretch of each, where the centred labels stand.
            const int middleX = button.x[look] + button.width / 2;
            const int middleY = button.y[look] + button.height / 2;
            // All cuts are 24 by 8, since masks of different sizes would differ whatever they
            // showed. That fits even the 27 by 20 button: at (526, 666) the middle is (539, 676)
            // and the cut starts at (527, 672).
            labels.push_back(ink({middleX - 12, middleY - 4, 24, 8}));
            // The bound leaves out the label just added, which would otherwise be compared with
            // itself.
            for (size_t earlier = 0; earlier + 1 < labels.size(); ++earlier)
                EXPECT_NE(labels.back(), labels[earlier]) << "reads like " << kConstructionButtons[earlier].name;
        }
    }
}

TEST(SamplePicturesTest, TheMenuFrameTellsTheSelectedEntryFromTheOthers)
{
    const CSampleCanvas base = MenuPicture();
    // Entry backgrounds of 144 x 22: disabled, normal, selected, pressed.
    const DWORD normal = base.Pixel(72, 22 + 11);
    EXPECT_NE(base.Pixel(72, 44 + 11), normal);
    EXPECT_NE(base.Pixel(72, 66 + 11), normal);
    EXPECT_NE(base.Pixel(72, 0 + 11), normal);
    EXPECT_NE(base.Pixel(143, 22 + 11), normal) << "the menu's right side is drawn";
}

}  // namespace
