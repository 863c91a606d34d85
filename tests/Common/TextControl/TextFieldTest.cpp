/*
 * Takes text through a field from appended strings to characters, laid-out lines, ruby, link
 * buttons and finally pixels. Appending splits the text at line feeds into text lines; updating
 * the glyphs then builds and places the planes, breaks the lines to the field's size and resolves
 * ruby and links. Drawing and the sprite queries work on that result, so the tests run the update
 * first. One fixture attaches a field to a page, and a second adds layout helpers. Box glyphs as
 * wide as their height make the expected coordinates plain sums.
 */
#include "Common/TextControl/TextField.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TextControl/Eudc.h"
#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextFieldChar.h"
#include "Common/UserInterface/UIFControl.h"
#include "Lib/app/GameResult.h"
#include "fixtures/EudcFontFiles.h"
#include "fixtures/TrueTypeWriter.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/BoxFontTextTest.h"
#include "support/ComposedText.h"
#include "support/FontContext.h"
#include "support/GraphicsTestDevice.h"
#include "support/LoggedFolderTest.h"
#include "support/ReportRecorder.h"

namespace {

constexpr DWORD kFace = kBoxFace;

// A field on a real device with one 256 page, over the game's private fonts.
class TextFieldTest : public BoxFontTextTest {
protected:
    void SetUp() override
    {
        BoxFontTextTest::SetUp();
        AttachField(field);
    }
    void TearDown() override
    {
        // The field lets go of its page and device before the base fixture takes its own setup
        // down.
        field.Release();
        BoxFontTextTest::TearDown();
    }
    // Height 20, normal weight, red, and no run flags. The info keeps the caller's pointer, so the
    // text must outlive the append.
    static STextAppendInfo Text(LPCSTR text, DWORD face = kFace)
    {
        STextAppendInfo info{text, face, 20, FW_NORMAL, {}, 0};
        info.attribute.colour = 0x0000FF;
        info.attribute.quality = 3;
        return info;
    }
    // The index counts line feeds too: in "ab\nx" the x is character 3.
    const CTextField::CChar& Char(size_t n) const { return *field.GetChars()[n]; }
    // (first character, count) of each text line.
    std::vector<std::pair<size_t, UINT>> TextLines() const
    {
        // These are the lines as written, split at line feeds alone; the lines after wrapping come
        // from GetLines.
        std::vector<std::pair<size_t, UINT>> lines;
        for (const CTextField::STextLine& line : field.GetTextLines())
            lines.emplace_back(line.first, line.count);
        return lines;
    }

