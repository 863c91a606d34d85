/*
 * Tests the registration of standard and private faces and the creation of GDI fonts from face
 * ids. Install writes the private fonts and loads their definitions, RegisterFonts then checks the
 * files against these and fills the global g_FontTable, and CreateFaceFont looks faces up there.
 * Tests change the fonts member before Install for a consistent but unsuitable set, or a file
 * after it for one that no longer matches. TearDown undoes the global state in reverse order.
 */
#include "Common/TextControl/FontTable.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Common/TextControl/Eudc.h"
#include "fixtures/EudcFontFiles.h"
#include "fixtures/TrueTypeWriter.h"
#include "support/FontContext.h"
#include "support/LoggedFolderTest.h"
#include "support/ReportRecorder.h"

namespace {

constexpr DWORD kSingle = EUDC_FACE_SINGLE_BYTE;
constexpr DWORD kDouble = EUDC_FACE_DOUBLE_BYTE;

// The data folder of an installation with the game's two private fonts.
class FontTableTest : public LoggedFolderTest {
protected:
    void SetUp() override
    {
        LoggedFolderTest::SetUp();
        fonts = GamePrivateFonts();
    }
    void TearDown() override
    {
        // Fonts are unregistered before the definitions go and before the base fixture cleans up,
        // while the files they were loaded from are still there.
        ReleaseFonts();
        ReleaseEudc();
        LoggedFolderTest::TearDown();
    }
    // Writes the fonts and their definitions, then loads the definitions.
    void Install()
    {
        WriteEudcFontFiles(folder.Path().string(), fonts);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(LoadEudcDefinitions(DataFolder().c_str()), S_OK);
    }
    std::string DataFolder() const { return folder.Game(""); }
    // The face GDI gives for the font of a face id.
    static std::string FaceOf(DWORD faceId, BYTE vertical = 0)
    {
        const HFONT font = CreateFaceFont(faceId, 24, vertical, FW_NORMAL);
        // An id without a font gives an empty name, which matches no expected face.
        if (!font)
            return "";
        const HDC dc = GetDC(nullptr);
        const HGDIOBJ previous = SelectObject(dc, font);
        char face[LF_FACESIZE] = {};
        // This is the face GDI really selected, which can differ from the name in the LOGFONT.
        GetTextFaceA(dc, sizeof face, face);
        // A font still selected into a context cannot be deleted properly, so the old one goes
        // back first.
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
        return face;
    }
    // GDI substitutes another face for an unknown family, so the names agree only while the family
    // is available.
    static bool Visible(const char* family) { return FontContext(family, 10).Face() == family; }

