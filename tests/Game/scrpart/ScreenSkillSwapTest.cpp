/*
 * Tests the screen that exchanges a god beast's equipped skills for those its acquired wills
 * grant. Prepare builds a skill table in which will k grants skill k, gives the first character
 * its wills and puts skill 1 in slot 0; further slots are filled with Equip before OpenSwap brings
 * the screen to its Main state. Tests then set the focus directly, press keys and compare the
 * slots, the candidate list and the scroll offset. Skills are compared by address, since slots,
 * candidates and the Skill helper all point into the same global skill array.
 */
#include "Game/scrpart/ScreenSkillSwap.h"

#include <gtest/gtest.h>

#include "support/SkillScreenTest.h"

namespace {

using SwapWork = CScreenSkillSwapWork;

// God beast 1's skills 1 to n, skill k of type types[k - 1]; will k grants skill k.
std::vector<SkillRow> SkillRows(const std::vector<int>& types)
{
    std::vector<SkillRow> rows;
    for (size_t k = 0; k < types.size(); ++k) {
        SkillRow row;
        // The local id counts from 1 and equals the will that grants the skill. With types {1, 1,
        // 2} the last row gets global id 102, local id 3, name "W3" and type 2.
        row.globalId = DWORD(100 + k);
        row.localId = DWORD(k + 1);
        row.name = "W" + std::to_string(k + 1);
        row.type = types[k];
        row.maxUses = 6;
        row.timing = 2;
        row.colour = 2;
        rows.push_back(row);
    }
    return rows;
}

class ScreenSkillSwapTest : public SkillShowTest {
protected:
    // Two characters with god beast 1; the first has acquired `acquired` wills and holds skill 1 in slot 0.
    void Prepare(const std::vector<int>& types, int acquired)
    {
        std::vector<SkillPermanentWillRow> wills;
        for (size_t k = 0; k < types.size(); ++k)
            wills.push_back({DWORD(k + 1), DWORD(k + 1)});
        SetSkillTable(1, SkillRows(types), wills);
        MakeCharacters(2);
        for (CSLGCharacter& c : characters) {
            c.godBeast.id = 1;
            c.godBeast.number = 2;
        }
        // Only the first character acquires wills; a test that needs them on the second writes
        // them itself.
        for (int i = 0; i < acquired; ++i)
            GodBeast(0).learnedWills[i] = i + 1;
        // Equip looks the skill up in the global array, so it can run only after SetSkillTable and
        // MakeCharacters.
        Equip(0, 0, 0, 1);
        LoadDialogSkins();
        ASSERT_TRUE(control.InitRoot()) << "the exchange question's dialog";
        WriteArchive();
    }
    CGodBeastInfo& GodBeast(int n) { return characters[size_t(n)].godBeast; }
    // type is an index from 0 while the types in the skill rows count from 1, and skill counts
    // from 1 while records count from 0. Nothing here compares the skill's type with the slot's,
    // so the caller has to match them: skill 3 of types {1, 1, 2, 2} has type 2 and belongs in
    // type index 1.
    void Equip(int n, int type, int slot, int skill)
    {
        GodBeast(n).slots[type][slot].Bind(g_SkillArrays[0].GetRecord(DWORD(skill - 1)));
    }
    SwapWork* Swap() { return Screen<SwapWork>(); }
    // The limit counts frames. A state that is already reached returns true without a step.
    bool StepUntilSwap(SwapWork::StateFunction state, int limit = 100)
    {
        for (int i = 0; i < limit && !(Swap() && Swap()->stateFunction == state); ++i)
            Step();
        return Swap() && Swap()->stateFunction == state;
    }
    void OpenSwap()
    {
        request.kind = EXCL_SCREEN_SKILL_SWAP;
        ASSERT_EQ(Open(), S_OK);
        InjectKey(window.handle, VK_CONTROL, true);
        ASSERT_TRUE(StepUntilSwap(&SwapWork::Main, 200));
        InjectKey(window.handle, VK_CONTROL, false);
        Step();
        SystemSoundRequest = -1;
    }
    // Sets the focus without going through key navigation, so the pair must be one the screen
    // could reach itself.
    void Focus(int group, int cursor)
    {
        Swap()->group = group;
        Swap()->cursor = cursor;
    }
    const CSkillInfo* Skill(int k) { return g_SkillArrays[0].GetRecord(DWORD(k - 1)); }
};

}  // namespace

