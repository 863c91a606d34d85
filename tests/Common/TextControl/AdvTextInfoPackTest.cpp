/*
 * Checks the state of a text page and the "ATxI" block that saves it. The first tests set fields
 * directly and look at limits, reset and the line information. The block tests write a pack
 * through a temporary file and read it back, comparing the bytes, the restored fields and, for
 * damaged input, the file position and the unchanged pack. Written and Read carry the bytes
 * between pack and file.
 */
#include "Common/TextControl/AdvTextInfoPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/SaveControl/LocalSave.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/CrcBytes.h"
#include "support/HandleFile.h"
#include "support/ReportRecorder.h"

namespace {

std::vector<BYTE> Written(const TempFolder& folder, const CAdvTextInfoPack& pack)
{
    // Starts as a failure, so the check below also catches a write that did not take place.
    HRESULT hr = E_FAIL;
    const auto bytes = BytesWrittenThrough(folder, [&](HANDLE file) { return pack.WriteBlock(file); }, &hr);
    EXPECT_EQ(hr, S_OK);
    return bytes;
}

// Gives the text as a field of fixed width, filled up with zero bytes; a longer text would be cut.
std::vector<BYTE> Field(const std::string& text, size_t width)
{
    std::vector<BYTE> field(text.begin(), text.end());
    field.resize(width, 0);
    return field;
}

TEST(AdvTextInfoPack, SkinNameTakesAtMost64BytesAndKeepsTheOldOneOtherwise)
{
    const std::string longest(ADV_TEXT_SKIN_NAME_MAX, 's');
    const std::string tooLong(ADV_TEXT_SKIN_NAME_MAX + 1, 't');
    // The rows run in order on one pack, so a refused name must leave the name of the row before
    // it. An empty name is valid, a null one is not.
    const struct {
        const char* name;
        HRESULT hr;
        const char* after;
    } cases[] = {
        {"Normal", S_OK, "Normal"},
        {longest.c_str(), S_OK, longest.c_str()},
        {tooLong.c_str(), E_INVALIDARG, longest.c_str()},
        {nullptr, E_INVALIDARG, longest.c_str()},
        {"", S_OK, ""},
    };
    CAdvTextInfoPack pack;
    for (const auto& c : cases) {
        // A new recorder for each row counts that row's reports alone.
        const ReportRecorder reports;
        EXPECT_EQ(pack.SetSkinName(c.name), c.hr) << (c.name ? c.name : "null");
        EXPECT_STREQ(pack.GetSkinName(), c.after);
        EXPECT_EQ(reports.Count("error"), FAILED(c.hr) ? 1u : 0u);
    }
}

TEST(AdvTextInfoPack, ResetEmptiesThePageButKeepsTheSourceModesPlacementAndSkin)
{
    CAdvTextInfoPack pack;
    ASSERT_EQ(pack.SetSkinName("Sepia"), S_OK);
    ASSERT_EQ(pack.SetTextSource(12, "ch02"), S_OK);
    pack.SetPageFlags(ADV_TEXT_PAGE_NAMED);
    pack.SetVoiceId(300001);
    pack.SetTextColor(0x123456);
    pack.SetFontFace(2);
    pack.SetTextMode(2);
    pack.SetWindowPosition({5, 6});
    ASSERT_EQ(pack.PageText().AppendPlainText("line"), S_OK);
    pack.Indent().Add(0, 1);
    pack.UpdateLineInfo();
    pack.Reset();
    EXPECT_STREQ(pack.GetSkinName(), "Sepia");
    EXPECT_STREQ(pack.GetFileName(), "ch02");
    EXPECT_EQ(pack.TextMode(), 2u);
    EXPECT_EQ(pack.WindowPosition().x, 5);
    // The three values are joined with OR, so a bit left in any one of them fails the check.
    EXPECT_EQ(pack.PageFlags() | pack.VoiceId() | pack.TextNumber(), 0u);
    EXPECT_EQ(pack.TextColor(), ADV_TEXT_DEFAULT);
    EXPECT_EQ(pack.FontFace(), ADV_TEXT_DEFAULT);
    EXPECT_EQ(pack.PageText().GetRecordCount(), 0u);
    EXPECT_TRUE(pack.Indent().Records().empty());
    EXPECT_EQ(pack.LineInfo().lastLineBytes, 0u);
}

TEST(AdvTextInfoPack, TextSourceNamesAreCutAt128Bytes)
{
    CAdvTextInfoPack pack;
    const ReportRecorder reports;
    const std::string longName(140, 'n');
    EXPECT_EQ(pack.SetTextSource(3, longName.c_str()), STRSAFE_E_INSUFFICIENT_BUFFER);
    // The call reports failure and still stores the first 128 bytes and the new number, so a
    // caller must not take the error to mean that nothing changed.
    EXPECT_EQ(std::string(pack.GetFileName()), longName.substr(0, 128));
    EXPECT_EQ(pack.TextNumber(), 3u);
    EXPECT_EQ(pack.SetTextSource(4, nullptr), E_INVALIDARG);
    EXPECT_EQ(reports.Count("error"), 2u);
}

TEST(AdvTextInfoPack, TextModesAnswerTheTwoQuestions)
{
    // With mode 2, bit 0x20 turns automatic breaks on and bit 0x40 allows the name. With mode 1
    // the same two bits change nothing: 0x61 answers no twice.
    const struct {
        DWORD mode;
        bool autoBreak;
        bool name;
    } cases[] = {
        {0, true, true}, {1, false, false}, {2, false, false}, {0x22, true, false}, {0x42, false, true},
        {0x61, false, false}, {3, false, false},
    };
    CAdvTextInfoPack pack;
    for (const auto& c : cases) {
        pack.SetTextMode(c.mode);
        EXPECT_EQ(pack.IsAutoLineBreak(), c.autoBreak) << c.mode;
        EXPECT_EQ(pack.IsNameAllowed(), c.name) << c.mode;
    }
}

TEST(AdvTextInfoPack, LineInfoIsTheEndOfThePage)
{
    CAdvTextInfoPack pack;
    pack.UpdateLineInfo();
    EXPECT_EQ(pack.LineInfo().lastLine, 0u);
    ASSERT_EQ(pack.PageText().AppendPlainText("名前\n星の杖x"), S_OK);
    pack.UpdateLineInfo();
    // Lines count from 0, so the second line is 1. Its three Japanese characters take two bytes
    // each and the x one: 4 characters, 3 * 2 + 1 = 7 bytes.
    EXPECT_EQ(pack.LineInfo().lastLine, 1u);
    EXPECT_EQ(pack.LineInfo().lastLineChars, 4u);
    EXPECT_EQ(pack.LineInfo().lastLineBytes, 7u);
}

class AdvTextInfoBlockTest : public ::testing::Test {
protected:
    // A page of two texts with every kind of record, shown up to the mark.
    static CAdvTextInfoPack FullPage()
    {
        CAdvTextInfoPack pack;
        pack.SetSkinName("Normal");
        pack.SetTextSource(41, "ch01");
        pack.SetPageFlags(ADV_TEXT_PAGE_NAMED);
        pack.SetVoiceId(100002);
        pack.SetRevealMode(2);
        pack.SetWindowSize({600, 150});
        pack.PageText().AppendPlainText("名前\n本文");
        // The text is preceded by its length as four little-endian bytes. The length 4 covers the
        // four bytes after it, and the round trip finds a text of that size.
        const BYTE ruby[] = {4, 0, 0, 0, 0x82, 0xD9, 0x82, 0xB5};
        pack.RubyA().AddRuby(1, 1, 0, 2, 1, ruby);
        pack.RubyB().AddRuby(1, 1, 0, 2, 1, ruby);
        const STextFontInfo font{2, 1, 1, 1, 6, TEXT_COLOUR_BASE, TEXT_COLOUR_KEEP};
        pack.FontA().Add(&font);
        pack.FontB().Add(&font);
        pack.Indent().Add(1, 1);
        pack.CharDefColor().Add(1, 0, 3);
        const char link[] = "link";
        const STextHyperlinkRecord hyperlink{{1, 1, 0, 2, 2, 3}, 4, reinterpret_cast<const BYTE*>(link)};
        pack.HyperlinkB().Add(&hyperlink);
        pack.HyperlinkB().SetAllShown();
        pack.RubyA().SetAllShown();
        // RubyB has no call of its own like the one for RubyA above, yet its record is expected to
        // be shown after the round trip.
        pack.SetAllShown();
        pack.UpdateLineInfo();
        // Set so that the round trip can show that these flags are not written.
        pack.SetRuntimeFlags(ADV_TEXT_PAGE_OPEN);
        return pack;
    }
    // Runs ReadBlock over the given bytes. The position is taken inside the callback, where the
    // file handle is available, and tells how far the reader got before it returned.
    HRESULT Read(CAdvTextInfoPack& pack, const std::vector<BYTE>& bytes, DWORD* position = nullptr)
    {
        return ReadThrough(folder, bytes, [&](HANDLE file) {
            const HRESULT hr = pack.ReadBlock(file);
            if (position)
                *position = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
            return hr;
        });
    }

