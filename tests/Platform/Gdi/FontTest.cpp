/*
 * Checks what GetObjectA reports about fonts and brushes. The result is the number of bytes
 * written, the size of LOGFONTA or LOGBRUSH, and 0 for a handle that no longer exists.
 */
#include "Platform/Gdi/Font.h"

#include <gtest/gtest.h>

TEST(FontTest, GetObjectDescribesFontsAndBrushes)
{
    const HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Face");
    LOGFONTA logFont{};
    ASSERT_EQ(GetObjectA(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_TRUE(DeleteObject(font));

    struct Case {
        HGDIOBJ brush;
        UINT style;
        COLORREF colour;
    };
    const HBRUSH solid = CreateSolidBrush(RGB(1, 2, 3));
    for (const Case& c : {Case{GetStockObject(BLACK_BRUSH), BS_SOLID, 0}, Case{GetStockObject(NULL_BRUSH), BS_NULL, 0},
                          Case{solid, BS_SOLID, RGB(1, 2, 3)}}) {
        LOGBRUSH described{};
        ASSERT_EQ(GetObjectA(c.brush, sizeof described, &described), static_cast<int>(sizeof described));
        EXPECT_EQ(described.lbStyle, c.style);
        // The colour comes back as the COLORREF given to CreateSolidBrush, not in pixel order.
        EXPECT_EQ(described.lbColor, c.colour);
    }
    EXPECT_TRUE(DeleteObject(solid));
    LOGBRUSH gone{};
    // The handle was valid in the loop above; deletion alone makes the same call fail.
    EXPECT_EQ(GetObjectA(solid, sizeof gone, &gone), 0);
}
