/*
 * Holds the state of a text page and moves it to and from a save file: a head block closed by a
 * CRC, then the page text and its information buffers. WriteBlock and ReadAll go through the head
 * fields in the same order, and VisitSubBlocks fixes the order of the rest for both. ReadBlock
 * fills a second pack and takes it over only after a complete read. UpdateLineInfo and SetAllShown
 * work on page contents that callers fill in through the accessors.
 */
#include "Common/TextControl/AdvTextInfoPack.h"

#include <cstring>
#include <type_traits>

#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"
#include "Platform/Text/Text.h"

namespace {

constexpr char kTag[] = "ATxI";
// A name is looked for within this many bytes before it counts as unterminated.
constexpr size_t kSkinNameScan = 1024;
constexpr POINT kDefaultPosition{67, 50};
constexpr SIZE kDefaultSize{ADV_TEXT_DEFAULT, ADV_TEXT_DEFAULT};
constexpr DWORD kRecordLengthSize = 4;
constexpr DWORD kRecordCountSize = 4;
constexpr DWORD kTextModeAutoBreak = 0;
constexpr DWORD kTextModeManual = 1;
constexpr DWORD kTextModeMixed = 2;

// The value travels as its 32 bits: the default of -1 is written as 0xFFFFFFFF and ReadLong turns
// it back into -1.
void WriteLong(CSaveBlockWriter& block, const LONG value)
{
    block.WriteDword(static_cast<DWORD>(value));
}

void ReadLong(CSaveBlockReader& block, LONG* const value)
{
    DWORD word = 0;
    block.ReadDword(&word);
    *value = static_cast<LONG>(word);
}

// A text field of the head, its terminator kept whatever the file holds.
template <size_t Size>
void ReadName(CSaveBlockReader& block, char (&name)[Size])
{
    block.Read(name, Size);
    name[Size - 1] = '\0';
}

// The switch bits count in mixed mode alone. Mode word 0x22 is mode 2 with bit 0x20, so automatic
// line breaks are on and names are off; 0x20 is mode 0, where both are on whatever the bits say.
bool ModeSwitch(const DWORD mode, const DWORD mixedSwitch)
{
    switch (mode & ADV_TEXT_MODE_MASK) {
    case kTextModeAutoBreak:
        return true;
    case kTextModeMixed:
        return (mode & mixedSwitch) != 0;
    case kTextModeManual:
    default:
        return false;
    }
}

}  // namespace

CAdvTextInfoPack g_AdvTextInfoPack;

// The visiting order is the order in the file, so changing it breaks existing saves. Pack is a
// template parameter so that the same walk serves the const pack being written and the mutable one
// being read.
template <class Pack, class Visit>
HRESULT CAdvTextInfoPack::VisitSubBlocks(Pack& pack, Visit visit)
{
    HRESULT hr = visit(pack.m_pageText);
    for (auto* ruby : {&pack.m_rubyA, &pack.m_rubyB})
        hr = SUCCEEDED(hr) ? visit(*ruby) : hr;
    for (auto* hyperlink : {&pack.m_hyperlinkA, &pack.m_hyperlinkB})
        hr = SUCCEEDED(hr) ? visit(*hyperlink) : hr;
    for (auto* font : {&pack.m_fontA, &pack.m_fontB})
        hr = SUCCEEDED(hr) ? visit(*font) : hr;
    hr = SUCCEEDED(hr) ? visit(pack.m_indent) : hr;
    return SUCCEEDED(hr) ? visit(pack.m_charDefColor) : hr;
}

CAdvTextInfoPack::CAdvTextInfoPack()
    : m_position(kDefaultPosition), m_size(kDefaultSize), m_pageText(ADV_TEXT_PAGE_LINE_MAX)
{
}

void CAdvTextInfoPack::Reset()
{
    m_pageText.Clear();
    m_rubyA.Clear();
    m_rubyB.Clear();
    m_hyperlinkA.Clear();
    m_hyperlinkB.Clear();
    m_fontA.Clear();
    m_fontB.Clear();
    m_indent.Clear();
    m_charDefColor.Clear();
    m_lineInfo = {0, 0, 0};
    m_pageFlags = 0;
    m_voiceId = 0;
    m_textNumber = 0;
    m_textColor = ADV_TEXT_DEFAULT;
    m_fontFace = ADV_TEXT_DEFAULT;
}