    TempFolder folder;
};

TEST_F(AdvTextInfoBlockTest, ANewGameWritesTheDefaultHead)
{
    // A name other than the default, so that "Normal" in the written head proves the reset.
    g_AdvTextInfoPack.SetSkinName("Sepia");
    ResetLocalGameState();
    const std::vector<BYTE> bytes = Written(folder, g_AdvTextInfoPack);
    ASSERT_GE(bytes.size(), ADV_TEXT_INFO_HEAD_SIZE);

    // Builds the expected head by hand: 4 bytes of tag, 12 of zeros, 129 of file name, 4 and 1
    // more of zeros, 24 for six values, 65 of skin name and 2 of CRC, together 241. A change of
    // field order or width fails here and would make existing saves unreadable.
    std::vector<BYTE> head{'A', 'T', 'x', 'I'};
    for (int i = 0; i < 3; ++i)
        AppendLe32(head, 0);
    // Taken from the pack itself, so this test fixes the field's place and width but not the name.
    const std::vector<BYTE> name = Field(g_AdvTextInfoPack.GetFileName(), 129);
    head.insert(head.end(), name.begin(), name.end());
    AppendLe32(head, 0);
    head.push_back(0);
    for (const LONG value : {-1, -1, 67, 50, -1, -1})
        AppendLe32(head, static_cast<DWORD>(value));
    const std::vector<BYTE> skin = Field("Normal", 65);
    head.insert(head.end(), skin.begin(), skin.end());
    AppendCrcHighFirst(head, 0);
    ASSERT_EQ(head.size(), ADV_TEXT_INFO_HEAD_SIZE);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + ADV_TEXT_INFO_HEAD_SIZE), head);
    EXPECT_EQ(std::string(bytes.begin() + 241, bytes.begin() + 245), "UBTS") << "the page text follows";
}

