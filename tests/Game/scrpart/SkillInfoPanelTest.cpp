/*
 * Draws a single skill card at a fixed place and counts pixels near the expected colours in boxes
 * given as card offsets, beside reading the panel's fields. A test writes the description pages
 * first, because Show hands the skill to the panel and waits for its pages to load. After that,
 * Drawn renders a frame and Click feeds the page buttons. Skill codes without a row and pages that
 * cannot be found are checked through the recorded warnings.
 */
#include "Game/scrpart/SkillInfoPanel.h"

#include <gtest/gtest.h>

#include "support/ReportRecorder.h"
#include "support/SkillScreenTest.h"

namespace {

using screen_test::Box;
using screen_test::Picture;
using skill_test::CountNear;

// Away from the origin, so a part drawn without the card's position misses its box.
constexpr POINT kAt{100, 40};
constexpr DWORD kInk = 0xFFF0F0F0;

// A box at a card offset.
Box On(const POINT offset, const int width, const int height)
{
    // On({187, 456}, 46, 16) becomes the screen box from (287, 496) to (333, 512).
    return Box{kAt.x + offset.x, kAt.y + offset.y, kAt.x + offset.x + width, kAt.y + offset.y + height};
}

class SkillInfoPanelTest : public SkillScreenTest {
protected:
    void SetUp() override
    {
        SkillScreenTest::SetUp();
        PrepareCardPictures();
        // Comes after the base set-up and PrepareCardPictures, which provide what is passed here.
        panel.Setup(CardPicture(), LabelPicture(), &digits[2], &digits[1], &digits[0]);
    }
    void TearDown() override
    {
        // The panel lets go of the pictures before the base fixture is torn down.
        panel.Release();
        SkillScreenTest::TearDown();
    }
    // The card at kAt with the skill and its loaded pages.
    void Show(const CSkillInfo& skill)
    {
        // The list keeps a copy and the entry points into the list, so the pointer is set again
        // after the push. A test that changes its own skill afterwards has to call Show again for
        // the change to count.
        skills.push_back(skill);
        entry.skill = &skills.back();
        entry.uses = 4;
        ASSERT_EQ(panel.SetSkill(&characters[0], &entry), S_OK);
        // The loader answers 1 when the pages are in; between polls the worker gets time for its
        // jobs. ShowFirstPages follows because it takes its pictures from that load.
        for (int i = 0; i < 100 && panel.loader.PollLoad() != 1; ++i)
            g_ThreadWorker.WaitJob(0xFFFFFFFF);
        panel.ShowFirstPages();
        panel.param.x = kAt.x;
        panel.param.y = kAt.y;
    }
    Picture Drawn()
    {
        return Frame(0xFF000000, [this] { panel.Draw(); });
    }
    void Click(const POINT offset)
    {
        // The pointer moves in a frame of its own, then the button goes down in the next. The
        // release is injected without a frame, so the caller's page input still sees the press,
        // and the release arrives with the following InputFrame.
        const int x = kAt.x + offset.x;
        const int y = kAt.y + offset.y;
        InjectMouseMove(window.handle, x, y);
        InputFrame();
        InjectMouseButton(window.handle, VK_LBUTTON, true, x, y);
        InputFrame();
        InjectMouseButton(window.handle, VK_LBUTTON, false, x, y);
    }

