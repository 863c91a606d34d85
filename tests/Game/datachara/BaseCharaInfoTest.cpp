/*
 * Checks calls made through the IBaseCharaInfo interface: which ones a battle character answers
 * itself, which reach the character bound behind it, and how flag tests depend on an overridden
 * getter.
 */
#include <gtest/gtest.h>

#include "Game/battlepart/Turnflow/FlowChar.h"
#include "Game/datachara/tsubomiCharaInfo.h"
#include "Lib/app/GameResult.h"

namespace {

TEST(BaseCharaInfoTest, ABattleCharacterAnswersItsOwnSlotsAndForwardsTheRest)
{
    CCharaInfo character;
    character.SetId(140);
    character.trainingAbility = 7;
    character.constructionAbility = 3;
    character.SetExtra0(5);
    character.SetMaxHP(100);
    character.SetHP(80);
    CBattleStatus status;
    // The chain runs from battle to status to character.
    status.Bind(&character);
    CFlowChar battle;
    battle.Bind(nullptr, &status, 1, 1);
    IBaseCharaInfo& info = battle;

    EXPECT_EQ(info.GetTrainingAbility(), 0);
    EXPECT_EQ(info.GetConstructionAbility(), 0);
    EXPECT_EQ(info.GetExtra0(), 0);
    // The value is dropped: the character keeps its 5.
    info.SetExtra0(9);
    EXPECT_EQ(character.GetExtra0(), 5);

    // 140 is shown as 140 - 122 = 18.
    EXPECT_EQ(info.GetDisplayNumber(), 18);
    // 80 + 50 is capped at the maximum of 100.
    EXPECT_TRUE(info.AddHP(50, false));
    EXPECT_EQ(character.GetHP(), 100);
    info.SetFlags(0x12);
    info.MaskFlags(0x10);
    EXPECT_TRUE(character.HasAllFlags(0x10));
    EXPECT_FALSE(character.HasAnyFlag(0x2));
    EXPECT_EQ(info.GetRecordSize(), 0u);
}

TEST(BaseCharaInfoTest, TheSecondFlagWordIsTheOneTheClassAnswers)
{
    class MapCharacter : public CCharaInfo {
    public:
        DWORD GetSecondFlags() const override { return 0x200; }
    };
    MapCharacter character;
    character.flags2 = 0x1;
    const IBaseCharaInfo& info = character;
    // 0x200 comes from the override. The field's 0x1 is not consulted, so asking for all of 0x201
    // fails.
    EXPECT_TRUE(info.HasAnyFlag2(0x201));
    EXPECT_FALSE(info.HasAllFlags2(0x201));
    EXPECT_FALSE(info.HasAnyFlag2(0x1));
}

}  // namespace