TEST_F(AdvTextInfoBlockTest, ARoundTripRestoresThePageAndClearsTheLineInfo)
{
    const CAdvTextInfoPack page = FullPage();
    // The page must start with line information, or the zeros expected after reading would prove
    // nothing.
    ASSERT_NE(page.LineInfo().lastLine, 0u);
    const std::vector<BYTE> bytes = Written(folder, page);

    CAdvTextInfoPack read;
    ASSERT_EQ(Read(read, bytes), S_OK);
    EXPECT_EQ(read.TextNumber(), 41u);
    EXPECT_STREQ(read.GetFileName(), "ch01");
    EXPECT_EQ(read.PageFlags(), ADV_TEXT_PAGE_NAMED);
    EXPECT_EQ(read.VoiceId(), 100002u);
    EXPECT_EQ(read.RevealMode(), 2);
    EXPECT_EQ(read.WindowSize().cx, 600);
    EXPECT_EQ(read.RuntimeFlags(), 0u) << "not saved";
    EXPECT_EQ(read.LineInfo().lastLine, 0u);
    EXPECT_EQ(read.LineInfo().lastLineBytes, 0u);
    EXPECT_EQ(read.PageText().GetRecordCount(), 2u);
    EXPECT_EQ(read.PageText().GetUsedBytes(), page.PageText().GetUsedBytes());
    // Stops the test if the record is absent, since the next line takes element 0.
    ASSERT_EQ(read.RubyA().Records().size(), 1u);
    EXPECT_EQ(read.RubyA().Records()[0].text.size(), 4u);
    EXPECT_TRUE(read.RubyB().Records().size() == 1 && read.RubyB().Records()[0].shown);
    EXPECT_EQ(read.FontA().Records().size(), 1u);
    EXPECT_EQ(read.FontB().Records()[0].sizeCode, 6u);
    EXPECT_EQ(read.Indent().Records().size(), 1u);
    EXPECT_EQ(read.CharDefColor().Records()[0].definition, 3u);
    EXPECT_TRUE(read.HyperlinkA().Records().empty());
    EXPECT_EQ(read.HyperlinkB().Records().size(), 1u);
    // Comparing a second write catches a lost field that none of the checks above looks at.
    EXPECT_EQ(Written(folder, read), bytes) << "what was read writes the same block";
}

