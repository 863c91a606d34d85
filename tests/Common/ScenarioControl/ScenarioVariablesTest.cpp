/*
 * Checks how a definition file fills the global and the local variable space and how slots are
 * then found by name and turned back into ids. Each test encodes definitions, writes them to a
 * file and loads them, after which lookups work on the two shared spaces. Ids from 0x8000 up
 * belong to the local space and lower ones to the global space. Loading is all or nothing: when a
 * definition is refused, neither space remains.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/ScenarioControl/VariableDefinitionFile.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/user/compiler/UmeVariableDataBase.h"
#include "fixtures/CrcBytes.h"
#include "fixtures/VariableDefinitionWriter.h"
#include "support/LoggedFolderTest.h"

namespace {

constexpr char kDefinitionsName[] = "vars.vr3";

// `globals` global and `locals` local definitions, ids given from the top down
// so that the file's order is not the id order.
std::vector<VariableDefinitionEntry> Definitions(DWORD globals, DWORD locals)
{
    std::vector<VariableDefinitionEntry> entries;
    for (DWORD i = locals; i-- > 0;)
        entries.push_back({SCENARIO_VARIABLE_LOCAL_ID | i, "l" + std::to_string(i)});
    for (DWORD i = globals; i-- > 0;)
        entries.push_back({i, "g" + std::to_string(i)});
    return entries;
}

class ScenarioVariablesTest : public LoggedFolderTest {
protected:
    void TearDown() override
    {
        // The spaces are global and would otherwise carry their names and values into the next
        // test.
        UnloadScenarioVariables();
        LoggedFolderTest::TearDown();
    }

    HRESULT Load(const std::vector<BYTE>& bytes)
    {
        folder.WriteBytes(kDefinitionsName, bytes);
        CRWFile file;
        const HRESULT hr = file.Open(folder.Game(kDefinitionsName).c_str(), true, false, false);
        return SUCCEEDED(hr) ? LoadVariableDefinitions(&file) : hr;
    }
};

TEST_F(ScenarioVariablesTest, TheLimitsOfBothSpacesLoad)
{
    // 20 and 150 are the largest counts accepted; one more of either is refused in
    // RefusedDefinitions.
    ASSERT_EQ(Load(EncodeVariableDefinitions(Definitions(20, 150))), S_OK);
    EXPECT_EQ(g_LocalScenarioVariable.GetCount(), LOCAL_SCENARIO_VARIABLE_COUNT);

    LONG* global = FindScenarioVariable("g19");
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global, FindGlobalVariable("g19"));
    EXPECT_EQ(GetScenarioVariableId(global), 19);
    LONG* local = FindScenarioVariable("l149");
    ASSERT_NE(local, nullptr);
    // The id is the slot number in the local space with 0x8000 added, so slot 149 gives 0x8095.
    EXPECT_EQ(GetScenarioVariableId(local), 0x8000 | 149);
    EXPECT_EQ(GetScenarioVariableId(FindScenarioVariable("l0")), 0x8000);
    EXPECT_EQ(FindScenarioVariable("nothing"), nullptr);

    EXPECT_TRUE(CheckScenarioVariable(global, SRC_LOC));
    EXPECT_TRUE(CheckScenarioVariable(local, SRC_LOC));
    // A variable outside both spaces, whose address belongs to no slot.
    const LONG stray = 0;
    size_t from = LogCount();
    EXPECT_EQ(GetScenarioVariableId(&stray), -1);
    EXPECT_FALSE(CheckScenarioVariable(&stray, SRC_LOC));
    EXPECT_TRUE(LoggedSince(from, "は存在していません。"));

    UnloadScenarioVariables();
    EXPECT_EQ(g_LocalScenarioVariable.GetCount(), 0u);
    EXPECT_EQ(FindGlobalVariable("g0"), nullptr);
}

TEST_F(ScenarioVariablesTest, ASlotWithoutANameIsReported)
{
    ASSERT_EQ(Load(EncodeVariableDefinitions({{0, "first"}, {0x8000 | 2, "third"}})), S_OK);
    LONG* first = FindGlobalVariable("first");
    ASSERT_NE(first, nullptr);
    const size_t from = LogCount();
    // Global slot 1 lies inside the space but has no definition, so it fails for its missing name
    // and not for its address. The local check below does the same with slot 1, reported as
    // 0x8001.
    EXPECT_FALSE(CheckScenarioVariable(first + 1, SRC_LOC));
    EXPECT_TRUE(LoggedSince(from, "(ix=0x00000001) は名前が存在していません。"));
    LONG* third = FindScenarioVariable("third");
    EXPECT_FALSE(CheckScenarioVariable(third - 1, SRC_LOC));
    EXPECT_TRUE(LoggedSince(from, "(ix=0x00008001) は名前が存在していません。"));
}

TEST_F(ScenarioVariablesTest, RefusedDefinitions)
{
    std::vector<VariableDefinitionEntry> twice = Definitions(2, 2);
    // Definitions(2, 2) already has "g1" under id 1, so only the name is repeated, not the id.
    twice.push_back({5, "g1"});
    std::vector<VariableDefinitionEntry> longName = Definitions(1, 0);
    longName.push_back({1, std::string(65, 'n')});
    std::vector<VariableDefinitionEntry> wideId = Definitions(1, 0);
    // 0x10000 is the first id that does not fit in 16 bits.
    wideId.push_back({0x10000, "wide"});

    std::vector<BYTE> magic = EncodeVariableDefinitions({});
    magic[0] = 'W';
    // The checksum in the last two bytes is renewed after the change, so that the refusal comes
    // from the magic. The version case does the same.
    PutCrcHighFirst(magic, 0, magic.size() - 2);
    std::vector<BYTE> version = EncodeVariableDefinitions({});
    version[6] = 2;
    PutCrcHighFirst(version, 0, version.size() - 2);
    std::vector<BYTE> crc = EncodeVariableDefinitions(Definitions(3, 3));
    // Here the checksum is left as it was, so the changed byte no longer agrees with it.
    crc[40] ^= 0x08;
    const std::vector<BYTE> intact = EncodeVariableDefinitions(Definitions(3, 3));

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        HRESULT expected;
        const char* message;
    };
    // The total is checked first, against 20 + 150 = 170. 21 + 149 passes that and fails on the
    // globals, while 21 + 150 is refused as damaged before the spaces are looked at. An entry
    // without a message is checked by its result code alone.
    const Case cases[] = {
        {"one global too many", EncodeVariableDefinitions(Definitions(21, 0)), E_FAIL,
         "グローバルシナリオ変数の個数が規定値を超えています。"},
        {"one local too many", EncodeVariableDefinitions(Definitions(0, 151)), E_FAIL,
         "ローカルシナリオ変数の個数が規定値を超えています。"},
        {"170 entries pass the count and fail the spaces", EncodeVariableDefinitions(Definitions(21, 149)), E_FAIL,
         "グローバルシナリオ変数の個数が規定値を超えています。"},
        {"171 entries", EncodeVariableDefinitions(Definitions(21, 150)), E_DAMAGED_DATA,
         "シナリオ変数の個数が多すぎます。"},
        {"a name twice", EncodeVariableDefinitions(twice), E_OBJECT_EXISTS, nullptr},
        {"a name of 65 bytes", EncodeVariableDefinitions(longName), E_DAMAGED_DATA,
         "シナリオ変数 0x00000001 の名前が長すぎます。64 バイト以内にしてください。"},
        {"an id beyond 16 bits", EncodeVariableDefinitions(wideId), E_DAMAGED_DATA, nullptr},
        {"a global slot beyond the space", EncodeVariableDefinitions({{20, "late"}}), E_INVALIDARG, nullptr},
        {"magic", magic, E_DAMAGED_DATA, nullptr},
        {"version", version, E_DAMAGED_DATA, nullptr},
        {"a changed byte", crc, E_DAMAGED_DATA, nullptr},
        {"cut short", std::vector<BYTE>(intact.begin(), intact.end() - 1), E_END_OF_FILE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good set is loaded first, so each refusal is met with both spaces already in place.
        ASSERT_EQ(Load(EncodeVariableDefinitions(Definitions(1, 1))), S_OK);
        const size_t from = LogCount();
        EXPECT_EQ(Load(c.bytes), c.expected);
        if (c.message) {
            EXPECT_TRUE(LoggedSince(from, c.message)) << c.message;
        }
        UnloadScenarioVariables();
    }
    // A failed binding leaves neither space.
    EXPECT_EQ(Load(EncodeVariableDefinitions({{0x8000, "kept"}, {20, "late"}})), E_INVALIDARG);
    // The local definition comes first in the file and is valid, yet it must not survive the
    // failure of the global one after it.
    EXPECT_EQ(g_LocalScenarioVariable.GetCount(), 0u);
    EXPECT_EQ(CreateGlobalVariables(1), S_OK);
    // The new global space starts without names, so nothing of the failed load is left in it.
    EXPECT_EQ(GetGlobalVariableName(0), nullptr);
}

TEST_F(ScenarioVariablesTest, DefinitionsReadFromAWindowOfALargerFile)
{
    // The definitions may come from an archive content: any IRFile positioned at its start.
    const std::vector<BYTE> definitions = EncodeVariableDefinitions({{0x8003, "b"}, {7, "a"}});
    std::vector<BYTE> container = definitions;
    // The 13 bytes before and 9 after differ from the definitions, so reading from the wrong start
    // or past the window would not go unnoticed.
    container.insert(container.begin(), 13, 0xAA);
    container.resize(container.size() + 9, 0xBB);
    folder.WriteBytes("container.bin", container);
    CRWFile file;
    ASSERT_EQ(file.Open(folder.Game("container.bin").c_str(), true, false, false), S_OK);
    // The window begins where the handle stands when it is opened, so this seek has to come first.
    ASSERT_EQ(file.Seek64(13, 0), S_OK);
    CPartialFile window;
    ASSERT_EQ(window.Open(file.GetHandle(), static_cast<LONG>(definitions.size())), S_OK);

    CUmeVariableDataBase read;
    ASSERT_EQ(ReadVariableDefinitions(&window, &read), S_OK);
    ASSERT_EQ(read.GetCount(), 2u);
    EXPECT_EQ(read.Find("b")->id, 0x8003);
    EXPECT_EQ(read.Find("a")->id, 7);
    // The first read used up the window. Offset 0 is the window's own start, which is byte 13 of
    // the container.
    ASSERT_EQ(window.Seek64(0, 0), S_OK);
    EXPECT_EQ(LoadVariableDefinitions(&window), S_OK);
    EXPECT_EQ(GetScenarioVariableId(FindScenarioVariable("b")), 0x8003);
    EXPECT_EQ(ReadVariableDefinitions(nullptr, &read), E_INVALIDARG);
}

}  // namespace
