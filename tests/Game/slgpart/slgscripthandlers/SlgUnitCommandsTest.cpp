/*
 * Exercises the script commands that edit the player's units: emptying them, setting flags and ip,
 * moving characters between roles, and giving destinations. Each test builds units and characters
 * in the global unit controller, runs one or more commands, then reads the controller back. A true
 * result from a run means the script may go on, even if a box was reported; false marks a fatal
 * refusal. Unit numbers run from 1 to 6, and several commands take 0 for all of them. Tests about
 * destinations first need a map scene to be open, since places are looked up by name.
 */
#include "Game/slgpart/slgscripthandlers/SlgUnitCommands.h"

#include <gtest/gtest.h>

#include "fixtures/MapWriter.h"
#include "support/SlgCommandTest.h"

namespace {

class SlgUnitCommandsTest : public SlgCommandTest {
protected:
    // Two places, "P0" and "P1", from a generated map.
    void LoadPlaces()
    {
        MapArchive({{"map01.wed", MapDesc::WithPlaces(2).Link(0, 1)}}).Write(folder.Host("WED.arc"));
        // A failed ASSERT leaves just this helper and the calling test runs on, which is why a
        // caller that uses the places should check them for null itself.
        ASSERT_EQ(mcrSLGOpenActiveScene("map01.wed"), S_OK);
    }
    static CSLGPlace* PlaceNamed(const char* name) { return g_SLGPlaceCtrl.FindPlace(name); }
};

TEST_F(SlgUnitCommandsTest, PartyClearEmptiesOneUnitOrAllSixAndAnEmptySlotIsFatal)
{
    Chara(1, "a", 100, 1, 0);
    Chara(2, "b", 100, 2, 1);
    // Number 2 must leave unit 1 untouched; the following run with 0 then empties what remains.
    ASSERT_TRUE(RunCommand(177, {A::Int(2)}));
    EXPECT_EQ(Unit(2)->GetCharaCount(), 0);
    EXPECT_EQ(Unit(1)->GetCharaCount(), 1);
    ASSERT_TRUE(RunCommand(177, {A::Int(0)}));
    EXPECT_EQ(Unit(1)->GetCharaCount(), 0);
    EXPECT_TRUE(ReachedMarker());

    // 7 and above are refused with the box and the script goes on.
    ASSERT_TRUE(RunCommand(177, {A::Int(7)}));
    EXPECT_EQ(reports.Count("部隊番号の指定が不正です。"), 1u);

    // With unit 4 deleted, the all-units form meets a gap and fails, unlike the number 7 above,
    // which is reported and passed over.
    g_SLGUnitCtrl.DeleteUnit(Unit(4), false, false);
    EXPECT_FALSE(RunCommand(177, {A::Int(0)}));
}

TEST_F(SlgUnitCommandsTest, LockIPAndAllRounderActOnOneUnitOrTheWholeList)
{
    // Order matters for the two 280 commands: the first clears the flag on all units, the second
    // sets it on unit 5 alone. Swapped, unit 5 would end cleared too. The 9000 given to 205
    // exceeds the limit and has to be cut down to it.
    ASSERT_TRUE(RunCommands({Command(178, {A::Int(3), A::Int(1)}), Command(205, {A::Int(0), A::Int(9000)}),
                             Command(280, {A::Int(0), A::Int(0)}), Command(280, {A::Int(5), A::Int(1)})}));
    EXPECT_TRUE(ReachedMarker());
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ((Unit(n)->flags & SLG_UNIT_LOCKED) != 0, n == 3) << n;
        EXPECT_EQ(Unit(n)->ip, SLG_IP_LIMIT) << "held within the limit";
        EXPECT_EQ((Unit(n)->flags & SLG_UNIT_ALL_ROUNDER_ALLOWED) != 0, n == 5) << n;
    }
    ASSERT_TRUE(RunCommand(178, {A::Int(0), A::Int(0)}));
    EXPECT_EQ(Unit(3)->flags & SLG_UNIT_LOCKED, 0u);
}

