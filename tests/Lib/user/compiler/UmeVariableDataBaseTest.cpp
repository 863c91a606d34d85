/*
 * Checks a table of named ids that is sorted by name and walked with a position stored in the
 * database itself. Records go in through Add, which refuses a name already present, and come out
 * by name or through GetFirst and GetNext.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Lib/app/GameResult.h"
#include "Lib/user/compiler/UmeVariableDataBase.h"
#include "support/LoggedFolderTest.h"

namespace {

UmeVariableDefinition Definition(WORD id, const char* name)
{
    // The zeroed record and the copy limit of one byte less than the field keep the name
    // terminated; a longer name is cut.
    UmeVariableDefinition record{id, {}};
    std::strncpy(record.name, name, sizeof record.name - 1);
    return record;
}

std::vector<std::string> NamesInOrder(CUmeVariableDataBase& database)
{
    std::vector<std::string> names;
    UmeVariableDefinition record{};
    // The walk moves the database's own position, so the parameter cannot be const.
    for (bool more = database.GetFirst(&record); more; more = database.GetNext(&record))
        names.push_back(record.name);
    return names;
}

class UmeVariableDataBaseTest : public LoggedFolderTest {};

TEST_F(UmeVariableDataBaseTest, KeepsNamesInByteOrder)
{
    CUmeVariableDataBase database;
    UmeVariableDefinition record{};
    EXPECT_FALSE(database.GetFirst(&record));
    EXPECT_FALSE(database.GetNext(&record));

    for (const UmeVariableDefinition& definition :
         {Definition(3, "b"), Definition(0x8001, "B"), Definition(2, "\x82\xA0"), Definition(1, "a")})
        ASSERT_EQ(database.Add(&definition), S_OK);
    // Bytes compare as unsigned: 0x42, 0x61, 0x62, 0x82. With signed comparison the last name
    // would come first.
    EXPECT_EQ(NamesInOrder(database), (std::vector<std::string>{"B", "a", "b", "\x82\xA0"}));
    // After the last record GetNext stays false.
    EXPECT_FALSE(database.GetNext(&record));
    EXPECT_FALSE(database.GetNext(&record));

    const UmeVariableDefinition* found = database.Find("B");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 0x8001);
    EXPECT_EQ(database.Find("c"), nullptr);
    EXPECT_EQ(database.Find(nullptr), nullptr);

    const UmeVariableDefinition duplicate = Definition(9, "a");
    EXPECT_EQ(database.Add(&duplicate), E_OBJECT_EXISTS);
    EXPECT_EQ(database.Add(nullptr), E_INVALIDARG);
    // The refused duplicate did not overwrite the id stored first.
    EXPECT_EQ(database.Find("a")->id, 1);
    // Adding moves the iteration to the end.
    ASSERT_TRUE(database.GetFirst(&record));
    const UmeVariableDefinition more = Definition(4, "c");
    ASSERT_EQ(database.Add(&more), S_OK);
    EXPECT_FALSE(database.GetNext(&record));
    EXPECT_FALSE(database.GetFirst(nullptr));

    database.Clear();
    EXPECT_EQ(database.GetCount(), 0u);
    EXPECT_FALSE(database.GetFirst(&record));
}

}  // namespace
