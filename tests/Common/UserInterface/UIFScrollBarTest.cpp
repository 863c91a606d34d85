/*
 * Drives a scroll bar through pointer, wheel and key input and checks its position, its geometry
 * and the notes it sends. Bar() creates the item, sets range 100 and page 10 and empties the log;
 * a test then feeds input to the item, reads the form's getters and compares what Take() returns.
 * Take() also empties the log, so a later call shows just the notes sent since. In a "19 n 0"
 * note, n is the position.
 */
#include <gtest/gtest.h>

#include "Common/UserInterface/UIFScrollBar.h"
#include "support/ReportRecorder.h"
#include "support/UIFNotifyLog.h"

namespace {

using GsUIF::CItem;
using GsUIF::CScrollBarForm;
using Notes = std::vector<std::string>;
using uif_test::UIFNotifyLog;

// Button bits for UIFNotifyLog::Input, which takes the buttons held, newly pressed, repeating and
// released, in that order.
constexpr DWORD kClick = 0x1;
constexpr DWORD kUp = 0x8;
constexpr DWORD kDown = 0x10;
constexpr DWORD kDecide = 0x80;

// A vertical bar at (100, 100), 20 x 200, with 20-pixel arrows: the track
// runs from y 120 to 280; range 100 and page 10 give a 16-pixel thumb that
// moves over 144 pixels.
class UIFScrollBarTest : public ::testing::Test {
protected:
    UIFScrollBarTest()
    {
        control.InitRoot();
        panel = log.MakePanel(control);
    }

    CItem* Bar(DWORD options, LONG thumb = 0)
    {
        const GsUIF::ItemDesc desc{1, GsUIF::STYLE_FOCUSABLE, 100, 100, 20, 200, {}, 0, 0};
        GsUIF::ScrollBarCreateInfo info{options | GsUIF::SCROLLBAR_VERTICAL, 20, thumb};
        CItem* const bar = control.CreateItem(panel, "ScrollBar", &desc, &info);
        EXPECT_NE(bar, nullptr);
        form = static_cast<CScrollBarForm*>(bar->UserData());
        form->SetRange(100);
        form->SetPage(10);
        control.SetFocus(bar, true);
        // Drops notes raised by the setup, so a test compares its own alone.
        log.Take();
        return bar;
    }