    std::vector<EudcFontFile> fonts;
};

TEST_F(FontTableTest, RegistersTheSixRows)
{
    Install();
    const ReportRecorder reports;
    ASSERT_EQ(RegisterFonts(DataFolder().c_str()), S_OK);
    for (const DWORD id : {0u, 1u, 2u, 3u, kSingle, kDouble})
        EXPECT_NE(g_FontTable.Find(id), nullptr) << id;
    EXPECT_EQ(g_FontTable.Find(4), nullptr);
    const SFontTableEntry* single = g_FontTable.Find(kSingle);
    EXPECT_EQ(std::string(single->fontFile), DataFolder() + "eudc1.bin");
    // Standard rows have no file of their own, while private rows hold the full path.
    EXPECT_EQ(g_FontTable.Find(0)->fontFile[0], '\0');
    // The standard faces are the IPA ones here: each is a substitute.
    EXPECT_EQ(reports.Count("標準フォントは代替フォントを使用します。", REPORT_WARNING), 4u);
    EXPECT_EQ(reports.Count("error"), 0u);

    EXPECT_EQ(FaceOf(kSingle), "HoshizueEudc1");
    EXPECT_EQ(FaceOf(kDouble), "HoshizueEudc2");
    EXPECT_EQ(FaceOf(kDouble, 1), "@HoshizueEudc2");
    ASSERT_TRUE(FindsJapaneseFace(kGothic));
    EXPECT_EQ(FaceOf(0), "IPAGothic");
    const HFONT vertical = CreateFaceFont(2, -16, 1, FW_BOLD);
    LOGFONTA asked{};
    // GetObjectA returns what was asked for, not what GDI chose: the table's own face name with
    // the "@" of a vertical font, and a negative height passed on unchanged.
    GetObjectA(vertical, sizeof asked, &asked);
    EXPECT_STREQ(asked.lfFaceName, "@ＭＳ 明朝");
    EXPECT_EQ(asked.lfHeight, -16);
    EXPECT_EQ(asked.lfWeight, FW_BOLD);
    EXPECT_EQ(asked.lfCharSet, SHIFTJIS_CHARSET);
    DeleteObject(vertical);

    EXPECT_EQ(CreateFaceFont(9, 24, 0, FW_NORMAL), nullptr);
    EXPECT_EQ(reports.Count("not found : face=0x00000009"), 1u);

    ReleaseFonts();
    EXPECT_EQ(g_FontTable.Find(0), nullptr);
    EXPECT_FALSE(Visible("HoshizueEudc1"));
    EXPECT_FALSE(Visible("HoshizueEudc2"));
}

TEST_F(FontTableTest, ADuplicateIdKeepsTheFirstRecord)
{
    CFontTable table;
    SFontTableEntry first = g_BuiltInFontTable[0];
    ASSERT_EQ(table.Register(&first, nullptr), S_OK);
    SFontTableEntry second = g_BuiltInFontTable[1];
    // The second record has another face under the same id, so the lookup below shows which of the
    // two was kept.
    second.faceId = 0;
    EXPECT_EQ(table.Register(&second, nullptr), E_OBJECT_EXISTS);
    EXPECT_STREQ(table.Find(0)->faceName, g_BuiltInFontTable[0].faceName);
    EXPECT_EQ(table.Register(nullptr, nullptr), E_INVALIDARG);
    second.faceId = 0x3000000;
    EXPECT_EQ(table.Register(&second, nullptr), E_INVALIDARG);
}

TEST_F(FontTableTest, AChangedPrivateFontStopsAtOnce)
{
    Install();
    std::vector<BYTE> changed = fonts[0].bytes;
    // One flipped bit, written after Install, leaves the definitions with the checksum of the
    // original bytes.
    changed[changed.size() / 2] ^= 1;
    folder.WriteBytes(fonts[0].fileName, changed);
    EXPECT_EQ(RegisterFonts(DataFolder().c_str()), E_DAMAGED_DATA);
    // The standard rows come before the private ones and stay registered when the call stops.
    EXPECT_NE(g_FontTable.Find(3), nullptr);
    EXPECT_EQ(g_FontTable.Find(kSingle), nullptr);
    EXPECT_EQ(g_FontTable.Find(kDouble), nullptr) << "the rows after it are not reached";
    EXPECT_FALSE(Visible("HoshizueEudc1"));

    std::remove(folder.Host(fonts[0].fileName).c_str());
    EXPECT_EQ(RegisterFonts(DataFolder().c_str()), E_FILE_NOT_FOUND);
}

TEST_F(FontTableTest, APrivateFontUnderAnotherFamilyIsLeftOut)
{
    // Changed before Install, so the checksum matches the file and the mismatch appears only when
    // GDI is asked for the family.
    fonts[1].bytes = BuildBoxFont("HoshizueOtherFamily", {0xE000});
    Install();
    const ReportRecorder reports;
    EXPECT_EQ(RegisterFonts(DataFolder().c_str()), E_FONT_ROW_FAILED);
    EXPECT_NE(g_FontTable.Find(kSingle), nullptr);
    EXPECT_EQ(g_FontTable.Find(kDouble), nullptr);
    // Four standard faces with substitutes and this one private font.
    EXPECT_EQ(reports.Count("異なるフォントが選択されました", REPORT_INFO), 5u);
    EXPECT_EQ(reports.Count("フォントの登録に失敗 : id=0x02000000"), 1u);
    EXPECT_FALSE(Visible("HoshizueOtherFamily")) << "removed again";
    EXPECT_EQ(CreateFaceFont(kDouble, 24, 0, FW_NORMAL), nullptr);
}

TEST_F(FontTableTest, RowsTheDatabaseOrTheTableCannotTakeFailAlone)
{
    // With no fonts in the definitions, the private rows find no entry. Unlike a damaged file,
    // this does not end the run: the other rows register and the result reports the failure.
    fonts.clear();
    Install();
    const ReportRecorder reports;
    EXPECT_EQ(RegisterFonts(DataFolder().c_str()), E_FONT_ROW_FAILED);
    for (const DWORD id : {0u, 1u, 2u, 3u})
        EXPECT_NE(g_FontTable.Find(id), nullptr);
    EXPECT_EQ(g_FontTable.Find(kSingle), nullptr);

    // RegisterFontRows takes no count, so the array ends with the built-in row that follows the
    // six real ones.
    SFontTableEntry rows[3] = {g_BuiltInFontTable[0], g_BuiltInFontTable[0], g_BuiltInFontTable[6]};
    rows[0].faceId = 0x3000000;
    EXPECT_EQ(RegisterFontRows(DataFolder().c_str(), rows), E_FONT_ROW_FAILED);
    EXPECT_NE(g_FontTable.Find(0), nullptr) << "the next row still registers";
    EXPECT_EQ(RegisterFonts(nullptr), E_INVALIDARG);
}

TEST_F(FontTableTest, VerifyFileMd5)
{
    Install();
    // The definitions alone supply the checksum, so no font has to be registered here.
    const EudcFontEntry* font = g_EudcDatabase.FindFont(0, 0);
    ASSERT_NE(font, nullptr);
    const std::string path = folder.Game(fonts[0].fileName);
    EXPECT_EQ(VerifyFileMd5(path.c_str(), font->md5), S_OK);
    EXPECT_EQ(VerifyFileMd5(folder.Game(fonts[1].fileName).c_str(), font->md5), E_DAMAGED_DATA);
    EXPECT_EQ(VerifyFileMd5(nullptr, font->md5), E_INVALIDARG);
    EXPECT_EQ(VerifyFileMd5(path.c_str(), nullptr), E_INVALIDARG);
}

}  // namespace
