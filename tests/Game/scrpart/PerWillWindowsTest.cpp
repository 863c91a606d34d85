/*
 * Checks the three windows built from a character's god beast, namely its will list, its profile
 * pages and the skill a will grants, along with the lookup from a will number to its skill. The
 * fixture loads one texture slot from SG000.zpak, and every window takes that slot's texture in
 * Setup. The window tests call Setup before SetChara or SetSkill, then read the window's fields,
 * its vertices or the pixels of a drawn frame. The lookup test uses no window, only a small skill
 * table.
 */
#include "Game/scrpart/PerWillWindows.h"

#include <cmath>

#include <gtest/gtest.h>

#include "support/ReportRecorder.h"
#include "support/SkillScreenTest.h"

namespace {

using screen_test::Box;
using skill_test::CountNear;

constexpr POINT kAt{200, 150};

class PerWillWindowsTest : public SkillShowTest {
protected:
    void SetUp() override
    {
        SkillShowTest::SetUp();
        PrepareCardPictures();
        ASSERT_EQ(TsuLoadTextureSlotFromZpak(parts, "SG000.zpak", 13), S_OK);
    }
    void TearDown() override
    {
        // The windows go before the slot because Setup gave them its raw texture pointer.
        prof.Release();
        list.Release();
        skill.Release();
        TsuReleaseTextureSlot(parts);
        SkillShowTest::TearDown();
    }
    CTexture* Parts() { return parts.videoTexture; }
    // Writes the wills from place 0 on and leaves the places behind them as they were, so a second
    // call on the same character needs a fresh godBeast first.
    void GiveWills(const std::vector<int>& wills)
    {
        characters[0].godBeast.id = 1;
        for (size_t n = 0; n < wills.size(); ++n)
            characters[0].godBeast.learnedWills[n] = wills[n];
    }

