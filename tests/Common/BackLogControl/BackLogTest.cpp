/*
 * Drives the back log screen, which shows the text history over a suspended adventure, frame by
 * frame with simulated keys, mouse and wheel. A test fills the global text history, commits its
 * line attributes, opens the screen and waits until it takes input, then checks the top line,
 * focus, sounds and voice. The view holds 14 lines, and most expected numbers follow from that and
 * from the separator line between entries. Closing is confirmed by the adventure moving again.
 */
#include "Common/BackLogControl/BackLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/BackLogControl/TextRecord.h"
#include "Common/MouseWheel.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Lib/app/LittleEndian.h"
#include "fixtures/LogPicture.h"
#include "support/DialogTaskTest.h"
#include "support/GoldenPicture.h"
#include "support/PageLines.h"

namespace {

using namespace uif_test;

// Bits for the test's own held mask. Key turns them into extra pad buttons and keeps them out of
// the mask passed to Frame.
constexpr DWORD kPageUp = 0x400;
constexpr DWORD kPageDown = 0x800;
constexpr DWORD kHistoryKey = 0x8000;
constexpr BYTE kFirstExtraButton = PAD_FIRST_BUTTON + 12;

// The adventure underneath; the back log suspends it.
class BackLogTest : public DialogTaskTest {
protected:
    void SetUp() override
    {
        DialogTaskTest::SetUp();
        data.WriteBytes("wnd/Log.4ag", WriteLogPicture());
        // The order matters: entry i is tied to button kFirstExtraButton + i, and Key sets the
        // buttons by the same positions.
        const DWORD extra[] = {kPageUp, kPageDown, kHistoryKey};
        for (UINT i = 0; i < 3; ++i)
            g_InputPlus.AssignKeyCode(extra[i], 1, static_cast<BYTE>(kFirstExtraButton + i));
        adventure = MakeTask("adventure", 1, 1);
        ClearTextHistory();
        g_TextRecord.SetCapacity(500);
        // 72 columns, which is 36 full-width characters; the ruby test fills a line to exactly
        // this width.
        g_TextRecord.SetLineLimit(72);
    }
    void TearDown() override
    {
        DialogTaskTest::TearDown();
        // The texture and the history are held outside the fixture, so they are given back by
        // hand.
        ReleaseBackLogTexture();
        ClearTextHistory();
    }

    // Entries of single lines "line n" until the history holds `lines` lines.
    void Fill(UINT lines)
    {
        // Counts lines, not entries, because each entry after the first also brings a separator.
        // The count goes 1, 3, 5 and so on, so an even target ends one over: 40 gives 41 lines
        // from 21 entries.
        for (UINT n = 0; g_TextRecord.GetLineCount() < lines; ++n)
            AddEntry({"line " + std::to_string(n)}, 0);
        g_TextRecord.CommitLineAttributes();
    }
    static void AddEntry(const std::vector<std::string>& lines, DWORD voice)
    {
        const std::vector<BYTE> page = PageLines(lines);
        ASSERT_EQ(AddTextHistoryLine(page.data(), static_cast<UINT>(lines.size()), voice, 2, 2, false,
                                     {nullptr, 0, 0}),
                  S_OK);
    }
    // Frames with the extra keys held too.
    void Key(DWORD held)
    {
        for (UINT i = 0; i < 3; ++i)
            pad.held[kFirstExtraButton + i] = 0;
        pad.held[kFirstExtraButton + 0] = (held & kPageUp) ? 0x80 : 0;
        pad.held[kFirstExtraButton + 1] = (held & kPageDown) ? 0x80 : 0;
        pad.held[kFirstExtraButton + 2] = (held & kHistoryKey) ? 0x80 : 0;
        Frame(held & ~(kPageUp | kPageDown | kHistoryKey));
        for (UINT i = 0; i < 3; ++i)
            pad.held[kFirstExtraButton + i] = 0;
        Frame();
    }
    void Open(bool byMouse = false)
    {
        Frame();
        ASSERT_EQ(OpenBackLog(&modal, byMouse), S_OK);
        // Waits for state 9, in which the screen takes input. The limit of 20 frames turns a
        // screen that never gets there into a failed assertion below, not an endless loop.
        for (int i = 0; i < 20 && !(Screen() && Screen()->State() == 9); ++i)
            Frame();
        ASSERT_NE(Screen(), nullptr);
        ASSERT_EQ(Screen()->State(), 9u);
        // The streamed text is evaluated only on failure, so front() isn't called on an empty
        // list.
        ASSERT_TRUE(exitBoxes.empty()) << exitBoxes.front();
    }
    // Goes from the modal task to its root work, then to the dialog and the dialog's work. It
    // gives null as soon as a link is missing, so it can be asked while the screen is opening or
    // gone.
    CTWork_Record* Screen()
    {
        CTWork_RecordInter* root = nullptr;
        if (!modal || GetTaskWorkAs(modal, &root) != S_OK || !root->Dialog())
            return nullptr;
        CTWork_Record* work = nullptr;
        return GetTaskWorkAs(root->Dialog(), &work) == S_OK ? work : nullptr;
    }
    bool AdventureResumes()
    {
        // Closing takes some frames, so the adventure gets up to 14 to move again.
        for (int i = 0; i < 14; ++i) {
            Frame();
            if (std::find(events.begin(), events.end(), "move adventure") != events.end())
                return true;
        }
        return false;
    }

