#include "Common/TextControl/TextField.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextFieldChar.h"
#include "Lib/app/GameResult.h"
#include "fixtures/EudcFontFiles.h"
#include "fixtures/TrueTypeWriter.h"
#include "support/GraphicsTestDevice.h"
#include "support/LoggedFolderTest.h"
#include "support/ReportRecorder.h"

namespace {

constexpr DWORD kFace = EUDC_FACE_SINGLE_BYTE;  // box glyphs, a cell of 20 pixels at height 20

// A field on a real device with one 256 page, over the game's private fonts.
class TextFieldTest : public LoggedFolderTest {
protected:
    void SetUp() override
    {
        LoggedFolderTest::SetUp();
        fonts = GamePrivateFonts();
        fonts[0].bytes = BuildBoxFont(g_BuiltInFontTable[4].faceName, {'a', 'b', 'x', 'y', 'A', kBlankCodePoint});
        WriteEudcFontFiles(folder.Path().string(), fonts);
        ASSERT_EQ(LoadEudcDefinitions(folder.Game("").c_str()), S_OK);
        ASSERT_EQ(RegisterFonts(folder.Game("").c_str()), S_OK);
        ASSERT_EQ(device.Create(), S_OK);
        const UINT sizes[] = {256};
        ASSERT_EQ(pages.Create(&device.graphics, 1, sizes), S_OK);
        ASSERT_EQ(field.Init(&device.graphics, nullptr, nullptr, 0), S_OK);
        ASSERT_EQ(pages.AddTextField(&field), S_OK);
        ASSERT_EQ(field.SetSize(400, 200), S_OK);
    }
    void TearDown() override
    {
        field.Release();
        pages.Release();
        ReleaseFonts();
        ReleaseEudc();
        LoggedFolderTest::TearDown();
    }
    static STextAppendInfo Text(LPCSTR text, DWORD face = kFace)
    {
        STextAppendInfo info{text, face, 20, FW_NORMAL, {}, 0};
        info.attribute.colour = 0x0000FF;
        info.attribute.quality = 3;
        return info;
    }
    const CTextField::CChar& Char(size_t n) const { return *field.GetChars()[n]; }
    // (first character, count) of each text line.
    std::vector<std::pair<size_t, UINT>> TextLines() const
    {
        std::vector<std::pair<size_t, UINT>> lines;
        for (const CTextField::STextLine& line : field.GetTextLines())
            lines.emplace_back(line.first, line.count);
        return lines;
    }

