/*
 * Drives local saves against real files in a temporary folder: writing a slot, checking its
 * digest, reading it back, deleting it, copying it to its companion and turning the ring of
 * automatic saves. The fixture answers the request that the save code sends through the task tree,
 * so the body of a slot file is a known block. Slot bytes are compared directly on disk, and
 * kernel faults make opens and writes fail at chosen points. The save header and the automatic
 * save state are globals shared between calls, so SetUp starts each test from fresh ones.
 */
#include "Common/SaveControl/LocalSave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/MD5.h"
#include "Platform/Kernel/KernelFaults.h"
#include "fixtures/CrcBytes.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"
#include "support/TempFolder.h"

namespace {

// What the running part writes into every slot file of these tests.
const std::vector<BYTE> kPartBlock = {'P', 'A', 'R', 'T', 1, 2, 3, 4, 5};
// A failure code here makes WritePartBlocks return before it writes a byte, so a save breaks off
// at its body.
HRESULT g_PartResult = S_OK;

// Set on the root task as its notify function. The request's argument carries the file being
// saved, already past the blocks that precede the body. The result goes back to the save code,
// where a failure ends the save with that same code.
int WritePartBlocks(CTaskInfo*, const UINT message, const LPARAM parameter)
{
    if (message != TASK_NOTIFY_REQUEST)
        return 0;
    auto* const request = reinterpret_cast<TaskRequest*>(parameter);
    auto* const file = static_cast<IRWFile*>(request->argument);
    if (FAILED(g_PartResult))
        return g_PartResult;
    return file->Write(kPartBlock.data(), DWORD(kPartBlock.size()));
}

std::string SlotName(UINT n)
{
    // %03u pads to three digits, so slot 7 is HoshizueTrial007.bin. Wider numbers are not cut;
    // even one of ten digits takes 28 of the 32 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "HoshizueTrial%03u.bin", n);
    return name;
}

class LocalSaveTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test saves before the
        // folder points into the temporary one.
        TaskTreeTest::SetUp();
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_TRUE(SetAppFolder(AppFolder::Save, folder.Game("").c_str()));
        Root()->SetNotifyFunc(WritePartBlocks);
        g_PartResult = S_OK;
        g_SaveDataHeader = SaveDataHeader{};
        ResetAutoSaveState();
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a failed ASSERT, so an armed fault cannot reach into the
        // next test.
        KernelClearFaults();
        SetAppFolder(AppFolder::Save, "");
        TaskTreeTest::TearDown();
    }

    bool Exists(UINT n) const { return std::filesystem::exists(folder.Host(SlotName(n))); }
    std::vector<BYTE> Slot(UINT n) const { return folder.ReadBytes(SlotName(n)); }

    // A picture whose pixels differ everywhere.
    void MakePicture(CSSurface& picture, UINT width, UINT height)
    {
        ASSERT_EQ(picture.Create(&g_Graphics, width, height, D3DFMT_A8R8G8B8), S_OK);
        void* bits = nullptr;
        INT pitch = 0;
        ASSERT_EQ(picture.LockRect(nullptr, 0, &bits, &pitch), S_OK);
        // Rows are stepped by pitch, which may exceed 4 * width. The pixel at x 2, y 1 is
        // 0x40060103: alpha 0x40, red 6, green 1, blue 2 ^ 1 = 3. The alpha is not opaque, which
        // lets the read-back show that the streams set it.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                StoreLe32(static_cast<BYTE*>(bits) + y * pitch + 4 * x, 0x40000000 | (x * 3) << 16 | y << 8 | (x ^ y));
        ASSERT_EQ(picture.UnlockRect(), S_OK);
    }

    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64}, &g_Graphics};
    TempFolder folder;
};

std::vector<DWORD> Pixels(CSurface& surface)
{
    void* bits = nullptr;
    INT pitch = 0;
    std::vector<DWORD> pixels;
    EXPECT_EQ(surface.LockRect(nullptr, D3DLOCK_READONLY, &bits, &pitch), S_OK);
    for (UINT y = 0; y < surface.GetHeight(); ++y)
        for (UINT x = 0; x < surface.GetWidth(); ++x)
            pixels.push_back(LoadLe32(static_cast<const BYTE*>(bits) + y * pitch + 4 * x));
    EXPECT_EQ(surface.UnlockRect(), S_OK);
    return pixels;
}

