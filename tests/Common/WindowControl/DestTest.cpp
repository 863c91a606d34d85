/*
 * Runs the choice window through its life under a parent task: creation, loading, opening,
 * waiting, a pick or a cancel, blinking, closing and the notice to the parent. The tests step
 * frames by hand and watch the state number, which decides what the window does in a frame,
 * together with the opacity, scale and status of its entries. The fixture's result receives the
 * picked index and dest goes back to null when the window has ended. Fonts, glyph pages and
 * pictures have to be ready before a window is created.
 */
#include "Common/WindowControl/Dest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Lib/app/GameResult.h"
#include "support/FontContext.h"
#include "support/GoldenPicture.h"
#include "support/TrayParentTest.h"

namespace {

using namespace tray_test;
using uif_test::kCancel;
using uif_test::kDecide;
using uif_test::kDown;
using uif_test::kLeft;
using uif_test::kLeftClick;
using uif_test::kRight;
using uif_test::kUp;
using Records = std::vector<DestChoiceRecord>;

// The state in which the opened window rests and takes input. A cancel leaves it here and a pick
// moves it on.
constexpr UINT kWaiting = 9;

// The record starts zeroed and at most size - 1 bytes are copied, so the text stays terminated
// even when a longer one is cut.
DestChoiceRecord Choice(const char* text, DWORD kind = DEST_SELECTABLE)
{
    DestChoiceRecord record{};
    std::strncpy(record.text, text, sizeof record.text - 1);
    record.kind = kind;
    return record;
}

// The bars of "Dest.4ag": the outline's four status bands (y 0, 54, 108, 162) with
// a border of their own colour, the translucent base bar at y 216.
TestPng DestPicture()
{
    TestPng png;
    png.width = 256;
    png.height = 256;
    png.colorType = 6;
    const BYTE borders[4][3] = {{200, 200, 200}, {255, 230, 60}, {255, 140, 40}, {110, 110, 110}};
    // Each band takes 54 rows, of which the outline uses 52, leaving 2 empty rows between
    // neighbours. Row 55 has band 1 and inBand 1, so it belongs to the top border of the second
    // status; row 216 has band 4 and falls to the base bar.
    for (UINT y = 0; y < 256; ++y) {
        for (UINT x = 0; x < 256; ++x) {
            BYTE rgba[4] = {0, 0, 0, 0};
            const UINT band = y / 54;
            const UINT inBand = y % 54;
            // The test for band < 4 comes first for a reason: rows from 216 on give band 4, which
            // would read behind the four border colours. The border is 3 pixels thick, and the
            // inside of the frame stays transparent.
            if (band < 4 && inBand < 52 && x < 242 && (inBand < 3 || inBand >= 49 || x < 3 || x >= 239)) {
                std::memcpy(rgba, borders[band], 3);
                rgba[3] = 255;
            } else if (y >= 216 && y < 245 && x >= 20 && x < 224) {
                rgba[0] = 20;
                rgba[1] = 30;
                rgba[2] = 90;
                rgba[3] = 170;
            }
            // Pixels are appended row by row with four bytes each, which has to agree with colour
            // type 6 and the 256 x 256 size set above.
            png.samples.insert(png.samples.end(), rgba, rgba + 4);
        }
    }
    return png;
}

// Prepares what a choice window needs and keeps it alive for the whole test. The window is given
// the addresses of pages and result, so both are members rather than locals.
class DestTest : public TrayParentTest {
protected:
    void SetUp() override
    {
        TrayParentTest::SetUp();
        // Four built-in rows are followed by one with FACE_ID_END, which closes the table; the
        // array's length is not passed along.
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(data.Game("").c_str(), rows), S_OK);
        const UINT sizes[] = {512};
        ASSERT_EQ(pages.Create(&g_Graphics, 1, sizes), S_OK);
        StorePicture("Dest.4ag", DestPicture());
        StorePicture("SystemTray.4ag", MakeTestPng(6, 8, 256, 256, 7));
        ASSERT_EQ(LoadSystemTrayTexture(), S_OK);
        pollTray = false;
    }
    void TearDown() override
    {
        // The base goes first so that its tasks are finished while the glyph pages and fonts they
        // draw with still exist.
        TrayParentTest::TearDown();
        pages.Release();
        ReleaseFonts();
    }