    CSkillInfoPanel panel;
    GodBeastSkillSlot entry;
};

TEST_F(SkillInfoPanelTest, PageControlsShowOnlyForMoreThanOnePage)
{
    WritePages(skill_test::Pages("k0", 12, 2));
    for (const int pages : {1, 2}) {
        SCOPED_TRACE(pages);
        CSkillInfo skill = skill_test::Skill();
        skill.descriptionPages = pages;
        Show(skill);
        const Picture drawn = Drawn();
        const bool shown = pages > 1;
        // The box holds 46 * 16 = 736 pixels. More than 300 in the button's colour count as drawn,
        // which leaves room for other pixels on the button.
        EXPECT_EQ(CountNear(drawn, On({187, 456}, 46, 16), ExclPageButtonColour(0, 0)) > 300, shown) << "previous";
        EXPECT_EQ(CountNear(drawn, On({284, 456}, 46, 16), ExclPageButtonColour(1, 0)) > 300, shown) << "next";
        EXPECT_EQ(CountNear(drawn, On({230, 457}, 60, 16), kInk) > 0, shown) << "page numbers and separator";
        // The first page has to be there with one page as well as with two; nine tenths of its
        // area must match.
        EXPECT_GT(CountNear(drawn, On({47, 331}, skill_test::kPageWidth, skill_test::kPageHeight),
                            skill_test::kPageColours[0]),
                  skill_test::kPageWidth * skill_test::kPageHeight * 9 / 10)
            << "page 1 at (47, 331)";
    }
}

TEST_F(SkillInfoPanelTest, PageButtonsTurnOnlyWhereAPageExists)
{
    WritePages(skill_test::Pages("k0", 12, 2));
    CSkillInfo skill = skill_test::Skill();
    skill.descriptionPages = 2;
    Show(skill);
    Drawn();
    TsuCursorTarget cursor{{0, 0}, -1, -1, -1, -1};
    // Both points lie inside the button boxes of the test above: x 187 to 233 for previous, 284 to
    // 330 for next, y 456 to 472.
    const POINT previous{200, 462};
    const POINT next{300, 462};

    // On page 1 the click changes nothing but the button's look: it is hovered, not pressed.
    Click(previous);
    EXPECT_EQ(SkillCardPageInput(panel, cursor, 0), SkillPageInput::Hovered) << "no page before the first";
    EXPECT_EQ(panel.currentPage, 1);
    EXPECT_EQ(panel.buttons[SKILL_PAGE_PREVIOUS].state, SKILL_BUTTON_HOVERED);

    Click(next);
    EXPECT_EQ(SkillCardPageInput(panel, cursor, 0), SkillPageInput::Turned);
    EXPECT_EQ(panel.currentPage, 2);
    EXPECT_EQ(panel.buttons[SKILL_PAGE_NEXT].state, SKILL_BUTTON_PRESSED);
    EXPECT_EQ(panel.currentPageNumber.value, 2) << "the number shows the new page at once";
    // The page number changes with the click, but the wipe takes several frames. It is run to its
    // end, where StepPageTurn returns 0, before the next click.
    while (panel.StepPageTurn())
        ;
    Drawn();

    Click(next);
    EXPECT_EQ(SkillCardPageInput(panel, cursor, 0), SkillPageInput::Hovered) << "no page after the last";
    EXPECT_EQ(panel.currentPage, 2);
    Click(previous);
    EXPECT_EQ(SkillCardPageInput(panel, cursor, 0), SkillPageInput::Turned);
    EXPECT_EQ(panel.currentPage, 1);
}

TEST_F(SkillInfoPanelTest, TheTargetLevelOrTwoDashes)
{
    WritePages({});
    // Either flag alone, 0x800 or 0x10, brings up the level; with neither the dashes stand in its
    // place although targetLevel is 7.
    for (const DWORD flags : {0x0u, 0x800u, 0x10u}) {
        SCOPED_TRACE(flags);
        CSkillInfo skill = skill_test::Skill();
        skill.flags = flags;
        skill.targetLevel = 7;
        Show(skill);
        const Picture drawn = Drawn();
        const bool number = flags != 0;
        // The number ends at x 296; the dashes start there.
        EXPECT_EQ(CountNear(drawn, On({276, 105}, 20, 22), kInk) > 0, number);
        EXPECT_EQ(CountNear(drawn, On({296, 105}, 30, 22), kInk) > 0, !number);
    }
}

TEST_F(SkillInfoPanelTest, DurationRowAndNumber)
{
    WritePages({});
    // The sign does not matter: 7 and -7 both take row 1 and show 7. 100 and -100 take row 2 and 0
    // takes row 0, all three without a number.
    const struct {
        int duration;
        int row;
        bool number;
    } cases[] = {{100, 2, false}, {-100, 2, false}, {7, 1, true}, {-7, 1, true}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        CSkillInfo skill = skill_test::Skill();
        skill.opponent.duration = c.duration;
        Show(skill);
        const Picture drawn = Drawn();
        EXPECT_GT(CountNear(drawn, On({140, 299}, 36, 25), ExclDurationColour(c.row)), 36 * 25 * 9 / 10);
        EXPECT_EQ(CountNear(drawn, On({104, 299}, 26, 25), kInk) > 0, c.number) << "the number ends at 102 + 28";
        if (c.number) {
            EXPECT_EQ(panel.duration.value, 7);
        }
    }
}

TEST_F(SkillInfoPanelTest, FeatureIconsByType)
{
    WritePages({});
    // The type decides which flags count. 0x8000 with a counter of 5 gives two icons for type 2
    // but none for type 0, and type 3 without flags still gets icon 8.
    const struct {
        int type;
        int timing;
        DWORD flags;
        int counter;
        std::vector<int> icons;
    } cases[] = {
        {3, 1, 0x20 | 0x8, 0, {7, 10}},  {1, 2, 0x100 | 0x4000, 0, {1, 3}},
        {2, 2, 0x8000, 5, {5, 6}},       {3, 1, 0x0, 0, {8}},
        {0, 1, 0x8000 | 0x40, 5, {}},
    };
    constexpr POINT kSlots[4] = {{248, 303}, {271, 303}, {294, 303}, {317, 303}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " flags " << c.flags);
        CSkillInfo skill = skill_test::Skill();
        skill.type = c.type;
        skill.timing = c.timing;
        skill.flags = c.flags;
        skill.counterPercent = c.counter;
        Show(skill);
        const Picture drawn = Drawn();
        for (size_t slot = 0; slot < 4; ++slot) {
            const Box box = On(kSlots[slot], 20, 20);
            // Icons fill the slots from the left without gaps: with {7, 10}, slots 0 and 1 show
            // them, and slots 2 and 3 must show the bare card.
            const DWORD expected = slot < c.icons.size() ? ExclFeatureIconColour(c.icons[slot]) : EXCL_CARD_COLOUR;
            EXPECT_GT(CountNear(drawn, box, expected), 300) << "slot " << slot;
        }
    }
}