HRESULT CAdvTextInfoPack::SetTextSource(const DWORD textNumber, const LPCSTR fileName)
{
    if (!fileName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The number is stored before the copy, so it changes even when the name turns out too long.
    m_textNumber = textNumber;
    const HRESULT hr = StringCchCopyA(m_fileName, sizeof m_fileName, fileName);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CAdvTextInfoPack::SetSkinName(const LPCSTR name)
{
    // Null is given the scan limit as its length, so the one test below refuses null, unterminated
    // and overlong names alike. A name of 64 bytes just fits, its terminator filling the 65th.
    const size_t length = name ? strnlen(name, kSkinNameScan) : kSkinNameScan;
    if (length > ADV_TEXT_SKIN_NAME_MAX)
        return ReportError(SRC_LOC, E_INVALIDARG);
    std::memcpy(m_skinName, name, length + 1);
    return S_OK;
}

void CAdvTextInfoPack::UpdateLineInfo()
{
    const DWORD count = m_pageText.GetRecordCount();
    if (count == 0) {
        m_lineInfo = {0, 0, 0};
        return;
    }
    const BYTE* record = m_pageText.GetData() + kRecordCountSize;
    for (DWORD i = 1; i < count; ++i)
        record += kRecordLengthSize + LoadLe32(record);
    const LONG chars = CountUbtsRecordChars(record);
    m_lineInfo = {static_cast<WORD>(count - 1), static_cast<WORD>(chars > 0 ? chars : 0), LoadLe32(record)};
}

void CAdvTextInfoPack::SetAllShown()
{
    m_pageText.SaveMark();
    m_rubyB.SetAllShown();
    m_indent.SetAllShown();
    m_charDefColor.SetAllShown();
}

bool CAdvTextInfoPack::IsAutoLineBreak() const
{
    return ModeSwitch(m_textMode, ADV_TEXT_MODE_AUTO_BREAK);
}

bool CAdvTextInfoPack::IsNameAllowed() const
{
    return ModeSwitch(m_textMode, ADV_TEXT_MODE_NAME);
}

// The name arrays are written at full size, which keeps the head at a fixed length. A field added
// here needs the same place in ReadAll and a new ADV_TEXT_INFO_HEAD_SIZE.
HRESULT CAdvTextInfoPack::WriteBlock(const HANDLE file) const
{
    CSaveBlockWriter block(file);
    block.Write(kTag, SAVE_TAG_SIZE);
    block.WriteDword(m_pageFlags);
    block.WriteDword(m_voiceId);
    block.WriteDword(m_textNumber);
    block.Write(m_fileName, sizeof m_fileName);
    block.WriteDword(m_textMode);
    block.Write(&m_revealMode, 1);
    WriteLong(block, m_textColor);
    WriteLong(block, m_fontFace);
    WriteLong(block, m_position.x);
    WriteLong(block, m_position.y);
    WriteLong(block, m_size.cx);
    WriteLong(block, m_size.cy);
    block.Write(m_skinName, sizeof m_skinName);
    block.WriteCrc();
    HRESULT hr = block.Result();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The page text saves itself through a different call from the information buffers. The choice
    // is made at compile time, so each type needs just its own call.
    return VisitSubBlocks(*this, [file](const auto& block) {
        if constexpr (std::is_same_v<std::decay_t<decltype(block)>, CUbtsStream>)
            return block.Save(file);
        else
            return block.WriteBlock(file, nullptr);
    });
}

HRESULT CAdvTextInfoPack::ReadBlock(const HANDLE file)
{
    CAdvTextInfoPack fresh;
    const HRESULT hr = fresh.ReadAll(file);
    if (FAILED(hr))
        return hr;
    // The runtime flags are not in the file; without this line a load would reset them to 0 and
    // lose the open-page mark.
    fresh.m_runtimeFlags = m_runtimeFlags;
    *this = std::move(fresh);
    return S_OK;
}

HRESULT CAdvTextInfoPack::ReadAll(const HANDLE file)
{
    CSaveBlockReader block(file);
    block.Expect(kTag, SAVE_TAG_SIZE);
    block.ReadDword(&m_pageFlags);
    block.ReadDword(&m_voiceId);
    block.ReadDword(&m_textNumber);
    ReadName(block, m_fileName);
    block.ReadDword(&m_textMode);
    block.Read(&m_revealMode, 1);
    ReadLong(block, &m_textColor);
    ReadLong(block, &m_fontFace);
    ReadLong(block, &m_position.x);
    ReadLong(block, &m_position.y);
    ReadLong(block, &m_size.cx);
    ReadLong(block, &m_size.cy);
    ReadName(block, m_skinName);
    // The head is checked in full before any sub-block is read, so a wrong tag or CRC ends the
    // load here.
    block.CheckCrc();
    HRESULT hr = block.Result();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = VisitSubBlocks(*this, [file](auto& block) {
        if constexpr (std::is_same_v<std::decay_t<decltype(block)>, CUbtsStream>)
            return block.Load(file);
        else
            return block.ReadBlock(file, nullptr);
    });
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_lineInfo = {0, 0, 0};
    return S_OK;
}
