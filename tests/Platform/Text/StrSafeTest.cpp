/*
 * Checks the bounded string functions for formatting, copying, appending and measuring, each
 * through its returned code and the bytes it leaves behind. Capacities count the terminator, so a
 * buffer of n bytes takes n - 1 characters. Text that is too long is cut and still terminated,
 * while a capacity outside 1 to STRSAFE_MAX_CCH is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Text/Text.h"

namespace {

TEST(StrSafeTest, PrintfFormatsAndCutsWithItsCode)
{
    char buffer[8];
    EXPECT_EQ(StringCchPrintfA(buffer, sizeof(buffer), "%s=%.1f", "v", 2.5), S_OK);
    EXPECT_EQ(std::string(buffer), "v=2.5");
    EXPECT_EQ(StringCchPrintfA(buffer, sizeof(buffer), "%s", "1234567"), S_OK);  // exactly fits
    // Eight characters and a terminator need nine bytes, so the call fails but still leaves the
    // first seven, terminated.
    EXPECT_EQ(StringCchPrintfA(buffer, sizeof(buffer), "%s", "12345678"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(buffer), "1234567");
    EXPECT_EQ(STRSAFE_E_INSUFFICIENT_BUFFER, static_cast<HRESULT>(0x8007007Au));
}

TEST(StrSafeTest, BadCapacitiesAreRefused)
{
    // Known contents let the last check prove that none of the refused calls wrote to the buffer.
    char buffer[4] = "abc";
    EXPECT_EQ(StringCchPrintfA(buffer, 0, "x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchPrintfA(buffer, STRSAFE_MAX_CCH + 1, "x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchCopyA(buffer, 0, "x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchCatA(buffer, STRSAFE_MAX_CCH + 1, "x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(std::string(buffer), "abc");
}

TEST(StrSafeTest, CopyAndCat)
{
    char buffer[6];
    EXPECT_EQ(StringCchCopyA(buffer, sizeof(buffer), "abc"), S_OK);
    EXPECT_EQ(StringCchCatA(buffer, sizeof(buffer), "de"), S_OK);
    EXPECT_EQ(std::string(buffer), "abcde");
    // "abcde" and its terminator already fill all six bytes, so no part of "f" goes in.
    EXPECT_EQ(StringCchCatA(buffer, sizeof(buffer), "f"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(buffer), "abcde");
    EXPECT_EQ(StringCchCopyA(buffer, sizeof(buffer), "0123456789"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(buffer), "01234");
    // A destination without a terminator inside its capacity cannot be appended to.
    char full[3] = {'x', 'y', 'z'};
    EXPECT_EQ(StringCchCatA(full, sizeof(full), "a"), STRSAFE_E_INVALID_PARAMETER);
}

TEST(StrSafeTest, Length)
{
    size_t length = 99;
    EXPECT_EQ(StringCchLengthA("abc", 4, &length), S_OK);
    EXPECT_EQ(length, 3u);
    // Three bytes hold a, b and c but not the terminator, and this failure also resets the earlier
    // length of 3 to 0.
    EXPECT_EQ(StringCchLengthA("abc", 3, &length), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(StringCchLengthA(nullptr, 4, &length), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchLengthA("abc", STRSAFE_MAX_CCH + 1, &length), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchLengthA("abc", STRSAFE_MAX_CCH, nullptr), S_OK);
}

}  // namespace
