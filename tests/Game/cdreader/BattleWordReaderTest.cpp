/*
 * Exercises the battle message reader on files generated for each case. A BattleWordWriter builds
 * a file image, the fixture writes it below the bw folder, and CBattleWordReader loads it through
 * a CCdReader1CRC; the test then looks at the entries the reader holds. Both readers live as long
 * as the fixture, so a later load in the same test meets what the earlier one left, and several
 * checks depend on that order. The codes are told apart: E_FAIL for a message that cannot be
 * followed, E_DAMAGED_DATA for a file that fails its checks, E_FILE_NOT_FOUND for a missing one.
 */
#include "Game/cdreader/BattleWordReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Lib/app/GameResult.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/BattleWordWriter.h"
#include "support/DataFolder.h"
#include "support/ReportRecorder.h"

namespace {

using namespace BattleWordFormat;

const BattleWordText kFirst{11, {"一行目", "second"}};
const BattleWordText kSecond{22, {"x"}};
// The -2 is the face word, which the other two texts leave out. The empty first line checks that a
// line of no bytes still counts as a line.
const BattleWordText kThird{33, {"", "after an empty line"}, -2};

class BattleWordReaderTest : public ::testing::Test {
protected:
    HRESULT LoadAt(const CdDataImage& image, DWORD position)
    {
        Install(image);
        return words.LoadAt(&file, "bwtest.cd", position);
    }
    HRESULT LoadRandom(const CdDataImage& image, DWORD group)
    {
        Install(image);
        return words.LoadRandom(&file, "bwtest.cd", group);
    }
    // The loaders pass the bare name bwtest.cd, so the folder written here has to be the one the
    // reader looks in, and SetUp must have created it.
    void Install(const CdDataImage& image)
    {
        folder.WriteBytes("bw/bwtest.cd", image.bytes);
    }
    void SetUp() override { std::filesystem::create_directories(folder.Host("bw")); }
    std::vector<std::string> Lines(DWORD entry) const
    {
        std::vector<std::string> lines;
        for (DWORD i = 0; i < words.Entry(entry).lineCount; ++i)
            lines.push_back(words.Entry(entry).lines[i]);
        return lines;
    }

