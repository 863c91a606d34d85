/*
 * Sends hyperlink records through a file block and checks that text, values and the shown state
 * come back. Records pass from Add through SetAllShown to WriteBlock, which leaves out those not
 * marked as shown.
 */
#include "Common/TextControl/TextHyperlink.h"

#include <gtest/gtest.h>

#include <string>

#include "Lib/app/GameResult.h"
#include "support/HandleFile.h"
#include "support/ReportRecorder.h"

namespace {

// The record points into the string and holds no copy of the bytes, so the string has to live for
// as long as they are read.
STextHyperlinkRecord Link(WORD line, WORD column, const std::string& text)
{
    return {{11, line, column, 2, 22, 33}, static_cast<DWORD>(text.size()), reinterpret_cast<const BYTE*>(text.data())};
}

TEST(TextHyperlinkInfoBuffer, TextsAndValuesSurviveTheBlock)
{
    const TempFolder folder;
    CTextHyperlinkInfoBuffer buffer;
    const std::string text = "リンク";
    const STextHyperlinkRecord record = Link(1, 2, text);
    ASSERT_EQ(buffer.Add(&record), S_OK);
    buffer.SetAllShown();
    const STextHyperlinkRecord later = Link(3, 0, "");
    // Added after SetAllShown, so it stays unmarked: it adds nothing to the block size, and one
    // record is read back.
    ASSERT_EQ(buffer.Add(&later), S_OK);
    const auto bytes = BytesWrittenThrough(folder, [&](HANDLE file) { return buffer.WriteBlock(file, nullptr); });
    EXPECT_EQ(bytes.size(), 10u + 22 + text.size() + 2);

    CTextHyperlinkInfoBuffer read;
    ASSERT_EQ(ReadThrough(folder, bytes, [&](HANDLE file) { return read.ReadBlock(file, nullptr); }), S_OK);
    ASSERT_EQ(read.Records().size(), 1u);
    const STextHyperlinkInfo& info = read.Records()[0];
    EXPECT_EQ(std::string(info.text.begin(), info.text.end()), text);
    EXPECT_EQ(info.valueA, 11u);
    EXPECT_EQ(info.valueB, 22u);
    EXPECT_EQ(info.valueC, 33u);
    EXPECT_TRUE(info.shown);

    const ReportRecorder reports;
    // A length of 4 with no text behind it is refused.
    const STextHyperlinkRecord missing{{0, 0, 0, 1, 0, 0}, 4, nullptr};
    EXPECT_EQ(buffer.Add(&missing), E_INVALIDARG);
    EXPECT_EQ(buffer.Add(nullptr), E_INVALIDARG);
}

}  // namespace