TEST_F(AdvTextInfoBlockTest, DamageFailsBeforeThePageTextAndChangesNothing)
{
    const std::vector<BYTE> bytes = Written(folder, FullPage());
    // All cases share this pack, so its skin and its one text must survive each failed read in
    // turn.
    CAdvTextInfoPack pack;
    pack.SetSkinName("Kept");
    pack.PageText().AppendPlainText("kept");
    // Flips the lowest bit of one byte in a copy, leaving the good block for the next case.
    const auto damaged = [&](size_t at) {
        std::vector<BYTE> copy = bytes;
        copy[at] ^= 0x01;
        return copy;
    };
    // The position shows where each fault is noticed. A wrong tag stops the reader after 4 bytes,
    // while a changed file name shows up only in the CRC, once all 241 bytes of the head are read.
    // Damage near the end is found after the whole block was read, and even then the pack must
    // stay as it was.
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        HRESULT hr;
        DWORD position;
    } cases[] = {
        {"file name", damaged(20), E_DAMAGED_DATA, ADV_TEXT_INFO_HEAD_SIZE},
        {"tag", damaged(1), E_DAMAGED_DATA, 4},
        {"CRC", damaged(240), E_DAMAGED_DATA, ADV_TEXT_INFO_HEAD_SIZE},
        {"a sub-block", damaged(bytes.size() - 3), E_DAMAGED_DATA, static_cast<DWORD>(bytes.size())},
        {"cut", std::vector<BYTE>(bytes.begin(), bytes.begin() + 100), E_END_OF_FILE, 100},
    };
    for (const auto& c : cases) {
        const ReportRecorder reports;
        DWORD position = 0;
        EXPECT_EQ(Read(pack, c.bytes, &position), c.hr) << c.name;
        EXPECT_EQ(position, c.position) << c.name;
        EXPECT_STREQ(pack.GetSkinName(), "Kept") << c.name;
        EXPECT_EQ(pack.PageText().GetRecordCount(), 1u) << c.name;
        // At least one, as a failure may be reported at more than one level.
        EXPECT_GE(reports.Count("error"), 1u) << c.name;
    }
}

}  // namespace