    DataFolder folder;
    CCdReader1CRC file;
    CBattleWordReader words;
    ReportRecorder reports;
};

TEST_F(BattleWordReaderTest, AMessageOfEntriesAndLines)
{
    BattleWordWriter writer;
    writer.Message({kSecond});
    // A one-entry message stands on either side of the wanted one, so a start at the wrong
    // position would give a different entry count.
    const DWORD at = writer.Message({kFirst, kSecond, kThird});
    writer.Message({kSecond});
    ASSERT_EQ(LoadAt(writer.Build(), at), S_OK);
    EXPECT_EQ(words.StartPosition(), at);
    // Three entry records and the closing kind 0 record, 8 bytes each: 4 * 8 = 32. The end
    // position therefore lies just past the closing record.
    EXPECT_EQ(words.EndPosition(), at + 32);
    ASSERT_EQ(words.EntryCount(), 3u);
    EXPECT_EQ(words.Entry(0).value, 11u);
    EXPECT_EQ(Lines(0), (std::vector<std::string>{"一行目", "second"}));
    // A length counts one byte beyond the text: three characters of two bytes give 6 + 1 = 7, and
    // so do the six letters of "second". An empty line has length 0, not 1, just like a place
    // without a line, so only lineCount tells the two apart.
    EXPECT_EQ(words.Entry(0).lineLengths[0], 7u);
    EXPECT_EQ(words.Entry(0).lineLengths[1], 7u);
    EXPECT_EQ(words.Entry(0).lineLengths[2], 0u);
    EXPECT_EQ(Lines(2), (std::vector<std::string>{"", "after an empty line"}));
    EXPECT_EQ(words.Entry(2).lineLengths[0], 0u);
    EXPECT_EQ(words.Entry(0).face, 0);
    EXPECT_EQ(words.Entry(2).face, -2) << "the face word is kept as stored";
}

TEST_F(BattleWordReaderTest, GeneratedCases)
{
    const std::string longest(44, 'L');
    const struct {
        const char* name;
        std::function<DWORD(BattleWordWriter&)> build;  // answers the position
        DWORD entries;
        std::vector<std::string> lastLines;
    } cases[] = {
        {"first record of kind 0", [](BattleWordWriter& w) { return w.Message({}); }, 0, {}},
        {"an entry at the data cursor",
         [](BattleWordWriter& w) {
             // The data of kSecond must follow that of kFirst directly: the second record names no
             // position and takes up where reading the first entry stopped.
             const DWORD at = w.Record(kEntry, 0, w.EntryData(kFirst));
             w.EntryData(kSecond);
             w.Record(kEntry, 0, kAtDataCursor);
             w.Record(kEnd, 0, 0);
             return at;
         },
         2, {"x"}},
        {"a line of 44 bytes", [&](BattleWordWriter& w) { return w.Message({{1, {longest}}}); }, 1, {longest}},
        {"a redirect and a further kind 4",
         [](BattleWordWriter& w) {
             // The target stands before the message, with the hop right behind it. Two entries
             // come out only if reading goes on after the redirecting record; going on after the
             // target would meet the hop again and add kThird once more.
             const DWORD target = w.Record(kEntry, 0, w.EntryData(kThird));
             const WORD toTarget = w.Index(target);
             const DWORD hop = w.Record(kRedirect, toTarget, 0);
             const WORD toHop = w.Index(hop);
             const DWORD at = w.Record(kEntry, 0, w.EntryData(kSecond));
             // Kind 7 with an index number leads on just as kRedirect does: 7 to the hop, the hop
             // to the target, two steps for one entry.
             w.Record(7, toHop, 0);
             w.Record(kEnd, 0, 0);
             return at;
         },
         2, {"", "after an empty line"}},
        {"a position past the records gives the first",
         [](BattleWordWriter& w) {
             w.Message({kSecond});
             // One entry and its end record take 16 bytes, so 0x1000 is far outside and the load
             // falls back to the first record.
             return 0x1000u;
         },
         1, {"x"}},
    };
    for (const auto& c : cases) {
        BattleWordWriter writer;
        // The builder has to run first: it fills the writer and yields the position the load
        // needs.
        const DWORD position = c.build(writer);
        ASSERT_EQ(LoadAt(writer.Build(), position), S_OK) << c.name;
        ASSERT_EQ(words.EntryCount(), c.entries) << c.name;
        if (c.entries > 0) {
            EXPECT_EQ(Lines(c.entries - 1), c.lastLines) << c.name;
        }
    }
}

TEST_F(BattleWordReaderTest, UndefinedMessagesAreRefusedAndResetTheReader)
{
    // One byte more than the longest line that loads in the test above.
    const std::string tooLong(45, 'L');
    const struct {
        const char* name;
        std::function<DWORD(BattleWordWriter&)> build;
    } cases[] = {
        {"four entries", [](BattleWordWriter& w) { return w.Message({kFirst, kFirst, kFirst, kFirst}); }},
        {"four lines", [](BattleWordWriter& w) { return w.Message({{1, {"a", "b", "c", "d"}}}); }},
        {"a line of 45 bytes", [&](BattleWordWriter& w) { return w.Message({{1, {tooLong}}}); }},
        {"the data cursor never set",
         [](BattleWordWriter& w) {
             // The data is there, but no earlier record of the message has placed the cursor, so
             // there is nothing to continue from.
             w.EntryData(kFirst);
             const DWORD at = w.Record(kEntry, 0, kAtDataCursor);
             w.Record(kEnd, 0, 0);
             return at;
         }},
        {"no kind 0", [](BattleWordWriter& w) { return w.Record(kEntry, 0, w.EntryData(kFirst)); }},
        {"a redirect loop",
         [](BattleWordWriter& w) {
             // The end record fills offset 0, which puts the redirect at offset 8, the very offset
             // its index entry holds. Following it leads back to itself, and the reader has to
             // give up instead of running on.
             const WORD self = w.Index(8);
             w.Record(kEnd, 0, 0);
             const DWORD at = w.Record(kRedirect, self, 0);
             w.Record(kEnd, 0, 0);
             return at;
         }},
        {"a redirect past the index",
         [](BattleWordWriter& w) {
             const DWORD at = w.Record(2, 5, 0);
             w.Record(kEnd, 0, 0);
             return at;
         }},
        {"an index entry off the records",
         [](BattleWordWriter& w) {
             // Offset 12 lies in the middle of the second 8-byte record, and a whole record from
             // there would end at 20, past the 16 bytes present.
             const WORD bad = w.Index(12);
             const DWORD at = w.Record(2, bad, 0);
             w.Record(kEnd, 0, 0);
             return at;
         }},
        {"entry data past the block",
         [](BattleWordWriter& w) {
             // Nothing was written to the data block, so position 100 is outside it.
             const DWORD at = w.Record(kEntry, 0, 100);
             w.Record(kEnd, 0, 0);
             return at;
         }},
        {"a line past the block",
         [](BattleWordWriter& w) {
             const DWORD at = w.Record(kEntry, 0, w.Data({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
             w.Record(kEnd, 0, 0);
             return at;
         }},
    };
    for (const auto& c : cases) {
        BattleWordWriter good;
        ASSERT_EQ(LoadAt(good.Build(), good.Message({kFirst})), S_OK) << c.name;
        BattleWordWriter writer;
        const DWORD position = c.build(writer);
        // The file itself is sound here, so the code is E_FAIL and not the E_DAMAGED_DATA that a
        // failed block check gives.
        EXPECT_EQ(LoadAt(writer.Build(), position), E_FAIL) << c.name;
        EXPECT_EQ(words.EntryCount(), 0u) << c.name;
    }
}

TEST_F(BattleWordReaderTest, ADamagedFileResetsAndAMissingOneLeavesTheReader)
{
    for (const CdDataBlock block : {CdDataBlock::Header, CdDataBlock::Table, CdDataBlock::Records, CdDataBlock::Data}) {
        BattleWordWriter one;
        one.Index(0);
        const DWORD at = one.Message({kFirst});
        CdDataImage image = one.Build();
        // Loading the untouched image first shows that the single flipped bit below is what makes
        // the second load fail.
        ASSERT_EQ(LoadAt(image, at), S_OK);
        const CdDataSpan& span = image.Block(block);
        image.bytes[span.start + span.length] ^= 0x10;  // its CRC
        EXPECT_EQ(LoadAt(image, at), E_DAMAGED_DATA) << static_cast<int>(block);
        EXPECT_EQ(words.EntryCount(), 0u);
        EXPECT_FALSE(file.IsLoaded());
    }
    const struct {
        const char* name;
        std::function<void(CdDataImage&)> damage;
    } sizes[] = {
        {"record size not whole records", [](CdDataImage& i) { i.Put32(4, 9); }},
        {"data size past the file", [](CdDataImage& i) { i.Put32(8, 0x7FFFFFFF); }},
        {"index size past the file", [](CdDataImage& i) { i.Put32(0, 0xFFFFFFFC); }},
    };
    for (const auto& c : sizes) {
        BattleWordWriter one;
        CdDataImage image = one.Build();
        c.damage(image);
        // The checksums are made right again, so the refusal has to come from the size checks and
        // not from a CRC. A record size of 9, for one, is not a multiple of 8.
        image.Reseal();
        EXPECT_EQ(LoadAt(image, 0), E_DAMAGED_DATA) << c.name;
    }
    BattleWordWriter one;
    ASSERT_EQ(LoadAt(one.Build(), one.Message({kSecond})), S_OK);
    // A missing file leaves the earlier message in place, unlike a damaged one, which empties the
    // reader.
    EXPECT_EQ(words.LoadAt(&file, "bwmissing.cd", 0), E_FILE_NOT_FOUND);
    EXPECT_EQ(words.EntryCount(), 1u);
    EXPECT_GE(reports.Count("error"), 1u);
}

TEST_F(BattleWordReaderTest, ARandomPickAmongAGroupsAlternatives)
{
    BattleWordWriter writer(2);
    // The values 1, 2 and 3 follow the order of the alternatives, so the value of the loaded entry
    // tells which place in the group was drawn.
    const WORD a = writer.Index(writer.Message({{1, {"a"}}}));
    const WORD b = writer.Index(writer.Message({{2, {"b"}}}));
    const WORD c = writer.Index(writer.Message({{3, {"c"}}}));
    writer.Group(0, {a, b, c});
    writer.Group(1, {c});
    const CdDataImage image = writer.Build();
    for (const unsigned seed : {1u, 2u, 3u, 99u}) {
        CrtSrand(seed);
        // The test draws the number itself, then seeds again so that the reader draws the same
        // one. A draw of 7 gives 7 % 3 = 1, the second alternative, whose value is 2. An extra
        // draw in the reader before the pick would break this.
        const DWORD expected = static_cast<DWORD>(CrtRand()) % 3 + 1;
        CrtSrand(seed);
        ASSERT_EQ(LoadRandom(image, 0), S_OK);
        ASSERT_EQ(words.EntryCount(), 1u);
        EXPECT_EQ(words.Entry(0).value, expected) << seed;
    }
    // With one alternative every draw leaves remainder 0, so no seed is needed.
    ASSERT_EQ(LoadRandom(image, 1), S_OK);
    EXPECT_EQ(words.Entry(0).value, 3u);
    // A group past the record block takes group 0.
    CrtSrand(5);
    const DWORD expected = static_cast<DWORD>(CrtRand()) % 3 + 1;
    CrtSrand(5);
    ASSERT_EQ(LoadRandom(image, 1000), S_OK);
    EXPECT_EQ(words.Entry(0).value, expected);
}

TEST_F(BattleWordReaderTest, BadGroupsAreRefused)
{
    BattleWordWriter none(1);
    none.Message({kFirst});
    EXPECT_EQ(LoadRandom(none.Build(), 0), E_FAIL);  // no alternatives
    EXPECT_EQ(words.EntryCount(), 0u);

    BattleWordWriter past(1);
    past.Group(0, {0});
    CdDataImage image = past.Build();
    image.Put32(image.Block(CdDataBlock::Records).start + 4, 2);  // the list runs past the data
    // Without this the changed record would fail its CRC, and the check of the list's bounds would
    // not be reached.
    image.Reseal();
    EXPECT_EQ(LoadRandom(image, 0), E_FAIL);

    // An index number past the index starts at the group record itself, whose redirect leads nowhere.
    BattleWordWriter self(1);
    self.Record(kEnd, 0, 0);
    self.Group(0, {7});
    EXPECT_EQ(LoadRandom(self.Build(), 0), E_FAIL);
    // With no records at all, the fallback to group 0 has nothing to use either.
    BattleWordWriter empty;
    EXPECT_EQ(LoadRandom(empty.Build(), 0), E_FAIL);
}

}  // namespace