// Builds the expected file by hand and compares whole files, so a field that is moved, widened or
// reordered fails here. The order is signature, LoCL block, HDR_ block, two length-prefixed
// picture streams, body offset block, part data, MD5.
TEST_F(LocalSaveTest, SlotFileHasTheDocumentedStructureAndReadsBack)
{
    CSSurface small;
    CSSurface large;
    MakePicture(small, 100, 75);
    MakePicture(large, 400, 300);
    g_SaveDataHeader.playTime = 0x0000000123456789ull;
    g_SaveDataHeader.autoSaveSituation = 1;
    std::strcpy(g_SaveDataHeader.title, "第一章");
    std::strcpy(g_SaveDataHeader.comment, "comment");
    ASSERT_EQ(SaveLocalSave(7, &small, &large), S_OK);
    const FILETIME saved = g_SaveDataHeader.saveTime;
    EXPECT_NE(saved.dwHighDateTime, 0u);
    const std::vector<BYTE> file = Slot(7);
    EXPECT_FALSE(std::filesystem::exists(folder.Host(SlotName(7) + ".tmp")));

    // The pictures are opaque streams here; they are checked by decoding below.
    constexpr size_t kSmallAt = 17 + 18 + 135;
    // 170 bytes come before the first picture length: 17 of signature, 18 for LoCL (four 4-byte
    // fields and a 2-byte CRC) and 135 for HDR_ (4 + 8 + 8 + 8 + 1 + 4 + 36 + 64 + 2).
    ASSERT_GT(file.size(), kSmallAt + 4);
    const DWORD smallLength = LoadLe32(&file[kSmallAt]);
    const size_t largeAt = kSmallAt + 4 + smallLength;
    ASSERT_GT(file.size(), largeAt + 4);
    const DWORD largeLength = LoadLe32(&file[largeAt]);
    const DWORD bodyOffset = DWORD(largeAt + 4 + largeLength);

    std::vector<BYTE> golden;
    AppendBytes(golden, "VELKHoshizueTrial", 17);
    size_t block = golden.size();
    AppendBytes(golden, "LoCL", 4);
    AppendLe32(golden, 0x00010000);
    AppendLe32(golden, 0x00010000);
    AppendLe32(golden, bodyOffset);
    AppendCrcHighFirst(golden, block);
    block = golden.size();
    AppendBytes(golden, "HDR_", 4);
    AppendLe64(golden, 0);
    AppendLe32(golden, saved.dwLowDateTime);
    AppendLe32(golden, saved.dwHighDateTime);
    AppendLe64(golden, 0x0000000123456789ull);
    golden.push_back(1);
    AppendLe32(golden, 0);
    char title[36] = {};
    char comment[64] = {};
    std::strcpy(title, "第一章");
    std::strcpy(comment, "comment");
    AppendBytes(golden, title, sizeof title);
    AppendBytes(golden, comment, sizeof comment);
    AppendCrcHighFirst(golden, block);
    ASSERT_EQ(golden.size(), kSmallAt);
    // The streams are copied from the file itself, so this comparison pins their place and
    // lengths, not their contents.
    AppendBytes(golden, &file[kSmallAt], 4 + smallLength + 4 + largeLength);
    block = golden.size();
    // This block is 4 bytes and a 2-byte CRC, so the part data begins 6 bytes past bodyOffset, and
    // that is the value stored.
    AppendLe32(golden, bodyOffset + 6);
    AppendCrcHighFirst(golden, block);
    AppendBytes(golden, kPartBlock.data(), kPartBlock.size());
    CMD5 md5;
    md5.Init();
    md5.Update(golden.data(), DWORD(golden.size()));
    BYTE digest[16];
    md5.Final(digest);
    AppendBytes(golden, digest, sizeof digest);
    EXPECT_EQ(file, golden);

    CRWFile in;
    ASSERT_EQ(in.Open(folder.Game(SlotName(7)).c_str(), true, false, false), S_OK);
    SaveDataHeader read{};
    // Filled without a terminator, so the title compares equal only if the read stores the string
    // together with its end.
    std::memset(read.title, 'x', sizeof read.title);
    CSSurface smallBack;
    CSSurface largeBack;
    ASSERT_EQ(smallBack.Create(&g_Graphics, 100, 75, D3DFMT_A8R8G8B8), S_OK);
    ASSERT_EQ(largeBack.Create(&g_Graphics, 400, 300, D3DFMT_A8R8G8B8), S_OK);
    ULONGLONG offset = 0;
    ASSERT_EQ(ReadLocalSave(in.GetHandle(), &read, true, &smallBack, &largeBack, &offset), S_OK);
    EXPECT_EQ(offset, bodyOffset);
    EXPECT_EQ(read.playTime, 0x0000000123456789ull);
    EXPECT_EQ(read.autoSaveSituation, 1);
    EXPECT_STREQ(read.title, "第一章");
    EXPECT_STREQ(read.comment, "comment");
    // The streams carry opaque alpha.
    std::vector<DWORD> expected = Pixels(large);
    for (DWORD& p : expected)
        p |= 0xFF000000;
    EXPECT_EQ(Pixels(largeBack), expected);
    expected = Pixels(small);
    for (DWORD& p : expected)
        p |= 0xFF000000;
    EXPECT_EQ(Pixels(smallBack), expected);

    CRWFile body;
    // The file comes back positioned at the part data, past the offset and its CRC, so the first
    // read yields what WritePartBlocks wrote.
    ASSERT_EQ(OpenLocalSaveBody(7, &body), S_OK);
    std::vector<BYTE> part(kPartBlock.size());
    ASSERT_EQ(body.Read(part.data(), DWORD(part.size())), S_OK);
    EXPECT_EQ(part, kPartBlock);

    g_SaveDataHeader = SaveDataHeader{};
    ASSERT_EQ(LoadLocalSave(7), S_OK);
    EXPECT_STREQ(g_SaveDataHeader.title, "第一章");
    EXPECT_EQ(g_SaveDataHeader.saveTime.dwLowDateTime, saved.dwLowDateTime);
}

