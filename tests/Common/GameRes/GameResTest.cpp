/*
 * Checks the lookup tables for virtual buttons and cast members, probing single answers and then
 * walking the rows themselves. The cast test opens a log in a temporary folder and reads it back
 * while it is still open, since a bad row number can show both in the returned default and in the
 * log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Common/GameRes/GameRes.h"
#include "Lib/app/Report.h"
#include "fixtures/LogReader.h"
#include "support/TempFolder.h"

namespace {

TEST(GameResTest, VirtualButtonNames)
{
    EXPECT_STREQ(GetVirtualButtonName(0x8), "選択 ↑");
    // 0x18 is 0x8 and 0x10 together, which equals no row's value, so a combination gets no name.
    EXPECT_STREQ(GetVirtualButtonName(0x18), "unknown");
    EXPECT_STREQ(GetVirtualButtonName(0xFFFFFFFF), "なし");
    EXPECT_STREQ(GetVirtualButtonName(0x10000000), "カメラ ズームアウト");
    EXPECT_STREQ(GetVirtualButtonDescription(0x80), "決定します。");
    EXPECT_STREQ(GetVirtualButtonDescription(0x1), "");
    // This is 1 << 29, just past the last single bit, 1 << 28 (0x10000000).
    EXPECT_STREQ(GetVirtualButtonDescription(0x20000000), "unknown");

    // 29 single bits in rising order, then "no action".
    for (UINT i = 0; i + 1 < VIRTUAL_BUTTON_COUNT; ++i)
        EXPECT_EQ(VirtualButtonTable[i].bit, 1u << i);
    EXPECT_EQ(VirtualButtonTable[VIRTUAL_BUTTON_COUNT - 1].bit, INPUT_ACTION_NONE);
}

TEST(GameResTest, CastTable)
{
    TempFolder folder;
    InitLog();
    ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));

    EXPECT_EQ(FindCastByName("未分類"), 2);
    EXPECT_EQ(FindCastByName("隊長"), 7);
    EXPECT_EQ(FindCastByName(GetCastName(12)), 12);
    EXPECT_EQ(FindCastByName("誰か"), -1);
    EXPECT_EQ(FindCastByName(nullptr), -1);
    EXPECT_STREQ(GetCastName(0), "その他女性");
    EXPECT_STREQ(GetCastName(19), "unknown");

    EXPECT_EQ(GetCastColour(0), 0xF0F0FFu);
    EXPECT_EQ(GetCastColour(1), 0xFFEFEEu);
    EXPECT_EQ(GetCastColour(2), 0xEEEEEEu);
    EXPECT_TRUE(GetCastVoiceFlag(1));
    EXPECT_FALSE(GetCastListFlag(2));
    // Valid rows, failed name searches and GetCastName(19) write nothing, so the three records
    // read below come from the three calls with row 19 that follow.
    EXPECT_EQ(ReadLogFile(folder.Host("test.log")).records.size(), 0u);
    EXPECT_EQ(GetCastColour(19), 0xFFFFFFu);
    EXPECT_FALSE(GetCastVoiceFlag(19));
    EXPECT_FALSE(GetCastListFlag(19));
    const LogContents log = ReadLogFile(folder.Host("test.log"));
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].text, "error");
    EndLog();

    // Names and aliases must not shadow each other.
    std::set<std::string> names;
    for (UINT row = 0; row < CAST_COUNT; ++row) {
        EXPECT_TRUE(names.insert(CastTable[row].name).second);
        // A row may have no alias list; otherwise a null pointer ends it.
        for (const char* const* alias = CastAliasTable[row]; alias && *alias; ++alias)
            EXPECT_TRUE(names.insert(*alias).second);
    }
}

}  // namespace
