/*
 * Checks what wsprintfA writes and returns for its integer, text, wide and pointer fields, and for
 * fields it does not know. Most cases go through one helper that also compares the returned length
 * with the text produced. The last test calls the function directly, because it looks at the
 * buffer around the 1023 character limit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "Platform/Text/Text.h"

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // Room to spare over the longest output, 1023 characters and a terminator.
    char buffer[1100];
    const int length = wsprintfA(buffer, format, args...);
    EXPECT_EQ(static_cast<size_t>(length), std::string(buffer).size());
    return buffer;
}

TEST(WsprintfTest, Integers)
{
    EXPECT_EQ(Format("%d|%i|%u", 42, -42, 7u), "42|-42|7");
    EXPECT_EQ(Format("%d", INT_MIN), "-2147483648");
    EXPECT_EQ(Format("%u", 0xFFFFFFFFu), "4294967295");
    EXPECT_EQ(Format("%x|%X|%08x", 0xBEEFu, 0xBEEFu, 0x2Au), "beef|BEEF|0000002a");
    EXPECT_EQ(Format("%#x|%#X|%#010x", 0x2Au, 0x2Au, 0x2Au), "0x2a|0X2A|0x0000002a");
    EXPECT_EQ(Format("%ld|%lu|%lx", -5, 5u, 0xABu), "-5|5|ab");
    // The h prefix keeps the low 16 bits: 0x18000 becomes 0x8000, which is -32768 when signed, and
    // 0x1FFFF becomes 0xFFFF, which is 65535.
    EXPECT_EQ(Format("%hd|%hu|%hx", 0x18000, 0x1FFFF, 0x12345), "-32768|65535|2345");
}

TEST(WsprintfTest, WidthFlagsAndPrecision)
{
    EXPECT_EQ(Format("[%5d]", 42), "[   42]");
    EXPECT_EQ(Format("[%-5d]", 42), "[42   ]");
    // Width counts the sign, so zeros fill between it and the digits; with a minus flag, as in the
    // next case, the zero flag is dropped and blanks follow instead.
    EXPECT_EQ(Format("[%05d]", -42), "[-0042]");
    EXPECT_EQ(Format("[%-05d]", -42), "[-42  ]");
    EXPECT_EQ(Format("[%.4d]", 42), "[0042]");
    // Precision acts first and makes 0042, then the sign is added, then one blank brings the field
    // to six.
    EXPECT_EQ(Format("[%6.4d]", -42), "[ -0042]");
    EXPECT_EQ(Format("[%1d]", 12345), "[12345]");
    // Precision 0 or a bare period still shows one digit.
    EXPECT_EQ(Format("[%.0d][%.d]", 0, 0), "[0][0]");
}

TEST(WsprintfTest, CharactersAndStrings)
{
    EXPECT_EQ(Format("%c%c%c", 'a', 'b', 'c'), "abc");
    EXPECT_EQ(Format("[%3c][%-3c]", 'x', 'y'), "[  x][y  ]");
    EXPECT_EQ(Format("[%c]", 0), "[]");
    EXPECT_EQ(Format("[%s][%6s][%-6s]", "abc", "abc", "abc"), "[abc][   abc][abc   ]");
    EXPECT_EQ(Format("[%.2s][%5.2s]", "abcdef", "abcdef"), "[ab][   ab]");
    EXPECT_EQ(Format("[%s]", static_cast<const char*>(nullptr)), "[(null)]");
    EXPECT_EQ(Format("[%s]", "表示"), "[表示]");
}

TEST(WsprintfTest, WideArgumentsBecomeCodePage932)
{
    EXPECT_EQ(Format("[%S]", u"表示～"), "[表示～]");
    EXPECT_EQ(Format("[%ls][%hs]", u"ア", "b"), "[ア][b]");
    EXPECT_EQ(Format("[%C][%lc][%hc]", static_cast<int>(u'表'), static_cast<int>(u'A'), 'c'), "[表][A][c]");
    EXPECT_EQ(Format("[%.1S]", u"ab"), "[a]");
}

TEST(WsprintfTest, PercentAndUnknownFields)
{
    EXPECT_EQ(Format("100%%"), "100%");
    EXPECT_EQ(Format("%d%%", 5), "5%");
    // Not a wsprintf field: the character stands for itself, no argument is taken.
    EXPECT_EQ(Format("%q %d", 3), "q 3");
    EXPECT_EQ(Format("end%"), "end");
}

TEST(WsprintfTest, PointerAndPointerSizedHex)
{
    const auto* pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(0xABCDEF));
    // 0xABCDEF has six hex digits; the rest of the pointer's width is zeros, ten of them when
    // pointers have 8 bytes.
    EXPECT_EQ(Format("%p", pointer), std::string(sizeof(void*) * 2 - 6, '0') + "ABCDEF");
    EXPECT_EQ(Format("%Ix", static_cast<uintptr_t>(0xABCDEF)), "abcdef");
}

TEST(WsprintfTest, OutputStopsAt1023Characters)
{
    char buffer[1100];
    const std::string longText(2000, 'x');
    EXPECT_EQ(wsprintfA(buffer, "%s", longText.c_str()), 1023);
    EXPECT_EQ(std::string(buffer), longText.substr(0, 1023));
    // The digit would stand at position 2000, so only padding is left after the cut.
    EXPECT_EQ(wsprintfA(buffer, "%2000d", 1), 1023);
    EXPECT_EQ(buffer[1022], ' ');
    EXPECT_EQ(buffer[1023], '\0');
}

}  // namespace
