/*
 * Drives the party edit screen inside a running menu and checks how picks, drops, toggles, mouse
 * moves and key presses change the units, the pool cards and the request. A test builds its pool
 * and units first, calls OpenPartyEdit, then acts on the live task through Edit(). Results are
 * read from the global unit control, from the task's own fields and from the request that the
 * fixture shares with the menu. The two table tests open the menu anew for each row, so they end
 * the task and put the shared globals back before the next row starts.
 */
#include "Game/scrpart/TsuPartyEdit.h"

#include <gtest/gtest.h>

#include <functional>

#include "Common/WindowControl/QueryDialogEs.h"
#include "support/PartyEditTest.h"

namespace {

using Work = CTsuPartyEditWork;

// Unit and slot both count from zero here, while GetPlayerUnit counts from one: At(3, 1) reads
// slot 1 of player unit 4. The unit pointer is used unchecked, so the player units must exist; an
// empty slot gives null.
CSLGCharacter* At(int u, int s)
{
    return g_SLGUnitCtrl.GetPlayerUnit(u + 1)->GetChara(UINT(s));
}

}  // namespace

// Each row: the model before, the pick, the drop, and the model after.
TEST_F(PartyEditTest, PicksAndDropsChangeTheUnitsByTheRules)
{
    // before runs ahead of OpenPartyEdit, so the screen opens on the finished model, and after
    // runs once the drop is done. The lambdas reach pool and request through this when they are
    // called, so a row can name pool[1] although the table is built before MakePool.
    struct Row {
        const char* name;
        std::function<void()> before;
        Cursor pick;
        Cursor drop;
        std::function<void()> after;
    };
    // The last field is 1 in cursors that pick or drop, and 0 in the navigation rows further down,
    // which only place the cursor.
    const Cursor slot00{Work::AREA_SLOTS, 0, 0, 1};
    const Cursor slot31{Work::AREA_SLOTS, 3, 1, 1};
    // A pool cursor has Work::POOL where a slot cursor has its unit, and k counts pool characters
    // from zero.
    const auto poolAt = [](int k) { return Cursor{Work::AREA_POOL, Work::POOL, k, 1}; };
    const Row rows[] = {
        {"unit to unit on one place",
         [this] {
             // Both units stand on place 0, which is what permits the exchange; the next row
             // changes only the place of unit 3 and expects no change.
             Put(0, 0, 0), Put(3, 1, 1), Station(0, 0), Station(3, 0);
         },
         slot00, slot31,
         [this] {
             EXPECT_EQ(At(0, 0), pool[1]);
             EXPECT_EQ(At(3, 1), pool[0]);
         }},
        {"unit to unit on two places is refused",
         [this] {
             Put(0, 0, 0), Put(3, 1, 1), Station(0, 0), Station(3, 1);
         },
         slot00, slot31,
         [this] {
             EXPECT_EQ(At(0, 0), pool[0]);
             EXPECT_EQ(At(3, 1), pool[1]);
         }},
        {"unit to an empty slot of a unit on no place",
         [this] { Put(0, 0, 0), Put(0, 1, 1), Station(0, 0); }, slot00, slot31,
         [this] {
             // Unit 3 has no place of its own, so the place of unit 0 does not block the move. The
             // member is moved and not copied, hence the null in its old slot.
             EXPECT_EQ(At(0, 0), nullptr);
             EXPECT_EQ(At(3, 1), pool[0]);
         }},
        {"pool to a unit on another place than the request's is refused",
         [this] {
             // Unit 3 already has a member in slot 0 and stands on place 1, while the request
             // names place 0. The free slot 1 must therefore stay empty.
             Put(3, 0, 1), Station(3, 1);
             request.place = Place(0);
         },
         poolAt(0), slot31, [] { EXPECT_EQ(At(3, 1), nullptr); }},
        {"pool to a unit on the request's place",
         [this] {
             Put(3, 0, 1), Station(3, 0);
             request.place = Place(0);
         },
         poolAt(0), slot31, [this] { EXPECT_EQ(At(3, 1), pool[0]); }},
        {"pool to a placed unit when the request names no place",
         [this] { Put(3, 0, 1), Station(3, 1); }, poolAt(0), slot31,
         [this] { EXPECT_EQ(At(3, 1), pool[0]); }},
        {"a member dropped on a free pool character swaps with it",
         [this] { Put(0, 0, 0); }, slot00, poolAt(1),
         [this] {
             // The two trade roles: pool[1] takes the slot, and pool[0] ends up in no unit, which
             // shows as a unit number of zero or less.
             EXPECT_EQ(At(0, 0), pool[1]);
             EXPECT_LE(pool[0]->GetUnitNumber(), 0);
         }},
        {"a member dropped on a grey pool character leaves its slot empty",
         [this] { Put(0, 0, 0), Put(1, 0, 1); }, slot00, poolAt(1),
         [this] {
             // pool[1] already serves in unit 1, so it cannot take the freed slot; the drop just
             // removes pool[0] and leaves unit 1 as it was.
             EXPECT_EQ(At(0, 0), nullptr);
             EXPECT_EQ(At(1, 0), pool[1]);
         }},
        {"a placed member goes to the pool when neither the request nor the map names a place",
         [this] { Put(0, 0, 0), Station(0, 0); }, slot00, poolAt(3),
         [this] { EXPECT_EQ(At(0, 0), pool[3]); }},
        {"a member dropped on the pool is refused off the map's current place",
         [this] {
             // The request names no place in this row, so it is the map's current place, 1 against
             // the unit's 0, that causes the refusal.
             Put(0, 0, 0), Station(0, 0);
             g_SLGCtrl.activePlace = Place(1);
         },
         slot00, poolAt(3), [this] { EXPECT_EQ(At(0, 0), pool[0]); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Four characters make poolAt(3) the last entry, and those that before does not put into a
        // unit stay free.
        MakePool(4);
        row.before();
        OpenPartyEdit();
        Edit()->DoAction(row.pick);
        // With nothing held, the next DoAction would be another pick instead of a drop, and the
        // row would prove nothing.
        ASSERT_NE(Edit()->heldChara, nullptr);
        Edit()->DoAction(row.drop);
        // This holds for the refused rows too: a refusal keeps the units as they are but still
        // ends the hold.
        EXPECT_EQ(Edit()->heldChara, nullptr) << "the hold is released";
        row.after();
        // Teardown goes from user to used: first the screen, with two frames for its task to
        // finish, then the units that refer to the characters, then the pool itself.
        EndTask(managerTask);
        Steps(2);
        g_SLGUnitCtrl.Clear();
        ASSERT_EQ(g_SLGUnitCtrl.MakePlayerUnits(), S_OK);
        pool.clear();
        // A place left over from one row would decide the refusals of the next, so both the
        // request and the map's current place are reset.
        request = CExclScreenCall();
        g_SLGCtrl.activePlace = nullptr;
    }
}

TEST_F(PartyEditTest, AGreyPoolCharacterIsNeitherPickedNorHovered)
{
    MakePool(3);
    // Membership in a unit is what makes pool character 1 grey; characters 0 and 2 stay free.
    Put(0, 0, 1);
    OpenPartyEdit();
    // The second argument 0 moves the cursor without deciding; the call without it decides.
    PoolAt(1, 0);
    EXPECT_EQ(Edit()->poolCards[1].state, PARTY_CARD_NORMAL) << "no hover without a hold";
    PoolAt(1);
    EXPECT_EQ(Edit()->heldChara, nullptr);
    PoolAt(2, 0);
    EXPECT_EQ(Edit()->poolCards[2].state, PARTY_CARD_HOVERED);
    PickSlot(0, 0);
    PoolAt(1, 0);
    EXPECT_EQ(Edit()->poolCards[1].state, PARTY_CARD_HOVERED) << "every entry is a target while holding";
}

TEST_F(PartyEditTest, PickingAPlacedMemberDisablesUnitsOnOtherPlacesOnly)
{
    MakePool(4);
    // Four kinds of unit are set up: unit 0 on place 0, unit 1 on place 1, unit 2 with a member
    // but no place, and unit 4 with nobody.
    Put(0, 0, 0), Put(1, 0, 1), Put(2, 0, 2);
    Station(0, 0), Station(1, 1);
    OpenPartyEdit();
    PickSlot(0, 0);
    EXPECT_EQ(Edit()->panels[0].cards[0].state, PARTY_CARD_SELECTED);
    // Unit 1 has a member in slot 0 only, so the loop also shows that its empty slots are disabled
    // along with the filled one.
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Edit()->panels[1].cards[s].state, PARTY_CARD_INVALID) << "unit 1 stands elsewhere";
        EXPECT_NE(Edit()->panels[2].cards[s].state, PARTY_CARD_INVALID) << "unit 2 stands nowhere";
        EXPECT_NE(Edit()->panels[4].cards[s].state, PARTY_CARD_INVALID) << "an empty unit";
    }
    // Slots are numbered through the units, three to each, so index 3 is slot 0 of unit 1. That
    // slot is disabled, and the search gives -1 there although unit 2 further on still has
    // targets.
    EXPECT_EQ(Edit()->FindInRange(0, Work::SLOT_COUNT - 1), 0) << "the held slot itself";
    EXPECT_EQ(Edit()->FindInRange(3, Work::SLOT_COUNT - 1), -1) << "a disabled slot ends the search";
}

