#include <gtest/gtest.h>

#include <vector>

#include "Lib/app/BoundedReader.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/SaveBlockIo.h"
#include "Platform/Kernel/Kernel.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

namespace {

const BYTE kBytes[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

HANDLE OpenForReading(const TempFolder& folder, const char* name)
{
    return CreateFileA(folder.Game(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(BoundedReader, MemoryReadsStopAtTheBoundWithoutMovingOrReporting)
{
    const ReportRecorder reports;
    CBoundedReader reader(kBytes, 6);
    DWORD word = 0;
    WORD crc = 0;
    ASSERT_EQ(reader.ReadDword(&word, &crc), S_OK);
    EXPECT_EQ(word, 0x34333231u);
    EXPECT_EQ(reader.Left(), 2u);

    BYTE rest[4] = {};
    EXPECT_EQ(reader.Read(rest, 3, &crc), E_END_OF_FILE);
    EXPECT_EQ(reader.Left(), 2u);
    const BYTE* taken = nullptr;
    EXPECT_FALSE(reader.Take(3, &taken));
    ASSERT_TRUE(reader.Take(2, &taken));
    EXPECT_EQ(taken, kBytes + 4);
    EXPECT_EQ(reader.Here(), kBytes + 6);
    EXPECT_EQ(reader.Left(), 0u);
    EXPECT_EQ(crc, Crc16(kBytes, 4, nullptr));
    EXPECT_TRUE(reports.All().empty());

    const BYTE* const none = nullptr;
    CBoundedReader nothing(none, 9);
    EXPECT_EQ(nothing.Left(), 0u);
    EXPECT_EQ(nothing.Read(rest, 1), E_END_OF_FILE);
}

TEST(BoundedReader, FileReadsStopAtTheBoundBeforeTheFilesEnd)
{
    TempFolder folder;
    folder.WriteBytes("nine.bin", std::vector<BYTE>(kBytes, kBytes + sizeof kBytes));
    const HANDLE file = OpenForReading(folder, "nine.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_EQ(SetHandleFilePosition(file, 2), S_OK);

    CBoundedReader reader(file, 5);
    BYTE bytes[8] = {};
    WORD crc = 0;
    ASSERT_EQ(reader.Read(bytes, 4, &crc), S_OK);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 4), std::vector<BYTE>(kBytes + 2, kBytes + 6));
    EXPECT_EQ(crc, Crc16(kBytes + 2, 4, nullptr));
    // Two more bytes stand in the file, one in the slice: nothing is read.
    EXPECT_EQ(reader.Read(bytes, 2), E_END_OF_FILE);
    ULONGLONG position = 0;
    ASSERT_EQ(GetHandleFilePosition(file, &position), S_OK);
    EXPECT_EQ(position, 6u);
    const BYTE* taken = nullptr;
    EXPECT_FALSE(reader.Take(1, &taken));
    EXPECT_EQ(reader.Read(bytes, 1), S_OK);
    EXPECT_EQ(reader.Left(), 0u);
    CloseHandle(file);
}

TEST(SaveBlockIo, HeadsAndFoldedTagsAsTheBlocksStoreThem)
{
    const BYTE tag[SAVE_TAG_SIZE] = {'A', 'd', 'v', 'M'};
    BYTE head[SAVE_HEAD_SIZE];
    StoreBlockHead(head, tag, 0x01020304);
    const std::vector<BYTE> expected = {'A', 'd', 'v', 'M', 4, 3, 2, 1};
    EXPECT_EQ(std::vector<BYTE>(head, head + 8), expected);
    const WORD crc = Crc16(head, 8, nullptr);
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
        EXPECT_EQ(block.Written(), 5u);
    }
    const std::vector<BYTE> written = folder.ReadBytes("block.bin");
    ASSERT_EQ(written.size(), 5u);
    WORD folded = Crc16(tag, SAVE_TAG_SIZE, nullptr);
    EXPECT_EQ(Crc16(written.data(), written.size(), &folded), 0);
}

TEST(SaveBlockIo, ReaderReadsACutFileToItsEnd)
{
    TempFolder folder;
    folder.WriteBytes("short.bin", std::vector<BYTE>(kBytes, kBytes + 6));
    const HANDLE file = OpenForReading(folder, "short.bin");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const ReportRecorder reports;
    CSaveBlockReader block(file);
    DWORD word = 0;
    block.ReadDword(&word);
    EXPECT_EQ(word, 0x34333231u);
    block.ReadDword(&word);
    EXPECT_EQ(block.Result(), E_END_OF_FILE);
    EXPECT_EQ(block.BytesRead(), 4u);
    EXPECT_EQ(reports.Count("error"), 1u);
    ULONGLONG position = 0;
    ASSERT_EQ(GetHandleFilePosition(file, &position), S_OK);
    EXPECT_EQ(position, 6u);
    CloseHandle(file);
}

}  // namespace
