/*
 * Tests the range check for user-defined characters and their mapping to a code and face of the
 * private fonts. A mapping exists only between LoadEudcDefinitions and ReleaseEudc, and this state
 * is global, so the fixture releases it after each test.
 */
#include "Common/TextControl/Eudc.h"

#include <gtest/gtest.h>

#include "Lib/app/GameResult.h"
#include "fixtures/EudcFontFiles.h"
#include "support/LoggedFolderTest.h"

namespace {

class EudcTest : public LoggedFolderTest {
protected:
    void TearDown() override
    {
        ReleaseEudc();
        LoggedFolderTest::TearDown();
    }
    std::string DataFolder() const { return folder.Game(""); }
};

TEST_F(EudcTest, TheUserDefinedRange)
{
    struct Case {
        UINT code;
        bool external;
    };
    // Lead bytes run from 0xF0 to 0xF8 and trail bytes from 0x40 to 0xFC without 0x7F, as in
    // Shift-JIS. The false cases sit just outside these limits, or are ordinary characters.
    for (const Case c : {Case{0xF040, true}, Case{0xF8FC, true}, Case{0xF07E, true}, Case{0xF080, true},
                         Case{0xF07F, false}, Case{0xF0FD, false}, Case{0xF03F, false}, Case{0xF940, false},
                         Case{0xEFFF, false}, Case{0xEA40, false}, Case{0x41, false}})
        EXPECT_EQ(IsEudcCode(c.code), c.external) << std::hex << c.code;
}

TEST_F(EudcTest, CharactersMapToTheirPrivateFaces)
{
    WriteEudcFontFiles(folder.Path().string(), GamePrivateFonts());
    ASSERT_EQ(LoadEudcDefinitions(DataFolder().c_str()), S_OK);
    struct Case {
        UINT code;
        UINT mapped;
        DWORD face;
    };
    for (const Case c : {Case{0xF040, 'A', EUDC_FACE_SINGLE_BYTE}, Case{0xF041, 0xE000, EUDC_FACE_DOUBLE_BYTE}}) {
        UINT code = c.code;
        DWORD face = 0;
        EXPECT_TRUE(MapEudcChar(&code, &face));
        EXPECT_EQ(code, c.mapped);
        EXPECT_EQ(face, c.face);
    }
    UINT unknown = 0xF042;
    // The 7 is a marker: a failed lookup must leave both the code and the face alone, so a caller
    // can go on with its own values.
    DWORD face = 7;
    EXPECT_FALSE(MapEudcChar(&unknown, &face));
    EXPECT_EQ(unknown, 0xF042u);
    EXPECT_EQ(face, 7u);
    EXPECT_FALSE(MapEudcChar(nullptr, &face));

    ReleaseEudc();
    UINT released = 0xF040;
    EXPECT_FALSE(MapEudcChar(&released, &face));
}

TEST_F(EudcTest, AMissingDefinitionFails)
{
    // This must come first, while the folder is still empty; the file written below would hide the
    // missing-file result.
    EXPECT_EQ(LoadEudcDefinitions(DataFolder().c_str()), E_FILE_NOT_FOUND);
    EXPECT_EQ(LoadEudcDefinitions(nullptr), E_INVALIDARG);
    folder.WriteBytes("eudd.def", {'b', 'a', 'd', ';', '\n'});
    EXPECT_TRUE(FAILED(LoadEudcDefinitions(DataFolder().c_str())));
}

}  // namespace