TEST_F(ScreenSkillSwapTest, TheListHoldsTheUnequippedWillsOfTheFirstSlotsType)
{
    Prepare({1, 1, 2, 1, 1}, 5);
    Equip(0, 0, 1, 4);
    OpenSwap();
    const SwapWork& swap = *Swap();
    EXPECT_EQ(swap.listedType, 0);
    EXPECT_EQ(swap.CandidateCount(), 2) << "wills 2 and 5: 1 and 4 are in slots, 3 is of another type";
    EXPECT_EQ(swap.list[0], 2);
    EXPECT_EQ(swap.list[1], 5);
    EXPECT_EQ(swap.candidates[1].entry->skill, Skill(5));
    EXPECT_EQ(swap.candidates[1].entry->uses, 6) << "a candidate shows its full uses";
    // FindSkillWill returns the will's number, counted from 1, or -1 when there is no skill.
    // IsWillSkillEquipped takes that same number.
    EXPECT_EQ(FindSkillWill(&characters[0], Skill(4)), 4);
    EXPECT_EQ(FindSkillWill(&characters[0], nullptr), -1);
    EXPECT_EQ(IsWillSkillEquipped(&characters[0], 4), 1);
    EXPECT_EQ(IsWillSkillEquipped(&characters[0], 2), 0);
    EXPECT_EQ(swap.group, SwapWork::GROUP_SLOTS);
    EXPECT_EQ(swap.cursor, 0);
}

