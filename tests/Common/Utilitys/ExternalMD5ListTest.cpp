/*
 * Loads lists of file names with their MD5 digests from definition files and looks names up again.
 * LoadText writes a file in text or compiled form into a temporary folder and loads it into the
 * fixture's list. A log file in the same folder catches the messages for refused statements, so it
 * is opened before each test and closed after it. Names are compared without regard to case, both
 * in Find and when duplicates are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/Utilitys/ExternalMD5List.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MD5.h"
#include "Lib/app/Report.h"
#include "fixtures/DefFileCompiler.h"
#include "fixtures/LogReader.h"
#include "support/TempFolder.h"

namespace {

constexpr char kDigestA[] = "0cc175b9c0f1b6a831c399e269772661";
// Upper case digits, where the first digest has lower case ones, so both spellings must parse.
constexpr char kDigestB[] = "92EB5FFEE6AE2FEC3AD71C777531578F";

class ExternalMD5ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLog();
        ASSERT_TRUE(OpenLog(folder.Game("test.log").c_str()));
    }
    void TearDown() override { EndLog(); }

    HRESULT LoadText(const std::string& text, bool compiled = false)
    {
        WriteDefinitionFile(folder.Host("cur"), text, compiled);
        return list.LoadFile(folder.Game("cur").c_str(), compiled);
    }
    // Reads the log back while it is still open and compares whole record texts, so a message with
    // anything added to it does not match.
    bool Logged(const std::string& text) const
    {
        for (const LogRecord& record : ReadLogFile(folder.Host("test.log")).records)
            if (record.text == text)
                return true;
        return false;
    }

    TempFolder folder;
    CExternalMD5List list;
};

TEST_F(ExternalMD5ListTest, LoadsBothFormsAndFindsIgnoringCase)
{
    const std::string text = std::string("file \"cur01.ani\" \"") + kDigestA + "\";\nfile \"Cur02.ANI\" \"" + kDigestB +
                             "\";\n";
    for (const bool compiled : {false, true}) {
        // A fresh list makes sure that the compiled pass cannot find records left by the text
        // pass.
        list = CExternalMD5List();
        ASSERT_EQ(LoadText(text, compiled), S_OK) << compiled;
        const ExternalMD5Record* first = list.Find("CUR01.ani");
        ASSERT_NE(first, nullptr);
        // The record keeps the spelling of the file; only the comparison ignores case.
        EXPECT_STREQ(first->name, "cur01.ani");
        BYTE digest[16];
        ASSERT_EQ(Md5FromHex(digest, kDigestA), S_OK);
        EXPECT_EQ(std::memcmp(first->digest, digest, sizeof digest), 0);
        ASSERT_NE(list.Find("cur02.ani"), nullptr);
        ASSERT_EQ(Md5FromHex(digest, kDigestB), S_OK);
        EXPECT_EQ(std::memcmp(list.Find("cur02.ani")->digest, digest, sizeof digest), 0);
        EXPECT_EQ(list.Find("cur03.ani"), nullptr);
    }
}

TEST_F(ExternalMD5ListTest, RefusesBadStatements)
{
    const std::string a = kDigestA;
    // A digest must be exactly 32 hex digits: the cases give 31, then 33, then 32 with a g in
    // front. The last case repeats a name in other letter case, which counts as the same file.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"file \"\" \"" + a + "\";", "ファイル名の指定が不正です。"},
        {"file \"x.ani\" \"" + a.substr(1) + "\";", "MD5 の指定が不正です。"},
        {"file \"x.ani\" \"" + a + "0\";", "MD5 の指定が不正です。"},
        {"file \"x.ani\" \"g" + a.substr(1) + "\";", "MD5 の指定が不正です。"},
        {"file \"x.ani\" \"" + a + "\";\nfile \"X.ANI\" \"" + a + "\";", "既に同じファイルが定義されています。"},
    };
    for (const auto& c : cases) {
        list = CExternalMD5List();
        EXPECT_EQ(LoadText(c.text), E_DAMAGED_DATA) << c.text;
        EXPECT_TRUE(Logged(c.message)) << c.text;
    }
    // A name that is no string is refused by the parser before the statement runs.
    EXPECT_EQ(LoadText("file x \"" + a + "\";"), E_DAMAGED_DATA);
}

TEST_F(ExternalMD5ListTest, AddAndFindRefusals)
{
    ExternalMD5Record record{};
    EXPECT_EQ(list.Add(nullptr), E_INVALIDARG);
    // The zeroed record has an empty name, which is refused like a null record.
    EXPECT_EQ(list.Add(&record), E_INVALIDARG);
    // Fills the whole array and leaves no terminator, so the name has no end inside the record.
    std::memset(record.name, 'a', sizeof record.name);
    EXPECT_EQ(list.Add(&record), E_INVALIDARG);
    std::strcpy(record.name, "cur01.ani");
    EXPECT_EQ(list.Add(&record), S_OK);
    std::strcpy(record.name, "CUR01.ANI");
    EXPECT_EQ(list.Add(&record), E_OBJECT_EXISTS);
    EXPECT_EQ(list.Find(nullptr), nullptr);
}

TEST_F(ExternalMD5ListTest, MissingFile)
{
    EXPECT_EQ(list.LoadFile(folder.Game("none.def").c_str(), false), E_FILE_NOT_FOUND);
}

}  // namespace
