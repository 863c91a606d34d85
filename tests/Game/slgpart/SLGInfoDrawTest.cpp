/*
 * Checks the information line, a text on a black plate that fades in, holds and fades out.
 * TMakeSLGInfoDraw starts a line or replaces the one in the slot, and TCtrlChild_InfoDrawKill ends
 * it with or without a fade. The tests advance frames and then read either the alpha and text in
 * the task's work or the quads of a drawn frame. Fonts have to be registered before a line is
 * made, since the plate follows the measured text.
 */
#include "Game/slgpart/SLGInfoDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Common/TextControl/FontTable.h"
#include "support/DataFolder.h"
#include "support/MapEffectTest.h"

namespace {

using Quads = std::vector<std::vector<GsSpriteVertex>>;

class SLGInfoDrawTest : public MapEffectTest {
protected:
    void SetUp() override
    {
        MapEffectTest::SetUp();
        // Real faces are needed here: the tests compare the plate with the measured width and
        // height of the text.
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(data.Game("").c_str(), rows), S_OK);
    }
    void TearDown() override
    {
        MapEffectTest::TearDown();
        ReleaseFonts();
    }
    // An unchecked cast through the slot. The line empties the slot when it ends, so callers must
    // know that it is still there.
    CWork_InfoDraw& Line() const { return *static_cast<CWork_InfoDraw*>(slot->Work()); }
    // The alpha is a fixed-point number with 16 fraction bits: 255 << 16 reads back as 255, and a
    // value part-way through a fade is cut down to a whole step.
    int Alpha() const { return Line().alpha.value >> 16; }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    DataFolder data;
    CTaskInfo* slot = nullptr;
};

TEST_F(SLGInfoDrawTest, AShortTextGetsTheNarrowestPlateCentredAndTheTextCentredOnItsWidth)
{
    ASSERT_EQ(TMakeSLGInfoDraw(parent, &slot, "AB", SLG_INFO_UNTIL_DISMISSED), S_OK);
    // Fifteen frames outlast the fade-in, so the plate is measured at full alpha.
    Frames(15);
    ASSERT_EQ(Alpha(), 255);
    const Quads quads = QuadsOf(1);
    ASSERT_GT(quads.size(), 3u);
    const int width = Line().textWidth;
    ASSERT_GT(width, 0);
    ASSERT_LT(width, SLG_INFO_PLATE_MIN_WIDTH);
    const float heights = static_cast<float>(Line().textHeight + 4);
    // The plate is three quads: a middle piece from 250 to 550, which is 300 pixels centred on
    // 400, and a 32-pixel piece on each side running from alpha 127 to 0. A text narrower than the
    // minimum doesn't shrink it.
    const float lefts[3] = {218, 250, 550};
    const float rights[3] = {250, 550, 582};
    const DWORD leftAlphas[3] = {0, 127, 127};
    const DWORD rightAlphas[3] = {127, 127, 0};
    for (int i = 0; i < 3; ++i) {
        // Corner 0 is the top left, corner 1 the top right, and corner 3 lies on the bottom edge.
        EXPECT_FLOAT_EQ(quads[i][0].x, lefts[i]) << i;
        EXPECT_FLOAT_EQ(quads[i][1].x, rights[i]) << i;
        EXPECT_FLOAT_EQ(quads[i][0].y, 118.0f) << i;
        EXPECT_FLOAT_EQ(quads[i][3].y - quads[i][0].y, heights) << i;
        EXPECT_EQ(AlphaOf(quads[i][0]), leftAlphas[i]) << i;
        EXPECT_EQ(AlphaOf(quads[i][1]), rightAlphas[i]) << i;
        EXPECT_EQ(quads[i][0].diffuse & 0xFFFFFF, 0u) << i;
    }
    // The quads after the three plate pieces are the text, so their smallest x is its left edge.
    // It is centred by its own width, not the plate's.
    float textLeft = 1e9f;
    for (size_t i = 3; i < quads.size(); ++i)
        textLeft = std::min(textLeft, quads[i][0].x);
    EXPECT_NEAR(textLeft, static_cast<float>(400 - width / 2), 2.0f);
}

TEST_F(SLGInfoDrawTest, ALongTextWidensThePlateAndIsCopiedWholeCharactersOnly)
{
    // The text is filled to two bytes below the buffer size and then gets a two-byte character.
    // With the terminator only one of those bytes would fit, so the character is dropped whole.
    std::string text(SLG_INFO_TEXT_BYTES - 2, 'W');
    text += "\x82\xA0";
    ASSERT_EQ(TMakeSLGInfoDraw(parent, &slot, text.c_str(), SLG_INFO_UNTIL_DISMISSED), S_OK);
    EXPECT_EQ(std::strlen(Line().text), SLG_INFO_TEXT_BYTES - 2);
    ASSERT_EQ(TMakeSLGInfoDraw(parent, &slot, std::string(40, 'W').c_str(), SLG_INFO_UNTIL_DISMISSED), S_OK);
    Frames(20);
    const int width = Line().textWidth;
    ASSERT_GT(width, SLG_INFO_PLATE_MIN_WIDTH);
    const Quads quads = QuadsOf(1);
    ASSERT_GT(quads.size(), 3u);
    // Past the minimum the middle piece is exactly as wide as the text and stays centred on 400.
    EXPECT_FLOAT_EQ(quads[1][0].x, static_cast<float>(400 - width / 2));
    EXPECT_FLOAT_EQ(quads[1][1].x - quads[1][0].x, static_cast<float>(width));
}

