/*
 * Appends script lines to a text field and uncovers the laid-out characters over time. SetText
 * asks the owner's callbacks for the styles, lets AppendLines fill the field and apply the
 * information buffers, then copies the field's line lengths into m_lineChars. Update moves
 * m_revealedLine and m_revealedChars along those lengths, and Draw shows what the two counters
 * have reached. Init has to succeed before SetText is accepted. SetText does not zero the
 * counters, so a second call carries on from the text already shown; Clear comes first when a page
 * is to start empty.
 */
#include "Common/TextControl/AdvText.h"

#include <algorithm>
#include <cstring>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/TextControl/TextCharDefColor.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/TextControl/TextFont.h"
#include "Common/TextControl/TextHyperlink.h"
#include "Common/TextControl/TextIndent.h"
#include "Common/TextControl/TextRuby.h"
#include "Common/TextControl/Utility_Text.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Window/MessageBox.h"

namespace {

// Counted in calls of Tick, not in elapsed time.
constexpr DWORD kStartDelay = 2;
constexpr DWORD kRunFlagBits = 0x3F;
constexpr DWORD kAlignmentOverrides = 0x10;
constexpr DWORD kSimpleStyleCleared = TEXT_DECO_SHADOW | TEXT_DECO_OUTLINE | TEXT_DECO_HOLLOW;
constexpr WORD kRubyWeight = 600;
constexpr DWORD kLineLengthSize = 4;
constexpr char kLineFeed = '\n';
constexpr char kOffsetOutOfRange[] = "追加オフセットが範囲外です。\n:%s=%u, offset=%u\n";

}  // namespace

CAdvText::~CAdvText()
{
    Release();
}

// The initialised flag is set last, so after a failure at any step past Release, SetText answers
// E_OBJECT_MISSING. The owner pointer is kept as given and handed to the callbacks, so it has to
// stay valid for as long as they can run.
HRESULT CAdvText::Init(const UINT maxLines, GsUIF::CControl* const control, GsUIF::CItem* const parent,
                       const WORD hitItemId, CTextFieldCharTextureBuffer* const pages,
                       const AdvTextBaseStyleCallback baseStyle, const AdvTextCharStyleCallback charStyle,
                       const TextColorCallback colour, void* const owner)
{
    if (maxLines == 0 || !pages || !baseStyle || !charStyle)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Release();
    m_pages = pages;
    HRESULT hr = m_field.Init(&g_Graphics, control, parent, hitItemId);
    if (SUCCEEDED(hr))
        hr = pages->AddTextField(&m_field);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_field.SetPosition(m_x, m_y);
    if (m_lineChars.size() != maxLines)
        m_lineChars.assign(maxLines, 0);
    // This drops a simple-style request as well, so SetSimpleStyle has to be called after Init to
    // count.
    m_flags = 0;
    m_startDelay = 0;
    m_charsAdded = 0;
    m_field.Clear();
    m_baseStyle = baseStyle;
    m_charStyle = charStyle;
    m_owner = owner;
    m_field.SetColorCallback(colour, owner);
    m_flags |= ADV_TEXT_INITIALISED;
    return S_OK;
}

void CAdvText::Release()
{
    m_field.Release();
    m_pages = nullptr;
    m_flags &= ~ADV_TEXT_INITIALISED;
}

// m_lineCount keeps its old value, which does no harm to Draw: with both counters at 0 there is
// neither a whole nor a partial line to show.
void CAdvText::Clear()
{
    m_field.Clear();
    m_revealedLine = 0;
    m_revealedChars = 0;
    m_accumulator = 0;
    m_charsAdded = 0;
}

HRESULT CAdvText::SetText(const int textNumber, const UINT lineCount, const BYTE* const lines, const UINT startLine,
                          const UINT startByte, const DWORD timePerChar, const SAdvTextInfoSets& sets)
{
    if (!lines || lineCount == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!(m_flags & ADV_TEXT_INITIALISED))
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    m_field.SetPosition(m_x, m_y);
    m_field.SetTextNumber(textNumber);
    SAdvTextStyle style{};
    SAdvTextCharStyle charStyle{};
    HRESULT hr = GetBaseStyle(&style, &charStyle);
    if (SUCCEEDED(hr))
        hr = AppendLines(style, charStyle, lineCount, lines, startLine, startByte, sets);
    if (FAILED(hr))
        return hr;
    // Laid-out lines, which need not match lineCount. m_lineChars keeps the size given to Init, so
    // a higher count is refused before the copy below could write past its end.
    const UINT laidOut = m_field.GetLineCount();
    if (laidOut > m_lineChars.size())
        return ReportError(SRC_LOC, E_FAIL);
    m_lineCount = laidOut;
    for (UINT line = 0; line < laidOut; ++line)
        m_lineChars[line] = static_cast<UINT>(m_field.GetLineCharCount(line));
    m_timePerChar = timePerChar;
    m_revealState = ADV_TEXT_REVEALING;
    if (timePerChar == 0)
        RevealAll();
    m_startDelay = kStartDelay;
    m_field.ShowHitItem(false);
    return S_OK;
}

