#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/slgpart/SLGPlaceInfoWnd.h"
#include "sample/SampleCharacters.h"
#include "sample/SampleMapWindows.h"
#include "sample/SamplePartyEdit.h"
#include "sample/SampleStrategy.h"

namespace {

// The light ink of the sample's labels.
bool IsInk(const DWORD pixel)
{
    return (pixel >> 24) == 0xFF && ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 &&
           (pixel & 0xFF) > 200;
}

int InkPixels(const CSampleCanvas& canvas, const SampleRect& area)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            count += IsInk(canvas.Pixel(x, y)) ? 1 : 0;
    return count;
}

std::vector<DWORD> PixelsOf(const CSampleCanvas& canvas, const SampleRect& area)
{
    std::vector<DWORD> pixels;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            pixels.push_back(canvas.Pixel(x, y));
    return pixels;
}

// The sources the training window cuts from its sheet for the words beside its numbers, the god beasts'
// marks, the arrows between a value and its next one, and the scroll arrows by state.
constexpr SampleRect kTrainingWords[] = {
    {698, 668, 164, 31}, {343, 707, 160, 27}, {1, 710, 133, 26},   {154, 588, 184, 28}, {154, 618, 186, 28},
    {154, 648, 186, 28}, {154, 678, 187, 28}, {154, 708, 186, 28}, {346, 527, 228, 27}, {343, 588, 158, 31},
    {343, 650, 50, 26},  {343, 678, 73, 27},  {510, 613, 62, 27},  {510, 642, 62, 27},  {510, 671, 60, 27},
    {510, 700, 61, 27},  {418, 621, 90, 27},  {343, 621, 73, 27},  {634, 527, 228, 52}, {1, 673, 23, 23},
    {26, 673, 23, 23},   {51, 673, 23, 23},   {76, 673, 23, 23},   {101, 673, 23, 23},  {503, 588, 12, 17},
    {951, 527, 28, 167}, {864, 527, 29, 196}, {915, 527, 34, 22},  {915, 551, 34, 22},  {915, 575, 34, 22},
    {915, 599, 34, 22},  {915, 623, 34, 22},  {915, 647, 34, 22},  {915, 671, 34, 22},  {915, 695, 34, 22},
};

TEST(SampleWindowSheetsTest, EveryPieceTheTrainingWindowCutsBesideItsNumbersCarriesItsOwnInk)
{
    const std::vector<CSampleCanvas> pictures = TrainingWindowPictures();
    ASSERT_FALSE(pictures.empty());
    const CSampleCanvas& sheet = pictures.front();
    std::set<std::vector<DWORD>> words;
    for (const SampleRect& piece : kTrainingWords) {
        SCOPED_TRACE(std::to_string(piece.x) + ", " + std::to_string(piece.y));
        EXPECT_GE(InkPixels(sheet, piece), 8);
        if (piece.y >= 527 && piece.x < 864 && piece.width > 30)
            words.insert(PixelsOf(sheet, piece));
    }
    EXPECT_EQ(words.size(), 19u) << "a word for each label";
    // Character 1's plate names the sample's first character, not a number; character 7's, which the sample
    // does not make, keeps the number.
    EXPECT_GT(InkPixels(sheet, {721, 1, 128, 35}), InkPixels(sheet, {721, 1 + 37 * 6, 128, 35}))
        << "MIRA has more ink than C7";
}

TEST(SampleWindowSheetsTest, TheConstructionWindowsDigitColumnsHoldEachGlyphTheWindowDraws)
{
    const std::vector<CSampleCanvas> pictures = ConstructionWindowPictures();
    ASSERT_FALSE(pictures.empty());
    const CSampleCanvas& sheet = pictures.front();
    // The small column (the mana) and the large one (the building rows and details): digits, plus, minus.
    const struct {
        int left, top, step, width, height;
    } columns[2] = {{800, 241, 19, 9, 17}, {784, 241, 23, 12, 21}};
    for (const auto& column : columns) {
        std::set<std::vector<DWORD>> glyphs;
        for (int n = 0; n < 12; ++n) {
            SCOPED_TRACE("glyph " + std::to_string(n) + " at " + std::to_string(column.left));
            const SampleRect cell{column.left, column.top + column.step * n, column.width, column.height};
            EXPECT_GE(InkPixels(sheet, cell), 8);
            glyphs.insert(PixelsOf(sheet, cell));
        }
        EXPECT_EQ(glyphs.size(), 12u) << "every glyph its own";
    }
    EXPECT_GE(InkPixels(sheet, {784, 540, 14, 21}), 8) << "the slash between the page and the count";
}