TEST_F(PartyEditTest, AnAllRounderUnitStandsForItsOneCharacterAndTheHeaderToggles)
{
    MakePool(3);
    Put(0, 1, 0);
    Put(1, 0, 1), Put(1, 1, 2);
    // Both units get the flag, so the number of members alone tells them apart: one in unit 0, two
    // in unit 1.
    Unit(0)->flags |= SLG_UNIT_ALL_ROUNDER_ALLOWED;
    Unit(1)->flags |= SLG_UNIT_ALL_ROUNDER_ALLOWED;
    OpenPartyEdit();
    Act(Work::AREA_HEADERS, 1, 0);
    EXPECT_LT(Unit(1)->GetAllRounderRole(), 0) << "two characters stay as they are";
    Act(Work::AREA_HEADERS, 0, 0);
    // The role is the slot in which the single member stands, here 1; a negative role means that
    // the mode is off.
    ASSERT_EQ(Unit(0)->GetAllRounderRole(), 1);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(Edit()->GetChara({0, s}), pool[0]);
    // Slot 2 has no member of its own, but in this mode it shows pool[0]. The hold must name slot
    // 1, where the character really is.
    PickSlot(0, 2);
    EXPECT_EQ(Edit()->heldChara, pool[0]);
    EXPECT_EQ(Edit()->held.slot, 1) << "the all-rounder role is held";
    Edit()->Drop();
    Act(Work::AREA_HEADERS, 0, 0);
    EXPECT_LT(Unit(0)->GetAllRounderRole(), 0) << "the header leaves the mode again";
}