    TsuTextureSlot parts;
    CPerWillProfWindow prof;
    CPerWillListWindow list;
    CPerWillSkillWindow skill;
};

TEST_F(PerWillWindowsTest, ListPagesHoldThirteenAndStopAtTheFirstEmptyPlace)
{
    list.Setup(Parts(), &digits[0]);
    // A secondPage of -1 means there is no page to turn to. Fourteen wills split into 13 and 1,
    // the gap ends the list after 4 entries so that wills 6 and 7 stay hidden, and no wills at all
    // still make one page, with the cursor at -1.
    const struct {
        const char* what;
        std::vector<int> wills;
        int pages;
        int firstPage;
        int secondPage;
    } cases[] = {
        {"thirteen", std::vector<int>(13, 1), 1, 13, -1},
        {"fourteen", std::vector<int>(14, 2), 2, 13, 1},
        {"a gap in place 5", {1, 2, 3, 4, 0, 6, 7}, 1, 4, -1},
        {"none", {}, 1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this reset the last case, which writes nothing, would still list wills 1 to 4 of
        // the case before it.
        characters[0].godBeast = CGodBeastInfo();
        GiveWills(c.wills);
        ASSERT_EQ(list.SetChara(&characters[0]), S_OK);
        EXPECT_EQ(list.controls.count, c.pages);
        EXPECT_EQ(list.ShownCount(), c.firstPage);
        EXPECT_EQ(list.cursor, c.wills.empty() ? -1 : 0);
        if (c.secondPage >= 0) {
            ASSERT_EQ(list.TurnPage(1), S_OK);
            EXPECT_EQ(list.controls.page, 2);
            EXPECT_EQ(list.ShownCount(), c.secondPage);
        }
    }
}

TEST_F(PerWillWindowsTest, OneProfilePageShowsNoButtonsOrNumbers)
{
    characters[0].godBeast.id = 1;
    // values[0] holds the number of profile pages.
    characters[0].godBeast.values[0] = 1;
    BuildZpak({{"gbpr-k0-001.png", FlatPicture(200, 100, skill_test::kPageColours[0]).Png()}})
        .main.Write(data.Host("SG001.zpak"));
    prof.Setup(Parts(), &digits[0]);
    ASSERT_EQ(prof.SetChara(&characters[0]), S_OK);
    // PollLoad returns 1 once the load is complete. The limit of 100 polls lets a load that never
    // completes fail at the colour check below instead of looping on.
    for (int i = 0; i < 100 && prof.loader.PollLoad() != 1; ++i)
        g_ThreadWorker.WaitJob(0xFFFFFFFF);
    prof.ShowFirstPages();
    prof.param.x = kAt.x;
    prof.param.y = kAt.y;
    const screen_test::Picture drawn = Frame(0xFF000000, [this] { prof.Draw(); });
    EXPECT_FALSE(prof.controls.HasPages());
    // The page colour proves that the window was drawn; without it the zero counts below would
    // also hold for an empty frame.
    EXPECT_GT(CountNear(drawn, Box{kAt.x + 10, kAt.y + 10, kAt.x + 20, kAt.y + 20}, skill_test::kPageColours[0]), 0);
    const Box buttons{kAt.x + 185, kAt.y + 130, kAt.x + 240, kAt.y + 152};
    for (int state = 0; state < 3; ++state)
        EXPECT_EQ(CountNear(drawn, buttons, ExclPageButtonColour(0, state)), 0);
    EXPECT_EQ(CountNear(drawn, buttons, 0xFFF0F0F0), 0) << "no page numbers";
}

TEST_F(PerWillWindowsTest, ATurnedAndScaledWindowKeepsItsElementsOnTheFrame)
{
    GiveWills({1, 2});
    list.Setup(Parts(), &digits[0]);
    ASSERT_EQ(list.SetChara(&characters[0]), S_OK);
    list.param.x = kAt.x;
    list.param.y = kAt.y;
    list.param.rotation = 90.0f;
    list.param.scaleX = list.param.scaleY = 0.5f;
    // Draws once before any vertex is read, so the checks see the positions used on screen.
    Frame(0xFF000000, [this] { list.Draw(); });
    // The frame's centre stays where it was; every element's corner is turned and scaled about it.
    const SIZE frame = list.FrameSize();
    const float cx = static_cast<float>(kAt.x) + frame.cx / 2.0f;
    const float cy = static_cast<float>(kAt.y) + frame.cy / 2.0f;
    const auto expectAt = [&](const CTsuTLSquareRender& quad, const POINT offset, const char* what) {
        SCOPED_TRACE(what);
        // Vertex 1 is the top-left corner: (offset - half) scaled by 0.5 and turned by 90 degrees.
        const float dx = (static_cast<float>(offset.x) - frame.cx / 2.0f) * 0.5f;
        const float dy = (static_cast<float>(offset.y) - frame.cy / 2.0f) * 0.5f;
        // With y pointing down, a turn by 90 degrees takes (dx, dy) to (-dy, dx). For a frame of w
        // by h the frame's own corner has dx = -w/4 and dy = -h/4, so it lands at (cx + h/4, cy -
        // w/4), to the upper right of the centre.
        EXPECT_NEAR(quad.Vertices()[1].x, cx - dy, 1.0f);
        EXPECT_NEAR(quad.Vertices()[1].y, cy + dx, 1.0f);
    };
    expectAt(list.frame, POINT{0, 0}, "frame");
    // The title starts 32 pixels above the frame, so this also covers an element outside the
    // frame's rectangle.
    expectAt(list.title, POINT{20, -32}, "title");
    expectAt(list.cursorBar, POINT{11, 8}, "cursor bar");
}

TEST_F(PerWillWindowsTest, ASkillOfSevenOpponentTurnsShowsDurationRowOneAndSeven)
{
    skill.Setup(Parts(), LabelPicture(), &digits[1]);
    CSkillInfo shown = skill_test::Skill();
    // A negative duration is a number of turns, shown without its sign.
    shown.opponent.duration = -7;
    ASSERT_EQ(skill.SetSkill(&characters[0], &shown), S_OK);
    EXPECT_EQ(skill.durationKind, SKILL_DURATION_TURNS);
    EXPECT_EQ(skill.duration.value, 7);
    EXPECT_EQ(skill.labels[CPerWillSkillWindow::DURATION].SrcRect().top, 151);
    EXPECT_EQ(skill.labels[CPerWillSkillWindow::TIMING].SrcRect().top, 1) << "timing 2 is row 0";
    // The same object is passed again with one field changed, so SetSkill has to read the fields
    // anew even though the pointer is the same.
    shown.timing = 8;
    ASSERT_EQ(skill.SetSkill(&characters[0], &shown), S_OK);
    EXPECT_FALSE(skill.labels[CPerWillSkillWindow::TIMING].param.visible) << "timing 8 has no label";
}

TEST_F(PerWillWindowsTest, TheSkillOfAPermanentWill)
{
    SkillRow first;
    first.globalId = 40;
    first.localId = 1;
    first.name = "First";
    first.type = 1;
    SkillRow second = first;
    second.globalId = 41;
    second.localId = 2;
    second.name = "Second";
    // The position of a row is the will's number and its second value the local id of the granted
    // skill. Will 1 gives skill 1, will 2 grants nothing, will 3 gives skill 2, and will 4 names
    // skill 9, which this table of two does not have. Will 5 lies behind the last row.
    SetSkillTable(1, {first, second}, {{0, 1}, {0, 0}, {0, 2}, {0, 9}});
    const struct {
        DWORD godBeast;
        int will;
        const char* skill;
        const char* logged;
    } cases[] = {
        {1, 1, "First", nullptr},
        {1, 3, "Second", nullptr},
        {1, 0, nullptr, "パーマネントウイルデータのインデックスが不正です 0"},
        {1, -2, nullptr, "パーマネントウイルデータのインデックスが不正です -2"},
        {1, 2, nullptr, nullptr},
        {1, 5, nullptr, nullptr},
        {1, 4, nullptr, "past god beast 1's table"},
        {0, 1, nullptr, nullptr},
        {15, 1, nullptr, "has no permanent will list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "god beast " << c.godBeast << ", will " << c.will);
        // A new recorder for each case keeps the reports of earlier cases out of the count.
        ReportRecorder reports;
        characters[0].godBeast.id = c.godBeast;
        const CSkillInfo* const skill = TUtilityGetPerWillSkill(&characters[0], c.will);
        if (c.skill) {
            ASSERT_NE(skill, nullptr);
            EXPECT_STREQ(skill->name, c.skill);
        } else {
            EXPECT_EQ(skill, nullptr);
        }
        if (c.logged) {
            // The text may be reported at either severity, but just once in total.
            EXPECT_EQ(reports.Count(c.logged) + reports.Count(c.logged, REPORT_WARNING), 1u);
        }
    }
}

}  // namespace