    ReportRecorder reports;
    GsUIF::CControl control;
    UIFNotifyLog log;
    CItem* panel;
    CScrollBarForm* form = nullptr;
};

TEST_F(UIFScrollBarTest, RangeAndPageClampAndPullThePositionDown)
{
    Bar(0);
    form->SetRange(0);
    EXPECT_EQ(form->Range(), 1);
    form->SetRange(40000);
    EXPECT_EQ(form->Range(), 30000);
    form->SetPage(500);
    form->SetPosition(20000);
    // Lowering the range to 300 pulls both page 500 and position 20000 down with it.
    form->SetRange(300);
    EXPECT_EQ(form->Page(), 300);
    EXPECT_EQ(form->Position(), 300);
    form->SetPage(0);
    EXPECT_EQ(form->Page(), 1);

    form->SetRange(100);
    form->SetPage(10);
    EXPECT_EQ(form->ThumbLength(), 16);
    // 50 of 100 over 144 pixels is offset 72, so the thumb (part 2) starts at 120 + 72 = 192,
    // where part 4 ends; part 3 follows 16 pixels later, at 208.
    form->SetPosition(50);
    EXPECT_EQ(form->ThumbOffset(), 72);
    EXPECT_EQ(form->PartRect(2).top, 192);
    EXPECT_EQ(form->PartRect(4).bottom, 192);
    EXPECT_EQ(form->PartRect(3).top, 208);
}

TEST_F(UIFScrollBarTest, EndAtPageStopsScrollingButNotSetPosition)
{
    CItem* const bar = Bar(GsUIF::SCROLLBAR_END_AT_PAGE);
    form->SetPage(14);
    form->SetPosition(80);
    // A wheel notch moves 3, so three notches ask for 89, but the option stops them at range less
    // page, 100 - 14 = 86. SetPosition may still go to 100, and it sends no note.
    UIFNotifyLog::Wheel(bar, -3);
    EXPECT_EQ(form->Position(), 86);
    EXPECT_EQ(form->ThumbOffset(), form->PartRect(2).top - 120);
    form->SetPosition(100);
    EXPECT_EQ(form->Position(), 100);
    EXPECT_EQ(log.Take(), (Notes{"19 86 0"}));
}

TEST_F(UIFScrollBarTest, HeldArrowScrollsOnPressAndEachRepeatPulse)
{
    CItem* const bar = Bar(0);
    // y 290 lies in the lower arrow, part 0. The press moves by 1, holding without a pulse by
    // nothing, a pulse by 1, and a pulse with kDecide held by 10: 1, 2, 12.
    UIFNotifyLog::Pointer(bar, 110, 290);
    UIFNotifyLog::Input(bar, kClick, kClick);
    UIFNotifyLog::Input(bar, kClick);
    UIFNotifyLog::Input(bar, kClick, 0, kClick);
    UIFNotifyLog::Input(bar, kClick | kDecide, 0, kClick);
    UIFNotifyLog::Input(bar, 0, 0, 0, kClick);
    EXPECT_EQ(log.Take(), (Notes{"15 0 1", "16 0 1", "19 1 0", "19 2 0", "19 12 0", "15 0 1"}));

    // The track before the thumb pages back.
    UIFNotifyLog::Pointer(bar, 110, 125);
    // At position 12 the thumb starts near y 137, so y 125 hits part 4, and a page of 10 leads
    // back to 2.
    UIFNotifyLog::Input(bar, kClick, kClick);
    EXPECT_EQ(log.Take(), (Notes{"18 0 1", "15 4 1", "16 4 1", "19 2 0"}));
}

TEST_F(UIFScrollBarTest, DragFarFromTheTrackReturnsAndComingBackResumes)
{
    CItem* const bar = Bar(0);
    UIFNotifyLog::Pointer(bar, 110, 125);
    UIFNotifyLog::Input(bar, kClick, kClick);
    UIFNotifyLog::Pointer(bar, 110, 197);
    EXPECT_EQ(form->Position(), 50);
    // x 152 is 32 pixels past the bar's right edge at 120: the position returns to 0, where the
    // drag began. At 151 the drag resumes with 50.
    UIFNotifyLog::Pointer(bar, 152, 197);
    EXPECT_EQ(form->Position(), 0);
    UIFNotifyLog::Pointer(bar, 151, 197);
    UIFNotifyLog::Input(bar, 0, 0, 0, kClick);
    EXPECT_EQ(log.Take(), (Notes{"15 2 1", "16 2 1", "19 0 0", "19 50 0", "17 2 1", "19 0 0", "16 2 1",
                                 "19 50 0", "19 50 0", "18 2 1", "18 2 1"}));
}

TEST_F(UIFScrollBarTest, TrackGrabJumpsTheThumbCentreUnderThePointer)
{
    CItem* const bar = Bar(GsUIF::SCROLLBAR_TRACK_GRABS);
    // The thumb covers 120 to 136, yet with this option y 200 counts as part 2 as well. Centring
    // the 16-pixel thumb there puts its top at 192, offset 72.
    UIFNotifyLog::Pointer(bar, 110, 200);
    UIFNotifyLog::Input(bar, kClick, kClick);
    EXPECT_EQ(form->ThumbOffset(), 72);
    EXPECT_EQ(log.Take(), (Notes{"15 2 1", "16 2 1", "19 50 0"}));
}

TEST_F(UIFScrollBarTest, WheelAndSelectKeys)
{
    CItem* const bar = Bar(0);
    form->SetPosition(50);
    UIFNotifyLog::Wheel(bar, 1);
    EXPECT_EQ(form->Position(), 47);
    // kDown works part 0 and kUp part 1; their part notes end in 0, where the pointer's end in 1.
    UIFNotifyLog::Input(bar, kDown, kDown);
    UIFNotifyLog::Input(bar, kDown | kDecide, 0, kDown);
    UIFNotifyLog::Input(bar, 0);
    UIFNotifyLog::Input(bar, kUp, kUp);
    EXPECT_EQ(log.Take(), (Notes{"19 47 0", "16 0 0", "19 48 0", "19 58 0", "18 0 0", "18 0 0", "16 1 0",
                                 "19 57 0"}));
}

TEST_F(UIFScrollBarTest, ThumbLengthLimits)
{
    Bar(GsUIF::SCROLLBAR_FIXED_THUMB, 0);
    EXPECT_EQ(form->ThumbLength(), 0);
    // The track of 200 - 2 * 20 = 160 pixels is the longest a thumb can be; no travel is left
    // then, so the offset is 0.
    form->SetThumbLength(1000);
    EXPECT_EQ(form->ThumbLength(), 160);
    EXPECT_EQ(form->ThumbOffset(), 0);

    const GsUIF::ItemDesc desc{2, 0, 0, 0, 20, 200, {}, 0, 0};
    GsUIF::ScrollBarCreateInfo info{GsUIF::SCROLLBAR_VERTICAL, 20, 0};
    CItem* const free = control.CreateItem(panel, "ScrollBar", &desc, &info);
    CScrollBarForm* const other = static_cast<CScrollBarForm*>(free->UserData());
    other->SetRange(30000);
    other->SetThumbLength(0);
    EXPECT_EQ(other->ThumbLength(), 1);
}

TEST_F(UIFScrollBarTest, RangeHelpers)
{
    Bar(0);
    // From 10 to 110 in steps of 5 is 20 positions. Values are clamped first, so 3 gives position
    // 0 and 500 gives 20; 37 is 5.4 steps up, lands on 5 and reads back as 35.
    const GsUIF::ScrollRange range{10, 110, 5, 2};
    EXPECT_TRUE(GsUIF::SetScrollRange(form, &range));
    EXPECT_EQ(form->Range(), 20);
    EXPECT_EQ(form->Page(), 2);
    struct Case {
        LONG value;
        LONG position;
        LONG back;
    };
    for (const Case& c : {Case{3, 0, 10}, Case{500, 20, 110}, Case{37, 5, 35}}) {
        EXPECT_TRUE(GsUIF::SetScrollPosFromValue(form, &range, c.value));
        EXPECT_EQ(form->Position(), c.position) << c.value;
        EXPECT_EQ(GsUIF::GetValueFromScroll(form, &range), c.back) << c.value;
    }
    EXPECT_FALSE(GsUIF::SetScrollRange(nullptr, &range));
    EXPECT_EQ(GsUIF::GetValueFromScroll(form, nullptr), 0);
    EXPECT_EQ(reports.Count("error"), 2u);
}

TEST_F(UIFScrollBarTest, CreationAndLayoutRefusals)
{
    const GsUIF::ItemDesc desc{3, 0, 0, 0, 20, 200, {}, 0, 0};
    GsUIF::ScrollBarCreateInfo negativeArrow{0, -1, 0};
    GsUIF::ScrollBarCreateInfo negativeThumb{0, 0, -1};
    EXPECT_EQ(control.CreateItem(panel, "ScrollBar", &desc, nullptr), nullptr);
    EXPECT_EQ(control.CreateItem(panel, "ScrollBar", &desc, &negativeArrow),
              nullptr);
    EXPECT_EQ(control.CreateItem(panel, "ScrollBar", &desc, &negativeThumb),
              nullptr);
    // The form's report and the control's for each refused creation.
    EXPECT_EQ(reports.Count("error"), 6u);

    Bar(0);
    // The negative width is accepted for part 0 and reads back as 0.
    const GsUIF::ScrollRect rect{0, 0, -5, 8};
    EXPECT_FALSE(form->SetPartRect(3, &rect));
    EXPECT_FALSE(form->SetPartRect(0, nullptr));
    EXPECT_TRUE(form->SetPartRect(0, &rect));
    GsUIF::ScrollRect out{};
    EXPECT_TRUE(form->GetPartRect(0, &out));
    EXPECT_EQ(out.width, 0);
}

}  // namespace
