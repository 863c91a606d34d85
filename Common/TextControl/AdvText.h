#pragma once
// One block of adventure text in a message window: the script's lines appended
// to a text field with the protagonist's name put in, the information buffers
// applied, and the laid-out characters revealed over time.

#include <vector>

#include "Common/TextControl/TextField.h"
#include "Lib/app/DebugHierarchy.h"

class CTextCharDefColorInfoBuffer;
class CTextFieldCharTextureBuffer;
class CTextFontInfoBuffer;
class CTextHyperlinkInfoBuffer;
class CTextIndentInfoBuffer;
class CTextRubyInfoBuffer;

// The style of the whole text, filled by the owner.
struct SAdvTextStyle {
    DWORD faceId;
    WORD size;
    LONG charSpace;
    LONG lineSpace;
    DWORD colour;
    DWORD subColour;
};

// The style the characters are appended in, filled by the owner.
struct SAdvTextCharStyle {
    DWORD faceId;
    WORD size;
    WORD rubySize;
    WORD weight;
    WORD rubyWeight;
    LONG charSpace;
    LONG lineSpace;
    LONG lineHeight;
    DWORD alignment;  // with bit 4 its bits 0, 1 and 4 replace those of the run flags
    DWORD colour;
    DWORD subColour;  // the shadow and outline colour
    BYTE quality;
    bool decoration;
};

// The information buffers that go with a text; any may be null.
struct SAdvTextInfoSets {
    const CTextFontInfoBuffer* font;
    const CTextRubyInfoBuffer* ruby;
    const CTextHyperlinkInfoBuffer* hyperlink;
    const CTextIndentInfoBuffer* indent;
    const CTextCharDefColorInfoBuffer* charDefColor;
};

// (style of the whole text or null, character style or null, owner)
using AdvTextBaseStyleCallback = HRESULT (*)(SAdvTextStyle* style, SAdvTextCharStyle* charStyle, void* owner);
// (attribute, style of the whole text, character style, owner)
using AdvTextCharStyleCallback = HRESULT (*)(STextCharAttr* attribute, const SAdvTextStyle* style,
                                             const SAdvTextCharStyle* charStyle, void* owner);

// State flags.
constexpr DWORD ADV_TEXT_INITIALISED = 0x1;
constexpr DWORD ADV_TEXT_SHOWN = 0x2;
constexpr DWORD ADV_TEXT_SIMPLE_REQUESTED = 0x100;
constexpr DWORD ADV_TEXT_SIMPLE_APPLIED = 0x200;

// Reveal modes.
constexpr BYTE ADV_REVEAL_BY_LINE = 0;
constexpr BYTE ADV_REVEAL_AT_ONCE = 1;
constexpr BYTE ADV_REVEAL_BY_COLUMN = 2;

// Reveal states.
constexpr DWORD ADV_TEXT_IDLE = 0;
constexpr DWORD ADV_TEXT_REVEALING = 1;
constexpr DWORD ADV_TEXT_COMPLETE = 2;

constexpr UINT ADV_TEXT_OPAQUE = 256;
constexpr UINT ADV_TEXT_ALL_CHARS = 0xFFFFFFFF;

class CAdvText : public virtual CDebugHierarchy {
public:
    CAdvText() = default;
    ~CAdvText() override;
    CAdvText(const CAdvText&) = delete;
    CAdvText& operator=(const CAdvText&) = delete;

