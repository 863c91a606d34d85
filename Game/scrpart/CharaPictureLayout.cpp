/*
 * Answers picture positions from two tables built at compile time, one for characters and one for
 * god-beasts. A lookup falls back to row 0 when the row is out of range, so callers always get a
 * usable point.
 */
#include "Game/scrpart/CharaPictureLayout.h"

#include <array>

#include "Lib/app/Report.h"

namespace {

constexpr POINT kGivenCharaRows[] = {{520, 20}, {149, 28}, {240, 63}, {193, 31},
                                     {263, 56}, {91, 52},  {246, 122}, {249, 5}};
constexpr POINT kGivenGodBeastRows[] = {{159, 38}, {150, 26}};

// Rows after the given ones keep the pictures in the left two thirds of the screen.
template <size_t Count, size_t Given>
constexpr std::array<POINT, Count> MakeRows(const POINT (&given)[Given], const LONG x, const LONG y)
{
    std::array<POINT, Count> rows{};
    // Past the given rows the offsets wrap within 0 to 119 across and 0 to 59 down. Character row
    // 8 gives 140 + 296 % 120 = 196 and 10 + 184 % 60 = 14.
    for (size_t i = 0; i < Count; ++i)
        rows[i] = i < Given ? given[i] : POINT{x + LONG(i * 37 % 120), y + LONG(i * 23 % 60)};
    return rows;
}

constexpr auto kCharaRows = MakeRows<CHARA_PICTURE_LAYOUT_ROWS>(kGivenCharaRows, 140, 10);
constexpr auto kGodBeastRows = MakeRows<GOD_BEAST_PICTURE_LAYOUT_ROWS>(kGivenGodBeastRows, 150, 26);

template <size_t Count>
POINT Row(const std::array<POINT, Count>& rows, const int row, const char* table)
{
    if (row >= 0 && static_cast<size_t>(row) < Count)
        return rows[static_cast<size_t>(row)];
    ReportMessage(SRC_LOC, REPORT_WARNING, "%s : row %d is outside the table, row 0 is used", table, row);
    return rows[0];
}

}  // namespace

POINT CharaPictureLayout(const int row)
{
    return Row(kCharaRows, row, "picture layout");
}

POINT GodBeastPictureLayout(const int row)
{
    return Row(kGodBeastRows, row, "g layout");
}