    std::vector<EudcFontFile> fonts;
    GraphicsTestDevice device;
    CTextFieldCharTextureBuffer pages;
    CTextField field;
};

using Lines = std::vector<std::pair<size_t, UINT>>;

TEST_F(TextFieldTest, AppendedTextMakesCharactersAndTextLines)
{
    const STextAppendInfo first = Text("ab\nx");
    ASSERT_EQ(field.AppendText(&first), S_OK);
    ASSERT_EQ(field.GetChars().size(), 4u);
    EXPECT_EQ(TextLines(), (Lines{{0, 2}, {3, 1}}));
    EXPECT_EQ(Char(2).GetCode(), 10);
    EXPECT_EQ(Char(2).GetBoxHeight(), 20) << "a line feed is as high as its font";
    EXPECT_EQ(Char(2).GetBoxWidth(), 20);
    EXPECT_EQ(Char(0).faceId, kFace);
    EXPECT_EQ(Char(0).colourDefinition, -1);
    EXPECT_EQ(Char(1).baseColour, 0x0000FFu);

    const STextAppendInfo more = Text("y");
    ASSERT_EQ(field.AppendText(&more), S_OK);
    EXPECT_EQ(TextLines(), (Lines{{0, 2}, {3, 2}})) << "the last text line goes on";
    const STextAppendInfo feed = Text("\n");
    ASSERT_EQ(field.AppendText(&feed), S_OK);
    EXPECT_EQ(TextLines(), (Lines{{0, 2}, {3, 2}, {6, 0}}));
    EXPECT_EQ(field.FindCharPos(1, 9), &Char(5)) << "past the end: the line feed";
    EXPECT_EQ(field.FindCharPos(2, 0), nullptr);

    // A lead byte before the terminator ends the text.
    const STextAppendInfo cut = Text("a\x82");
    ASSERT_EQ(field.SetText(&cut), S_OK);
    EXPECT_EQ(field.GetChars().size(), 1u);
    EXPECT_EQ(TextLines(), (Lines{{0, 1}}));
}

TEST_F(TextFieldTest, RefusalsKeepWhatWasAppended)
{
    const ReportRecorder reports;
    EXPECT_EQ(field.AppendText(nullptr), E_INVALIDARG);
    const STextAppendInfo none = Text(nullptr);
    EXPECT_EQ(field.AppendText(&none), E_INVALIDARG);
    const STextAppendInfo kept = Text("ab");
    ASSERT_EQ(field.AppendText(&kept), S_OK);
    const STextAppendInfo unknown = Text("x", 9);
    EXPECT_EQ(field.AppendText(&unknown), E_FAIL);
    EXPECT_EQ(reports.Count("not found : face=0x00000009"), 1u);
    EXPECT_EQ(field.GetChars().size(), 2u);
    EXPECT_EQ(field.SetSize(0, 10), E_INVALIDARG);
    EXPECT_EQ(field.AddRuby(nullptr), E_INVALIDARG);
    EXPECT_EQ(field.SetIndent(nullptr), E_INVALIDARG);
    EXPECT_EQ(field.SetCharDefColor(nullptr), E_INVALIDARG);
    EXPECT_EQ(field.ChangeCharAttr(nullptr), E_INVALIDARG);
    EXPECT_EQ(field.GetLineCharCount(5), -1);

    CTextField alone;
    EXPECT_EQ(alone.Init(nullptr, nullptr, nullptr, 0), E_INVALIDARG);
    ASSERT_EQ(alone.Init(&device.graphics, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(alone.UpdateGlyphs(false), E_OBJECT_MISSING) << "no page set";
}

TEST_F(TextFieldTest, AttributeChangesSkipLineFeedsAndRebuildOnlyForFonts)
{
    const STextAppendInfo text = Text("ab\nxy");
    ASSERT_EQ(field.SetText(&text), S_OK);
    ASSERT_EQ(field.UpdateGlyphs(false), S_OK);
    ASSERT_FALSE(pages.IsDirty());
    const BYTE* const planeOfB = Char(1).GlyphPlane().GetBits();

    STextAttrChange change{0, 1, 2, 0, 0, 0, {}, TEXT_CHANGE_COLOUR};
    change.attribute.colour = 0x123456;
    ASSERT_EQ(field.ChangeCharAttr(&change), S_OK);
    EXPECT_EQ(Char(0).Attribute().colour, 0x0000FFu);
    EXPECT_EQ(Char(1).Attribute().colour, 0x123456u);
    EXPECT_EQ(Char(3).Attribute().colour, 0x123456u) << "the line feed is not counted";
    EXPECT_EQ(Char(4).Attribute().colour, 0x0000FFu);
    EXPECT_EQ(Char(1).baseColour, 0x123456u);
    EXPECT_EQ(Char(1).GlyphPlane().GetBits(), planeOfB) << "a colour keeps the planes";
    EXPECT_FALSE(pages.IsDirty()) << "and the placement";
    EXPECT_NE(field.GetFlags() & TEXT_REQUEST_LAYOUT, 0u);

    STextAttrChange bold{0, 0, TEXT_CHANGE_TO_END, 0, 0, FW_BOLD, {}, TEXT_CHANGE_WEIGHT};
    ASSERT_EQ(field.ChangeCharAttr(&bold), S_OK);
    EXPECT_TRUE(pages.IsDirty());
    EXPECT_EQ(Char(4).weight, FW_BOLD);
    EXPECT_GT(Char(1).GlyphPlane().GetWidth(), 16u) << "rebuilt emboldened";
    EXPECT_EQ(Char(1).Attribute().colour, 0x123456u);

    STextAttrChange none{0, 0, 0, 0, 0, 0, {}, TEXT_CHANGE_COLOUR};
    EXPECT_EQ(field.ChangeCharAttr(&none), S_OK);
    EXPECT_EQ(Char(0).Attribute().colour, 0x0000FFu);
}

DWORD CountingColours(DWORD number, void* user)
{
    ++*static_cast<int*>(user);
    return number == 3 ? 0x112233 : TEXT_NO_COLOUR;
}

TEST_F(TextFieldTest, ColourDefinitionsGoThroughTheCallbackOncePerChange)
{
    int calls = 0;
    field.SetColorCallback(CountingColours, &calls);
    const STextAppendInfo text = Text("ab\nxy");
    ASSERT_EQ(field.SetText(&text), S_OK);
    const STextCharDefColor three{1, 0, 3};
    const STextCharDefColor four{1, 1, 4};
    ASSERT_EQ(field.SetCharDefColor(&three), S_OK);
    ASSERT_EQ(field.SetCharDefColor(&four), S_OK);
    ASSERT_EQ(field.UpdateGlyphs(false), S_OK);
    EXPECT_EQ(Char(0).Attribute().colour, 0x0000FFu);
    EXPECT_EQ(Char(3).colourDefinition, 3);
    EXPECT_EQ(Char(3).Attribute().colour, 0x112233u);
    EXPECT_EQ(Char(4).colourDefinition, 4);
    EXPECT_EQ(Char(4).Attribute().colour, 0x0000FFu) << "no colour: the base colour";
    EXPECT_EQ(field.GetFlags(), 0u);

    const int afterUpdate = calls;
    EXPECT_GT(afterUpdate, 0);
    ASSERT_EQ(field.UpdateGlyphs(false), S_OK);
    EXPECT_EQ(field.Update(false), S_FALSE) << "nothing to place again";
    EXPECT_EQ(calls, afterUpdate) << "each step once per change";
}

TEST_F(TextFieldTest, ExternalCharactersComeFromTheirPrivateFace)
{
    const STextAppendInfo text = Text("a\xF0\x41");
    ASSERT_EQ(field.SetText(&text), S_OK);
    ASSERT_EQ(field.GetChars().size(), 2u);
    EXPECT_EQ(Char(1).faceId, EUDC_FACE_DOUBLE_BYTE);
    EXPECT_EQ(Char(1).GetCode(), 0xE000);
    EXPECT_EQ(Char(1).GlyphPlane().GetWidth(), 16u) << "the box of the double-byte font";
}

TEST_F(TextFieldTest, AnExternalCharacterWithoutItsFontShowsAMissingGlyphBox)
{
    SFontTableEntry rows[6] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                               g_BuiltInFontTable[3], g_BuiltInFontTable[4], g_BuiltInFontTable[6]};
    ASSERT_EQ(RegisterFontRows(folder.Game("").c_str(), rows), S_OK);
    const ReportRecorder reports;
    const STextAppendInfo text = Text("\xF0\x41");
    ASSERT_EQ(field.SetText(&text), S_OK);
    EXPECT_EQ(reports.Count("not found : face=0x02000000"), 1u);
    EXPECT_EQ(Char(0).GetCode(), 0xF041) << "not the other font's code";
    const CAlphaSurface& plane = Char(0).GlyphPlane();
    ASSERT_EQ(plane.GetWidth(), 16u);
    EXPECT_EQ(plane.GetBits()[0], 0xFF);
    EXPECT_EQ(plane.GetBits()[7 * plane.GetPitch() + 8], 0) << "a hollow box";
}

TEST_F(TextFieldTest, RubyGroupsMeasureTheirText)
{
    const STextAppendInfo text = Text("ab");
    ASSERT_EQ(field.SetText(&text), S_OK);
    STextRubyRequest ruby{0, 0, 2, 1, "xy", kFace, 10, FW_NORMAL, {}};
    ASSERT_EQ(field.AddRuby(&ruby), S_OK);
    ASSERT_EQ(field.GetRubyGroups().size(), 1u);
    const CTextField::SRubyGroup& group = field.GetRubyGroups()[0];
    EXPECT_EQ(group.rubyCount, 2u);
    EXPECT_EQ(group.request.text, nullptr);
    EXPECT_EQ(group.width, 20);
    EXPECT_EQ(group.height, 10);
    EXPECT_EQ(field.GetRubyChars()[1]->group, 0u);
}

}  // namespace