    HRESULT Init(UINT maxLines, GsUIF::CControl* control, GsUIF::CItem* parent, WORD hitItemId,
                 CTextFieldCharTextureBuffer* pages, AdvTextBaseStyleCallback baseStyle,
                 AdvTextCharStyleCallback charStyle, TextColorCallback colour, void* owner);
    void Release();
    // Empties the text and the reveal counters; the reveal state stays.
    void Clear();
    // Appends the lines from (startLine, startByte) on and starts their reveal.
    // The lines are the page's {32-bit length, bytes} records back to back.
    HRESULT SetText(int textNumber, UINT lineCount, const BYTE* lines, UINT startLine, UINT startByte,
                    DWORD timePerChar, const SAdvTextInfoSets& sets);
    HRESULT Update(DWORD elapsed);
    HRESULT Draw();
    // 1 when the text was not being revealed.
    HRESULT ShowAll();
    bool IsRevealing() const { return m_revealState == ADV_TEXT_REVEALING; }
    HRESULT SetRevealMode(BYTE mode);
    HRESULT SetAttributeBits(DWORD bits);
    HRESULT SetPosition(LONG x, LONG y);
    HRESULT SetSize(LONG width, LONG height) { return m_field.SetSize(width, height); }
    void SetAlpha(UINT value) { m_alpha = value > ADV_TEXT_OPAQUE ? ADV_TEXT_OPAQUE : value; }
    void ShowHitItem(bool show) { m_field.ShowHitItem(show); }
    void SetSimpleStyle(bool on);
    bool IsSimpleStyleRequested() const { return (m_flags & ADV_TEXT_SIMPLE_REQUESTED) != 0; }
    bool IsSimpleStyleApplied() const { return (m_flags & ADV_TEXT_SIMPLE_APPLIED) != 0; }
    // Applies the owner's character style to every character again.
    HRESULT ApplyColors(bool redraw);
    HRESULT GetTextRect(RECT* rect);
    HRESULT GetBaseStyle(SAdvTextStyle* style, SAdvTextCharStyle* charStyle) const;
    HRESULT GetCharStyle(STextCharAttr* attribute, const SAdvTextStyle* style, const SAdvTextCharStyle* charStyle) const;

    // Characters appended since the page was last shown whole.
    int GetCharsAdded() const { return m_charsAdded; }
    DWORD GetFlags() const { return m_flags; }
    DWORD GetRevealState() const { return m_revealState; }
    UINT GetLineCount() const { return m_lineCount; }
    UINT GetRevealedLine() const { return m_revealedLine; }
    UINT GetRevealedChars() const { return m_revealedChars; }
    UINT GetAlpha() const { return m_alpha; }
    CTextField& Field() { return m_field; }

private:
    HRESULT AppendLines(const SAdvTextStyle& style, const SAdvTextCharStyle& charStyle, UINT lineCount,
                        const BYTE* lines, UINT startLine, UINT startByte, const SAdvTextInfoSets& sets);
    HRESULT BuildAppendStyle(const SAdvTextStyle& style, const SAdvTextCharStyle& charStyle, STextAppendInfo* info);
    HRESULT ApplyInfoBuffers(const SAdvTextStyle& style, const SAdvTextCharStyle& charStyle,
                             const STextCharAttr& attribute, WORD textLine, WORD column, const SAdvTextInfoSets& sets);
    // Clears the decorations and the quality in simplified style, and records whether it did.
    void ApplySimpleStyle(STextCharAttr* attribute);
    void Tick(DWORD elapsed);
    // The whole page revealed.
    void RevealAll();

    DWORD m_flags = 0;
    LONG m_x = 0;
    LONG m_y = 0;
    std::vector<UINT> m_lineChars;  // its size is the line capacity
    UINT m_lineCount = 0;
    UINT m_revealedLine = 0;
    UINT m_revealedChars = 0;  // mode 2: of every line, ADV_TEXT_ALL_CHARS for all
    DWORD m_accumulator = 0;
    DWORD m_timePerChar = 0;
    DWORD m_startDelay = 0;
    BYTE m_revealMode = ADV_REVEAL_BY_LINE;
    WORD m_runFlags = TEXT_DEFAULT_RUN_FLAGS;
    UINT m_alpha = ADV_TEXT_OPAQUE;
    int m_charsAdded = 0;
    CTextField m_field;
    CTextFieldCharTextureBuffer* m_pages = nullptr;
    AdvTextBaseStyleCallback m_baseStyle = nullptr;
    AdvTextCharStyleCallback m_charStyle = nullptr;
    void* m_owner = nullptr;
    DWORD m_revealState = ADV_TEXT_IDLE;
};
