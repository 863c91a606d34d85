/*
 * Runs the status panel through its life in steps of 20 ms: made, slid in, fed with values and
 * play time, slid out and ended. The fixture loads plain white pictures and zeroes the globals the
 * panel shows, the values in g_SLGCtrl and the time in g_SaveDataHeader. Results are read from the
 * panel's work or from recorded draws, which the helpers turn back into text and y extents.
 * DrawsOfAFrame runs a frame itself, so it counts towards the time of a slide.
 */
#include "Game/slgpart/SLGStatePanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/SaveControl/LocalSave.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "support/MapWorkTest.h"

namespace {

constexpr DWORD kMs = 20;

class SLGStatePanelTest : public MapDrawTest {
protected:
    void SetUp() override
    {
        MapDrawTest::SetUp();
        GafContainer common;
        // Pictures are found by their position, so the list has to run up to SLG_PANEL_PICTURE.
        // The digits picture must be 128 wide, the width GlyphsBetween reckons with.
        for (DWORD i = 0; i <= SLG_PANEL_PICTURE; ++i)
            common.pictures.push_back(PngPicture(SolidTestPng(i == SLG_PANEL_PICTURE ? 256 : 128,
                                                              i == SLG_PANEL_PICTURE ? 256 : 128, 255, 255, 255)));
        ASSERT_EQ(LoadList(SLGCommonTextures(), "SIt.4ag", common), S_OK);
        g_SLGCtrl.SetMana(0, 0, 0);
        g_SaveDataHeader.playTime = 0;
    }
    void TearDown() override
    {
        g_SaveDataHeader.playTime = 0;
        MapDrawTest::TearDown();
    }
    CWork_StatePanel& Panel() const { return *static_cast<CWork_StatePanel*>(slot->Work()); }
    // The offset is fixed point with 16 fraction bits. The shift rounds down, so -41.5 reads as
    // -42.
    int Offset() const { return Panel().offset.value >> 16; }
    // Made and run until its slide-in has started.
    void MakeSliding()
    {
        ASSERT_EQ(TMvMakeStatePanel(parent, &slot), S_OK);
        // Stops at the frame that starts the slide, before any of its time is used, so that tests
        // can count frames from there. The bound of five keeps a panel that does not show from
        // hanging the run.
        for (int i = 0; i < 5 && Panel().showing == 0; ++i)
            Frame(kMs);
        ASSERT_EQ(Panel().showing, 1);
        ASSERT_EQ(Panel().offset.remaining, SLG_PANEL_SLIDE_MS);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(kMs);
    }
    std::vector<RecordedDraw> DrawsOfAFrame()
    {
        D3D9RecordCalls(Device(), true);
        Frame(kMs);
        D3D9RecordCalls(Device(), false);
        return TakeDraws();
    }
    // The glyphs drawn from the digits picture between the two x edges, left to right: digits, ',' and ':'.
    std::string GlyphsBetween(const std::vector<RecordedDraw>& draws, float left, float right) const
    {
        std::vector<std::pair<float, char>> glyphs;
        for (const RecordedDraw& draw : draws) {
            const GsSpriteVertex& corner = draw.vertices[0];
            if (draw.texture != Picture(SLGCommonTextures(), SLG_PANEL_DIGITS_PICTURE) || corner.x < left ||
                corner.x >= right)
                continue;
            // Glyphs are cells 8 pixels wide: a left edge at u = 0.1875 is pixel 24, so glyph 3.
            // Cell 10 is the comma, and a later one is read as the colon.
            const int glyph = static_cast<int>(std::lround(corner.u * 128 / 8));
            glyphs.emplace_back(corner.x, glyph < 10 ? static_cast<char>('0' + glyph) : glyph == 10 ? ',' : ':');
        }
        // Pairs compare by x first, which puts the text in reading order whatever order the glyphs
        // were drawn in.
        std::sort(glyphs.begin(), glyphs.end());
        std::string text;
        for (const auto& glyph : glyphs)
            text += glyph.second;
        return text;
    }
    // The highest and lowest y of the panel picture's pieces.
    std::pair<float, float> PieceSpan(const std::vector<RecordedDraw>& draws) const
    {
        // The first piece replaces both bounds. If no piece was drawn they come back unchanged,
        // with top greater than bottom.
        float top = 1e9f;
        float bottom = -1e9f;
        for (const RecordedDraw& draw : draws)
            if (draw.texture == Picture(SLGCommonTextures(), SLG_PANEL_PICTURE))
                for (const GsSpriteVertex& corner : draw.vertices) {
                    top = std::min(top, corner.y);
                    bottom = std::max(bottom, corner.y);
                }
        return {top, bottom};
    }

