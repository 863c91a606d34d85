/*
 * Loads small skin texts into a CSkinDatabase and checks its lookups by name and index. Image set
 * names are compared without regard to case and skin names exactly, a load replaces the contents
 * of the one before, and a skin name can be made once.
 */
#include "Common/WindowControl/SkinDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HandleFile.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

using AdvWindow::CSkinDatabase;

namespace {

class SkinDatabaseTest : public ::testing::Test {
protected:
    // Passes the text through a file handle as bytes without a terminating null; the false given
    // to Load picks the text form.
    HRESULT Load(const std::string& text)
    {
        return ReadThrough(folder, std::vector<BYTE>(text.begin(), text.end()), [&](HANDLE file) {
            return database.Load(file, static_cast<DWORD>(text.size()), false);
        });
    }

    TempFolder folder;
    CSkinDatabase database;
    ReportRecorder reports;
};

TEST_F(SkinDatabaseTest, ImageSetNamesIgnoreCaseAndSkinNamesDoNot)
{
    ASSERT_EQ(Load("Skin \"Normal\" { ImageSet \"Window\"; }\n"
                   "Skin \"Sepia\" { ImageSet \"WINDOW\"; }\n"
                   "Skin \"Night\" { ImageSet \"Dark\"; }\n"),
              S_OK);
    // Window and WINDOW share index 0, yet the skin Sepia still returns its own spelling.
    ASSERT_EQ(database.GetImageSetCount(), 2u);
    EXPECT_STREQ(database.ImageSetName(0), "Window");
    EXPECT_EQ(database.ImageSetIndex("window"), 0);
    EXPECT_EQ(database.ImageSetIndex("Dark"), 1);
    EXPECT_STREQ(database.FindWindowSkin("Sepia")->GetImageSetName(), "WINDOW");

    EXPECT_EQ(database.GetWindowSkinIndex("Night"), 2);
    EXPECT_EQ(reports.Count("error"), 0u);
    EXPECT_EQ(database.FindWindowSkin("normal"), nullptr);
    EXPECT_EQ(database.GetWindowSkinIndex("normal"), -1);
    // The two failed skin lookups raise the count from 0 to 2.
    EXPECT_EQ(reports.Count("error"), 2u);
    EXPECT_EQ(database.ImageSetName(2), nullptr);
    EXPECT_EQ(database.ImageSetIndex(nullptr), -1);
}

TEST_F(SkinDatabaseTest, FilesWithoutSkinsLoadEmpty)
{
    // Gives the following loads something to clear; otherwise counts of 0 would prove nothing.
    ASSERT_EQ(Load("Skin \"Normal\" { ImageSet \"Window\"; }\n"), S_OK);
    for (const std::string text : {"", "# no skins here\n"}) {
        EXPECT_EQ(Load(text), S_OK) << text;
        EXPECT_EQ(database.GetSkinCount(), 0u);
        EXPECT_EQ(database.GetImageSetCount(), 0u);
    }
}

TEST_F(SkinDatabaseTest, SkinsAreMadeOnceByName)
{
    CSkinDatabase::CSkinData* made = database.CreateSkin("Normal");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "Normal");
    EXPECT_EQ(database.CreateSkin("Normal"), nullptr);
    // A name of 260 characters is still accepted; 261 are refused.
    EXPECT_EQ(database.CreateSkin(std::string(261, 'n').c_str()), nullptr);
    EXPECT_NE(database.CreateSkin(std::string(260, 'n').c_str()), nullptr);
    CSkinDatabase::CSkinData* found = nullptr;
    EXPECT_EQ(database.FindSkin("Normal", &found), 0);
    EXPECT_EQ(found, made);
    EXPECT_EQ(database.AddImageSetName("Window"), 0);
    EXPECT_EQ(database.AddImageSetName("WiNdOw"), 0);
    EXPECT_EQ(database.AddImageSetName("Frame"), 1);
}

}  // namespace
