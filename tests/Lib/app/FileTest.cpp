/*
 * Tests CRWFile and CPartialFile on real files in a temporary folder. CRWFile opens a path, while
 * CPartialFile opens a window of a given length that starts at the current position of an existing
 * handle. The two share that position, so a test seeks the file before opening the window, and a
 * move through one object shows in the other. Further tests cover the 32-bit limits, the checksum
 * variants, failure codes, closed objects and duplicated handles. The fixture keeps a log open,
 * where a failed open leaves a record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/Utilitys/Utility.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MD5.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelFaults.h"
#include "fixtures/LogReader.h"
#include "support/TempFolder.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));
    }
    void TearDown() override { EndLog(); }

    // A file of `size` bytes whose byte i is i & 0xFF.
    std::string MakeFile(const std::string& name, size_t size)
    {
        std::vector<char> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i & 0xFF);
        // The unnamed stream closes at the end of this statement, so the bytes are written out
        // before the caller opens the file.
        std::ofstream(folder.Host(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        // Host gives the path for the standard library and Game the one for the classes under
        // test; both name the same file.
        return folder.Game(name);
    }

    TempFolder folder;
};

TEST_F(FileTest, WindowRules)
{
    CRWFile file;
    ASSERT_EQ(file.Open(MakeFile("data.bin", 2000).c_str(), true, false, false), S_OK);
    // Places the window over file bytes 1000 to 1099, so its offset 0 is file offset 1000.
    ASSERT_EQ(file.Seek64(1000, FILE_BEGIN), S_OK);
    CPartialFile window;
    ASSERT_EQ(window.Open(file.GetHandle(), 100), S_OK);

    ULONGLONG position = 99;
    EXPECT_EQ(window.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 0u);
    LONGLONG offset = -1;
    EXPECT_EQ(window.Seek(&offset, FILE_BEGIN), E_BEFORE_WINDOW);
    // The end itself, offset 100, is a valid position although nothing can be read there; one byte
    // further is refused.
    EXPECT_EQ(window.Seek64(0, FILE_END), S_OK);
    EXPECT_EQ(window.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 100u);
    BYTE byte = 0;
    EXPECT_EQ(window.Read(&byte, 1), E_END_OF_FILE);
    EXPECT_EQ(window.Seek64(1, FILE_END), E_END_OF_FILE);
    // FILE_BEGIN, FILE_CURRENT and FILE_END are 0 to 2, so 7 is no seek origin.
    EXPECT_EQ(window.Seek64(5, 7), E_INVALIDARG);

    BYTE bytes[11];
    ASSERT_EQ(window.Seek64(90, FILE_BEGIN), S_OK);
    EXPECT_EQ(window.Read(bytes, 10), S_OK);
    EXPECT_EQ(bytes[0], (1000 + 90) & 0xFF);
    ASSERT_EQ(window.Seek64(90, FILE_BEGIN), S_OK);
    // Ten bytes from offset 90 end exactly at 100. An eleventh would cross the window's end and is
    // refused, although the file itself goes on.
    EXPECT_EQ(window.Read(bytes, 11), E_END_OF_FILE);

    // The window shares the position of the handle it was opened from.
    ASSERT_EQ(window.Seek64(10, FILE_BEGIN), S_OK);
    EXPECT_EQ(file.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 1010u);
    // File offset 5 lies before the window and 1500 behind its end at 1100. The window answers
    // with an error for each and does not compute a position outside 0 to 100.
    ASSERT_EQ(file.Seek64(5, FILE_BEGIN), S_OK);
    EXPECT_EQ(window.GetPosition(&position), E_BEFORE_WINDOW);
    ASSERT_EQ(file.Seek64(1500, FILE_BEGIN), S_OK);
    EXPECT_EQ(window.GetPosition(&position), E_END_OF_FILE);

    ULONGLONG size = 0;
    EXPECT_EQ(window.GetSize(&size), S_OK);
    EXPECT_EQ(size, 100u);
}

TEST_F(FileTest, WindowEndingAtFileEnd)
{
    CRWFile file;
    ASSERT_EQ(file.Open(MakeFile("tail.bin", 300).c_str(), true, false, false), S_OK);
    ASSERT_EQ(file.Seek64(200, FILE_BEGIN), S_OK);
    CPartialFile window;
    EXPECT_EQ(window.Open(file.GetHandle(), 100), S_OK);
    // Sets the start again, so the second Open does not depend on where the first left the shared
    // position. From 200, a length of 100 ends at the file's 300 bytes and 101 would pass it.
    ASSERT_EQ(file.Seek64(200, FILE_BEGIN), S_OK);
    EXPECT_EQ(window.Open(file.GetHandle(), 101), E_INVALIDARG);
    ULONGLONG size = 0;
    EXPECT_EQ(window.GetSize(&size), E_HANDLE);  // a failed open leaves it closed
}

TEST_F(FileTest, SizeAbove32BitsOnlyIn64BitForm)
{
    const std::string host = folder.Host("big.bin");
    std::ofstream(host, std::ios::binary).put('x');
    // Extends the file without writing 3 GiB. The size is 0xC0000000, which has the top bit of a
    // DWORD set, and the 32-bit forms already refuse such values, as they do the position
    // 0x90000000 below.
    std::filesystem::resize_file(host, 3ull << 30);
    CRWFile file;
    ASSERT_EQ(file.Open(folder.Game("big.bin").c_str(), true, false, false), S_OK);
    ULONGLONG size = 0;
    EXPECT_EQ(file.GetSize(&size), S_OK);
    EXPECT_EQ(size, 3ull << 30);
    DWORD size32 = 0;
    EXPECT_EQ(file.GetSize32(&size32), E_OUTOFMEMORY);
    ASSERT_EQ(file.Seek64(static_cast<LONGLONG>(0x90000000u), FILE_BEGIN), S_OK);
    DWORD position32 = 0;
    EXPECT_EQ(file.GetPosition32(&position32), E_OUTOFMEMORY);
    ULONGLONG position = 0;
    EXPECT_EQ(file.GetPosition64(&position), S_OK);
    EXPECT_EQ(position, 0x90000000u);
}

TEST_F(FileTest, CrcAndMd5FlavoursFoldOnlyAfterSuccess)
{
    CRWFile file;
    ASSERT_EQ(file.Open(folder.Game("crc.bin").c_str(), true, true, true), S_OK);
    WORD crc = 0;
    CMD5 md5;
    md5.Init();
    // The two writes put "123456789" in the file, but the checksum covers only "1234" and the
    // digest only "56789".
    ASSERT_EQ(file.WriteCrc16("1234", 4, &crc), S_OK);
    ASSERT_EQ(file.WriteMd5("56789", 5, &md5), S_OK);
    ASSERT_EQ(file.Seek64(0, FILE_BEGIN), S_OK);

    char buffer[9];
    WORD readCrc = 0;
    ASSERT_EQ(file.ReadCrc16(buffer, 9, &readCrc), S_OK);
    // The well-known check value of CRC-16/XMODEM for the text "123456789".
    EXPECT_EQ(readCrc, 0x31C3);
    EXPECT_EQ(file.ReadCrc16(buffer, 1, &readCrc), E_END_OF_FILE);
    // The read failed at the end of the file, so the running checksum must still hold the value of
    // the last good read.
    EXPECT_EQ(readCrc, 0x31C3);
    EXPECT_EQ(file.ReadCrc16(buffer, 1, nullptr), E_INVALIDARG);

    // Skips the four bytes written through WriteCrc16, so both digests cover the same "56789".
    ASSERT_EQ(file.Seek64(4, FILE_BEGIN), S_OK);
    CMD5 readMd5;
    readMd5.Init();
    ASSERT_EQ(file.ReadMd5(buffer, 5, &readMd5), S_OK);
    EXPECT_STREQ(readMd5.GetHexDigest(), md5.GetHexDigest());
}

TEST_F(FileTest, MissingFileIsReportedWithPath)
{
    CRWFile file;
    const std::string path = folder.Game("missing.bin");
    EXPECT_EQ(file.Open(path.c_str(), true, false, false), E_FILE_NOT_FOUND);
    const LogContents log = ReadLogFile(folder.Host("test.log"));
    ASSERT_FALSE(log.records.empty());
    // 0x80070002 is the HRESULT form of Win32 error 2, file not found. The blank after the closing
    // quote is part of the record.
    EXPECT_EQ(log.records[0].text, "error : hr=0x80070002, file=\"" + path + "\" ");
}

TEST_F(FileTest, SharingViolationThroughTheFaultHook)
{
    const std::string path = MakeFile("busy.bin", 4);
    // Stands in for another process holding the file. It is armed for this path just before the
    // open that should fail.
    KernelFailNextOpen(path.c_str(), ERROR_SHARING_VIOLATION);
    CRWFile file;
    EXPECT_EQ(file.Open(path.c_str(), true, false, false), E_SHARING_VIOLATION);
    EXPECT_EQ(file.Open(path.c_str(), true, false, false), S_OK);  // one shot
}

TEST_F(FileTest, ClosedObjectsAnswerEHandle)
{
    CRWFile file;
    CPartialFile window;
    ULONGLONG value = 0;
    BYTE byte = 0;
    EXPECT_EQ(file.GetSize(&value), E_HANDLE);
    EXPECT_EQ(file.Read(&byte, 1), E_HANDLE);
    EXPECT_EQ(file.Write(&byte, 1), E_HANDLE);
    EXPECT_EQ(window.GetPosition(&value), E_HANDLE);
    EXPECT_EQ(window.Read(&byte, 1), E_HANDLE);
    // The object is closed here too, so this shows that a null buffer is refused before the handle
    // is looked at.
    EXPECT_EQ(file.Read(nullptr, 1), E_INVALIDARG);
    file.Close();
    window.Close();
    EXPECT_EQ(file.OpenFromHandle(INVALID_HANDLE_VALUE), E_INVALIDARG);
}

TEST_F(FileTest, ReadWriteKeepsContentsUnlessTruncated)
{
    const std::string path = MakeFile("keep.bin", 10);
    ULONGLONG size = 0;
    {
        CRWFile file;
        ASSERT_EQ(file.Open(path.c_str(), true, true, false), S_OK);
        EXPECT_EQ(file.GetSize(&size), S_OK);
        EXPECT_EQ(size, 10u);
    }
    CRWFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, true, true), S_OK);
    EXPECT_EQ(file.GetSize(&size), S_OK);
    EXPECT_EQ(size, 0u);
    // With neither reading nor writing asked for, the open is refused as an invalid parameter.
    EXPECT_EQ(file.Open(path.c_str(), false, false, false), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
}

TEST_F(FileTest, DuplicatesShareThePosition)
{
    CRWFile file;
    ASSERT_EQ(file.Open(MakeFile("dup.bin", 50).c_str(), true, false, false), S_OK);
    // The copy has its own handle, but duplicated handles refer to one open file and so to one
    // position.
    CRWFile copy(file.GetHandle());
    ASSERT_EQ(copy.Seek64(20, FILE_BEGIN), S_OK);
    ULONGLONG position = 0;
    EXPECT_EQ(file.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 20u);

    CPartialFile window;
    // The window starts at 20, where the seek through the copy left the shared position. The byte
    // read below is therefore 20.
    ASSERT_EQ(window.Open(file.GetHandle(), 10), S_OK);
    HANDLE own = INVALID_HANDLE_VALUE;
    ASSERT_EQ(DuplicateFileHandle(&window, &own), S_OK);
    BYTE byte = 0;
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(own, &byte, 1, &read, nullptr));
    EXPECT_EQ(byte, 20);
    // The duplicate belongs to the caller, apart from the window's own handle, and has to be
    // closed here.
    CloseHandle(own);
    EXPECT_EQ(DuplicateFileHandle(&window, nullptr), E_INVALIDARG);
}

}  // namespace
