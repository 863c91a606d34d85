// The cockpit's skill panels: fading and sliding in, restarting with a new
// name, fading out once, and where their backgrounds and texts are drawn.
#include "Game/battlepart/BattleCockpitSkillInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/BattleCockpitScreen.h"

namespace {

// The fixture reads what the panels draw as the texture corners of their quads, so a background
// can be recognised by its place in the texture.
class BattleCockpitSkillInfoTest : public BattleCockpitScreen {
protected:
    // The source corners of the quads drawn at once while the panels draw.
    std::vector<POINT> PanelSources()
    {
        std::vector<POINT> corners;
        // Draws with another vertex count than one quad are skipped. Texture coordinates are
        // fractions of a 1024 pixel side, and rounding undoes the float error.
        for (const screen_test::RecordedDraw& draw : screen_test::DrawsOf(Record([this] { Work().Draw(); })))
            if (draw.vertices.size() == GS_QUAD_VERTICES)
                corners.push_back(
                    POINT{static_cast<LONG>(std::lround(draw.vertices[0].u * 1024)),
                          static_cast<LONG>(std::lround(draw.vertices[0].v * 1024))});
        return corners;
    }
    static bool Has(const std::vector<POINT>& corners, const LONG x, const LONG y)
    {
        for (const POINT& corner : corners)
            if (corner.x == x && corner.y == y)
                return true;
        return false;
    }
};

// The panel slides 30 pixels in 250 ms while it fades in. On side 1 it starts at 830 and is at 815
// after half the time; on side 0 it goes from -30 to 0 and is at -15 then.
TEST_F(BattleCockpitSkillInfoTest, ANewNameWhileShownStartsAgainFromAlphaZeroAndOutside)
{
    ASSERT_EQ(Make(), S_OK);
    CBattleCockpitSkillInfo& lower = Work().SkillInfo(1);
    ASSERT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, 1, "Fire", 2), S_OK);
    Step(125);
    EXPECT_EQ(lower.Alpha(), 127u);
    EXPECT_EQ(lower.Position().x, 815);
    Step(125);
    EXPECT_EQ(lower.GetState(), CBattleCockpitSkillPanel::Shown);
    EXPECT_EQ(lower.Position().x, 800);
    EXPECT_EQ(lower.Alpha(), 255u);
    // A new name on a fully shown panel takes the new kind and starts both movements over. After
    // 50 ms a fifth of the way is done: 830 - 6 = 824.
    ASSERT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, 1, "Ice", 1), S_OK);
    EXPECT_EQ(lower.Alpha(), 0u);
    EXPECT_EQ(lower.Position().x, 830);
    EXPECT_EQ(lower.Kind(), 1u);
    Step(50);
    EXPECT_EQ(lower.Position().x, 824);

    CBattleCockpitSkillInfo& left = Work().SkillInfo(0);
    ASSERT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, 0, "Wind", 0), S_OK);
    Step(125);
    EXPECT_EQ(left.Position().x, -15);
}

TEST_F(BattleCockpitSkillInfoTest, TheUpperPanelFadesInPlace)
{
    ASSERT_EQ(Make(), S_OK);
    CBattleCockpitRzSkillInfo& upper = Work().RzSkillInfo(1);
    ASSERT_EQ(TCtrlBattleCockpit_ShowRzSkill(cockpit, 1, "Thunder", 4), S_OK);
    // The place is checked at 0, 100 and 200 ms, before each step, so a slide at the start would
    // be seen. The last step passes the 250 ms of the fade.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(upper.Position().x, 800);
        EXPECT_EQ(upper.Position().y, 408);
        Step(100);
    }
    EXPECT_EQ(upper.Alpha(), 255u);
}

