/*
 * Plays small scripts of text style commands and checks what they leave in the scene parameters,
 * the text pack, the message field and the report list. Several scripts open with a timed stop, so
 * that a test can set scene values or restore a page after Play and before the command under test
 * runs. Good values are read back as settings or records. Bad ones take two ways: the font style
 * reports and drops them, while ruby positions and font faces end the game with code 0x80004005.
 */
#include "Game/AdvPart/ScriptHandlers/AdvTextStyleCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontTable.h"
#include "fixtures/EudcFontFiles.h"
#include "support/MessageScriptTest.h"

namespace {

using namespace message_test;

constexpr WORD kRuby = 67;
constexpr WORD kRubyClear = 68;
constexpr WORD kFontStyle = 69;
constexpr WORD kFontFace = 70;
constexpr WORD kUmeFont = 71;
constexpr WORD kSpeaker = 84;

// Keeps the values in the order given. Ruby needs a builder of its own because its fifth argument
// is a string.
Cd3Command Ints(WORD id, const std::vector<LONG>& values)
{
    Cd3Command command{id, {}};
    for (const LONG value : values)
        command.arguments.push_back(Cd3Argument::Int(value));
    return command;
}

// Line and column are the script's numbers, which count from 1; the records and requests checked
// below count from 0.
Cd3Command RubyCommand(LONG line, LONG column, LONG count, LONG type, const std::string& text, LONG target)
{
    return Cd3Command{kRuby,
                      {Cd3Argument::Int(line), Cd3Argument::Int(column), Cd3Argument::Int(count),
                       Cd3Argument::Int(type), Cd3Argument::Str(text), Cd3Argument::Int(target)}};
}

class TextStyleCommandTest : public MessageScriptTest {};

// The scene starts at 150 percent with colours 0x123456 and 0x654321, so an expected value equal
// to one of these means that the command left that setting alone.
struct FontStyleCase {
    const char* name;
    LONG size;
    DWORD colour;
    DWORD subColour;
    LONG percent;
    DWORD expectedColour;
    DWORD expectedSubColour;
    std::vector<const char*> messages;
};

class FontStyleTest : public TextStyleCommandTest, public ::testing::WithParamInterface<FontStyleCase> {};

TEST_P(FontStyleTest, SetsTheScenesFontFromItsValues)
{
    const FontStyleCase& row = GetParam();
    Cd3Script script;
    script.Command(Stop(100));
    // The casts keep the bit pattern: values such as 0xFF000000 are DWORDs, and a braced list of
    // LONG refuses the narrowing.
    script.Command(Ints(kFontStyle, {row.size, static_cast<LONG>(row.colour), static_cast<LONG>(row.subColour)}));
    script.Command(Stop());
    Play(script);
    // Set after Play, while the first stop still holds the script, so that the command meets known
    // values to keep or replace.
    ASSERT_EQ(g_LocalSceneParam.SetFontSize(150), S_OK);
    g_LocalSceneParam.SetFontColor(0x123456);
    g_LocalSceneParam.SetFontSubColor(0x654321);
    g_LocalSceneParam.SetFontSubColor2(0x654321);
    ASSERT_TRUE(RunUntilEnd(6));
    EXPECT_EQ(g_LocalSceneParam.GetFontSize(), row.percent);
    EXPECT_EQ(g_LocalSceneParam.GetFontColor(), row.expectedColour);
    EXPECT_EQ(g_LocalSceneParam.GetFontSubColor(), row.expectedSubColour);
    EXPECT_EQ(g_LocalSceneParam.GetRecord().fontSubColor2, row.expectedSubColour);
    // The sum over all three messages must match the row's count, which rules out a report that
    // the row does not list as well as a repeated one.
    size_t reported = 0;
    for (const char* const message : {"サイズの指定が不正です。", "フォントカラーの指定が不正です。",
                                      "フォントサブカラーの指定が不正です。"})
        reported += reports.Count(message);
    EXPECT_EQ(reported, row.messages.size());
    for (const char* const message : row.messages)
        EXPECT_EQ(reports.Count(message), 1u) << message;
}

// Size -1 and colour 0xFF000000 keep the present value, and size -2 gives 100 percent. Sizes 3 and
// 7 give 75 and 300 percent, while 0 and 8 are refused. Each value is judged alone:
// InvalidSizeOnly reports the size, keeps 150 and still stores the colour 0x000001.
INSTANTIATE_TEST_SUITE_P(
    Values, FontStyleTest,
    ::testing::Values(
        FontStyleCase{"NoChange", -1, 0xFF000000, 0xFF000000, 150, 0x123456, 0x654321, {}},
        FontStyleCase{"Defaults", -2, 0xFF000002, 0xFF000001, 100, 0xFFFFFF, 0, {}},
        FontStyleCase{"Levels", 3, 0xABCDEF, 0xFF000000, 75, 0xABCDEF, 0x654321, {}},
        FontStyleCase{"Largest", 7, 0xFF000001, 0x010203, 300, 0xFFFFFF, 0x010203, {}},
        FontStyleCase{"Invalid", 8, 0x1000000, 0xFF000003, 150, 0x123456, 0x654321,
                      {"サイズの指定が不正です。", "フォントカラーの指定が不正です。",
                       "フォントサブカラーの指定が不正です。"}},
        FontStyleCase{"InvalidSizeOnly", 0, 0x000001, 0xFF000000, 150, 0x000001, 0x654321,
                      {"サイズの指定が不正です。"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextStyleCommandTest, RubyLandsOnTheFirstCharacterOfTheNextMessageOnAPageWithText)
{
    Cd3Script script;
    script.Command(Stop(100));
    script.Command(RubyCommand(1, 1, 2, 7, "るび", 0));
    script.Command(RubyCommand(2, 3, 1, 1, "か", 5));
    script.Command(AddMessage(script, {false, 2, 0, {"あいう", "かきく"}, {}}));
    script.Command(Stop());
    Play(script);
    // The three characters restored here shift the first line of the coming message: column 1
    // lands on index 3 + 1 - 1 = 3. The second line starts empty, so column 3 there is index 2.
    RestorePage("前の文", false);
    for (int i = 0; i < 10; ++i)
        Frame();
    const auto& groups = Window().MessageText().Field().GetRubyGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].request.textLine, 0);
    EXPECT_EQ(groups[0].request.column, 3);
    EXPECT_EQ(groups[0].request.baseCount, 2);
    EXPECT_EQ(groups[1].request.textLine, 1);
    EXPECT_EQ(groups[1].request.column, 2);
    // The pack's own records carry the rest of the arguments: type 7 is kept as flags 3, and the
    // target 5 becomes the owner.
    const auto& coming = pack.RubyA().Records();
    ASSERT_EQ(coming.size(), 2u);
    EXPECT_EQ(coming[0].rubyFlags, 3);
    EXPECT_EQ(coming[1].owner, 5u);
    EXPECT_TRUE(coming[0].shown && coming[1].shown);
}

struct RubyRangeCase {
    const char* name;
    LONG line;
    LONG column;
    LONG count;
    std::vector<const char*> messages;
};

class RubyRangeTest : public TextStyleCommandTest, public ::testing::WithParamInterface<RubyRangeCase> {};

TEST_P(RubyRangeTest, EndsTheGameAfterItsMessages)
{
    const RubyRangeCase& row = GetParam();
    Cd3Script script;
    script.Command(Stop(100));
    script.Command(RubyCommand(row.line, row.column, row.count, 0, "る", 0));
    script.Command(Stop());
    Play(script);
    EXPECT_FALSE(RunUntilEnd(10));
    for (const char* const message : row.messages)
        EXPECT_EQ(reports.Count(message), 1u) << message;
    EXPECT_EQ(reports.Count("type=3, code=0x80004005"), 1u);
    // A refused ruby leaves no record, so the range check has to come before anything is stored.
    EXPECT_TRUE(pack.RubyA().Records().empty());
}

// 30001 is one past the largest count. With line and column both 0 two messages are expected, so a
// bad line must not cut the check of the column short.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RubyRangeTest,
    ::testing::Values(RubyRangeCase{"Count30001", 1, 1, 30001, {"ベース文字数は 1 ～ 30000 の間にしてください。"}},
                      RubyRangeCase{"LineAndColumn0",
                                    0,
                                    0,
                                    1,
                                    {"開始行の範囲は 1 ～ 30000 の間にしてください。",
                                     "開始列の範囲は 1 ～ 30000 の間にしてください。"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextStyleCommandTest, RubyClearRemovesTheTargetsRubiesAndLeavesItsMarker)
{
    Cd3Script script;
    script.Command(RubyCommand(1, 1, 1, 0, "あ", 5));
    script.Command(RubyCommand(1, 2, 1, 0, "い", 6));
    script.Command(Ints(kRubyClear, {5}));
    script.Command(Stop(100));
    script.Command(Ints(kRubyClear, {0}));
    script.Command(Stop());
    Play(script);
    ASSERT_TRUE(RunUntilEnd(1));
    std::vector<std::pair<DWORD, WORD>> records;  // owner, base count
    for (const STextRubyInfo& record : pack.RubyA().Records())
        records.emplace_back(record.owner, record.baseCount);
    // Clearing target 5 drops its ruby and puts a record of owner 5 with base count 0 behind the
    // untouched ruby of owner 6.
    EXPECT_EQ(records, (std::vector<std::pair<DWORD, WORD>>{{6, 1}, {5, 0}}));
    ASSERT_TRUE(RunUntilEnd(6));
    // Target 0 reaches every owner: the ruby of 6 and the marker of 5 both go, and one marker of
    // owner 0 takes their place.
    ASSERT_EQ(pack.RubyA().Records().size(), 1u);
    EXPECT_EQ(pack.RubyA().Records()[0].owner, 0u);
    EXPECT_EQ(pack.RubyA().Records()[0].baseCount, 0);
    EXPECT_TRUE(pack.RubyA().Records()[0].shown);
}

// Face 0x2000000 is the game's double-byte private font.
class PrivateFaceTest : public TextStyleCommandTest {
protected:
    void SetUp() override
    {
        TextStyleCommandTest::SetUp();
        // The font files are written before the definitions are loaded, and both steps need the
        // data folder that the base class sets up.
        WriteEudcFontFiles(data.Path().string(), GamePrivateFonts());
        ASSERT_EQ(LoadEudcDefinitions(data.Game("").c_str()), S_OK);
        // RegisterFontRows gets no count, so the row with FACE_ID_END has to stay last to close
        // the table.
        SFontTableEntry rows[6] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], g_BuiltInFontTable[5], {FACE_ID_END, {}, {}, 0, 0}};
        ASSERT_EQ(RegisterFontRows(data.Game("").c_str(), rows), S_OK);
    }
    void TearDown() override
    {
        TextStyleCommandTest::TearDown();
        ReleaseEudc();
    }
};

TEST_F(PrivateFaceTest, FontFaceAndSpeakerLastUntilThePageEnds)
{
    g_SystemInf.SetTextSpeed(0);
    Cd3Script script;
    script.Command(Ints(kFontFace, {1}));
    script.Command(Ints(kSpeaker, {4}));
    script.Command(AddMessage(script, {false, 1, kVoice, {"一"}, {}}));
    // -5 leaves the second message without a speaker of its own, so its colour definition comes
    // out as 7 and not as the 4 set for the first page.
    script.Command(Ints(kSpeaker, {-5}));
    script.Command(AddMessage(script, {false, 2, kVoice, {"二"}, {}}));
    script.Command(Stop());
    Play(script);
    ASSERT_LT(FramesToPageEnd(), 200);
    EXPECT_EQ(pack.FontFace(), 0x2000000);
    EXPECT_EQ(pack.TextColor(), 4);
    ASSERT_EQ(pack.CharDefColor().Records().size(), 1u);
    EXPECT_EQ(pack.CharDefColor().Records()[0].definition, 4u);
    EXPECT_EQ(g_TextRecord.GetLine(0)->face, 0x2000000u);

    // The click ends the first page, and with it both overrides fall back to -1.
    Press(uif_test::kLeftClick, 300, 300);
    EXPECT_EQ(pack.FontFace(), -1);
    EXPECT_EQ(pack.TextColor(), -1);
    ASSERT_LT(FramesToPageEnd(), 200);
    // Back to the skin's face and the speaker of the voice.
    EXPECT_NE(g_TextRecord.GetLine(2)->face, 0x2000000u);
    ASSERT_EQ(pack.CharDefColor().Records().size(), 1u);
    EXPECT_EQ(pack.CharDefColor().Records()[0].definition, 7u);
}

class FontFaceRangeTest : public TextStyleCommandTest, public ::testing::WithParamInterface<LONG> {};

// Index 2 is one past the last face. -1 is what the pack holds when no face is set, but the
// command does not take it as an argument.
TEST_P(FontFaceRangeTest, AnIndexOutsideTheTwoFacesEndsTheGame)
{
    Cd3Script script;
    script.Command(Stop(100));
    script.Command(Ints(kFontFace, {GetParam()}));
    script.Command(Stop());
    Play(script);
    EXPECT_FALSE(RunUntilEnd(10));
    EXPECT_EQ(reports.Count("フォントフェイスＩＤが不正です。"), 1u);
    EXPECT_EQ(reports.Count("type=3, code=0x80004005"), 1u);
    EXPECT_EQ(pack.FontFace(), -1);
}

INSTANTIATE_TEST_SUITE_P(Indexes, FontFaceRangeTest, ::testing::Values(2, -1));

TEST_F(TextStyleCommandTest, UmeFontPlacesAFontRecordForAllTargetsInTheComingText)
{
    Cd3Script script;
    script.Command(Stop(100));
    // The arguments are line, column, count, size, colour and shadow colour. 0xFF000000 is cast
    // because it does not fit a LONG, and it comes back as TEXT_COLOUR_KEEP.
    script.Command(Ints(kUmeFont, {1, 2, 3, 5, 0x00FF00, static_cast<LONG>(0xFF000000)}));
    script.Command(Ints(kUmeFont, {2, 2, 1, -1, 0x0000FF, 0x000001}));
    script.Command(Stop());
    Play(script);
    // No message follows, so the records show where the coming text would start: three characters
    // on the page turn column 2 of the first line into index 3 + 2 - 1 = 4. Column 2 of the second
    // line is plain index 1.
    RestorePage("前の文", false);
    ASSERT_TRUE(RunUntilEnd(6));
    const std::vector<STextFontInfo>& fonts = pack.FontA().Records();
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].faceId, TEXT_FACE_KEEP);
    EXPECT_EQ(fonts[0].textLine, 0);
    EXPECT_EQ(fonts[0].column, 4);
    EXPECT_EQ(fonts[0].count, 3);
    EXPECT_EQ(fonts[0].sizeCode, 5);
    EXPECT_EQ(fonts[0].colourCode, 0x00FF00u);
    EXPECT_EQ(fonts[0].shadowColourCode, TEXT_COLOUR_KEEP);
    EXPECT_EQ(fonts[1].textLine, 1);
    EXPECT_EQ(fonts[1].column, 1);
    // The size -1 of the second command is stored as the keep code, not as a number.
    EXPECT_EQ(fonts[1].sizeCode, TEXT_SIZE_KEEP);
}

}  // namespace