    CTextField field;
};

using Lines = std::vector<std::pair<size_t, UINT>>;

TEST_F(TextFieldTest, AppendedTextMakesCharactersAndTextLines)
{
    const STextAppendInfo first = Text("ab\nx");
    ASSERT_EQ(field.AppendText(&first), S_OK);
    ASSERT_EQ(field.GetChars().size(), 4u);
    // The line feed at index 2 belongs to neither count, so the second line starts at 3.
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
    // A line feed at the end opens an empty line whose first index, 6, equals the number of
    // characters. The count has to be checked before that index is used.
    EXPECT_EQ(TextLines(), (Lines{{0, 2}, {3, 2}, {6, 0}}));
    EXPECT_EQ(field.FindCharPos(1, 9), &Char(5)) << "past the end: the line feed";
    // The last line has neither characters nor a line feed to fall back on, hence null.
    EXPECT_EQ(field.FindCharPos(2, 0), nullptr);

    // A lead byte before the terminator ends the text.
    const STextAppendInfo cut = Text("a\x82");
    // SetText replaces the six characters where AppendText would add to them.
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
    // The face is looked up before characters are added, so a failed append leaves the count at 2.
    EXPECT_EQ(field.AppendText(&unknown), E_FAIL);
    EXPECT_EQ(reports.Count("not found : face=0x00000009"), 1u);
    EXPECT_EQ(field.GetChars().size(), 2u);
    EXPECT_EQ(field.SetSize(0, 10), E_INVALIDARG);
    EXPECT_EQ(field.AddRuby(nullptr), E_INVALIDARG);
    EXPECT_EQ(field.SetIndent(nullptr), E_INVALIDARG);
    EXPECT_EQ(field.SetCharDefColor(nullptr), E_INVALIDARG);
    EXPECT_EQ(field.ChangeCharAttr(nullptr), E_INVALIDARG);
    // -1 marks a line that does not exist, as an empty line has a count of 0.
    EXPECT_EQ(field.GetLineCharCount(5), -1);

    CTextField alone;
    EXPECT_EQ(alone.Init(nullptr, nullptr, nullptr, 0), E_INVALIDARG);
    // The graphics object is enough to initialise a field. The control is needed for links, and a
    // page buffer has to be added before glyphs can be updated.
    ASSERT_EQ(alone.Init(&device.graphics, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(alone.UpdateGlyphs(false), E_OBJECT_MISSING) << "no page set";
}

TEST_F(TextFieldTest, AttributeChangesSkipLineFeedsAndRebuildOnlyForFonts)
{
    const STextAppendInfo text = Text("ab\nxy");
    ASSERT_EQ(field.SetText(&text), S_OK);
    ASSERT_EQ(field.UpdateGlyphs(false), S_OK);
    // The pages must be clean here, or the later checks could not tell which change made them
    // dirty.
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

    // A weight alters the glyph shapes, so the planes are rebuilt and need a new placement. The
    // mask leaves the colour set above alone.
    STextAttrChange bold{0, 0, TEXT_CHANGE_TO_END, 0, 0, FW_BOLD, {}, TEXT_CHANGE_WEIGHT};
    ASSERT_EQ(field.ChangeCharAttr(&bold), S_OK);
    EXPECT_TRUE(pages.IsDirty());
    EXPECT_EQ(Char(4).weight, FW_BOLD);
    EXPECT_GT(Char(1).GlyphPlane().GetWidth(), 16u) << "rebuilt emboldened";
    EXPECT_EQ(Char(1).Attribute().colour, 0x123456u);

    // A count of zero succeeds and changes nothing; applied, it would have turned the first
    // character black.
    STextAttrChange none{0, 0, 0, 0, 0, 0, {}, TEXT_CHANGE_COLOUR};
    EXPECT_EQ(field.ChangeCharAttr(&none), S_OK);
    EXPECT_EQ(Char(0).Attribute().colour, 0x0000FFu);
}

// Knows one definition, number 3, and counts its calls through the user pointer.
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
    // Line, position and definition number: x at index 3 gets number 3 and y at index 4 gets
    // number 4, which the callback does not know.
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
    // The update has cleared all requests, so a second one finds no work.
    EXPECT_EQ(field.GetFlags(), 0u);

    // The exact number of calls is left open; what matters is that it stops growing once nothing
    // has changed.
    const int afterUpdate = calls;
    EXPECT_GT(afterUpdate, 0);
    ASSERT_EQ(field.UpdateGlyphs(false), S_OK);
    EXPECT_EQ(field.Update(false), S_FALSE) << "nothing to place again";
    EXPECT_EQ(calls, afterUpdate) << "each step once per change";
}

TEST_F(TextFieldTest, ExternalCharactersComeFromTheirPrivateFace)
{
    // F0 41 is one double-byte character. The field swaps both its face and its code, so it no
    // longer has the face that was asked for.
    const STextAppendInfo text = Text("a\xF0\x41");
    ASSERT_EQ(field.SetText(&text), S_OK);
    ASSERT_EQ(field.GetChars().size(), 2u);
    EXPECT_EQ(Char(1).faceId, EUDC_FACE_DOUBLE_BYTE);
    EXPECT_EQ(Char(1).GetCode(), 0xE000);
    EXPECT_EQ(Char(1).GlyphPlane().GetWidth(), 16u) << "the box of the double-byte font";
}

TEST_F(TextFieldTest, AnExternalCharacterWithoutItsFontShowsAMissingGlyphBox)
{
    // The built-in table without its row 5, which leaves the face of the external characters
    // unregistered.
    SFontTableEntry rows[6] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                               g_BuiltInFontTable[3], g_BuiltInFontTable[4], g_BuiltInFontTable[6]};
    ASSERT_EQ(RegisterFontRows(folder.Game("").c_str(), rows), S_OK);
    // Recording starts before the text is set, because that is when the face is looked up and
    // reported.
    const ReportRecorder reports;
    const STextAppendInfo text = Text("\xF0\x41");
    ASSERT_EQ(field.SetText(&text), S_OK);
    EXPECT_EQ(reports.Count("not found : face=0x02000000"), 1u);
    EXPECT_EQ(Char(0).GetCode(), 0xF041) << "not the other font's code";
    const CAlphaSurface& plane = Char(0).GlyphPlane();
    ASSERT_EQ(plane.GetWidth(), 16u);
    EXPECT_EQ(plane.GetBits()[0], 0xFF);
    // Row 7, column 8 lies near the middle of the 16 wide box, while the corner above is fully
    // covered.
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
    // The stored request drops the text pointer, so the group does not depend on the caller's
    // string after the call.
    EXPECT_EQ(group.request.text, nullptr);
    // Two box characters of height 10 side by side measure 20 by 10.
    EXPECT_EQ(group.width, 20);
    EXPECT_EQ(group.height, 10);
    EXPECT_EQ(field.GetRubyChars()[1]->group, 0u);
}

// Layout with box glyphs: a height of h gives a cell and an advance of h.
class TextFieldLayoutTest : public TextFieldTest {
protected:
    // A failed assertion leaves this helper but not the test that called it.
    void Append(LPCSTR text, WORD height, DWORD runFlags = 0)
    {
        STextAppendInfo info = Text(text);
        info.height = height;
        info.runFlags = runFlags;
        ASSERT_EQ(field.AppendText(&info), S_OK);
    }
    void LayOut(LONG width, LONG height)
    {
        // The size has to be set before the update, since lines are broken against it.
        ASSERT_EQ(field.SetSize(width, height), S_OK);
        ASSERT_EQ(field.UpdateGlyphs(true), S_OK);
    }
    std::vector<std::pair<LONG, LONG>> Positions() const
    {
        std::vector<std::pair<LONG, LONG>> positions;
        // Line feeds are left out, so these indices differ from character indices once the text
        // has one.
        for (const auto& character : field.GetChars())
            if (character->GetCode() != 10)
                positions.emplace_back(character->x, character->y);
        return positions;
    }
    std::vector<UINT> LineCounts() const
    {
        std::vector<UINT> counts;
        for (const CTextField::SLaidOutLine& line : field.GetLines())
            counts.push_back(line.count);
        return counts;
    }
};

using Points = std::vector<std::pair<LONG, LONG>>;

TEST_F(TextFieldLayoutTest, LinesBreakAtTheWidthAndIndent)
{
    Append("aaaa", 30);
    LayOut(100, 200);
    // Three characters reach 90, and a fourth would reach 120, past the width of 100. The extent
    // of the line is the 90 used, not the width of the field.
    EXPECT_EQ(Positions(), (Points{{0, 0}, {30, 0}, {60, 0}, {0, 30}}));
    EXPECT_EQ(field.GetLines()[0].extent, 90);
    EXPECT_EQ(field.GetLines()[0].height, 30);

    Append("\n", 30);
    // At 150 wide it fits no line of 100. An empty line must still accept one character, or
    // breaking would make no progress.
    Append("b", 150);
    LayOut(100, 400);
    EXPECT_EQ(LineCounts(), (std::vector<UINT>{3, 1, 1})) << "a character wider than the field gets its own line";

    field.Clear();
    Append("aaaaaaa", 30);
    // The second value indents the wrapped lines, here to x 30. They then hold two characters,
    // since a third would end at 120, and seven split into 3, 2 and 2.
    const STextIndent indent{0, 1};
    ASSERT_EQ(field.SetIndent(&indent), S_OK);
    LayOut(100, 200);
    EXPECT_EQ(Positions(), (Points{{0, 0}, {30, 0}, {60, 0}, {30, 30}, {60, 30}, {30, 60}, {60, 60}}));
}

TEST_F(TextFieldLayoutTest, LineAlignments)
{
    struct Case {
        DWORD runFlags;
        LPCSTR text;
        WORD height;
        std::vector<LONG> xs;
    };
    // Two characters of 30 leave 40 spare: centring shifts by 20, end alignment by 40.
    // Distributing three of 10 leaves 70 over two gaps, so the step is 10 + 35 = 45. A single
    // character has no gap to divide by and stays at 0.
    const Case cases[] = {
        {TEXT_RUN_START, "ab", 30, {0, 30}},
        {TEXT_RUN_CENTRE, "ab", 30, {20, 50}},
        {TEXT_RUN_END, "ab", 30, {40, 70}},
        {TEXT_RUN_DISTRIBUTE, "aab", 10, {0, 45, 90}},
        {TEXT_RUN_DISTRIBUTE, "a", 10, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runFlags);
        field.Clear();
        Append(c.text, c.height, c.runFlags);
        LayOut(100, 100);
        std::vector<LONG> xs;
        for (const auto& position : Positions())
            xs.push_back(position.first);
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(TextFieldLayoutTest, RunFlagsPlaceCharactersInTheirLineAndCarryOn)
{
    Append("a", 24);
    // The line is 24 high. 0x28 puts a character of 12 at the bottom, y 12; 0x24 puts it in the
    // middle, y 6; without flags it sits at the top. The x positions simply add up the advances.
    Append("b", 12, 0x28);
    Append("x", 12, 0x24);
    Append("y", 12);
    LayOut(200, 100);
    EXPECT_EQ(Positions(), (Points{{0, 0}, {24, 12}, {36, 6}, {48, 0}}));
}

TEST_F(TextFieldLayoutTest, BlocksOfLines)
{
    Append("a\na", 20);
    ASSERT_EQ(field.SetLineSpace(4), S_OK);
    LayOut(100, 100);
    EXPECT_EQ(Positions(), (Points{{0, 0}, {0, 24}}));
    // Reset, as the space would shift the expected positions of the cases below.
    ASSERT_EQ(field.SetLineSpace(0), S_OK);

    struct Case {
        DWORD mode;
        LPCSTR text;
        std::vector<LONG> ys;
    };
    // In a height of 100, one line of 20 is centred at 40 and ends at 80; two lines start at 30 or
    // 60. Three spread lines leave 40 over two gaps, a step of 20 + 20. One line has no gap, so
    // mode 3 centres it.
    const Case cases[] = {
        {0, "a", {0}}, {1, "a", {40}}, {2, "a", {80}}, {3, "a", {40}},
        {1, "a\na", {30, 50}}, {2, "a\na", {60, 80}},
        {3, "a\na\na", {0, 40, 80}},  // spread from the start to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
        field.Clear();
        ASSERT_EQ(field.SetLayoutMode(c.mode), S_OK);
        Append(c.text, 20);
        LayOut(100, 100);
        std::vector<LONG> ys;
        for (const auto& position : Positions())
            ys.push_back(position.second);
        EXPECT_EQ(ys, c.ys);
    }
}

TEST_F(TextFieldLayoutTest, LineFeedsAndWidening)
{
    Append("ab\n", 20);
    LayOut(100, 100);
    // The list of text lines would hold an empty second line here, but the layout drops it.
    EXPECT_EQ(LineCounts(), (std::vector<UINT>{2})) << "no empty last line";
    field.Clear();
    Append("a\n\nb", 20);
    LayOut(100, 100);
    // The empty line between the two line feeds is kept, in contrast to one at the end, and pushes
    // b down to 40.
    ASSERT_EQ(LineCounts(), (std::vector<UINT>{1, 0, 1}));
    EXPECT_EQ(field.GetLines()[1].height, 20) << "the empty line is as high as its line feed";
    EXPECT_EQ(Positions(), (Points{{0, 0}, {0, 40}}));

    field.Clear();
    ASSERT_EQ(field.SetLayoutMode(TEXT_LAYOUT_WIDEN), S_OK);
    STextAppendInfo outlined = Text("aaa");
    outlined.height = 30;
    // Widening adds 5 to the advance, giving 35, and 2 above and below, giving a line height of
    // 34. Three characters then need 105 and wrap, where 3 x 30 = 90 would have fitted.
    outlined.attribute.decoration = TEXT_DECO_OUTLINE;
    outlined.attribute.outlineX = 5;
    outlined.attribute.outlineY = 2;
    ASSERT_EQ(field.AppendText(&outlined), S_OK);
    LayOut(100, 100);
    EXPECT_EQ(Positions(), (Points{{0, 0}, {35, 0}, {0, 34}}));
}

TEST_F(TextFieldLayoutTest, VerticalColumnsRunDownAndStackLeftward)
{
    // The height of 100 now limits a column, so three characters of 30 fit. The next column moves
    // left by its width plus the line space, 30 + 2, and x is negative relative to the first
    // column.
    ASSERT_EQ(field.SetLayoutMode(TEXT_LAYOUT_VERTICAL), S_OK);
    ASSERT_EQ(field.SetLineSpace(2), S_OK);
    Append("aaaa", 30);
    LayOut(200, 100);
    EXPECT_EQ(Positions(), (Points{{0, 0}, {0, 30}, {0, 60}, {-32, 0}}));
    EXPECT_EQ(field.GetLines()[0].extent, 30) << "the column width";
    EXPECT_EQ(field.GetLines()[0].height, 90) << "the column length";

    // Clearing drops the text but keeps the vertical mode and the line space.
    field.Clear();
    // 60 of the 100 are used, so the column starts at 40.
    Append("ab", 30, TEXT_RUN_END);
    LayOut(200, 100);
    EXPECT_EQ(Positions(), (Points{{0, 40}, {0, 70}}));
    field.Clear();
    Append("a", 30);
    // The end flag of b moves the whole column: 100 - 40 puts a at 60 and b at 90. Across the
    // column, b sits at 30 - 10 = 20.
    Append("b", 10, TEXT_RUN_END);
    LayOut(200, 100);
    EXPECT_EQ(Positions(), (Points{{0, 60}, {20, 90}})) << "end of the column, right of its width";
}

TEST_F(TextFieldLayoutTest, RubySitsOverItsBase)
{
    Append("ab", 20);
    STextRubyRequest centred{0, 0, 2, 1, "x", kFace, 10, FW_NORMAL, {}};
    ASSERT_EQ(field.AddRuby(&centred), S_OK);
    LayOut(200, 100);
    // The mark is the centre of a character in 1/256 pixels: 10 x 256 and 30 x 256.
    EXPECT_EQ(Char(0).mark, 2560);
    EXPECT_EQ(Char(1).mark, 7680);
    const CTextField::CRubyChar& ruby = *field.GetRubyChars()[0];
    // The base spans 0 to 40, so a ruby of 10 is centred on 20 and starts at 15. Its centre is 10
    // away from both base centres.
    EXPECT_EQ(ruby.base, &Char(0)) << "a tie goes to the earlier base";
    EXPECT_EQ(ruby.x, 15);
    EXPECT_EQ(ruby.y, -10);
    EXPECT_EQ(field.GetRubyGroups()[0].base, &Char(0));

    struct Case {
        DWORD flags;
        std::vector<LONG> xs;
    };
    // The ruby is 60 wide over a base of 20. It starts with the base at 0, is centred at 10 - 30 =
    // -20, or ends with the base at 20 - 60 = -40. Spreading has no spare width here and gives the
    // centred result.
    for (const Case& c : {Case{0, {0, 20, 40}}, Case{1, {-20, 0, 20}}, Case{2, {-40, -20, 0}}, Case{3, {-20, 0, 20}}}) {
        SCOPED_TRACE(c.flags);
        field.Clear();
        Append("a", 20);
        STextRubyRequest wide{0, 0, 1, c.flags, "xxx", kFace, 20, FW_NORMAL, {}};
        ASSERT_EQ(field.AddRuby(&wide), S_OK);
        LayOut(200, 100);
        std::vector<LONG> xs;
        for (const auto& r : field.GetRubyChars())
            xs.push_back(r->x);
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(TextFieldLayoutTest, RubyTakesItsBaseAttributeAndFindsTheNextLine)
{
    Append("ab\nx", 20);
    STextRubyRequest taking{0, 2, 1, TEXT_RUBY_BASE_ATTRIBUTE, "y", kFace, 10, FW_NORMAL, {}};
    // The base attribute flag must override this green with the red of the base.
    taking.attribute.colour = 0x00FF00;
    ASSERT_EQ(field.AddRuby(&taking), S_OK);
    STextRubyRequest lost{5, 0, 1, 0, "y", kFace, 10, FW_NORMAL, {}};
    ASSERT_EQ(field.AddRuby(&lost), S_OK);
    LayOut(200, 100);
    const CTextField::CRubyChar& ruby = *field.GetRubyChars()[0];
    EXPECT_EQ(ruby.base, &Char(3)) << "past the end of its line: the next line";
    EXPECT_EQ(ruby.Attribute().colour, 0x0000FFu);
    EXPECT_EQ(ruby.y, 20 - 10);
    EXPECT_EQ(field.GetRubyChars()[1]->base, nullptr) << "no base: neither placed nor drawn";
}

TEST_F(TextFieldLayoutTest, TypedLinesSpritesAndTheLastCell)
{
    // Filled with ones, so a call that left the rectangle alone would be noticed.
    RECT last{1, 1, 1, 1};
    ASSERT_EQ(field.GetLastCharRect(&last), S_OK);
    EXPECT_EQ(last.left | last.top | last.right | last.bottom, 0) << "an empty field";

    STextAppendInfo text = Text("aabab");
    text.height = 20;
    text.attribute.decoration = TEXT_DECO_SHADOW | TEXT_DECO_OUTLINE | TEXT_DECO_SHADOW_OUTLINE;
    text.attribute.shadowX = text.attribute.shadowY = 2;
    text.attribute.outlineX = text.attribute.outlineY = 1;
    // Beyond the range of a byte; the sprite below reports it limited to 255.
    text.attribute.shadowAlpha = 300;
    ASSERT_EQ(field.AppendText(&text), S_OK);
    STextRubyRequest ruby{0, 0, 2, 1, "x", kFace, 10, FW_NORMAL, {}};
    ASSERT_EQ(field.AddRuby(&ruby), S_OK);
    ASSERT_EQ(field.SetPosition(100, 50), S_OK);
    LayOut(400, 100);

    CTextFieldCharRender& render = field.GetRender();
    // The second argument limits the characters drawn from the line, and ruby appears once its
    // base characters do.
    ASSERT_EQ(field.DrawLine(0, 0, 255), S_OK);
    EXPECT_EQ(render.GetQueuedCount(), 0u) << "nothing of the line, and no ruby";
    ASSERT_EQ(field.DrawLine(0, 2, 255), S_OK);
    EXPECT_EQ(render.GetQueuedCount(), 3u) << "two characters and their ruby";
    ASSERT_EQ(field.DrawLine(0, 0xFFFFFFFF, 255), S_OK);
    // Five characters and one ruby. The number is not added to the three before, so each draw
    // starts with an empty queue.
    EXPECT_EQ(render.GetQueuedCount(), 6u);
    ASSERT_EQ(field.DrawLine(4, 2, 255), S_OK);
    ASSERT_EQ(field.Draw(255), S_OK);
    EXPECT_EQ(render.GetQueuedCount(), 6u);

    STextSprite sprites[3] = {};
    // Goes in as the room in the array and comes back as the number of characters in the line.
    // Three sprites are written although it returns 5, so it must not be used to walk the array.
    UINT count = 3;
    UINT rubyCount = 0;
    ASSERT_EQ(field.GetLineSprites(0, &count, sprites, &rubyCount, nullptr), S_OK);
    EXPECT_EQ(count, 5u) << "all of them counted";
    EXPECT_EQ(rubyCount, 1u);
    EXPECT_EQ(sprites[2].code, static_cast<DWORD>('b'));
    // Sprites are in screen coordinates, 100 + 20 and 50 + 0, while the last cell further down is
    // relative to the field.
    EXPECT_EQ(sprites[1].x, 120);
    EXPECT_EQ(sprites[1].y, 50);
    EXPECT_EQ(sprites[1].advance, 20);
    EXPECT_EQ(sprites[1].baseLine, 16);
    // The shadow has the outline's shape: it shows the outline plane of the set.
    const CTextField::CChar& second = Char(1);
    // The outline plane starts right after the glyph's 16 columns on the page. It is 18 wide, the
    // glyph plus one texel on either side.
    EXPECT_EQ(sprites[1].shadow.textureX, second.placement.position.x + 16);
    EXPECT_EQ(sprites[1].shadow.width, 18);
    EXPECT_EQ(sprites[1].shadow.alpha, 255);
    EXPECT_EQ(sprites[1].shadow.x, 120 + second.placement.set.shadow.x);
    EXPECT_EQ(sprites[1].glyph.alpha, 255);
    EXPECT_EQ(field.GetLineSprites(0, nullptr, sprites, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(field.GetLineSprites(0, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
    UINT untouched = 7;
    // A line that does not exist is no error, and the counter keeps its old value. The caller has
    // to set it beforehand.
    EXPECT_EQ(field.GetLineSprites(9, &untouched, sprites, nullptr, nullptr), S_OK);
    EXPECT_EQ(untouched, 7u);

    ASSERT_EQ(field.GetLastCharRect(&last), S_OK);
    // The fifth character covers 4 x 20 to 5 x 20.
    EXPECT_EQ(last.left, 80);
    EXPECT_EQ(last.top, 0);
    EXPECT_EQ(last.right, 100);
    EXPECT_EQ(last.bottom, 20);
}

struct LinkLog {
    std::vector<DWORD> events;
};

// Needs a log behind the link's user pointer. The result is ten times the event, which lets the
// test see that the field stored what the callback returned.
bool RecordLinkEvent(DWORD event, STextLinkEventInfo* info)
{
    static_cast<LinkLog*>(info->item->link->userData)->events.push_back(event);
    info->result = static_cast<int>(event) * 10;
    return true;
}

TEST_F(TextFieldLayoutTest, ALinkThatWrapsGetsTwoButtonsAndTheirEvents)
{
    // Declared before the field, so the control and its root item outlive the hit item the field
    // adds under them.
    GsUIF::CControl control;
    ASSERT_TRUE(control.InitRoot());
    CTextField linked;
    ASSERT_EQ(linked.Init(&device.graphics, &control, nullptr, 7), S_OK);
    ASSERT_NE(linked.GetHitItem(), nullptr);
    EXPECT_EQ(control.RootItem()->FindChild(7), linked.GetHitItem());
    ASSERT_EQ(pages.AddTextField(&linked), S_OK);
    ASSERT_EQ(linked.SetSize(100, 200), S_OK);
    STextAppendInfo text = Text("aaaaaa");
    text.height = 30;
    ASSERT_EQ(linked.AppendText(&text), S_OK);
    LinkLog log;
    // From position 1 over four characters. Three fit a line, so the link covers the last two of
    // the first line and the first two of the second: two buttons of 2 x 30 = 60.
    const STextLinkInfo link{0, 1, 4, RecordLinkEvent, &log};
    ASSERT_EQ(linked.AddLink(&link), S_OK);
    // The buttons are built here and not when the link is added; the callback is told once for
    // either of them.
    ASSERT_EQ(linked.UpdateGlyphs(false), S_OK);

    ASSERT_EQ(linked.GetLinkItems().size(), 2u);
    const STextLinkItem& first = *linked.GetLinkItems()[0];
    const STextLinkItem& second = *linked.GetLinkItems()[1];
    EXPECT_EQ(first.link, second.link) << "one link record";
    EXPECT_EQ(first.button->Id(), 0);
    EXPECT_EQ(second.button->Id(), 1) << "the continuation is numbered from the run count";
    EXPECT_EQ(first.button->X(), 30);
    EXPECT_EQ(first.button->Width(), 60);
    EXPECT_EQ(second.button->Y(), 30);
    EXPECT_EQ(second.button->Width(), 60);
    EXPECT_EQ(first.button->Form()->name, std::string("Button"));
    EXPECT_EQ(log.events, (std::vector<DWORD>{TEXT_LINK_BUILT, TEXT_LINK_BUILT}));

    struct Case {
        DWORD notification;
        DWORD event;
        int active;
    };
    log.events.clear();
    // The order matters. Notification 6 clears the active link, and the case after it has to set
    // it again. Different notifications may share an event, as 2 and 3 do.
    for (const Case c : {Case{2, 2, 1}, Case{4, 3, 1}, Case{5, 4, 1}, Case{6, 5, -1}, Case{3, 2, 1}, Case{9, 7, 1},
                         Case{10, 8, 1}, Case{14, 9, 1}, Case{15, 0, 1}}) {
        // The sender is the second button, which is why the active index is 1.
        GsUIF::ItemNotifyInfo notify{c.notification, second.button, 0, 0};
        linked.GetHitItem()->SendEvent(GsUIF::EV_NOTIFY, &notify);
        EXPECT_EQ(log.events.back(), c.event) << c.notification;
        EXPECT_EQ(linked.GetActiveLink(), c.active) << c.notification;
        EXPECT_EQ(linked.GetLinkResult(), static_cast<int>(c.event) * 10);
    }
    // Releasing the field also takes its hit item out of the root, so the control is not left with
    // a child that is gone.
    linked.Release();
    EXPECT_EQ(control.RootItem()->FindChild(7), nullptr);
}

TEST_F(TextFieldLayoutTest, LinksWithoutAHitItemStayWithoutButtons)
{
    const ReportRecorder reports;
    Append("ab", 20);
    const STextLinkInfo link{0, 0, 2, nullptr, nullptr};
    ASSERT_EQ(field.AddLink(&link), S_OK);
    // The link was accepted without a hit item. The layout reports this once, builds no buttons
    // and still places the text.
    LayOut(100, 100);
    EXPECT_EQ(reports.Count("リンクタグが利用できる状態に初期化されていません。"), 1u);
    EXPECT_TRUE(field.GetLinkItems().empty());
    EXPECT_EQ(Char(1).placement.set.glyph.width, 16) << "the text is still placed";
    EXPECT_EQ(field.AddLink(nullptr), E_INVALIDARG);
}

TEST_F(TextFieldLayoutTest, ADrawnFieldWithRubyMatchesItsPlanes)
{
    ASSERT_TRUE(FindsJapaneseFace(kGothic));
    STextAppendInfo text = Text("星の\n杖", 0);
    text.height = 24;
    text.attribute.colour = 0xFFFFFF;
    text.attribute.decoration = TEXT_DECO_SHADOW | TEXT_DECO_OUTLINE;
    text.attribute.shadowX = text.attribute.shadowY = 2;
    text.attribute.shadowAlpha = 160;
    text.attribute.outlineX = text.attribute.outlineY = 1;
    text.attribute.outlineColour = 0x400000;
    text.attribute.outlineAlpha = 255;
    text.attribute.quality = 6;
    ASSERT_EQ(field.AppendText(&text), S_OK);
    STextRubyRequest ruby{0, 0, 1, 1, "ほし", 0, 12, FW_NORMAL, text.attribute};
    ASSERT_EQ(field.AddRuby(&ruby), S_OK);
    // The ruby has a negative y within the field, so the field is moved down to keep it on the
    // screen.
    ASSERT_EQ(field.SetPosition(100, 120), S_OK);
    ASSERT_EQ(field.SetLineSpace(6), S_OK);
    LayOut(300, 200);

    CGraphics& graphics = device.graphics;
    graphics.SetClearColor(0x203040);
    graphics.Clear();
    ASSERT_EQ(graphics.BeginScene(), S_OK);
    graphics.ApplyDefaultStateBlock();
    graphics.SetPointSampling(0);
    ASSERT_EQ(field.Draw(255), S_OK);
    graphics.EndScene();
    std::vector<DWORD> drawn;
    ASSERT_EQ(D3D9ReadBackBuffer(device.Device(), drawn), D3D_OK);

    // Character positions are relative to the field, so its position is added. Ruby comes after
    // the characters, because blended shadows and outlines depend on the order.
    std::vector<ComposedChar> composed;
    for (const auto& character : field.GetChars())
        composed.push_back(ComposedChar{character.get(), &character->placement.set, 100 + character->x, 120 + character->y});
    for (const auto& r : field.GetRubyChars()) {
        // A ruby without a base has no position and is not drawn, so it would spoil the
        // comparison.
        ASSERT_NE(r->base, nullptr);
        composed.push_back(ComposedChar{r.get(), &r->placement.set, 100 + r->x, 120 + r->y});
    }
    const std::vector<DWORD> expected = ComposeText(composed, 800, 600, 0x403020);  // the clear colour 0x203040 is BGR
    EXPECT_EQ(field.GetLineCount(), 2u);
    EXPECT_LT(field.GetRubyChars()[0]->y, 0) << "the ruby sits above the first line";
    // Allows a rounding difference of one step per channel between device and software blending.
    EXPECT_LE(WorstChannelDifference(drawn, expected), 1);
}

}  // namespace
