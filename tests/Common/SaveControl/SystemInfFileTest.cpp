/*
 * Checks how the system settings and key assignments are written to disk and read back, including
 * damaged files, values out of range and saves that fail. Several tests start from the image of
 * DefaultSettingsFile, patch fields, renew the CRCs and put the result where LoadSystemSettings
 * looks for it. Whole states are compared by writing them to a file and comparing its bytes.
 * g_SystemInf, g_KeyAssignInfo, the log and the configuration mode are shared by the whole
 * process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/SaveFileReplace.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SaveControl/SystemInfFields.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/KernelFaults.h"
#include "fixtures/LogReader.h"
#include "fixtures/SystemSettingsFile.h"
#include "support/TempFolder.h"

namespace {

// Tests plant and read the file under this name, so it must be the one LoadSystemSettings and
// SaveSystemSettings use.
constexpr char kSettingsName[] = "HoshizueTrialSys.bin";

class SystemInfFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is opened inside the temporary folder, where LogHas reads it. The configuration
        // mode is ended in case a test before this one left it open, since saves are refused while
        // it is.
        InitLog();
        ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));
        EndConfigMode();
        ASSERT_TRUE(ResetSystemSettings());
    }
    void TearDown() override
    {
        // A fault that was armed but never reached would otherwise hit a later test. The log is
        // closed here because the folder member that holds it is destroyed only after TearDown.
        KernelClearFaults();
        EndConfigMode();
        EndLog();
    }

    // Holds the folder alone; the load and save functions choose the file name themselves.
    std::string SaveFolder() const { return GamePathFromHostPath(folder.Path().string() + "/"); }
    std::string SettingsPath() const { return folder.Game(kSettingsName); }


    // The bytes a record and key map write: how two states are compared whole.
    std::vector<BYTE> Snapshot(const CSystemInf& record, const CKeyAssignInfo& keys)
    {
        // Each call overwrites the same file, so an earlier state survives only in the vector that
        // was returned for it.
        EXPECT_EQ(WriteSystemSettingsFile(folder.Game("snapshot.bin").c_str(), &record, &keys), S_OK);
        return folder.ReadBytes("snapshot.bin");
    }

    bool LogHas(const std::string& text) const
    {
        // The log is read anew on each call, so records written since the last call are found as
        // well.
        for (const LogRecord& record : ReadLogFile(folder.Host("test.log")).records)
            if (record.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    TempFolder folder;
};

// The first offset where two files differ, for a readable failure.
size_t FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    // If one file is the beginning of the other, the result is the shorter length; for equal files
    // it is their size.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

TEST_F(SystemInfFileTest, DefaultsWriteTheFormatByteForByte)
{
    CSystemInf record;
    CKeyAssignInfo keys;
    SetDefaultSystemSettings(&record);
    ASSERT_TRUE(SetDefaultKeyAssign(&keys));
    // The byte count is an optional output, which other tests leave out.
    DWORD count = 0;
    ASSERT_EQ(WriteSystemSettingsFile(SettingsPath().c_str(), &record, &keys, &count), S_OK);

    const std::vector<BYTE> written = folder.ReadBytes(kSettingsName);
    const std::vector<BYTE> golden = DefaultSettingsFile();
    EXPECT_EQ(count, SETTINGS_FILE_DEFAULT_SIZE);
    // Checks the fixture's own image first, so that a wrong golden file is not taken for a fault
    // of the writer.
    ASSERT_EQ(golden.size(), SETTINGS_FILE_DEFAULT_SIZE);
    EXPECT_EQ(written.size(), golden.size());
    EXPECT_EQ(written, golden) << "first difference at offset " << FirstDifference(written, golden);
    // After a successful save no temporary file may be left beside the real one.
    EXPECT_FALSE(std::filesystem::exists(folder.Host(std::string(kSettingsName) + SAVE_TEMPORARY_SUFFIX)));
}

TEST_F(SystemInfFileTest, AWrittenFileReadsBackByteForByte)
{
    // Every reserved field and the choice no control shows hold values of their own.
    std::vector<BYTE> file = DefaultSettingsFile();
    PutSettingsField(file, 1, 0, 0x12345678);
    // Field 11 is signed: -35 is stored as 0xFFFFFFDD and has to come back as -35.
    PutSettingsField(file, 11, 0, static_cast<DWORD>(-35));
    PutSettingsField(file, 15, 0, 0x5A);
    PutSettingsField(file, 47, 0, 0xA5);
    PutSettingsField(file, 49, 0, 0x3C);
    PutSettingsField(file, 50, 0, 0x89ABCDEF);
    PutSettingsField(file, 58, 0, 0x77);
    PutSettingsField(file, 67, 0, 3);
    PutSettingsField(file, 42, 7, 0x00123456);
    PutSettingsField(file, 26, 18, 0);
    // The CRCs are renewed after the last patch, or the load would refuse the file as damaged.
    FixSettingsCrcs(file);
    folder.WriteBytes(kSettingsName, file);

    CSystemInf record;
    CKeyAssignInfo keys;
    DWORD count = 0;
    ASSERT_EQ(ReadSystemSettingsFile(SettingsPath().c_str(), &record, &keys, &count), S_OK);
    EXPECT_EQ(count, file.size());
    EXPECT_EQ(record.GetWindowLeft(), -35);
    EXPECT_EQ(record.GetMiscChoice(), 3u);
    EXPECT_EQ(keys.GetCount(), 42u);
    // Writing the loaded state again also covers fields that this test reads through no getter.
    EXPECT_EQ(Snapshot(record, keys), file);
}

TEST_F(SystemInfFileTest, DamageIsRefusedAndLeavesTheLiveSettingsAlone)
{
    struct Case {
        const char* name;
        std::function<void(std::vector<BYTE>&)> damage;
        HRESULT expected;
    };
    // Where the CRCs are renewed after the damage, the content itself must be refused. Where they
    // are not, the change is a plain corruption. A file cut short gives E_END_OF_FILE instead of
    // E_DAMAGED_DATA.
    const Case cases[] = {
        {"version word 1",
         [](std::vector<BYTE>& f) {
             f[SETTINGS_VERSION_OFFSET] = 1;
             FixSettingsCrcs(f);
         },
         E_DAMAGED_DATA},
        {"one body byte", [](std::vector<BYTE>& f) { f[SETTINGS_BODY_OFFSET + 100] ^= 0x01; }, E_DAMAGED_DATA},
        {"alt byte 2",
         [](std::vector<BYTE>& f) {
             // Skips the block header and five entries, so the byte changed is at offset 14 of the
             // sixth entry.
             f[SETTINGS_KEY_BLOCK_OFFSET + KEY_BLOCK_HEADER_SIZE + 5 * KEY_ENTRY_BLOCK_SIZE + 14] = 2;
             FixSettingsCrcs(f);
         },
         E_DAMAGED_DATA},
        {"magic", [](std::vector<BYTE>& f) { f[0] = 'W'; }, E_DAMAGED_DATA},
        {"product id with its CRC fixed",
         [](std::vector<BYTE>& f) {
             f[10] ^= 0x20;
             FixSettingsCrcs(f);
         },
         E_DAMAGED_DATA},
        {"CRC A", [](std::vector<BYTE>& f) { f[25] ^= 0x80; }, E_DAMAGED_DATA},
        {"key tag", [](std::vector<BYTE>& f) { f[SETTINGS_KEY_BLOCK_OFFSET] = 'k'; }, E_DAMAGED_DATA},
        {"cut in the last key block", [](std::vector<BYTE>& f) { f.resize(f.size() - 1); }, E_END_OF_FILE},
        {"shorter than the header", [](std::vector<BYTE>& f) { f.resize(10); }, E_END_OF_FILE},
    };

    // The live settings are moved away from their defaults first. Otherwise a failed load that
    // reset them to defaults would look the same as one that left them alone.
    g_SystemInf.SetVolume(0, 7);
    g_SystemInf.SetCursorShape(3);
    g_SystemInf.SetWindowPosition(120, 80);
    const KeyAssignKey f5{0x74, 0, 0, 0};
    // The command's existing keys go first, so that 0x74 is the only key it has in the snapshot.
    ASSERT_TRUE(g_KeyAssignInfo.RemoveCommand(0x80));
    ASSERT_NE(g_KeyAssignInfo.Add(0x80, &f5), nullptr);
    const std::vector<BYTE> before = Snapshot(g_SystemInf, g_KeyAssignInfo);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an intact image, so the damage of one does not carry over to the
        // next.
        std::vector<BYTE> file = DefaultSettingsFile();
        c.damage(file);
        folder.WriteBytes(kSettingsName, file);
        EXPECT_EQ(LoadSystemSettings(SaveFolder().c_str()), c.expected);
        EXPECT_EQ(Snapshot(g_SystemInf, g_KeyAssignInfo), before);
    }
}

TEST_F(SystemInfFileTest, LoadedValuesKeepTheSettersRules)
{
    struct Case {
        UINT field;
        UINT element;
        DWORD stored;
        // A function rather than a value, because it must be read after the load and not when the
        // table is built.
        std::function<DWORD()> read;
        DWORD expected;
    };
    // Some fields are clamped and others fall back to a fixed value. A fade time of 100 rises to
    // 500 and 0xFFFFFFF0, which is -16 when signed, becomes volume 0, but a text speed of 101
    // becomes 20 and not the nearest limit.
    const Case cases[] = {
        {2, 0, 4, [] { return g_SystemInf.GetBootSetting().deviceType; }, 1},
        {3, 0, 25, [] { return g_SystemInf.GetBootSetting().screenFormat; }, 0},
        {4, 0, 20, [] { return g_SystemInf.GetBootSetting().textureFormat; }, 21},
        {5, 0, 7, [] { return g_SystemInf.GetBootSetting().textureFilter; }, 1},
        {7, 0, 9, [] { return g_SystemInf.GetBootSetting().verticalSync; }, 1},
        {13, 0, 5, [] { return g_SystemInf.GetCursorShape(); }, 0},
        {16, 0, 300, [] { return g_SystemInf.GetWindowOpacity(); }, 255},
        {24, 3, 0xFFFFFFF0, [] { return static_cast<DWORD>(g_SystemInf.GetVolume(3)); }, 0},
        {26, 4, 0x8000, [] { return static_cast<DWORD>(g_SystemInf.GetCharacterVolume(4)); }, 255},
        {27, 0, 100, [] { return static_cast<DWORD>(g_SystemInf.GetBgmFadeTime()); }, 500},
        {34, 0, 101, [] { return g_SystemInf.GetTextSpeed(); }, 20},
        {51, 0, 0, [] { return g_SystemInf.GetWheelSensitivity(); }, 1},
        {55, 0, 0x01FFFFFF, [] { return g_SystemInf.GetCursorHideDelay(false); }, 10000},
        {67, 0, 4, [] { return g_SystemInf.GetMiscChoice(); }, 0},
    };
    // No two cases share a field, so one file can carry them all.
    std::vector<BYTE> file = DefaultSettingsFile();
    for (const Case& c : cases)
        PutSettingsField(file, c.field, c.element, c.stored);
    FixSettingsCrcs(file);
    folder.WriteBytes(kSettingsName, file);

    // Values out of range are corrected and do not count as damage, so the load succeeds; each
    // correction is logged with its field and element.
    ASSERT_EQ(LoadSystemSettings(SaveFolder().c_str()), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field));
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_TRUE(LogHas("setting " + std::to_string(c.field) + " [" + std::to_string(c.element) + "]"));
    }
    // Field 55 holds the auto-hide switch together with the delay, and cutting the delay to 10000
    // must not lose the switch.
    EXPECT_TRUE(g_SystemInf.IsCursorAutoHide());
}

TEST_F(SystemInfFileTest, SavingWhileTheConfigurationModeIsOpenIsRefused)
{
    ASSERT_EQ(SaveSystemSettings(SaveFolder().c_str()), S_OK);
    const std::vector<BYTE> saved = folder.ReadBytes(kSettingsName);

    // Changes a value so that a save which went through in spite of the open mode would alter the
    // file.
    g_SystemInf.SetVolume(1, 9);
    BeginConfigMode();
    EXPECT_EQ(SaveSystemSettings(SaveFolder().c_str()), E_WRONG_THREAD);
    EXPECT_EQ(folder.ReadBytes(kSettingsName), saved);
    EXPECT_TRUE(LogHas("現在、構成モードのためセーブできません。"));

    // Shutdown ends the mode before its final save.
    EndConfigMode();
    EXPECT_EQ(SaveSystemSettings(SaveFolder().c_str()), S_OK);
    // The same call now succeeds and brings the changed volume to disk, so the refusal left
    // nothing blocked.
    EXPECT_NE(folder.ReadBytes(kSettingsName), saved);
}

TEST_F(SystemInfFileTest, AFailedSaveLeavesThePreviousFileWhole)
{
    ASSERT_EQ(SaveSystemSettings(SaveFolder().c_str()), S_OK);
    const std::vector<BYTE> saved = folder.ReadBytes(kSettingsName);
    const std::string temporary = SettingsPath() + SAVE_TEMPORARY_SUFFIX;

    g_SystemInf.SetVolume(2, 11);
    // The fault is tied to the temporary file and strikes after 500 bytes, in the middle of the
    // write. The real file must not have been touched by then, and the partial one must be
    // removed.
    KernelFailWritesAfter(temporary.c_str(), 500, ERROR_DISK_FULL);
    EXPECT_EQ(SaveSystemSettings(SaveFolder().c_str()), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_EQ(folder.ReadBytes(kSettingsName), saved);
    EXPECT_FALSE(std::filesystem::exists(folder.Host(std::string(kSettingsName) + SAVE_TEMPORARY_SUFFIX)));

    // This time the temporary file cannot even be opened, and the caller gets that error as an
    // HRESULT.
    KernelFailNextOpen(temporary.c_str(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SaveSystemSettings(SaveFolder().c_str()), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(folder.ReadBytes(kSettingsName), saved);

    // Nothing clears the faults by hand, so this save also depends on both having been used up.
    ASSERT_EQ(SaveSystemSettings(SaveFolder().c_str()), S_OK);
    ASSERT_EQ(LoadSystemSettings(SaveFolder().c_str()), S_OK);
    EXPECT_EQ(g_SystemInf.GetVolume(2), 11);
}

TEST_F(SystemInfFileTest, AMissingFileIsAReadErrorAndChangesNothing)
{
    // A value other than the default shows that the missing file did not cause a reset.
    g_SystemInf.SetTextSpeed(55);
    EXPECT_EQ(LoadSystemSettings(SaveFolder().c_str()), E_FILE_NOT_FOUND);
    EXPECT_EQ(g_SystemInf.GetTextSpeed(), 55u);
    EXPECT_EQ(g_KeyAssignInfo.GetCount(), 42u);
    EXPECT_EQ(LoadSystemSettings(nullptr), E_INVALIDARG);
    // The record and the key map are both required, for writing as for reading.
    EXPECT_EQ(WriteSystemSettingsFile(SettingsPath().c_str(), nullptr, &g_KeyAssignInfo), E_INVALIDARG);
    EXPECT_EQ(ReadSystemSettingsFile(SettingsPath().c_str(), &g_SystemInf, nullptr), E_INVALIDARG);
}

}  // namespace
