/*
 * Plays message commands in a running adventure and checks what arrives at the window, the text
 * pack, the back log, the read memory and the voice. A test builds a script with AddMessage and
 * Stop, starts it with Play and then drives it by frames and clicks, so an expectation depends on
 * how many frames have run before it. Skip mode, auto mode and text speed are global settings that
 * tests set before those frames. Parameterized suites cover inputs that complete a page, refused
 * names, restored pages and damaged records.
 */
#include "Game/AdvPart/ScriptHandlers/AdvMessageCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/SoundControl/Make01_Sound.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/WindowControl/MessageDialogInter.h"
#include "Platform/DSound/DSoundTesting.h"
#include "support/MessageScriptTest.h"

namespace {

using namespace AdvPart;
using namespace message_test;

// Three characters long, which is the count expected in the name text's field.
constexpr char kName[] = "ミリア";
// The colour definition expected when the speaker comes from the name. The voice's character is 7,
// so the two sources give different values and a test can tell which one chose the colour.
constexpr int kMiria = 3;
// Twenty characters, enough to be still typing after the two or three frames that tests run before
// their input.
constexpr char kLongLine[] = "あいうえおかきくけこさしすせそたちつてと";
// The tray's history button on the screen.
constexpr LONG kHistoryButtonX = 674 + 73 + 26;
constexpr LONG kHistoryButtonY = 415 + 62 + 7;

class MessageCommandTest : public MessageScriptTest {};

TEST_F(MessageCommandTest, APageGoesToTheWindowTheBackLogAndTheReadMemoryAndEndsOnAClick)
{
    Cd3Script script;
    script.Command(AddMessage(script, {true, 4, kVoice, {kName, "一行目", "二行目のルビ"}, {{2, 5, 2, 1, "るび"}}}));
    script.Command(AddMessage(script, {false, 5, 0, {"次"}, {}}));
    script.Command(Stop());
    Play(script);
    Frame();

    // The name goes to the name text, the lines to the message, the ruby to its page line and column.
    EXPECT_TRUE(Window().GetFlags() & ADV_WINDOW_NAME_DRAWN);
    EXPECT_EQ(Window().NameText().Field().GetChars().size(), 3u);
    ASSERT_EQ(Window().MessageText().Field().GetRubyGroups().size(), 1u);
    const STextRubyRequest& request = Window().MessageText().Field().GetRubyGroups()[0].request;
    EXPECT_EQ(request.textLine, 1);
    EXPECT_EQ(request.column, 4);
    EXPECT_EQ(request.baseCount, 2);
    ASSERT_EQ(pack.RubyB().Records().size(), 1u);
    EXPECT_EQ(pack.RubyB().Records()[0].textLine, 1);
    EXPECT_EQ(pack.PageFlags(), ADV_TEXT_PAGE_NAMED);
    EXPECT_EQ(pack.TextNumber(), 4u);
    EXPECT_TRUE(pack.RuntimeFlags() & ADV_TEXT_PAGE_OPEN);
    // The speaker named on the line colours the page from its start.
    ASSERT_EQ(pack.CharDefColor().Records().size(), 1u);
    EXPECT_EQ(pack.CharDefColor().Records()[0].definition, static_cast<DWORD>(kMiria));

    // The back log: the name and the two lines, each with the voice, the ruby on its line.
    ASSERT_EQ(g_TextRecord.GetLineCount(), 3u);
    for (UINT i = 0; i < 3; ++i)
        EXPECT_EQ(g_TextRecord.GetLine(i)->voiceId, kVoice) << i;
    EXPECT_STREQ(g_TextRecord.GetLine(0)->text.Text(), kName);
    ASSERT_EQ(g_TextRecord.GetLine(2)->ruby.Records().size(), 1u);
    EXPECT_EQ(g_TextRecord.GetLine(2)->ruby.Records()[0].column, 4);
    EXPECT_TRUE(IsCharacterKnown(7));
    EXPECT_TRUE(IsVoicePlaying(1));

    EXPECT_LT(FramesToPageEnd(), 200);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(AtPageEnd());
    // A message counts as read when its page is turned, not when its text is complete, so the flag
    // is still clear here and set right after the click.
    EXPECT_FALSE(IsRead(4));
    // One record for the name and one for each of the two lines.
    EXPECT_EQ(pack.PageText().GetRecordCount(), 3u);

    Press(uif_test::kLeftClick, 300, 300);
    EXPECT_TRUE(IsRead(4));
    EXPECT_FALSE(IsRead(5));
    Frame();
    // The second message is on a fresh page of its own.
    EXPECT_EQ(pack.TextNumber(), 5u);
    EXPECT_EQ(pack.PageText().GetRecordCount(), 1u);
    EXPECT_EQ(pack.PageFlags(), 0u);
    EXPECT_TRUE(pack.RubyB().Records().empty());
    // Three entries came from the first message. The second has a single line, yet the log grows
    // by two, so entries can't be equated with text lines.
    EXPECT_EQ(g_TextRecord.GetLineCount(), 5u);
}

TEST_F(MessageCommandTest, APressWhileTheTextTypesShowsTheWholePageAndTheNextPressTurnsIt)
{
    Cd3Script script;
    script.Command(AddMessage(script, {false, 1, 0, {kLongLine}, {}}));
    script.Command(AddMessage(script, {false, 2, 0, {"次"}, {}}));
    script.Command(Stop());
    Play(script);
    for (int i = 0; i < 3; ++i)
        Frame();
    // Guards the setup: if the text were already complete, the first press would turn the page and
    // the test would prove nothing.
    ASSERT_FALSE(AdvWindowIsTextComplete(Adventure()->GetWindowTask(0)));

    Press(uif_test::kLeftClick, 300, 300);
    EXPECT_TRUE(AdvWindowIsTextComplete(Adventure()->GetWindowTask(0)));
    // The extra frames show that the press which completed the text doesn't also turn the page.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(AtPageEnd());
    EXPECT_EQ(pack.TextNumber(), 1u);

    Press(uif_test::kLeftClick, 300, 300);
    Frame();
    EXPECT_EQ(pack.TextNumber(), 2u);
}

TEST_F(MessageCommandTest, AMessageOnAClosedWindowWaitsForTheOpenMotionUnlessTheReaderSkips)
{
    // At speed 0 the text appears at once, so the frames counted below come from the window's
    // motion and not from typing.
    g_SystemInf.SetTextSpeed(0);
    Cd3Script script;
    script.Command(AddMessage(script, {false, 1, 0, {"一行"}, {}}));
    script.Command(Stop());
    Play(script);
    ASSERT_FALSE(Window().IsShown());
    Frame();
    Frame();
    EXPECT_TRUE(Adventure()->IsWindowInMotion());
    const int frames = FramesToPageEnd();
    EXPECT_GE(frames, 4);
    EXPECT_LT(frames, 200);
    EXPECT_FALSE(Adventure()->IsWindowInMotion());
}

TEST_F(MessageCommandTest, InSkipModeAReadLineCompletesInItsFirstFrameWithoutItsVoice)
{
    // Marks message 3 as read beforehand; an unread message would end skip mode, as the next suite
    // shows.
    ASSERT_EQ(g_ReadTextMemory[0].Set("main", 3), S_OK);
    Cd3Script script;
    script.Command(AddMessage(script, {false, 3, kVoice, {"読んだ行"}, {}}));
    script.Command(Stop());
    Play(script);
    SkipModeFlag = 1;
    // The run gets a single frame, so any wait for the window, the text or the voice would make
    // this fail.
    ASSERT_TRUE(RunUntilEnd(1));
    EXPECT_TRUE(IsRead(3));
    EXPECT_EQ(pack.PageText().GetRecordCount(), 0u);
    EXPECT_FALSE(Adventure()->IsWindowInMotion());
    EXPECT_FALSE(IsVoicePlaying(0));
    EXPECT_EQ(SkipModeFlag, 1);
    EXPECT_EQ(g_TextRecord.GetLineCount(), 1u);
}

// The parameter is the confirmation setting: skipping ends either way, and just the dialog depends
// on it.
class UnreadSkipTest : public MessageCommandTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnreadSkipTest, InSkipModeAnUnreadLineEndsSkippingAndSaysSoWhenAsked)
{
    g_SystemInf.SetConfirmEnabled(0, GetParam());
    Cd3Script script;
    script.Command(AddMessage(script, {false, 3, kVoice, {"未読の行"}, {}}));
    script.Command(Stop());
    Play(script);
    SkipModeFlag = 1;
    ASSERT_TRUE(RunUntilEnd(1));
    EXPECT_EQ(SkipModeFlag, 0);
    EXPECT_FALSE(IsRead(3));
    // After one frame the dialog may still be pending at the root or already be its work, so
    // either state counts as shown.
    const bool dialog = IsRootTaskPending() || dynamic_cast<CTWork_MessageDialogInter*>(Root()->Work());
    EXPECT_EQ(dialog, GetParam());
    EXPECT_TRUE(IsVoicePlaying(1));
}

