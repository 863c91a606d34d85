/*
 * Opens the character status sheet on a written archive, steps it frame by frame and compares
 * positions, colours, source rectangles and state functions with fixed numbers. A test makes its
 * characters, writes the archive and then calls OpenToBuild, which steps until the sheet has a
 * draw function. Holding Control is the fast forward, so tests that need the finished sheet press
 * it before opening and release it before they watch a transition or a reload.
 */
#include "Game/scrpart/ScreenStatusLeft.h"

#include <gtest/gtest.h>

#include "support/ExclScreenTest.h"

namespace {

class ScreenStatusLeftTest : public ExclScreenTest {
protected:
    // Frames until the sheet has been built (its opening has begun).
    void OpenToBuild()
    {
        ASSERT_EQ(Open(), S_OK);
        // Sheet() may still be null in the first frames, hence the check before the member is
        // read. The limit of 30 frames turns a sheet that is never built into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 30 && !(Sheet() && Sheet()->drawFunction); ++i)
            Step();
        ASSERT_NE(Sheet(), nullptr);
        ASSERT_NE(Sheet()->drawFunction, nullptr);
    }
};

TEST_F(ScreenStatusLeftTest, OneCharacterHasItsIconInTheMiddle)
{
    MakeCharacters(1);
    WriteArchive();
    OpenToBuild();
    EXPECT_EQ(Sheet()->icons[0].param.x, 520);
    EXPECT_EQ(Sheet()->icons[0].param.y, 537);
    EXPECT_EQ(Sheet()->icons[0].state, EXCL_ICON_CURRENT);
    // Stepping stopped in the frame the draw function appeared, so the fade is read at its start.
    EXPECT_EQ(Sheet()->iconFade[0].remaining, 200);
    EXPECT_EQ(Sheet()->icons[1].character, nullptr);
}

TEST_F(ScreenStatusLeftTest, TheModeWordMasksTabs)
{
    MakeCharacters(1);
    WriteArchive();
    // The mode belongs to the request, so it has to be set before the sheet is opened.
    request.mode = EXCL_MODE_LEARN_WILL;
    OpenToBuild();
    CScreenStatusLeftWork& sheet = *Sheet();
    std::vector<int> states;
    for (const CScreenNameJumpRender& tab : sheet.tabs)
        states.push_back(tab.state);
    EXPECT_EQ(states, (std::vector<int>{EXCL_TAB_DISABLED, EXCL_TAB_NORMAL, EXCL_TAB_DISABLED, EXCL_TAB_DISABLED,
                                        EXCL_TAB_NORMAL}));
    // A disabled tab ignores both the hover and the selection.
    for (const int n : {0, 2, 3}) {
        sheet.HoverTab(n);
        sheet.SelectTab(n);
        EXPECT_EQ(sheet.tabs[n].state, EXCL_TAB_DISABLED) << n;
    }
    sheet.HoverTab(1);
    EXPECT_EQ(sheet.tabs[1].state, EXCL_TAB_HOVERED);
    // Hovering another tab gives the previous one back its normal state, so one tab at a time is
    // highlighted.
    sheet.HoverTab(4);
    EXPECT_EQ(sheet.tabs[1].state, EXCL_TAB_NORMAL);
    EXPECT_EQ(sheet.tabs[4].state, EXCL_TAB_HOVERED);
    const TsuRectF banner = sheet.banner.SrcRect();
    sheet.SelectTab(4);
    EXPECT_EQ(sheet.tabs[4].state, EXCL_TAB_SELECTED);
    EXPECT_EQ(sheet.banner.SrcRect().top, banner.top) << "back leaves the banner";
}

TEST_F(ScreenStatusLeftTest, GaugesPickTheirRowAndWidth)
{
    MakeCharacters(1);
    WriteArchive();
    OpenToBuild();
    CScreenStatusLeftWork& sheet = *Sheet();
    struct Case {
        int hp;
        int maxHP;
        LONG top;
        LONG width;
    };
    // The width is 230 * hp / maxHP rounded down: 31 of 100 gives 71.3, so 71. The row changes
    // between 30 and 31 percent and has reached its last value by 81. A maximum of 0 gives an
    // empty gauge, and 150 of 100 stops at 230.
    const Case cases[] = {{30, 100, 82, 69}, {31, 100, 75, 71}, {81, 100, 68, 186},
                          {100, 100, 68, 230}, {0, 0, 82, 0}, {150, 100, 68, 230}};
    for (const Case& c : cases) {
        sheet.values[1] = c.maxHP;
        sheet.values[2] = c.hp;
        // 1.0f is the full growth, so the width is that of the value itself.
        sheet.UpdateGauges(1.0f);
        EXPECT_EQ(sheet.gaugeFills[0].SrcRect().top, c.top) << c.hp << "/" << c.maxHP;
        EXPECT_EQ(sheet.gaugeFills[0].SrcRect().right, c.width) << c.hp << "/" << c.maxHP;
    }
    // This gauge counts against 999: 500 * 230 / 999 is 115.1, so 115. Values outside 0 to 999 are
    // held at the ends, and the row stays at 89 whatever the value.
    const struct {
        int value;
        LONG width;
    } values[] = {{999, 230}, {0, 0}, {1500, 230}, {-20, 0}, {500, 115}};
    for (const auto& v : values) {
        sheet.values[3] = v.value;
        sheet.UpdateGauges(1.0f);
        EXPECT_EQ(sheet.gaugeFills[1].SrcRect().right, v.width) << v.value;
        EXPECT_EQ(sheet.gaugeFills[1].SrcRect().top, 89);
    }
}

TEST_F(ScreenStatusLeftTest, FastForwardShowsTheFinishedSheetInOneFrame)
{
    MakeCharacters(2);
    WriteArchive();
    // The key is down before the opening starts, so the frame that builds the sheet also finishes
    // it.
    InjectKey(window.handle, VK_CONTROL, true);
    OpenToBuild();
    EXPECT_EQ(Sheet()->banner.param.x, 0);
    // The top byte of a D3DCOLOR is its alpha; 255 means the number has faded in completely.
    EXPECT_EQ(Sheet()->numbers[10].param.colour >> 24, 255u);
    EXPECT_EQ(Sheet()->statusPicture.SrcRect().right - Sheet()->statusPicture.SrcRect().left, 200);
    // Ready once the pictures, a task of their own, have opened too.
    for (int i = 0; i < 3 && !Sheet()->ready; ++i)
        Step();
    EXPECT_EQ(Sheet()->ready, 1);
    InjectKey(window.handle, VK_CONTROL, false);
}

TEST_F(ScreenStatusLeftTest, HideThenShowRestoresTheSheetAndLeavesTabsAndIcons)
{
    MakeCharacters(2);
    WriteArchive();
    InjectKey(window.handle, VK_CONTROL, true);
    OpenToBuild();
    CScreenStatusLeftWork& sheet = *Sheet();
    for (int i = 0; i < 10 && !sheet.ready; ++i)
        Step();
    // Released, with a frame to notice it, so that the transitions below run at their normal pace.
    InjectKey(window.handle, VK_CONTROL, false);
    Step();
    const D3DCOLOR tab = sheet.tabs[0].param.colour;
    const D3DCOLOR icon = sheet.icons[1].param.colour;
    for (const int mode : {EXCL_TRANSITION_HIDE, EXCL_TRANSITION_SHOW}) {
        Manager()->StartTransition(mode, 1);
        Steps(2);
        // Without this check the wait below could end at once on a ready flag left over from
        // before the transition.
        EXPECT_EQ(sheet.ready, 0);
        for (int i = 0; i < 40 && !sheet.ready; ++i)
            Step();
        // The sheet's own parts go to alpha 0 and come back to 255, while the tab and the icon
        // keep the colours saved before the first transition.
        EXPECT_EQ(sheet.statusPicture.param.colour >> 24, mode == EXCL_TRANSITION_HIDE ? 0u : 255u);
        EXPECT_EQ(sheet.labels[3].param.colour >> 24, mode == EXCL_TRANSITION_HIDE ? 0u : 255u);
        EXPECT_EQ(sheet.tabs[0].param.colour, tab);
        EXPECT_EQ(sheet.icons[1].param.colour, icon);
    }
}

TEST_F(ScreenStatusLeftTest, AChangeReloadsThePictureWithoutANewGrowth)
{
    MakeCharacters(2);
    // Differs from the other character so that the gauge shows whose values are in use.
    characters[1].hp = 40;
    WriteArchive();
    InjectKey(window.handle, VK_CONTROL, true);
    OpenToBuild();
    InjectKey(window.handle, VK_CONTROL, false);
    Step();
    CScreenStatusLeftWork& sheet = *Sheet();
    ASSERT_EQ(Manager()->ChangeChara(1), S_OK);
    // No frame has been stepped since ChangeChara, so the state, the gauge and the icon must have
    // changed inside the call. The width 92 is 0.4 of 230, from the 40 hp.
    EXPECT_EQ(sheet.stateFunction, &CScreenStatusLeftWork::Reload);
    EXPECT_EQ(sheet.gaugeFills[0].SrcRect().right, 92) << "at once, at the full growth";
    EXPECT_EQ(sheet.icons[1].state, EXCL_ICON_CURRENT);
    for (int i = 0; i < 10 && sheet.stateFunction != &CScreenStatusLeftWork::Idle; ++i)
        Step();
    EXPECT_EQ(sheet.stateFunction, &CScreenStatusLeftWork::Idle);
    EXPECT_EQ(sheet.drawFunction, &CScreenStatusLeftWork::DrawFull);
    EXPECT_STREQ(sheet.pictureName, "stnk1.png");
    EXPECT_EQ(sheet.statusPicture.SrcRect().right - sheet.statusPicture.SrcRect().left, 200);
    // A restarted growth would have put this below 1 and narrowed the gauges again.
    EXPECT_EQ(sheet.growth.value, 1.0f);
}

}  // namespace
