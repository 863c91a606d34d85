/*
 * Tests the message history: pages of text lines go in as entries, are cut into pieces, pruned to
 * a capacity, committed, written as a block and read back. The fixture turns strings into a page
 * for the record, and flattens the record's lines and ruby into strings, so that a whole history
 * is compared in one expectation. Only committed lines reach the written block, so the tests that
 * save first commit what they expect to find. The last test is about character voices and uses a
 * sound fixture instead.
 */
#include "Common/BackLogControl/TextRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Common/SaveControl/GlobalSave.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "support/HandleFile.h"
#include "support/PageLines.h"
#include "support/ReportRecorder.h"
#include "support/SoundSceneTest.h"
#include "support/TempFolder.h"

namespace {

using Strings = std::vector<std::string>;

class TextRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cuts at 72 bytes and the ceiling of 499 lines expected below rest on these two
        // values.
        record.SetCapacity(500);
        ASSERT_EQ(record.SetLineLimit(72), S_OK);
    }

    // Adds one entry to the given record, or to the fixture's own when `into` is null. The faces
    // are fixed: 7 shows up on message lines and 9 on the name line, which is the first line when
    // `name` is true.
    HRESULT Add(const Strings& lines, DWORD voice = 0, bool name = false, CTextRecord* into = nullptr,
                const STextHistoryRuby& ruby = {nullptr, 0, 0})
    {
        const std::vector<BYTE> page = PageLines(lines);
        return (into ? *into : record).AddEntry(page.data(), static_cast<UINT>(lines.size()), voice, 7, 9, name, ruby);
    }
    // "line column text" of each ruby record of a history line.
    static Strings Ruby(const CTextLine& line)
    {
        Strings records;
        for (const STextRubyInfo& ruby : line.ruby.Records())
            records.push_back(std::to_string(ruby.textLine) + " " + std::to_string(ruby.column) + " " +
                              std::string(ruby.text.begin(), ruby.text.end()));
        return records;
    }
    // Builds a ruby buffer from (line, column, text) records. AddRuby is handed a block of a
    // 4-byte little-endian length followed by the text without a terminator: "next" becomes 04 00
    // 00 00 and then its four characters.
    static CTextRubyInfoBuffer RubyOn(const std::vector<std::tuple<WORD, WORD, std::string>>& records)
    {
        CTextRubyInfoBuffer buffer;
        for (const auto& [line, column, text] : records) {
            std::vector<BYTE> block(4);
            StoreLe32(block.data(), static_cast<DWORD>(text.size()));
            block.insert(block.end(), text.begin(), text.end());
            // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
            // function returns the buffer.
            EXPECT_EQ(buffer.AddRuby(1, line, column, 1, 0, block.data()), S_OK);
        }
        return buffer;
    }
    // "kind entry face text" of each line.
    static Strings Lines(const CTextRecord& from)
    {
        Strings lines;
        for (UINT i = 0; i < from.GetLineCount(); ++i) {
            const CTextLine& line = *from.GetLine(i);
            lines.push_back(std::to_string(line.kind) + " " + std::to_string(line.entry) + " " +
                            std::to_string(line.face) + " " + line.text.Text());
        }
        return lines;
    }
    std::vector<BYTE> Saved(const CTextRecord& from) const
    {
        return BytesWrittenThrough(folder, [&from](HANDLE file) { return from.WriteTrecBlock(file); });
    }

    CTextRecord record;
    TempFolder folder;
    ReportRecorder reports;
};

TEST_F(TextRecordTest, LongLinesAreCutAtTheLimitNeverInsideACharacter)
{
    struct Case {
        const char* what;
        std::string line;
        size_t first;
    };
    // In the second case 71 single bytes put the lead byte 0x82 last within the limit and its
    // trail byte past it, so the cut falls back to 71. In the third the pair fills bytes 70 and 71
    // and ends exactly at 72. The long lines have 100 bytes, so the 28 or 29 left over fit in one
    // more piece.
    const Case cases[] = {
        {"single-byte", std::string(100, 'a'), 72},
        {"a lead byte at byte 72", std::string(71, 'a') + "\x82\xA0" + std::string(27, 'a'), 71},
        // The trail byte of "ャ" has a lead byte's value; it still ends the piece whole.
        {"a trail byte like a lead byte", std::string(70, 'a') + "\x83\x83" + std::string(28, 'a'), 72},
        {"exactly the limit", std::string(72, 'a'), 72},
    };
    for (const Case& c : cases) {
        record.Clear();
        ASSERT_EQ(Add({"x", c.line}), S_OK) << c.what;
        const size_t pieces = c.line.size() > 72 ? 2 : 1;
        ASSERT_EQ(record.GetLineCount(), 1 + pieces) << c.what << ": the first entry's separator is pruned";
        EXPECT_EQ(std::string(record.GetLine(1)->text.Text()), c.line.substr(0, c.first)) << c.what;
        if (pieces == 2) {
            EXPECT_EQ(std::string(record.GetLine(2)->text.Text()), c.line.substr(c.first)) << c.what;
        }
    }
}