INSTANTIATE_TEST_SUITE_P(Confirmation, UnreadSkipTest, ::testing::Bool());

TEST_F(MessageCommandTest, InAutoModeThePageEndsByItself)
{
    g_SystemInf.SetTextSpeed(0);
    Cd3Script script;
    script.Command(AddMessage(script, {false, 1, 0, {"自動"}, {}}));
    script.Command(AddMessage(script, {false, 2, 0, {"次"}, {}}));
    script.Command(Stop());
    Play(script);
    AutoModeFlag = 1;
    // No input is given; the bound of 100 frames keeps a page that never turns from hanging the
    // test.
    for (int i = 0; i < 100 && pack.TextNumber() != 2; ++i)
        Frame();
    EXPECT_TRUE(IsRead(1));
    EXPECT_EQ(pack.TextNumber(), 2u);
}

TEST_F(MessageCommandTest, InAutoModeAVoicedPageWaitsForItsVoice)
{
    g_SystemInf.SetTextSpeed(0);
    Cd3Script script;
    script.Command(AddMessage(script, {false, 1, kVoice, {"声"}, {}}));
    script.Command(AddMessage(script, {false, 2, 0, {"次"}, {}}));
    script.Command(Stop());
    Play(script);
    AutoModeFlag = 1;
    // The unvoiced page of the test above turns within the same 100 frames, so a page still
    // standing here is held by its voice.
    for (int i = 0; i < 100; ++i)
        Frame();
    EXPECT_TRUE(IsVoicePlaying(0));
    EXPECT_EQ(pack.TextNumber(), 1u) << "held while the voice speaks";

    // Running frames doesn't bring the voice to its end, so the sound device is advanced by hand.
    ASSERT_TRUE(DSoundAdvance(2 * 44100));
    for (int i = 0; i < 100 && pack.TextNumber() != 2; ++i)
        Frame();
    EXPECT_EQ(pack.TextNumber(), 2u);
}

