/*
 * Checks conversion between CP932, UTF-8, UTF-16 and UTF-32, through the string helpers and
 * through the two Windows calls. The helpers replace what they cannot convert. The Windows calls
 * are checked for the sizes they report, the terminator, the error for a short buffer or refused
 * arguments, and the default character.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

namespace {

// A u8 literal has type char8_t in C++20, and its bytes may be read as char.
std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// Literals are CP932 at run time, u8"" literals UTF-8.
TEST(ConversionTest, JapaneseTextRoundTripsThroughUtf8)
{
    const std::string cp932 = "過剰な繰り返し実行が発生しました。表示ソ～①";
    const std::string utf8 = Utf8(u8"過剰な繰り返し実行が発生しました。表示ソ～①");
    EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
    EXPECT_EQ(Utf8ToCp932(utf8), cp932);
    EXPECT_EQ(Cp932ToUtf8("plain ascii \\ ~"), "plain ascii \\ ~");
}

TEST(ConversionTest, WindowsTableForBackslashAndWaveDash)
{
    EXPECT_EQ(Cp932ToUtf32("\x5C"), U"\u005C");
    EXPECT_EQ(Cp932ToUtf32("\x81\x60"), U"\uFF5E");
    EXPECT_EQ(Cp932ToUtf32("\x81\x5F"), U"\uFF3C");
    EXPECT_EQ(Utf8ToCp932(Utf8(u8"\uFF5E")), "\x81\x60");
    EXPECT_EQ(Utf8ToCp932("\\"), "\x5C");
    // The second byte of this character is 0x5C, which must not be taken for a backslash.
    EXPECT_EQ(Cp932ToUtf32("表"), U"表");
}

TEST(ConversionTest, UnconvertibleInput)
{
    // A stray byte is replaced alone; the character after it survives.
    EXPECT_EQ(Cp932ToUtf32("\x80" "A"), U"\uFFFDA");
    // 0x82 starts a pair, but a space cannot be its second byte, so the space is kept.
    EXPECT_EQ(Cp932ToUtf32("\x82 A"), U"\uFFFD A");
    EXPECT_EQ(Cp932ToUtf32("A\x82"), U"A\uFFFD");
    // Not in code page 932, or not UTF-8 at all.
    EXPECT_EQ(Utf8ToCp932(Utf8(u8"a\u00E9b")), "a?b");
    // The literal is split because the b would otherwise count as a hex digit of the escape.
    EXPECT_EQ(Utf8ToCp932("a\xFF" "b"), "a?b");
    // One character gives one question mark, although UTF-16 needs two units for it.
    EXPECT_EQ(Utf8ToCp932(Utf8(u8"\U0001F600")), "?");
}

TEST(ConversionTest, MultiByteToWideCharSizesAndTerminator)
{
    const char* text = "アb";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 3);  // with the terminator
    // With an explicit length of 3 bytes no terminator is counted: two characters, two units.
    EXPECT_EQ(MultiByteToWideChar(CP_SJIS, 0, text, 3, nullptr, 0), 2);
    WCHAR wide[3] = {1, 1, 1};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 3), 3);
    // The length is given so that the terminator is compared too.
    EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"アb\0", 3));

    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, text, -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 3), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 0, wide, 3), 0);

    const std::string utf8 = Utf8(u8"\u00E9\U0001F600");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0), 4);  // é, a surrogate pair, 0
    // Four units are needed and `wide` holds three.
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide, 3), 0);
}

TEST(ConversionTest, WideCharToMultiByteBothCodePages)
{
    const char16_t* wide = u"表示～";
    // Three characters of two bytes each and the terminator: 3 * 2 + 1 = 7.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 7);
    char bytes[8] = {};
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, bytes, 8, nullptr, nullptr), 7);
    EXPECT_EQ(std::string(bytes), "表示～");

    SetLastError(0);
    // Six bytes would hold the text but not its terminator, and that already counts as too small.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, bytes, 6, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", 1, nullptr, 0, nullptr, nullptr), 2);
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, bytes, 8, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(bytes), Utf8(u8"\u00E9"));
    // UTF-8 has no default character.
    BOOL used = FALSE;
    SetLastError(0);
    // Asking whether a default character was used is enough for the call to be refused.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, bytes, 8, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(ConversionTest, WideCharToMultiByteDefaultCharacter)
{
    char bytes[8] = {};
    BOOL used = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u00E9", -1, bytes, 8, nullptr, &used), 3);
    EXPECT_EQ(std::string(bytes), "a?");
    EXPECT_EQ(used, TRUE);
    // The replacement may itself be a double-byte character: 1 + 2 + 1 = 4 bytes.
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u00E9", -1, bytes, 8, "＊", &used), 4);
    EXPECT_EQ(std::string(bytes), "a＊");
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ab", -1, bytes, 8, nullptr, &used), 3);
    // The flag was TRUE before, so the call must also write it when nothing was replaced.
    EXPECT_EQ(used, FALSE);
    // A lone surrogate is not a character.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, lone, -1, bytes, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(bytes), "a?b");
}

}  // namespace