TEST_F(PartyEditTest, DecidingTheHeldCardAgainLeavesToItsStatusScreen)
{
    MakePool(3);
    // Using the third character makes the expected request.current 2, which a default of 0 could
    // not pass for.
    Put(0, 0, 2);
    OpenPartyEdit();
    PickSlot(0, 0);
    // The second decision on the same slot is not taken as a drop. It sets the exit code at once,
    // and the request is filled in during the frames that follow.
    PickSlot(0, 0);
    EXPECT_EQ(Edit()->exitCode, Work::EXIT_STATUS);
    Steps(2);
    EXPECT_EQ(request.kind, EXCL_SCREEN_STATUS);
    EXPECT_EQ(request.current, 2);
    OpenStatusScreen();
    EXPECT_EQ(Edit(), nullptr);
}

// The request need not list every pool character: one it does not list opens the first.
TEST_F(PartyEditTest, AHeldCharacterTheRequestDoesNotListOpensTheFirst)
{
    MakePool(2);
    // This adds a third character on screen at pool index 2 while the request lists just the first
    // two.
    MakePool(1, false);
    OpenPartyEdit();
    PoolAt(2);
    PoolAt(2);
    Steps(2);
    EXPECT_EQ(request.kind, EXCL_SCREEN_STATUS);
    EXPECT_EQ(request.current, 0);
}