TEST_F(SlgUnitCommandsTest, AnEmptySlotOfTheCommandsOnOneUnitIsReportedAndFatal)
{
    g_SLGUnitCtrl.DeleteUnit(Unit(2), false, false);
    // The three commands take the same two arguments, unit 2 and a value, so one loop covers them.
    // A fresh recorder per round keeps the expected count at exactly one.
    for (const WORD id : {178, 205, 280}) {
        ReportRecorder recorder;
        EXPECT_FALSE(RunCommand(id, {A::Int(2), A::Int(1)})) << id;
        EXPECT_EQ(recorder.Count("指定されたユニットＩＤ [2] を持つユニットは存在していません。"), 1u) << id;
    }
}

TEST_F(SlgUnitCommandsTest, IsEnableAllRounderModeReadsTheFlagIntoRv)
{
    Unit(2)->flags |= SLG_UNIT_ALL_ROUNDER_ALLOWED;
    Unit(3)->flags &= ~SLG_UNIT_ALL_ROUNDER_ALLOWED;
    // The SET between the two reads saves the first answer in v1, because the second 281
    // overwrites rv. Without it the result 1 for unit 2 would be lost.
    ASSERT_TRUE(RunCommands({Command(281, {A::Int(2)}), Command(ScriptId::SET, {A::Var(V(1)), A::Var(kRv)}),
                             Command(281, {A::Int(3)})}));
    EXPECT_EQ(Var(V(1)), 1);
    EXPECT_EQ(Var(kRv), 0);

    // Starting from 5 proves that the refused command writes 0 itself instead of leaving rv as it
    // was.
    Var(kRv) = 5;
    ASSERT_TRUE(RunCommand(281, {A::Int(7)}));
    EXPECT_EQ(Var(kRv), 0) << "7 and above: the box, rv 0";
    EXPECT_EQ(reports.Count("部隊番号の指定が不正です。"), 1u);
    EXPECT_FALSE(RunCommand(281, {A::Int(0)})) << "0 names no unit here";
}

TEST_F(SlgUnitCommandsTest, SetCharaMovesTheCharacterAndZeroesBothUnitsIP)
{
    CSLGCharacter* const mover = Chara(10, "mover", 100, 1, 0);
    Chara(11, "stays", 100, 2, 2);
    Chara(12, "other", 100, 2, 1);
    Unit(1)->ip = 50;
    Unit(2)->ip = 60;
    // The arguments are unit, role, clear switch and character id. Character 10 goes from unit 1
    // to role 1 of unit 2, pushing out character 12 there, while character 11 in role 2 stays. The
    // ip of both the source and the target unit drops to 0.
    ASSERT_TRUE(RunCommand(180, {A::Int(2), A::Int(1), A::Int(0), A::Int(10)}));
    EXPECT_EQ(Unit(2)->GetChara(1), mover);
    EXPECT_NE(Unit(2)->GetChara(2), nullptr) << "without the clear switch only the role's slot is emptied";
    EXPECT_EQ(Unit(1)->GetCharaCount(), 0);
    EXPECT_EQ(Unit(1)->ip, 0);
    EXPECT_EQ(Unit(2)->ip, 0);
}

TEST_F(SlgUnitCommandsTest, SetCharaWithTheClearSwitchEmptiesTheTargetAndAppliesTheAllRounderMode)
{
    Chara(10, "solo");
    Chara(11, "a", 100, 3, 0);
    Chara(12, "b", 100, 3, 2);
    // The permission flag is set beforehand; the command has to turn it into the separate
    // SLG_UNIT_ALL_ROUNDER flag once the unit is down to a single character.
    Unit(3)->flags |= SLG_UNIT_ALL_ROUNDER_ALLOWED;
    // With the switch at 1, roles 0 and 2 are emptied although the newcomer takes role 1, so the
    // count falls from two to one.
    ASSERT_TRUE(RunCommand(180, {A::Int(3), A::Int(1), A::Int(1), A::Int(10)}));
    EXPECT_EQ(Unit(3)->GetCharaCount(), 1);
    EXPECT_NE(Unit(3)->flags & SLG_UNIT_ALL_ROUNDER, 0u);
}

