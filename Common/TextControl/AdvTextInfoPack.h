#pragma once
// The adventure's text state of message window 0: the current text page with
// its information buffers, the identity of the current text, the script's
// colour and face overrides, and the window's placement and skin. Saved as the
// block "ATxI" followed by its nine sub-blocks.

#include "Common/TextControl/TextCharDefColor.h"
#include "Common/TextControl/TextFont.h"
#include "Common/TextControl/TextHyperlink.h"
#include "Common/TextControl/TextIndent.h"
#include "Common/TextControl/TextRuby.h"
#include "Lib/user/UmeBinaryTextScript.h"
#include "Platform/Win32Types.h"

constexpr size_t ADV_TEXT_FILE_NAME_MAX = 128;
constexpr size_t ADV_TEXT_SKIN_NAME_MAX = 64;
constexpr LONG ADV_TEXT_DEFAULT = -1;
constexpr DWORD ADV_TEXT_PAGE_LINE_MAX = 1024;
// The block head: tag, fields and CRC.
constexpr DWORD ADV_TEXT_INFO_HEAD_SIZE = 241;

// Runtime flags: a page is open in the window.
constexpr DWORD ADV_TEXT_PAGE_OPEN = 0x1;
// Page flags: the page's first line is the speaker's name.
constexpr DWORD ADV_TEXT_PAGE_NAMED = 0x1;
// Text mode word: the mode in the low 4 bits; in mode 2 the switches below.
constexpr DWORD ADV_TEXT_MODE_MASK = 0xF;
constexpr DWORD ADV_TEXT_MODE_AUTO_BREAK = 0x20;
constexpr DWORD ADV_TEXT_MODE_NAME = 0x40;

// The end of the page before the current text; not saved.
struct SAdvTextLineInfo {
    WORD lastLine;
    WORD lastLineChars;
    DWORD lastLineBytes;
};

class CAdvTextInfoPack {
public:
    CAdvTextInfoPack();
    virtual ~CAdvTextInfoPack() = default;
    CAdvTextInfoPack(const CAdvTextInfoPack&) = default;
    CAdvTextInfoPack& operator=(const CAdvTextInfoPack&) = default;
    CAdvTextInfoPack(CAdvTextInfoPack&&) = default;
    CAdvTextInfoPack& operator=(CAdvTextInfoPack&&) = default;

    HRESULT WriteBlock(HANDLE file) const;
    // A failed read leaves the pack as it was; the line info is 0 after a load.
    HRESULT ReadBlock(HANDLE file);
    // Empties the page; the file name, the modes, the placement and the skin stay.
    void Reset();
    // A name over 128 bytes is cut and answers STRSAFE_E_INSUFFICIENT_BUFFER.
    HRESULT SetTextSource(DWORD textNumber, LPCSTR fileName);
    // At most 64 bytes; null or longer gives E_INVALIDARG.
    HRESULT SetSkinName(LPCSTR name);
    void UpdateLineInfo();
    // Marks what the page shows so far, so that the next text replaces only what follows.
    void SetAllShown();
    bool IsAutoLineBreak() const;
    bool IsNameAllowed() const;

    DWORD RuntimeFlags() const { return m_runtimeFlags; }
    void SetRuntimeFlags(DWORD flags) { m_runtimeFlags = flags; }
    DWORD PageFlags() const { return m_pageFlags; }
    void SetPageFlags(DWORD flags) { m_pageFlags = flags; }
    DWORD VoiceId() const { return m_voiceId; }
    void SetVoiceId(DWORD id) { m_voiceId = id; }
    DWORD TextNumber() const { return m_textNumber; }
    LPCSTR GetFileName() const { return m_fileName; }
    DWORD TextMode() const { return m_textMode; }
    void SetTextMode(DWORD mode) { m_textMode = mode; }
    BYTE RevealMode() const { return m_revealMode; }
    void SetRevealMode(BYTE mode) { m_revealMode = mode; }
    LONG TextColor() const { return m_textColor; }
    void SetTextColor(LONG colour) { m_textColor = colour; }
    LONG FontFace() const { return m_fontFace; }
    void SetFontFace(LONG face) { m_fontFace = face; }
    LPCSTR GetSkinName() const { return m_skinName; }
    POINT WindowPosition() const { return m_position; }
    void SetWindowPosition(POINT position) { m_position = position; }
    SIZE WindowSize() const { return m_size; }
    void SetWindowSize(SIZE size) { m_size = size; }
    const SAdvTextLineInfo& LineInfo() const { return m_lineInfo; }
    void ClearLineInfo() { m_lineInfo = SAdvTextLineInfo{0, 0, 0}; }

    CUbtsStream& PageText() { return m_pageText; }
    const CUbtsStream& PageText() const { return m_pageText; }
    CTextRubyInfoBuffer& RubyA() { return m_rubyA; }
    CTextRubyInfoBuffer& RubyB() { return m_rubyB; }
    CTextHyperlinkInfoBuffer& HyperlinkA() { return m_hyperlinkA; }
    CTextHyperlinkInfoBuffer& HyperlinkB() { return m_hyperlinkB; }
    CTextFontInfoBuffer& FontA() { return m_fontA; }
    CTextFontInfoBuffer& FontB() { return m_fontB; }
    CTextIndentInfoBuffer& Indent() { return m_indent; }
    CTextCharDefColorInfoBuffer& CharDefColor() { return m_charDefColor; }

private:
    HRESULT ReadAll(HANDLE file);
    // The nine sub-blocks in their order, up to the first failure.
    template <class Pack, class Visit>
    static HRESULT VisitSubBlocks(Pack& pack, Visit visit);

    DWORD m_runtimeFlags = 0;
    DWORD m_pageFlags = 0;
    DWORD m_voiceId = 0;
    DWORD m_textNumber = 0;
    char m_fileName[ADV_TEXT_FILE_NAME_MAX + 1] = {};
    DWORD m_textMode = 0;
    BYTE m_revealMode = 0;
    LONG m_textColor = ADV_TEXT_DEFAULT;
    LONG m_fontFace = ADV_TEXT_DEFAULT;
    char m_skinName[ADV_TEXT_SKIN_NAME_MAX + 1] = {};
    POINT m_position;
    SIZE m_size;
    SAdvTextLineInfo m_lineInfo{0, 0, 0};
    CUbtsStream m_pageText;
    CTextRubyInfoBuffer m_rubyA;
    CTextRubyInfoBuffer m_rubyB;
    CTextHyperlinkInfoBuffer m_hyperlinkA;
    CTextHyperlinkInfoBuffer m_hyperlinkB;
    CTextFontInfoBuffer m_fontA;
    CTextFontInfoBuffer m_fontB;
    CTextIndentInfoBuffer m_indent;
    CTextCharDefColorInfoBuffer m_charDefColor;
};

// The pack of window 0, the only message window.
extern CAdvTextInfoPack g_AdvTextInfoPack;