    CTaskInfo* slot = nullptr;
};

TEST_F(SLGStatePanelTest, TheValuesAndThePlayTimeAreDrawnInTheirRegions)
{
    MakeSliding();
    Frames(25);
    ASSERT_EQ(Offset(), 0);
    // The first value stops at zero. The second is drawn without its sign and set apart by a
    // colour other than white at vertex 2.
    g_SLGCtrl.SetMana(-5, -1234, 56789);
    // 3723.5 seconds; the half keeps the time clear of the edge between two seconds.
    g_SaveDataHeader.playTime = (3600 + 2 * 60 + 3) * 1000 + 500;
    std::vector<RecordedDraw> draws = DrawsOfAFrame();
    EXPECT_EQ(GlyphsBetween(draws, 0, 139), "0");
    EXPECT_EQ(GlyphsBetween(draws, 139, 299), "1,234");
    EXPECT_EQ(GlyphsBetween(draws, 299, 485), "56,789");
    EXPECT_EQ(GlyphsBetween(draws, 485, 640), "1:02:03");
    for (const RecordedDraw& draw : draws)
        if (draw.texture == Picture(SLGCommonTextures(), SLG_PANEL_DIGITS_PICTURE) && draw.vertices[0].x >= 139 &&
            draw.vertices[0].x < 299) {
            EXPECT_EQ(draw.vertices[0].diffuse, 0xFFFFFFFFu);
            EXPECT_NE(draw.vertices[2].diffuse, 0xFFFFFFFFu);
        }
    // One second on, the digits advance but the colons are left out, so 1:02:04 reads as 10204.
    g_SaveDataHeader.playTime += 1000;
    draws = DrawsOfAFrame();
    EXPECT_EQ(GlyphsBetween(draws, 485, 640), "10204");
}

TEST_F(SLGStatePanelTest, ThePlayTimeSplitsIntoHoursMinutesAndSeconds)
{
    struct Case {
        ULONGLONG ms;
        WORD hours, minutes, seconds;
    };
    const Case cases[] = {{0, 0, 0, 0}, {59999, 0, 0, 59}, {3600000, 1, 0, 0}, {SAVE_PLAY_TIME_MAX, 999, 0, 0}};
    for (const Case& c : cases) {
        g_SaveDataHeader.playTime = c.ms;
        // Starting at 1 shows that an expected zero was really written. Parts are cut, not
        // rounded: 59999 ms gives 59 seconds.
        WORD h = 1;
        WORD m = 1;
        WORD s = 1;
        GetPlayTimeHMS(&h, &m, &s);
        EXPECT_EQ(h, c.hours) << c.ms;
        EXPECT_EQ(m, c.minutes) << c.ms;
        EXPECT_EQ(s, c.seconds) << c.ms;
    }
}

TEST_F(SLGStatePanelTest, AKillDuringTheSlideInSlidesBackOutInTheTimeItHadRun)
{
    MakeSliding();
    Frames(4);
    // This frame and the four before it make 100 ms. The offset is read afterwards, so that both
    // values belong to the same moment.
    const float top = PieceSpan(DrawsOfAFrame()).first;
    const int reached = Offset();
    EXPECT_NEAR(reached, -42, 1);
    EXPECT_EQ(top, static_cast<float>(-1 + reached));
    ASSERT_EQ(TCtrlChild_StatePanel_Kill(slot), S_OK);
    // The way back lasts as long as the slide-in had run, not the whole slide time.
    EXPECT_EQ(Panel().offset.remaining, 100);
    // Five frames use up those 100 ms and reach the hidden offset; the task ends and clears slot
    // only one frame later.
    Frames(5);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Offset(), -SLG_PANEL_HEIGHT);
    Frame(kMs);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TCtrlChild_StatePanel_Kill(nullptr), S_OK);
}

TEST_F(SLGStatePanelTest, AMakeDuringTheSlideOutSlidesBackInWithinTheTimeItHadRun)
{
    MakeSliding();
    Frames(25);
    ASSERT_EQ(TCtrlChild_StatePanel_Kill(slot), S_OK);
    Frame(kMs);
    ASSERT_EQ(Panel().showing, 0);
    Frames(5);
    EXPECT_NEAR(Offset(), -14, 1);
    CTaskInfo* const task = slot;
    // Making on a filled slot turns the running task round instead of adding a second one.
    ASSERT_EQ(TMvMakeStatePanel(parent, &slot), S_OK);
    EXPECT_EQ(slot, task);
    Frames(5);
    EXPECT_EQ(Offset(), 0);
    EXPECT_EQ(Panel().offset.remaining, 0);
    // Another 600 ms, to show that the earlier kill is called off and does not end the task later.
    Frames(30);
    EXPECT_EQ(slot, task);
}

TEST_F(SLGStatePanelTest, TheBottomLayoutSlidesBelowTheScreenEdge)
{
    ASSERT_EQ(TMvMakeStatePanel(parent, &slot), S_OK);
    // Set before the first frame, so that the panel already waits below the screen, at y 600 or
    // more, when its slide begins.
    Panel().bottomLayout = 1;
    Frame(kMs);
    EXPECT_GE(PieceSpan(DrawsOfAFrame()).first, 600.0f);
    Frames(25);
    const auto [top, bottom] = PieceSpan(DrawsOfAFrame());
    // At rest the pieces span 55 pixels and reach one pixel past the lower edge of the 600-pixel
    // screen.
    EXPECT_FLOAT_EQ(top, 546.0f);
    EXPECT_FLOAT_EQ(bottom, 601.0f);
}

TEST_F(SLGStatePanelTest, DrawnBeforeTheCommonPicturesHaveLoadedItStopsTheProgram)
{
    ASSERT_EQ(TMvMakeStatePanel(parent, &slot), S_OK);
    SLGCommonTextures().Release();
    // The controller is run directly because its return value is what counts here, so the time
    // step has to be set by hand.
    g_FrameTimer.timeStep = kMs;
    bool running = true;
    for (int i = 0; i < 3 && running; ++i)
        running = g_TaskController->Run();
    EXPECT_FALSE(running);
    EXPECT_GT(reports.Count("GetVTexture( EIMAGE_PANEL ) に失敗。テクスチャが読み込まれていない"), 0u);
}

TEST_F(SLGStatePanelTest, WithoutAParentNothingIsMade)
{
    EXPECT_EQ(TMvMakeStatePanel(nullptr, &slot), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