TEST_F(PartyEditTest, TheCloseButtonRefusesUnitsWithoutHitPointsAndAnEmptyParty)
{
    MakePool(3);
    // The warning is a dialog, so its skins and the control root have to be ready before the close
    // button is pressed.
    LoadDialogSkins();
    ASSERT_TRUE(control.InitRoot()) << "the HP warning's dialog";
    OpenPartyEdit();
    Act(Work::AREA_BUTTONS, -1, Work::BUTTON_CLOSE);
    EXPECT_EQ(SystemSoundRequest, 4) << "all six units empty";
    EXPECT_EQ(Edit()->exitCode, Work::EXIT_NONE);

    // The model changes while the screen is open. Unit 4 has a member with hit points, so the
    // party is no longer empty and the refusal must come from unit 2, whose two members have none.
    Put(2, 0, 0), Put(2, 1, 1);
    pool[0]->hp = pool[1]->hp = 0;
    Put(4, 0, 2);
    // Clearing the sound makes sure that the 4 checked below comes from the second press and not
    // from the first.
    SystemSoundRequest = -1;
    Act(Work::AREA_BUTTONS, -1, Work::BUTTON_CLOSE);
    EXPECT_EQ(SystemSoundRequest, 4);
    Step();
    ASSERT_NE(Edit()->dialogTask, nullptr) << "the HP warning";
    EXPECT_EQ(Edit()->stateFunction, &CTsuPartyEditWork::WaitDialog);
    EXPECT_EQ(Edit()->exitCode, Work::EXIT_NONE);

    // Ending the dialog's task stands in for the player closing it; WaitDialog then hands control
    // back to Run.
    EndTask(Edit()->dialogTask);
    Steps(2);
    EXPECT_EQ(Edit()->stateFunction, &CTsuPartyEditWork::Run) << "the screen stays";
    Act(Work::AREA_BUTTONS, -1, Work::BUTTON_STATUS);
    EXPECT_EQ(Edit()->exitCode, Work::EXIT_STATUS) << "the status button leaves all the same";
    Steps(2);
    EXPECT_EQ(request.kind, EXCL_SCREEN_STATUS);
}

TEST_F(PartyEditTest, TheCloseButtonClosesTheMenu)
{
    MakePool(1);
    Put(0, 0, 0);
    OpenPartyEdit();
    Act(Work::AREA_BUTTONS, -1, Work::BUTTON_CLOSE);
    // The menu needs several frames to close, so the loop waits for at most 100 and leaves the
    // verdict to the check after it.
    for (int i = 0; i < 100 && IsTaskActive(managerTask); ++i)
        Step();
    EXPECT_FALSE(IsTaskActive(managerTask));
    EXPECT_EQ(request.kind, EXCL_SCREEN_CLOSE);
    EXPECT_NE(std::find(messages.begin(), messages.end(), EXCL_MSG_FINISHED), messages.end());
}

TEST_F(PartyEditTest, ModeBit20LeavesThePoolOut)
{
    MakePool(10);
    request.mode = EXCL_MODE_NO_POOL;
    OpenPartyEdit();
    EXPECT_EQ(Edit()->poolCount, 0);
    EXPECT_EQ(Edit()->cursor.area, Work::AREA_NONE) << "no target at all";
    // Ten characters would normally put the down arrow above the page button, as the navigation
    // table shows. Without a pool, neither that arrow nor a card may be reached from here.
    Edit()->cursor = Cursor{Work::AREA_PAGE, -1, 0, 0};
    Press(VK_UP);
    EXPECT_NE(Edit()->cursor.area, Work::AREA_POOL);
    EXPECT_NE(Edit()->cursor.area, Work::AREA_ARROWS);
}

TEST_F(PartyEditTest, TenPoolCharactersShowArrowsAndScrollToTheLast)
{
    MakePool(10);
    OpenPartyEdit();
    for (int k = 0; k < PARTY_EDIT_POOL_CARDS; ++k)
        EXPECT_EQ(Edit()->poolCards[k].character, pool[size_t(k)]);
    const screen_test::Picture drawn = Step();
    EXPECT_FALSE(drawn.Differs(drawn.At(710, 15), EXCL_PANEL_COLOUR, 12)) << "the up arrow is drawn";
    // Eight of ten cards are visible, so 10 - 8 = 2 is the largest offset. Four presses try to
    // pass it, and card 7 then shows entry 2 + 7 = 9.
    for (int i = 0; i < 4; ++i)
        Act(Work::AREA_ARROWS, -1, Work::ARROW_DOWN);
    EXPECT_EQ(Edit()->poolOffset, 2);
    EXPECT_EQ(Edit()->poolCards[7].character, pool[9]);
    Act(Work::AREA_ARROWS, -1, Work::ARROW_UP);
    EXPECT_EQ(Edit()->poolOffset, 1);
}

