/*
 * Runs the skill screen with injected keys and mouse buttons and checks where the focus goes,
 * which state function is in charge, which sound was requested and what is written back to the
 * character and the request. A test makes characters, gives them skills, writes the archive and
 * opens the screen, in that order. The nine windows stand for three skill types of three columns
 * each, and the cursor counts within the current group of slots, icons, tabs or choices. A derived
 * fixture adds a will that grants a skill, for the tests in which the screen teaches it.
 */
#include "Game/scrpart/SkillShow.h"

#include <gtest/gtest.h>

#include "support/ReportRecorder.h"
#include "support/SkillScreenTest.h"

namespace {

// What the callback was given. Type and slot start at -1 because 0 is a valid value for them, so
// an untouched log cannot pass for a call with type 0.
struct CallbackLog {
    int calls = 0;
    void* data = nullptr;
    int type = -1;
    int slot = -1;
};

// The data pointer is the log itself and must not be null. Storing it lets the test prove that the
// screen passed it through unchanged.
void RecordActiveSlot(void* const data, const int type, const int slot)
{
    CallbackLog& log = *static_cast<CallbackLog*>(data);
    ++log.calls;
    log.data = data;
    log.type = type;
    log.slot = slot;
}

TEST_F(SkillShowTest, NineEmptySlotsFocusTheCharacterRow)
{
    MakeCharacters(1);
    // The empty list leaves the slot group without a usable slot, so the focus starts on the
    // icons.
    GiveSkills(0, {});
    WriteArchive();
    OpenSkillScreen();
    EXPECT_EQ(Show()->group, CSkillShowWork::GROUP_ICONS);
    EXPECT_EQ(Show()->cursor, 0);
}

TEST_F(SkillShowTest, ACharacterWithoutAGodBeastShowsEmptyRowsAndOpensNoCard)
{
    ReportRecorder reports;
    // GiveSkills is not called here, which leaves the character without a god beast.
    MakeCharacters(1);
    WriteArchive();
    OpenSkillScreen();
    CSkillShowWork& show = *Show();
    EXPECT_GE(reports.Count("has no god beast", REPORT_WARNING), 1u);
    for (const CTsuSkillWindow& window : show.windows) {
        EXPECT_EQ(window.entry, nullptr);
        EXPECT_EQ(window.background.SrcRect().top, 276) << "attribute 1's bar";
    }
    EXPECT_EQ(show.group, CSkillShowWork::GROUP_ICONS);
    // Neither moving up nor deciding may find a slot: cardOpen stays at -1, meaning no card, and
    // the screen remains in its main state.
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_EQ(show.cardOpen, -1);
    EXPECT_EQ(show.stateFunction, &CSkillShowWork::Main);
}

TEST_F(SkillShowTest, DamagedOrMissingScreenPicturesLeaveTheirQuadsEmpty)
{
    ReportRecorder reports;
    MakeCharacters(1);
    GiveSkills(0, {0});
    ExclSharedPictures shared = ExclTestSharedPictures();
    // Starts like a PNG signature and then breaks off, so the picture is found in the archive but
    // cannot be decoded.
    shared[8] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    std::vector<ExclNamedPicture> named = excl_test::CharacterPictures("k0");
    // Built by hand instead of with WriteArchive, so that the damaged picture goes in.
    BuildExclScreenArchive(shared, named).main.Write(data.Host("SG000.zpak"));
    OpenSkillScreen();
    // The damage stays with the quad that uses this picture; the other picture still loads, and a
    // single error is logged.
    EXPECT_EQ(Show()->windows[0].background.Texture(), nullptr) << "the bars' picture did not load";
    EXPECT_NE(Show()->windows[0].target.Texture(), nullptr);
    EXPECT_EQ(reports.Count("load error"), 1u);
}

TEST_F(SkillShowTest, TheRowsSlideInByTheirTimesOrAtOnceWithFastForward)
{
    MakeCharacters(1);
    GiveSkills(0, {0, 8});
    WriteArchive();
    request.kind = EXCL_SCREEN_SKILL;
    ASSERT_EQ(Open(), S_OK);
    // Stops at the start of the intro so that the frames of the slide can be counted from there.
    ASSERT_TRUE(StepUntil(&CSkillShowWork::Intro, 200));
    CSkillShowWork& show = *Show();
    struct Arrival {
        int frames;
        bool first;
        bool ninth;
    };
    // 33 ms a frame: 150 ms are reached in the fifth, 510 ms in the sixteenth.
    int stepped = 0;
    for (const Arrival& at : {Arrival{4, false, false}, Arrival{5, true, false}, Arrival{15, true, false},
                              Arrival{16, true, true}}) {
        // The frame numbers are totals and stepped carries over, so going from 5 to 15 takes ten
        // more steps.
        for (; stepped < at.frames; ++stepped)
            Step();
        SCOPED_TRACE(at.frames);
        // Comparing two truth values catches a row that arrives too early as well as one that
        // arrives too late. 4 frames are 132 ms, short of 150, and 15 are 495 ms, short of 510.
        EXPECT_EQ(show.windows[0].x == 450, at.first) << show.windows[0].x;
        EXPECT_EQ(show.windows[8].x == 450, at.ninth) << show.windows[8].x;
    }
    // The first screen is ended and given a frame to go before the same request, its status back
    // at idle, opens a second one.
    EndTask(managerTask);
    Step();

    request.status = EXCL_STATUS_IDLE;
    ASSERT_EQ(Open(), S_OK);
    ASSERT_TRUE(StepUntil(&CSkillShowWork::Intro, 200));
    // One frame with Control held takes the rows to their places, gives the header its full width
    // and hands over to the main state.
    InjectKey(window.handle, VK_CONTROL, true);
    Step();
    InjectKey(window.handle, VK_CONTROL, false);
    for (const CTsuSkillWindow& window : Show()->windows)
        EXPECT_EQ(window.x, 450);
    EXPECT_EQ(Show()->headers[0].SrcRect().right, 505);
    EXPECT_EQ(Show()->stateFunction, &CSkillShowWork::Main);
}

TEST_F(SkillShowTest, ChoosingASlotInBrowseMode)
{
    // Deciding on a slot either makes it the active one or opens its card. Equipping needs flag
    // 0x1, and with mode 0x40 also flag 0x2; otherwise, or on the slot that is already active, the
    // card opens.
    const struct {
        const char* what;
        DWORD flags;
        LONG mode;
        bool callback;
        int chosen;  // from the active slot 0
        bool card;
    } cases[] = {
        {"another slot, equipping allowed", 0x1, 0, false, 1, false},
        {"the active slot", 0x1, 0, false, 0, true},
        {"a character outside a unit", 0x0, 0, false, 1, true},
        {"restricted without the all-rounder flag", 0x1, 0x40, false, 1, true},
        {"the callback with its data", 0x3, 0x40, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCharacters(1);
        GiveSkills(0, {0, 1, 2});
        characters[0].godBeast.selectedColumns[0] = 0;
        characters[0].flags = c.flags;
        WriteArchive();
        CallbackLog log;
        request.mode = c.mode;
        request.activeSlotCallback = c.callback ? RecordActiveSlot : nullptr;
        request.activeSlotData = c.callback ? &log : nullptr;
        OpenSkillScreen();
        CSkillShowWork& show = *Show();
        // The first three slots are filled, so each press moves one slot down.
        for (int i = 0; i < c.chosen; ++i)
            Press(VK_DOWN);
        // Cleared after the moves, which request sounds themselves, so that what is read later
        // comes from the decision.
        SystemSoundRequest = -1;
        InjectKey(window.handle, VK_RETURN, true);
        Step();
        InjectKey(window.handle, VK_RETURN, false);
        // cardOpen tells that a card is open, not which slot it shows: it is 0 in the cases that
        // choose slot 1, too.
        EXPECT_EQ(show.cardOpen == 0, c.card);
        EXPECT_EQ(SystemSoundRequest, 1);
        if (!c.card) {
            // The chosen slots are in the first type's row, so the window number equals the column
            // stored for type 0.
            EXPECT_EQ(characters[0].godBeast.selectedColumns[0], c.chosen);
            EXPECT_TRUE(show.windows[c.chosen].active);
            EXPECT_FALSE(show.windows[0].active);
            EXPECT_EQ(show.stateFunction, &CSkillShowWork::Main);
        }
        if (c.callback) {
            EXPECT_EQ(log.calls, 1);
            EXPECT_EQ(log.data, &log);
            EXPECT_EQ(log.type, 0);
            EXPECT_EQ(log.slot, 1);
        }
        // The screen is ended before the request and the characters are reset, as it works with
        // both. A fresh request keeps the mode and the callback, whose log lives for one pass, out
        // of the next case.
        EndTask(managerTask);
        Step();
        request = CExclScreenCall();
        characters.clear();
    }
}

TEST_F(SkillShowTest, TheCardOpensPagesAndClosesBackToTheList)
{
    MakeCharacters(1);
    GiveSkills(0, {0});
    // GiveSkills has just added the skill, so the page count is changed on the last one in the
    // list and before the screen opens.
    skills.back().descriptionPages = 2;
    WritePages(skill_test::Pages("k0", 12, 2));
    WriteArchive();
    OpenSkillScreen();
    CSkillShowWork& show = *Show();
    Press(VK_RETURN);
    ASSERT_TRUE(StepUntil(&CSkillShowWork::CardInput));
    EXPECT_EQ(show.card.param.x, 422);
    EXPECT_FLOAT_EQ(show.card.param.scaleX, 1.0f);
    EXPECT_EQ(show.windows[0].colour >> 24, 0u) << "the list faded out";
    InjectKey(window.handle, VK_RIGHT, true);
    Step();
    InjectKey(window.handle, VK_RIGHT, false);
    // The new page counts as current in the frame of the key press. The screen then has to be back
    // in its card input before Escape is sent.
    EXPECT_EQ(show.card.currentPage, 2);
    ASSERT_TRUE(StepUntil(&CSkillShowWork::CardInput));
    SystemSoundRequest = -1;
    Press(VK_ESCAPE);
    // 2 is the sound for going back; a refused tab requests the same one.
    EXPECT_EQ(SystemSoundRequest, 2);
    ASSERT_TRUE(StepUntil(&CSkillShowWork::Main));
    EXPECT_EQ(show.cardOpen, -1);
    // Closing has to clear both the card and the selection and fade the list back to full alpha.
    EXPECT_EQ(show.selected, -1);
    EXPECT_EQ(show.windows[0].colour >> 24, 255u);
}

TEST_F(SkillShowTest, DownPastTheLastSlotReachesTheCharacterRowAndUpComesBack)
{
    MakeCharacters(2);
    // Slots 0, 4 and 8 leave gaps, so Down has to jump over the empty slots: from 0 to 4 and from
    // 4 to 8.
    GiveSkills(0, {0, 4, 8});
    WriteArchive();
    OpenSkillScreen();
    CSkillShowWork& show = *Show();
    EXPECT_EQ(show.cursor, 0);
    Press(VK_DOWN);
    EXPECT_EQ(show.cursor, 4);
    Press(VK_DOWN);
    EXPECT_EQ(show.cursor, 8);
    EXPECT_EQ(show.windows[8].state, SKILL_WINDOW_HOVERED);
    Press(VK_DOWN);
    EXPECT_EQ(show.group, CSkillShowWork::GROUP_ICONS);
    // The cursor starts again at 0 because it now counts characters instead of slots.
    EXPECT_EQ(show.cursor, 0);
    EXPECT_EQ(show.windows[8].state, SKILL_WINDOW_NORMAL);
    Press(VK_RIGHT);
    EXPECT_EQ(show.cursor, 1);
    Press(VK_UP);
    EXPECT_EQ(show.group, CSkillShowWork::GROUP_SLOTS);
    // The icon cursor stood at 1, yet Up does not carry that number over into the slots.
    EXPECT_EQ(show.cursor, 8) << "the ninth slot, the last usable one";
}

TEST_F(SkillShowTest, MovingIntoTheNextTypePlaysTheCursorSound)
{
    MakeCharacters(1);
    GiveSkills(0, {0, 1, 3});
    WriteArchive();
    OpenSkillScreen();
    Press(VK_DOWN);
    EXPECT_EQ(Show()->cursor, 1);
    // Cleared after the first move, so the sound belongs to the step from 1 to 3. That step skips
    // the empty slot 2 and enters the second type, which begins at 3; 0 is the cursor sound.
    SystemSoundRequest = -1;
    Press(VK_DOWN);
    EXPECT_EQ(Show()->cursor, 3);
    EXPECT_EQ(SystemSoundRequest, 0);
}

TEST_F(SkillShowTest, TabsRefusingAndLeaving)
{
    MakeCharacters(1);
    GiveSkills(0, {});
    WriteArchive();
    OpenSkillScreen();
    CSkillShowWork& show = *Show();
    // Without usable slots the focus starts on the icon row, and one Down reaches the tabs.
    Press(VK_DOWN);
    ASSERT_EQ(show.group, CSkillShowWork::GROUP_TABS);
    for (int i = 0; i < 3; ++i)
        Press(VK_RIGHT);
    // In the tab group the cursor has the value of the screen kind its tab leads to.
    ASSERT_EQ(show.cursor, EXCL_SCREEN_PERMANENT_WILL);
    SystemSoundRequest = -1;
    Press(VK_RETURN);
    EXPECT_EQ(SystemSoundRequest, 2) << "a god beast without permanent wills";
    // A refused tab leaves no exit pending, so the screen carries on in its main state.
    EXPECT_EQ(show.exitAction, CSkillShowWork::NO_EXIT);
    EXPECT_EQ(show.stateFunction, &CSkillShowWork::Main);

    InjectKey(window.handle, VK_ESCAPE, true);
    Step();
    InjectKey(window.handle, VK_ESCAPE, false);
    // Leaving goes through the exit fade. By then the request already names the close, its status
    // is set to requested and the status sheet has been told to end as well.
    ASSERT_TRUE(StepUntil(&CSkillShowWork::ExitFade, 5));
    EXPECT_EQ(request.kind, EXCL_SCREEN_CLOSE) << "back with the open kind 5";
    EXPECT_EQ(Sheet()->transitionMode, EXCL_TRANSITION_END);
    EXPECT_EQ(request.status, EXCL_STATUS_REQUESTED);
}

TEST_F(SkillShowTest, BackWithTheHeldOpenKindOnlySetsTheStateWord)
{
    MakeCharacters(1);
    GiveSkills(0, {0});
    WriteArchive();
    // Set before opening. With -2, Escape records the wish in the state word, while the screen
    // stays in its main state and the request stays idle.
    request.openKind = -2;
    OpenSkillScreen();
    Press(VK_ESCAPE);
    EXPECT_EQ(Show()->state, SKILL_SHOW_BACK_HELD);
    EXPECT_EQ(Show()->stateFunction, &CSkillShowWork::Main);
    EXPECT_EQ(request.status, EXCL_STATUS_IDLE);
}

// Sets up the three situations a learner meets in the first type's row: slot 0 holds a skill of
// another limited value, slot 1 one of the same value, and slot 2 is empty.
class SkillScreenLearningTest : public SkillShowTest {
protected:
    // God beast 1 grants, for will 1, a limited skill of the first type.
    void SetUp() override
    {
        SkillShowTest::SetUp();
        SkillRow granted;
        granted.globalId = 31;
        granted.localId = 1;
        granted.name = "Granted";
        granted.type = 1;
        granted.maxUses = 5;
        granted.timing = 2;
        granted.colour = 2;
        granted.limited = 1;
        // The other two rows are copies of the granted one, so type and uses agree and the limited
        // value alone decides which slot is open to it.
        SkillRow otherLimit = granted;
        otherLimit.globalId = 32;
        otherLimit.localId = 2;
        otherLimit.limited = 2;
        SkillRow sameLimit = granted;
        sameLimit.globalId = 33;
        sameLimit.localId = 3;
        // The table has to exist before Bind, which takes its records from it. The records follow
        // this order: 0 is the granted skill, 1 the other limit, 2 the same limit. God beast 1 is
        // found at index 0 of g_SkillArrays.
        SetSkillTable(1, {granted, otherLimit, sameLimit}, {{1, 1}});
        MakeCharacters(1);
        CGodBeastInfo& godBeast = characters[0].godBeast;
        godBeast.id = 1;
        godBeast.number = 3;
        godBeast.slots[0][0].Bind(g_SkillArrays[0].GetRecord(1));
        godBeast.slots[0][1].Bind(g_SkillArrays[0].GetRecord(2));
        LoadDialogSkins();
        // Learning and leaving ask questions in dialogs, which need the control root before the
        // screen opens.
        ASSERT_TRUE(control.InitRoot()) << "the questions' dialogs";
        WriteArchive();
        request.will = 1;
        request.mode = EXCL_MODE_LEARN_WILL;
    }
    void OpenLearning()
    {
        OpenSkillScreen();
        ASSERT_TRUE(StepUntil(&CSkillShowWork::Main));
        // One more frame in the main state, then the sound is cleared so that a test hears its own
        // key presses.
        Step();
        SystemSoundRequest = -1;
    }
    CGodBeastInfo& GodBeast() { return characters[0].godBeast; }
};

TEST_F(SkillScreenLearningTest, OtherLimitsAndOtherTypesAreGreyAndEmptySlotsUsable)
{
    OpenLearning();
    const CSkillShowWork& show = *Show();
    EXPECT_EQ(show.learning.skill, g_SkillArrays[0].GetRecord(0));
    // The uses on offer are the maxUses of the granted row.
    EXPECT_EQ(show.learning.uses, 5);
    EXPECT_EQ(show.windows[0].state, SKILL_WINDOW_DISABLED) << "another limited value";
    EXPECT_TRUE(show.IsUsable(1)) << "the same limited value";
    EXPECT_TRUE(show.IsUsable(2)) << "empty, of the skill's type";
    // Windows 3 to 8 belong to the other two types, which cannot take a skill of the first.
    for (int n = 3; n < SKILL_SHOW_WINDOWS; ++n)
        EXPECT_EQ(show.windows[n].state, SKILL_WINDOW_DISABLED) << n;
    EXPECT_EQ(show.group, CSkillShowWork::GROUP_SLOTS);
    // Slot 0 is disabled, so the cursor starts on the first slot that can be used.
    EXPECT_EQ(show.cursor, 1);
    EXPECT_FLOAT_EQ(show.learningCard.param.scaleX, 1.0f);
}

TEST_F(SkillScreenLearningTest, TheLearnButtonLearnsIntoTheEmptySlotThenTheScreenLeaves)
{
    OpenLearning();
    CSkillShowWork& show = *Show();
    Press(VK_RETURN);
    ASSERT_TRUE(StepUntil(&CSkillShowWork::CardInput)) << "the occupied slot opens its card";
    EXPECT_TRUE(show.choiceVisible);
    EXPECT_EQ(show.learnGroup, CSkillShowWork::GROUP_CHOICES);
    // The second Return presses the learn button of the open card. The skill goes to the empty
    // slot 2 and the skill in slot 1, whose card was opened, is kept.
    Press(VK_RETURN);
    ASSERT_TRUE(StepUntil(&CSkillShowWork::LearnedWait));
    EXPECT_EQ(GodBeast().slots[0][2].skill, g_SkillArrays[0].GetRecord(0)) << "the empty slot";
    EXPECT_EQ(GodBeast().slots[0][2].uses, 5);
    EXPECT_EQ(GodBeast().slots[0][1].skill, g_SkillArrays[0].GetRecord(2)) << "not the one that opened the card";
    // The will is recorded as learned, and the window of slot 2 now points at the filled slot.
    EXPECT_EQ(GodBeast().learnedWills[0], 1);
    EXPECT_EQ(show.windows[2].entry, &GodBeast().slots[0][2]);
    // Frames without a key must not end the wait; the next decide does, and the screen leaves as
    // if by the back tab.
    Steps(3);
    EXPECT_EQ(show.stateFunction, &CSkillShowWork::LearnedWait) << "waits for decide";
    Press(VK_RETURN);
    ASSERT_TRUE(StepUntil(&CSkillShowWork::ExitFade, 5));
    EXPECT_EQ(request.kind, EXCL_SCREEN_CLOSE);
    EXPECT_EQ(Sheet()->tabs[EXCL_TAB_BACK].state, EXCL_TAB_SELECTED);
}

TEST_F(SkillScreenLearningTest, AnEmptySlotAsksThenLearns)
{
    OpenLearning();
    CSkillShowWork& show = *Show();
    Press(VK_DOWN);
    ASSERT_EQ(show.cursor, 2);
    // An empty slot has no skill for a card, so deciding on it leads straight to the question;
    // after a yes the skill is in that slot.
    Press(VK_RETURN);
    ASSERT_EQ(show.stateFunction, &CSkillShowWork::WaitQuery);
    EXPECT_EQ(show.query, CSkillShowWork::Query::Learn);
    AnswerQuery(true);
    ASSERT_TRUE(StepUntil(&CSkillShowWork::LearnedWait));
    EXPECT_EQ(GodBeast().slots[0][2].skill, g_SkillArrays[0].GetRecord(0));
}

TEST_F(SkillScreenLearningTest, CancelAlwaysAsksAndNoKeepsTheScreen)
{
    OpenLearning();
    CSkillShowWork& show = *Show();
    for (const BYTE key : {VK_ESCAPE, VK_RBUTTON}) {
        SCOPED_TRACE(int(key));
        // The right mouse button cancels like Escape, but it is injected with a position and needs
        // a frame between press and release.
        if (key == VK_RBUTTON) {
            InjectMouseButton(window.handle, VK_RBUTTON, true, 790, 10);
            Step();
            InjectMouseButton(window.handle, VK_RBUTTON, false, 790, 10);
        } else {
            Press(key);
        }
        // One further frame lets the question come up.
        Step();
        ASSERT_EQ(show.stateFunction, &CSkillShowWork::WaitQuery);
        EXPECT_EQ(show.query, CSkillShowWork::Query::Leave);
        AnswerQuery(false);
        Steps(3);
        EXPECT_EQ(show.stateFunction, &CSkillShowWork::Main) << "no keeps the screen";
        // After a no the pending exit has to be gone as well, otherwise the screen could still
        // leave later.
        EXPECT_EQ(show.exitAction, CSkillShowWork::NO_EXIT);
    }
    Press(VK_ESCAPE);
    Step();
    ASSERT_EQ(show.query, CSkillShowWork::Query::Leave);
    AnswerQuery(true);
    ASSERT_TRUE(StepUntil(&CSkillShowWork::ExitFade, 5));
    EXPECT_EQ(request.kind, EXCL_SCREEN_CLOSE);
    // A yes to leaving closes the screen without putting the skill into the empty slot.
    EXPECT_EQ(GodBeast().slots[0][2].skill, nullptr) << "nothing learned";
}

TEST_F(SkillScreenLearningTest, AWillWithoutASkillLeavesTheScreenBrowsing)
{
    ReportRecorder reports;
    // The table has an entry for will 1 and none for 7. The screen clears the will, logs one
    // warning and goes on as for browsing, although the request was made with the learning mode.
    request.will = 7;
    OpenSkillScreen();
    const CSkillShowWork& show = *Show();
    EXPECT_EQ(request.will, 0);
    EXPECT_EQ(reports.Count("grants no skill", REPORT_WARNING), 1u);
    EXPECT_FALSE(show.IsUsable(2)) << "browsing: an empty slot is not usable";
    // Window 0 is greyed while learning; here its skill can be chosen again and has the cursor.
    EXPECT_EQ(show.windows[0].state, SKILL_WINDOW_HOVERED);
}

}  // namespace