TEST_F(LocalSaveTest, DigestCatchesAnyChangeAndTheRestartPathChecksIt)
{
    ASSERT_EQ(SaveLocalSaveBlank(3), S_OK);
    ASSERT_EQ(VerifyLocalSave(3), S_OK);
    std::vector<BYTE> file = Slot(3);
    // The last byte belongs to the stored digest, so one flipped bit there is as much a mismatch
    // as one in the data.
    file.back() ^= 1;
    folder.WriteBytes(SlotName(3), file);
    EXPECT_EQ(VerifyLocalSave(3), E_DAMAGED_DATA);
    // Acts as a marker: LoadLocalSave must refuse the file before it touches the global header.
    g_SaveDataHeader.playTime = 77;
    EXPECT_EQ(LoadLocalSave(3), E_DAMAGED_DATA);
    EXPECT_EQ(g_SaveDataHeader.playTime, 77u);

    folder.WriteBytes(SlotName(4), std::vector<BYTE>(15, 0));
    EXPECT_EQ(VerifyLocalSave(4), E_DAMAGED_DATA);
    EXPECT_NE(VerifyLocalSave(5), S_OK);
}

TEST_F(LocalSaveTest, FailedSaveLeavesTheSlotThatWasThere)
{
    g_SaveDataHeader.playTime = 1000;
    ASSERT_EQ(SaveLocalSaveBlank(9), S_OK);
    const std::vector<BYTE> before = Slot(9);
    g_SaveDataHeader.playTime = 2000;
    g_PartResult = E_FAIL;
    EXPECT_EQ(SaveLocalSaveBlank(9), E_FAIL);
    EXPECT_EQ(Slot(9), before);
    g_PartResult = S_OK;
    KernelFailWritesAfter(folder.Game(SlotName(9) + ".tmp").c_str(), 300, ERROR_DISK_FULL);
    EXPECT_TRUE(FAILED(SaveLocalSaveBlank(9)));
    EXPECT_EQ(Slot(9), before);
    EXPECT_FALSE(std::filesystem::exists(folder.Host(SlotName(9) + ".tmp")));
    // No slot is made by a failed first save.
    g_PartResult = E_FAIL;
    EXPECT_EQ(SaveLocalSaveBlank(10), E_FAIL);
    EXPECT_FALSE(Exists(10));
}