TEST(SampleWindowSheetsTest, TheStatusScreensLabelsAsItCutsThemStayClearOfTheTabsBelow)
{
    const CSampleCanvas parts = StatusPartsPicture();
    // The labels and the ability frame whose rectangles reach into the tabs' rows from 240 on.
    const SampleRect reaching[] = {{0, 240, 135, 8}, {141, 240, 137, 7}, {310, 240, 80, 3}};
    for (const SampleRect& rows : reaching) {
        SCOPED_TRACE(std::to_string(rows.x));
        for (const DWORD pixel : PixelsOf(parts, rows))
            ASSERT_EQ(pixel >> 24, 0u);
    }
    EXPECT_GE(InkPixels(parts, {310, 217, 80, 23}), 20) << "the ability frame names what it heads";
}

TEST(SampleWindowSheetsTest, AUnitCardsLabelsLeaveClearWhereTheCardDrawsItsNumbers)
{
    const CSampleCanvas cards = PartyEditCardPicture();
    // By page, the label band and where the card's numbers start in it, each as wide as three digits.
    const struct {
        SampleRect band;
        std::vector<SampleRect> numbers;
    } pages[2] = {{{363, 306, 149, 30}, {{0, 0, 36, 15}, {32, 16, 24, 14}}},
                  {{363, 336, 149, 30}, {{51, 1, 24, 14}, {51, 16, 24, 14}, {141, 1, 8, 14}, {141, 16, 8, 14}}}};
    for (const auto& page : pages) {
        SCOPED_TRACE(std::to_string(page.band.y));
        EXPECT_GE(InkPixels(cards, page.band), 80) << "four labels";
        for (const SampleRect& number : page.numbers)
            EXPECT_EQ(InkPixels(cards, {page.band.x + number.x, page.band.y + number.y, number.width, number.height}),
                      0);
    }
}

TEST(SampleWindowSheetsTest, ThePlaceWindowsPiecesCarryTheirWordsWhereTheWindowCutsThem)
{
    const std::vector<CSampleCanvas> pictures = StrategyCommonPictures();
    ASSERT_GT(pictures.size(), static_cast<size_t>(SLG_PLACE_PICTURE));
    const CSampleCanvas& sheet = pictures[SLG_PLACE_PICTURE];
    // The bar's icons, the level's label and digits, a building's picture and name, the button by state.
    const SampleRect pieces[] = {{315, 55, 121, 22}, {334, 79, 22, 25}, {334, 106, 23, 24}, {334, 132, 23, 22},
                                 {334, 156, 22, 24}, {315, 79, 16, 16}, {315, 97, 17, 16}, {315, 115, 16, 16},
                                 {315, 133, 16, 17}, {315, 152, 17, 17}, {1, 431, 29, 23},  {32, 431, 17, 23},
                                 {182, 431, 17, 23}, {1, 197, 59, 59},  {1, 319, 146, 26},  {1, 1, 86, 28},
                                 {89, 1, 86, 28},    {177, 1, 86, 28},  {265, 1, 86, 28}};
    for (const SampleRect& piece : pieces) {
        SCOPED_TRACE(std::to_string(piece.x) + ", " + std::to_string(piece.y));
        EXPECT_GE(InkPixels(sheet, piece), 6);
    }
    EXPECT_EQ(sheet.Pixel(1, 470) >> 24, 0u) << "the rows the place's name picture is decoded into stay free";
}

}  // namespace