TEST_F(SlgUnitCommandsTest, SetCharaAndClearRoleRefuseBadNumbersAndMissingCharacters)
{
    Chara(10, "in");
    CSLGCharacter* const away = Chara(11, "away");
    // The character still exists after this, so its row is refused for being outside and not for
    // being unknown, and the two reports can be told apart.
    g_SLGUnitCtrl.MoveCharaToOutside(away);
    // Bad unit and role numbers stop the script, whereas a missing or outside character is
    // reported and the script goes on. Note that 0 is a bad unit number for 182, unlike in the
    // commands that read it as all units.
    const struct {
        WORD id;
        std::vector<Cd3Argument> arguments;
        bool goesOn;
        const char* report;
    } cases[] = {
        {180, {A::Int(8), A::Int(0), A::Int(0), A::Int(10)}, false, "部隊番号が不正です。"},
        {180, {A::Int(1), A::Int(3), A::Int(0), A::Int(10)}, false, "ロール番号が不正です。"},
        {180, {A::Int(1), A::Int(0), A::Int(0), A::Int(99)}, true, "プレイヤーキャラクター 99 は存在していません。"},
        {180, {A::Int(1), A::Int(0), A::Int(0), A::Int(11)}, true, "アウトサイドに居るので部隊に入れることはできません。"},
        {182, {A::Int(0), A::Int(0)}, false, "部隊番号が不正です。"},
        {182, {A::Int(1), A::Int(5)}, false, "ロール番号が不正です。"},
    };
    for (const auto& c : cases) {
        ReportRecorder recorder;
        EXPECT_EQ(RunCommand(c.id, c.arguments), c.goesOn) << c.report;
        EXPECT_EQ(recorder.Count(c.report), 1u) << c.report;
    }
    // Four of the rows aim at unit 1, so a count of 0 shows that no refused command placed anyone.
    EXPECT_EQ(Unit(1)->GetCharaCount(), 0);
}

TEST_F(SlgUnitCommandsTest, LeaveAndClearRoleEmptyTheSlotAndZeroTheIP)
{
    CSLGCharacter* const leaver = Chara(10, "leaver", 100, 1, 0);
    Chara(11, "cleared", 100, 2, 2);
    Unit(1)->ip = 40;
    Unit(2)->ip = 40;
    // The middle command names character 77, which does not exist; the script has to pass over it,
    // or the 182 after it would never empty role 2 of unit 2.
    ASSERT_TRUE(RunCommands({Command(181, {A::Int(10)}), Command(181, {A::Int(77)}),
                             Command(182, {A::Int(2), A::Int(2)})}));
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(Unit(1)->GetCharaCount(), 0);
    EXPECT_EQ(Unit(1)->ip, 0);
    EXPECT_EQ(g_SLGUnitCtrl.FindPlayerChara("leaver", nullptr), leaver) << "it stays in the player's list";
    EXPECT_EQ(Unit(2)->GetCharaCount(), 0);
    EXPECT_EQ(Unit(2)->ip, 0);
}

