/*
 * Exercises CBitSwitchDynamic, which keeps sets of bits under names, grows them on demand and
 * saves them as one block. The expected blocks are built independently by the fixtures, then
 * compared with what Save writes or handed to Load, intact or damaged. Save and Load work from the
 * current position of a file handle, so blocks can follow one another in a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/user/SkipText.h"
#include "fixtures/CrcBytes.h"
#include "fixtures/SaveBlockBytes.h"
#include "support/HandleFile.h"
#include "support/LoggedFolderTest.h"

namespace {

class BitSwitchTest : public LoggedFolderTest {};

TEST_F(BitSwitchTest, SetsGrowInStepsOf64Words)
{
    CBitSwitchDynamic memory;
    // A step of 64 words holds 64 * 32 = 2048 bits, so bit 2047 still fits the first step and bit
    // 2048 brings the second.
    ASSERT_EQ(memory.Set("main", 0), S_OK);
    EXPECT_EQ(memory.GetWordCount("main"), 64u);
    ASSERT_EQ(memory.Set("main", 2047), S_OK);
    EXPECT_EQ(memory.GetWordCount("main"), 64u);
    ASSERT_EQ(memory.Set("main", 2048), S_OK);
    EXPECT_EQ(memory.GetWordCount("main"), 128u);

    EXPECT_TRUE(memory.Test("main", 0));
    EXPECT_TRUE(memory.Test("main", 2047));
    EXPECT_TRUE(memory.Test("main", 2048));
    EXPECT_FALSE(memory.Test("main", 1));
    // Testing a bit beyond the stored words answers false without growing the set, as the word
    // count below confirms.
    EXPECT_FALSE(memory.Test("main", 100000));
    EXPECT_EQ(memory.GetWordCount("main"), 128u);
    EXPECT_FALSE(memory.Test("other", 0));
    EXPECT_FALSE(memory.Test(nullptr, 0));

    EXPECT_EQ(memory.Set(nullptr, 0), E_INVALIDARG);
    // The first bit number past the limit is refused and leaves no words behind; the one below it
    // grows the set to its full size in a single call.
    EXPECT_EQ(memory.Set("limit", BIT_SWITCH_MAX_BITS), E_FAIL);
    EXPECT_EQ(memory.GetWordCount("limit"), 0u);
    ASSERT_EQ(memory.Set("limit", BIT_SWITCH_MAX_BITS - 1), S_OK);
    EXPECT_EQ(memory.GetWordCount("limit"), BIT_SWITCH_MAX_WORDS);
    EXPECT_TRUE(memory.Test("limit", BIT_SWITCH_MAX_BITS - 1));

    memory.Clear();
    EXPECT_EQ(memory.GetNameCount(), 0u);
    EXPECT_FALSE(memory.Test("main", 0));
}

TEST_F(BitSwitchTest, NamesHoldUpTo128Bytes)
{
    CBitSwitchDynamic memory;
    // A saved name has a field of 128 bytes, so a name this long leaves no room for a terminating
    // null and must still load at its full length.
    const std::string longest(128, 'n');
    ASSERT_EQ(memory.Set(longest.c_str(), 5), S_OK);
    EXPECT_EQ(memory.Set(std::string(129, 'n').c_str(), 5), E_INVALIDARG);
    EXPECT_EQ(memory.GetNameCount(), 1u);

    CBitSwitchDynamic loaded;
    ASSERT_EQ(LoadFromBytes(folder, loaded, SavedBytes(folder, memory)), S_OK);
    EXPECT_TRUE(loaded.Test(longest.c_str(), 5));
    EXPECT_EQ(loaded.GetNameCount(), 1u);
}

TEST_F(BitSwitchTest, SavesItsDocumentedBlock)
{
    CBitSwitchDynamic empty;
    EXPECT_EQ(SavedBytes(folder, empty), SwtcBlockBytes({}));
    EXPECT_EQ(SavedBytes(folder, empty).size(), 10u);
    CBitSwitchDynamic loaded;
    // Loading replaces what the object held: this name has to be gone after an empty block is
    // read.
    ASSERT_EQ(loaded.Set("stale", 1), S_OK);
    ASSERT_EQ(LoadFromBytes(folder, loaded, SavedBytes(folder, empty)), S_OK);
    EXPECT_EQ(loaded.GetNameCount(), 0u);

    // Sets go in the byte order of their names: a lead byte sorts after ASCII.
    CBitSwitchDynamic memory;
    ASSERT_EQ(memory.Set("\x82\xA0", 33), S_OK);
    ASSERT_EQ(memory.Set("b", 0), S_OK);
    ASSERT_EQ(memory.Set("a", 2048 + 31), S_OK);
    // Bit 2048 + 31 lies in word 64 as its top bit, which takes the set to 128 words. Likewise bit
    // 33 of the kana name is word 1, bit 1, stored as the value 2.
    std::vector<DWORD> a(128, 0);
    a[64] = 0x80000000u;
    std::vector<DWORD> b(64, 0);
    b[0] = 1;
    std::vector<DWORD> kana(64, 0);
    kana[1] = 2;
    const std::vector<BYTE> expected = SwtcBlockBytes({{"a", a}, {"b", b}, {"\x82\xA0", kana}});
    EXPECT_EQ(SavedBytes(folder, memory), expected);

    ASSERT_EQ(LoadFromBytes(folder, loaded, expected), S_OK);
    EXPECT_EQ(SavedBytes(folder, loaded), expected);
    EXPECT_TRUE(loaded.Test("a", 2048 + 31));
    EXPECT_TRUE(loaded.Test("\x82\xA0", 33));

    // A set without words is a name alone.
    ASSERT_EQ(LoadFromBytes(folder, loaded, SwtcBlockBytes({{"bare", {}}})), S_OK);
    EXPECT_EQ(loaded.GetNameCount(), 1u);
    EXPECT_EQ(loaded.GetWordCount("bare"), 0u);
    EXPECT_FALSE(loaded.Test("bare", 0));
}

TEST_F(BitSwitchTest, TheHandleMovesOnPastTheBlock)
{
    CBitSwitchDynamic first;
    CBitSwitchDynamic second;
    ASSERT_EQ(first.Set("one", 1), S_OK);
    ASSERT_EQ(second.Set("two", 2), S_OK);
    HRESULT hr = E_FAIL;
    const std::vector<BYTE> bytes = BytesWrittenThrough(
        folder,
        [&](HANDLE file) {
            // Both blocks go through one handle, so each Load must stop exactly at the end of its
            // own block or the next would start at a wrong byte.
            const HRESULT saved = first.Save(file);
            return FAILED(saved) ? saved : second.Save(file);
        },
        &hr);
    ASSERT_EQ(hr, S_OK);
    CBitSwitchDynamic a;
    CBitSwitchDynamic b;
    ASSERT_EQ(ReadThrough(folder, bytes,
                          [&](HANDLE file) {
                              const HRESULT loaded = a.Load(file);
                              return FAILED(loaded) ? loaded : b.Load(file);
                          }),
              S_OK);
    EXPECT_TRUE(a.Test("one", 1));
    EXPECT_TRUE(b.Test("two", 2));
}

TEST_F(BitSwitchTest, DamageIsRefused)
{
    // The header takes 10 bytes, then come the name (128), the size (4), their CRC (2) and the
    // words. Offset 10 + 133 therefore hits the second CRC byte, and 10 + 134 + 40 the first byte
    // of word 10.
    const std::vector<BYTE> intact = SwtcBlockBytes({{"a", std::vector<DWORD>(64, 7)}});
    const auto flipped = [&](size_t offset) {
        std::vector<BYTE> bytes = intact;
        bytes[offset] ^= 0x10;
        return bytes;
    };
    // A size field rewritten, with the set's CRC made to check again.
    const auto sized = [&](DWORD size) {
        // No words follow the rewritten size, so a reader that accepted it would run into the end
        // of the file instead of returning E_DAMAGED_DATA.
        std::vector<BYTE> bytes = SwtcBlockBytes({{"a", {}}});
        StoreLe32(bytes.data() + 10 + 128, size);
        PutCrcHighFirst(bytes, 10, 10 + 132);
        return bytes;
    };
    // The three sizes fail for different reasons: 255 is not divisible by 4, 260 bytes are 65
    // whole words but not a multiple of 64, and the last exceeds the limit by one step. A repeated
    // name is the one case that gives E_FAIL.
    const ReadCase cases[] = {
        {"intact", intact, S_OK},
        {"tag", flipped(2), E_DAMAGED_DATA},
        {"header CRC", flipped(9), E_DAMAGED_DATA},
        {"name", flipped(10), E_DAMAGED_DATA},
        {"set CRC", flipped(10 + 133), E_DAMAGED_DATA},
        {"word", flipped(10 + 134 + 40), E_DAMAGED_DATA},
        {"size not in words", sized(255), E_DAMAGED_DATA},
        {"words not a multiple of 64", sized(4 * 65), E_DAMAGED_DATA},
        {"more words than a set holds", sized(4 * (BIT_SWITCH_MAX_WORDS + 64)), E_DAMAGED_DATA},
        {"a name twice", SwtcBlockBytes({{"a", {}}, {"a", {}}}), E_FAIL},
        {"cut short", std::vector<BYTE>(intact.begin(), intact.end() - 1), E_END_OF_FILE},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so nothing loaded earlier can affect the result.
        CBitSwitchDynamic memory;
        EXPECT_EQ(LoadFromBytes(folder, memory, c.bytes), c.expected);
    }
}

}  // namespace
