/*
 * Checks the buffer that keeps ruby records and markers, where a marker is a record with a base
 * count of 0. The tests merge buffers, shift and remove records, pass them through a file block
 * and apply them to a text field. Markers steer a merge: they remove records from the receiver
 * before the new ones are appended. As in the other buffers, SetAllShown has to run before
 * WriteBlock for a record to be written.
 */
#include "Common/TextControl/TextRuby.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Common/TextControl/TextField.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "support/BoxFontTextTest.h"
#include "support/HandleFile.h"
#include "support/ReportRecorder.h"

namespace {

// Builds the form AddRuby takes: a four-byte little-endian length, then the bytes without a
// terminator. "x" becomes 01 00 00 00 78.
std::vector<BYTE> TextBlock(const std::string& text)
{
    std::vector<BYTE> block(4);
    StoreLe32(block.data(), static_cast<DWORD>(text.size()));
    block.insert(block.end(), text.begin(), text.end());
    return block;
}

// A count of 0 adds a marker, which carries no text, so null is passed and the text argument is
// ignored. A failed ASSERT leaves this helper but not the calling test.
void AddRuby(CTextRubyInfoBuffer& buffer, DWORD owner, WORD line, WORD column, WORD count, const std::string& text)
{
    const std::vector<BYTE> block = TextBlock(text);
    ASSERT_EQ(buffer.AddRuby(owner, line, column, count, 1, count > 0 ? block.data() : nullptr), S_OK);
}

// (owner, line, column) of every record.
std::vector<std::tuple<DWORD, WORD, WORD>> Positions(const CTextRubyInfoBuffer& buffer)
{
    // Kept in the order of storage, so the comparisons check the sequence of records too.
    std::vector<std::tuple<DWORD, WORD, WORD>> positions;
    for (const STextRubyInfo& record : buffer.Records())
        positions.emplace_back(record.owner, record.textLine, record.column);
    return positions;
}

using Positions3 = std::vector<std::tuple<DWORD, WORD, WORD>>;

TEST(TextRubyInfoBuffer, AppendShiftedMovesTheOtherRecordsAfterItsMarkers)
{
    CTextRubyInfoBuffer page;
    AddRuby(page, 1, 0, 0, 1, "a");
    AddRuby(page, 2, 0, 2, 1, "b");

    CTextRubyInfoBuffer text;
    AddRuby(text, 7, 0, 3, 2, "x");
    AddRuby(text, 7, 1, 3, 1, "y");
    ASSERT_EQ(page.AppendShifted(&text, 2, 5), S_OK);
    EXPECT_EQ(Positions(page), (Positions3{{1, 0, 0}, {2, 0, 2}, {7, 2, 8}, {7, 3, 3}}));
    EXPECT_EQ(page.Records()[2].text, std::vector<BYTE>{'x'});

    // A marker of owner 2 removes that owner's ruby first and is appended itself.
    CTextRubyInfoBuffer owned;
    AddRuby(owned, 2, 0, 0, 0, "");
    AddRuby(owned, 3, 0, 1, 1, "z");
    ASSERT_EQ(page.AppendShifted(&owned, 0, 0), S_OK);
    EXPECT_EQ(Positions(page), (Positions3{{1, 0, 0}, {7, 2, 8}, {7, 3, 3}, {2, 0, 0}, {3, 0, 1}}));

    // A marker without owner empties the receiver and ends the marker pass.
    CTextRubyInfoBuffer reset;
    AddRuby(reset, 0, 1, 0, 0, "");
    AddRuby(reset, 3, 1, 1, 0, "");
    AddRuby(reset, 4, 0, 0, 1, "w");
    ASSERT_EQ(page.AppendShifted(&reset, 1, 1), S_OK);
    EXPECT_EQ(Positions(page), (Positions3{{0, 2, 0}, {3, 2, 1}, {4, 1, 1}}));

    // The result is three records, not six or none: the marker empties the receiver, yet the
    // records to append must survive that although they come from the same buffer.
    ASSERT_EQ(page.AppendShifted(&page, 1, 0), S_OK) << "appending itself";
    EXPECT_EQ(page.Records().size(), 3u) << "its own null-owner marker empties it first";
}

TEST(TextRubyInfoBuffer, ShiftAndRemoveOwnerLeaveMarkers)
{
    CTextRubyInfoBuffer buffer;
    AddRuby(buffer, 5, 0, 3, 1, "a");
    AddRuby(buffer, 5, 0, 3, 0, "");
    AddRuby(buffer, 6, 2, 3, 1, "b");
    buffer.Shift(1, 4);
    EXPECT_EQ(Positions(buffer), (Positions3{{5, 1, 7}, {5, 0, 3}, {6, 3, 3}}));
    // Owner 0 matches nothing here; it does not act as a wildcard.
    buffer.RemoveOwner(0);
    EXPECT_EQ(buffer.Records().size(), 3u);
    buffer.RemoveOwner(5);
    EXPECT_EQ(Positions(buffer), (Positions3{{5, 0, 3}, {6, 3, 3}}));

    CTextRubyInfoBuffer copy;
    ASSERT_EQ(copy.Assign(&buffer), S_OK);
    EXPECT_EQ(Positions(copy), Positions(buffer));
    const ReportRecorder reports;
    EXPECT_EQ(copy.Assign(&copy), E_INVALIDARG);
    EXPECT_EQ(copy.AddRuby(1, 0, 0, 1, 0, nullptr), E_INVALIDARG) << "a ruby needs its text";
    EXPECT_EQ(reports.Count("error"), 2u);
}

TEST(TextRubyInfoBuffer, BlocksKeepShownRecordsAndRefuseLongTexts)
{
    const TempFolder folder;
    CTextRubyInfoBuffer buffer;
    AddRuby(buffer, 9, 1, 2, 3, "ほし");
    AddRuby(buffer, 0, 0, 0, 0, "");
    buffer.SetAllShown();
    AddRuby(buffer, 9, 4, 0, 1, "not shown");
    const auto bytes = BytesWrittenThrough(folder, [&](HANDLE file) { return buffer.WriteBlock(file, nullptr); });
    // The ruby takes 16 bytes, 4 of text and 2 more, the marker 16 and 2, so the block has 10 + 22
    // + 18 = 50 bytes. The record added after SetAllShown is left out.
    EXPECT_EQ(bytes.size(), 10u + (16 + 4 + 2) + (16 + 2));

    CTextRubyInfoBuffer read;
    ASSERT_EQ(ReadThrough(folder, bytes, [&](HANDLE file) { return read.ReadBlock(file, nullptr); }), S_OK);
    ASSERT_EQ(read.Records().size(), 2u);
    // The text begins after the 10 block bytes and the 16 record bytes, at offset 26.
    EXPECT_EQ(read.Records()[0].text, std::vector<BYTE>(bytes.begin() + 26, bytes.begin() + 30));
    EXPECT_EQ(read.Records()[0].baseCount, 3u);
    EXPECT_EQ(read.Records()[0].rubyFlags, 1u);
    EXPECT_EQ(read.Records()[1].baseCount, 0u);

    // A text of 1024 bytes reads; one of 1025 is damage.
    for (const size_t length : {size_t{1024}, size_t{1025}}) {
        // The order of the lengths matters: the block of 1024 replaces the two records read
        // earlier with one, and that one must still be there after 1025 is refused.
        CTextRubyInfoBuffer longText;
        AddRuby(longText, 1, 0, 0, 1, std::string(length, 'r'));
        longText.SetAllShown();
        const auto written =
            BytesWrittenThrough(folder, [&](HANDLE file) { return longText.WriteBlock(file, nullptr); });
        const ReportRecorder reports;
        EXPECT_EQ(ReadThrough(folder, written, [&](HANDLE file) { return read.ReadBlock(file, nullptr); }),
                  length == 1024 ? S_OK : E_DAMAGED_DATA);
        EXPECT_EQ(read.Records().size(), 1u) << "a refused block keeps the records there were";
    }
}

class TextRubyApplyTest : public BoxFontTextTest {
protected:
    void SetUp() override
    {
        BoxFontTextTest::SetUp();
        AttachField(field);
        const STextAppendInfo text{"abx\nyab", kBoxFace, 20, FW_NORMAL, {}, 0};
        ASSERT_EQ(field.SetText(&text), S_OK);
    }
    void TearDown() override
    {
        field.Release();
        BoxFontTextTest::TearDown();
    }

