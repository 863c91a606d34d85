#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Common/Utilitys/Utility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "support/TempFolder.h"

namespace {

class ResolveDefinitionFileTest : public ::testing::Test {
protected:
    void SetUp() override { InitLog(); }
    void TearDown() override { EndLog(); }

    void Touch(const std::string& name) { std::ofstream(folder.Host(name)) << "leaf;"; }

    TempFolder folder;
    char path[DEFINITION_FILE_PATH_SIZE];
    bool compiled = false;
};

TEST_F(ResolveDefinitionFileTest, PrefersTheTextForm)
{
    const std::string stem = folder.Game("skin");
    EXPECT_EQ(ResolveDefinitionFile(path, stem.c_str(), &compiled), E_FILE_NOT_FOUND);
    Touch("skin.bin");
    ASSERT_EQ(ResolveDefinitionFile(path, stem.c_str(), &compiled), S_OK);
    EXPECT_EQ(path, stem + ".bin");
    EXPECT_TRUE(compiled);
    Touch("skin.def");
    ASSERT_EQ(ResolveDefinitionFile(path, stem.c_str(), &compiled), S_OK);
    EXPECT_EQ(path, stem + ".def");
    EXPECT_FALSE(compiled);
}

TEST_F(ResolveDefinitionFileTest, AFolderIsNoDefinitionFile)
{
    std::filesystem::create_directory(folder.Host("cur.def"));
    Touch("cur.bin");
    ASSERT_EQ(ResolveDefinitionFile(path, folder.Game("cur").c_str(), &compiled), S_OK);
    EXPECT_EQ(path, folder.Game("cur") + ".bin");
    EXPECT_TRUE(compiled);
}

TEST_F(ResolveDefinitionFileTest, StemsUpTo260Characters)
{
    const size_t room = MAX_PATH - folder.Game("").size();
    const std::string name(room, 'n');
    const std::string stem = folder.Game(name);
    ASSERT_EQ(stem.size(), static_cast<size_t>(MAX_PATH));
    Touch(name + ".bin");
    ASSERT_EQ(ResolveDefinitionFile(path, stem.c_str(), &compiled), S_OK);
    EXPECT_EQ(path, stem + ".bin");
    EXPECT_EQ(ResolveDefinitionFile(path, (stem + "n").c_str(), &compiled), E_INVALIDARG);
    EXPECT_EQ(ResolveDefinitionFile(path, nullptr, &compiled), E_INVALIDARG);
}

}  // namespace
