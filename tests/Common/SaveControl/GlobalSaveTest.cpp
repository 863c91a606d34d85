/*
 * Checks the global save file from both sides: what a save writes and what a load accepts.
 * Expected files are built byte by byte from a record, two read-text sets and a variable block,
 * then compared with a real save or written to disk for a load. The record, the read-text memories
 * and the variables are global state, which the fixture prepares in a fixed order. Damage tests
 * alter single fields of an intact save, with the CRC repaired where another check has to do the
 * refusing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/SaveFileReplace.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/user/SkipText.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelFaults.h"
#include "fixtures/CrcBytes.h"
#include "fixtures/SaveBlockBytes.h"
#include "support/HandleFile.h"
#include "support/LoggedFolderTest.h"

namespace {

constexpr char kFileName[] = "HoshizueTrial000.bin";
constexpr size_t kHeaderSize = 17;
constexpr size_t kGlobalBlockSize = 14;
// A chunk is a four-byte tag, a four-byte size, the data and a two-byte CRC: 4 + 4 + 12 + 2 = 22
// for three picture words, 14 for one flag word.
constexpr size_t kPictureChunkSize = 22;
constexpr size_t kFlagChunkSize = 14;
constexpr size_t kOtherBlockSize = 32;
// Offsets of the fixed elements before the read-text sets.
constexpr size_t kGlobalBlockOffset = kHeaderSize;
constexpr size_t kFirstPictureOffset = kGlobalBlockOffset + kGlobalBlockSize;
constexpr size_t kSecondPictureOffset = kFirstPictureOffset + kPictureChunkSize;
constexpr size_t kFirstFlagOffset = kSecondPictureOffset + kPictureChunkSize;
constexpr size_t kSetsOffset = kFirstFlagOffset + 3 * kFlagChunkSize;

// Widens the high half before the shift, since shifting a 32-bit value by 32 is undefined.
ULONGLONG Units(const FILETIME& time)
{
    return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::vector<BYTE> Words(const DWORD* words, size_t count)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i < count; ++i)
        AppendLe32(bytes, words[i]);
    return bytes;
}

// The "OTHR" block of a record.
std::vector<BYTE> OtherBlock(const GlobalSaveRecord& record)
{
    std::vector<BYTE> block = {'O', 'T', 'H', 'R'};
    AppendBytes(block, record.familyName, sizeof record.familyName);
    AppendBytes(block, record.givenName, sizeof record.givenName);
    AppendLe32(block, record.reserved);
    AppendLe64(block, Units(record.createdAt));
    AppendCrcHighFirst(block, 0);
    return block;
}

// The whole file laid down from its documented layout.
std::vector<BYTE> GlobalSaveBytes(const GlobalSaveRecord& record, const std::vector<BYTE>& sets,
                                  const std::vector<BYTE>& variables)
{
    std::vector<BYTE> file;
    AppendBytes(file, "VELKHoshizueTrial", kHeaderSize);
    AppendBytes(file, "gLBL", 4);
    AppendLe32(file, 0x00010000);
    AppendLe32(file, 0x00010000);
    AppendCrcHighFirst(file, kHeaderSize);
    // The picture tag is filled to four bytes with zeros. The scene and cast chunks share one tag,
    // so only their order tells them apart.
    const char picture[4] = {'C', 'G', 0, 0};
    for (const std::vector<BYTE>& chunk :
         {SaveChunkBytes(picture, Words(record.cgViewed, 3)), SaveChunkBytes(picture, Words(record.cgViewed + 3, 3)),
          SaveChunkBytes({'R', 'M', 'S', 'N'}, Words(&record.sceneViewed[0], 1)),
          SaveChunkBytes({'R', 'M', 'S', 'N'}, Words(&record.sceneViewed[1], 1)),
          SaveChunkBytes({'R', 'M', 'S', 'N'}, Words(&record.castKnown, 1)), sets, variables, OtherBlock(record)})
        file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

// Compares member by member, so any padding in the struct has no say.
bool SameRecord(const GlobalSaveRecord& a, const GlobalSaveRecord& b)
{
    return std::memcmp(a.cgViewed, b.cgViewed, sizeof a.cgViewed) == 0 &&
           std::memcmp(a.sceneViewed, b.sceneViewed, sizeof a.sceneViewed) == 0 && a.castKnown == b.castKnown &&
           a.reserved == b.reserved && std::memcmp(a.familyName, b.familyName, PLAYER_NAME_SIZE) == 0 &&
           std::memcmp(a.givenName, b.givenName, PLAYER_NAME_SIZE) == 0 && Units(a.createdAt) == Units(b.createdAt);
}

class GlobalSaveTest : public LoggedFolderTest {
protected:
    void SetUp() override
    {
        LoggedFolderTest::SetUp();
        for (CBitSwitchDynamic& memory : g_ReadTextMemory)
            memory.Clear();
        ASSERT_EQ(CreateGlobalVariables(20), S_OK);
        ASSERT_EQ(DefineGlobalVariable("clear", 3), S_OK);
        ASSERT_EQ(DefineGlobalVariable("Ending", 0), S_OK);
        // Comes last because it also sets the variables defined above to zero.
        InitGlobalSave();
    }
    void TearDown() override
    {
        // Faults go first, so that a planted write error cannot reach the base class's own
        // cleanup.
        KernelClearFaults();
        for (CBitSwitchDynamic& memory : g_ReadTextMemory)
            memory.Clear();
        LoggedFolderTest::TearDown();
    }

    std::string SaveFolder() const { return GamePathFromHostPath(folder.Path().string() + "/"); }
    std::vector<BYTE> Saved()
    {
        EXPECT_EQ(SaveGlobalSave(SaveFolder().c_str()), S_OK);
        return folder.ReadBytes(kFileName);
    }
    HRESULT LoadBytes(const std::vector<BYTE>& bytes)
    {
        folder.WriteBytes(kFileName, bytes);
        return LoadGlobalSave(SaveFolder().c_str());
    }
};

TEST_F(GlobalSaveTest, InitialisedRecord)
{
    // The creation time is unknown beforehand, so it is bracketed by two clock readings.
    // SystemTimeToFileTime applies no time zone, which keeps both bounds in local time like the
    // record's.
    SYSTEMTIME before{};
    GetLocalTime(&before);
    InitGlobalSave();
    SYSTEMTIME after{};
    GetLocalTime(&after);
    FILETIME from{};
    FILETIME to{};
    ASSERT_TRUE(SystemTimeToFileTime(&before, &from));
    ASSERT_TRUE(SystemTimeToFileTime(&after, &to));

    const GlobalSaveRecord& record = GetGlobalSaveRecord();
    EXPECT_GE(Units(record.createdAt), Units(from));
    EXPECT_LE(Units(record.createdAt), Units(to));
    EXPECT_STREQ(record.familyName, "--");
    EXPECT_STREQ(record.givenName, "--");
    // 0x3F sets bits 0 to 5, so the first six characters are known from the start and 6 is the
    // first unknown one.
    EXPECT_EQ(record.castKnown, 0x3Fu);
    EXPECT_TRUE(IsCharacterKnown(5));
    EXPECT_FALSE(IsCharacterKnown(6));
    EXPECT_FALSE(IsCharacterKnown(19));
    for (DWORD word : record.cgViewed)
        EXPECT_EQ(word, 0u);

    *FindGlobalVariable("clear") = 5;
    InitGlobalSave();
    EXPECT_EQ(*FindGlobalVariable("clear"), 0);
}

TEST_F(GlobalSaveTest, FlagSettersKeepToTheirWords)
{
    // An index splits into word and bit: picture 95 is 2 * 32 + 31, the top bit of word 2, and
    // scenes 33 and 63 are bits 1 and 31 of word 1, giving 0x80000002.
    EXPECT_TRUE(SetCgViewed(0));
    EXPECT_TRUE(SetCgViewed(95));
    EXPECT_TRUE(SetCgViewed(191));
    EXPECT_TRUE(SetSceneViewed(33));
    EXPECT_TRUE(SetSceneViewed(63));
    EXPECT_TRUE(SetCharacterKnown(18));
    const GlobalSaveRecord before = GetGlobalSaveRecord();
    EXPECT_EQ(before.cgViewed[0], 1u);
    EXPECT_EQ(before.cgViewed[2], 0x80000000u);
    EXPECT_EQ(before.cgViewed[5], 0x80000000u);
    EXPECT_EQ(before.sceneViewed[1], 0x80000002u);
    EXPECT_TRUE(IsCharacterKnown(18));

    // 192, 64 and 19 are the first indexes past each range. A refused call must leave the record
    // as it was.
    EXPECT_FALSE(SetCgViewed(192));
    EXPECT_FALSE(SetCgViewed(0xFFFFFFFFu));
    EXPECT_FALSE(SetSceneViewed(64));
    EXPECT_FALSE(SetCharacterKnown(19));
    EXPECT_TRUE(SameRecord(GetGlobalSaveRecord(), before));
}

TEST_F(GlobalSaveTest, WritesItsDocumentedLayout)
{
    // Picture 100 is bit 4 of word 3, the first word of the second picture chunk, so a swap of the
    // two chunks would show.
    SetCgViewed(100);
    SetSceneViewed(2);
    *FindGlobalVariable("clear") = 9;
    ASSERT_EQ(g_ReadTextMemory[1].Set("main", 64), S_OK);
    const std::vector<BYTE> written = Saved();

    // Both sets are written even when one is empty. Mark 64 is bit 0 of word 2, in a set of 64
    // words.
    std::vector<BYTE> sets = SwtcBlockBytes({});
    std::vector<DWORD> words(64, 0);
    words[2] = 1;
    const std::vector<BYTE> second = SwtcBlockBytes({{"main", words}});
    sets.insert(sets.end(), second.begin(), second.end());
    // Ending stands before clear in the file although clear was defined first.
    const std::vector<BYTE> variables = SvarBlockBytes({{"Ending", 0}, {"clear", 9}});
    EXPECT_EQ(written, GlobalSaveBytes(GetGlobalSaveRecord(), sets, variables));
    // The fixed elements take 149 bytes.
    EXPECT_EQ(written.size() - sets.size() - variables.size(), 149u);
    EXPECT_EQ(kSetsOffset + kOtherBlockSize, 149u);
    EXPECT_FALSE(std::filesystem::exists(folder.Host(std::string(kFileName) + SAVE_TEMPORARY_SUFFIX)));
}

TEST_F(GlobalSaveTest, ASaveAfterInitialisationReadsBack)
{
    ASSERT_EQ(g_ReadTextMemory[0].Set("main", 3), S_OK);
    ASSERT_EQ(g_ReadTextMemory[1].Set("sub", 2100), S_OK);
    SetCgViewed(7);
    SetCharacterKnown(12);
    *FindGlobalVariable("Ending") = -1;
    const std::vector<BYTE> written = Saved();
    const GlobalSaveRecord saved = GetGlobalSaveRecord();

    for (CBitSwitchDynamic& memory : g_ReadTextMemory)
        memory.Clear();
    // This mark and the scene set below are absent from the file; they must vanish, which shows
    // that a load replaces the state and does not merge into it.
    ASSERT_EQ(g_ReadTextMemory[0].Set("stale", 1), S_OK);
    InitGlobalSave();
    SetSceneViewed(4);
    ASSERT_EQ(LoadGlobalSave(SaveFolder().c_str()), S_OK);

    EXPECT_TRUE(SameRecord(GetGlobalSaveRecord(), saved));
    EXPECT_TRUE(g_ReadTextMemory[0].Test("main", 3));
    EXPECT_FALSE(g_ReadTextMemory[0].Test("stale", 1));
    EXPECT_TRUE(g_ReadTextMemory[1].Test("sub", 2100));
    EXPECT_EQ(*FindGlobalVariable("Ending"), -1);
    EXPECT_EQ(Saved(), written);
}

TEST_F(GlobalSaveTest, PlayerNames)
{
    char name[PLAYER_NAME_SIZE];
    ASSERT_TRUE(GetPlayerFamilyName(name, false));
    EXPECT_STREQ(name, "--");
    ASSERT_TRUE(GetPlayerGivenName(name, true));
    // The padded form fills the name to six bytes with the two-byte Shift-JIS space 0x81 0x40: two
    // bytes of name and two spaces.
    EXPECT_STREQ(name, "--\x81\x40\x81\x40");
    EXPECT_FALSE(GetPlayerFamilyName(nullptr, true));

    // Names as a file holds them: six bytes, an odd length, and no terminator.
    GlobalSaveRecord record = GetGlobalSaveRecord();
    std::memcpy(record.familyName, "ABCDEF", 7);
    std::memcpy(record.givenName, "abc\0\0\0", 7);
    const std::vector<BYTE> empty = SwtcBlockBytes({});
    std::vector<BYTE> sets = empty;
    sets.insert(sets.end(), empty.begin(), empty.end());
    // The file names only clear, and the load still succeeds: a defined variable may be missing
    // from the file.
    std::vector<BYTE> file = GlobalSaveBytes(record, sets, SvarBlockBytes({{"clear", 0}}));
    ASSERT_EQ(LoadBytes(file), S_OK);
    ASSERT_TRUE(GetPlayerFamilyName(name, true));
    EXPECT_STREQ(name, "ABCDEF");
    ASSERT_TRUE(GetPlayerGivenName(name, true));
    // The odd third byte is dropped, so whole two-byte spaces fill the rest: 2 + 2 + 2 = 6.
    EXPECT_STREQ(name, "ab\x81\x40\x81\x40");

    // All seven bytes are filled here; the name read back keeps six, leaving room for the
    // terminator.
    std::memcpy(record.familyName, "1234567", 7);
    file = GlobalSaveBytes(record, sets, SvarBlockBytes({{"clear", 0}}));
    ASSERT_EQ(LoadBytes(file), S_OK);
    ASSERT_TRUE(GetPlayerFamilyName(name, false));
    EXPECT_STREQ(name, "123456");
}

TEST_F(GlobalSaveTest, DamageIsRefused)
{
    const std::vector<BYTE> intact = Saved();
    // The fixture cleared both read-text sets, so each takes 10 bytes and the variables start 20
    // bytes on.
    const size_t svarOffset = kSetsOffset + 20;
    const size_t otherOffset = intact.size() - kOtherBlockSize;
    const auto flipped = [&](size_t offset) {
        std::vector<BYTE> bytes = intact;
        bytes[offset] ^= 0x02;
        return bytes;
    };
    // Writes a different value into one of the two version words and repairs the CRC, so only a
    // version check can refuse it. The first word is checked; a change in the second is accepted.
    const auto versions = [&](size_t word) {
        std::vector<BYTE> bytes = intact;
        StoreLe32(bytes.data() + kGlobalBlockOffset + 4 + 4 * word, 0x00020000);
        PutCrcHighFirst(bytes, kGlobalBlockOffset, kGlobalBlockOffset + 12);
        return bytes;
    };
    std::vector<BYTE> pictureSize = intact;
    // Claims 13 bytes of data for the 12 present. The CRC over the 20 bytes before it is made
    // right, so the size itself has to be refused.
    StoreLe32(pictureSize.data() + kFirstPictureOffset + 4, 13);
    PutCrcHighFirst(pictureSize, kFirstPictureOffset, kFirstPictureOffset + 20);
    std::vector<BYTE> unknownVariable = intact;
    // gone! is as long as clear, so this block fits exactly over the old one and the offsets after
    // it hold.
    const std::vector<BYTE> gone = SvarBlockBytes({{"Ending", 0}, {"gone!", 0}});
    std::copy(gone.begin(), gone.end(), unknownVariable.begin() + svarOffset);

    const ReadCase cases[] = {
        {"intact", intact, S_OK},
        {"second version word", versions(1), S_OK},
        {"first version word", versions(0), E_DAMAGED_DATA},
        {"magic", flipped(1), E_DAMAGED_DATA},
        {"product id", flipped(16), E_DAMAGED_DATA},
        {"gLBL tag", flipped(kGlobalBlockOffset), E_DAMAGED_DATA},
        {"gLBL CRC", flipped(kGlobalBlockOffset + 13), E_DAMAGED_DATA},
        {"picture chunk size", pictureSize, E_DAMAGED_DATA},
        {"picture tag", flipped(kSecondPictureOffset + 1), E_DAMAGED_DATA},
        {"picture word", flipped(kSecondPictureOffset + 10), E_DAMAGED_DATA},
        {"scene chunk", flipped(kFirstFlagOffset + 9), E_DAMAGED_DATA},
        {"cast chunk CRC", flipped(kFirstFlagOffset + 2 * kFlagChunkSize + 13), E_DAMAGED_DATA},
        {"read-text set", flipped(kSetsOffset + 10 + 3), E_DAMAGED_DATA},
        {"variables", flipped(svarOffset + 10), E_DAMAGED_DATA},
        {"an unknown variable", unknownVariable, E_DAMAGED_DATA},
        {"OTHR tag", flipped(otherOffset), E_DAMAGED_DATA},
        {"OTHR name", flipped(otherOffset + 5), E_DAMAGED_DATA},
        {"OTHR CRC", flipped(intact.size() - 1), E_DAMAGED_DATA},
        {"cut short", std::vector<BYTE>(intact.begin(), intact.end() - 1), E_END_OF_FILE},
        {"shorter than the header", std::vector<BYTE>(intact.begin(), intact.begin() + 10), E_END_OF_FILE},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadBytes(c.bytes), c.expected);
    }
    std::filesystem::remove(folder.Host(kFileName));
    EXPECT_EQ(LoadGlobalSave(SaveFolder().c_str()), E_FILE_NOT_FOUND);
    EXPECT_EQ(LoadGlobalSave(nullptr), E_INVALIDARG);
}

TEST_F(GlobalSaveTest, AFailedSaveLeavesThePreviousFileWhole)
{
    const std::vector<BYTE> saved = Saved();
    const std::string temporary = folder.Game(std::string(kFileName) + SAVE_TEMPORARY_SUFFIX);
    // Makes the state differ from the file, so that an overwritten file would show.
    SetCgViewed(1);

    // The fault is tied to the temporary file's path: the save writes there first, so the error
    // does not touch the previous file.
    KernelFailWritesAfter(temporary.c_str(), 60, ERROR_DISK_FULL);
    EXPECT_EQ(SaveGlobalSave(SaveFolder().c_str()), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_EQ(folder.ReadBytes(kFileName), saved);
    EXPECT_FALSE(std::filesystem::exists(folder.Host(std::string(kFileName) + SAVE_TEMPORARY_SUFFIX)));

    // A variable space that cannot be written fails the save the same way.
    ReleaseGlobalVariables();
    EXPECT_EQ(SaveGlobalSave(SaveFolder().c_str()), E_OBJECT_MISSING);
    EXPECT_EQ(folder.ReadBytes(kFileName), saved);
    EXPECT_EQ(SaveGlobalSave(nullptr), E_INVALIDARG);
}

}  // namespace
