#include <gtest/gtest.h>

#include <cstring>

#include "Game/sazamiutility/MMChankList.h"
#include "Lib/app/LittleEndian.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/ChunkWriter.h"
#include "support/TempFolder.h"

namespace {

// VERA (4 bytes), an odd-sized "OBJ " (5 bytes and a pad byte), an empty SURF, a second "OBJ ".
std::vector<BYTE> SampleChunks()
{
    return Concatenated({ChunkBytes("VERA", {1, 0, 1, 0}), ChunkBytes("OBJ ", TextBytes("odd!!")),
                         ChunkBytes("SURF", {}), ChunkBytes("OBJ ", TextBytes("ab"))});
}

// The sample's entries: tag, length (size + 8) and offset.
void ExpectSampleEntries(const std::vector<SChankEntry>& entries)
{
    ASSERT_EQ(entries.size(), 4u);
    const SChankEntry expected[4] = {{ChankTag("VERA"), 12, 0},
                                     {ChankTag("OBJ "), 13, 12},
                                     {ChankTag("SURF"), 8, 26},
                                     {ChankTag("OBJ "), 10, 34}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].tag, expected[i].tag) << i;
        EXPECT_EQ(entries[i].length, expected[i].length) << i;
        EXPECT_EQ(entries[i].offset, expected[i].offset) << i;
    }
}

class ChankFile {
public:
    // The bytes after `lead` bytes of something else, the file positioned at them.
    ChankFile(const std::vector<BYTE>& bytes, size_t lead = 0)
    {
        std::vector<BYTE> content(lead, 0xEE);
        content.insert(content.end(), bytes.begin(), bytes.end());
        m_folder.WriteBytes("scene.wed", content);
        m_handle = CreateFileA(m_folder.Game("scene.wed").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(lead);
        SetFilePointerEx(m_handle, to, nullptr, FILE_BEGIN);
    }
    ~ChankFile() { CloseHandle(m_handle); }
    HANDLE Handle() const { return m_handle; }

private:
    TempFolder m_folder;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

TEST(MMChankListTest, ListsTheChunksOfAFileFromItsPosition)
{
    const std::vector<BYTE> bytes = SampleChunks();
    ChankFile file(bytes, 7);
    ASSERT_NE(file.Handle(), INVALID_HANDLE_VALUE);
    CMMChankList list;
    ASSERT_EQ(list.ParseFile(file.Handle(), static_cast<DWORD>(bytes.size())), 0);
    ExpectSampleEntries(list.Entries());

    const SChankEntry* first = list.FindFirst(ChankTag("OBJ "));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->offset, 12u);
    const SChankEntry* second = list.FindNext(ChankTag("OBJ "));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->offset, 34u);
    EXPECT_EQ(list.FindNext(ChankTag("OBJ ")), nullptr);
    EXPECT_EQ(list.FindNext(0), nullptr);
    EXPECT_EQ(list.FindFirst(ChankTag("INFO")), nullptr);
    // Tag 0 walks every entry.
    list.FindFirst(ChankTag("VERA"));
    ASSERT_NE(list.FindNext(0), nullptr);
    EXPECT_EQ(list.FindNext(0)->tag, ChankTag("SURF"));

    // The file goes to a chunk's payload, past the lead bytes.
    ASSERT_EQ(list.SeekData(second, 8), file.Handle());
    char payload[2];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file.Handle(), payload, 2, &read, nullptr));
    EXPECT_EQ(std::memcmp(payload, "ab", 2), 0);
    EXPECT_EQ(list.SeekData(nullptr, 0), INVALID_HANDLE_VALUE);
    list.Clear();
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.SeekData(first, 0), INVALID_HANDLE_VALUE);
}

TEST(MMChankListTest, ListsTheChunksOfABlock)
{
    const std::vector<BYTE> bytes = SampleChunks();
    CMMChankCheck list;
    ASSERT_EQ(list.ParseMemory(bytes.data(), static_cast<DWORD>(bytes.size())), 0);
    ExpectSampleEntries(list.Entries());
    const SChankEntry* odd = list.FindFirst(ChankTag("OBJ "));
    ASSERT_NE(list.GetData(odd), nullptr);
    EXPECT_EQ(std::memcmp(list.GetData(odd), "odd!!", odd->PayloadSize()), 0);
    EXPECT_EQ(list.GetData(nullptr), nullptr);
    EXPECT_EQ(list.ParseMemory(nullptr, 8), -1);
    EXPECT_EQ(list.ParseMemory(bytes.data(), 0), -1);
    EXPECT_EQ(list.GetData(odd), nullptr);
}

// Chunks that do not lie inside their file or block end the parse with -1.
TEST(MMChankListTest, ChunksRunningPastTheEndAreRefused)
{
    std::vector<BYTE> huge = ChunkBytes("SURF", {1, 2, 3, 4});
    // A size whose length wraps around 32 bits.
    StoreLe32(huge.data() + 4, 0xFFFFFFFCu);
    const std::vector<BYTE> sample = SampleChunks();
    const std::vector<std::vector<BYTE>> damaged = {
        huge,
        // A header cut short, a payload cut short.
        Concatenated({ChunkBytes("VERA", {1, 0, 1, 0}), {'S', 'U', 'R'}}),
        std::vector<BYTE>(sample.begin(), sample.end() - 1),
    };
    for (const std::vector<BYTE>& bytes : damaged) {
        CMMChankCheck block;
        EXPECT_EQ(block.ParseMemory(bytes.data(), static_cast<DWORD>(bytes.size())), -1);
        ChankFile file(bytes);
        CMMChankList list;
        EXPECT_EQ(list.ParseFile(file.Handle(), static_cast<DWORD>(bytes.size())), -1);
    }
    // A length beyond the file: the chunks must lie inside the file too.
    ChankFile file(sample);
    CMMChankList list;
    EXPECT_EQ(list.ParseFile(file.Handle(), static_cast<DWORD>(sample.size() + 16)), -1);
    // The last chunk's pad byte may be missing.
    const std::vector<BYTE> unpadded = ChunkBytes("VERA", {1, 2, 3});
    CMMChankCheck block;
    EXPECT_EQ(block.ParseMemory(unpadded.data(), 11), 0);
    EXPECT_EQ(block.Entries().at(0).length, 11u);
}

TEST(MMChankListTest, ReadsAChunkIntoABlockOfItsOwn)
{
    const std::vector<BYTE> bytes = SampleChunks();
    ChankFile file(bytes);
    CMMChankList top;
    ASSERT_EQ(top.ParseFile(file.Handle(), static_cast<DWORD>(bytes.size())), 0);
    const SChankEntry* odd = top.FindFirst(ChankTag("OBJ "));
    ASSERT_EQ(top.SeekData(odd, 0), file.Handle());
    CMMChankCheck chunk;
    ASSERT_EQ(chunk.ReadChunk(file.Handle(), odd->length), 0);
    ASSERT_EQ(chunk.Entries().size(), 1u);
    EXPECT_EQ(chunk.Entries()[0].tag, ChankTag("OBJ "));
    EXPECT_EQ(std::memcmp(chunk.GetData(&chunk.Entries()[0]), "odd!!", 5), 0);
    // A read that fails is a failure, not an empty list.
    EXPECT_EQ(chunk.ReadChunk(file.Handle(), 64), -2);
    EXPECT_TRUE(chunk.Entries().empty());
    EXPECT_EQ(chunk.ReadChunk(file.Handle(), 0), -1);
}

}  // namespace
