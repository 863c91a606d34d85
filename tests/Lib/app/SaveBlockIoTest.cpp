/*
 * Tests the helpers that write and read blocks of a save file and keep a running CRC and a sticky
 * result. The first test checks the bytes of a block head and of a written block, and the second
 * reads past the end of a short file. Real files in a temporary folder are used, since both
 * helpers work on an open file handle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/SaveBlockIo.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

const BYTE kBytes[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

TEST(SaveBlockIo, HeadsAndFoldedTagsAsTheBlocksStoreThem)
{
    const BYTE tag[SAVE_TAG_SIZE] = {'A', 'd', 'v', 'M'};
    BYTE head[SAVE_HEAD_SIZE];
    StoreBlockHead(head, tag, 0x01020304);
    // The size follows the tag low byte first.
    const std::vector<BYTE> expected = {'A', 'd', 'v', 'M', 4, 3, 2, 1};
    EXPECT_EQ(std::vector<BYTE>(head, head + 8), expected);
    const WORD crc = Crc16(head, 8, nullptr);
    // The CRC covers the 8 bytes before it and is stored high byte first, unlike the size.
    EXPECT_EQ(head[8], crc >> 8);
    EXPECT_EQ(head[9], crc & 0xFF);

    // A block whose CRC covers the tag of its head without repeating it.
    TempFolder folder;
    {
        CRWFile file;
        ASSERT_EQ(file.Open(folder.Game("block.bin").c_str(), false, true, true), S_OK);
        CSaveBlockWriter block(file.GetHandle());
        block.Fold(tag, SAVE_TAG_SIZE);
        block.Write(kBytes, 3);
        block.WriteCrc();
        ASSERT_EQ(block.Result(), S_OK);
        // 3 data bytes and 2 of CRC. The folded tag enters the CRC but is not written or counted.
        EXPECT_EQ(block.Written(), 5u);
    }
    const std::vector<BYTE> written = folder.ReadBytes("block.bin");
    ASSERT_EQ(written.size(), 5u);
    WORD folded = Crc16(tag, SAVE_TAG_SIZE, nullptr);
    // Running this CRC on over its own value, high byte first, ends at 0. It has to start from the
    // tag's CRC, as the writer did.
    EXPECT_EQ(Crc16(written.data(), written.size(), &folded), 0);
}

TEST(SaveBlockIo, ReaderReadsACutFileToItsEnd)
{
    TempFolder folder;
    folder.WriteBytes("short.bin", std::vector<BYTE>(kBytes, kBytes + 6));
    CRWFile file;
    ASSERT_EQ(file.Open(folder.Game("short.bin").c_str(), true, false, false), S_OK);
    const ReportRecorder reports;
    CSaveBlockReader block(file.GetHandle());
    DWORD word = 0;
    block.ReadDword(&word);
    EXPECT_EQ(word, 0x34333231u);
    block.ReadDword(&word);
    EXPECT_EQ(block.Result(), E_END_OF_FILE);
    // The second read wants 4 bytes and finds 2. They are not counted, yet the file position below
    // moves on to 6.
    EXPECT_EQ(block.BytesRead(), 4u);
    EXPECT_EQ(reports.Count("error"), 1u);
    ULONGLONG position = 0;
    ASSERT_EQ(file.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 6u);
}

}  // namespace