// Skips to the start line, then passes each line through the name expansion into the field. A
// start line equal to lineCount is accepted: nothing is appended, yet the information buffers are
// still applied.
HRESULT CAdvText::AppendLines(const SAdvTextStyle& style, const SAdvTextCharStyle& charStyle, const UINT lineCount,
                              const BYTE* lines, const UINT startLine, const UINT startByte,
                              const SAdvTextInfoSets& sets)
{
    if (startLine > lineCount) {
        ReportError(SRC_LOC);
        MainWindowMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", kOffsetOutOfRange, "line", lineCount, startLine);
        return E_INVALIDARG;
    }
    if (m_flags & ADV_TEXT_SHOWN) {
        m_charsAdded = 0;
        m_flags &= ~ADV_TEXT_SHOWN;
    }
    STextAppendInfo info{};
    HRESULT hr = BuildAppendStyle(style, charStyle, &info);
    if (FAILED(hr))
        return hr;
    // Has to come before the lines are appended, since this attribute goes with each of them and
    // then on to the font and ruby buffers.
    ApplySimpleStyle(&info.attribute);

    // Steps over whole records. With lines of 5 and 7 bytes and startLine 1, the pointer moves 4 +
    // 5 = 9 bytes and stands on the length of the second.
    for (UINT line = 0; line < startLine; ++line)
        lines += kLineLengthSize + LoadLe32(lines);
    int column = 0;
    int added = 0;
    for (UINT line = startLine; line < lineCount; ++line) {
        DWORD length = LoadLe32(lines);
        const char* text = reinterpret_cast<const char*>(lines + kLineLengthSize);
        lines += kLineLengthSize + length;
        if (line == startLine) {
            // The length is unsigned, so a start byte beyond it would wrap the subtraction below
            // to a huge count. A start byte equal to the length passes and leaves an empty rest.
            if (length < startByte) {
                ReportError(SRC_LOC);
                MainWindowMessageBox(SRC_LOC, nullptr, MB_ICONERROR, "", kOffsetOutOfRange, "char", length,
                                     startByte);
                return E_FAIL;
            }
            column = CountMbcsChars(text, static_cast<int>(startByte));
            text += startByte;
            length -= startByte;
        }
        // The expanded line and a line feed.
        char expanded[TEXT_EXPANDED_LINE_SIZE + 1] = {};
        ExpandNamePlaceholders(expanded, text, static_cast<int>(length));
        if (line + 1 < lineCount)
            expanded[std::strlen(expanded)] = kLineFeed;
        info.text = expanded;
        hr = m_field.AppendText(&info);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        added += CountMbcsChars(expanded, static_cast<int>(std::strlen(expanded)));
    }
    // Comes before UpdateGlyphs, so that the glyphs are brought up to date with what the buffers
    // changed. info.text points to an array that is gone by now; only the attribute is still used.
    hr = ApplyInfoBuffers(style, charStyle, info.attribute, static_cast<WORD>(startLine), static_cast<WORD>(column),
                          sets);
    if (SUCCEEDED(hr))
        hr = m_field.UpdateGlyphs(false);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_charsAdded += added;
    return S_OK;
}

