/*
 * Checks two helpers of the dialogs' drawing code: formatting into a buffer of fixed size, and the
 * choice of an item's colours from its state bits and a flag word.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/battlepart/DlgDrawText.h"

namespace {

TEST(DlgDrawTextTest, ATextThatDoesNotFitItsBufferBecomesTheOverflowText)
{
    // The longest text that fits, since the terminator needs the last place. One more character
    // replaces the whole text.
    const std::string fits(DLG_TEXT_BUFFER - 1, 'x');
    EXPECT_EQ(DlgFormatText("%s", fits.c_str()), fits);
    EXPECT_EQ(DlgFormatText("%s!", fits.c_str()), "DrawText: Overflow.");
    EXPECT_EQ(DlgFormatText("%-6s|%+03d", "ab", 5), "ab    |+05");
}

TEST(DlgDrawTextTest, ASelectedItemIsHighlightedOnlyWithTheFocusOrTheFlagWord)
{
    // Focus or flag counts only for a selected item; selected with neither gives the button face.
    const struct {
        UINT state;
        LPARAM flags;
        int background;
        int text;
    } cases[] = {
        {0, 0, COLOR_WINDOW, COLOR_WINDOWTEXT},
        {ODS_FOCUS, 1, COLOR_WINDOW, COLOR_WINDOWTEXT},
        {ODS_SELECTED | ODS_FOCUS, 0, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {ODS_SELECTED, 1, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {ODS_SELECTED, 0, COLOR_BTNFACE, COLOR_WINDOWTEXT},
    };
    for (const auto& c : cases) {
        const DlgItemColours colours = GetDlgItemColours(c.state, c.flags);
        EXPECT_EQ(colours.background, c.background) << c.state << " " << c.flags;
        EXPECT_EQ(colours.text, c.text) << c.state << " " << c.flags;
    }
}

}  // namespace