    CTaskInfo* adventure = nullptr;
    CTaskInfo* modal = nullptr;
};

TEST_F(BackLogTest, OpensAtTheBottomWithTheScrollBarOnlyForMoreThanFourteenLines)
{
    Fill(30);
    const UINT lines = g_TextRecord.GetLineCount();
    Open();
    EXPECT_EQ(Screen()->Top(), lines - 14);
    EXPECT_TRUE(Screen()->ScrollBar()->IsVisible());
    const int line = Screen()->RowLine(0);
    ASSERT_GE(line, static_cast<int>(lines - 14));
    EXPECT_EQ(Screen()->RowButton(0)->ScreenY(), 55 + 36 * (line - static_cast<int>(lines - 14)));
    // The adventure has to be running again before the history is replaced and the screen opened a
    // second time.
    Frame(kCancel);
    EXPECT_TRUE(AdventureResumes());

    ClearTextHistory();
    Fill(10);
    Open();
    EXPECT_EQ(Screen()->Top(), 0u);
    EXPECT_FALSE(Screen()->ScrollBar()->IsVisible());
}

TEST_F(BackLogTest, PageKeysMoveByFourteenAndStopAtBothEnds)
{
    Fill(40);
    ASSERT_EQ(g_TextRecord.GetLineCount(), 41u);
    Open();
    EXPECT_EQ(Screen()->Top(), 27u);
    // 27 - 14 = 13, then 13 - 14 stops at 0, and a further press stays there.
    for (const UINT expected : {13u, 0u, 0u}) {
        Key(kPageUp);
        EXPECT_EQ(Screen()->Top(), expected);
    }
    Key(kPageDown);
    EXPECT_EQ(Screen()->Top(), 14u);
    EXPECT_EQ(SystemSoundRequest, -1) << "the key's release frame is quiet";
    // 14 + 14 = 28 is past the last top line, 41 - 14 = 27, so the first of these presses already
    // stops at 27.
    Key(kPageDown);
    Key(kPageDown);
    EXPECT_EQ(Screen()->Top(), 27u);
}

TEST_F(BackLogTest, AnEntryOfThreeLinesIsOneButton)
{
    AddEntry({"one", "two", "three"}, 0);
    g_TextRecord.CommitLineAttributes();
    ASSERT_EQ(g_TextRecord.GetLineCount(), 3u);
    Open();
    const GsUIF::CItem* const button = Screen()->RowButton(0);
    EXPECT_TRUE(button->IsVisible());
    EXPECT_EQ(button->Width(), 550);
    // Three lines of 36 make 108, and the button is 4 higher than that.
    EXPECT_EQ(button->Height(), 112);
    EXPECT_EQ(button->ScreenX(), 130);
    EXPECT_FALSE(Screen()->RowButton(1)->IsVisible());
}

TEST_F(BackLogTest, ClickingAnEntryPlaysItsVoiceOnceNoneIsPlaying)
{
    AddEntry({"voiced"}, 1200002);
    AddEntry({"silent"}, 0);
    g_TextRecord.CommitLineAttributes();
    Open();
    const GsUIF::CItem* const row = Screen()->RowButton(0);
    ASSERT_EQ(Screen()->RowLine(0), 0);
    // The pointer rests on the row for a frame before the click, and that alone requests sound 0.
    Frame(0, row->ScreenX() + 30, row->ScreenY() + 10);
    EXPECT_EQ(SystemSoundRequest, 0);
    Frame(kLeftClick, row->ScreenX() + 30, row->ScreenY() + 10);
    Frame(0, row->ScreenX() + 30, row->ScreenY() + 10);
    // The screen remembers the entry's number from the text record, not the row, which shows other
    // lines after scrolling.
    EXPECT_EQ(Screen()->PlayingEntry(), g_TextRecord.GetLine(0)->entry);
    EXPECT_EQ(Screen()->PendingVoice(), 0u) << "started at once: no voice plays";
    EXPECT_TRUE(IsCharacterKnown(12)) << "through the character voice player";
}

TEST_F(BackLogTest, UpAndDownWalkTheEntriesScrollingAtTheTopAndEndingOnTheCloseButton)
{
    g_SystemInf.SetAutoSelectDefault(true);
    Fill(40);
    Open();
    // The lowest entry has the focus; the rows alternate separators and entries.
    const auto focusedLine = [this] {
        // Rows are reused while scrolling, so the focused button is turned into the line it shows
        // at the moment. -1 means the focus is on no entry, as with the close button.
        for (UINT i = 0; i < BACKLOG_ROWS; ++i)
            if (control.FocusedItem() == Screen()->RowButton(i))
                return Screen()->RowLine(i);
        return -1;
    };
    EXPECT_EQ(focusedLine(), 40);
    Press(kDown);
    EXPECT_EQ(control.FocusedItem(), Screen()->CloseButton());
    Press(kUp);
    EXPECT_EQ(focusedLine(), 40) << "the close button's upward neighbour";
    Press(kUp);
    EXPECT_EQ(focusedLine(), 38);
    // Entries are on even lines, so five steps from 38 pass 36, 34, 32 and 30 and reach 28.
    for (int i = 0; i < 5; ++i)
        Press(kUp);
    EXPECT_EQ(focusedLine(), 28) << "the top row";
    EXPECT_EQ(Screen()->Top(), 27u);
    Press(kUp);
    EXPECT_EQ(Screen()->Top(), 26u) << "the first row scrolls up by one line";
    EXPECT_EQ(focusedLine(), 26);
}

TEST_F(BackLogTest, CancelRightClickHistoryKeyAndTheWheelAtTheBottomClose)
{
    Fill(20);
    struct Case {
        const char* what;
        DWORD input;
    };
    for (const Case c : {Case{"cancel", kCancel}, Case{"right click", kRightClick}, Case{"history key", kHistoryKey}}) {
        Open();
        Key(c.input);
        // The screen may be gone already; 0 then fails the comparison where a null pointer would
        // crash.
        EXPECT_EQ(Screen() ? Screen()->State() : 0u, 6u) << c.what;
        EXPECT_EQ(SystemSoundRequest, 4) << c.what;
        EXPECT_TRUE(AdventureResumes()) << c.what;
        EXPECT_EQ(modal, nullptr) << c.what;
    }

    // Wheel-down (towards the reader) at the bottom: only with the setting.
    for (const bool closes : {false, true}) {
        g_SystemInf.SetWheelClosesHistory(closes);
        Open();
        // The wheel delta is the signed high word of the WPARAM. Passing through WORD first gives
        // 0xFF88 and keeps the sign from spreading into the bits above.
        OnMouseWheel(static_cast<WPARAM>(static_cast<WORD>(-120)) << 16);
        Frame();
        EndWheelFrame(33);
        EXPECT_EQ(Screen()->State() != 9, closes) << closes;
        // A screen that stayed open is closed by hand, so that the next round starts from the
        // running adventure.
        if (!closes)
            Frame(kCancel);
        EXPECT_TRUE(AdventureResumes());
    }
}

TEST_F(BackLogTest, TheWheelScrollsUpByTheSystemsLines)
{
    Fill(40);
    Open();
    OnMouseWheel(static_cast<WPARAM>(120) << 16);
    Frame();
    EndWheelFrame(33);
    EXPECT_EQ(Screen()->Top(), 27u - GetWheelScrollLines());
}

TEST_F(BackLogTest, ARowOfFullWidthTextWithRubyOverEveryCharacterIsDrawnWhole)
{
    std::string line;
    for (int i = 0; i < 36; ++i)
        line += "漢";
    CTextRubyInfoBuffer ruby;
    for (WORD column = 0; column < 36; ++column) {
        const std::string text = "か";
        // A ruby block is a 4-byte little-endian length followed by the text. The length counts
        // bytes, not characters.
        std::vector<BYTE> block(4);
        StoreLe32(block.data(), static_cast<DWORD>(text.size()));
        block.insert(block.end(), text.begin(), text.end());
        ASSERT_EQ(ruby.AddRuby(1, 0, column, 1, 0, block.data()), S_OK);
    }
    const std::vector<BYTE> page = PageLines({line});
    ASSERT_EQ(AddTextHistoryLine(page.data(), 1, 0, 2, 2, false, {&ruby, 0, 0}), S_OK);
    g_TextRecord.CommitLineAttributes();
    ASSERT_EQ(g_TextRecord.GetLine(0)->text.Length(), 72);
    // Compared before and after opening, so errors reported earlier don't count against the
    // drawing.
    const size_t before = reports.Count("error");
    Open();
    EXPECT_EQ(reports.Count("error"), before) << "every glyph and ruby glyph found a place";
    CTextField& field = Screen()->RowField(0);
    EXPECT_EQ(field.GetChars().size(), 36u);
    EXPECT_EQ(field.GetRubyChars().size(), 36u);
}

TEST_F(BackLogTest, LooksAsItsGoldenPicture)
{
    // Without animation the picture doesn't depend on how many frames Open needed.
    g_SystemInf.SetInterfaceAnimation(false);
    AddEntry({"「バックログです。」", "二行目の文章。"}, 100001);
    CTextRubyInfoBuffer ruby;
    const std::string text = "ぶんしょう";
    std::vector<BYTE> block(4);
    StoreLe32(block.data(), static_cast<DWORD>(text.size()));
    block.insert(block.end(), text.begin(), text.end());
    // The ruby starts at character 3 and covers 2 characters, which are 文章 in the line below.
    ASSERT_EQ(ruby.AddRuby(1, 0, 3, 2, 0, block.data()), S_OK);
    const std::vector<BYTE> page = PageLines({"最後の文章です。"});
    ASSERT_EQ(AddTextHistoryLine(page.data(), 1, 0, 2, 2, false, {&ruby, 0, 0}), S_OK);
    g_TextRecord.CommitLineAttributes();
    Open();
    EXPECT_TRUE(MatchesGoldenScreen(device.Device(), RECT{0, 0, 800, 600}, 4, "BackLog.ppm", 24));
}

}  // namespace