    // Passes the tray as it is at the moment, so a test that wants one must make it before calling
    // this; the refusal test passes null there directly.
    HRESULT Create(const Records& records)
    {
        return CreateDest(&dest, adventure, 15, 0xFE000005, static_cast<UINT>(records.size()), records.data(),
                          &pages, &result, tray);
    }
    // Gives null both when no window exists and when the lookup fails, which lets the loops stop
    // if the window ends early.
    CTWork_Dest* Window() const
    {
        CTWork_Dest* work = nullptr;
        return dest && GetDestWork(dest, &work) == S_OK ? work : nullptr;
    }
    // Frames until the window reaches the state; the picture loads on the worker.
    void RunUntil(UINT state, DWORD held = 0)
    {
        // The limit keeps a state that never comes from hanging the run. In state 2 the picture is
        // still loading on another thread, so the loop yields to it instead of spending its
        // passes. The held keys go into each frame, which is how fast-forward stays pressed
        // throughout the opening.
        for (int i = 0; i < 100000 && Window() && Window()->State() != state; ++i) {
            if (Window()->State() == 2)
                std::this_thread::yield();
            Frame(held);
        }
        // The ASSERT macros can leave only a function that returns void, so this helper has no
        // result of its own.
        ASSERT_NE(Window(), nullptr);
        ASSERT_EQ(Window()->State(), state);
    }
    void Open(const Records& records)
    {
        ASSERT_EQ(Create(records), S_OK);
        RunUntil(kWaiting);
    }
    // A click on a shown choice's button.
    void Click(UINT index)
    {
        // The index is that of a shown choice, not of the creator's array. The point 100, 30 lies
        // well inside a button of 480 x 62.
        const GsUIF::CItem* const button = Window()->Entry(index).button;
        Press(kLeftClick, button->ScreenX() + 100, button->ScreenY() + 30);
    }
    std::vector<LONG> ButtonTops() const
    {
        std::vector<LONG> tops;
        for (UINT i = 0; i < Window()->ShownCount(); ++i)
            tops.push_back(Window()->Entry(i).button->ScreenY());
        return tops;
    }

    CTextFieldCharTextureBuffer pages;
    LONG result = -1;
};

// The stack is centred on the 800 x 600 screen. One button gives (600 - 62) / 2 = 269; three give
// (600 - 186) / 2 = 207 and then steps of 62. In the third case b takes no room, so its tops equal
// those of three plain choices.
TEST_F(DestTest, ButtonsStackInTheMiddleAndHiddenChoicesLeaveNoGap)
{
    const struct {
        Records records;
        std::vector<LONG> tops;
    } cases[] = {
        {{Choice("a")}, {269}},
        {{Choice("a"), Choice("b"), Choice("c")}, {207, 269, 331}},
        {{Choice("a"), Choice("b", DEST_NOT_SHOWN), Choice("c"), Choice("d", DEST_GREYED)}, {207, 269, 331}},
    };
    for (const auto& c : cases) {
        Open(c.records);
        EXPECT_EQ(ButtonTops(), c.tops) << c.records.size();
        const DestChoiceEntry& first = Window()->Entry(0);
        EXPECT_EQ(first.button->ScreenX(), 160);
        EXPECT_EQ(first.button->Width(), 480);
        EXPECT_EQ(first.button->Height(), 62);
        EXPECT_EQ(first.field.GetX(), 201);
        EXPECT_EQ(first.field.GetY(), c.tops[0] + 14);
        // Ends the window and lets the frames run, so the next case can create its own under the
        // same parent.
        EndTaskNow(dest);
        RunFrames();
    }
    // The last case: the numbers of the creator's array, the greyed choice shown but hidden from input.
    Open(cases[2].records);
    // With b left out, the second shown entry is c, whose number is 3: its place in the creator's
    // array counted from one.
    EXPECT_EQ(Window()->Entry(1).number, 3);
    EXPECT_EQ(Window()->Entry(2).status, DestChoiceEntry::DISABLED);
    EXPECT_FALSE(Window()->Entry(2).button->IsVisible());
    // The picked index counts shown choices only.
    Click(1);
    EXPECT_EQ(Window()->Picked(), 1);
    // The caller gets the index among the shown choices: c answers 1, although it sits at index 2
    // of the records.
    EXPECT_EQ(result, 1);
}

