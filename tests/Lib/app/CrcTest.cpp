/*
 * Checks a 16-bit CRC over memory, the file helpers that fold it while reading and writing, and a
 * block class that carries it across several calls and compares it with a stored value. A running
 * value passed by pointer joins one call to the next. The block class reports failures by throwing
 * a number, and a CPU feature probe is tested at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Lib/app/CRC.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "support/TempFolder.h"

namespace {

const char kCheck[] = "123456789";

HANDLE OpenFile(const std::string& gamePath, DWORD creation)
{
    return CreateFileA(gamePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, creation, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

TEST(Crc16, KnownVectorsAndResidue)
{
    // The usual check value of CRC-16/XMODEM. A null third argument starts the sum at 0, as a
    // running value of 0 does below.
    EXPECT_EQ(Crc16(kCheck, 9, nullptr), 0x31C3);
    EXPECT_EQ(Crc16("abc", 3, nullptr), 0x9DD6);
    WORD seed = 0x1234;
    // Folding no bytes gives the seed back unchanged.
    EXPECT_EQ(Crc16(kCheck, 0, &seed), 0x1234);

    WORD running = 0;
    Crc16(kCheck, 9, &running);
    // Folding in the CRC itself, high byte first, brings the sum to 0. The block class stores the
    // low byte first, and folding those bytes would not give 0.
    const BYTE stored[2] = {0x31, 0xC3};
    EXPECT_EQ(Crc16(stored, 2, &running), 0);
    EXPECT_EQ(running, 0);
}

TEST(Crc16, ChainingEqualsOneFold)
{
    WORD running = 0;
    Crc16("1234", 4, &running);
    Crc16("56789", 5, &running);
    EXPECT_EQ(running, 0x31C3);
}

class CrcFileTest : public ::testing::Test {
protected:
    void SetUp() override { InitLog(); }
    void TearDown() override { EndLog(); }
    TempFolder folder;
};

TEST_F(CrcFileTest, ShortReadLeavesCrcAndReportsEndOfFile)
{
    const HANDLE file = OpenFile(folder.Game("short.bin"), CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    WORD crc = 0;
    ASSERT_TRUE(WriteFileCrc(file, kCheck, 9, &crc));
    EXPECT_EQ(crc, 0x31C3);
    SetFilePointer(file, 5, nullptr, FILE_BEGIN);

    BYTE buffer[9];
    // An arbitrary start value, so that any change by the failed read would show.
    WORD running = 0x5555;
    EXPECT_FALSE(ReadFileCrc(file, buffer, 9, &running));
    EXPECT_EQ(running, 0x5555);
    // ReadFile itself counts a short read at the end of a file as success, so the helper has to
    // set this error.
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
    CloseHandle(file);
}

TEST_F(CrcFileTest, BlockIoStoresCrcLowByteFirst)
{
    const std::string path = folder.Game("block.bin");
    HANDLE file = OpenFile(path, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CCrcBlockIo writer;
    writer.Write(file, kCheck, 9);
    writer.WriteCrc(file);
    EXPECT_EQ(writer.Crc(), 0x31C3);

    SetFilePointer(file, 9, nullptr, FILE_BEGIN);
    BYTE stored[2] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, stored, 2, &read, nullptr));
    EXPECT_EQ(stored[0], 0xC3);
    EXPECT_EQ(stored[1], 0x31);

    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    CCrcBlockIo reader;
    char data[9];
    reader.Read(file, data, 9);
    // CheckCrc reads the two stored bytes itself, so it has to be called right after the nine data
    // bytes.
    EXPECT_NO_THROW(reader.CheckCrc(file));
    CloseHandle(file);
}

TEST_F(CrcFileTest, BlockIoThrowsItsOperationCounter)
{
    const std::string path = folder.Game("bad.bin");
    HANDLE file = OpenFile(path, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const BYTE body[4] = {1, 2, 3, 4};
    const BYTE wrongCrc[2] = {0, 0};
    DWORD written = 0;
    WriteFile(file, body, 4, &written, nullptr);
    WriteFile(file, wrongCrc, 2, &written, nullptr);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);

    CCrcBlockIo io;
    BYTE data[4];
    io.Read(file, data, 2);
    io.Read(file, data + 2, 2);
    try {
        io.CheckCrc(file);
        FAIL() << "a wrong CRC must throw";
    } catch (int counter) {
        // The number thrown is the negated count of operations so far: two reads and this check
        // make -3. The count goes on after a throw, so the next read fails with -4.
        EXPECT_EQ(counter, -3);
    }
    try {
        io.Read(file, data, 4);  // at the end: a short read
        FAIL() << "a short read must throw";
    } catch (int counter) {
        EXPECT_EQ(counter, -4);
    }
    io.Reset();
    EXPECT_EQ(io.Crc(), 0);
    CloseHandle(file);
}

TEST(CpuFeatures, ProbeClearsSseAndTopBits)
{
    // All bits start set, so those found clear afterwards were cleared by the probe.
    DWORD record = 0xFFFFFFFF;
    if (ProbeCpuFeatures(&record) == 0)
        GTEST_SKIP() << "no CPUID on this processor";
    EXPECT_EQ(record & ((1u << 25) | (1u << 26) | (1u << 30) | (1u << 31)), 0u);
#if defined(__x86_64__)
    // Every x86-64 processor has MMX, so there the bit must be set.
    EXPECT_NE(record & CPU_FEATURE_MMX, 0u);
#endif
}

}  // namespace
