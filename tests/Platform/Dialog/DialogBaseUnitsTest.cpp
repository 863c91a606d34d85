#include "Platform/Dialog/DialogBaseUnits.h"

#include <gtest/gtest.h>

#include <optional>

#include "Platform/Gdi/GdiObjects.h"

namespace {

std::optional<DialogBaseUnits> UnitsOf(int pixels, const char* face)
{
    const HFONT font = CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face);
    const std::optional<DialogBaseUnits> units = MeasureDialogBaseUnits(font);
    DeleteObject(font);
    return units;
}

// The units follow the face the texts are drawn in: the dialogs' face is
// IPAPGothic, whose Latin letters are wider than half its cell, and a bigger
// size gives bigger units.
TEST(DialogBaseUnitsTest, TheUnitsAreTheFacesMeanLetterWidthAndCellHeight)
{
    struct Case {
        int pixels;
        const char* face;
        int x;
        int y;
    };
    const Case cases[] = {
        {12, "MS UI Gothic", 7, 13},
        {12, "IPAPGothic", 7, 13},
        {16, "MS UI Gothic", 10, 17},
    };
    for (const Case& test : cases) {
        const std::optional<DialogBaseUnits> units = UnitsOf(test.pixels, test.face);
        ASSERT_TRUE(units.has_value()) << test.face;
        EXPECT_EQ(units->x, test.x) << test.face << " " << test.pixels;
        EXPECT_EQ(units->y, test.y) << test.face << " " << test.pixels;
    }
}

TEST(DialogBaseUnitsTest, NoFontMeasuresNothing)
{
    EXPECT_FALSE(MeasureDialogBaseUnits(nullptr).has_value());
}

}  // namespace
