/*
 * Checks how keys are made from text and from file names, and how the cipher, the skip lengths and
 * the offset key table use them. Two helpers let the library write into a buffer of GAF_KEY_MAX
 * bytes and then cut it to the returned length, so the tests compare whole keys. Expected key
 * bytes are not stored: the tests check properties such as length, equality and position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib/user/gaf004/GafKey.h"

namespace {

std::vector<BYTE> Key(const char* text)
{
    // The 0xEE filling keeps an unwritten last byte from passing as the closing zero.
    std::vector<BYTE> key(GAF_KEY_MAX, 0xEE);
    key.resize(MakeGafKey(text, key.data()));
    return key;
}

std::vector<BYTE> ContentKey(const char* name)
{
    std::vector<BYTE> key(GAF_KEY_MAX);
    key.resize(MakeContentKey(name, key.data()));
    return key;
}

TEST(GafKeyTest, KeysAreLongEnoughAndEndInZero)
{
    for (const char* text : {"", "a", GAF_OWNER_TAG_EDITION, GAF_OWNER_TAG_SHARED, "bg001.4ag", "ev_0123.4ag"}) {
        const std::vector<BYTE> key = Key(text);
        EXPECT_GE(key.size(), 64u) << text;
        EXPECT_LE(key.size(), GAF_KEY_MAX) << text;
        EXPECT_EQ(key.back(), 0) << text;
        // With a null buffer the call returns just the length, which must agree with the length of
        // the key really written.
        EXPECT_EQ(MakeGafKey(text, nullptr), key.size()) << text;
        EXPECT_EQ(Key(text), key) << text;
    }
    EXPECT_NE(Key(GAF_OWNER_TAG_EDITION), Key(GAF_OWNER_TAG_SHARED));
}

TEST(GafKeyTest, ContentKeysComeFromTheLowerCasedFileName)
{
    const std::vector<BYTE> key = ContentKey("bg001.4ag");
    EXPECT_EQ(ContentKey("data\\pict\\BG001.4AG"), key);
    EXPECT_EQ(ContentKey("data/pict/Bg001.4ag"), key);
    EXPECT_EQ(ContentKey("a/b\\bg001.4ag"), key);  // the last backslash wins over slashes
    EXPECT_NE(ContentKey("bg002.4ag"), key);
    // The trail byte of 表 is a backslash in value, never a separator.
    EXPECT_EQ(ContentKey("x\\表.4ag"), ContentKey("表.4ag"));
    // If the trail byte split the name, both sides would shrink to ".4ag" and match. This bites
    // only when the literals are compiled as Shift-JIS (95 5C); in UTF-8 the character is E8 A1 A8
    // and holds no backslash value.
    EXPECT_NE(ContentKey("表.4ag"), ContentKey(".4ag"));
    // At most 259 characters of the name count.
    const std::string longName(300, 'q');
    EXPECT_EQ(ContentKey(longName.c_str()), ContentKey(longName.substr(0, GAF_CONTENT_NAME_MAX).c_str()));
}

TEST(GafKeyTest, CipherRunsByContainerOffsetAndSkipsTheLastKeyByte)
{
    const std::vector<BYTE> key = Key(GAF_OWNER_TAG_EDITION);
    std::vector<BYTE> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 7);
    const std::vector<BYTE> plain = bytes;
    GafXor(bytes.data(), bytes.size(), 12345, key.data(), key.size());
    EXPECT_NE(bytes, plain);
    // XOR of cipher and plain byte leaves the key byte. The period is size - 1, since the closing
    // zero would leave a byte unchanged: a 65-byte key would repeat after 64 and start here at
    // 12345 % 64 = 57.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i] ^ plain[i], key[(12345 + i) % (key.size() - 1)]) << i;
    // Deciphering in two pieces at their own offsets gives the plain bytes back.
    GafXor(bytes.data(), 300, 12345, key.data(), key.size());
    // The second piece must pass its own container offset, 12645; starting again at 12345 would
    // pick other key bytes unless 300 were a multiple of the period.
    GafXor(bytes.data() + 300, 700, 12345 + 300, key.data(), key.size());
    EXPECT_EQ(bytes, plain);
}

TEST(GafKeyTest, SkipLengthsAndOffsetKeysDependOnTheContentKey)
{
    const std::vector<BYTE> a = ContentKey("a.4ag");
    const std::vector<BYTE> b = ContentKey("b.4ag");
    UINT a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    GafSkipLengths(a.data(), static_cast<UINT>(a.size()), &a1, &a2);
    GafSkipLengths(b.data(), static_cast<UINT>(b.size()), &b1, &b2);
    // One differing length is enough, as the other may coincide by chance.
    EXPECT_TRUE(a1 != b1 || a2 != b2);
    // The table takes four bytes per entry, so five entries fill 20 bytes.
    std::vector<BYTE> tableA(4 * 5), tableB(4 * 5), tableA6(4 * 6);
    GafOffsetKeyTable(a.data(), static_cast<UINT>(a.size()), 5, tableA.data());
    GafOffsetKeyTable(b.data(), static_cast<UINT>(b.size()), 5, tableB.data());
    GafOffsetKeyTable(a.data(), static_cast<UINT>(a.size()), 6, tableA6.data());
    EXPECT_NE(tableA, tableB);
    // The entry count shapes the bytes themselves: the start of a six-entry table cannot stand in
    // for a five-entry one.
    EXPECT_NE(tableA, std::vector<BYTE>(tableA6.begin(), tableA6.begin() + 20));
}

}  // namespace