TEST_F(SlgUnitCommandsTest, CreateExFillsTheUnitByIdAndByKeyAndIgnoresAnUnpairedArgument)
{
    // One occupant to be thrown out, one character found by id, one by key, and one taken from
    // another unit: after the command, unit 4 holds ids 20, 21 and 22 in roles 0, 1 and 2.
    CSLGCharacter* const old = Chara(10, "old", 100, 4, 0);
    CSLGCharacter* const byId = Chara(20, "first");
    CSLGCharacter* const byKey = Chara(21, "second");
    CSLGCharacter* const elsewhere = Chara(22, "third", 100, 5, 1);
    // Unit 5 loses character 22 to unit 4, so its ip must fall from 30 to 0 as well.
    Unit(5)->ip = 30;
    // Flag bit 2 reads pair 1 by key; bit 1 belongs to no pair.
    ASSERT_TRUE(RunCommand(265,
                           {A::Int(4), A::Int(0), A::Int(0), A::Int(20), A::Int(1), A::Str("second"), A::Int(2),
                            A::Int(22), A::Int(0)},
                           0x6));
    EXPECT_EQ(Unit(4)->GetChara(0), byId);
    EXPECT_EQ(Unit(4)->GetChara(1), byKey);
    EXPECT_EQ(Unit(4)->GetChara(2), elsewhere);
    EXPECT_EQ(Unit(5)->GetCharaCount(), 0);
    EXPECT_EQ(Unit(5)->ip, 0);
    // Starts as FALSE so that TRUE can only come from the lookup, which still finds the character
    // although it has left its unit.
    BOOL outside = FALSE;
    EXPECT_EQ(g_SLGUnitCtrl.FindPlayerChara("old", &outside), old);
    EXPECT_TRUE(outside) << "the unit's characters went outside";
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(SlgUnitCommandsTest, CreateExReportsMissingUnitsAndCharactersAndGoesOn)
{
    Chara(20, "one");
    // Allowed in advance, so the last command, which leaves one character in the unit, must also
    // switch the all-rounder flag on.
    Unit(1)->flags |= SLG_UNIT_ALL_ROUNDER_ALLOWED;
    // The first command fails on its unit and the second on both of its characters, yet the third
    // still has to run. Its switch is 1, so the pair of role 2 and id 20 is used and the pair
    // after it is not.
    ASSERT_TRUE(RunCommands({Command(265, {A::Int(9), A::Int(0)}),
                             Command(265, {A::Int(1), A::Int(0), A::Int(0), A::Int(55), A::Int(1), A::Str("none")}, 0x4),
                             Command(265, {A::Int(1), A::Int(1), A::Int(2), A::Int(20), A::Int(0), A::Int(0)})}));
    EXPECT_TRUE(ReachedMarker());
    EXPECT_EQ(reports.Count("指定ユニット 9 が存在しない。"), 1u);
    EXPECT_EQ(reports.Count("キャラクタ（番号=55）が存在しない"), 1u);
    EXPECT_EQ(reports.Count("キャラクタ（キー=\"none\"）が存在しない"), 1u);
    EXPECT_EQ(Unit(1)->GetCharaCount(), 1) << "the single switch places only pair 0";
    EXPECT_NE(Unit(1)->flags & SLG_UNIT_ALL_ROUNDER, 0u);
}

TEST_F(SlgUnitCommandsTest, SetPartyDestinationAsTargetOrReservationWithTheLock)
{
    LoadPlaces();
    CSLGPlace* const p0 = PlaceNamed("P0");
    CSLGPlace* const p1 = PlaceNamed("P1");
    ASSERT_TRUE(p0 && p1);
    Chara(1, "a", 100, 1, 0);
    ASSERT_EQ(SetUnitPlace(Unit(1), p0, 1), S_OK);
    // The third argument picks the kind, 0 for a reservation and 1 for a target, and the flag word
    // switches the move lock. Unit 1 gets its reservation first and is then covered again by the
    // all-units target, so both states overlap on it.
    ASSERT_TRUE(RunCommands({Command(207, {A::Int(1), A::Str("P1"), A::Int(0)}, 0),
                             Command(207, {A::Int(0), A::Str("P1"), A::Int(1)}, 1)}, 1));
    EXPECT_TRUE(ReachedMarker());
    // Units 2 to 6 were touched by the second command alone, so they show the plain target case.
    for (int n = 2; n <= 6; ++n) {
        EXPECT_EQ(Unit(n)->targetPlace, p1) << n;
        EXPECT_NE(Unit(n)->flags & SLG_UNIT_HOLD_TARGET, 0u) << n;
        EXPECT_NE(Unit(n)->flags & SLG_UNIT_MOVE_LOCKED, 0u) << n;
    }
    // Unit 1: the reservation first (target its own place), then the target over it.
    EXPECT_NE(Unit(1)->flags & SLG_UNIT_KEEP_RESERVATION, 0u);
    EXPECT_EQ(Unit(1)->reservedPlace, p1);
    EXPECT_EQ(Unit(1)->aiTargetPlace, p1);

    // Given alone, the reservation sends the target back to P0, where unit 1 stands, and flag word
    // 0 lifts the lock set earlier.
    ASSERT_TRUE(RunCommand(207, {A::Int(1), A::Str("P1"), A::Int(0)}, 0));
    EXPECT_EQ(Unit(1)->targetPlace, p0) << "a reservation keeps the target where the unit stands";
    EXPECT_EQ(Unit(1)->flags & SLG_UNIT_MOVE_LOCKED, 0u);

    // 208 takes no arguments and has to undo both kinds of destination and the lock on all six
    // units.
    ASSERT_TRUE(RunCommand(208));
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(Unit(n)->flags & (SLG_UNIT_HOLD_TARGET | SLG_UNIT_KEEP_RESERVATION | SLG_UNIT_MOVE_LOCKED), 0u);
        EXPECT_EQ(Unit(n)->reservedPlace, nullptr);
    }

    EXPECT_FALSE(RunCommand(207, {A::Int(1), A::Str("nowhere"), A::Int(0)}));
    EXPECT_EQ(reports.Count("拠点 \"nowhere\" は存在していません。"), 1u);
    EXPECT_FALSE(RunCommand(207, {A::Int(8), A::Str("P1"), A::Int(0)}));
}