TEST_F(SLGInfoDrawTest, UntilDismissedTheLineStaysThenAKillFadesItOut)
{
    ASSERT_EQ(TMakeSLGInfoDraw(parent, &slot, "AB", SLG_INFO_UNTIL_DISMISSED), S_OK);
    // Far longer than any fade, which shows that no timer ends this line.
    Frames(200);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Alpha(), 255);
    ASSERT_EQ(TCtrlChild_InfoDrawKill(slot, FALSE), S_OK);
    // Two frames catch the fade-out under way; twelve more complete it, and the line then empties
    // its slot.
    Frames(2);
    EXPECT_LT(Alpha(), 255);
    EXPECT_GT(Alpha(), 0);
    Frames(12);
    EXPECT_EQ(slot, nullptr);
    // Killing a line that isn't there counts as success.
    EXPECT_EQ(TCtrlChild_InfoDrawKill(nullptr, TRUE), S_OK);
}

TEST_F(SLGInfoDrawTest, ADisplayTimeHoldsTheLineThatLongThenItFadesAndEnds)
{
    ASSERT_EQ(TMakeSLGInfoDraw(parent, &slot, "AB", 1000), S_OK);
    // The display time starts after the 200 ms fade-in, so at 1200 ms the line is still at full
    // alpha. Another 300 ms is enough for the fade-out to finish.
    Frames((200 + 1000) / static_cast<int>(kStep));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Alpha(), 255);
    Frames(300 / static_cast<int>(kStep));
    EXPECT_EQ(slot, nullptr);
}

TEST_F(SLGInfoDrawTest, ANewTextDuringTheFadeInFadesTheOldOneOutFromTheAlphaReached)
{
    ASSERT_EQ(TMakeSLGInfoDraw(parent, &slot, "AB", SLG_INFO_UNTIL_DISMISSED), S_OK);
    // Four frames stop inside the fade-in, which the two assertions on the reached alpha confirm.
    Frames(4);
    const int reached = Alpha();
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 255);
    const int oldWidth = Line().textWidth;
    ASSERT_EQ(TMakeSLGInfoDraw(parent, &slot, "ABCDEFGH", SLG_INFO_UNTIL_DISMISSED), S_OK);
    std::vector<int> alphas;
    for (int i = 0; i < 30; ++i) {
        Frame();
        alphas.push_back(Alpha());
    }
    // Already lower on the second frame: the fade-out starts from the alpha reached and doesn't
    // jump to 255 first.
    EXPECT_LT(alphas[1], reached);
    const auto lowest = std::min_element(alphas.begin(), alphas.end());
    EXPECT_EQ(*lowest, 0);
    // The alphas may only fall up to the first zero and only rise after it. Equal neighbours are
    // allowed, so a frame without a change does no harm.
    EXPECT_TRUE(std::is_sorted(alphas.begin(), lowest, std::greater<int>()));
    EXPECT_TRUE(std::is_sorted(lowest, alphas.end()));
    EXPECT_EQ(alphas.back(), 255);
    EXPECT_GT(Line().textWidth, oldWidth);
    EXPECT_STREQ(Line().text, "ABCDEFGH");
}

TEST_F(SLGInfoDrawTest, AnImmediateKillRemovesTheLineWithoutAFade)
{
    ASSERT_EQ(TMakeSLGInfoDraw(parent, &slot, "AB", SLG_INFO_UNTIL_DISMISSED), S_OK);
    Frames(15);
    ASSERT_EQ(TCtrlChild_InfoDrawKill(slot, TRUE), S_OK);
    // The very next frame draws nothing, and the work's release is requested exactly once.
    EXPECT_TRUE(QuadsOf(1).empty());
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(RequestsOf(SLG_REQUEST_WORK_RELEASED), 1u);
}

TEST_F(SLGInfoDrawTest, WithoutAParentOrATextNothingIsMade)
{
    // Both calls are refused before anything is written to the slot.
    EXPECT_EQ(TMakeSLGInfoDraw(nullptr, &slot, "AB", 100), E_INVALIDARG);
    EXPECT_EQ(TMakeSLGInfoDraw(parent, &slot, nullptr, 100), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
