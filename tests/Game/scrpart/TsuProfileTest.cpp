/*
 * Runs the profile screen in a menu with generated pictures and checks its slide, page turns,
 * tabs, focus and behaviour when pictures are absent. Prepare sets the character's numbers, writes
 * the archives and selects the screen, so it has to come before Open. OpenProfile then steps
 * frames until the task takes input, after which the tests act by key, mouse or a direct call.
 * Flat colours identify each picture in the drawn frame. A page turn passes through a state that
 * reads no input, so tests call StepUntilInput before the next press.
 */
#include "Game/scrpart/TsuProfile.h"

#include <string>

#include <gtest/gtest.h>

#include "support/ReportRecorder.h"
#include "support/SkillScreenTest.h"

namespace {

using screen_test::Box;
using skill_test::CountNear;

constexpr DWORD kPanelColour = 0xFF305070;
constexpr int kPanelWidth = 360;
// The panel rests against the right edge of the 800 pixel wide screen: 800 - 360 = 440.
constexpr int kPanelX = 800 - kPanelWidth;
constexpr POINT kPreviousButton{200, 442};
constexpr POINT kNextButton{301, 442};

class TsuProfileTest : public SkillShowTest {
protected:
    void TearDown() override
    {
        SkillShowTest::TearDown();
        // The name table is global and one test fills it; replacing it here keeps those names out
        // of later tests.
        g_OrihalconNameBinany = COrihalconNameBinany();
    }
    CTsuProfileWork* Profile() { return Screen<CTsuProfileWork>(); }
    // One character with its profile picture and `pages` pages of profile `number` (page n in colour n - 1).
    void Prepare(const int number, const int pages)
    {
        MakeCharacters(1);
        // Element 2 holds the profile number and element 3 the page count.
        characters[0].values9to12[2] = number;
        characters[0].values9to12[3] = pages;
        WriteArchive({{"profk0.png", FlatPicture(kPanelWidth, 500, kPanelColour).Png()}});
        std::vector<ZpakContent> contents;
        // Three page files are written whatever the page count, so the number of pages shown comes
        // from the character and not from the archive.
        for (int page = 1; page <= 3; ++page) {
            char name[32];
            // Number 0 shares the files of profile 1, matching what ProfilePageName gives for it;
            // number 3 and page 2 make pr-003-002.png.
            std::snprintf(name, sizeof name, "pr-%03d-%03d.png", number == 0 ? 1 : number, page);
            contents.push_back({name, FlatPicture(200, 100, skill_test::kPageColours[page - 1]).Png()});
        }
        BuildZpak(contents).main.Write(data.Host("SG001.zpak"));
        request.kind = EXCL_SCREEN_PROFILE;
    }
    // Frames until the screen takes input; with fast forward held unless said.
    void OpenProfile(const bool fast = true)
    {
        ASSERT_EQ(Open(), S_OK);
        if (fast)
            InjectKey(window.handle, VK_CONTROL, true);
        // The task does not exist in the first frames, so Profile() is tested before its state is
        // read. The limit of 200 frames keeps a stuck opening from hanging the test.
        for (int i = 0; i < 200 && !(Profile() && Profile()->stateFunction == &CTsuProfileWork::Input); ++i)
            Step();
        // The key is released before the test proper, so that later slides and page turns run at
        // normal speed.
        if (fast)
            InjectKey(window.handle, VK_CONTROL, false);
        ASSERT_NE(Profile(), nullptr);
        ASSERT_EQ(Profile()->stateFunction, &CTsuProfileWork::Input);
        Step();
        // Sounds from the opening are forgotten, so a test sees just those it causes itself.
        SystemSoundRequest = -1;
    }
    // Gives up quietly after 40 frames; the checks that follow it in a test are what catch a turn
    // that never ends.
    void StepUntilInput()
    {
        for (int i = 0; i < 40 && Profile()->stateFunction != &CTsuProfileWork::Input; ++i)
            Step();
    }
    // The offsets are relative to the panel, which rests at (440, 20). The previous button at
    // {200, 442} gives 440 + 200 + 20 = 660 and 20 + 442 + 7 = 469.
    POINT ButtonCentre(const POINT offset) const { return POINT{kPanelX + offset.x + 20, 20 + offset.y + 7}; }
    void MoveTo(const POINT at)
    {
        InjectMouseMove(window.handle, at.x, at.y);
        Step();
    }
    void Click(const POINT at)
    {
        // Press and release get a frame each, so the screen can see the button go down and come
        // up.
        InjectMouseButton(window.handle, VK_LBUTTON, true, at.x, at.y);
        Step();
        InjectMouseButton(window.handle, VK_LBUTTON, false, at.x, at.y);
        Step();
    }
};

TEST(ProfilePageNameTest, NumbersThatDoNotFitThreeDigitsNameNoPage)
{
    // 999 is the largest value with a name for either number. Profile number 0 always means page 1
    // of profile 1, so asking it for page 7 still gives pr-001-001.png.
    const struct {
        int number;
        int page;
        const char* name;  // null: no name
    } cases[] = {
        {12, 3, "pr-012-003.png"}, {0, 7, "pr-001-001.png"}, {999, 999, "pr-999-999.png"},
        {1000, 1, nullptr},        {5, 1000, nullptr},      {-1, 1, nullptr},
        {5, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << ", " << c.page);
        CSLGCharacter character;
        character.values9to12[2] = c.number;
        // The old text proves that a refused call empties the buffer instead of leaving it
        // untouched.
        char name[TSU_LOAD_PATH_SIZE] = "stale";
        EXPECT_EQ(ProfilePageName(name, character, c.page), c.name != nullptr);
        EXPECT_STREQ(name, c.name ? c.name : "");
    }
}

TEST_F(TsuProfileTest, TheOpeningSlidesThePanelInFromTheRightEdge)
{
    Prepare(3, 1);
    // OpenProfile would run past the slide to the input state, so this test opens the menu itself
    // and stops at SlideIn.
    ASSERT_EQ(Open(), S_OK);
    for (int i = 0; i < 200 && !(Profile() && Profile()->stateFunction == &CTsuProfileWork::SlideIn); ++i)
        Step();
    ASSERT_EQ(Profile()->stateFunction, &CTsuProfileWork::SlideIn);
    EXPECT_EQ(Profile()->panel.param.x, 800);
    Step();
    // The whole way is 800 - 440 = 360 pixels; a panel that jumped to its place in one frame would
    // fail here.
    EXPECT_GT(Profile()->panel.param.x, 700) << "one frame of 0.4 s";
    EXPECT_EQ(Profile()->panel.param.y, 20);
    StepUntilInput();
    EXPECT_EQ(Profile()->panel.param.x, kPanelX);
    const screen_test::Picture shown = Step();
    EXPECT_GT(CountNear(shown, Box{kPanelX + 5, 25, kPanelX + 40, 60}, kPanelColour), 0);
}

TEST_F(TsuProfileTest, OnePageShowsNoControlsAndPageKeysDoNothing)
{
    Prepare(3, 1);
    OpenProfile();
    // With a second page this key would move the focus to the page buttons; with one page it stays
    // on the icons.
    Press(VK_UP);
    EXPECT_EQ(Profile()->group, CTsuProfileWork::GROUP_ICONS);
    const screen_test::Picture shown = Step();
    // The box takes in the centres of both buttons, (660, 469) and (761, 469), and is searched for
    // the colours of all three button states.
    const Box controls{kPanelX + 195, 455, kPanelX + 350, 480};
    for (int state = 0; state < 3; ++state)
        EXPECT_EQ(CountNear(shown, controls, ExclPageButtonColour(0, state)) +
                      CountNear(shown, controls, ExclPageButtonColour(1, state)),
                  0);
    EXPECT_EQ(CountNear(shown, controls, 0xFFF0F0F0), 0) << "no page numbers";
    EXPECT_EQ(Profile()->NavPages(nullptr), -1);
}

TEST_F(TsuProfileTest, AButtonWithoutAPageInItsDirectionHoversButDoesNotTurn)
{
    Prepare(3, 2);
    OpenProfile();
    const POINT previous = ButtonCentre(kPreviousButton);
    const POINT next = ButtonCentre(kNextButton);
    MoveTo(previous);
    EXPECT_EQ(Profile()->group, CTsuProfileWork::GROUP_PAGES);
    EXPECT_EQ(Profile()->panel.controls.buttons[EXCL_PAGE_PREVIOUS].state, 1);
    // Page 1 has nothing before it, so the click must neither change the page nor start a turn,
    // although the button is lit.
    Click(previous);
    EXPECT_EQ(Profile()->panel.CurrentPage(), 1);
    EXPECT_FALSE(Profile()->pageTurning);
    Click(next);
    EXPECT_EQ(Profile()->panel.CurrentPage(), 2);
    // The turn to page 2 has to finish before the mouse is read again.
    StepUntilInput();
    MoveTo(next);
    EXPECT_EQ(Profile()->panel.controls.buttons[EXCL_PAGE_NEXT].state, 1);
    Click(next);
    EXPECT_EQ(Profile()->panel.CurrentPage(), 2) << "the last page";
}

TEST_F(TsuProfileTest, APressDuringTheWipeIsNotReadAndOneAfterItTurns)
{
    Prepare(3, 3);
    OpenProfile();
    Press(VK_UP);
    EXPECT_EQ(Profile()->group, CTsuProfileWork::GROUP_PAGES);
    EXPECT_EQ(Profile()->current, EXCL_PAGE_NEXT) << "up on page 1 focuses the next-page button";
    Press(VK_RIGHT);
    EXPECT_EQ(Profile()->panel.CurrentPage(), 2);
    EXPECT_EQ(Profile()->stateFunction, &CTsuProfileWork::PageTurn);
    // The page must stay at 2 both now and after the wipe; a press that was merely stored would
    // turn to page 3 later.
    Press(VK_RIGHT);
    EXPECT_EQ(Profile()->panel.CurrentPage(), 2);
    StepUntilInput();
    const screen_test::Picture turned = Step();
    // The colours count from zero, so index 1 belongs to page 2.
    EXPECT_GT(CountNear(turned, Box{kPanelX + 60, 350, kPanelX + 100, 400}, skill_test::kPageColours[1]), 0);
    Press(VK_RIGHT);
    EXPECT_EQ(Profile()->panel.CurrentPage(), 3);
}

TEST_F(TsuProfileTest, ProfileNumberZeroShowsProfileOnePageOneForEveryPage)
{
    Prepare(0, 3);
    OpenProfile();
    // The archive also holds pages 2 and 3 of profile 1. Counting the loader's entries shows that
    // they are not requested and that the shared page is loaded once.
    int pages = 0;
    for (const auto& entry : Profile()->panel.loader.Entries())
        if (std::string(entry->name).rfind("pr-", 0) == 0) {
            ++pages;
            EXPECT_STREQ(entry->name, "pr-001-001.png");
        }
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(Profile()->panel.PageCount(), 3);
    Press(VK_UP);
    Press(VK_RIGHT);
    StepUntilInput();
    const screen_test::Picture turned = Step();
    EXPECT_EQ(Profile()->panel.CurrentPage(), 2);
    // The page number has gone to 2 while the picture is still the one of page 1.
    EXPECT_GT(CountNear(turned, Box{kPanelX + 60, 350, kPanelX + 100, 400}, skill_test::kPageColours[0]), 0);
}

TEST_F(TsuProfileTest, TabsSkillWithoutTransitionAndWillRefusedWithoutGodBeastPages)
{
    Prepare(3, 1);
    OpenProfile();
    // The refusal leaves its sound and no next screen; the skill tab afterwards shows that the
    // screen still accepts a tab.
    Profile()->OnTab(EXCL_SCREEN_PERMANENT_WILL, true);
    EXPECT_EQ(SystemSoundRequest, 2);
    SystemSoundRequest = -1;
    EXPECT_EQ(Profile()->next, CTsuProfileWork::NO_NEXT);
    Press(VK_DOWN);
    Press(VK_RIGHT);
    ASSERT_EQ(Profile()->current, EXCL_SCREEN_SKILL);
    Press(VK_RETURN);
    Step();
    EXPECT_EQ(Profile()->stateFunction, &CTsuProfileWork::SlideOut);
    EXPECT_EQ(request.kind, EXCL_SCREEN_SKILL);
    EXPECT_EQ(Sheet()->transitionMode, EXCL_TRANSITION_NONE);
    EXPECT_EQ(Pictures()->transitionMode, EXCL_TRANSITION_NONE);
    EXPECT_EQ(Pictures()->mode, EXCL_TRANSITION_NONE);
}

TEST_F(TsuProfileTest, MissingPicturesLeaveEmptyQuadsAndThePagesStillTurn)
{
    // The recorder has to exist before the screen opens, since the warnings arise while the
    // pictures load.
    ReportRecorder reports;
    // The setup is done by hand because Prepare would write the panel picture and all three pages.
    MakeCharacters(1);
    characters[0].values9to12[2] = 4;
    characters[0].values9to12[3] = 3;
    WriteArchive();
    BuildZpak({{"pr-004-001.png", FlatPicture(200, 100, skill_test::kPageColours[0]).Png()}})
        .main.Write(data.Host("SG001.zpak"));
    request.kind = EXCL_SCREEN_PROFILE;
    OpenProfile();
    // One panel picture plus two of the three pages make three warnings.
    EXPECT_EQ(reports.Count("cannot be loaded", REPORT_WARNING), 3u) << "the panel picture and pages 2 and 3";
    EXPECT_EQ(Profile()->panel.panel.Texture(), nullptr);
    // Without a picture to give its width the panel counts as 512 wide, so it rests at 288 and not
    // at 440.
    EXPECT_EQ(Profile()->panel.param.x, 800 - 512);
    EXPECT_NE(Profile()->panel.pages.pages[0].Texture(), nullptr);
    Press(VK_UP);
    Press(VK_RIGHT);
    StepUntilInput();
    Press(VK_RIGHT);
    StepUntilInput();
    EXPECT_EQ(Profile()->panel.CurrentPage(), 3);
    // The same quad had a texture on page 1, so a turn to an absent picture clears it instead of
    // keeping the old one.
    EXPECT_EQ(Profile()->panel.pages.pages[0].Texture(), nullptr);
}

TEST_F(TsuProfileTest, EquippedOrichalconNamesFillTheLinesFromTheTop)
{
    BuildInfo000({{"OrihalconName.bin", TableOf<OrihalconNameRow>({{1, "Ruby"}, {2, "Opal"}}).Content()}})
        .main.Write(data.Host("Info000.zpak"));
    ASSERT_EQ(g_OrihalconNameBinany.LoadFromArchive("OrihalconName.bin", 0), S_OK);
    Prepare(3, 1);
    // Entry 1 empty, entry 2 past the table: neither has a line.
    const short equipped[CHARA_ORIHALCON_COUNT] = {2, 0, 9, 1, 0};
    std::copy(std::begin(equipped), std::end(equipped), characters[0].orihalcon);
    OpenProfile();
    // Of {2, 0, 9, 1, 0} only 2 and 1 have a row in the table, which leaves two lines for five
    // entries.
    EXPECT_EQ(Profile()->panel.lineCount, 2);
}

}  // namespace