TEST_F(SkillInfoPanelTest, ThePageWipeAndFastForward)
{
    WritePages(skill_test::Pages("k0", 12, 2));
    CSkillInfo skill = skill_test::Skill();
    skill.descriptionPages = 2;
    Show(skill);
    // TurnPage returns the page turned to. From here wipe.pages[0] is the incoming page and
    // wipe.pages[1] the outgoing one.
    EXPECT_EQ(panel.TurnPage(1), 2);
    InputFrame();
    EXPECT_EQ(panel.StepPageTurn(), 1);
    // One frame covers 33 of the turn's 600 ms, so 5.5 percent of the width is uncovered. The
    // tolerance of 1 below allows for rounding.
    const int edge = skill_test::kPageWidth * 33 / 600;
    EXPECT_NEAR(panel.wipe.pages[0].SrcRect().right, edge, 1) << "the new page uncovers from the left";
    EXPECT_NEAR(panel.wipe.pages[1].SrcRect().left, edge, 1) << "at the edge the old page vanishes from";
    const Picture drawn = Drawn();
    // Starts 4 pixels right of the edge to stay clear of the seam; 1500 of the 40 * 40 = 1600
    // pixels must still be the old page.
    EXPECT_GT(CountNear(drawn, On({47 + edge + 4, 331}, 40, 40), skill_test::kPageColours[0]), 1500);
    EXPECT_GT(CountNear(drawn, On({47, 331}, edge - 2, 40), skill_test::kPageColours[1]), (edge - 2) * 36);

    // Control ends the running turn in a single step: the old page is hidden and the new one has
    // its full width.
    InjectKey(window.handle, VK_CONTROL, true);
    InputFrame();
    EXPECT_EQ(panel.StepPageTurn(), 0) << "fast forward ends the turn in the frame";
    EXPECT_EQ(panel.wipe.pages[1].param.visible, 0);
    EXPECT_EQ(panel.wipe.pages[0].SrcRect().right, skill_test::kPageWidth);
    InjectKey(window.handle, VK_CONTROL, false);
}

