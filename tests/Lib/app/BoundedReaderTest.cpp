/*
 * Checks a reader that gives out bytes up to a fixed bound, over memory or an open file. Read
 * copies bytes and can fold them into a running CRC, while Take returns a pointer into the memory.
 * A request past the bound is refused as a whole and moves nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Lib/app/BoundedReader.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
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
    // The bound of 6 lies inside the 9-byte array, so a read past it would find real bytes and
    // show up as a wrong success.
    CBoundedReader reader(kBytes, 6);
    DWORD word = 0;
    WORD crc = 0;
    ASSERT_EQ(reader.ReadDword(&word, &crc), S_OK);
    // The low byte comes first: '1' is 0x31 and ends up lowest.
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
    // The CRC covers only the four bytes read: neither the refused Read nor Take adds to it.
    EXPECT_EQ(crc, Crc16(kBytes, 4, nullptr));
    EXPECT_TRUE(reports.All().empty());

    const BYTE* const none = nullptr;
    // Null memory counts as empty, whatever length is given.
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

    // The slice starts at the file's current position: bytes 2 to 6 of 9.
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
    // One byte is left, but a file has no memory to point into, so Take refuses it and Read still
    // gets it.
    EXPECT_FALSE(reader.Take(1, &taken));
    EXPECT_EQ(reader.Read(bytes, 1), S_OK);
    EXPECT_EQ(reader.Left(), 0u);
    CloseHandle(file);
}

}  // namespace