TEST_F(SlgUnitCommandsTest, PartyCommandSetsOrClearsTheModesBitOnUnitsOneToSix)
{
    LoadPlaces();
    // The mode travels in the flag word and picks the bit; the argument is inverted from what one
    // may expect, 0 setting the bit and 1 clearing it.
    const struct {
        WORD mode;
        DWORD bit;
    } modes[] = {{0, SLG_UNIT_NO_INFO}, {1, SLG_UNIT_MOVE_LOCKED}, {2, SLG_UNIT_NO_TRAINING},
                 {3, SLG_UNIT_NO_CONSTRUCTION}, {4, SLG_UNIT_SCRIPT_COMMAND}};
    for (const auto& m : modes) {
        // Mode 1 drops the AI target, so it is put back before each round; otherwise the modes
        // after it would find null and the check that they leave it alone would fail.
        for (int n = 1; n <= 6; ++n)
            Unit(n)->aiTargetPlace = PlaceNamed("P0");
        ASSERT_TRUE(RunCommand(209, {A::Int(0)}, m.mode)) << m.mode;
        for (int n = 1; n <= 6; ++n) {
            EXPECT_NE(Unit(n)->flags & m.bit, 0u) << m.mode;
            EXPECT_EQ(Unit(n)->aiTargetPlace == nullptr, m.mode == 1) << m.mode;
        }
        ASSERT_TRUE(RunCommand(209, {A::Int(1)}, m.mode)) << m.mode;
        // Unit 6 is the end of the range, so a loop that stopped one short would show here.
        EXPECT_EQ(Unit(6)->flags & m.bit, 0u) << m.mode;
    }
    // Modes 0 to 4 are valid, which makes 5 the first refused number.
    EXPECT_FALSE(RunCommand(209, {A::Int(0)}, 5));
    EXPECT_EQ(reports.Count("指定されたコマンド番号が不正です。 (dwMode = 5)"), 1u);
}

}  // namespace
