/*
 * Checks that failures can be planted for a path and then surface through the ordinary file calls.
 * A test arms a fault by game path, opens the file through OpenForWriting, and watches where the
 * error appears and when it is used up. Armed faults are shared by the whole process, so the
 * fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelFaults.h"
#include "support/TempFolder.h"

namespace {

HANDLE OpenForWriting(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class KernelFaultsTest : public testing::Test {
protected:
    // Runs even when a failed ASSERT leaves the test early, so no armed fault reaches the next
    // test.
    ~KernelFaultsTest() override { KernelClearFaults(); }
    TempFolder folder;
};

}  // namespace

TEST_F(KernelFaultsTest, NextOpenOfThePathFailsOnce)
{
    KernelFailNextOpen(folder.Game("SAVE.DAT").c_str(), ERROR_SHARING_VIOLATION);
    // Opening a different path neither fails nor uses up the armed fault.
    const HANDLE other = OpenForWriting(folder.Game("other.dat"));
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    CloseHandle(other);
    // Armed as SAVE.DAT and opened as save.dat: the path matches regardless of case.
    EXPECT_EQ(OpenForWriting(folder.Game("save.dat")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // The planted failure comes before the file is created, although CREATE_ALWAYS would have made
    // it.
    EXPECT_FALSE(std::filesystem::exists(folder.Host("save.dat")));
    const HANDLE retried = OpenForWriting(folder.Game("save.dat"));
    EXPECT_NE(retried, INVALID_HANDLE_VALUE);
    CloseHandle(retried);
}

TEST_F(KernelFaultsTest, WritesFailOnceTheBudgetIsSpentAcrossDuplicates)
{
    KernelFailWritesAfter(folder.Game("save.dat").c_str(), 10, ERROR_DISK_FULL);
    const HANDLE file = OpenForWriting(folder.Game("Save.dat"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "123456", 6, &written, nullptr));
    // The first write took 6 of the 10 bytes, so this one stores only "abcd", reports 4 and fails.
    // The budget follows the open file, not the handle.
    EXPECT_FALSE(WriteFile(copy, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(written, 4u);
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);
    CloseHandle(copy);
    CloseHandle(file);

    // One shot: the next open writes freely.
    const HANDLE again = OpenForWriting(folder.Game("save.dat"));
    // Twelve bytes exceed the old budget of 10.
    EXPECT_TRUE(WriteFile(again, "0123456789AB", 12, &written, nullptr));
    CloseHandle(again);
}

TEST_F(KernelFaultsTest, ClearDropsPendingFaults)
{
    KernelFailNextOpen(folder.Game("a.dat").c_str(), ERROR_ACCESS_DENIED);
    // With a budget of 0 even the one-byte write below would fail if this fault survived the
    // clearing.
    KernelFailWritesAfter(folder.Game("a.dat").c_str(), 0, ERROR_DISK_FULL);
    KernelClearFaults();
    const HANDLE file = OpenForWriting(folder.Game("a.dat"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "x", 1, &written, nullptr));
    CloseHandle(file);
}
