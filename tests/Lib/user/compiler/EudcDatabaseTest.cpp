/*
 * Loads small definition texts into a font and character database and checks the lookups, the
 * accepted ranges and the message logged for each kind of faulty statement. The fixture writes a
 * definition file into a temporary folder and loads it into one database object, as plain text or
 * in compiled form. Loads add to what the database already holds, so tests that load repeatedly
 * clear it in between. Fonts are found by kind and id, characters by placeholder across both kinds
 * of font.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib/app/GameResult.h"
#include "Lib/user/compiler/EudcDatabase.h"
#include "fixtures/DefFileCompiler.h"
#include "support/LoggedFolderTest.h"

namespace {

// 32 hexadecimal digits for 16 bytes. The second half repeats the first in capitals, so both
// spellings of the digits get parsed.
constexpr char kMd5A[] = "0123456789abcdef0123456789ABCDEF";
constexpr char kMd5B[] = "ffeeddccbbaa99887766554433221100";

class EudcDatabaseTest : public LoggedFolderTest {
protected:
    HRESULT LoadText(const std::string& text, bool compiled = false)
    {
        // The same file is written through its host path and opened through its game path. The
        // compiled flag has to match on both sides, and the database is not cleared here.
        WriteDefinitionFile(folder.Host("eudd.def"), text, compiled);
        return database.LoadFile(folder.Game("eudd.def").c_str(), compiled);
    }

    CEudcDatabase database;
};

TEST_F(EudcDatabaseTest, FontsAndTheirCharacters)
{
    // Id 3 appears under both kinds, which is allowed because an id is unique within its kind. The
    // order of the two numbers depends on the font: for a single-byte font the text placeholder
    // code comes first and the character code second, while for a double-byte font the character
    // code comes first. A font may end with a semicolon instead of a character block.
    const std::string text = std::string("ExternalSingleByteFont 3 \"") + kMd5A +
                             "\" {\n"
                             "  char \"<heart>\" 0x1234 255;\n"
                             "  char \"<star>\" 0 0x41;\n"
                             "}\n"
                             "ExternalDoubleByteFont 3 \"" + kMd5B +
                             "\" {\n"
                             "  char \"<Kanji>\" 0xFFFF 99;\n"
                             "}\n"
                             "ExternalDoubleByteFont 7 \"" + kMd5A + "\";\n";
    for (const bool compiled : {false, true}) {
        SCOPED_TRACE(compiled ? "compiled" : "text");
        // Without this the compiled pass would meet the fonts of the text pass and be refused as a
        // duplicate definition.
        database.Clear();
        ASSERT_EQ(LoadText(text, compiled), S_OK);

        ASSERT_EQ(database.GetFonts().size(), 3u);
        const EudcFontEntry* single = database.FindFont(EUDC_SINGLE_BYTE_FONT, 3);
        ASSERT_NE(single, nullptr);
        // The lookup returns a pointer into the font list itself, not a copy.
        EXPECT_EQ(single, &database.GetFonts()[0]);
        EXPECT_EQ(single->md5[0], 0x01);
        EXPECT_EQ(single->md5[15], 0xEF);
        const EudcFontEntry* dual = database.FindFont(EUDC_DOUBLE_BYTE_FONT, 3);
        ASSERT_NE(dual, nullptr);
        EXPECT_EQ(dual->md5[0], 0xFF);
        EXPECT_NE(database.FindFont(EUDC_DOUBLE_BYTE_FONT, 7), nullptr);
        EXPECT_EQ(database.FindFont(EUDC_SINGLE_BYTE_FONT, 7), nullptr);

        // The count covers the characters of both kinds of font: heart, star and Kanji.
        EXPECT_EQ(database.GetCharCount(), 3u);
        const EudcCharRecord* heart = database.FindChar("<heart>");
        ASSERT_NE(heart, nullptr);
        EXPECT_STREQ(heart->placeholder, "<heart>");
        EXPECT_EQ(heart->textPlaceholderCode, 0x1234u);
        EXPECT_EQ(heart->charCode, 255u);
        EXPECT_EQ(heart->kind, EUDC_SINGLE_BYTE_FONT);
        EXPECT_EQ(heart->fontId, 3);
        // Placeholders ignore the letter case.
        const EudcCharRecord* kanji = database.FindChar("<KANJI>");
        ASSERT_NE(kanji, nullptr);
        // The statement reads 0xFFFF 99: the first number became the character code, and the text
        // placeholder code stays 0 for this kind.
        EXPECT_EQ(kanji->charCode, 0xFFFFu);
        EXPECT_EQ(kanji->textPlaceholderCode, 0u);
        EXPECT_EQ(kanji->kind, EUDC_DOUBLE_BYTE_FONT);
        EXPECT_EQ(database.FindChar("<moon>"), nullptr);
        EXPECT_EQ(database.FindChar(nullptr), nullptr);
    }
    EXPECT_EQ(database.LoadFile(folder.Game("missing.def").c_str(), false), E_FILE_NOT_FOUND);
}

TEST_F(EudcDatabaseTest, FaultyStatementsEndTheLoadWithTheirMessage)
{
    // Both prefixes leave the block open, so each case adds its char statements and the closing
    // brace.
    const std::string single = std::string("ExternalSingleByteFont 1 \"") + kMd5A + "\" {\n";
    const std::string dual = std::string("ExternalDoubleByteFont 1 \"") + kMd5A + "\" {\n";
    // One byte too long: the edge test below accepts 67.
    const std::string placeholder68(68, 'p');
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Each message starts with the keyword of the statement at fault, and the wording of some
    // placeholder errors differs between the two kinds of font. Negative numbers are refused like
    // values that are too large instead of wrapping into the range. The same kind and id clash
    // even with another MD5, and placeholders clash across letter case ("a" and "A") and across
    // fonts.
    const Case cases[] = {
        {"font id", "ExternalSingleByteFont 256 \"" + std::string(kMd5A) + "\";",
         "ExternalSingleByteFont : フォントＩＤは 0 \uFF5E 255 の範囲で指定してください。"},
        {"negative font id", "ExternalDoubleByteFont -1 \"" + std::string(kMd5A) + "\";",
         "ExternalDoubleByteFont : フォントＩＤは 0 \uFF5E 255 の範囲で指定してください。"},
        {"short MD5", "ExternalDoubleByteFont 1 \"0123\";", "ExternalDoubleByteFont : MD5 の指定が不正です。"},
        {"long MD5", "ExternalSingleByteFont 1 \"" + std::string(kMd5A) + "0\";",
         "ExternalSingleByteFont : MD5 の指定が不正です。"},
        {"MD5 not hexadecimal", "ExternalSingleByteFont 1 \"0123456789abcdef0123456789abcdeg\";",
         "ExternalSingleByteFont : MD5 の指定が不正です。"},
        {"same font twice", single + "}\nExternalSingleByteFont 1 \"" + kMd5B + "\";",
         "ExternalSingleByteFont : 既に同じフォントが定義されています。"},
        {"empty placeholder", single + "char \"\" 1 1;\n}", "char : スクリプトプレースホルダに空の文字列は指定できません。"},
        {"placeholder beyond its field", single + "char \"" + placeholder68 + "\" 1 1;\n}",
         "char : スクリプトプレースホルダが長すぎます。"},
        {"text placeholder code", single + "char \"a\" 0x10000 1;\n}",
         "char : テキストプレースホルダが２バイトの範囲を超えています。"},
        {"negative text placeholder code", single + "char \"a\" -1 1;\n}",
         "char : テキストプレースホルダが２バイトの範囲を超えています。"},
        {"single-byte code", single + "char \"a\" 1 256;\n}", "char : 文字コードが１バイトの範囲を超えています。"},
        {"negative single-byte code", single + "char \"a\" 1 -5;\n}", "char : 文字コードが１バイトの範囲を超えています。"},
        {"placeholder twice", single + "char \"a\" 1 1;\nchar \"A\" 2 2;\n}",
         "char : スクリプトプレースホルダが重複しています。"},
        {"empty double-byte placeholder", dual + "char \"\" 1 0;\n}", "char : プレースホルダに空の文字列は指定できません。"},
        {"double-byte placeholder beyond its field", dual + "char \"" + placeholder68 + "\" 1 0;\n}",
         "char : プレースホルダが長すぎます。"},
        {"double-byte code", dual + "char \"a\" 0x10000 0;\n}", "char : 文字コードが２バイトの範囲を超えています。"},
        {"negative double-byte code", dual + "char \"a\" -1 0;\n}", "char : 文字コードが２バイトの範囲を超えています。"},
        {"placeholder in two fonts", single + "char \"a\" 1 1;\n}\n" + dual + "char \"a\" 1 0;\n}",
         "char : プレースホルダが重複しています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database.Clear();
        // Several cases expect the same message, such as 0x10000 and -1 as text placeholder code.
        // Searching from this point keeps an entry of an earlier case from satisfying a later one.
        const size_t from = LogCount();
        EXPECT_EQ(LoadText(c.text), E_DAMAGED_DATA);
        EXPECT_TRUE(LoggedSince(from, c.message)) << c.message;
    }
}

TEST_F(EudcDatabaseTest, EdgesOfTheRanges)
{
    // Takes both ends of the font id range, the largest codes, zero codes and a placeholder of 67
    // bytes. Two ids may share one MD5.
    const std::string text = std::string("ExternalSingleByteFont 255 \"") + kMd5A +
                             "\" { char \"a\" 0xFFFF 255; }\n"
                             "ExternalSingleByteFont 0 \"" + kMd5A + "\" { char \"" + std::string(67, 'p') +
                             "\" 0 0; }\n";
    ASSERT_EQ(LoadText(text), S_OK);
    EXPECT_NE(database.FindFont(EUDC_SINGLE_BYTE_FONT, 255), nullptr);
    // The capitals also show that ignoring the letter case holds over the whole length of the
    // longest placeholder.
    EXPECT_NE(database.FindChar(std::string(67, 'P').c_str()), nullptr);
    EXPECT_EQ(database.FindChar("a")->textPlaceholderCode, 0xFFFFu);
    database.Clear();
    EXPECT_EQ(database.GetCharCount(), 0u);
    EXPECT_TRUE(database.GetFonts().empty());
}

}  // namespace