// One input for a typing page. The keys and the cursor position are applied for a single frame,
// and whole tells whether the text must be complete after it.
struct ShowAllCase {
    const char* name;
    DWORD speed;
    DWORD held;
    LONG x;
    LONG y;
    bool whole;
};

class ShowAllTest : public MessageCommandTest, public ::testing::WithParamInterface<ShowAllCase> {};

TEST_P(ShowAllTest, TextSpeedZeroAClickOrFastForwardShowTheWholeTextButATrayClickDoesNot)
{
    const ShowAllCase& row = GetParam();
    g_SystemInf.SetTextSpeed(row.speed);
    Cd3Script script;
    script.Command(AddMessage(script, {false, 1, 0, {kLongLine}, {}}));
    script.Command(Stop());
    Play(script);
    // Shows the window before the message comes, so that the text doesn't wait for the open motion
    // and is typing after two frames.
    Adventure()->ShowWindow(false);
    Frame();
    Frame();
    // Checked before the input: at speed 0 the text is complete already, at speed 30 it must still
    // be typing for the input to have an effect.
    EXPECT_EQ(Window().IsTyping(), row.speed != 0);
    Frame(row.held, row.x, row.y);
    EXPECT_EQ(Window().IsTyping(), !row.whole);
}

// The last row repeats the left click of the third one and differs just in its position, so the
// place of the click decides.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ShowAllTest,
    ::testing::Values(ShowAllCase{"none", 30, 0, 10, 10, false}, ShowAllCase{"speed0", 0, 0, 10, 10, true},
                      ShowAllCase{"click", 30, uif_test::kLeftClick, 300, 300, true},
                      ShowAllCase{"fastforward", 30, tray_test::kFastForward, 10, 10, true},
                      ShowAllCase{"trayclick", 30, uif_test::kLeftClick, kHistoryButtonX, kHistoryButtonY, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A state in which a name can't be shown: the text mode and earlier page that cause it, the report
// it gives and the first record left on the page.
struct NameRefusal {
    const char* name;
    DWORD textMode;
    const char* page;  // the page before the message, empty for none
    const char* message;
    std::string firstRecord;
};

class NameRefusalTest : public MessageCommandTest, public ::testing::WithParamInterface<NameRefusal> {};

TEST_P(NameRefusalTest, RefusesTheNameAndShowsItAsALine)
{
    const NameRefusal& row = GetParam();
    Cd3Script script;
    // Holds the script back so that the text mode and the page can be set before the message runs.
    script.Command(Stop(100));
    script.Command(AddMessage(script, {true, 2, kVoice, {kName, "台詞"}, {}}));
    script.Command(Stop());
    Play(script);
    pack.SetTextMode(row.textMode);
    if (*row.page)
        RestorePage(row.page, false);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(reports.Count(std::string(row.message) + "\nネームを強制解除します。\nfile=main, line=0"), 1u);
    EXPECT_FALSE(Window().GetFlags() & ADV_WINDOW_NAME_DRAWN);
    EXPECT_EQ(pack.PageFlags(), 0u);
    // The refused name becomes ordinary text. After a page of 前の文 it joins that line, and the
    // message line is the second record; on an empty page the name is the first record by itself.
    ASSERT_EQ(pack.PageText().GetRecordCount(), 2u);
    // Four bytes precede the first record, which is a little-endian 32-bit length followed by that
    // many bytes of text, without reliance on a terminator.
    const BYTE* const first = pack.PageText().GetData() + 4;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 4), LoadLe32(first)), row.firstRecord);
    // Without the name the speaker is the voice's character.
    ASSERT_FALSE(pack.CharDefColor().Records().empty());
    EXPECT_EQ(pack.CharDefColor().Records().back().definition, 7u);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, NameRefusalTest,
    ::testing::Values(NameRefusal{"PageWithText", 0, "前の文",
                                  "テキストクリア直後でなければネームを表示することはできません。",
                                  std::string("前の文") + kName},
                      NameRefusal{"ModeWithoutNames", 1, "", "現在のテキストモードではネームの表示はできません。",
                                  kName}),
    [](const auto& info) { return std::string(info.param.name); });

