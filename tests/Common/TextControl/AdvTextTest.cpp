/*
 * Drives a text object through its timed reveal and checks what is revealed, drawn and styled. The
 * fixture supplies two style callbacks, Set lays out lines as page data and starts a text, and
 * Steps advances the time and notes the progress after each update. DrawnChars counts the glyphs
 * of a real draw by recording the device's calls. A text set at a later start position continues
 * the page already there, which several tests use to tell old characters from new ones.
 */
#include "Common/TextControl/AdvText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/TextControl/TextCharDefColor.h"
#include "Common/TextControl/TextFieldChar.h"
#include "Common/TextControl/TextFont.h"
#include "Lib/app/GameResult.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/BoxFontTextTest.h"
#include "support/MessageBoxRecorder.h"
#include "support/PageLines.h"
#include "support/ReportRecorder.h"

namespace {

class AdvTextTest : public BoxFontTextTest {
protected:
    AdvTextTest() : BoxFontTextTest(&g_Graphics) {}

    void SetUp() override
    {
        BoxFontTextTest::SetUp();
        // The fixture passes itself as the owner that the callbacks get back.
        // RefusedPagesStartNoReveal relies on the 4 with its page of five lines.
        ASSERT_EQ(text.Init(4, nullptr, nullptr, 100, &pages, BaseStyle, CharStyle, nullptr, this), S_OK);
        ASSERT_EQ(text.SetSize(800, 600), S_OK);
    }
    void TearDown() override
    {
        // The text was given a pointer to the inherited pages, so it is released before the base
        // class tears down.
        text.Release();
        BoxFontTextTest::TearDown();
    }

    // The alignment is read from the fixture at the time of the call, so a test has to set it
    // before it calls Set.
    static HRESULT BaseStyle(SAdvTextStyle* style, SAdvTextCharStyle* charStyle, void* owner)
    {
        const auto* const test = static_cast<AdvTextTest*>(owner);
        *style = {kBoxFace, 20, 0, 0, 0xFFFFFF, 0};
        *charStyle = {kBoxFace, 20, 10, FW_NORMAL, FW_NORMAL, 0, 0, 0, test->alignment, 0x00FF00, 0x000080, 6, true};
        return S_OK;
    }
    // Turns the character style into attributes. The shadow depends on the decoration flag and the
    // quality is copied, which lets the tests see whether the simplified style reached this point.
    static HRESULT CharStyle(STextCharAttr* attribute, const SAdvTextStyle*, const SAdvTextCharStyle* charStyle, void*)
    {
        *attribute = {};
        attribute->colour = charStyle->colour;
        attribute->decoration = charStyle->decoration ? TEXT_DECO_SHADOW : 0;
        attribute->quality = charStyle->quality;
        attribute->shadowX = attribute->shadowY = 2;
        attribute->shadowColour = charStyle->subColour;
        attribute->shadowAlpha = 200;
        return S_OK;
    }

    HRESULT Set(const std::vector<std::string>& lines, UINT startLine, UINT startByte, DWORD timePerChar,
                const SAdvTextInfoSets& sets = {})
    {
        // The page data stays in a member, so the buffer remains valid after the call until the
        // next Set replaces it.
        page = PageLines(lines);
        return text.SetText(7, static_cast<UINT>(lines.size()), page.data(), startLine, startByte, timePerChar, sets);
    }
    // (revealed line, revealed characters) after each update of the given time.
    std::vector<std::pair<UINT, UINT>> Steps(int updates, DWORD elapsed)
    {
        std::vector<std::pair<UINT, UINT>> steps;
        for (int i = 0; i < updates; ++i) {
            EXPECT_EQ(text.Update(elapsed), S_OK);
            steps.emplace_back(text.GetRevealedLine(), text.GetRevealedChars());
        }
        return steps;
    }
    // Characters the next draw puts on the screen (glyph quads only: no decorations).
    UINT DrawnChars()
    {
        // Recording covers just this draw: it is switched on before the scene and off after the
        // calls are taken.
        D3D9RecordCalls(g_Graphics.GetDevice(), true);
        EXPECT_EQ(g_Graphics.BeginScene(), S_OK);
        EXPECT_EQ(text.Draw(), S_OK);
        g_Graphics.EndScene();
        UINT triangles = 0;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(g_Graphics.GetDevice()))
            if (call.kind == D3D9CallKind::Draw)
                triangles += call.primitiveCount;
        D3D9RecordCalls(g_Graphics.GetDevice(), false);
        // A glyph is a quad of two triangles. The result is a number of characters only in the
        // simple style, since shadows would add quads of their own.
        return triangles / 2;
    }
    const CTextField::CChar& Char(size_t n) { return *text.Field().GetChars()[n]; }