// The keyboard's moves: the cursor before, the key, the cursor after.
TEST_F(PartyEditTest, TheKeysMoveByTheNavigationTable)
{
    struct Row {
        const char* name;
        int poolSize;
        std::vector<std::pair<int, int>> filled;  // (unit, slot) with pool character n in order
        Cursor from;
        BYTE key;
        Cursor to;
    };
    // Arrows, buttons and the page button belong to no unit and carry -1; their slot counts within
    // the area, with arrow 0 up and arrow 1 down.
    const int S = Work::AREA_SLOTS, P = Work::AREA_POOL, A = Work::AREA_ARROWS, B = Work::AREA_BUTTONS,
              G = Work::AREA_PAGE, N = Work::POOL;
    // Empty slots and grey pool characters are no targets while nothing is held. With {0, 0}
    // filled, pool character 0 is grey, so a move right into the pool lands on entry 1.
    const Row rows[] = {
        {"right to the same slot three units on", 4, {{0, 1}, {3, 1}}, {S, 0, 1, 0}, VK_RIGHT, {S, 3, 1, 0}},
        {"right to the nearest target of units 3-5", 4, {{0, 1}, {4, 2}}, {S, 0, 1, 0}, VK_RIGHT, {S, 4, 2, 0}},
        {"right with nothing on the right goes to the pool", 4, {{0, 0}}, {S, 0, 0, 0}, VK_RIGHT, {P, N, 1, 0}},
        {"right from units 3-5 to the up arrow", 10, {{3, 0}}, {S, 3, 0, 0}, VK_RIGHT, {A, -1, 0, 0}},
        {"left back to the same slot", 4, {{0, 2}, {3, 2}}, {S, 3, 2, 0}, VK_LEFT, {S, 0, 2, 0}},
        {"down into the next unit", 4, {{0, 0}, {1, 1}}, {S, 0, 0, 0}, VK_DOWN, {S, 1, 1, 0}},
        {"down from unit 2 into unit 3", 4, {{2, 2}, {3, 0}}, {S, 2, 2, 0}, VK_DOWN, {S, 3, 0, 0}},
        {"up at the first target stays", 4, {{0, 0}}, {S, 0, 0, 0}, VK_UP, {S, 0, 0, 0}},
        {"pool down past the last goes to button 0", 3, {}, {P, N, 2, 0}, VK_DOWN, {B, -1, 0, 0}},
        {"pool up at the top goes to the up arrow", 10, {}, {P, N, 0, 0}, VK_UP, {A, -1, 0, 0}},
        {"pool down at the bottom goes to the down arrow", 10, {}, {P, N, 7, 0}, VK_DOWN, {A, -1, 1, 0}},
        {"pool left goes to the units", 4, {{1, 0}, {5, 1}}, {P, N, 2, 0}, VK_LEFT, {S, 5, 1, 0}},
        {"up arrow down to the first pool target", 10, {}, {A, -1, 0, 0}, VK_DOWN, {P, N, 0, 0}},
        {"down arrow up to the last visible pool target", 10, {}, {A, -1, 1, 0}, VK_UP, {P, N, 7, 0}},
        {"page button down to button 0", 4, {}, {G, -1, 0, 0}, VK_DOWN, {B, -1, 0, 0}},
        {"page button up to the last pool target", 4, {}, {G, -1, 0, 0}, VK_UP, {P, N, 3, 0}},
        {"page button up to the down arrow", 10, {}, {G, -1, 0, 0}, VK_UP, {A, -1, 1, 0}},
        {"buttons right to button 4", 4, {}, {B, -1, 0, 0}, VK_RIGHT, {B, -1, 4, 0}},
        {"buttons up to the page button", 4, {}, {B, -1, 4, 0}, VK_UP, {G, -1, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakePool(row.poolSize);
        for (size_t n = 0; n < row.filled.size(); ++n)
            Put(row.filled[n].first, row.filled[n].second, int(n));
        OpenPartyEdit();
        // The cursor is set after opening, so the row does not depend on where the screen first
        // puts it.
        Edit()->cursor = row.from;
        Press(row.key);
        const Cursor& at = Edit()->cursor;
        EXPECT_EQ(at.area, row.to.area);
        EXPECT_EQ(at.unit, row.to.unit);
        EXPECT_EQ(at.slot, row.to.slot);
        // The pool must be empty again for the next row, because filled numbers its characters
        // from zero.
        EndTask(managerTask);
        Steps(2);
        g_SLGUnitCtrl.Clear();
        ASSERT_EQ(g_SLGUnitCtrl.MakePlayerUnits(), S_OK);
        pool.clear();
        request = CExclScreenCall();
    }
}

TEST_F(PartyEditTest, TheDownArrowScrollsByDecideOrDownUntilTheEnd)
{
    // Nine characters against eight cards leave exactly one step of scrolling.
    MakePool(9);
    OpenPartyEdit();
    Edit()->cursor = Cursor{Work::AREA_ARROWS, -1, Work::ARROW_DOWN, 0};
    Press(VK_DOWN);
    EXPECT_EQ(Edit()->poolOffset, 1);
    // At offset 1 card 7 shows entry 8, the last one, so the key now leaves the arrow for the page
    // button.
    Press(VK_DOWN);
    EXPECT_EQ(Edit()->poolOffset, 1) << "the last entry is visible";
    EXPECT_EQ(Edit()->cursor.area, Work::AREA_PAGE);
}

TEST_F(PartyEditTest, TheSwitchKeysTurnThePageAndToggleTheUnit)
{
    MakePool(1);
    Put(0, 0, 0);
    Unit(0)->flags |= SLG_UNIT_ALL_ROUNDER_ALLOWED;
    OpenPartyEdit();
    Press(VK_NEXT);
    EXPECT_EQ(Edit()->page, 1);
    EXPECT_EQ(Edit()->panels[3].cards[2].page, 1);
    Press(VK_PRIOR);
    // The member stands in slot 0, so role 0 means that the mode is on, not off.
    EXPECT_EQ(Unit(0)->GetAllRounderRole(), 0);
}

TEST_F(PartyEditTest, TheMouseHitsCardsBeforeMarksAndClearsOnNothing)
{
    MakePool(2);
    // Filling only the middle slot lets the hit below be told apart by its slot number.
    Put(0, 1, 0);
    OpenPartyEdit();
    // The middle card's left edge and the all-rounder mark meet here.
    InjectMouseMove(window.handle, 24, 70);
    Step();
    EXPECT_EQ(Edit()->cursor.area, Work::AREA_SLOTS);
    EXPECT_EQ(Edit()->cursor.slot, 1);
    EXPECT_EQ(Edit()->panels[0].cards[1].state, PARTY_CARD_HOVERED);
    InjectMouseMove(window.handle, 10, 60);
    Step();
    EXPECT_EQ(Edit()->cursor.area, Work::AREA_HEADERS);
    InjectMouseMove(window.handle, 690, 100);
    Step();
    EXPECT_EQ(Edit()->cursor.area, Work::AREA_POOL);
    InjectMouseMove(window.handle, 640, 590);
    Step();
    // cursorTarget is cleared when the mouse is over nothing, which is separate from the cursor
    // that the keys move.
    EXPECT_EQ(Edit()->cursorTarget.area, -1) << "nothing under the cursor";
    // The page button takes its own size, so the buttons below and right of it are hit.
    InjectMouseMove(window.handle, 700, 545);
    Step();
    EXPECT_EQ(Edit()->cursor.area, Work::AREA_PAGE);
    InjectMouseMove(window.handle, 768, 586);
    Step();
    EXPECT_EQ(Edit()->cursor.area, Work::AREA_BUTTONS);
    EXPECT_EQ(Edit()->cursor.slot, Work::BUTTON_CLOSE);
}
