#include <gtest/gtest.h>

#include <string>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/MbString.h"
#include "Platform/Text/Text.h"

namespace {

TEST(MultiByteStringTest, LeadBytesAreTheCodePage932Ranges)
{
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)) != FALSE, lead) << b;
    }
}

TEST(MultiByteStringTest, SourceTextIsShiftJisAtRunTime)
{
    EXPECT_EQ(std::string("表"), "\x95\x5C");
    EXPECT_EQ(std::string("ア"), "\x83\x41");
}

// "a表アb": the trail bytes 0x5C ('\') and 0x41 ('A') must never be taken for characters.
TEST(MultiByteStringTest, CharNextAndCharPrevStepOverWholeCharacters)
{
    const std::string text = "a表アb";
    ASSERT_EQ(text, "a\x95\x5C\x83\x41" "b");
    const char* s = text.c_str();
    EXPECT_EQ(CharNextA(s), s + 1);
    EXPECT_EQ(CharNextA(s + 1), s + 3);
    EXPECT_EQ(CharNextA(s + 3), s + 5);
    EXPECT_EQ(CharNextA(s + 5), s + 6);
    EXPECT_EQ(CharNextA(s + 6), s + 6);  // never past the terminator

    EXPECT_EQ(CharPrevA(s, s + 6), s + 5);
    EXPECT_EQ(CharPrevA(s, s + 5), s + 3);
    EXPECT_EQ(CharPrevA(s, s + 3), s + 1);
    EXPECT_EQ(CharPrevA(s, s + 1), s);
    EXPECT_EQ(CharPrevA(s, s), s);
    // From inside a character, the start of that character.
    EXPECT_EQ(CharPrevA(s, s + 2), s + 1);
}

TEST(MultiByteStringTest, LeadByteBeforeTheTerminatorIsOneCharacter)
{
    const char text[] = "x\x95";
    EXPECT_EQ(CharNextA(text + 1), text + 2);
    EXPECT_EQ(CharPrevA(text, text + 2), text + 1);
}

// A lead byte takes its trail only when the trail is inside the buffer.
TEST(MultiByteStringTest, CharWidthInBoundedBuffer)
{
    EXPECT_EQ(Cp932CharWidth(0x95, 2), 2u);
    EXPECT_EQ(Cp932CharWidth(0x95, 1), 1u);
    EXPECT_EQ(Cp932CharWidth(0x95, 0), 1u);
    EXPECT_EQ(Cp932CharWidth('a', 5), 1u);
    EXPECT_EQ(Cp932CharWidth(0xA0, 5), 1u);  // half-width katakana
}

TEST(MultiByteStringTest, HeadLengthNeverCutsACharacter)
{
    const std::string text = "a表アb";  // a, 2, 2, b
    struct Case {
        size_t length;
        size_t limit;
        size_t head;
    };
    const Case cases[] = {
        {6, 6, 6}, {6, 100, 6}, {6, 0, 0}, {6, 1, 1}, {6, 2, 1}, {6, 3, 3}, {6, 4, 3}, {6, 5, 5},
        // A lead byte cut off by the end of the buffer is a character of its own.
        {2, 2, 2}, {4, 4, 4}, {4, 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932HeadLength(text.c_str(), c.length, c.limit), c.head) << c.length << " " << c.limit;
}

// Trail bytes that look like '\' defeat a backward byte scan; CharPrevA must not.
TEST(MultiByteStringTest, CharPrevAfterRunOfTrailBytesThatLookLikeLeads)
{
    // 0x83 0x83 is one character; a backward scan would see 0x83 as a lead at s+1.
    const char text[] = "\x83\x83" "A";
    EXPECT_EQ(CharPrevA(text, text + 2), text);
    EXPECT_EQ(CharPrevA(text, text + 3), text + 2);
}

struct CompareCase {
    const char* a;
    const char* b;
    DWORD flags;
    int expected;
};

TEST(MultiByteStringTest, CompareStringOrder)
{
    const CompareCase cases[] = {
        {"abc", "abc", 0, CSTR_EQUAL},
        {"abc", "abd", 0, CSTR_LESS_THAN},
        {"abd", "abc", 0, CSTR_GREATER_THAN},
        {"ab", "abc", 0, CSTR_LESS_THAN},
        {"abc", "ab", 0, CSTR_GREATER_THAN},
        {"", "", 0, CSTR_EQUAL},
        {"", "a", NORM_IGNORECASE, CSTR_LESS_THAN},
        {"ABC", "abc", 0, CSTR_LESS_THAN},
        {"ABC", "abc", NORM_IGNORECASE, CSTR_EQUAL},
        {"File.DAT", "file.dat", NORM_IGNORECASE, CSTR_EQUAL},
        // Folding goes to lower case: '_' (0x5F) sorts between 'A' and 'a'.
        {"A", "_", 0, CSTR_LESS_THAN},
        {"A", "_", NORM_IGNORECASE, CSTR_GREATER_THAN},
        // Unsigned bytes: a double-byte character sorts after ASCII.
        {"表", "z", 0, CSTR_GREATER_THAN},
        // The trail byte of a double-byte character never folds.
        {"\x82\x41", "\x82\x61", NORM_IGNORECASE, CSTR_LESS_THAN},
        {"ア", "\x83\x61", NORM_IGNORECASE, CSTR_LESS_THAN},
        {"表A", "表a", NORM_IGNORECASE, CSTR_EQUAL},
        {"a\\", "A\\", NORM_IGNORECASE, CSTR_EQUAL},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.expected) << c.a << " / " << c.b;
}

TEST(MultiByteStringTest, CompareStringCounts)
{
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abcX", 3, "abcY", 3), CSTR_EQUAL);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abc", 2, "abc", -1), CSTR_LESS_THAN);
    // A given length stops at the terminator of a padded record.
    const char padded[8] = "abc";
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, padded, 8, "abc", -1), CSTR_EQUAL);
    // A lead byte cut off by the count stands alone.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "\x82\x41", 1, "\x82", -1), CSTR_EQUAL);
}

TEST(MultiByteStringTest, CompareStringRefusesNullStrings)
{
    SetLastError(0);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "a", -1, nullptr, -1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A double-byte character weighs (lead << 8) | trail: after every single byte, half-width katakana
// included; a lead byte before the terminator is one character of its own.
TEST(MultiByteStringTest, MbscmpOrdersByCharacters)
{
    const auto order = [](const char* a, const char* b) {
        return _mbscmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b));
    };
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"abc", "abc", 0},          {"abc", "abd", -1},      {"ab", "abc", -1},        {"\xB1", "\x82\xA0", -1},
        {"\x82\xA0", "\x82\xA1", -1}, {"\x88\x9F", "\x82\xA0", 1}, {"\x82", "\x82\xA0", -1}, {"", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order(c.a, c.b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(order(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
}

TEST(MultiByteStringTest, LstrlenCountsBytes)
{
    EXPECT_EQ(lstrlenA("a表"), 3);
    EXPECT_EQ(lstrlenA(""), 0);
    EXPECT_EQ(lstrlenA(nullptr), 0);
}

// "Aア": the trail byte of ア is 0x41 ('A') and stays as it is.
TEST(MultiByteStringTest, CharLowerBuffLowersOnlyAsciiLetters)
{
    std::string text = "AB\x83\x41Z[";
    EXPECT_EQ(CharLowerBuffA(text.data(), static_cast<DWORD>(text.size())), text.size());
    EXPECT_EQ(text, "ab\x83\x41z[");
}

}  // namespace