    CTextField field;
};

TEST_F(TextRubyApplyTest, RubyFromThePositionOnTakesItsBaseColours)
{
    CTextRubyInfoBuffer buffer;
    AddRuby(buffer, 1, 0, 0, 2, "xy");
    AddRuby(buffer, 1, 0, 0, 0, "");
    AddRuby(buffer, 1, 1, 1, 1, "a");
    const STextCharAttr attribute{0x00FF00, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Starting at (0, 1) passes over the ruby at (0, 0), so the one at (1, 1) makes the single
    // group.
    ASSERT_EQ(buffer.Apply(&field, 0, 1, kBoxFace, 10, 600, &attribute), S_OK);
    ASSERT_EQ(field.GetRubyGroups().size(), 1u);
    const STextRubyRequest& request = field.GetRubyGroups()[0].request;
    EXPECT_EQ(request.textLine, 1u);
    EXPECT_EQ(request.column, 1u);
    EXPECT_EQ(request.rubyFlags, 1u | TEXT_RUBY_BASE_ATTRIBUTE);
    EXPECT_EQ(request.height, 10u);
    EXPECT_EQ(request.weight, 600u);

    CTextRubyInfoBuffer tooLong;
    AddRuby(tooLong, 1, 0, 0, 1, std::string(1024, 'r'));
    const ReportRecorder reports;
    // A text of 1024 bytes can be read from a block but not applied.
    EXPECT_EQ(tooLong.Apply(&field, 0, 0, kBoxFace, 10, 600, &attribute), E_FAIL);
    EXPECT_EQ(buffer.Apply(nullptr, 0, 0, kBoxFace, 10, 600, &attribute), E_INVALIDARG);
}

}  // namespace