struct RestoredPage {
    const char* page;
    bool named;
    WORD firstLine;  // the message's on the page, the name not counted
};

class RestoredPageTest : public MessageCommandTest, public ::testing::WithParamInterface<RestoredPage> {};

TEST_P(RestoredPageTest, AMessageContinuesTheRestoredPageWithItsRubiesMovedAfterItsLines)
{
    const RestoredPage& row = GetParam();
    Cd3Script script;
    script.Command(Stop(100));
    script.Command(AddMessage(script, {false, 2, 0, {"あいう", "かき"}, {{1, 2, 1, 0, "い"}, {2, 1, 2, 9, "か"}}}));
    script.Command(Stop());
    Play(script);
    RestorePage(row.page, row.named);
    for (int i = 0; i < 10; ++i)
        Frame();
    // On the message's first line the rubies follow the page's last line; further lines start at column 0.
    const std::vector<STextRubyInfo>& page = pack.RubyB().Records();
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].textLine, row.firstLine);
    // The last line of both restored pages has three characters, and column 2 of the message is
    // index 1, so the ruby lands at column 4.
    EXPECT_EQ(page[0].column, 3 + 1);
    EXPECT_EQ(page[1].textLine, row.firstLine + 1);
    EXPECT_EQ(page[1].column, 0);
    // The 9 arrives as 3. Masking the low two bits would give 1, so it isn't a plain mask.
    EXPECT_EQ(page[1].rubyFlags, 3);
    EXPECT_EQ(pack.PageFlags(), row.named ? ADV_TEXT_PAGE_NAMED : 0u);
    ASSERT_EQ(Window().MessageText().Field().GetRubyGroups().size(), 2u);
    EXPECT_EQ(Window().MessageText().Field().GetRubyGroups()[0].request.textLine, row.firstLine);
}

