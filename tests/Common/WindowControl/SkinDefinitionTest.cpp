/*
 * Loads skin definitions in text form and in compiled form and checks the records that
 * CSkinDatabase builds from them. The parameterised tests run twice, and their bool picks the
 * form: a text goes to the loader as it stands or passes through the definition compiler first.
 * One full skin covers the values and defaults, and a table of bad bodies covers the messages.
 * Further tests cover duplicates, values carried from one block to the next, the end rows of the
 * statement tables and random damage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/WindowControl/SkinDatabase.h"
#include "Lib/app/GameResult.h"
#include "Lib/user/DefFileFormA.h"
#include "fixtures/DefFileCompiler.h"
#include "support/HandleFile.h"
#include "support/ReportRecorder.h"
#include "support/TempFolder.h"

using AdvWindow::CSkinDatabase;

namespace {

// Statements whose arguments the compiled form stores as words, as the text form cannot.
std::vector<BYTE> CompiledWithWordArguments(const std::string& text, const std::string& statement)
{
    std::vector<DefCompiledStatement> statements = ParseDefinitionText(text);
    for (DefCompiledStatement& compiled : statements) {
        if (!compiled.tokens.empty() && compiled.tokens[0].text == statement) {
            // Token 0 is the statement's own name and keeps its kind.
            for (size_t k = 1; k < compiled.tokens.size(); ++k)
                compiled.tokens[k].kind = DEF_TOKEN_IDENTIFIER;
        }
    }
    return EncodeDefinitionFile(statements);
}

// The folder lives until ReadThrough returns, so the load has to finish inside the callback.
HRESULT LoadBytes(CSkinDatabase& database, const std::vector<BYTE>& bytes, bool compiled)
{
    const TempFolder folder;
    return ReadThrough(folder, bytes, [&](HANDLE file) {
        return database.Load(file, static_cast<DWORD>(bytes.size()), compiled);
    });
}

// The flag governs both the bytes and the way they are read; the two must agree, so callers pass
// it once here.
HRESULT LoadText(CSkinDatabase& database, const std::string& text, bool compiled)
{
    return LoadBytes(database, compiled ? CompileDefinitionText(text) : std::vector<BYTE>(text.begin(), text.end()),
                     compiled);
}

// The expected numbers of EveryStatementLandsInItsRecord repeat the values of this text, so a
// value changed here has to be changed there. The damage test starts from it as well.
const char kFullSkin[] = R"(
# every statement of a skin
Skin "Normal" {
    Option NameExist FaceExist;
    ImageSet "Window";
    MessageWindow {
        MinSize 200 100; MaxSize 800 600; DefaultSize 640 160;
        Text {
            AreaMargin 10 20 30 40;
            FontFace Gothic;
            TextFontSize 24; TextFontWeight Bold;
            RubyFontSize 12; RubyFontWeight Light;
            LineSpace -4; CharSpace 2; CharAline Distribute;
        }
        Variable {
            AreaMargin { Left Begin 10; Top Center -5; Right End -10; Bottom End 0; }
            MaxSize 700 500; MinSize 40 30;
            Opacity Frame; Blend Add; Image 1;
            StatusOffset { Ready 1 2; CheckedDisable 64 128; }
            Frame { Left 8; Right 9; Top 10; Bottom 11; HCenter 12; VCenter 13; }
            Parts { TopLeft 0 0 Wrap Stretch; Center 16 16 Stretch Wrap; Right 40 8 Fixed Fixed; }
        }
        Fixed {
            AreaMargin { Left End -32; Top Begin 4; }
            Opacity Base; Blend Multi;
            Image 2 -5 6 32 16;
            StatusOffset { Select 3 4; }
        }
    }
    NameWindow {
        Position Center 7 End -40;
        Size { LeftMargin 8; RightMargin 9; WidthMin 100; WidthMax 300; Height 32; }
        Text { LineHeight Default; }
        Variable { Image 0; }
    }
    WaitIcon HiddenAuto {
        Option TextEnd HRight VBottom;
        AreaMargin { Left Begin 2; Top End -3; }
        Opacity Frame; Blend Sub;
        Image 3 64 0 16 16;
        Animation { Frame 4; Interval 120; NextCell 16 0; }
    }
}
)";

class SkinDefinitionTest : public ::testing::TestWithParam<bool> {
protected:
    bool Compiled() const { return GetParam(); }

    CSkinDatabase database;
    ReportRecorder reports;
};

TEST_P(SkinDefinitionTest, EveryStatementLandsInItsRecord)
{
    ASSERT_EQ(LoadText(database, kFullSkin, Compiled()), S_OK);
    EXPECT_EQ(database.ParseState(), nullptr);
    const CSkinDatabase::CSkinData* skin = database.FindWindowSkin("Normal");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetOptionFlags(), 3u);
    EXPECT_STREQ(skin->GetImageSetName(), "Window");

    const AdvWindow::CWindowSkinInfo& window = skin->MessageWindow();
    EXPECT_EQ(window.GetMinSize().cx, 200);
    EXPECT_EQ(window.GetMaxSize().cy, 600);
    EXPECT_EQ(window.GetSkinDefaultSize().cx, 640);
    EXPECT_EQ(window.GetSkinDefaultSize().cy, 160);
    WindowTextSkin text{};
    ASSERT_EQ(window.GetTextSkin(&text), S_OK);
    EXPECT_EQ(text.areaMargin[0], 10);
    EXPECT_EQ(text.areaMargin[3], 40);
    EXPECT_EQ(text.fontFace, 0);
    EXPECT_EQ(text.textFontSize, 24);
    // The words become numeric weights, Bold 700 and Light 300; a text block that gives no weight
    // has 600, as the name window shows below.
    EXPECT_EQ(text.textFontWeight, 700);
    EXPECT_EQ(text.rubyFontSize, 12);
    EXPECT_EQ(text.rubyFontWeight, 300);
    EXPECT_EQ(text.lineSpace, -4);
    // LineHeight is absent from this block and reads 0, whereas the word Default gives -1 further
    // down.
    EXPECT_EQ(text.lineHeight, 0);
    EXPECT_EQ(text.charSpace, 2);
    EXPECT_EQ(text.charAlign, 0x3B);

    ASSERT_EQ(window.GetLayerCount(), 2u);
    ASSERT_EQ(window.GetLayer(0)->kind, SKIN_LAYER_VARIABLE);
    const auto& variable = *static_cast<const VariableLayerSkin*>(window.GetLayer(0));
    // Margins are indexed Left 0, Top 1 and Right 2, so this is the statement Top Center -5.
    EXPECT_EQ(variable.areaMargin[1].kind, SKIN_ALIGN_CENTER);
    EXPECT_EQ(variable.areaMargin[1].offset, -5);
    EXPECT_EQ(variable.areaMargin[2].kind, SKIN_ALIGN_END);
    EXPECT_EQ(variable.areaMargin[2].offset, -10);
    EXPECT_EQ(variable.maxSize.cx, 700);
    EXPECT_EQ(variable.minSize.cy, 30);
    EXPECT_EQ(variable.opacity, SKIN_OPACITY_FRAME);
    // The blend words give Add 1, Sub 2 and Multi 3, checked on this layer, the wait icon and the
    // fixed layer.
    EXPECT_EQ(variable.blend, 1);
    EXPECT_EQ(variable.image, 1);
    EXPECT_EQ(variable.statusOffsets[0].y, 2);
    // Index 7 is CheckedDisable; Ready is 0 and Select 1.
    EXPECT_EQ(variable.statusOffsets[7].x, 64);
    EXPECT_EQ(variable.statusOffsets[7].y, 128);
    // The order is Left, Right, Top, Bottom, HCenter, VCenter, which differs from that of the
    // margins.
    const LONG frame[6] = {8, 9, 10, 11, 12, 13};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(variable.frameSizes[k], frame[k]) << k;
    // The first sizing word fills the upper four bits and the second the lower four, with Fixed 0,
    // Wrap 1 and Stretch 2. Wrap Stretch is therefore 0x12 and Stretch Wrap 0x21.
    EXPECT_EQ(variable.parts[0].mode, 0x12);  // TopLeft
    // A part's index comes from its name and not from its place in the text: Center is written
    // second and stored at 8.
    EXPECT_EQ(variable.parts[8].x, 16);       // Center
    EXPECT_EQ(variable.parts[8].mode, 0x21);
    EXPECT_EQ(variable.parts[7].x, 40);  // Right
    EXPECT_EQ(variable.parts[7].mode, 0);

    ASSERT_EQ(window.GetLayer(1)->kind, SKIN_LAYER_FIXED);
    const auto& fixed = *static_cast<const FixedLayerSkin*>(window.GetLayer(1));
    EXPECT_EQ(fixed.areaMargin[0].kind, SKIN_ALIGN_END);
    EXPECT_EQ(fixed.areaMargin[0].offset, -32);
    EXPECT_EQ(fixed.areaMargin[1].offset, 4);
    EXPECT_EQ(fixed.blend, 3);
    EXPECT_EQ(fixed.image.image, 2);
    // A source offset may be negative, as here, while a negative width is refused.
    EXPECT_EQ(fixed.image.x, -5);
    EXPECT_EQ(fixed.image.height, 16);
    EXPECT_EQ(fixed.statusOffsets[1].x, 3);

    SkinAlign horizontal{};
    SkinAlign vertical{};
    ASSERT_EQ(skin->GetNamePlacement(&horizontal, &vertical), S_OK);
    EXPECT_EQ(horizontal.kind, SKIN_ALIGN_CENTER);
    EXPECT_EQ(horizontal.offset, 7);
    EXPECT_EQ(vertical.kind, SKIN_ALIGN_END);
    EXPECT_EQ(vertical.offset, -40);
    EXPECT_EQ(skin->GetNameSize(AdvWindow::NAME_LEFT_MARGIN), 8);
    EXPECT_EQ(skin->GetNameSize(AdvWindow::NAME_WIDTH_MAX), 300);
    EXPECT_EQ(skin->GetNameSize(AdvWindow::NAME_HEIGHT), 32);
    ASSERT_EQ(skin->NameWindow().GetTextSkin(&text), S_OK);
    EXPECT_EQ(text.lineHeight, -1);
    // The name window's text block sets LineHeight alone, so the face, weight and size here are
    // the defaults.
    EXPECT_EQ(text.fontFace, 2);
    EXPECT_EQ(text.textFontWeight, 600);
    EXPECT_EQ(text.textFontSize, 1);
    ASSERT_EQ(skin->NameWindow().GetLayerCount(), 1u);
    const auto& bare = *static_cast<const VariableLayerSkin*>(skin->NameWindow().GetLayer(0));
    EXPECT_EQ(bare.maxSize.cx, -1);
    EXPECT_EQ(bare.minSize.cy, -1);

    const WaitIconSkin* icon = skin->GetWaitIcon(3, true);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->option, 0x222u);
    EXPECT_EQ(icon->areaMargin[1].kind, SKIN_ALIGN_END);
    EXPECT_EQ(icon->areaMargin[1].offset, -3);
    EXPECT_EQ(icon->opacity, SKIN_OPACITY_FRAME);
    EXPECT_EQ(icon->blend, 2);
    EXPECT_EQ(icon->image.x, 64);
    EXPECT_EQ(icon->frameCount, 4);
    EXPECT_EQ(icon->interval, 120);
    EXPECT_EQ(icon->nextCell.x, 16);
    EXPECT_EQ(skin->GetWaitIcon(3, false)->frameCount, 0) << "the normal set is untouched";
    EXPECT_EQ(reports.Count("error"), 0u);
}

struct BadSkinCase {
    const char* name;
    std::string body;  // inside Skin "Normal" { ImageSet "Window"; ... }
    HRESULT expected;
    std::vector<std::string> messages;
    const char* wordStatement = nullptr;  // compiled form only: its arguments stored as words
};

class BadSkinTest : public SkinDefinitionTest {
protected:
    // The body follows an ImageSet statement, so a single further one in it is already a
    // duplicate. Cases with a wordStatement load the compiled form whatever the parameter is, and
    // the test skips them in the text run.
    HRESULT Load(const BadSkinCase& c)
    {
        const std::string text = "Skin \"Normal\" {\nImageSet \"Window\";\n" + c.body + "\n}\n";
        if (c.wordStatement)
            return LoadBytes(database, CompiledWithWordArguments(text, c.wordStatement), true);
        return LoadText(database, text, Compiled());
    }
};

TEST_P(BadSkinTest, EachBadValueGivesItsMessageAndEndsTheLoad)
{
    // Some limits are tested one step outside: 0 and 32768 for a size from 1 to 32767, or -32769
    // for a signed 16-bit value. A line height is a word argument: 40000 consists of digits and
    // fails the range, while -5 is refused as an invalid word. A negative default size gives
    // E_INVALIDARG, but one past 16 bits gives E_DAMAGED_DATA.
    const BadSkinCase cases[] = {
        {"font size 0", "MessageWindow { Text { TextFontSize 0; } }", E_DAMAGED_DATA,
         {"TextFontSize : サイズは 1 ～ 32767 の範囲で指定してください。"}},
        {"ruby size 32768", "NameWindow { Text { RubyFontSize 32768; } }", E_DAMAGED_DATA,
         {"RubyFontSize : サイズは 1 ～ 32767 の範囲で指定してください。"}},
        {"line height 40000", "MessageWindow { Text { LineHeight 40000; } }", E_DAMAGED_DATA,
         {"LineHeight : 0 ～ 32767 の範囲内で指定してください。"}, "LineHeight"},
        {"line height -5", "MessageWindow { Text { LineHeight -5; } }", E_DAMAGED_DATA,
         {"LineHeight : \"-5\" は無効な指定です。"}, "LineHeight"},
        {"line space 70000", "MessageWindow { Text { LineSpace 70000; } }", E_DAMAGED_DATA,
         {"LineSpace : 無効な値です。"}},
        {"char space -32769", "MessageWindow { Text { CharSpace -32769; } }", E_DAMAGED_DATA,
         {"CharSpace : 無効な値です。"}},
        {"font face", "MessageWindow { Text { FontFace Arial; } }", E_DAMAGED_DATA,
         {"FontFace : \"Arial\" は無効なフォントフェイスです。"}},
        {"font weight", "MessageWindow { Text { RubyFontWeight Black; } }", E_DAMAGED_DATA,
         {"RubyFontWeight : \"Black\" は無効なフォントウェイトです。"}},
        {"char alignment", "MessageWindow { Text { CharAline Left; } }", E_DAMAGED_DATA,
         {"CharAline : \"Left\" は無効な文字揃え指定です。"}},
        {"opacity word", "MessageWindow { Variable { Opacity Solid; } }", E_DAMAGED_DATA,
         {"Opacity : \"Solid\" は無効な不透明属性です。"}},
        {"blend word", "MessageWindow { Fixed { Blend Screen; } }", E_DAMAGED_DATA,
         {"Blend : \"Screen\" は無効な合成方法です。"}},
        {"negative image", "MessageWindow { Variable { Image -1; } }", E_DAMAGED_DATA,
         {"Image : 不の値は指定できません。"}},
        {"negative fixed width", "MessageWindow { Fixed { Image 0 0 0 -1 5; } }", E_DAMAGED_DATA,
         {"Image : 不の値は指定できません。"}},
        {"negative frame size", "MessageWindow { Variable { Frame { VCenter -2; } } }", E_DAMAGED_DATA,
         {"VCenter : 不の値は指定できません。"}},
        {"margin word", "MessageWindow { Variable { AreaMargin { Bottom Middle 0; } } }", E_DAMAGED_DATA,
         {"Bottom : \"Middle\" は無効な指定です。"}},
        {"both sizing words", "MessageWindow { Variable { Parts { Top 0 0 Tile Tall; } } }", E_DAMAGED_DATA,
         {"Top : \"Tile\" は無効なサイジング指定です。", "Top : \"Tall\" は無効なサイジング指定です。"}},
        {"negative part source", "MessageWindow { Variable { Parts { Center 0 -1 Fixed Fixed; } } }", E_DAMAGED_DATA,
         {"Center : サイズに不の値は指定できません。"}},
        {"skin option", "Option NameExist Square;", E_DAMAGED_DATA, {"Option : Square は無効なフラグです。"}},
        {"origin word", "NameWindow { Position Begin 0 Top 0; }", E_DAMAGED_DATA,
         {"Position : \"Top\" は無効な原点指定です。"}},
        {"icon name", "WaitIcon Blink { }", E_DAMAGED_DATA, {"WaitIcon : Blink は無効な名前です。"}},
        {"icon option", "WaitIcon Push { Option Window Middle; }", E_DAMAGED_DATA,
         {"Option : \"Middle\" は無効な指定です。"}},
        {"frame count", "WaitIcon Push { Animation { Frame 0; } }", E_DAMAGED_DATA,
         {"Frame : フレーム数は 1 ～ 32767 の範囲内で指定してください。"}},
        {"interval", "WaitIcon Push { Animation { Interval 40000; } }", E_DAMAGED_DATA,
         {"Interval : 表示時間は数は 1 ～ 32767 の範囲内で指定してください。"}},
        {"second image set", "ImageSet \"Other\";", E_DAMAGED_DATA, {"ImageSet : 既に定義されています。"}},
        {"second message window", "MessageWindow { }\nMessageWindow { }", E_DAMAGED_DATA,
         {"MessageWindow : 既に定義されています。"}},
        {"second text", "NameWindow { Text { } Text { } }", E_DAMAGED_DATA, {"Text : 既に定義されています。"}},
        {"negative default size", "MessageWindow { DefaultSize -1 10; }", E_INVALIDARG, {}},
        // Coordinates stay in 16 bits, so that a window's position plus them stays in range.
        {"margin offset past 16 bits", "MessageWindow { Fixed { AreaMargin { Left End 2147483647; } } }",
         E_DAMAGED_DATA, {"Left : 無効な値です。"}},
        {"window size past 16 bits", "MessageWindow { DefaultSize 640 32768; }", E_DAMAGED_DATA,
         {"DefaultSize : 無効な値です。"}},
        {"text margin past 16 bits", "NameWindow { Text { AreaMargin 0 0 -32769 0; } }", E_DAMAGED_DATA,
         {"AreaMargin : 無効な値です。"}},
        {"image offset past 16 bits", "WaitIcon Push { Image 0 40000 0 8 8; }", E_DAMAGED_DATA,
         {"Image : 無効な値です。"}},
        {"part source past 16 bits and a bad word", "MessageWindow { Variable { Parts { Left 70000 0 Wrap Tall; } } }",
         E_DAMAGED_DATA, {"Left : 無効な値です。", "Left : \"Tall\" は無効なサイジング指定です。"}},
        {"statement outside its block", "Frame { Left 1; }", E_FAIL, {}},
    };
    // The cases share one database, so a load must also recover from the state left by the failed
    // one before.
    for (const BadSkinCase& c : cases) {
        if (c.wordStatement && !Compiled())
            continue;
        const ReportRecorder recorder;
        EXPECT_EQ(Load(c), c.expected) << c.name;
        // A statement with two faults, such as Tile Tall, must report both, and neither message
        // twice.
        for (const std::string& message : c.messages)
            EXPECT_EQ(recorder.Count(message), 1u) << c.name << ": " << message;
        EXPECT_NE(database.ParseState(), nullptr) << c.name << ": a failed parse keeps its state until the next load";
        EXPECT_EQ(database.GetSkinCount(), 1u) << c.name << ": the skin read before the failure stays";
    }
}

TEST_P(SkinDefinitionTest, ASecondSkinOfOneNameFailsTheLoad)
{
    // The skins before the duplicate stay: Normal and Sepia are kept and the third block ends the
    // load.
    EXPECT_EQ(LoadText(database, "Skin \"Normal\" { }\nSkin \"Sepia\" { }\nSkin \"Normal\" { }\n", Compiled()), E_FAIL);
    EXPECT_EQ(reports.Count("Skin : 既に定義されています。"), 1u);
    EXPECT_EQ(database.GetSkinCount(), 2u);
}

TEST_P(SkinDefinitionTest, ASecondWaitIconOfOneKindIsLoggedAndStartsFromTheFirst)
{
    // Unlike a second skin or message window, a second icon block of the same name does not fail
    // the load. It keeps the picture of the first block but starts its frame count at 1 again, so
    // the 3 is lost.
    ASSERT_EQ(LoadText(database, R"(Skin "Normal" {
        WaitIcon Push { Image 1 2 3 8 8; Animation { Frame 3; } }
        WaitIcon Push { Option Window; }
    })", Compiled()),
              S_OK);
    EXPECT_EQ(reports.Count("WaitIcon : Push は既に定義されています。"), 1u);
    const WaitIconSkin* icon = database.FindWindowSkin("Normal")->GetWaitIcon(0, false);
    EXPECT_EQ(icon->option, WAIT_ICON_WINDOW);
    EXPECT_EQ(icon->image.image, 1);
    EXPECT_EQ(icon->image.width, 8);
    EXPECT_EQ(icon->frameCount, 1) << "every block starts with one frame";
    EXPECT_EQ(icon->interval, 100);
}

// The name window sizes are not reset between NameWindow blocks.
TEST_P(SkinDefinitionTest, ANameWindowWithoutSizesTakesThoseOfThePreviousNameWindow)
{
    // The order of the three skins matters. Bare comes before a size has been read and gets height
    // 0, while Second follows First and takes over its 240 and 28.
    ASSERT_EQ(LoadText(database, R"(
        Skin "Bare" { }
        Skin "First" { NameWindow { Position End 1 End 2; Size { WidthMax 240; Height 28; } } }
        Skin "Second" { NameWindow { } })",
                       Compiled()),
              S_OK);
    EXPECT_EQ(database.FindWindowSkin("Bare")->GetNameSize(AdvWindow::NAME_HEIGHT), 0);
    const CSkinDatabase::CSkinData* second = database.FindWindowSkin("Second");
    EXPECT_EQ(second->GetNameSize(AdvWindow::NAME_WIDTH_MAX), 240);
    EXPECT_EQ(second->GetNameSize(AdvWindow::NAME_HEIGHT), 28);
    SkinAlign horizontal{};
    ASSERT_EQ(second->GetNamePlacement(&horizontal, nullptr), S_OK);
    EXPECT_EQ(horizontal.kind, SKIN_ALIGN_BEGIN) << "the origin is reset for each name window";
    EXPECT_EQ(horizontal.offset, 0);
}

// The text form reads digits as a number, which a word argument refuses; the compiled form can store them as a word.
TEST(SkinLineHeightTest, DigitsStoredAsAWordGiveTheirValue)
{
    CSkinDatabase database;
    const std::string text = "Skin \"Normal\" { MessageWindow { Text { LineHeight 32767; } } }";
    ASSERT_EQ(LoadBytes(database, CompiledWithWordArguments(text, "LineHeight"), true), S_OK);
    WindowTextSkin settings{};
    ASSERT_EQ(database.FindWindowSkin("Normal")->MessageWindow().GetTextSkin(&settings), S_OK);
    EXPECT_EQ(settings.lineHeight, 32767);
    EXPECT_EQ(LoadText(database, text, false), E_DAMAGED_DATA);
}

INSTANTIATE_TEST_SUITE_P(TextAndCompiled, SkinDefinitionTest, ::testing::Bool());
// A derived fixture is a suite of its own in GoogleTest and needs its own instantiation for its
// cases to run.
INSTANTIATE_TEST_SUITE_P(TextAndCompiled, BadSkinTest, ::testing::Bool());

// Each nested table of the language closes its blocks with an "$EndBlock" row.
TEST(SkinDefinitionTableTest, EveryNestedTableEndsWithItsEndRow)
{
    // Walks the tables from the root. The list seen keeps a table that is reached by several rows,
    // or that refers back to itself, from being walked again and again; the root is not entered in
    // it at the start.
    std::vector<const DefFileStatementRow*> seen;
    std::vector<const DefFileStatementRow*> pending{AdvWindow::SkinDefinitionTable()};
    while (!pending.empty()) {
        const DefFileStatementRow* table = pending.back();
        pending.pop_back();
        for (const DefFileStatementRow* row = table; row->name; ++row) {
            if (row->nested && std::find(seen.begin(), seen.end(), row->nested) == seen.end()) {
                seen.push_back(row->nested);
                pending.push_back(row->nested);
            }
        }
    }
    // A nested table added to the language changes this count. It also guards the walk: a table
    // that became unreachable would otherwise go unchecked.
    EXPECT_EQ(seen.size(), 16u);
    for (const DefFileStatementRow* table : seen) {
        const DefFileStatementRow* last = table;
        // Stops on the row before the terminator. The search starts on the first row without
        // testing it, so a nested table needs at least one named row.
        while (last[1].name)
            ++last;
        EXPECT_STREQ(last->name, "$EndBlock");
    }
}

// Damaged definitions, as text and as compiled statements that still pass their CRCs,
// must end the load cleanly. Every run is the same (fixed seed).
TEST(SkinDefinitionDamageTest, MutatedDefinitionsLoadOrFailCleanly)
{
    // The xorshift generator must start from a value other than 0, since 0 stays 0 through the
    // shifts and would give the same number for good.
    DWORD state = 0x5EED1234;
    // Returns 0 to limit - 1, so next(4) gives 0 to 3; a limit of 0 gives 0 instead of a division
    // by zero. The state is captured by reference, so one sequence runs through the whole test and
    // an added call changes the damage that follows.
    auto next = [&state](DWORD limit) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return limit ? state % limit : 0;
    };
    const char syntax[] = "{};\"-0123456789 #aZ_";
    // Mixes real keywords with an empty word, with 40000, which is past signed 16 bits, and with
    // 99999999999, which is past 32.
    const char* const words[] = {"-1", "40000", "0", "Frame", "Push", "HiddenVoice", "Wrap", "", "Default",
                                 "Normal", "99999999999", "Center", "Skin", "}"};
    const std::vector<DefCompiledStatement> original = ParseDefinitionText(kFullSkin);
    const std::string text = kFullSkin;
    for (int run = 0; run < 500; ++run) {
        std::string damaged = text;
        for (DWORD n = 1 + next(4); n > 0; --n) {
            const size_t at = next(DWORD(damaged.size()));
            // sizeof counts the terminating null, so 1 is taken off to keep it out of the choice.
            damaged[at] = next(2) ? syntax[next(sizeof syntax - 1)] : static_cast<char>(next(256));
        }
        // About one run in eight also cuts the text short. This comes after the replacements,
        // which need a text that is not empty, because the cut can leave 0 characters.
        if (next(8) == 0)
            damaged.resize(next(DWORD(damaged.size())));
        CSkinDatabase fromText;
        // The result is not looked at, since damaged text may still be a valid skin; the run has
        // to come back from the load.
        LoadBytes(fromText, std::vector<BYTE>(damaged.begin(), damaged.end()), false);

        std::vector<DefCompiledStatement> statements = original;
        for (DWORD n = 1 + next(3); n > 0; --n) {
            // No case removes a statement, so the list never becomes empty and the index stays
            // valid.
            DefCompiledStatement& statement = statements[next(DWORD(statements.size()))];
            switch (next(4)) {
            case 0:
                statement.ending = next(4);
                break;
            case 1:
                if (!statement.tokens.empty())
                    statement.tokens.pop_back();
                break;
            case 2: {
                // insert may move the elements and leave statement dangling, so the copy is made
                // first and the reference is not used afterwards.
                const DefCompiledStatement copy = statement;
                statements.insert(statements.begin() + next(DWORD(statements.size())), copy);
                break;
            }
            default:
                // The members of a braced list are evaluated from left to right, so the kind is
                // drawn before the word and a run stays repeatable.
                statement.tokens.push_back({next(3), words[next(std::size(words))]});
                // The swap can put the new word in any place, even that of the statement's name.
                if (statement.tokens.size() > 1)
                    std::swap(statement.tokens[next(DWORD(statement.tokens.size()))], statement.tokens.back());
                break;
            }
        }
        CSkinDatabase fromCompiled;
        LoadBytes(fromCompiled, EncodeDefinitionFile(statements), true);
    }
}

}  // namespace
