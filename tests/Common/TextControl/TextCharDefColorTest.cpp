/*
 * Tests how colour definition records are stored in a block and read back. TwoShownOfThree builds
 * the shared buffer, WriteBlock turns its shown records into bytes, and ReadBlock takes them in
 * again, marked as shown. The second test damages such a block in several places and checks that a
 * failed read leaves the buffer's earlier records in place.
 */
#include "Common/TextControl/TextCharDefColor.h"

#include <gtest/gtest.h>

#include "Lib/app/GameResult.h"
#include "fixtures/CrcBytes.h"
#include "support/HandleFile.h"
#include "support/ReportRecorder.h"

namespace {

// Three records of which the first two are shown.
CTextCharDefColorInfoBuffer TwoShownOfThree()
{
    CTextCharDefColorInfoBuffer buffer;
    buffer.Add(0, 1, 5);
    buffer.Add(2, 3, 7);
    // Marks the records present at this moment, so the order matters: the one added next stays
    // hidden.
    buffer.SetAllShown();
    buffer.Add(4, 0, 9);
    return buffer;
}

TEST(TextCharDefColorInfoBuffer, OnlyShownRecordsAreWrittenAndReadRecordsAreShown)
{
    const TempFolder folder;
    const CTextCharDefColorInfoBuffer buffer = TwoShownOfThree();
    DWORD written = 0;
    const auto bytes = BytesWrittenThrough(folder, [&](HANDLE file) { return buffer.WriteBlock(file, &written); });
    // The header is tag, low-byte-first count and a two-byte CRC, 10 bytes in all. The count is 2,
    // since the hidden third record is left out.
    std::vector<BYTE> expected{'C', 'D', 'C', 'l', 2, 0, 0, 0};
    AppendCrcHighFirst(expected, 0);
    for (const std::vector<BYTE>& record : {std::vector<BYTE>{0, 0, 1, 0, 5, 0, 0, 0},
                                            std::vector<BYTE>{2, 0, 3, 0, 7, 0, 0, 0}}) {
        const size_t start = expected.size();
        expected.insert(expected.end(), record.begin(), record.end());
        // Each CRC covers just its own 8 record bytes, from start on, so a block of two records
        // has 10 + 2 * 10 = 30 bytes.
        AppendCrcHighFirst(expected, start);
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(written, expected.size());

    CTextCharDefColorInfoBuffer read;
    ASSERT_EQ(ReadThrough(folder, bytes, [&](HANDLE file) { return read.ReadBlock(file, nullptr); }), S_OK);
    ASSERT_EQ(read.Records().size(), 2u);
    EXPECT_EQ(read.Records()[1].textLine, 2u);
    EXPECT_EQ(read.Records()[1].column, 3u);
    EXPECT_EQ(read.Records()[1].definition, 7u);
    EXPECT_TRUE(read.Records()[0].shown && read.Records()[1].shown);
}

TEST(TextCharDefColorInfoBuffer, ADamagedBlockLeavesTheRecordsThereWere)
{
    const TempFolder folder;
    const auto bytes = BytesWrittenThrough(folder, [&](HANDLE file) { return TwoShownOfThree().WriteBlock(file, nullptr); });
    auto flipped = [&](size_t at) {
        std::vector<BYTE> damaged = bytes;
        damaged[at] ^= 0x40;
        return damaged;
    };
    const ReadCase cases[] = {
        {"tag", flipped(0), E_DAMAGED_DATA},
        {"count", flipped(4), E_DAMAGED_DATA},
        {"second record", flipped(10 + 10 + 2), E_DAMAGED_DATA},
        {"cut in the second record", std::vector<BYTE>(bytes.begin(), bytes.end() - 3), E_END_OF_FILE},
    };
    for (const ReadCase& c : cases) {
        const ReportRecorder reports;
        CTextCharDefColorInfoBuffer buffer;
        // Stands for earlier contents: new records may replace it only once the whole block has
        // been read.
        buffer.Add(9, 9, 1);
        EXPECT_EQ(ReadThrough(folder, c.bytes, [&](HANDLE file) { return buffer.ReadBlock(file, nullptr); }),
                  c.expected)
            << c.name;
        ASSERT_EQ(buffer.Records().size(), 1u) << c.name;
        EXPECT_EQ(buffer.Records()[0].textLine, 9u) << c.name;
        EXPECT_GE(reports.Count("error"), 1u) << c.name;
    }
}

}  // namespace