TEST_F(SkillInfoPanelTest, CodesWithoutARowShowNothingThereAndAreLogged)
{
    WritePages(skill_test::Pages("k0", 12, 2));
    // Set up before Show, since the warnings are raised while the card is being filled.
    ReportRecorder reports;
    CSkillInfo skill = skill_test::Skill();
    skill.timing = 8;
    skill.colour = 6;
    skill.opponent.target = 0x777;
    skill.ability = 40;
    // Fills the name without a terminating zero. The next field is made of the byte 0x42, the
    // letter B, so a reader that ran past the name would count more characters than the field has.
    std::memset(skill.name, 'A', sizeof skill.name);
    skill.godBeastId = 0x42424242;  // the field after the name
    Show(skill);
    // An unknown timing or colour hides its label, whereas an unknown target falls back to row 0,
    // whose colour is looked for at the end of the test.
    EXPECT_EQ(panel.labels[CSkillInfoPanel::TIMING].param.visible, 0);
    EXPECT_EQ(panel.labels[CSkillInfoPanel::ATTRIBUTE].param.visible, 0);
    EXPECT_EQ(panel.labelRows[CSkillInfoPanel::TARGET], 0);
    EXPECT_EQ(panel.name.Count(), sizeof skill.name) << "the name ends with its field";
    EXPECT_EQ(reports.Count("timing 8", REPORT_WARNING), 1u);
    EXPECT_EQ(reports.Count("attribute 6", REPORT_WARNING), 1u);
    EXPECT_EQ(reports.Count("target 0x777", REPORT_WARNING), 1u);
    EXPECT_EQ(reports.Count("picture 60 of SG000.zpak", REPORT_WARNING), 1u) << "ability 40's picture";
    const Picture drawn = Drawn();
    EXPECT_GT(CountNear(drawn, On({118, 66}, 170, 24), EXCL_CARD_COLOUR), 170 * 24 * 9 / 10) << "no timing label";
    EXPECT_GT(CountNear(drawn, On({110, 235}, 145, 25), ExclTargetColour(0)), 145 * 25 * 9 / 10);
}

TEST_F(SkillInfoPanelTest, PagesTheArchiveLacksAndNamesThatDoNotFit)
{
    WritePages(skill_test::Pages("k0", 12, 2));
    ReportRecorder reports;
    CSkillInfo skill = skill_test::Skill();
    // One more page than the archive holds, so page 3 can be turned to but has no picture.
    skill.descriptionPages = 3;
    Show(skill);
    EXPECT_EQ(reports.Count("skprofk0-012-003.png", REPORT_WARNING), 1u);
    EXPECT_EQ(panel.pageCount.value, 3) << "the record's count";
    // Two turns without a step between them go from 1 to 3. Page 2 is then the outgoing page,
    // which is why wipe.pages[1] still has a texture.
    panel.TurnPage(1);
    panel.TurnPage(1);
    EXPECT_EQ(panel.currentPage, 3);
    EXPECT_EQ(panel.wipe.pages[0].Texture(), nullptr) << "the missing page stays empty";
    EXPECT_NE(panel.wipe.pages[1].Texture(), nullptr);
    // The turn must also run out, and the card draw, while the incoming page has no texture.
    while (panel.StepPageTurn())
        ;
    Drawn();

    // The page names carry a three-digit id, as in 012, so 1000 has no name. The warning says so
    // and the first page stays empty.
    skill.descriptionId = 1000;
    Show(skill);
    EXPECT_EQ(reports.Count("of description 1000 has no name", REPORT_WARNING), 1u);
    EXPECT_EQ(panel.wipe.pages[0].Texture(), nullptr);
}

}  // namespace