TEST_F(BattleCockpitSkillInfoTest, HidingAPanelThatIsDisappearingDoesNotRestartIt)
{
    ASSERT_EQ(Make(), S_OK);
    CBattleCockpitSkillInfo& lower = Work().SkillInfo(0);
    ASSERT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, 0, "Fire", 0), S_OK);
    Step(250);
    // A null name means hide, and the kind is not examined then: 9 is accepted here although 5 is
    // refused with a name.
    ASSERT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, 0, nullptr, 9), S_OK);
    Step(200);
    // 50 of the 250 ms are left, 255 * 50 / 250 = 51. The repeated hide below must not set this
    // back, or the panel would still be visible after the last 50 ms.
    EXPECT_EQ(lower.Alpha(), 51u);
    ASSERT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, 0, nullptr, 0), S_OK);
    Step(50);
    EXPECT_FALSE(lower.IsVisible());
    EXPECT_EQ(lower.GetState(), CBattleCockpitSkillPanel::Idle);
    // Hidden at once without the fade.
    ASSERT_EQ(TCtrlBattleCockpit_ShowRzSkill(cockpit, 0, "Ice", 0), S_OK);
    Work().RzSkillInfo(0).Hide(false);
    EXPECT_FALSE(Work().RzSkillInfo(0).IsVisible());
}

TEST_F(BattleCockpitSkillInfoTest, LongNamesAreCutAndBadKindsRefused)
{
    ASSERT_EQ(Make(), S_OK);
    const std::string name(50, 'a');
    ASSERT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, 0, name.c_str(), 0), S_OK);
    // The text holds at most 39 bytes, so 11 of the 50 letters are cut.
    EXPECT_EQ(std::string(Work().SkillInfo(0).Text()), std::string(39, 'a'));
    // A double-byte character across the 39th byte is left out whole.
    const std::string wide = std::string(38, 'b') + "\x82\xa0" + "c";
    ASSERT_EQ(TCtrlBattleCockpit_ShowRzSkill(cockpit, 0, wide.c_str(), 0), S_OK);
    EXPECT_EQ(std::string(Work().RzSkillInfo(0).Text()), std::string(38, 'b'));
    // Kinds run up to 4 and sides up to 1.
    EXPECT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, 0, "Fire", 5), E_INVALIDARG);
    EXPECT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, 2, "Fire", 0), E_INVALIDARG);
}

TEST_F(BattleCockpitSkillInfoTest, BackgroundsAndTextsArePlacedOnBothSides)
{
    ASSERT_EQ(Make(), S_OK);
    for (UINT side = 0; side < 2; ++side) {
        ASSERT_EQ(TCtrlBattleCockpit_ShowSkill(cockpit, side, "Fire", 3), S_OK);
        ASSERT_EQ(TCtrlBattleCockpit_ShowRzSkill(cockpit, side, "Ice", 1), S_OK);
    }
    // The full 250 ms end the slide, so the places measured below are the resting ones.
    Step(250);
    const std::vector<POINT> corners = PanelSources();
    EXPECT_TRUE(Has(corners, 312, 856 + 66));
    EXPECT_TRUE(Has(corners, 531, 988));
    EXPECT_TRUE(Has(corners, 373, 534));
    EXPECT_TRUE(Has(corners, 373, 570));
    EXPECT_TRUE(Has(corners, 605, 534));

    CTextField& right = Work().SkillInfo(1).Field();
    RECT rect{};
    ASSERT_EQ(right.GetTextRect(&rect, false), S_OK);
    EXPECT_GT(rect.right, 0);
    // On the right side the text ends 22 pixels before the screen edge, so its start depends on
    // the measured width. On the left side it simply starts at 22.
    EXPECT_EQ(right.GetX(), 800 - 22 - rect.right);
    EXPECT_EQ(right.GetY(), 448 + 3);
    EXPECT_EQ(Work().SkillInfo(0).Field().GetX(), 22);
    EXPECT_EQ(Work().RzSkillInfo(0).Field().GetX(), 0);
    EXPECT_EQ(Work().RzSkillInfo(1).Field().GetX(), 600);
    // The text lies 9 pixels below the top of the upper panel at 408; in the lower panel at 448
    // the distance is 3.
    EXPECT_EQ(Work().RzSkillInfo(1).Field().GetY(), 408 + 9);
}

}  // namespace