TEST_F(LocalSaveTest, CompanionsKeepTheRetrySlotOfEachSlot)
{
    struct Case {
        UINT n;
        LONG companion;
    };
    // A companion sits 64 above its slot, so 5 has 69. Slot 54 is the working save itself; like 0
    // it has no companion, the lookup gives -1 and the copies answer E_INVALIDARG.
    for (const Case& c : {Case{1, 65}, Case{50, 114}, Case{53, 117}, Case{54, -1}, Case{0, -1}})
        EXPECT_EQ(GetCompanionSlot(c.n), c.companion) << c.n;
    EXPECT_EQ(CopyWorkingSaveToCompanion(54), E_INVALIDARG);
    EXPECT_EQ(CopyCompanionToWorkingSave(0), E_INVALIDARG);

    folder.WriteBytes(SlotName(54), {1, 2, 3});
    ASSERT_EQ(CopyWorkingSaveToCompanion(5), S_OK);
    EXPECT_EQ(Slot(69), (std::vector<BYTE>{1, 2, 3}));
    // A sharing violation is waited out.
    folder.WriteBytes(SlotName(54), {4, 5});
    KernelFailNextOpen(folder.Game(SlotName(54)).c_str(), ERROR_SHARING_VIOLATION);
    ASSERT_EQ(CopyWorkingSaveToCompanion(5), S_OK);
    EXPECT_EQ(Slot(69), (std::vector<BYTE>{4, 5}));

    ASSERT_TRUE(DeleteWorkingSave());
    ASSERT_EQ(CopyCompanionToWorkingSave(5), S_OK);
    EXPECT_EQ(Slot(54), (std::vector<BYTE>{4, 5}));
    // An absent source is copied as absence: with no working save the companion is removed, and
    // with no companion the working save is. Both answer S_OK.
    ASSERT_TRUE(DeleteWorkingSave());
    ASSERT_EQ(CopyWorkingSaveToCompanion(5), S_OK);
    EXPECT_FALSE(Exists(69));
    folder.WriteBytes(SlotName(54), {6});
    ASSERT_EQ(CopyCompanionToWorkingSave(5), S_OK);
    EXPECT_FALSE(Exists(54));
}

TEST_F(LocalSaveTest, CopyFailingPartWayLeavesThePreviousCopyWhole)
{
    struct Case {
        UINT source;
        UINT target;
        HRESULT (*copy)(UINT);
        HRESULT result;
    };
    const std::vector<BYTE> previous(1000, 0x11);
    const std::vector<BYTE> next(1000, 0x22);
    // Both copies break off after 300 of 1000 bytes and leave the target whole, but they report
    // differently: the copy to the companion passes the disk error on, the copy back answers S_OK.
    for (const Case& c : {Case{54, 69, CopyWorkingSaveToCompanion, HRESULT_FROM_WIN32(ERROR_DISK_FULL)},
                          Case{69, 54, CopyCompanionToWorkingSave, S_OK}}) {
        folder.WriteBytes(SlotName(c.target), previous);
        folder.WriteBytes(SlotName(c.source), next);
        KernelFailWritesAfter(folder.Game(SlotName(c.target) + ".tmp").c_str(), 300, ERROR_DISK_FULL);
        EXPECT_EQ(c.copy(5), c.result) << c.target;
        EXPECT_EQ(Slot(c.target), previous) << c.target;
        EXPECT_FALSE(std::filesystem::exists(folder.Host(SlotName(c.target) + ".tmp"))) << c.target;
    }
}