TEST_F(ScreenSkillSwapTest, NineCandidatesScrollOnceFromTheLastByDownOrDecide)
{
    // Ten wills less the one in slot 0 leave nine candidates. Eight are visible at a time, so the
    // offset can go no further than 9 - 8 = 1.
    Prepare(std::vector<int>(10, 1), 10);
    OpenSwap();
    ASSERT_EQ(Swap()->CandidateCount(), 9);
    const screen_test::Picture drawn = Step();
    EXPECT_FALSE(drawn.Differs(drawn.At(120, 510), EXCL_SCROLL_COLOUR, 12)) << "the up button, disabled";
    // Cursor 7 is the last of the eight visible places.
    Focus(SwapWork::GROUP_CANDIDATES, 7);
    Press(VK_DOWN);
    EXPECT_EQ(Swap()->group, SwapWork::GROUP_SCROLL);
    EXPECT_EQ(Swap()->cursor, SwapWork::SCROLL_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(Swap()->scrollOffset, 1);
    EXPECT_NE(Swap()->scroll[SwapWork::SCROLL_UP].state, SKILL_SWAP_BUTTON_DISABLED);
    // The list is already at its end, so this press changes no offset and moves the focus to the
    // up button, the only one still usable.
    Press(VK_DOWN);
    EXPECT_EQ(Swap()->scrollOffset, 1) << "down works once";
    EXPECT_EQ(Swap()->cursor, SwapWork::SCROLL_UP) << "the cursor settles on the usable button";
    Press(VK_RETURN);
    EXPECT_EQ(Swap()->scrollOffset, 0);
}

TEST_F(ScreenSkillSwapTest, EightCandidatesHaveNoScrollButtons)
{
    Prepare(std::vector<int>(9, 1), 9);
    OpenSwap();
    ASSERT_EQ(Swap()->CandidateCount(), 8);
    Focus(SwapWork::GROUP_CANDIDATES, 7);
    Press(VK_DOWN);
    EXPECT_EQ(Swap()->group, SwapWork::GROUP_ICONS);
    // The spot where the test above finds the up button must show plain background here.
    const screen_test::Picture drawn = Step();
    EXPECT_FALSE(drawn.Differs(drawn.At(120, 510), EXCL_BACKGROUND_COLOUR, 12)) << "no button drawn";
}

TEST_F(ScreenSkillSwapTest, RightFromTheUpButtonGoesToSlotZeroWhileExchangeIsDisabled)
{
    // Ten candidates allow an offset of 10 - 8 = 2, which the two presses of Return below use up.
    Prepare(std::vector<int>(11, 1), 11);
    OpenSwap();
    ASSERT_EQ(Swap()->CandidateCount(), 10);
    Focus(SwapWork::GROUP_SCROLL, SwapWork::SCROLL_DOWN);
    Press(VK_RETURN);
    Press(VK_RETURN);
    ASSERT_EQ(Swap()->scrollOffset, 2);
    Focus(SwapWork::GROUP_SCROLL, SwapWork::SCROLL_UP);
    // No slot and candidate are chosen yet, so the exchange button is disabled and Right passes
    // over it to the slots.
    Press(VK_RIGHT);
    EXPECT_EQ(Swap()->group, SwapWork::GROUP_SLOTS);
    EXPECT_EQ(Swap()->cursor, 0);
}

TEST_F(ScreenSkillSwapTest, ASlotIsMarkedThenOpensItsCard)
{
    Prepare({1, 1, 2, 2}, 4);
    Equip(0, 1, 0, 3);
    OpenSwap();
    // Slots are numbered through both types with three to a type, so number 3 is slots[1][0], the
    // one equipped above.
    Focus(SwapWork::GROUP_SLOTS, 3);
    Press(VK_RETURN);
    EXPECT_EQ(Swap()->markedSlot, 3);
    EXPECT_EQ(Swap()->listedType, 1);
    EXPECT_EQ(Swap()->list[0], 4) << "the second type's candidates";
    EXPECT_TRUE(Swap()->slots[3].active);
    EXPECT_FALSE(Swap()->slots[0].active);
    // The first Return marked the slot; a second one on the marked slot opens its card.
    Press(VK_RETURN);
    ASSERT_TRUE(StepUntilSwap(&SwapWork::CardInput));
    EXPECT_EQ(Swap()->cards, SwapWork::CARDS_A);
    EXPECT_EQ(Swap()->cardA.entry, Swap()->slots[3].entry);
}

TEST_F(ScreenSkillSwapTest, WithCardBASlotOfAnotherTypeClosesEveryCard)
{
    Prepare({1, 1, 2}, 3);
    Equip(0, 1, 0, 3);
    OpenSwap();
    Focus(SwapWork::GROUP_CANDIDATES, 0);
    // As with slots, the first Return selects the candidate and the second opens card B.
    Press(VK_RETURN);
    Press(VK_RETURN);
    ASSERT_TRUE(StepUntilSwap(&SwapWork::CardInput));
    ASSERT_EQ(Swap()->cards, SwapWork::CARDS_B);
    EXPECT_EQ(Swap()->cardGroup, SwapWork::CARD_GROUP_SLOTS);
    EXPECT_EQ(Swap()->cardCursor, 0) << "the first usable slot of card B's type";
    // The first sound a frame requests is the one played.
    SystemSoundRequest = -1;
    // Slots 1 and 2 are empty, so Down goes from 0 straight to 3.
    Press(VK_DOWN);
    EXPECT_EQ(Swap()->cardCursor, 3);
    EXPECT_EQ(SystemSoundRequest, TSU_SOUND_CHANGED) << "every change of slot";
    SystemSoundRequest = -1;
    Press(VK_UP);
    EXPECT_EQ(Swap()->cardCursor, 0);
    EXPECT_EQ(SystemSoundRequest, TSU_SOUND_CHANGED);
    Press(VK_DOWN);
    // Slot 3 holds a skill of the second type while card B shows one of the first, so the two
    // cannot be paired and the screen returns to Main.
    Press(VK_RETURN);
    ASSERT_TRUE(StepUntilSwap(&SwapWork::Main));
    EXPECT_EQ(Swap()->cards, SwapWork::CARDS_NONE);
}

TEST_F(ScreenSkillSwapTest, TheExchangeSwapsTheSlotAndTheCandidateAfterYes)
{
    Prepare({1, 1, 1}, 3);
    OpenSwap();
    EXPECT_EQ(Swap()->exchangeLabel.state, SKILL_SWAP_BUTTON_DISABLED);
    Press(VK_RETURN);
    EXPECT_EQ(Swap()->exchangeLabel.state, SKILL_SWAP_BUTTON_DISABLED) << "a slot alone";
    // The candidates are wills 2 and 3, so place 1 is will 3. With slot 0 already marked, this
    // completes the pair the exchange button needs.
    Focus(SwapWork::GROUP_CANDIDATES, 1);
    Press(VK_RETURN);
    EXPECT_NE(Swap()->exchangeLabel.state, SKILL_SWAP_BUTTON_DISABLED);
    Focus(SwapWork::GROUP_EXCHANGE, 0);
    Press(VK_RETURN);
    ASSERT_TRUE(StepUntilSwap(&SwapWork::WaitQuery, 5));
    AnswerQueryIn(Swap()->queryTask, true);
    Step();
    const GodBeastSkillSlot& slot = GodBeast(0).slots[0][0];
    EXPECT_EQ(slot.skill, Skill(3));
    EXPECT_EQ(slot.uses, 0);
    // The exchange changes the slot in place, so the shown card keeps pointing at the same slot
    // object.
    EXPECT_EQ(Swap()->slots[0].entry, &slot);
    EXPECT_EQ(Swap()->list[1], 1) << "the old skill's will at the same position";
    EXPECT_EQ(Swap()->candidates[1].entry->skill, Skill(1));
    EXPECT_EQ(Swap()->list[0], 2);
}

// A replaced skill that no acquired will grants leaves the list instead of a hole in it.
TEST_F(ScreenSkillSwapTest, AnExchangeForASkillOfNoWillDropsTheCandidate)
{
    Prepare({1, 1, 1, 1}, 3);
    // Skill 4 sits in the slot although only wills 1 to 3 are acquired, so no acquired will can
    // bring it back into the list.
    Equip(0, 0, 0, 4);
    OpenSwap();
    ASSERT_EQ(Swap()->CandidateCount(), 3);
    Swap()->markedSlot = 0;
    // Calls the exchange directly, without the question. Will 1 leaves the list {1, 2, 3} for the
    // slot, and the rest closes up to {2, 3} with the third card emptied.
    ASSERT_EQ(Swap()->Exchange(0, 0, 0), S_OK);
    EXPECT_EQ(GodBeast(0).slots[0][0].skill, Skill(1));
    EXPECT_EQ(Swap()->CandidateCount(), 2);
    EXPECT_EQ(Swap()->list[0], 2);
    EXPECT_EQ(Swap()->list[1], 3);
    EXPECT_EQ(Swap()->candidates[1].entry->skill, Skill(3));
    EXPECT_EQ(Swap()->candidates[2].entry, nullptr);
}

TEST_F(ScreenSkillSwapTest, MoreThanSeventyWillsOfOneTypeListTheFirstSeventy)
{
    Prepare(std::vector<int>(GOD_BEAST_LEARNED_WILLS, 1), GOD_BEAST_LEARNED_WILLS);
    // With the slot emptied no will is left out and list entry 69 is will 70. If skill 1 stayed
    // equipped the list would begin at will 2 and that entry would be 71.
    GodBeast(0).slots[0][0] = GodBeastSkillSlot{};
    OpenSwap();
    EXPECT_EQ(Swap()->CandidateCount(), SKILL_SWAP_LIST);
    EXPECT_EQ(Swap()->list[SKILL_SWAP_LIST - 1], SKILL_SWAP_LIST);
}

TEST_F(ScreenSkillSwapTest, SwitchingCharacterListsItsFirstUsableSlotsType)
{
    Prepare({1, 2, 2}, 3);
    for (int i = 0; i < 3; ++i)
        GodBeast(1).learnedWills[i] = i + 1;
    // The second character's only equipped skill is of the second type, so that type is listed. Of
    // its wills 2 and 3 the first is equipped, which leaves will 3.
    Equip(1, 1, 1, 2);
    OpenSwap();
    EXPECT_EQ(Swap()->listedType, 0);
    Focus(SwapWork::GROUP_ICONS, 1);
    Press(VK_RETURN);
    EXPECT_EQ(request.current, 1);
    EXPECT_EQ(Swap()->listedType, 1);
    EXPECT_EQ(Swap()->CandidateCount(), 1);
    EXPECT_EQ(Swap()->list[0], 3);
    EXPECT_EQ(Swap()->icons[1].state, EXCL_ICON_CURRENT);
    EXPECT_EQ(Swap()->markedSlot, -1);
}

TEST_F(ScreenSkillSwapTest, BackClosesTheMenu)
{
    Prepare({1}, 1);
    OpenSwap();
    Press(VK_ESCAPE);
    // Closing takes several frames; the limit ends the loop if the task never finishes.
    for (int i = 0; i < 100 && IsTaskActive(managerTask); ++i)
        Step();
    EXPECT_FALSE(IsTaskActive(managerTask));
    EXPECT_EQ(request.status, EXCL_STATUS_DONE);
}
