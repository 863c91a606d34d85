/*
 * Checks the framing that save files are built from: tagged chunks, the file header, and blocks
 * closed by a CRC. The bytes are written to a temporary folder, inspected raw and read back, then
 * read again with a bit flipped or the end cut off. Block readers and writers hold on to an error,
 * so a run of calls is made without checks and Result is asked at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/SaveControl/SaveFileFrame.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/KernelFaults.h"
#include "support/TempFolder.h"

namespace {

class SaveFileFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));
    }
    // Closes the log while its folder still exists; the folder member is destroyed after TearDown.
    void TearDown() override { EndLog(); }

    HRESULT Open(CRWFile& file, const std::string& name, bool write)
    {
        return file.Open(folder.Game(name).c_str(), !write, write, write);
    }

    TempFolder folder;
};

TEST_F(SaveFileFrameTest, ChunkLayoutAndItsChecks)
{
    const BYTE body[5] = {1, 2, 3, 4, 5};
    {
        CRWFile file;
        ASSERT_EQ(Open(file, "chunk.bin", true), S_OK);
        ASSERT_EQ(WriteSaveChunk(file.GetHandle(), "PicF", body, sizeof body), S_OK);
    }
    const std::vector<BYTE> written = folder.ReadBytes("chunk.bin");
    const std::vector<BYTE> expected = {'P', 'i', 'c', 'F', 5, 0, 0, 0, 1, 2, 3, 4, 5, 0x00, 0x00};
    ASSERT_EQ(written.size(), expected.size());
    // The last two bytes are left out here, as the CRC is checked on its own below.
    EXPECT_TRUE(std::equal(written.begin(), written.end() - 2, expected.begin()));
    // Stored high byte first, so the bytes with their CRC fold to 0.
    const WORD crc = Crc16(written.data(), written.size() - 2, nullptr);
    // Tag 4, size 4 and body 5 put the CRC at bytes 13 and 14.
    EXPECT_EQ(written[13], crc >> 8);
    EXPECT_EQ(written[14], crc & 0xFF);
    EXPECT_EQ(Crc16(written.data(), written.size(), nullptr), 0);

    struct Case {
        const char* name;
        size_t flip;
        const char* tag;
        DWORD size;
        HRESULT expected;
    };
    // SIZE_MAX means no flip. Asking for 4 bytes of a 5-byte chunk counts as damage too, so the
    // size must match exactly.
    const Case cases[] = {
        {"intact", SIZE_MAX, "PicF", 5, S_OK},
        {"tag bit", 1, "PicF", 5, E_DAMAGED_DATA},
        {"body bit", 10, "PicF", 5, E_DAMAGED_DATA},
        {"CRC bit", 14, "PicF", 5, E_DAMAGED_DATA},
        {"other tag", SIZE_MAX, "gLBL", 5, E_DAMAGED_DATA},
        {"other size", SIZE_MAX, "PicF", 4, E_DAMAGED_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = written;
        if (c.flip != SIZE_MAX)
            bytes[c.flip] ^= 0x04;
        folder.WriteBytes("case.bin", bytes);
        CRWFile file;
        ASSERT_EQ(Open(file, "case.bin", false), S_OK);
        BYTE read[5] = {};
        EXPECT_EQ(ReadSaveChunk(file.GetHandle(), c.tag, c.size, read), c.expected);
    }
}

TEST_F(SaveFileFrameTest, HeaderAndBlockReads)
{
    {
        CRWFile file;
        ASSERT_EQ(Open(file, "block.bin", true), S_OK);
        CSaveBlockWriter block(file.GetHandle());
        WriteSaveFileHeader(block);
        // Begin starts the CRC range afresh, so the CRC covers the 4-byte tag and the 4-byte value
        // but not the 17 header bytes. The reader has to call it at the same place.
        block.Begin();
        block.Write("OTHR", SAVE_TAG_SIZE);
        block.WriteDword(0x01020304);
        block.WriteCrc();
        ASSERT_EQ(block.Result(), S_OK);
    }
    const std::vector<BYTE> written = folder.ReadBytes("block.bin");
    ASSERT_EQ(written.size(), SaveFileHeader::kSize + 10);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 17), "VELKHoshizueTrial");
    EXPECT_EQ(Crc16(written.data() + 17, 10, nullptr), 0);

    const auto read = [&](const std::vector<BYTE>& bytes) {
        folder.WriteBytes("case.bin", bytes);
        CRWFile file;
        EXPECT_EQ(Open(file, "case.bin", false), S_OK);
        CSaveBlockReader block(file.GetHandle());
        ReadSaveFileHeader(block);
        block.Begin();
        block.Expect("OTHR", SAVE_TAG_SIZE);
        DWORD value = 0;
        block.ReadDword(&value);
        block.CheckCrc();
        // The value counts only when the checks have passed.
        EXPECT_TRUE(!block.Ok() || value == 0x01020304);
        return block.Result();
    };
    EXPECT_EQ(read(written), S_OK);
    std::vector<BYTE> header = written;
    header[12] ^= 0x01;
    EXPECT_EQ(read(header), E_DAMAGED_DATA);
    // A cut inside the 17-byte header and a lost last CRC byte both answer E_END_OF_FILE, not
    // damage.
    EXPECT_EQ(read(std::vector<BYTE>(written.begin(), written.begin() + 12)), E_END_OF_FILE);
    EXPECT_EQ(read(std::vector<BYTE>(written.begin(), written.end() - 1)), E_END_OF_FILE);

    EXPECT_EQ(CSaveBlockReader(INVALID_HANDLE_VALUE).Result(), E_INVALIDARG);
    EXPECT_EQ(CSaveBlockWriter(INVALID_HANDLE_VALUE).Result(), E_INVALIDARG);
}

TEST_F(SaveFileFrameTest, AWriteThatFailsHalfWayAnswersItsError)
{
    // Six of the chunk's 14 bytes get through: the 4-byte tag and half of the size.
    KernelFailWritesAfter(folder.Game("cut.bin").c_str(), 6, ERROR_DISK_FULL);
    CRWFile file;
    ASSERT_EQ(Open(file, "cut.bin", true), S_OK);
    const BYTE body[4] = {};
    EXPECT_EQ(WriteSaveChunk(file.GetHandle(), "PicF", body, sizeof body), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    // This fixture's TearDown does not clear faults, so it is done here.
    KernelClearFaults();
}

}  // namespace
