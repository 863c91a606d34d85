/*
 * Runs tables of inputs through the path, number and text helpers and compares both the return
 * value and what is left in the output. Many strings hold double-byte characters whose second byte
 * equals an ASCII character, because a helper that walks byte by byte would cut them in two. A
 * failed check in a row loop prints the row's input and lets the loop go on, so one run shows the
 * other rows too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/Utilitys/StringUtility.h"
#include "Lib/app/Report.h"

namespace {

// "ソ" and "表" end in the byte 0x5C, which is a backslash on its own.
const std::string kSo = "\x83\x5C";
const std::string kHyo = "\x95\x5C";

TEST(JoinPath, NormalisesAndJoins)
{
    // A relative part that starts with a drive or a backslash replaces the folder. Otherwise "."
    // adds nothing and ".." drops the last folder piece, failing once just the root is left:
    // "C:\a" with "..\..\c" is invalid. Empty pieces and pieces starting with three dots are
    // refused, while "..b" is a plain name.
    const struct {
        std::string folder;
        std::string relative;
        int result;
        std::string joined;
    } cases[] = {
        {"C:\\a\\b\\", "..\\c", JOIN_PATH_OK, "C:\\a\\c"},
        {"C:\\a", "..\\..\\c", JOIN_PATH_INVALID, ""},
        {"C:\\a", "\\\\srv\\x\\y", JOIN_PATH_OK, "\\\\srv\\x\\y"},
        {"C:\\a", "D:\\e", JOIN_PATH_OK, "D:\\e"},
        {"C:\\a", "D:", JOIN_PATH_OK, "D:\\"},
        {"C:\\a", "b\\", JOIN_PATH_OK, "C:\\a\\b\\"},
        {"C:\\a\\", "", JOIN_PATH_OK, "C:\\a"},
        {"C:\\", "", JOIN_PATH_OK, "C:\\"},
        {"C:\\", "..", JOIN_PATH_INVALID, ""},
        {"C:\\a", ".\\b\\.\\c", JOIN_PATH_OK, "C:\\a\\b\\c"},
        {"C:\\a", "...", JOIN_PATH_INVALID, ""},
        {"C:\\a", "...b", JOIN_PATH_INVALID, ""},
        {"C:\\a", "..b", JOIN_PATH_OK, "C:\\a\\..b"},
        {"C:\\a", "b\\\\c", JOIN_PATH_INVALID, ""},
        {"C:\\a", "b\\\\", JOIN_PATH_INVALID, ""},
        {"C:\\a", "b/c", JOIN_PATH_OK, "C:\\a\\b/c"},
        {"C:x", "y", JOIN_PATH_OK, "C:x\\y"},
        {"", "", JOIN_PATH_OK, ""},
        {"a", "b", JOIN_PATH_OK, "a\\b"},
        {"\\\\", "x", JOIN_PATH_INVALID, ""},
        // A leading single backslash is the root of the current drive: host paths look like this.
        {"\\home\\game\\HD\\", "o3d\\a.dta", JOIN_PATH_OK, "\\home\\game\\HD\\o3d\\a.dta"},
        {"\\home\\game\\", "..\\..", JOIN_PATH_OK, "\\"},
        {"C:\\a", "\\x", JOIN_PATH_OK, "\\x"},
        // Trail bytes 0x5C are no separators.
        {"C:\\", kSo + ".", JOIN_PATH_OK, "C:\\" + kSo + "."},
        {"C:\\" + kHyo, "..\\x", JOIN_PATH_OK, "C:\\x"},
    };
    for (const auto& c : cases) {
        // No row expects this start text, so a refused row passes only if JoinPath has emptied the
        // buffer.
        char out[64] = "untouched";
        EXPECT_EQ(JoinPath(out, sizeof out, c.folder.c_str(), c.relative.c_str()), c.result)
            << c.folder << " + " << c.relative;
        EXPECT_EQ(std::string(out), c.joined) << c.folder << " + " << c.relative;
    }
}

TEST(JoinPath, ResultMustFitWithItsTerminator)
{
    // "C:\ab\cd" has 8 characters and needs 9 bytes with its terminator, so it is refused;
    // "C:\ab\c" fills the 8 bytes exactly.
    char out[8];
    EXPECT_EQ(JoinPath(out, sizeof out, "C:\\ab", "cd"), JOIN_PATH_TOO_LONG);
    EXPECT_EQ(JoinPath(out, sizeof out, "C:\\ab", "c"), JOIN_PATH_OK);
    EXPECT_STREQ(out, "C:\\ab\\c");
    EXPECT_EQ(JoinPath(nullptr, 0, "C:\\", "x"), JOIN_PATH_TOO_LONG);
}

TEST(FormatByteSize, DividesBy1024UpToExa)
{
    // The largest value divided by 2^60 is just under 16 and rounds up to "16.00E". 1536 / 1024
    // gives "1.50K".
    const struct {
        ULONGLONG bytes;
        const char* text;
    } cases[] = {
        {0, "0.00"},
        {1023, "1023.00"},
        {1024, "1.00K"},
        {1536, "1.50K"},
        {5ull << 20, "5.00M"},
        {(3ull << 30) + (256ull << 20), "3.25G"},
        {1ull << 40, "1.00T"},
        {1ull << 50, "1.00P"},
        {1ull << 60, "1.00E"},
        {0xFFFFFFFFFFFFFFFFull, "16.00E"},
    };
    for (const auto& c : cases) {
        char text[BYTE_SIZE_TEXT_SIZE];
        FormatByteSize(text, c.bytes);
        EXPECT_STREQ(text, c.text) << c.bytes;
    }
}

TEST(ParseNumberList, ReadsExactlyTheCount)
{
    // The count must match exactly, and a trailing comma counts as a further, empty number. Ten
    // digits are the limit even for leading zeros, so the value 1 written with eleven digits
    // fails; 4294967296 is one more than a DWORD holds.
    const struct {
        const char* text;
        UINT count;
        bool parsed;
    } cases[] = {
        {"1,2,3", 3, true},
        {"1,2,3", 2, false},
        {"1,2,", 2, false},
        {"1,2", 3, false},
        {" 1 , 0,\t0 ,2 ", 4, true},
        {"4294967295", 1, true},
        {"4294967296", 1, false},
        {"0000000001", 1, true},
        {"00000000001", 1, false},
        {",1", 1, false},
        {"1,,2", 2, false},
        {"1;2", 2, false},
        {"-1", 1, false},
        {"\x82\x4F", 1, false},  // a full-width digit
        {"", 0, true},
        {"", 1, false},
    };
    for (const auto& c : cases) {
        DWORD values[4] = {};
        EXPECT_EQ(ParseNumberList(c.text, c.count, values), c.parsed) << c.text << " / " << c.count;
    }
}

TEST(ParseNumberList, StoresTheNumbersAndNeverMore)
{
    // The nines show that zeros are really stored, and the fifth element is a guard: six numbers
    // offered for a count of four must leave it alone.
    DWORD values[5] = {9, 9, 9, 9, 0xABCD};
    ASSERT_TRUE(ParseNumberList("1, 0, 0, 2", 4, values));
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(values[1], 0u);
    EXPECT_EQ(values[2], 0u);
    EXPECT_EQ(values[3], 2u);
    EXPECT_FALSE(ParseNumberList("5,6,7,8,9,10", 4, values));
    EXPECT_EQ(values[4], 0xABCDu);
}

TEST(PathParts, FileNameAndExtensionStepOverDoubleByteCharacters)
{
    // Without a dot in the last part, FindExtension answers the last separator, or the end of the
    // text if there is none: 5 for "a/b.c/d", 4 for "name". Unlike in JoinPath, a forward slash
    // separates here.
    const struct {
        std::string path;
        size_t name;       // offset of the file name part
        size_t extension;  // offset answered by FindExtension
    } cases[] = {
        {"a\\b\\c.txt", 4, 5},
        {"a/b.c/d", 6, 5},
        {"a\\b.c\\d", 6, 5},
        {"a\\b.tar.gz", 2, 7},
        {"name", 0, 4},
        {"name.ext", 0, 4},
        {"dir\\", 4, 3},
        {"a\\" + kSo, 2, 1},
        {kHyo + "x.y", 0, 3},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileNamePart(c.path.c_str()) - c.path.c_str(), static_cast<ptrdiff_t>(c.name)) << c.path;
        EXPECT_EQ(FindExtension(c.path.c_str()) - c.path.c_str(), static_cast<ptrdiff_t>(c.extension)) << c.path;
    }
    EXPECT_EQ(GetFileNamePart(nullptr), nullptr);
    EXPECT_EQ(FindExtension(nullptr), nullptr);
}

TEST(TextHelpers, UpperCaseDigitsAndAppending)
{
    // 0x61 alone is a lower-case "a", so upper-casing single bytes would turn it into 0x41 and
    // change the character.
    std::string text = "ab" + kSo + "z\x95\x61q";  // 0x61 is the trail byte of a double-byte character
    MakeUpperDbcs(text.data());
    EXPECT_EQ(text, "AB" + kSo + "Z\x95\x61Q");

    EXPECT_TRUE(IsDigitString("0123456789"));
    EXPECT_TRUE(IsDigitString(""));
    EXPECT_FALSE(IsDigitString("12a"));
    EXPECT_FALSE(IsDigitString("\x82\x4F"));

    EXPECT_STREQ(TextOrEmpty(nullptr), "");
    EXPECT_STREQ(TextOrEmpty("x"), "x");

    char buffer[8] = "ab";
    const char source[] = "cdefghij";
    EXPECT_TRUE(AppendTextRange(buffer, sizeof buffer, source, source + 3));
    EXPECT_STREQ(buffer, "abcde");
    // Five characters plus three leave no byte for the terminator, so nothing is appended, not
    // even a part. Two more fit exactly: 5 + 2 + 1 = 8.
    EXPECT_FALSE(AppendTextRange(buffer, sizeof buffer, source, source + 3));
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_TRUE(AppendTextRange(buffer, sizeof buffer, source, source + 2));
    EXPECT_STREQ(buffer, "abcdecd");
}

}  // namespace