TEST_F(TextRecordTest, EntriesAreASeparatorAndTheirPiecesWithTheirFaces)
{
    ASSERT_EQ(Add({"first"}), S_OK);
    ASSERT_EQ(Add({"Name", "said", std::string(80, 'b')}, 0, true), S_OK);
    // Kind 1 opens an entry, 2 is the separator before a later entry, and 0 marks the remaining
    // lines. The first entry is number 2, and the separator carries entry 0 and face 0. The
    // 80-byte line gives pieces of 72 and 8 bytes that share entry and face.
    EXPECT_EQ(Lines(record), (Strings{"1 2 7 first", "2 0 0 ", "1 3 9 Name", "0 3 7 said", "0 3 7 " + std::string(72, 'b'),
                                      "0 3 7 " + std::string(8, 'b')}));
    EXPECT_EQ(record.GetUncommitted(), 6u) << "nothing committed yet";
    record.CommitLineAttributes();
    EXPECT_EQ(record.GetUncommitted(), 0u);

    // The global one: faces of -1 are face 2.
    ClearTextHistory();
    const std::vector<BYTE> page = PageLines({"text"});
    ASSERT_EQ(AddTextHistoryLine(page.data(), 1, 0, 0xFFFFFFFF, 0xFFFFFFFF, false, {nullptr, 0, 0}), S_OK);
    EXPECT_EQ(Lines(g_TextRecord), (Strings{"1 2 2 text"}));
    // g_TextRecord outlives this test, so its line is removed again.
    ClearTextHistory();

    // The next entry takes the counter plus one. Number 0 is skipped at the wrap; it is what
    // separators show as their entry.
    record.SetEntryCounter(65535);
    ASSERT_EQ(Add({"wrapped"}), S_OK);
    EXPECT_EQ(record.GetLine(record.GetLineCount() - 1)->entry, 1) << "65535 + 1 wraps to 1";
    EXPECT_EQ(record.SetLineLimit(0), E_INVALIDARG);
}

TEST_F(TextRecordTest, EachPieceCarriesItsSourceLinesRubyOnLineZero)
{
    // The page's text starts at line 2, column 5; the name line has no ruby of its own.
    const CTextRubyInfoBuffer ruby = RubyOn({{2, 6, "a"}, {3, 1, "b"}, {3, 4, "c"}, {4, 0, "next"}});
    ASSERT_EQ(Add({"Name", "first", std::string(100, 'x')}, 0, true, nullptr, {&ruby, 2, 5}), S_OK);
    ASSERT_EQ(record.GetLineCount(), 4u);
    EXPECT_TRUE(Ruby(*record.GetLine(0)).empty());
    EXPECT_EQ(Ruby(*record.GetLine(1)), (Strings{"0 1 a"})) << "the first message line loses the column base";
    EXPECT_EQ(Ruby(*record.GetLine(2)), (Strings{"0 1 b", "0 4 c"}));
    // The records are neither divided between the pieces nor shifted by the 72 bytes before the
    // second one.
    EXPECT_EQ(Ruby(*record.GetLine(3)), Ruby(*record.GetLine(2))) << "both pieces of the cut line";

    record.CommitLineAttributes();
    CTextRecord loaded;
    loaded.SetCapacity(500);
    ASSERT_EQ(ReadThrough(folder, Saved(record), [&loaded](HANDLE file) { return loaded.ReadTrecBlock(file); }),
              S_OK);
    ASSERT_EQ(loaded.GetLineCount(), 4u);
    EXPECT_EQ(Ruby(*loaded.GetLine(3)), (Strings{"0 1 b", "0 4 c"})) << "the ruby blocks round-trip";
}

TEST_F(TextRecordTest, NamePlaceholdersAreReplacedInEachPiece)
{
    // The family name is read from the global save, so that must be set up first.
    InitGlobalSave();
    char family[PLAYER_NAME_SIZE] = {};
    ASSERT_TRUE(GetPlayerFamilyName(family, false));
    ASSERT_EQ(Add({"●●●は"}), S_OK);
    EXPECT_EQ(std::string(record.GetLine(0)->text.Text()), std::string(family) + "は");
}