HRESULT CAdvText::BuildAppendStyle(const SAdvTextStyle& style, const SAdvTextCharStyle& charStyle,
                                   STextAppendInfo* const info)
{
    m_field.SetLayoutMode(0);
    m_field.SetLineSpace(charStyle.lineSpace);
    m_field.SetCharSpace(charStyle.charSpace);
    info->runFlags = m_runFlags;
    // With the override bit set, the style replaces the line bits and the other run flags stay.
    // For a mask of bits 0, 1 and 4, run flags 0x0E and alignment 0x11 give 0x0C | 0x11 = 0x1D.
    if (charStyle.alignment & kAlignmentOverrides)
        info->runFlags = (info->runFlags & ~TEXT_RUN_LINE_MASK) | (charStyle.alignment & TEXT_RUN_LINE_MASK);
    const HRESULT hr = GetCharStyle(&info->attribute, &style, &charStyle);
    if (FAILED(hr))
        return hr;
    info->faceId = charStyle.faceId;
    info->height = charStyle.size;
    info->weight = charStyle.weight;
    return S_OK;
}

// The line and column tell the buffers where in the page the appended text begins. The first
// failure stops the rest, with the earlier buffers already applied.
HRESULT CAdvText::ApplyInfoBuffers(const SAdvTextStyle& style, const SAdvTextCharStyle& charStyle,
                                   const STextCharAttr& attribute, const WORD textLine, const WORD column,
                                   const SAdvTextInfoSets& sets)
{
    HRESULT hr = S_OK;
    if (sets.font)
        hr = sets.font->Apply(&m_field, textLine, column, attribute.quality, style.size, charStyle.size,
                              style.colour, charStyle.colour, style.subColour, charStyle.subColour);
    if (SUCCEEDED(hr) && sets.ruby)
        hr = sets.ruby->Apply(&m_field, textLine, column, charStyle.faceId, charStyle.rubySize, kRubyWeight,
                              &attribute);
    if (SUCCEEDED(hr) && sets.hyperlink)
        hr = sets.hyperlink->Apply(&m_field, textLine, column);
    if (SUCCEEDED(hr) && sets.indent)
        hr = sets.indent->Apply(&m_field, textLine, column);
    if (SUCCEEDED(hr) && sets.charDefColor)
        hr = sets.charDefColor->Apply(&m_field, textLine, column);
    return hr;
}

void CAdvText::ApplySimpleStyle(STextCharAttr* const attribute)
{
    if (m_flags & ADV_TEXT_SIMPLE_REQUESTED) {
        attribute->decoration &= ~kSimpleStyleCleared;
        attribute->quality = 0;
        m_flags |= ADV_TEXT_SIMPLE_APPLIED;
    } else {
        m_flags &= ~ADV_TEXT_SIMPLE_APPLIED;
    }
}

HRESULT CAdvText::Update(const DWORD elapsed)
{
    // Idle and complete texts have nothing to update.
    if (m_revealState == ADV_TEXT_REVEALING)
        Tick(elapsed);
    return S_OK;
}

// Once the start delay is over, time is turned into characters in steps of m_timePerChar and the
// remainder waits in m_accumulator. With 20 per character and 50 elapsed, two steps are made and
// 10 stay for the next call.
void CAdvText::Tick(const DWORD elapsed)
{
    if (m_revealMode == ADV_REVEAL_AT_ONCE) {
        ShowAll();
        return;
    }
    if (m_startDelay > 0) {
        --m_startDelay;
        return;
    }
    m_accumulator += elapsed;
    // Entries past m_lineCount can be left from an earlier, longer text, so the search stops at
    // the lines in use.
    const UINT longest = m_lineCount > 0 ? *std::max_element(m_lineChars.begin(), m_lineChars.begin() + m_lineCount) : 0;
    bool ended = false;
    while (!ended && m_accumulator >= m_timePerChar) {
        m_accumulator -= m_timePerChar;
        ++m_revealedChars;
        if (m_revealMode == ADV_REVEAL_BY_COLUMN) {
            // Ends one step past the longest line: counted from 0, lines of 4 and 7 characters end
            // at the eighth step.
            ended = m_revealedChars > longest;
        } else if (m_revealedLine >= m_lineCount || m_revealedChars > m_lineChars[m_revealedLine]) {
            // The step that overruns a line shows the first character of the next one, so moving
            // on costs no extra time. An empty line between two others still takes one step.
            ++m_revealedLine;
            m_revealedChars = 1;
            ended = m_revealedLine >= m_lineCount;
        }
    }
    if (ended)
        ShowAll();
}

// In line mode the counters rest on the end of the last line, the point from which text appended
// later is revealed.
void CAdvText::RevealAll()
{
    if (m_lineCount > 0) {
        m_revealedLine = m_lineCount - 1;
        m_revealedChars = m_revealMode == ADV_REVEAL_BY_COLUMN ? ADV_TEXT_ALL_CHARS : m_lineChars[m_lineCount - 1];
    } else {
        m_revealedLine = 0;
        m_revealedChars = 0;
    }
    m_flags |= ADV_TEXT_SHOWN;
    m_revealState = ADV_TEXT_COMPLETE;
}