INSTANTIATE_TEST_SUITE_P(Pages, RestoredPageTest,
                         ::testing::Values(RestoredPage{"前の文\n二行目", false, 1},
                                           RestoredPage{"ミリア\n前の文", true, 0}));

// A function that spoils one finished command, with the ruby line as a second way to damage it and
// the report expected.
struct DamagedMessage {
    const char* name;
    WORD rubyLine;
    void (*damage)(Cd3Command*);
    const char* code;
};

class DamagedMessageTest : public MessageCommandTest, public ::testing::WithParamInterface<DamagedMessage> {};

TEST_P(DamagedMessageTest, EndsTheGame)
{
    const DamagedMessage& row = GetParam();
    Cd3Script script;
    script.Command(Stop(100));
    // The script's data is written intact and the command is altered afterwards, so a row can
    // point outside the data without changing its contents.
    Cd3Command command = AddMessage(script, {false, 1, 0, {"行"}, {{row.rubyLine, 1, 1, 0, "る"}}});
    row.damage(&command);
    script.Command(command);
    script.Command(Stop());
    Play(script);
    EXPECT_FALSE(RunUntilEnd(10));
    EXPECT_EQ(reports.Count(row.code), 1u);
}

// An offset of 100000 and one of 0xFFFFFFFF both end the game but with different codes, so the
// rows tell the two failures apart.
INSTANTIATE_TEST_SUITE_P(
    Records, DamagedMessageTest,
    ::testing::Values(
        DamagedMessage{"RubyLine0", 0, [](Cd3Command*) {}, "type=3, code=0x8007049c"},
        DamagedMessage{"RubyPastTheData", 1, [](Cd3Command* c) { c->arguments[2].value = 100000; }, "type=3, code=0x8007049c"},
        DamagedMessage{"RubyAtTheCursor", 1, [](Cd3Command* c) { c->arguments[2].value = 0xFFFFFFFF; },
                       "type=3, code=0x80004005"},
        DamagedMessage{"TextDataPastTheData", 1, [](Cd3Command* c) { c->arguments[0].value = 100000; },
                       "type=3, code=0x8007049c"},
        DamagedMessage{"MoreRubiesThanItems", 1, [](Cd3Command* c) { c->word3 = 2; }, "type=3, code=0x8007049c"},
        DamagedMessage{"NamedWithoutLines", 1,
                       [](Cd3Command* c) {
                           c->arguments[0].word = 1;
                           c->mode = 0;
                           c->word3 = 0;
                       },
                       "type=3, code=0x8007049c"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