// Wrong arguments give E_INVALIDARG, while a well-formed list in which nothing can be chosen gives
// E_FAIL; an empty list belongs to the second group. In none of these cases may a task be left in
// dest.
TEST_F(DestTest, RefusedRecords)
{
    const Records one = {Choice("a")};
    // The count of 7 goes with an array of a single record, so it must be refused before the
    // records are read.
    EXPECT_EQ(CreateDest(&dest, adventure, 15, 1, 7, one.data(), &pages, &result, nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateDest(&dest, adventure, 15, 1, 1, nullptr, &pages, &result, nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateDest(&dest, adventure, 15, 1, 1, one.data(), nullptr, &result, nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateDest(&dest, adventure, 15, 1, 1, one.data(), &pages, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(Create({Choice("a"), Choice("b", 3)}), E_INVALIDARG);
    EXPECT_EQ(Create({Choice("a", DEST_GREYED), Choice("b", DEST_NOT_SHOWN)}), E_FAIL);
    // Counted before the empty list below, which may report the same message again.
    EXPECT_EQ(reports.Count("選択可能な選択肢が１つもありません。"), 1u);
    EXPECT_EQ(CreateDest(&dest, adventure, 15, 1, 0, one.data(), &pages, &result, nullptr), E_FAIL);
    EXPECT_EQ(dest, nullptr);
    EXPECT_EQ(GetDestWork(nullptr, nullptr), E_INVALIDARG);
    CTWork_Dest* work = nullptr;
    EXPECT_EQ(GetDestWork(adventure, &work), E_BAD_CAST);
    EXPECT_FALSE(DestIsRunning(adventure));
    EXPECT_EQ(DestSetEnabled(nullptr, true), E_INVALIDARG);

    // A picture that cannot be loaded is the fatal error.
    std::filesystem::remove(data.Host("wnd/Dest.4ag"));
    // Creation still succeeds without the picture, because loading happens later. The failure
    // appears in the controller's run, which is given up to three passes to stop.
    ASSERT_EQ(Create(one), S_OK);
    bool running = true;
    for (int i = 0; i < 3 && running; ++i)
        running = Controller().Run();
    EXPECT_FALSE(running);
    ShowExitError(nullptr);
    EXPECT_EQ(exitBoxes.size(), 1u);
}

// Samples the three opacities after each frame of state 7. A choice gains 256 x 50 / 200 = 64 a
// frame, and each one starts a frame after its neighbour.
TEST_F(DestTest, ChoicesOpenOneAfterAnother)
{
    step = 50;
    ASSERT_EQ(Create({Choice("a"), Choice("b"), Choice("c")}), S_OK);
    RunUntil(7);
    EXPECT_TRUE(dest->IsVisible());
    EXPECT_TRUE(DestIsRunning(dest));
    std::vector<std::vector<UINT>> opacities;
    // The sample follows the frame, so the last row is from the frame that leaves state 7. The
    // length fits: 200 ms plus two delays of 50 ms are 300 ms, or six frames.
    while (Window()->State() == 7) {
        Frame();
        opacities.push_back({Window()->Entry(0).opacity, Window()->Entry(1).opacity, Window()->Entry(2).opacity});
    }
    // 200 ms each, 50 ms apart.
    const std::vector<std::vector<UINT>> expected = {
        {64, 0, 0}, {128, 64, 0}, {192, 128, 64}, {256, 192, 128}, {256, 256, 192}, {256, 256, 256}};
    EXPECT_EQ(opacities, expected);
    EXPECT_NE(Window()->Flags() & CTWork_Dest::FLAG_OPEN, 0u);
    EXPECT_FLOAT_EQ(Window()->Entry(0).scale, 1.0f);
    RunUntil(kWaiting);
    EXPECT_FALSE(DestIsRunning(dest));
}

// With the animation setting off, or fast-forward held, the entries already have their final
// values in the frame that reaches state 7. The states themselves are still passed one by one, so
// the order of the steps does not change.
TEST_F(DestTest, AnimationsOffOrFastForwardEndEveryStepAtOnce)
{
    g_SystemInf.SetInterfaceAnimation(false);
    ASSERT_EQ(Create({Choice("a"), Choice("b")}), S_OK);
    RunUntil(7);
    EXPECT_EQ(Window()->Entry(1).opacity, 256u);
    EXPECT_FLOAT_EQ(Window()->Entry(1).scale, 1.0f);
    RunUntil(kWaiting);
    Click(0);
    RunUntil(11);
    Frame();  // the blink ends at once
    EXPECT_EQ(Window()->State(), 12u);
    Frame();
    EXPECT_EQ(Window()->Entry(0).opacity, 0u);
    EXPECT_EQ(Window()->Entry(1).opacity, 0u);
    EndTaskNow(dest);
    RunFrames();

    // Fast-forward held while the window opens.
    g_SystemInf.SetInterfaceAnimation(true);
    ASSERT_EQ(Create({Choice("a"), Choice("b")}), S_OK);
    RunUntil(7, kFastForward);
    EXPECT_EQ(Window()->Entry(1).opacity, 256u);
    // The key must still be held here: the next frame then leaves the opening state at once, with
    // no animation frames between.
    Frame(kFastForward);
    EXPECT_EQ(Window()->State(), 8u);
}

TEST_F(DestTest, APickBlinksAndThePickedChoiceClosesLast)
{
    ASSERT_EQ(MakeTray(), S_OK);
    ShowTask(tray);
    step = 50;
    Open({Choice("a"), Choice("b"), Choice("c"), Choice("d")});
    CTWork_SystemTray* trayWork = nullptr;
    ASSERT_EQ(GetTaskWorkAs(tray, &trayWork), S_OK);
    EXPECT_TRUE(trayWork->Button(2)->IsVisible());  // mask 0x1FF while open

    // The second choice is picked, so index 1 must blink and close last while 0, 2 and 3 go ahead
    // of it.
    Click(1);  // the click's frame runs state 10
    EXPECT_EQ(SystemSoundRequest, 1);
    EXPECT_EQ(result, 1);
    // Input is closed in the very frame of the pick, which rules out a second pick during the
    // blinking.
    EXPECT_FALSE(Window()->RootItem()->IsVisible());
    EXPECT_TRUE(trayWork->Button(1)->IsVisible());  // mask 0x3 after the pick
    EXPECT_FALSE(trayWork->Button(2)->IsVisible());
    EXPECT_TRUE(DestIsRunning(dest));

    // Six blinks: eleven phases of 50 ms, the mark following each change.
    std::vector<int> marks;
    // The mark count is limited to 20 so that a blink without end fails the comparison instead of
    // looping.
    while (Window()->State() == 11 && marks.size() < 20) {
        Frame();
        marks.push_back(Window()->Entry(1).blinkMark);
    }
    EXPECT_EQ(marks, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));

    // The others close 0, 50 and 100 ms after the start; the picked one after 400 ms.
    Frame();  // state 12
    int frame = 0;
    // Zero means not closed yet. That works because frame is raised before the check, so a real
    // closing is at least 1.
    std::vector<int> closed(4, 0);
    int pickedStarts = 0;
    while (Window()->State() == 13 && frame < 40) {
        Frame();
        ++frame;
        for (UINT i = 0; i < 4; ++i)
            if (Window()->Entry(i).opacity == 0 && closed[i] == 0)
                closed[i] = frame;
        if (pickedStarts == 0 && Window()->Entry(1).opacity < 256)
            pickedStarts = frame;
    }
    // Closing takes 200 ms, or four frames. Choices 0, 2 and 3 start at 0, 50 and 100 ms and end
    // in frames 4, 5 and 6; the picked one starts at 400 ms and ends at 600 ms, frame 12.
    EXPECT_EQ(closed, (std::vector<int>{4, 12, 5, 6}));
    EXPECT_EQ(pickedStarts, 9);  // the first step after 8 x 50 ms
    EXPECT_FLOAT_EQ(Window()->Entry(1).scale, 1.0f);

    // Switched on just before the end, so the search below meets the notices of the last frames
    // and not those of the opening.
    recordNotifications = true;
    Frame();  // 14
    ASSERT_NE(dest, nullptr);
    Frame();  // 15: the window ends and tells its parent
    EXPECT_NE(std::find(events.begin(), events.end(), "notify adventure 4 "), events.end());
    Frame();
    EXPECT_EQ(dest, nullptr);
}

// The first press of down gives the focus to choice 0. Cancel then plays its sound and takes the
// focus away, but the window keeps waiting and result keeps its initial -1.
TEST_F(DestTest, CancelOnlyDropsTheFocus)
{
    Open({Choice("a"), Choice("b")});
    Press(kDown);
    ASSERT_NE(g_UIControl.FocusedItem(), nullptr);
    EXPECT_EQ(Window()->Focused(), 0);
    EXPECT_EQ(Window()->Entry(0).status, DestChoiceEntry::SELECTED);
    Frame(kCancel);
    EXPECT_EQ(SystemSoundRequest, 2);
    Frame();
    EXPECT_EQ(g_UIControl.FocusedItem(), nullptr);
    EXPECT_EQ(Window()->Focused(), -1);
    EXPECT_EQ(Window()->State(), kWaiting);
    EXPECT_EQ(result, -1);
}

// The root item's visibility decides whether input is taken. Enabling is honoured while the window
// waits; during the opening it has to wait for the open state, and after a pick it has no effect.
TEST_F(DestTest, DisabledWindowsIgnoreInputAndComeBackOnlyWhenOpen)
{
    ASSERT_EQ(Create({Choice("a"), Choice("b")}), S_OK);
    RunUntil(7);
    ASSERT_EQ(DestSetEnabled(dest, false), S_OK);
    ASSERT_EQ(DestSetEnabled(dest, true), S_OK);
    EXPECT_FALSE(Window()->RootItem()->IsVisible());  // not open yet
    RunUntil(kWaiting);
    EXPECT_TRUE(Window()->RootItem()->IsVisible());

    ASSERT_EQ(DestSetEnabled(dest, false), S_OK);
    // A click on the disabled window must be lost altogether, not kept for later: the state and
    // result are unchanged even after one more frame.
    Click(0);
    Frame();
    EXPECT_EQ(Window()->State(), kWaiting);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(DestSetEnabled(dest, true), S_OK);
    Click(0);
    Frame();
    EXPECT_EQ(result, 0);
    ASSERT_EQ(DestSetEnabled(dest, true), S_OK);
    EXPECT_FALSE(Window()->RootItem()->IsVisible());  // picked: closed again
}

// The window does not move the focus to the tray itself. It passes the key to the parent, which is
// recorded in destRequests, and the focus then appears on the tray's first button while the window
// reports -1.
TEST_F(DestTest, ArrowKeysLeaveTowardsTheTrayThroughTheParent)
{
    ASSERT_EQ(MakeTray(), S_OK);
    ShowTask(tray);
    g_SystemInf.SetAutoSelectDefault(true);
    Open({Choice("a"), Choice("b")});
    EXPECT_EQ(Window()->Focused(), 0);  // the default choice
    Press(kDown);
    EXPECT_EQ(Window()->Focused(), 1);
    EXPECT_EQ(DestFindUsableChoice(dest, false), Window()->Entry(1).button);

    Press(kRight);
    EXPECT_EQ(destRequests, std::vector<DWORD>{kRight});
    CTWork_SystemTray* trayWork = nullptr;
    ASSERT_EQ(GetTaskWorkAs(tray, &trayWork), S_OK);
    EXPECT_EQ(g_UIControl.FocusedItem(), trayWork->Button(0));
    EXPECT_EQ(Window()->Focused(), -1);

    // And back: the tray asks its parent (code 20), which names the first choice.
    Press(kLeft);
    EXPECT_NE(std::find(trayRequests.begin(), trayRequests.end(), TRAY_NAVIGATION), trayRequests.end());
    EXPECT_EQ(Window()->Focused(), 0);
}

// Three choices, the middle one focused, over a background; compared, halved, with
// a picture our renderer made.
TEST_F(DestTest, ThreeChoicesLookAsBefore)
{
    // The golden picture depends on the typeface, so the test stops here if the face is not found.
    ASSERT_TRUE(FindsJapaneseFace(kMincho));
    Work(adventure)->onDraw = [](CTaskInfo*) {
        g_Graphics.ApplyDefaultStateBlock();
        g_Graphics.SetScreenViewport();
        g_Graphics.BeginScene();
        // Six bands of 100 rows fill the screen with different colours, so an error in blending
        // the translucent bars shows up against more than one background.
        for (LONG band = 0; band < 6; ++band) {
            const RECT rect{0, band * 100, 800, band * 100 + 100};
            GsFillRect(&g_Graphics, &rect, 0, 0, 1.0f, 1.0f, 0.0f, RGB(30 + band * 30, 60, 120 - band * 15), 255,
                       GS_BLEND_NORMAL);
        }
        g_Graphics.EndScene();
        return TaskContinue;
    };
    Open({Choice("はい、行きます"), Choice("いいえ、残ります"), Choice("少し考える")});
    // The first press focuses choice 0 and the second moves on to choice 1, the middle one.
    Press(kDown);
    Press(kDown);
    ASSERT_EQ(Window()->Focused(), 1);
    // Draws once more with the pointer at 10, 10, outside the buttons that begin at x 160, so the
    // pointer does not touch the focus.
    Frame(0, 10, 10);

    // The area is exactly the stack of three buttons: 480 wide, and 3 x 62 = 186 high from 207 to
    // 393.
    EXPECT_TRUE(MatchesGoldenScreen(device.Device(), RECT{160, 207, 640, 393}, 2, "choice-window.ppm", 12));
}

}  // namespace