// The hit item is turned on ahead of the state test. A text with zero time per character, which
// SetText completes at once with its hit item hidden, therefore gets it back here although the
// answer is S_FALSE.
HRESULT CAdvText::ShowAll()
{
    m_field.ShowHitItem(true);
    if (m_revealState != ADV_TEXT_REVEALING)
        return S_FALSE;
    RevealAll();
    return S_OK;
}

HRESULT CAdvText::Draw()
{
    if (m_revealedLine > m_lineCount)
        return ReportError(SRC_LOC, E_FAIL);
    HRESULT hr = S_OK;
    if (m_revealMode != ADV_REVEAL_BY_COLUMN) {
        for (UINT line = 0; line < m_revealedLine && SUCCEEDED(hr); ++line)
            hr = m_field.DrawLine(line, ADV_TEXT_ALL_CHARS, m_alpha);
        if (SUCCEEDED(hr) && m_revealedChars != 0)
            hr = m_field.DrawLine(m_revealedLine, m_revealedChars, m_alpha);
    } else if (m_revealedChars != 0) {
        for (UINT line = 0; line < m_lineCount && SUCCEEDED(hr); ++line)
            hr = m_field.DrawLine(line, m_revealedChars, m_alpha);
    }
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// The counters are not converted: m_revealedChars counts within one line in line mode but across
// every line in column mode, so the mode belongs before SetText.
HRESULT CAdvText::SetRevealMode(const BYTE mode)
{
    if (mode > ADV_REVEAL_BY_COLUMN)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_revealMode = mode;
    return S_OK;
}

HRESULT CAdvText::SetAttributeBits(const DWORD bits)
{
    if (bits & ~kRunFlagBits)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_runFlags = static_cast<WORD>(bits);
    return S_OK;
}

HRESULT CAdvText::SetPosition(const LONG x, const LONG y)
{
    m_x = x;
    m_y = y;
    return m_field.SetPosition(x, y);
}

// Only records the request. The attributes follow at the next SetText or ApplyColors, and until
// then the requested and applied flags can differ.
void CAdvText::SetSimpleStyle(const bool on)
{
    if (on)
        m_flags |= ADV_TEXT_SIMPLE_REQUESTED;
    else
        m_flags &= ~ADV_TEXT_SIMPLE_REQUESTED;
}

// An empty field succeeds without asking the owner. The change mask holds just decoration and
// quality, so face, size and weight are not part of the change. Without redraw, the glyphs wait
// for a later UpdateGlyphs.
HRESULT CAdvText::ApplyColors(const bool redraw)
{
    m_field.SetPosition(m_x, m_y);
    if (m_field.GetLineCount() == 0)
        return S_OK;
    SAdvTextStyle style{};
    SAdvTextCharStyle charStyle{};
    STextAttrChange change{};
    change.count = TEXT_CHANGE_TO_END;
    change.mask = TEXT_CHANGE_DECORATION | TEXT_CHANGE_QUALITY;
    HRESULT hr = GetBaseStyle(&style, &charStyle);
    if (SUCCEEDED(hr))
        hr = GetCharStyle(&change.attribute, &style, &charStyle);
    if (FAILED(hr))
        return hr;
    ApplySimpleStyle(&change.attribute);
    hr = m_field.ChangeCharAttr(&change);
    if (SUCCEEDED(hr) && redraw)
        hr = m_field.UpdateGlyphs(true);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CAdvText::GetTextRect(RECT* const rect)
{
    if (!rect)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return m_field.GetTextRect(rect, true);
}

HRESULT CAdvText::GetBaseStyle(SAdvTextStyle* const style, SAdvTextCharStyle* const charStyle) const
{
    if (!m_baseStyle)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return m_baseStyle(style, charStyle, m_owner);
}

// Takes the styles that GetBaseStyle has filled, so it is called second, both when appending and
// in ApplyColors.
HRESULT CAdvText::GetCharStyle(STextCharAttr* const attribute, const SAdvTextStyle* const style,
                               const SAdvTextCharStyle* const charStyle) const
{
    if (!m_charStyle)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return m_charStyle(attribute, style, charStyle, m_owner);
}