TEST_F(TextRecordTest, ACapacityOf500Holds499LinesFromAFirstLine)
{
    // Each entry brings a separator and two lines, and the very first separator is pruned: 200
    // entries would make 200 * 3 - 1 = 599 lines, enough to force pruning. What remains is 3n - 1
    // lines for n whole entries, hence the remainder of 2; the largest such count within 499 is
    // 497.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Add({"one", "two"}), S_OK);
    EXPECT_LE(record.GetLineCount(), 499u);
    EXPECT_EQ(record.GetLine(0)->kind, TEXT_LINE_FIRST);
    EXPECT_EQ(record.GetLineCount() % 3, 2u) << "whole entries after the first line";

    // A capacity below 4 is raised to 4, and the lines already held are pruned to it at once.
    record.SetCapacity(2);
    EXPECT_EQ(record.GetCapacity(), 4u);
    EXPECT_LE(record.GetLineCount(), 4u);
}

TEST_F(TextRecordTest, TheBlocksRoundTripWithoutTheEntryOnScreen)
{
    ASSERT_EQ(Add({"kept", std::string(100, 'k')}, 200005), S_OK);
    record.CommitLineAttributes();
    // Left uncommitted on purpose: its separator and its pieces of 72, 72 and 6 bytes must not be
    // in the block.
    ASSERT_EQ(Add({std::string(150, 'u')}), S_OK);
    const std::vector<BYTE> bytes = Saved(record);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TREC");
    EXPECT_EQ(bytes[10], 3) << "the committed lines only";

    CTextRecord loaded;
    loaded.SetCapacity(500);
    ASSERT_EQ(ReadThrough(folder, bytes, [&loaded](HANDLE file) { return loaded.ReadTrecBlock(file); }), S_OK);
    EXPECT_EQ(Lines(loaded), (Strings{"1 2 7 kept", "0 2 7 " + std::string(72, 'k'), "0 2 7 " + std::string(28, 'k')}));
    EXPECT_EQ(loaded.GetLine(1)->voiceId, 200005u);
    EXPECT_EQ(loaded.GetLine(1)->reserved, -1);
    // The counter comes back as the number of the last committed entry, although the uncommitted
    // one had already taken the next number.
    EXPECT_EQ(loaded.GetEntryCounter(), 2);
    // Comparing the bytes also covers stored fields that Lines does not show.
    EXPECT_EQ(Saved(loaded), bytes) << "written again to the byte";
}

TEST_F(TextRecordTest, ADamagedOrShortBlockLeavesTheHistoryAsItWas)
{
    ASSERT_EQ(Add({"one"}), S_OK);
    ASSERT_EQ(Add({"two"}), S_OK);
    record.CommitLineAttributes();
    const std::vector<BYTE> good = Saved(record);
    // Holds an entry beforehand, so a load that cleared or partly filled it before finding the
    // damage would show.
    CTextRecord target;
    target.SetCapacity(500);
    ASSERT_EQ(Add({"before"}, 0, false, &target), S_OK);
    const Strings before = Lines(target);

    std::vector<BYTE> tag = good;
    tag[0] = 'X';
    std::vector<BYTE> crc = good;
    crc[16 + 27] ^= 1;  // a text byte of the second line
    std::vector<BYTE> length = good;
    length[16 + 20] = 0x00;
    length[16 + 21] = 0x04;  // 1024 bytes
    // The file ends inside the block, so reading itself fails; the test accepts any failure code
    // here, not just E_DAMAGED_DATA.
    const std::vector<BYTE> shortened(good.begin(), good.end() - 3);
    struct Case {
        const char* what;
        const std::vector<BYTE>& bytes;
        bool damaged;
    };
    for (const Case& c : {Case{"tag", tag, true}, Case{"text crc", crc, true}, Case{"length", length, true},
                          Case{"short", shortened, false}}) {
        const HRESULT hr = ReadThrough(folder, c.bytes, [&target](HANDLE file) { return target.ReadTrecBlock(file); });
        if (c.damaged) {
            EXPECT_EQ(hr, E_DAMAGED_DATA) << c.what;
        } else {
            EXPECT_TRUE(FAILED(hr)) << c.what;
        }
        EXPECT_EQ(Lines(target), before) << c.what;
    }
}

class PlayCharacterVoiceTest : public SoundSceneTest {};

TEST_F(PlayCharacterVoiceTest, MarksTheCharacterKnownAndPlaysOnlyWithItsVoiceOn)
{
    WriteSoundPack(voices.Host("BV0000"), {{EncodeTone({44100, 1, 20000, 440.0, 0.5})}});
    g_SystemInf.SetCharacterVoiceEnabled(7, false);
    EXPECT_EQ(PlayCharacterVoice(7 * 100000 + 1), S_FALSE);
    // The character becomes known even though its voice is off and nothing plays. Voice 700001
    // belongs to character 7.
    EXPECT_TRUE(IsCharacterKnown(7));
    EXPECT_FALSE(IsVoicePlaying(0));
    g_SystemInf.SetCharacterVoiceEnabled(7, true);
    EXPECT_EQ(PlayCharacterVoice(7 * 100000 + 1), S_OK);
    EXPECT_TRUE(IsVoicePlaying(1));
}

}  // namespace
