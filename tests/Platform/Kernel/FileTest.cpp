/*
 * Exercises the Win32-style file calls (open, read, write, seek, duplicate, reopen, size and time)
 * against real files on the host. Each test works in its own TempFolder: files are prepared and
 * inspected through Host paths with the standard library, and opened through Game paths with the
 * calls under test. An outcome is usually judged by the return value together with GetLastError,
 * so the error has to be read before another call can replace it. The small helpers return raw
 * handles and plain strings, and closing a handle is left to the test.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "Platform/Kernel/Kernel.h"
#include "support/TempFolder.h"

namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before any test opens it. Binary mode keeps the bytes exactly as given.
void WriteHostFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Makes a single read of at most 64 bytes from the handle's current position and cuts the string
// to the count reported. It does not rewind, so a second call goes on where the first stopped;
// tests use this to observe the position.
std::string ReadAll(HANDLE file)
{
    std::string content(64, '\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr));
    content.resize(read);
    return content;
}

// Shares the file for reading only. A failed open comes back as INVALID_HANDLE_VALUE, with the
// reason left in GetLastError for the caller to check.
HANDLE Open(const std::string& path, DWORD access, DWORD creation)
{
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One row of the disposition table: what to ask for, whether a file holding "old" is there
// beforehand, and what must be true afterwards.
struct DispositionCase {
    DWORD creation;
    bool exists;
    bool opens;
    // Compared after successful opens too: CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing
    // file and still report ERROR_ALREADY_EXISTS.
    DWORD lastError;
    const char* contentAfter;  // null: no file afterwards
};

}  // namespace

TEST(KernelFileTest, DispositionsOpenCreateOrTruncateWithTheirLastErrors)
{
    const DispositionCase cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const DispositionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.creation << (c.exists ? " on a file" : " on nothing"));
        // Made anew for each row, so a file created by one disposition cannot be found by the
        // next.
        TempFolder folder;
        if (c.exists)
            WriteHostFile(folder.Host("f.bin"), "old");
        // A leftover value that no row expects. Rows with ERROR_SUCCESS pass only if a successful
        // open resets the last error itself.
        SetLastError(12345);
        const HANDLE file = Open(folder.Game("f.bin"), GENERIC_READ | GENERIC_WRITE, c.creation);
        EXPECT_EQ(GetLastError(), c.lastError);
        ASSERT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        // The handle is closed before the content is compared, so the check below sees the file as
        // it is left after use.
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        }
        if (c.contentAfter) {
            std::ifstream in(folder.Host("f.bin"), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.contentAfter);
        } else {
            EXPECT_FALSE(std::filesystem::exists(folder.Host("f.bin")));
        }
    }
}

TEST(KernelFileTest, BadParametersAndFoldersAreRefused)
{
    TempFolder folder;
    WriteHostFile(folder.Host("f.bin"), "old");
    // TRUNCATE_EXISTING needs write access. The file exists, so the refusal comes from the
    // combination with GENERIC_READ and not from a missing file.
    EXPECT_EQ(Open(folder.Game("f.bin"), GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Zero is no creation disposition; the valid ones run from CREATE_NEW (1) to TRUNCATE_EXISTING
    // (5).
    EXPECT_EQ(Open(folder.Game("f.bin"), GENERIC_READ, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    std::filesystem::create_directory(folder.Host("dir"));
    EXPECT_EQ(Open(folder.Game("dir"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // OPEN_ALWAYS accepts a name that already exists, yet a folder is still refused with the same
    // error as for a plain open.
    EXPECT_EQ(Open(folder.Game("dir"), GENERIC_WRITE, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// ERROR_FILE_NOT_FOUND means that only the last component is missing. ERROR_PATH_NOT_FOUND means
// that the way to it is broken, either by an absent folder or, as in "file\\below", by a file
// standing where a folder is needed. The creating dispositions get the same answer, so they make
// no folders on the way.
TEST(KernelFileTest, MissingFileAndMissingFolderGiveDifferentErrors)
{
    TempFolder folder;
    WriteHostFile(folder.Host("file"), "x");
    const struct {
        const char* name;
        DWORD creation;
        DWORD error;
    } cases[] = {
        {"missing", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"nodir\\missing", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"nodir\\new", CREATE_NEW, ERROR_PATH_NOT_FOUND},
        {"nodir\\new", OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"file\\below", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Open(folder.Game(c.name), GENERIC_READ, c.creation), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST(KernelFileTest, ReadsAndWritesNeedTheirAccess)
{
    TempFolder folder;
    WriteHostFile(folder.Host("f.bin"), "abc");
    const HANDLE reader = Open(folder.Game("f.bin"), GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Starts at a value no call here would report, so the zero checked below proves that a refused
    // write still stores its count.
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(SetEndOfFile(reader));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Reading all of "abc" from the start shows that the refused write and the refused
    // SetEndOfFile changed neither the content nor the position.
    EXPECT_EQ(ReadAll(reader), "abc");
    // At the end a read succeeds with nothing.
    EXPECT_EQ(ReadAll(reader), "");
    CloseHandle(reader);

    const HANDLE writer = Open(folder.Game("f.bin"), GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    char byte = 0;
    DWORD read = 99;
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(read, 0u);
    // The new handle starts at 0, so "XY" replaces "ab" and the file briefly holds "XYc".
    // SetEndOfFile then cuts it at position 2, which is why the size ends as 2 and not 3.
    EXPECT_TRUE(WriteFile(writer, "XY", 2, &written, nullptr));
    EXPECT_EQ(written, 2u);
    EXPECT_TRUE(SetEndOfFile(writer));
    EXPECT_TRUE(FlushFileBuffers(writer));
    EXPECT_EQ(GetFileSize(writer, nullptr), 2u);
    CloseHandle(writer);
}

TEST(KernelFileTest, DuplicateSharesThePositionAndOutlivesItsSource)
{
    TempFolder folder;
    WriteHostFile(folder.Host("f.bin"), "abcdef");
    const HANDLE file = Open(folder.Game("f.bin"), GENERIC_READ, OPEN_EXISTING);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, TRUE,
                                DUPLICATE_SAME_ACCESS));
    ASSERT_NE(copy, file);
    // The two handles differ in value but share one position: the seek through file to 2 makes
    // copy read "cd", and file then reports 4.
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    char two[2];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(copy, two, 2, &read, nullptr));
    EXPECT_EQ(std::string(two, read), "cd");
    // Moving by 0 from FILE_CURRENT changes nothing and returns the position.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);

    HANDLE moved = nullptr;
    // DUPLICATE_CLOSE_SOURCE closes copy as part of the call, so closing it again must fail.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), copy, GetCurrentProcess(), &moved, 0, FALSE,
                                DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
    EXPECT_FALSE(CloseHandle(copy));
    EXPECT_TRUE(CloseHandle(file));
    // Both earlier handles are gone, yet the shared position 4 lives on in the last one, which
    // leaves "ef" to read.
    EXPECT_EQ(ReadAll(moved), "ef");
    EXPECT_TRUE(CloseHandle(moved));
}

TEST(KernelFileTest, ReopenedHandleHasItsOwnPosition)
{
    TempFolder folder;
    WriteHostFile(folder.Host("f.bin"), "abcdef");
    const HANDLE file = Open(folder.Game("f.bin"), GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    // Unlike a duplicate, a reopened handle starts at 0: it reads "ab" while the original stays at
    // 4.
    const HANDLE own = ReOpenFile(file, GENERIC_READ, FILE_SHARE_READ, 0);
    ASSERT_NE(own, INVALID_HANDLE_VALUE);
    char two[2];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(own, two, 2, &read, nullptr));
    EXPECT_EQ(std::string(two, read), "ab");
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);
    EXPECT_TRUE(CloseHandle(file));
    // Closing the original leaves this handle usable at its own position 2, hence "cdef".
    EXPECT_EQ(ReadAll(own), "cdef");
    EXPECT_TRUE(CloseHandle(own));

    // No more access than the original has, and no handle that is not a file.
    const HANDLE reader = Open(folder.Game("f.bin"), GENERIC_READ, OPEN_EXISTING);
    SetLastError(0);
    EXPECT_EQ(ReOpenFile(reader, GENERIC_WRITE, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(reader));
    SetLastError(0);
    // The handle was closed just above, so its old value no longer names a file.
    EXPECT_EQ(ReOpenFile(reader, GENERIC_READ, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(KernelFileTest, BadAndClosedHandlesFailCleanly)
{
    TempFolder folder;
    const HANDLE file = Open(folder.Game("f.bin"), GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // File opens fail with INVALID_HANDLE_VALUE and other creators with null, so a good handle
    // must equal neither. The loop below relies on that to try three distinct bad values: a closed
    // handle and the two failure values.
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(CloseHandle(file));
    for (const HANDLE bad : {file, INVALID_HANDLE_VALUE, HANDLE{nullptr}}) {
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        DWORD written = 0;
        EXPECT_FALSE(WriteFile(bad, "x", 1, &written, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(SetFilePointer(bad, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    // An event handle is no file.
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(GetFileSize(event, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(event);
}

TEST(KernelFileTest, PositionsAreSixtyFourBitWithTheHighWordSplit)
{
    TempFolder folder;
    const HANDLE file = Open(folder.Game("big.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    // 5 GiB + 16, sparse.
    LONG high = 1;
    // The high word 1 stands for 4 GiB and the low word 0x40000010 for 1 GiB + 16, so the target
    // is 0x140000010. The low half is returned and the high half is written back through the
    // pointer.
    EXPECT_EQ(SetFilePointer(file, 0x40000010, &high, FILE_BEGIN), 0x40000010u);
    EXPECT_EQ(high, 1);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "z", 1, &written, nullptr));
    DWORD sizeHigh = 0;
    // One byte written at 0x140000010 makes the size 0x140000011, reported as low word 0x40000011
    // and high word 1.
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 0x40000011u);
    EXPECT_EQ(sizeHigh, 1u);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 0x140000011LL);

    // A negative high word moves back; the result's low word may look like the failure value.
    high = -1;
    SetLastError(77);
    // High word -1 with this low word forms the 64-bit distance -0x40000012. From the end,
    // 0x140000011 - 0x40000012 = 0xFFFFFFFF, whose low word equals INVALID_SET_FILE_POINTER. Only
    // GetLastError tells this success from a failure, so the call must replace the 77 with
    // ERROR_SUCCESS.
    EXPECT_EQ(SetFilePointer(file, -0x40000012, &high, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(high, 0);
    LARGE_INTEGER position{};
    LARGE_INTEGER zero{};
    ASSERT_TRUE(SetFilePointerEx(file, zero, &position, FILE_CURRENT));
    EXPECT_EQ(position.QuadPart, 0xFFFFFFFFLL);

    // Without a high word the distance is a signed 32-bit value and the result must fit 32 bits.
    EXPECT_EQ(SetFilePointer(file, -0x7FFFFFFF, nullptr, FILE_CURRENT), 0x80000000u);
    // The end lies at 0x140000011, which needs more than 32 bits, so the move is refused when
    // there is no high word to return.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // A negative result fails and leaves the position where it was.
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    LARGE_INTEGER back{};
    // From 0x80000000, a step of -0x200000000 would land below zero.
    back.QuadPart = -0x200000000LL;
    EXPECT_FALSE(SetFilePointerEx(file, back, &position, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // Still the position reached by the last successful move; the refused ones in between did not
    // shift it.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 0x80000000u);
    // The move methods are 0, 1 and 2, so 3 is refused.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 3), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(file);
}

TEST(KernelFileTest, FileTimeIsTheLastWriteSince1601)
{
    TempFolder folder;
    const HANDLE file = Open(folder.Game("f.bin"), GENERIC_WRITE, CREATE_NEW);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    FILETIME lastWrite{};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &lastWrite));
    // Joins the two 32-bit halves into one count of 100-nanosecond units. The high half is widened
    // before the shift, since shifting a 32-bit value by 32 is undefined.
    const auto units = [](const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
    const ULONGLONG tenSeconds = 100'000'000;
    // Takes the smaller value from the larger, because an unsigned difference the other way round
    // would wrap to a huge number. Either clock may be slightly ahead.
    EXPECT_LT(units(lastWrite) > units(now) ? units(lastWrite) - units(now) : units(now) - units(lastWrite),
              tenSeconds);
    CloseHandle(file);
}
