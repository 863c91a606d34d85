/*
 * Feeds small definition files, as text and in compiled form, to LoadDefinitionFile and compares
 * the handler calls, messages and result codes that come back. The kRoot table gives each
 * statement its argument format, its handler and, for blocks, an inner table. The fixture writes
 * the bytes to a temporary folder, opens them and passes its recorder as the user pointer, which
 * Record and Collect fill. The recorder keeps growing from load to load, so a test that compares
 * it after several loads has to empty it in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Lib/user/DefFileFormA.h"
#include "Lib/user/DefFileFormat.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/DefFileCompiler.h"
#include "fixtures/LogReader.h"
#include "support/TempFolder.h"

namespace {

// Every handler call as "phase kind:text ...", and every message.
struct Recorder {
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::string failOn;  // a statement name whose handler fails
};

// The token kind indexes "isn", giving i for identifiers, s for strings and n for numbers, so `str
// "abc";` is recorded as "0 i:str s:abc". The call is stored before the failure check, so a
// failing handler also shows up in the list.
HRESULT Record(const DefStatement& statement, UINT phase, void* user)
{
    Recorder& recorder = *static_cast<Recorder*>(user);
    std::string call = std::to_string(phase);
    for (const DefToken& token : statement.tokens)
        call += std::string(" ") + "isn"[token.kind] + ":" + token.text;
    recorder.calls.push_back(call);
    // The token list can be empty: a bare closing brace arrives as a call with phase 2 and no
    // tokens, recorded as just "2".
    if (!statement.tokens.empty() && recorder.failOn == statement.tokens[0].text)
        return E_ACCESSDENIED;
    return S_OK;
}

void Collect(const SourceLocation&, const char* message, void* user)
{
    static_cast<Recorder*>(user)->messages.push_back(message);
}

extern const DefFileStatementRow kBlock[];
// The block row points back at kBlock, which lets a block hold further blocks. A closing brace is
// looked up as "$EndBlock", so a table used inside braces needs that row. The row of null pointers
// ends the table.
const DefFileStatementRow kBlock[] = {
    {"item", "n", Record, nullptr},
    {"block", "*", Record, kBlock},
    {"$EndBlock", "*", Record, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// Has no "$EndBlock" row, so closing an "open" block makes the loader report that name as an
// unknown identifier.
const DefFileStatementRow kNoEndRow[] = {
    {"item", "n", Record, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

// In the formats i, s and n demand an identifier, a string or a number, ? takes one argument of
// whatever kind and * takes the rest, even none. An empty format means no arguments. The x of
// "bad" is not a format letter and provokes the message about the format definition.
const DefFileStatementRow kRoot[] = {
    {"ident", "i", Record, nullptr},
    {"str", "s", Record, nullptr},
    {"num", "n", Record, nullptr},
    {"any", "?", Record, nullptr},
    {"rest", "*", Record, nullptr},
    {"pair", "ss", Record, nullptr},
    {"head", "i*", Record, nullptr},
    {"two", "i?", Record, nullptr},
    {"bad", "x", Record, nullptr},
    {"leaf", "", Record, nullptr},
    {"stop", "", Record, nullptr},
    {"block", "*", Record, kBlock},
    {"open", "", Record, kNoEndRow},
    {nullptr, nullptr, nullptr, nullptr},
};

class DefFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));
    }
    void TearDown() override { EndLog(); }

    // Writes the bytes through the host path and opens the same file through the game path, with
    // the whole size as the read budget. ASSERT_EQ cannot be used in a function that returns a
    // value, so a failed open is recorded with EXPECT_EQ and the load still runs.
    HRESULT LoadBytes(const std::vector<BYTE>& bytes, bool compiled, DefMessageCallback callback = Collect)
    {
        WriteDefinitionFile(folder.Host("data"), bytes);
        CRWFile file;
        EXPECT_EQ(file.Open(folder.Game("data").c_str(), true, false, false), S_OK);
        return LoadDefinitionFile(file.GetHandle(), static_cast<DWORD>(bytes.size()), compiled, kRoot, callback,
                                  &recorder);
    }
    HRESULT LoadText(const std::string& text, DefMessageCallback callback = Collect)
    {
        return LoadBytes(std::vector<BYTE>(text.begin(), text.end()), false, callback);
    }
    // Compiles the same source text that LoadText would take, so one input can be run through both
    // readers.
    HRESULT LoadCompiled(const std::string& text) { return LoadBytes(CompileDefinitionText(text), true); }

    Recorder recorder;
    TempFolder folder;
};

struct MessageCase {
    std::string text;
    HRESULT result;
    std::vector<std::string> messages;
};

TEST_F(DefFileTest, TextFormMessagesWithTheirLines)
{
    // One character over the longest token accepted, which is 259.
    const std::string longText(260, 'x');
    const MessageCase cases[] = {
        // A line feed inside a string is not counted.
        {"str \"a\nb\";\n bogus;", E_FAIL, {"2 行目 : bogus は無効な識別子です。"}},
        {"leaf;\r\n\r\nbogus;", E_FAIL, {"3 行目 : bogus は無効な識別子です。"}},
        {";", E_FAIL, {"1 行目 :  は無効な識別子です。"}},
        {"open {\n}", E_FAIL, {"2 行目 : $EndBlock は無効な識別子です。"}},
        {"pair \"a\";", E_FAIL, {"1 行目 : pair の引数が足りません。"}},
        {"str;", E_FAIL, {"1 行目 : str の引数が足りません。"}},
        {"\nbad 1;", E_DAMAGED_DATA, {"bad : フォーマット定義に無効な文字 x が含まれています。"}},
        {"num abc;", E_DAMAGED_DATA, {"1 行目 : num : 第 1 引数は数値でなければなりません。"}},
        {"pair \"a\"\n5;", E_DAMAGED_DATA, {"2 行目 : pair : 第 2 引数は文字列でなければなりません。"}},
        {"ident \"x\";", E_DAMAGED_DATA, {"1 行目 : ident : 第 1 引数は識別子でなければなりません。"}},
        {"ident a b\n\"c\";", S_OK, {"2 行目 : ident の引数が多すぎます。", "2 行目 : ident の引数が多すぎます。"}},
        {"# note\nnum 012;", E_DAMAGED_DATA, {"2 行目 : \"012\" は使用できない文字を含んでいます。"}},
        {"ident a\n# no end", E_DAMAGED_DATA,
         {"2 行目 : ステートメント終端 ';' がありません。予期しないファイル終端です。"}},
        {"leaf {", E_DAMAGED_DATA, {"1 行目 : 無効なブロック開始 '{' です。"}},
        {"leaf;\n}", E_DAMAGED_DATA, {"対応するブロック開始がありません。"}},
        {"block {\nblock {\n}\n", E_DAMAGED_DATA, {"4 行目 : ブロック終端がありません。予期しないファイル終端です。"}},
        {"str \"" + longText + "\";", E_DAMAGED_DATA, {"1 行目 : トークンが長すぎます。"}},
        {"\nident " + longText + ";", E_DAMAGED_DATA, {"2 行目 : トークンが長すぎます。"}},
    };
    for (const MessageCase& c : cases) {
        // Without this reset the messages of earlier cases would still be in the vector and break
        // the comparison.
        recorder = {};
        EXPECT_EQ(LoadText(c.text), c.result) << c.text;
        EXPECT_EQ(recorder.messages, c.messages) << c.text;
    }
}

TEST_F(DefFileTest, CompiledFormDamage)
{
    const std::vector<BYTE> good = CompileDefinitionText("str \"abc\";");
    std::vector<BYTE> badTag = good;
    badTag[0] = 'X';
    std::vector<BYTE> badHeaderCrc = good;
    // Byte 9 is the last of the 10-byte file header and belongs to its CRC; one flipped bit is
    // enough.
    badHeaderCrc[9] ^= 1;
    // File header 10 bytes, statement header 12, token header 10: the first token text starts at 32.
    std::vector<BYTE> badTextCrc = good;
    badTextCrc[32] ^= 1;
    std::vector<DefCompiledStatement> statements = ParseDefinitionText("str \"abc\";");
    // Encoded before the end statement is removed below, so that the version is the only thing
    // wrong with this file.
    const std::vector<BYTE> oldVersion = EncodeDefinitionFile(statements, 0x00010000);
    // Drops the closing kEndFile statement. The reader then looks for another statement where the
    // file stops, which gives E_END_OF_FILE instead of E_DAMAGED_DATA.
    statements.pop_back();
    const std::vector<BYTE> noEnd = EncodeDefinitionFile(statements);
    // The string is 260 bytes long, one more than a token may have.
    const std::vector<BYTE> fullToken = EncodeDefinitionFile(
        {{DefFileFormat::kEndStatement, {{DEF_TOKEN_IDENTIFIER, "str"}, {DEF_TOKEN_STRING, std::string(260, 'y')}}},
         {DefFileFormat::kEndFile, {}}});
    // The kinds in use are 0 to 2, so 3 is the first unknown one.
    const std::vector<BYTE> unknownKind =
        EncodeDefinitionFile({{DefFileFormat::kEndStatement, {{3, "str"}}}, {DefFileFormat::kEndFile, {}}});
    const std::vector<BYTE> tokensAtEnd =
        EncodeDefinitionFile({{DefFileFormat::kEndFile, {{DEF_TOKEN_IDENTIFIER, "leaf"}}}});

    const struct {
        const char* name;
        std::vector<BYTE> bytes;
        HRESULT result;
        const char* message;
    } cases[] = {
        {"tag", badTag, E_DAMAGED_DATA, "異なるファイル形式か、ファイルが壊れています。"},
        {"header CRC", badHeaderCrc, E_DAMAGED_DATA, "ファイルが壊れています。"},
        {"text CRC", badTextCrc, E_DAMAGED_DATA, "ファイルが壊れています。"},
        {"version", oldVersion, E_DAMAGED_DATA, "未対応のファイルバージョンです。"},
        {"no end statement", noEnd, E_END_OF_FILE, "ファイル読み込みに失敗しました。"},
        {"short header", {'D', 'T'}, E_END_OF_FILE, "ファイル読み込みに失敗しました。"},
        {"token of 260 bytes", fullToken, E_DAMAGED_DATA, "ファイルが壊れています。"},
        {"unknown kind", unknownKind, E_DAMAGED_DATA, "ファイルが壊れています。"},
        {"end with tokens", tokensAtEnd, E_DAMAGED_DATA, "ファイルが壊れています。"},
    };
    for (const auto& c : cases) {
        recorder = {};
        EXPECT_EQ(LoadBytes(c.bytes, true), c.result) << c.name;
        EXPECT_EQ(recorder.messages, std::vector<std::string>{c.message}) << c.name;
    }
    // The recorder is not emptied after the last damaged case, so finding a single call below also
    // shows that this case reached no handler.
    EXPECT_EQ(LoadBytes(good, true), S_OK);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"0 i:str s:abc"});
}

// The fuzzing targets' resealing: a changed text passes its CRC again.
TEST_F(DefFileTest, AResealedFileReadsWithItsChangedBytes)
{
    std::vector<BYTE> bytes = CompileDefinitionText("str \"abc\";");
    // After "str" (its header at 22, text and CRC at 32) the header of "abc" at 37, its text at 47.
    bytes[47] ^= 'a' ^ 'x';
    // The changed text has to be refused first; otherwise the later success would not show that
    // resealing mended the CRC.
    EXPECT_EQ(LoadBytes(bytes, true), E_DAMAGED_DATA);
    ResealDefinitionFile(bytes);
    recorder = {};
    EXPECT_EQ(LoadBytes(bytes, true), S_OK);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"0 i:str s:xbc"});
}

TEST_F(DefFileTest, CompiledFormShowsLineOne)
{
    // The text has bogus on its third line, but line feeds do not survive into the compiled form,
    // so the message says 1.
    EXPECT_EQ(LoadCompiled("leaf;\n\nbogus;"), E_FAIL);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"1 行目 : bogus は無効な識別子です。"});
    recorder = {};
    EXPECT_EQ(LoadCompiled("block {\n\n"), E_DAMAGED_DATA);
    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{"1 行目 : ブロック終端がありません。予期しないファイル終端です。"});
}

TEST_F(DefFileTest, TextAndCompiledDriveTheSameCalls)
{
    // In Shift_JIS the second bytes of ソ and 表 equal a backslash and that of マ equals a closing
    // brace, so a reader that took string bytes one by one as syntax would trip over this string.
    const std::string text =
        "# window skins\n"
        "ident name_1;\n"
        "str \"ソ表マ\" ;\n"
        "num -12; num 0x1F; num 0b101; num 0o17; num 01;\n"
        "any \"\";\n"
        "rest;\n"
        "rest a \"b\" 3;\n"
        "head x 1 y;\n"
        "block \"outer\" {\n"
        "    item 1;\n"
        "    block {\n"
        "        item 2; # inner\n"
        "    }\n"
        "x 9 }\n"
        "leaf; # last line without a line feed";
    // Phase 0 marks a plain statement, 1 the opening of a block and 2 its closing. The bare "2"
    // closes the inner block; the outer one closes with the tokens x and 9 standing before its
    // brace.
    const std::vector<std::string> expected = {
        "0 i:ident i:name_1",
        "0 i:str s:ソ表マ",
        "0 i:num n:-12",
        "0 i:num n:0x1F",
        "0 i:num n:0b101",
        "0 i:num n:0o17",
        "0 i:num n:01",
        "0 i:any s:",
        "0 i:rest",
        "0 i:rest i:a s:b n:3",
        "0 i:head i:x n:1 i:y",
        "1 i:block s:outer",
        "0 i:item n:1",
        "1 i:block",
        "0 i:item n:2",
        "2",
        // Tokens before a closing brace reach the "$EndBlock" handler.
        "2 i:x n:9",
        "0 i:leaf",
    };
    EXPECT_EQ(LoadText(text), S_OK);
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_TRUE(recorder.messages.empty());

    // The compiled form must give exactly the list the text gave, with comments, spacing and the
    // missing last line feed making no difference.
    recorder = {};
    EXPECT_EQ(LoadCompiled(text), S_OK);
    EXPECT_EQ(recorder.calls, expected);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(DefFileTest, ArgumentFormats)
{
    // "*" takes every remaining argument; against "i?" the third one is surplus but the statement runs.
    EXPECT_EQ(LoadText("head s x 1 y; two s x 1 y; rest;"), S_OK);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"0 i:head i:s i:x n:1 i:y", "0 i:two i:s i:x n:1 i:y",
                                                        "0 i:rest"}));
    // The format "i?" covers s and x, so 1 and y draw one message each, although the handler was
    // given all four arguments.
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"1 行目 : two の引数が多すぎます。",
                                                           "1 行目 : two の引数が多すぎます。"}));
}

TEST_F(DefFileTest, NumberTest)
{
    // The handler sees the number as it was written, with sign and prefix. A leading zero passes
    // in front of a single digit, as in 01, but not in 012 below.
    const char* numbers[] = {"0", "7", "01", "-5", "+5", "0x1F", "0XfF", "0b101", "0B1", "0o17", "0O7"};
    for (const char* number : numbers) {
        recorder = {};
        EXPECT_EQ(LoadText(std::string("any ") + number + ";"), S_OK) << number;
        EXPECT_EQ(recorder.calls, std::vector<std::string>{std::string("0 i:any n:") + number});
    }
    // A radix prefix needs digits of its own radix and allows no sign before it, hence 0b2, 0o8
    // and -0x5. The 0r form is refused here because this is a text file.
    const char* refused[] = {"012", "0b2", "0o8", "0xG", "0x_1", "-", "+", "1a", "-0x5", "0r12", "$a"};
    for (const char* word : refused) {
        recorder = {};
        EXPECT_EQ(LoadText(std::string("any ") + word + ";"), E_DAMAGED_DATA) << word;
        EXPECT_EQ(recorder.messages,
                  std::vector<std::string>{std::string("1 行目 : \"") + word + "\" は使用できない文字を含んでいます。"});
    }
}

TEST_F(DefFileTest, ByteReversedNumbersComeOnlyFromCompiledFiles)
{
    // The loader hands the number on as text, still in its 0r spelling; turning it into a value is
    // the work of ParseDefNumber.
    EXPECT_EQ(LoadCompiled("num 0r11223344;"), S_OK);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"0 i:num n:0r11223344"});
    EXPECT_EQ(LoadText("num 0r11223344;"), E_DAMAGED_DATA);
}

// After 0r the hex digits are read in pairs, lowest byte first, so 0r11223344 becomes 0x44332211.
// A lone digit fills the high half of its byte, which makes 0R1 equal 0x10, and more than eight
// digits give 0.
TEST(ParseDefNumber, RadixesAndReversedBytes)
{
    // A digit outside the radix makes a prefixed number 0, as in 0b12, while decimal 12abc stops
    // at the letter and keeps 12. Values too large for 32 bits are held at 0xFFFFFFFF, and -12
    // wraps to 2^32 - 12, which is 0xFFFFFFF4.
    const struct {
        const char* text;
        DWORD value;
    } cases[] = {
        {"0r11223344", 0x44332211u}, {"0r12", 0x12u},  {"0R1", 0x10u},      {"0r123456789", 0},
        {"0b101", 5},                {"0q1", 0},       {"0x1F", 0x1F},      {"0XfF", 0xFF},
        {"0o17", 15},                {"0o8", 0},       {"0b12", 0},         {"01", 1},
        {"012", 0},                 {"-12", 0xFFFFFFF4u}, {"+7", 7},       {"12abc", 12},
        {"", 0},                     {"0x1FFFFFFFF", 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDefNumber(c.text), c.value) << c.text;
}

TEST_F(DefFileTest, TokensUpToTheirField)
{
    // 259 characters is the upper limit for strings and identifiers alike; the quotes around a
    // string do not count towards it.
    const std::string longest(259, 'x');
    EXPECT_EQ(LoadText("str \"" + longest + "\"; ident " + longest + ";"), S_OK);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"0 i:str s:" + longest, "0 i:ident i:" + longest}));
    recorder = {};
    EXPECT_EQ(LoadCompiled("str \"" + longest + "\";"), S_OK);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"0 i:str s:" + longest});
}

TEST_F(DefFileTest, StringsRunToTheEndOfTheFile)
{
    // An unclosed string ends with the file, which leaves its statement without an end.
    EXPECT_EQ(LoadText("str \"abc;"), E_DAMAGED_DATA);
    // The semicolon after abc lies inside the open string, so it does not end the statement.
    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{"1 行目 : ステートメント終端 ';' がありません。予期しないファイル終端です。"});
}

TEST_F(DefFileTest, DoubleByteCharacterOutsideAStringIsLoggedOnly)
{
    EXPECT_EQ(LoadText("ident 漢;"), E_DAMAGED_DATA);
    // This failure bypasses the callback: the caller gets the result code, and the log gets a bare
    // "error" record naming the loader's source file.
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(recorder.calls.empty());
    // Read while the log is still open, since EndLog runs in TearDown; the record must have
    // reached the file by now.
    const LogContents log = ReadLogFile(folder.Host("test.log"));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].text, "error");
    EXPECT_EQ(log.records[0].file, "Lib/user/DefFileFormA.cpp");
}

TEST_F(DefFileTest, WithoutCallbackMessagesGoToTheLog)
{
    EXPECT_EQ(LoadText("leaf;\nbogus;", nullptr), E_FAIL);
    const LogContents log = ReadLogFile(folder.Host("test.log"));
    // The message takes the place of the callback's and comes first, followed by the "error"
    // record.
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].text, "2 行目 : bogus は無効な識別子です。");
    EXPECT_EQ(log.records[1].text, "error");
}

TEST_F(DefFileTest, HandlerFailureStopsTheLoad)
{
    recorder.failOn = "stop";
    // The handler's own code comes back unchanged, and the second leaf is not run.
    EXPECT_EQ(LoadText("leaf; stop; leaf;"), E_ACCESSDENIED);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"0 i:leaf", "0 i:stop"}));
    // Only the calls are cleared, because assigning a new Recorder would also empty failOn, which
    // the compiled load still needs.
    recorder.calls.clear();
    EXPECT_EQ(LoadCompiled("leaf; stop; leaf;"), E_ACCESSDENIED);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"0 i:leaf", "0 i:stop"}));
}

TEST_F(DefFileTest, ReadsOnlyItsBudgetFromThePosition)
{
    WriteDefinitionFile(folder.Host("data"), "XXXXleaf;bogus;", false);
    CRWFile file;
    ASSERT_EQ(file.Open(folder.Game("data").c_str(), true, false, false), S_OK);
    // Skips the four X bytes. The budget of 5 then covers exactly "leaf;", so bogus is not read
    // and raises no error.
    ASSERT_EQ(file.Seek64(4, FILE_BEGIN), S_OK);
    EXPECT_EQ(LoadDefinitionFile(file.GetHandle(), 5, false, kRoot, Collect, &recorder), S_OK);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"0 i:leaf"});

    std::vector<BYTE> compiled = CompileDefinitionText("leaf;");
    const DWORD size = static_cast<DWORD>(compiled.size());
    // One byte after the compiled data, outside the budget of size bytes, must not disturb the
    // load.
    compiled.push_back('#');
    WriteDefinitionFile(folder.Host("data"), compiled);
    CRWFile second;
    ASSERT_EQ(second.Open(folder.Game("data").c_str(), true, false, false), S_OK);
    EXPECT_EQ(LoadDefinitionFile(second.GetHandle(), size, true, kRoot, Collect, &recorder), S_OK);
    // The first load moved the handle, so it has to go back to the start. With size - 1 the budget
    // ends one byte short although the file itself has more, and the result is E_END_OF_FILE.
    ASSERT_EQ(second.Seek64(0, FILE_BEGIN), S_OK);
    EXPECT_EQ(LoadDefinitionFile(second.GetHandle(), size - 1, true, kRoot, Collect, &recorder), E_END_OF_FILE);
}

TEST_F(DefFileTest, RefusesBadArguments)
{
    WriteDefinitionFile(folder.Host("data"), "leaf;", false);
    CRWFile file;
    ASSERT_EQ(file.Open(folder.Game("data").c_str(), true, false, false), S_OK);
    // Each of the three calls spoils one argument and keeps the others valid: the handle, the
    // budget, then the statement table.
    EXPECT_EQ(LoadDefinitionFile(INVALID_HANDLE_VALUE, 5, false, kRoot, Collect, &recorder), E_INVALIDARG);
    EXPECT_EQ(LoadDefinitionFile(file.GetHandle(), 0, false, kRoot, Collect, &recorder), E_INVALIDARG);
    EXPECT_EQ(LoadDefinitionFile(file.GetHandle(), 5, false, nullptr, Collect, &recorder), E_INVALIDARG);
    EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
