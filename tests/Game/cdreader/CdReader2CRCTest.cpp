/*
 * Checks the reader for files with a table of labelled entries, and the stepping through records
 * that it shares with CCdReader1CRC. The fixture writes an image, opens it and hands the handle to
 * a reader; the tests then look at entries, records and data, or at the refusal. One reader serves
 * a whole test, so each refused file must also clear what was loaded before it.
 */
#include "Game/cdreader/CdReader2CRC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/cdreader/CdReader1CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "fixtures/CdDataWriter.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

class CdReader2CRCTest : public ::testing::Test {
protected:
    // Takes the base class so that both kinds of reader can be used. If opening fails, the reader
    // is not touched and still holds its earlier content.
    HRESULT Read(CCdRecordReader& reader, const CdDataImage& image)
    {
        folder.WriteBytes("file.cd", image.bytes);
        HANDLE handle = INVALID_HANDLE_VALUE;
        const HRESULT hr = OpenFileHandle(&handle, folder.Game("file.cd").c_str(), true, false, false);
        return FAILED(hr) ? hr : reader.Read(handle);
    }
    // The middle entry has an empty label, which checks that the third is still found behind an
    // entry without text.
    static CdDataImage Labelled()
    {
        std::vector<BYTE> records;
        AppendCdRecord(records, 5, 1, 100);
        AppendCdRecord(records, 6, 2, 200);
        return BuildCd2({{7, "alpha"}, {8, ""}, {9, "名前"}}, records, {1, 2, 3});
    }

    TempFolder folder;
    CCdReader2CRC reader;
    ReportRecorder reports;
};

TEST_F(CdReader2CRCTest, FillsTheEntryPointersFromTheTable)
{
    ASSERT_EQ(Read(reader, Labelled()), S_OK);
    ASSERT_EQ(reader.EntryCount(), 3u);
    const BYTE* const* entries = reader.Entries();
    EXPECT_EQ(CCdReader2::EntryValue(entries[0]), 7u);
    // The string is built from pointer and length, so the check does not rely on a terminating
    // zero after the label.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CCdReader2::EntryBytes(entries[0])),
                          CCdReader2::EntryLength(entries[0])),
              "alpha");
    EXPECT_EQ(CCdReader2::EntryLength(entries[1]), 0u);
    EXPECT_EQ(CCdReader2::EntryValue(entries[2]), 9u);
    // Two characters of two bytes each, hence 4.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(CCdReader2::EntryBytes(entries[2])), 4), "名前");
    EXPECT_EQ(reader.RecordSize(), 16u);
    EXPECT_EQ(reader.Records()[0], 5);
    EXPECT_EQ(reader.DataSize(), 3u);
    EXPECT_EQ(reader.Data()[2], 3);
    // Write is not supported, yet it also drops the loaded file, so it has to come after all the
    // reads.
    EXPECT_EQ(reader.Write(INVALID_HANDLE_VALUE), E_NOTIMPL);
    EXPECT_FALSE(reader.IsLoaded());
}

TEST_F(CdReader2CRCTest, EachDamagedBlockIsRefused)
{
    const CdDataImage good = Labelled();
    for (const CdDataBlock block : {CdDataBlock::Table, CdDataBlock::Records, CdDataBlock::Data}) {
        CdDataImage image = good;
        image.bytes[image.Block(block).start] ^= 0x04;
        EXPECT_EQ(Read(reader, image), E_DAMAGED_DATA) << static_cast<int>(block);
        EXPECT_FALSE(reader.IsLoaded());
        EXPECT_EQ(reader.EntryCount(), 0u);
    }
    // The number counts 32-bit words from the start of the file. The table holds three entries, so
    // a count of 4 is one too many, and 15 is one byte short of two records.
    const struct {
        const char* name;
        size_t word;
        DWORD value;
    } headers[] = {
        {"more entries than the table holds", 1, 3 + 1},
        {"entry count above the table size", 1, 100},
        {"records not whole", 2, 15},
        {"table past the file", 0, 0x7FFFFFFF},
        {"data past the file", 3, 0xFFFFFFFF},
    };
    for (const auto& h : headers) {
        CdDataImage image = good;
        image.Put32(4 * h.word, h.value);
        EXPECT_EQ(Read(reader, image), E_DAMAGED_DATA) << h.name;
        EXPECT_FALSE(reader.IsLoaded()) << h.name;
    }
    CdDataImage shortFile = good;
    shortFile.bytes.resize(shortFile.bytes.size() - 1);
    EXPECT_EQ(Read(reader, shortFile), E_DAMAGED_DATA);
}

TEST_F(CdReader2CRCTest, TheNextRecordWrapsToTheStartWithTheRememberedWordZero)
{
    ASSERT_EQ(Read(reader, Labelled()), S_OK);
    // The first step remembers word 5 of record 0 and moves to offset 8, answering 0. The next
    // would reach 16, the size of the block, so it goes back to 0 and answers 1, and the
    // remembered word becomes 0 instead of the second record's 6.
    EXPECT_EQ(CdReaderNextRecord(&reader), 0);
    EXPECT_EQ(reader.LastWord(), 5);
    EXPECT_EQ(reader.RecordOffset(), 8u);
    EXPECT_EQ(CdReaderNextRecord(&reader), 1);
    EXPECT_EQ(reader.LastWord(), 0);
    EXPECT_EQ(reader.RecordOffset(), 0u);
    // Without records nothing moves.
    CCdReader1CRC empty;
    ASSERT_EQ(Read(empty, BuildCd1({}, {}, {})), S_OK);
    EXPECT_EQ(CdReaderNextRecord(&empty), 0);
    EXPECT_EQ(CdReaderNextRecord(nullptr), 0);
}

}  // namespace