    DWORD alignment = 0;
    std::vector<BYTE> page;
    CAdvText text;
};

using Reveal = std::vector<std::pair<UINT, UINT>>;

TEST_F(AdvTextTest, TimeZeroShowsThePageAtTheFirstDraw)
{
    text.SetSimpleStyle(true);  // plain glyphs, one quad a character
    ASSERT_EQ(Set({"ab", "xya"}, 0, 0, 0), S_OK);
    EXPECT_FALSE(text.IsRevealing());
    EXPECT_EQ(text.GetRevealState(), ADV_TEXT_COMPLETE);
    // Five glyphs for six characters added, because the line feed after "ab" draws nothing.
    EXPECT_EQ(DrawnChars(), 5u);
    EXPECT_EQ(text.GetCharsAdded(), 6) << "the appended line feed counts";
}

TEST_F(AdvTextTest, LineByLineRevealWaitsTwoUpdatesThenTypes)
{
    ASSERT_EQ(Set({"ab", "xy", "ab"}, 0, 0, 100), S_OK);
    EXPECT_TRUE(text.IsRevealing());
    // The first two updates reveal nothing; after them each 100 ms shows one character. Moving to
    // the next line costs no extra step, so (0, 2) is followed by (1, 1).
    EXPECT_EQ(Steps(9, 100), (Reveal{{0, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 2}}));
    EXPECT_FALSE(text.IsRevealing());
    EXPECT_TRUE(text.GetFlags() & ADV_TEXT_SHOWN);
    EXPECT_EQ(text.ShowAll(), S_FALSE) << "nothing left to show";

    // Time carries over between updates; a long update takes several steps.
    text.Clear();
    ASSERT_EQ(Set({"ab", "xy", "ab"}, 0, 0, 100), S_OK);
    // The two waiting updates do not count toward the typing time. The third brings 70 ms, the
    // fourth 140, which shows one character and leaves 40, the fifth 110, which shows another and
    // leaves 10.
    EXPECT_EQ(Steps(5, 70), (Reveal{{0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 2}}));
    // With the 10 ms left over there are 260 ms, enough for two characters at once: x and y of the
    // second line.
    EXPECT_EQ(Steps(1, 250), (Reveal{{1, 2}}));
}

