/*
 * Checks the key assignment map: how entries are added, looked up and removed, how they are stored
 * as a block, and how they become input assignments. Tests work on the fixture's map of 42
 * defaults or on a fresh one. Adding compares the key code alone, while looking up and removing
 * compare the modifiers too, and several expectations turn on that difference. Block tests pass
 * through a real file in a temporary folder, because Read and Write take a file handle.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Common/SaveControl/KeyAssignInfo.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"
#include "fixtures/SystemSettingsFile.h"
#include "support/TempFolder.h"

namespace {

constexpr DWORD kDecide = 0x80;
constexpr DWORD kCancel = 0x100;
constexpr DWORD kEnter = 0x0D;

// Takes ctrl before shift, but the struct holds shift first, so the values are swapped in the
// initialiser.
KeyAssignKey Key(DWORD code, bool ctrl = false, bool shift = false, bool alt = false)
{
    return {code, static_cast<BYTE>(shift), static_cast<BYTE>(ctrl), static_cast<BYTE>(alt)};
}

const KeyAssignEntry* Add(CKeyAssignInfo& map, DWORD command, KeyAssignKey key)
{
    return map.Add(command, &key);
}

bool Remove(CKeyAssignInfo& map, KeyAssignKey key)
{
    return map.RemoveKey(&key);
}

// Walks the map with FindFirst and FindNext; KEY_ASSIGN_NO_COMMAND, the default, lists the entries
// of all commands. The walk's position is kept in the map, so this replaces a walk already under
// way.
std::vector<std::pair<DWORD, DWORD>> Entries(CKeyAssignInfo& map, DWORD command = KEY_ASSIGN_NO_COMMAND)
{
    std::vector<std::pair<DWORD, DWORD>> entries;
    for (const KeyAssignEntry* entry = map.FindFirst(command); entry; entry = map.FindNext())
        entries.emplace_back(entry->command, entry->key.code);
    return entries;
}

class KeyAssignInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));
        ASSERT_TRUE(SetDefaultKeyAssign(&defaults));
    }
    void TearDown() override { EndLog(); }

    // Puts the bytes in a file and reads them from its start. Read empties the map first, so one
    // map can serve several calls.
    HRESULT ReadBlock(const std::vector<BYTE>& bytes, CKeyAssignInfo& map)
    {
        folder.WriteBytes("keys.bin", bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("keys.bin").c_str(), true, false, false), S_OK);
        return map.Read(file.GetHandle());
    }

    TempFolder folder;
    CKeyAssignInfo defaults;
};

TEST_F(KeyAssignInfoTest, DefaultsInSetOrder)
{
    std::vector<std::pair<DWORD, DWORD>> expected;
    for (const DefaultKeyEntry& entry : DefaultKeyEntriesInOrder())
        expected.emplace_back(entry.command, entry.code);
    EXPECT_EQ(defaults.GetCount(), 42u);
    EXPECT_EQ(Entries(defaults), expected);

    const std::vector<std::pair<DWORD, DWORD>> menu = {{0x200, 0x20}, {0x200, 0x5D}, {0x200, 0x123}};
    EXPECT_EQ(Entries(defaults, 0x200), menu);
    EXPECT_EQ(defaults.FindCommand(Key(0x11)), 0x1000u);
    // Lookup needs the exact modifiers: the same key with shift held finds nothing.
    EXPECT_EQ(defaults.FindCommand(Key(0x11, false, true)), KEY_ASSIGN_NO_COMMAND);
    EXPECT_EQ(defaults.FindIndex({0x8, Key(0x26)}), 0);
    EXPECT_EQ(defaults.FindIndex({0x10, Key(0x26)}), -1);
    EXPECT_EQ(CKeyAssignInfo().FindIndex({0x8, Key(0x26)}), -1);
}

TEST_F(KeyAssignInfoTest, AKeyIsAssignedOnceWhateverItsModifiers)
{
    CKeyAssignInfo map;
    ASSERT_NE(Add(map, kCancel, Key(kEnter)), nullptr);
    EXPECT_EQ(Add(map, kDecide, Key(kEnter)), nullptr);
    // Ctrl+Enter would fire together with Enter, as the input layer matches the key alone.
    EXPECT_EQ(Add(map, kDecide, Key(kEnter, true)), nullptr);
    EXPECT_EQ(Add(map, kCancel, Key(kEnter, true)), nullptr);
    EXPECT_EQ(Add(map, KEY_ASSIGN_NO_COMMAND, Key(0x41)), nullptr);
    EXPECT_EQ(map.Add(kDecide, nullptr), nullptr);

    const KeyAssignEntry* added = Add(map, kDecide, Key(0x41, true, true));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->key.ctrl, 1);
    EXPECT_EQ(map.FindCommand(Key(0x41, true, true)), kDecide);
    EXPECT_EQ(map.FindCommand(Key(0x41)), KEY_ASSIGN_NO_COMMAND);
    EXPECT_EQ(map.GetCount(), 2u);
}

TEST_F(KeyAssignInfoTest, AnEntryWithoutAKey)
{
    CKeyAssignInfo map;
    ASSERT_NE(Add(map, kDecide, Key(kEnter)), nullptr);
    // A keyless entry only holds the place of a command without keys. kDecide already has Enter
    // and is refused; kCancel has nothing yet and takes one, once.
    EXPECT_EQ(Add(map, kDecide, Key(KEY_ASSIGN_NO_KEY)), nullptr);
    ASSERT_NE(Add(map, kCancel, Key(KEY_ASSIGN_NO_KEY)), nullptr);
    EXPECT_EQ(Add(map, kCancel, Key(KEY_ASSIGN_NO_KEY)), nullptr);
    ASSERT_NE(Add(map, kCancel, Key(0x1B)), nullptr);
    // Escape was added after the keyless entry but comes before it, so the order is not that of
    // adding. After kDecide's Enter at 0 and Escape at 1, the keyless entry has index 2.
    const std::vector<std::pair<DWORD, DWORD>> cancel = {{kCancel, 0x1B}, {kCancel, KEY_ASSIGN_NO_KEY}};
    EXPECT_EQ(Entries(map, kCancel), cancel);
    EXPECT_EQ(map.FindCommand(Key(KEY_ASSIGN_NO_KEY)), kCancel);
    EXPECT_EQ(map.FindIndex({kCancel, Key(KEY_ASSIGN_NO_KEY)}), 2);
}

TEST_F(KeyAssignInfoTest, AChangeEndsTheEnumeration)
{
    ASSERT_NE(defaults.FindFirst(KEY_ASSIGN_NO_COMMAND), nullptr);
    // A change to the map, here an addition and later a removal, stops the walk: FindNext returns
    // null until FindFirst starts again.
    ASSERT_NE(Add(defaults, 0x80000, Key(0x70)), nullptr);
    EXPECT_EQ(defaults.FindNext(), nullptr);
    EXPECT_NE(defaults.FindFirst(KEY_ASSIGN_NO_COMMAND), nullptr);
    EXPECT_NE(defaults.FindNext(), nullptr);
    EXPECT_TRUE(defaults.RemoveCommand(0x80000));
    EXPECT_EQ(defaults.FindNext(), nullptr);
}

TEST_F(KeyAssignInfoTest, RemovingAndCopying)
{
    EXPECT_FALSE(defaults.RemoveKey(nullptr));
    EXPECT_FALSE(Remove(defaults, Key(KEY_ASSIGN_NO_KEY)));
    // Ctrl+Enter is not the stored entry, so plain Enter stays until it is named exactly.
    EXPECT_FALSE(Remove(defaults, Key(kEnter, true)));
    EXPECT_TRUE(Remove(defaults, Key(kEnter)));
    EXPECT_EQ(defaults.FindCommand(Key(kEnter)), KEY_ASSIGN_NO_COMMAND);
    EXPECT_TRUE(defaults.RemoveCommand(0x200));
    EXPECT_FALSE(defaults.RemoveCommand(0x200));
    // 42 less Enter and the three keys of 0x200 leaves 38.
    EXPECT_EQ(defaults.GetCount(), 38u);

    CKeyAssignInfo copy;
    ASSERT_NE(Add(copy, 0x1, Key(0x70)), nullptr);
    EXPECT_FALSE(copy.CopyFrom(nullptr));
    ASSERT_TRUE(copy.CopyFrom(&defaults));
    EXPECT_EQ(Entries(copy), Entries(defaults));
    // Copying a map onto itself must not empty it first.
    ASSERT_TRUE(copy.CopyFrom(&copy));
    EXPECT_EQ(copy.GetCount(), 38u);
    EXPECT_FALSE(SetDefaultKeyAssign(nullptr));
}

TEST_F(KeyAssignInfoTest, BlockWritesAndReadsBack)
{
    {
        CRWFile file;
        ASSERT_EQ(file.Open(folder.Game("keys.bin").c_str(), false, true, true), S_OK);
        ASSERT_EQ(defaults.Write(file.GetHandle()), S_OK);
    }
    const std::vector<BYTE> written = folder.ReadBytes("keys.bin");
    // A 10-byte header and 17 bytes for each of the 42 entries, 724 in all.
    EXPECT_EQ(written.size(), 10u + 42 * 17);
    EXPECT_EQ(written, KeyBlockFile(DefaultKeyEntriesInOrder()));

    CKeyAssignInfo map;
    ASSERT_NE(Add(map, 0x1, Key(0x70)), nullptr);
    ASSERT_EQ(ReadBlock(written, map), S_OK);
    EXPECT_EQ(Entries(map), Entries(defaults));
    EXPECT_EQ(defaults.Write(INVALID_HANDLE_VALUE), E_DAMAGED_DATA);
    EXPECT_EQ(map.Read(INVALID_HANDLE_VALUE), E_INVALIDARG);
}

TEST_F(KeyAssignInfoTest, ModifiersAreStoredCtrlShiftAlt)
{
    CKeyAssignInfo map;
    // Ctrl without shift makes a swap of the two visible, since the struct and the file order them
    // differently.
    ASSERT_NE(Add(map, kDecide, Key(0x41, true, false, true)), nullptr);
    {
        CRWFile file;
        ASSERT_EQ(file.Open(folder.Game("keys.bin").c_str(), false, true, true), S_OK);
        ASSERT_EQ(map.Write(file.GetHandle()), S_OK);
    }
    const std::vector<BYTE> written = folder.ReadBytes("keys.bin");
    ASSERT_EQ(written.size(), 27u);
    EXPECT_EQ(written[10 + 12], 1);  // ctrl
    EXPECT_EQ(written[10 + 13], 0);  // shift
    EXPECT_EQ(written[10 + 14], 1);  // alt
    CKeyAssignInfo read;
    ASSERT_EQ(ReadBlock(written, read), S_OK);
    EXPECT_EQ(read.FindCommand(Key(0x41, true, false, true)), kDecide);
}

TEST_F(KeyAssignInfoTest, DamagedBlocks)
{
    const std::vector<BYTE> good = KeyBlockFile(DefaultKeyEntriesInOrder());
    // An alt byte of 2 in the first entry, with the entry's CRC made to check again.
    std::vector<BYTE> settings = DefaultSettingsFile();
    // The change is made in a whole settings file because the CRC helper works on that; the key
    // block runs from its offset to the end.
    settings[SETTINGS_KEY_BLOCK_OFFSET + KEY_BLOCK_HEADER_SIZE + 14] = 2;
    FixSettingsCrcs(settings);
    const std::vector<BYTE> alt(settings.begin() + SETTINGS_KEY_BLOCK_OFFSET, settings.end());
    std::vector<BYTE> count = good;
    count[4] = 43;
    // Cuts into the last entry, which leaves 41 whole ones.
    const std::vector<BYTE> cut(good.begin(), good.end() - 3);
    // Well formed, but both entries use one key, so the second cannot be added and one entry
    // remains.
    const std::vector<BYTE> twice = KeyBlockFile({{0x8, 0x26}, {0x10, 0x26}});

    CKeyAssignInfo map;
    EXPECT_EQ(ReadBlock(alt, map), E_DAMAGED_DATA);
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(ReadBlock(count, map), E_DAMAGED_DATA);
    // A failed read keeps what it added before the failure.
    EXPECT_EQ(ReadBlock(cut, map), E_END_OF_FILE);
    EXPECT_EQ(map.GetCount(), 41u);
    EXPECT_EQ(ReadBlock(twice, map), E_FAIL);
    EXPECT_EQ(map.GetCount(), 1u);
}

TEST_F(KeyAssignInfoTest, ApplyRebuildsTheInputAssignments)
{
    CInputPlus input;
    // An assignment from before the call, to show that applying discards it.
    ASSERT_TRUE(input.AssignKeyCode(0x40000000, 0, 0x70));
    ASSERT_NE(Add(defaults, 0x80000, Key(MakeKeyAssignCode(33, 1))), nullptr);
    ASSERT_NE(Add(defaults, 0x100000, Key(0x46, true)), nullptr);
    ASSERT_TRUE(ApplyKeyAssignToInput(&input, &defaults));

    std::vector<std::pair<DWORD, std::pair<int, int>>> assigned;
    for (const auto& [action, source] : input.GetAssignments())
        assigned.push_back({action, {source.source, source.code}});
    // Three mouse buttons and every default; the pad of device 33 does not exist.
    ASSERT_EQ(assigned.size(), 3u + 42 + 1);
    // The mouse buttons come from the call and not from the map; their codes 1, 2 and 4 are the
    // virtual-key codes of the left, right and middle button.
    EXPECT_EQ(assigned[0], (std::pair<DWORD, std::pair<int, int>>{0x1, {0, 1}}));
    EXPECT_EQ(assigned[1], (std::pair<DWORD, std::pair<int, int>>{0x2, {0, 2}}));
    EXPECT_EQ(assigned[2], (std::pair<DWORD, std::pair<int, int>>{0x4, {0, 4}}));
    // One command can have several sources: Enter on source 0 and code 32 on source 1.
    const auto decide = input.GetAssignments().equal_range(kDecide);
    ASSERT_EQ(std::distance(decide.first, decide.second), 2);
    EXPECT_EQ(decide.first->second.source, 0);
    EXPECT_EQ(decide.first->second.code, kEnter);
    EXPECT_EQ(std::next(decide.first)->second.source, 1);
    EXPECT_EQ(std::next(decide.first)->second.code, 32);
    // The modifiers stay behind: Ctrl+F is matched as F.
    const auto save = input.GetAssignments().equal_range(0x100000);
    ASSERT_EQ(std::distance(save.first, save.second), 2);
    EXPECT_EQ(save.first->second.code, 0x46);
    EXPECT_EQ(input.GetAssignments().count(0x40000000), 0u);
    // The one left is the default's own; the entry for device 33 added nothing.
    EXPECT_EQ(input.GetAssignments().count(0x80000), 1u);

    EXPECT_FALSE(ApplyKeyAssignToInput(nullptr, &defaults));
    EXPECT_FALSE(ApplyKeyAssignToInput(&input, nullptr));
    EXPECT_FALSE(input.AssignKey(0x80, nullptr));
}

}  // namespace