TEST_F(LocalSaveTest, DeletingTheLastSavedSlotForgetsIt)
{
    folder.WriteBytes(SlotName(12), {1});
    // The remembered slot counts from 0, so 11 means slot 12; deleting that slot sets it to -1.
    g_SystemInf.SetLastSavedSlot(11);
    EXPECT_NE(GetLocalSaveAttributes(12), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(DeleteLocalSave(12));
    EXPECT_EQ(g_SystemInf.GetLastSavedSlot(), -1);
    EXPECT_EQ(GetLocalSaveAttributes(12), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(DeleteLocalSave(12));
    EXPECT_FALSE(DeleteLocalSave(0));
}

TEST_F(LocalSaveTest, PlayTimeStopsAt999Hours)
{
    EXPECT_EQ(AddPlayTime(1000), 1000u);
    EXPECT_EQ(AddPlayTime(SAVE_PLAY_TIME_MAX - 1001), SAVE_PLAY_TIME_MAX - 1);
    EXPECT_EQ(AddPlayTime(5), SAVE_PLAY_TIME_MAX);
    // At the cap, a plain 64-bit sum with ~0ull would wrap round to SAVE_PLAY_TIME_MAX - 1, so the
    // limit has to hold without relying on the sum.
    EXPECT_EQ(AddPlayTime(~0ull), SAVE_PLAY_TIME_MAX);
    SetAutoSaveSituation(7);
    EXPECT_EQ(GetAutoSaveSituation(), 2u);
    SetAutoSaveSituation(0);
    EXPECT_EQ(GetAutoSaveSituation(), 0u);
}

std::vector<std::vector<UINT>> Entries()
{
    std::vector<std::vector<UINT>> entries;
    for (UINT i = 0; i < GetAutoSaveCount(); ++i) {
        AutoSaveEntry entry{};
        EXPECT_EQ(GetAutoSaveEntry(i, &entry), S_OK);
        entries.push_back({entry.slot, entry.situation, entry.sequence});
    }
    return entries;
}

TEST_F(LocalSaveTest, AutomaticSavesTurnRoundTheRingNewestFirst)
{
    EXPECT_EQ(GetAutoSaveCount(), 0u);
    folder.WriteBytes(SlotName(54), {9});
    for (UINT situation : {0u, 0u, 1u})
        ASSERT_EQ(RequestAutoSave(situation), S_OK);
    // Sequence counts saves of the same situation back from the newest: of the two with situation
    // 0, slot 52 is 1 and the older 51 is 2.
    EXPECT_EQ(Entries(), (std::vector<std::vector<UINT>>{{53, 1, 1}, {52, 0, 1}, {51, 0, 2}}));
    // An automatic save also copies the working save to the companion, here 51 + 64.
    EXPECT_EQ(Slot(115), (std::vector<BYTE>{9}));
    const std::vector<BYTE> oldest = Slot(51);
    // The three places are full, so the fourth save overwrites the oldest, slot 51, which then
    // moves to the front.
    ASSERT_EQ(RequestAutoSave(2), S_OK);
    EXPECT_NE(Slot(51), oldest);
    EXPECT_EQ(Entries(), (std::vector<std::vector<UINT>>{{51, 2, 1}, {53, 1, 1}, {52, 0, 1}}));
    EXPECT_TRUE(exitBoxes.empty());

    // A situation past 2 answers S_OK but raises a box, so the result alone does not tell.
    EXPECT_EQ(RequestAutoSave(3), S_OK);
    ASSERT_EQ(exitBoxes.size(), 1u);
    EXPECT_EQ(GetAutoSaveEntry(3, nullptr), E_INVALIDARG);
    EXPECT_STREQ(GetAutoSaveSituationName(1), "選択");
    EXPECT_STREQ(GetAutoSaveSituationName(3), "<invalid>");
    ResetAutoSaveState();
    EXPECT_EQ(GetAutoSaveCount(), 0u);
}

TEST_F(LocalSaveTest, RingIsRebuiltFromTheSaveTimesSoTheOldestGoesNext)
{
    CSSurface small;
    CSSurface large;
    MakePicture(small, 100, 75);
    MakePicture(large, 400, 300);
    struct Written {
        UINT slot;
        BYTE situation;
        DWORD time;
    };
    // Slot 53 is the oldest, 52 the newest.
    for (const Written& w : {Written{51, 0, 200}, Written{52, 1, 300}, Written{53, 0, 100}}) {
        SaveDataHeader description{};
        description.autoSaveSituation = w.situation;
        // WriteLocalSaveFile takes the time from the description, which lets the ages differ from
        // the slot order.
        description.saveTime.dwLowDateTime = w.time;
        ASSERT_EQ(WriteLocalSaveFile(folder.Game(SlotName(w.slot)).c_str(), &description, &small, &large), S_OK);
    }
    RebuildAutoSaveState();
    // Sorted by time as 300, 200, 100. Slots 51 and 53 share situation 0, so they get sequence 1
    // and 2.
    EXPECT_EQ(Entries(), (std::vector<std::vector<UINT>>{{52, 1, 1}, {51, 0, 1}, {53, 0, 2}}));
    const std::vector<BYTE> newest = Slot(52);
    const std::vector<BYTE> oldest = Slot(53);
    ASSERT_EQ(RequestAutoSave(1), S_OK);
    EXPECT_NE(Slot(53), oldest);
    EXPECT_EQ(Slot(52), newest);

    // Two files, one of them damaged: only the other counts.
    std::filesystem::remove(folder.Host(SlotName(53)));
    folder.WriteBytes(SlotName(51), {1, 2, 3});
    RebuildAutoSaveState();
    EXPECT_EQ(Entries(), (std::vector<std::vector<UINT>>{{52, 1, 1}}));
    std::filesystem::remove(folder.Host(SlotName(51)));
    std::filesystem::remove(folder.Host(SlotName(52)));
    RebuildAutoSaveState();
    EXPECT_EQ(GetAutoSaveCount(), 0u);
    EXPECT_EQ(GetAutoSavePhisIndex(0), 2u);
}

}  // namespace
