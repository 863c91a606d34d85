/*
 * Checks the texts of the map's information messages. An index picks the format, which is filled
 * with a place's name, its first building and level, or a character's name. Bad indexes and null
 * arguments are refused, while a buffer that is too short still succeeds with a shortened text.
 */
#include "Game/slgpart/SLGInfoMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "support/StrategyMapTest.h"

namespace {

class SLGInfoMessagesTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        StrategyMapTest::SetUp();
        ASSERT_EQ(LoadMap(MapDesc::WithPlaces(2)), S_OK);
        BuildingRow hall;
        hall.name = "Hall";
        // One building with two levels of the same name, so that level 2 can be looked up.
        BuildingRow hallUp = hall;
        SetBuildings({{hall, hallUp}});
    }
    // A failure becomes a marker text, so one string comparison covers both the result code and
    // the message.
    static std::string Text(int index, const CSLGPlace* place)
    {
        char text[256] = {};
        const HRESULT hr = SLGMakeInfomationStr(text, sizeof text, index, place);
        return FAILED(hr) ? "<failed>" : text;
    }
};

TEST_F(SLGInfoMessagesTest, EachPlaceFormatTakesThePlaceNameAndTheBuildingOnesItsFirstBuilding)
{
    CSLGPlace& place = Place(0);
    std::strcpy(place.data->name, "Hill");
    // Building 1 at level 2, which the building messages print as "Hall Lv.2".
    place.buildings[0] = {1, 2, 0};
    // Ordered by message index. Entry 1 uses no name, entries 8 and 9 take the building, and entry
    // 11 is the bare place name.
    const char* const expected[SLG_INFO_MESSAGES] = {
        "[Hill] の行動開始",
        "移動先の拠点を選択してください",
        "[Hill] 行軍中",
        "[Hill] は待機しました",
        "[Hill] の行動完了",
        "[Hill] に到着しました",
        "[Hill] を占拠しました",
        "[Hill] を占拠されました",
        "[Hall Lv.2] の作成が完了しました。",
        "[Hall Lv.2] を撤去しました。",
        "[Hill] の訓練が完了しました",
        "Hill",
    };
    for (int i = 0; i < SLG_INFO_MESSAGES; ++i)
        EXPECT_EQ(Text(i, &place), expected[i]) << i;

    CSLGPlace& bare = Place(1);
    // Without a building the two building messages fail instead of printing an empty name.
    EXPECT_EQ(Text(8, &bare), "<failed>");
    EXPECT_EQ(Text(9, &bare), "<failed>");
    char text[16];
    // Valid indexes run from 0 to 11, so 12 is the first one past the end.
    EXPECT_EQ(SLGMakeInfomationStr(text, sizeof text, 12, &place), E_INVALIDARG);
    EXPECT_EQ(SLGMakeInfomationStr(text, sizeof text, -1, &place), E_INVALIDARG);
    EXPECT_EQ(SLGMakeInfomationStr(text, sizeof text, 5, nullptr), E_INVALIDARG);
    EXPECT_EQ(SLGInfoMessageFormat(SLG_INFO_MESSAGES), nullptr);
}

TEST_F(SLGInfoMessagesTest, NamesAreReadWithinTheirFieldsAndAShortBufferIsCutBetweenCharacters)
{
    CSLGPlace& place = Place(0);
    // The name fills its field without a terminator, so reading has to stop at the field's size.
    std::memset(place.data->name, 'P', sizeof place.data->name);
    EXPECT_EQ(Text(11, &place), std::string(sizeof place.data->name, 'P'));

    CSLGCharacter chara;
    std::memset(chara.name, 'C', sizeof chara.name);
    char text[64];
    ASSERT_EQ(SLGFormatCharaMessage(text, sizeof text, 0, &chara), S_OK);
    EXPECT_EQ(std::string(text), "[" + std::string(32, 'C') + "] の行動開始");
    EXPECT_EQ(SLGFormatCharaMessage(text, sizeof text, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(SLGFormatCharaMessage(nullptr, 0, 0, &chara), E_INVALIDARG);
    EXPECT_EQ(SLGFormatCharaMessage(text, sizeof text, 12, &chara), E_INVALIDARG);

    // Seven bytes hold "[Ann] " and the first byte of the next character, which is left out.
    std::strcpy(chara.name, "Ann");
    char tight[8];
    // Cutting the text isn't an error: the call still returns S_OK.
    ASSERT_EQ(SLGFormatCharaMessage(tight, sizeof tight, 0, &chara), S_OK);
    EXPECT_STREQ(tight, "[Ann] ");
}

}  // namespace
