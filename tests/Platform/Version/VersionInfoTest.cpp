/*
 * Writes ELF files that carry a version block and reads them back through the Windows version
 * calls. The good path asks for the size, fetches the block into a buffer of that size, then looks
 * values up in it by path. The other test damages one thing at a time and checks which error code
 * each kind of damage gives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Lib/app/LittleEndian.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Version/Version.h"
#include "fixtures/VersionedElf.h"
#include "support/TempFolder.h"

namespace {

TEST(VersionInfo, FindsValuesByPathIgnoringCase)
{
    const TempFolder folder;
    const auto entries = OwnVersionEntries("7, 6, 5, 4");
    const std::vector<BYTE> expected = VersionBlockBytes(entries);
    WriteVersionedElf(folder.Host("program"), expected);
    const std::string path = folder.Game("program");

    // A start value other than 0 shows that the call itself clears the handle.
    DWORD handle = 99;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_EQ(size, expected.size());
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    // One byte too few is refused with an error, not answered with a cut block.
    EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    EXPECT_EQ(block, expected);

    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\stringfileinfo\\041103A4\\FILEVERSION", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "7, 6, 5, 4");
    // Ten characters and the terminator, which the length includes.
    EXPECT_EQ(length, 11u);
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(length, 4u);
    // Two little-endian words, 0x0411 and 0x03A4, the same numbers that name the string table
    // 041103A4.
    EXPECT_EQ(std::memcmp(value, "\x11\x04\xA4\x03", 4), 0);
    // This node exists, as the query above went through it, but asking for the node itself fails.
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\VarFileInfo", &value, &length));
}

TEST(VersionInfo, FilesWithoutAGoodBlockHaveNone)
{
    const TempFolder folder;
    // Each damaged copy differs from this block in a single byte, so a refusal can only come from
    // that byte.
    std::vector<BYTE> good = VersionBlockBytes(OwnVersionEntries("1, 2, 3, 4"));
    std::vector<BYTE> longerThanSection = good;
    longerThanSection[4] += 4;
    std::vector<BYTE> entryPastEnd = good;
    entryPastEnd[8] = 0xFC;  // the first entry's size
    std::vector<BYTE> unterminatedText = good;
    unterminatedText[unterminatedText.size() - 2] = 'x';  // the NUL after "1, 2, 3, 4"
    WriteVersionedElf(folder.Host("no-section"), {});
    WriteVersionedElf(folder.Host("longer"), longerThanSection);
    WriteVersionedElf(folder.Host("entry"), entryPastEnd);
    WriteVersionedElf(folder.Host("text"), unterminatedText);
    // The names section made one byte shorter: the version section's name loses its terminator.
    WriteVersionedElf(folder.Host("name"), good);
    std::vector<BYTE> cutNames = folder.ReadBytes("name");
    // In a 64-bit ELF file, 0x28 holds the offset of the section headers. Adding 64 skips the
    // first header, and 32 more reaches the size field of the second. Only the low 32 bits are
    // read, enough for a file this small.
    const size_t namesSize = LoadLe32(&cutNames[LoadLe32(&cutNames[0x28]) + 64 + 32]);
    StoreLe32(&cutNames[LoadLe32(&cutNames[0x28]) + 64 + 32], static_cast<DWORD>(namesSize - 1));
    folder.WriteBytes("name", cutNames);
    folder.WriteBytes("not-elf", {'M', 'Z', 0, 0});

    struct Case {
        const char* name;
        DWORD error;
    };
    for (const Case& c : {Case{"no-section", ERROR_RESOURCE_TYPE_NOT_FOUND}, Case{"not-elf", ERROR_RESOURCE_TYPE_NOT_FOUND},
                          Case{"longer", ERROR_INVALID_DATA}, Case{"entry", ERROR_INVALID_DATA},
                          Case{"text", ERROR_INVALID_DATA}, Case{"name", ERROR_RESOURCE_TYPE_NOT_FOUND},
                          Case{"missing", ERROR_FILE_NOT_FOUND}}) {
        // Cleared each time so that a code left by the previous case cannot pass for this one.
        SetLastError(0);
        EXPECT_EQ(GetFileVersionInfoSizeA(folder.Game(c.name).c_str(), nullptr), 0u) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

}  // namespace
