/*
 * Checks one space of scenario variables: numbered slots that hold values, names bound to some of
 * them, and the SVAR block that stores the named values. The fixture makes a small space with gaps
 * between its names, and its helpers pass blocks through a real file handle. Values are matched by
 * name and not by position when a block is read. The refusal cases also fix what remains in the
 * slots after a block is rejected partway.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "fixtures/SaveBlockBytes.h"
#include "support/HandleFile.h"
#include "support/LoggedFolderTest.h"

namespace {

class ScenarioVariableTest : public LoggedFolderTest {
protected:
    // Slots 0 and 2 stay unnamed on purpose. The last name consists of two bytes above 0x7F, which
    // matters for the order of the written block.
    void SetUp() override
    {
        LoggedFolderTest::SetUp();
        ASSERT_EQ(space.Create(5), S_OK);
        ASSERT_EQ(space.DefineName("flag", 1), S_OK);
        ASSERT_EQ(space.DefineName("Count", 3), S_OK);
        ASSERT_EQ(space.DefineName("\x82\xA0", 4), S_OK);
    }
    std::vector<BYTE> Written(const CScenarioVariable& variables, DWORD* byteCount, HRESULT* hr)
    {
        return BytesWrittenThrough(folder, [&](HANDLE file) { return variables.WriteSvarBlock(file, byteCount); }, hr);
    }
    HRESULT Read(CScenarioVariable& variables, const std::vector<BYTE>& bytes, DWORD* byteCount = nullptr)
    {
        return ReadThrough(folder, bytes, [&](HANDLE file) { return variables.ReadSvarBlock(file, byteCount); });
    }

    CScenarioVariable space;
};

TEST_F(ScenarioVariableTest, SlotsAndNames)
{
    EXPECT_EQ(space.GetCount(), 5u);
    LONG* flag = space.FindSlot("flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(*flag, 0);
    EXPECT_EQ(space.IndexOf("Count"), 3);
    // Names are compared with regard to case.
    EXPECT_EQ(space.IndexOf("count"), -1);
    EXPECT_EQ(space.IndexOf(nullptr), -1);
    EXPECT_EQ(space.FindSlot("missing"), nullptr);
    EXPECT_TRUE(space.HasName("flag"));
    EXPECT_FALSE(space.HasName("missing"));
    EXPECT_STREQ(space.NameOf(3), "Count");
    EXPECT_EQ(space.NameOf(0), nullptr);
    EXPECT_EQ(space.IndexOfSlot(flag), 1);
    // The flag is slot 1 of 5, so this address is slot 5, one past the end, and the next one lies
    // before slot 0.
    EXPECT_EQ(space.IndexOfSlot(flag + 4), -1);
    EXPECT_EQ(space.IndexOfSlot(flag - 2), -1);

    // A name can be bound once, even if the other slot is free. None of these refusals, including
    // those of Create(), disturbs the existing space.
    EXPECT_EQ(space.DefineName("flag", 2), E_FAIL);
    EXPECT_EQ(space.DefineName("other", 5), E_INVALIDARG);
    EXPECT_EQ(space.DefineName(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(space.Create(0), E_INVALIDARG);
    EXPECT_EQ(space.Create(SCENARIO_VARIABLE_MAX_COUNT + 1), E_INVALIDARG);
    EXPECT_STREQ(space.NameOf(1), "flag");

    *flag = 42;
    // Clear() resets the values but keeps the names; Release() below drops both, so names do not
    // come back with the next Create().
    space.Clear();
    EXPECT_EQ(*space.FindSlot("flag"), 0);
    EXPECT_TRUE(space.HasName("flag"));

    space.Release();
    EXPECT_EQ(space.GetCount(), 0u);
    EXPECT_EQ(space.IndexOf("flag"), -1);
    EXPECT_EQ(space.IndexOfSlot(flag), -1);
    EXPECT_EQ(space.DefineName("flag", 0), E_INVALIDARG);
    ASSERT_EQ(space.Create(2), S_OK);
    EXPECT_FALSE(space.HasName("flag"));
}

TEST_F(ScenarioVariableTest, TheBlockHoldsTheNamedSlotsInByteOrder)
{
    *space.FindSlot("flag") = 7;
    *space.FindSlot("Count") = -3;
    *space.FindSlot("\x82\xA0") = 0x12345678;
    DWORD byteCount = 0;
    HRESULT hr = E_FAIL;
    const std::vector<BYTE> written = Written(space, &byteCount, &hr);
    ASSERT_EQ(hr, S_OK);
    // The names are ordered as unsigned bytes: 0x43, 0x66, 0x82. Compared as signed char, 0x82
    // would be negative and come first.
    const std::vector<BYTE> expected = SvarBlockBytes({{"Count", -3}, {"flag", 7}, {"\x82\xA0", 0x12345678}});
    EXPECT_EQ(written, expected);
    EXPECT_EQ(byteCount, expected.size());

    // Any order of names restores the values; slots the block leaves out keep theirs.
    CScenarioVariable loaded;
    ASSERT_EQ(loaded.Create(5), S_OK);
    for (const auto& [name, slot] : {std::pair{"flag", 1u}, std::pair{"Count", 3u}, std::pair{"\x82\xA0", 4u}})
        ASSERT_EQ(loaded.DefineName(name, slot), S_OK);
    *loaded.FindSlot("Count") = 99;
    byteCount = 0;
    // Leaves out "Count", whose 99 must therefore survive the read.
    const std::vector<BYTE> reversed = SvarBlockBytes({{"\x82\xA0", 5}, {"flag", 6}});
    ASSERT_EQ(Read(loaded, reversed, &byteCount), S_OK);
    EXPECT_EQ(byteCount, reversed.size());
    EXPECT_EQ(*loaded.FindSlot("\x82\xA0"), 5);
    EXPECT_EQ(*loaded.FindSlot("flag"), 6);
    EXPECT_EQ(*loaded.FindSlot("Count"), 99);

    ASSERT_EQ(Read(loaded, expected), S_OK);
    EXPECT_EQ(*loaded.FindSlot("Count"), -3);
    // The byte count is optional, so null is passed here.
    EXPECT_EQ(Written(loaded, nullptr, &hr), expected);
}

TEST_F(ScenarioVariableTest, RefusalsOfTheBlock)
{
    CScenarioVariable none;
    HRESULT hr = S_OK;
    Written(none, nullptr, &hr);
    EXPECT_EQ(hr, E_OBJECT_MISSING);
    EXPECT_EQ(Read(none, SvarBlockBytes({})), E_OBJECT_MISSING);
    CScenarioVariable unnamed;
    ASSERT_EQ(unnamed.Create(3), S_OK);
    // A space without names has nothing to write and is refused, yet it accepts an empty block.
    Written(unnamed, nullptr, &hr);
    EXPECT_EQ(hr, E_INVALID_DATA);
    EXPECT_EQ(Read(unnamed, SvarBlockBytes({})), S_OK);

    const std::vector<BYTE> intact = SvarBlockBytes({{"flag", 1}, {"Count", 2}});
    std::vector<BYTE> tag = intact;
    tag[0] = 's';
    std::vector<BYTE> crc = intact;
    crc.back() ^= 0x01;
    std::vector<BYTE> count = intact;
    // The count follows the four tag bytes. The limit itself is already too many.
    StoreLe32(count.data() + 4, SvarFormat::kCountLimit);
    std::vector<BYTE> longName;
    AppendBytes(longName, "SVAR", 4);
    AppendLe32(longName, 1);
    AppendLe32(longName, SvarFormat::kMaxNameLength + 1);
    // Adds the name's bytes and eight more, so that the refusal comes from the length and not from
    // reaching the end of the file.
    longName.resize(longName.size() + SvarFormat::kMaxNameLength + 8, 0);

    const ReadCase cases[] = {
        {"intact", intact, S_OK},
        {"tag", tag, E_DAMAGED_DATA},
        {"CRC", crc, E_DAMAGED_DATA},
        {"count at its limit", count, E_DAMAGED_DATA},
        {"name beyond 1024 bytes", longName, E_DAMAGED_DATA},
        {"cut short", std::vector<BYTE>(intact.begin(), intact.end() - 1), E_END_OF_FILE},
        {"a name no longer defined", SvarBlockBytes({{"flag", 9}, {"gone", 1}, {"Count", 9}}), E_DAMAGED_DATA},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        *space.FindSlot("flag") = 0;
        EXPECT_EQ(Read(space, c.bytes), c.expected);
    }
    // Values read before the refusal stay stored.
    EXPECT_EQ(*space.FindSlot("flag"), 9);
    EXPECT_EQ(*space.FindSlot("Count"), 2);
}

}  // namespace