TEST_F(AdvTextTest, ASecondTextContinuesTheRevealAndCountsItsOwnCharacters)
{
    text.SetSimpleStyle(true);
    ASSERT_EQ(Set({"ab"}, 0, 0, 0), S_OK);
    EXPECT_EQ(text.GetCharsAdded(), 2);
    // Starts at byte 2, behind the "ab" already shown, so the reveal begins at 2 characters and
    // only x and y are typed.
    ASSERT_EQ(Set({"abxy"}, 0, 2, 100), S_OK);
    EXPECT_EQ(text.GetCharsAdded(), 2) << "the first text was shown whole";
    EXPECT_EQ(Steps(4, 100), (Reveal{{0, 2}, {0, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(DrawnChars(), 4u);

    // The next text starts at the end of the last line, which now ends with a
    // line feed; following a text still being revealed, it adds to the count.
    ASSERT_EQ(Set({"abxy", "ab"}, 0, 4, 100), S_OK);
    // The 2 are x and y; the 3 are the line feed now ending the first line and the two characters
    // of the second.
    EXPECT_EQ(text.GetCharsAdded(), 2 + 3);
    EXPECT_EQ(Steps(3, 100), (Reveal{{0, 4}, {0, 4}, {1, 1}}));
}

TEST_F(AdvTextTest, ColumnModeGrowsEveryLineTogether)
{
    ASSERT_EQ(text.SetRevealMode(ADV_REVEAL_BY_COLUMN), S_OK);
    text.SetSimpleStyle(true);
    ASSERT_EQ(Set({"a", "xyab"}, 0, 0, 10), S_OK);
    EXPECT_EQ(Steps(2, 10), (Reveal{{0, 0}, {0, 0}}));
    EXPECT_EQ(Steps(1, 10), (Reveal{{0, 1}}));
    // One column shows the a and the x. With the second column the short line has no more to give,
    // so just the y joins them.
    EXPECT_EQ(DrawnChars(), 2u);
    EXPECT_EQ(Steps(1, 10), (Reveal{{0, 2}}));
    EXPECT_EQ(DrawnChars(), 3u);
    // The fourth column completes the longer line, and one more update then switches to the final
    // state, where every line counts as fully shown.
    EXPECT_EQ(Steps(3, 10), (Reveal{{0, 3}, {0, 4}, {1, ADV_TEXT_ALL_CHARS}}));
    EXPECT_FALSE(text.IsRevealing());
    EXPECT_EQ(DrawnChars(), 5u);
}

TEST_F(AdvTextTest, AtOnceModeShowsAllAtTheFirstUpdate)
{
    ASSERT_EQ(text.SetRevealMode(ADV_REVEAL_AT_ONCE), S_OK);
    ASSERT_EQ(Set({"ab", "xy"}, 0, 0, 100), S_OK);
    EXPECT_TRUE(text.IsRevealing());
    // Even an update of 0 ms completes the page, but it takes that update: straight after Set the
    // text is still revealing.
    EXPECT_EQ(Steps(1, 0), (Reveal{{1, 2}}));
    EXPECT_FALSE(text.IsRevealing());

    const ReportRecorder reports;
    EXPECT_EQ(text.SetRevealMode(3), E_INVALIDARG);
    // The accepted bits are the six of 0x3F; the next one up, 0x40, is refused.
    EXPECT_EQ(text.SetAttributeBits(0x40), E_INVALIDARG);
    EXPECT_EQ(text.SetAttributeBits(0x3F), S_OK);
    text.SetAlpha(300);
    // Values above 256 are lowered to 256, so the full alpha is one more than the largest byte.
    EXPECT_EQ(text.GetAlpha(), 256u);
    text.SetAlpha(255);
    EXPECT_EQ(text.GetAlpha(), 255u);
}

TEST_F(AdvTextTest, RefusedPagesStartNoReveal)
{
    const ReportRecorder reports;
    const MessageBoxRecorder boxes;
    EXPECT_EQ(Set({"a", "a", "a", "a", "a"}, 0, 0, 100), E_FAIL);
    EXPECT_EQ(text.GetRevealState(), ADV_TEXT_IDLE);

    text.Clear();
    EXPECT_EQ(Set({"ab"}, 2, 0, 100), E_INVALIDARG);
    EXPECT_TRUE(boxes.Shown(":line=1, offset=2"));
    EXPECT_EQ(Set({"ab"}, 0, 3, 100), E_FAIL);
    EXPECT_TRUE(boxes.Shown(":char=2, offset=3"));
    EXPECT_EQ(text.GetRevealState(), ADV_TEXT_IDLE);
    // A text of no lines is refused although the page data from the last Set is still there.
    EXPECT_EQ(text.SetText(0, 0, page.data(), 0, 0, 0, {}), E_INVALIDARG);

    CAdvText loose;
    EXPECT_EQ(loose.SetText(0, 1, page.data(), 0, 0, 0, {}), E_OBJECT_MISSING);
    // A refused Init leaves the object unusable, as the next call shows.
    EXPECT_EQ(loose.Init(0, nullptr, nullptr, 1, &pages, BaseStyle, CharStyle, nullptr, this), E_INVALIDARG);
    EXPECT_EQ(loose.GetBaseStyle(nullptr, nullptr), E_OBJECT_MISSING);
}

TEST_F(AdvTextTest, BuffersApplyFromWhereTheNewTextBegins)
{
    CTextFontInfoBuffer fonts;
    // The two records differ in position, 0 and 2, and in whether they ask for the base colour;
    // the second text starts exactly at 2.
    const STextFontInfo early{TEXT_FACE_KEEP, 0, 0, 1, 6, TEXT_COLOUR_KEEP, TEXT_COLOUR_KEEP};
    const STextFontInfo late{TEXT_FACE_KEEP, 0, 2, 1, 6, TEXT_COLOUR_BASE, TEXT_COLOUR_KEEP};
    ASSERT_EQ(fonts.Add(&early), S_OK);
    ASSERT_EQ(fonts.Add(&late), S_OK);
    CTextCharDefColorInfoBuffer colours;
    ASSERT_EQ(colours.Add(0, 3, 4), S_OK);
    ASSERT_EQ(Set({"ab"}, 0, 0, 0), S_OK);
    ASSERT_EQ(Set({"abxy"}, 0, 2, 0, {&fonts, nullptr, nullptr, nullptr, &colours}), S_OK);
    EXPECT_EQ(Char(0).height, 20) << "the record before the new text is not applied again";
    // Size code 6 doubles the height of 20 that BaseStyle gives.
    EXPECT_EQ(Char(2).height, 40);
    EXPECT_EQ(Char(2).baseColour, 0xFFFFFFu) << "the base colour is the whole text's";
    // This character belongs to the first text and keeps the colour from the character style,
    // although the late record asks for the base colour.
    EXPECT_EQ(Char(1).baseColour, 0x00FF00u);
    EXPECT_EQ(Char(3).colourDefinition, 4);
}

TEST_F(AdvTextTest, SimplifiedStyleDropsDecorationsUntilColoursAreAppliedAgain)
{
    // Has to come before Set, as BaseStyle reads it while the text is being styled.
    alignment = 0x12;
    text.SetSimpleStyle(true);
    ASSERT_EQ(Set({"ab"}, 0, 0, 0), S_OK);
    EXPECT_TRUE(text.IsSimpleStyleApplied());
    // CharStyle asks for a shadow and quality 6, so both zeros come from the simplified style.
    EXPECT_EQ(Char(0).Attribute().decoration & TEXT_DECO_SHADOW, 0u);
    EXPECT_EQ(Char(0).Attribute().quality, 0);
    EXPECT_EQ(Char(0).runFlags & TEXT_RUN_LINE_MASK, 0x12u) << "the alignment word's line bits";

    text.SetSimpleStyle(false);
    EXPECT_TRUE(text.IsSimpleStyleApplied()) << "until the colours are applied";
    // Changing the setting leaves the existing characters as they are; applying the colours gives
    // them their shadow and quality back.
    ASSERT_EQ(text.ApplyColors(true), S_OK);
    EXPECT_FALSE(text.IsSimpleStyleApplied());
    EXPECT_NE(Char(1).Attribute().decoration & TEXT_DECO_SHADOW, 0u);
    EXPECT_EQ(Char(1).Attribute().quality, 6);

    RECT rect{};
    ASSERT_EQ(text.SetPosition(30, 40), S_OK);
    ASSERT_EQ(text.GetTextRect(&rect), S_OK);
    // A lower bound is enough, since the glyphs may begin a little inside the text's position.
    EXPECT_GE(rect.left, 30);
    EXPECT_GE(rect.top, 40);
}

}  // namespace
