/*
 * Draws single skill rows and checks their size, position and colour in each state. The fixture
 * sets up one row with shared pictures and one skill slot; a test gives the row its content,
 * active flag and state, then calls Drawn. That call yields the picture and also refreshes the
 * vertices, so positions read from the quads are those of the latest draw. Tests therefore save
 * positions before they change the row and draw again.
 */
#include "Game/scrpart/TsuSkillWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/SkillScreenTest.h"

namespace {

using screen_test::Box;
using screen_test::Picture;

constexpr POINT kAnchor{420, 200};

// Where a quad was last drawn (its vertices stand half a pixel up and left).
Box BoundsOf(const CTsuTLSquareRender& quad)
{
    // The box starts inside out, so the first vertex replaces each side whatever its position on
    // the 800 by 600 screen.
    Box box{800, 600, 0, 0};
    for (UINT i = 0; i < TSU_STRIP_VERTICES; ++i) {
        // Adding the half pixel back gives whole screen coordinates: a vertex at 419.5 becomes
        // 420.
        const int x = static_cast<int>(quad.Vertices()[i].x + 0.5f);
        const int y = static_cast<int>(quad.Vertices()[i].y + 0.5f);
        box = Box{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    return box;
}

POINT TopLeftOf(const CTsuTLSquareRender& quad)
{
    const Box box = BoundsOf(quad);
    return POINT{box.left, box.top};
}

SIZE SizeOf(const CTsuTLSquareRender& quad)
{
    const Box box = BoundsOf(quad);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

// Takes the matching pixels from the area of the box, so zero means that the colour fills it
// completely.
int CountOff(const Picture& picture, const Box& box, const DWORD colour)
{
    return (box.right - box.left) * (box.bottom - box.top) - skill_test::CountNear(picture, box, colour);
}

class TsuSkillWindowTest : public SkillScreenTest {
protected:
    void SetUp() override
    {
        SkillScreenTest::SetUp();
        PrepareCardPictures();
        row.Setup(&digits[0], BarPicture(), LabelPicture(), CardPicture());
        row.x = kAnchor.x;
        row.y = kAnchor.y;
        skills.push_back(skill_test::Skill());
        skills.back().type = 3;
        skills.back().flags = 0x20;
        // The slot points to the skill and does not hold it, so skills has to keep the element for
        // as long as the row is used.
        entry.skill = &skills.back();
        entry.uses = 6;
    }
    void TearDown() override
    {
        // The row lets go first, because the pictures it was set up with come from the base
        // fixture.
        row.Release();
        SkillScreenTest::TearDown();
    }
    Picture Drawn()
    {
        return Frame(0xFF000000, [this] { row.Draw(); });
    }

    CTsuSkillWindow row;
    GodBeastSkillSlot entry;
};

TEST_F(TsuSkillWindowTest, AnEmptySlotIsOnlyItsBarInTheGodBeastsColour)
{
    ASSERT_EQ(row.SetContent(nullptr, 4, false), S_OK);
    const Picture drawn = Drawn();
    const Box bar{kAnchor.x, kAnchor.y, kAnchor.x + 341, kAnchor.y + 44};
    EXPECT_EQ(CountOff(drawn, bar, ExclBarColour(4, false)), 0) << "the bar alone";
    // Nothing may be drawn beyond the bar either, such as a name, icon or label for the absent
    // skill.
    EXPECT_TRUE(drawn.InkBoxOutside({bar}, 0xFF000000).Empty());
}

TEST_F(TsuSkillWindowTest, TheActiveRowIsTheLargerBarWithItsContentsMoved)
{
    ASSERT_EQ(row.SetContent(&entry, 1, false), S_OK);
    Drawn();
    EXPECT_EQ(TopLeftOf(row.background).x, kAnchor.x);
    EXPECT_EQ(SizeOf(row.background).cx, 341);
    const POINT name = TopLeftOf(*row.name.Quad(0));
    const POINT icon = TopLeftOf(row.icons[0]);
    const POINT target = TopLeftOf(row.target);
    EXPECT_EQ(icon.x, kAnchor.x + 245);
    EXPECT_EQ(icon.y, kAnchor.y + 4);

    row.SetActive(true);
    const Picture drawn = Drawn();
    EXPECT_EQ(TopLeftOf(row.background).x, kAnchor.x - 36);
    EXPECT_EQ(TopLeftOf(row.background).y, kAnchor.y - 4);
    EXPECT_EQ(SizeOf(row.background).cx, 366);
    EXPECT_EQ(SizeOf(row.background).cy, 53);
    // The sampled patch lies left of the normal bar but inside the larger one, which spans y - 4
    // to y + 49.
    EXPECT_GT(drawn.Mean({kAnchor.x - 30, kAnchor.y + 40, kAnchor.x - 20, kAnchor.y + 48}, 8), 0xB0)
        << "the active bar's colour";
    const POINT movedName = TopLeftOf(*row.name.Quad(0));
    const POINT movedTarget = TopLeftOf(row.target);
    // The bar goes 36 to the left while the name sits 18 further right within it, a net move of
    // -18. Vertically the two shifts of 4 cancel out.
    EXPECT_EQ(movedName.x - name.x, -36 + 18);
    EXPECT_EQ(movedName.y - name.y, -4 + 4);
    EXPECT_EQ(movedTarget.x - target.x, -18);
    EXPECT_EQ(TopLeftOf(row.icons[0]).x, kAnchor.x + 226);
    EXPECT_EQ(TopLeftOf(row.icons[0]).y, kAnchor.y + 5);
}

TEST_F(TsuSkillWindowTest, ADisabledRowIsGreyAndKeepsItsAlpha)
{
    ASSERT_EQ(row.SetContent(&entry, 1, false), S_OK);
    row.colour = 0x80FFFFFF;
    row.SetState(SKILL_WINDOW_DISABLED);
    Drawn();
    // White at 0xFF per channel drops to 0x80, while the alpha was 0x80 already and is not halved
    // again.
    EXPECT_EQ(row.background.Vertices()[0].diffuse, 0x80808080u);
    EXPECT_EQ(row.name.Quad(0)->Vertices()[0].diffuse, 0x80808080u);
    EXPECT_EQ(row.colour, 0x80FFFFFFu) << "the colour comes back after the draw";
    row.SetState(SKILL_WINDOW_NORMAL);
    Drawn();
    EXPECT_EQ(row.background.Vertices()[0].diffuse, 0x80FFFFFFu);
}

TEST_F(TsuSkillWindowTest, HoveringDrawsTheFrameOrTheWhiteRectangle)
{
    ASSERT_EQ(row.SetContent(nullptr, 2, false), S_OK);
    row.SetState(SKILL_WINDOW_HOVERED);
    const Picture inactive = Drawn();
    const DWORD bar = ExclBarColour(2, false);
    const DWORD lit = inactive.At(kAnchor.x + 300, kAnchor.y + 30);
    for (const int shift : {16, 8, 0}) {
        // Half white over a channel c gives (c + 255) / 2, so 64 becomes 159; the tolerance of 3
        // allows for rounding in the blend.
        const int expected = (int((bar >> shift) & 0xFF) + 0xFF) / 2;
        EXPECT_NEAR(int((lit >> shift) & 0xFF), expected, 3) << "half white over the bar, shift " << shift;
    }

    ASSERT_EQ(row.SetContent(&entry, 1, true), S_OK);
    const Picture active = Drawn();
    const POINT topLeft{kAnchor.x - 36, kAnchor.y - 4};
    EXPECT_EQ(TopLeftOf(row.frame[0]).x, topLeft.x);
    EXPECT_EQ(SizeOf(row.frame[0]).cx, 48);
    EXPECT_EQ(TopLeftOf(row.frame[1]).x, topLeft.x + 366 - 32);
    EXPECT_EQ(SizeOf(row.frame[1]).cx, 32);
    // The middle piece covers the bar between the caps, over its full height.
    const DWORD activeBar = ExclBarColour(1, true);
    // The caps are 48 and 32 wide, so the middle piece runs from 48 to 366 - 32 = 334. The points
    // at 49 and 333 test its two ends, and the rows 1, 26 and 51 test the height of 53.
    for (const POINT at : {POINT{topLeft.x + 49, topLeft.y + 1}, POINT{topLeft.x + 200, topLeft.y + 51},
                           POINT{topLeft.x + 366 - 33, topLeft.y + 26}}) {
        const DWORD pixel = active.At(at.x, at.y);
        // Only the green channel is compared, as an even mix of the bar and the frame's 0xF0,
        // which fits the half alpha checked below.
        EXPECT_NEAR(int((pixel >> 8) & 0xFF), (int((activeBar >> 8) & 0xFF) + 0xF0) / 2, 3) << at.x << "," << at.y;
    }
    EXPECT_EQ(row.frame[0].Vertices()[0].diffuse, 0x80FFFFFFu);
}

}  // namespace
