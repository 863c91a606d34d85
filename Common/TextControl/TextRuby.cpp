/*
 * Keeps the ruby texts of a message, saves the shown ones as a block and hands them to a text
 * field. The same list also holds reset markers, records with a base count of 0, which Apply,
 * Shift and RemoveOwner pass over. They take effect in AppendShifted, which joins another buffer's
 * records to this one after removing what the markers name.
 */
#include "Common/TextControl/TextRuby.h"

#include <algorithm>

#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextInfoBlock.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kTag[] = "RUBY";
constexpr DWORD kLengthSize = 4;
// The ruby text and its terminator.
constexpr DWORD kApplyTextSize = 1024;

void ShiftRecord(STextRubyInfo* record, const int lineShift, const int columnShift)
{
    if (record->textLine == 0)
        record->column = static_cast<WORD>(record->column + columnShift);
    record->textLine = static_cast<WORD>(record->textLine + lineShift);
}

}  // namespace

HRESULT CTextRubyInfoBuffer::AddRuby(const DWORD owner, const WORD textLine, const WORD column, const WORD baseCount,
                                     const WORD rubyFlags, const BYTE* const textBlock)
{
    STextRubyInfo record{owner, textLine, column, baseCount, rubyFlags, {}, false};
    // For a marker the text block is not looked at, so it may be null.
    if (baseCount > 0) {
        if (!textBlock)
            return ReportError(SRC_LOC, E_INVALIDARG);
        const DWORD length = LoadLe32(textBlock);
        // Keeps the length plus its four-byte prefix from wrapping in 32 bits; 0xFFFFFFFB is the
        // largest length that passes.
        if (length > 0xFFFFFFFFu - kLengthSize)
            return ReportError(SRC_LOC, E_FAIL);
        record.text.assign(textBlock + kLengthSize, textBlock + kLengthSize + length);
    }
    m_records.push_back(std::move(record));
    return S_OK;
}

void CTextRubyInfoBuffer::SetAllShown()
{
    for (STextRubyInfo& record : m_records)
        record.shown = true;
}

HRESULT CTextRubyInfoBuffer::WriteBlock(const HANDLE file, DWORD* const byteCount) const
{
    return WriteTextInfoBlock(
        file, kTag, m_records, [](const STextRubyInfo& record) { return record.shown; },
        [](CSaveBlockWriter& block, const STextRubyInfo& record) {
            block.WriteWord(record.textLine);
            block.WriteWord(record.column);
            block.WriteWord(record.baseCount);
            block.WriteWord(record.rubyFlags);
            block.WriteDword(record.owner);
            WriteTextInfoText(block, record.text);
        },
        byteCount);
}

HRESULT CTextRubyInfoBuffer::ReadBlock(const HANDLE file, DWORD* const byteCount)
{
    return ReadTextInfoBlock(
        file, kTag, &m_records,
        [](CSaveBlockReader& block, STextRubyInfo* record) {
            block.ReadWord(&record->textLine);
            block.ReadWord(&record->column);
            block.ReadWord(&record->baseCount);
            block.ReadWord(&record->rubyFlags);
            block.ReadDword(&record->owner);
            ReadTextInfoText(block, &record->text);
            record->shown = true;
        },
        byteCount);
}

HRESULT CTextRubyInfoBuffer::Apply(CTextField* const field, const WORD textLine, const WORD column, const DWORD faceId,
                                   const WORD height, const WORD weight, const STextCharAttr* const attribute) const
{
    if (!field || !attribute)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (const STextRubyInfo& record : m_records) {
        if (record.baseCount == 0 || !IsTextPosAtOrAfter(record.textLine, record.column, textLine, column))
            continue;
        // One byte is reserved for the terminator, so 1023 bytes fit and 1024 fail. The zeroed
        // array below supplies that terminator.
        if (record.text.size() >= kApplyTextSize)
            return ReportError(SRC_LOC, E_FAIL);
        char text[kApplyTextSize] = {};
        std::copy(record.text.begin(), record.text.end(), text);
        // The request points at the local text array, which lasts only for this turn of the loop.
        // The extra flag is added to the request alone; the stored flags stay as they were.
        const STextRubyRequest request{record.textLine,
                                       record.column,
                                       record.baseCount,
                                       static_cast<DWORD>(record.rubyFlags) | TEXT_RUBY_BASE_ATTRIBUTE,
                                       text,
                                       faceId,
                                       height,
                                       weight,
                                       *attribute};
        const HRESULT hr = field->AddRuby(&request);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CTextRubyInfoBuffer::Assign(const CTextRubyInfoBuffer* const other)
{
    // Assigning a buffer to itself is refused as an invalid argument, unlike in AppendShifted,
    // where it is allowed.
    if (!other || other == this)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_records = other->m_records;
    return S_OK;
}

void CTextRubyInfoBuffer::Shift(const int lineShift, const int columnShift)
{
    for (STextRubyInfo& record : m_records)
        if (record.baseCount > 0)
            ShiftRecord(&record, lineShift, columnShift);
}

void CTextRubyInfoBuffer::RemoveOwner(const DWORD owner)
{
    // Owner 0 removes nothing here. In a marker it means all records, and AppendShifted deals with
    // that case itself.
    if (owner == 0)
        return;
    // Markers of the same owner stay in the list, so they still work if this buffer is later
    // appended to another.
    std::erase_if(m_records, [owner](const STextRubyInfo& record) { return record.baseCount > 0 && record.owner == owner; });
}

HRESULT CTextRubyInfoBuffer::AppendShifted(const CTextRubyInfoBuffer* const other, const int lineShift,
                                           const int columnShift)
{
    if (!other)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A copy first: the other may be this buffer.
    std::vector<STextRubyInfo> appended = other->m_records;
    // All markers are applied before anything is appended, so they remove old records only. If
    // this buffer holds rubies of owners 7 and 9 and the other holds a ruby and a marker of owner
    // 7, the old ruby of 7 goes, that of 9 stays, and both new records are added.
    for (const STextRubyInfo& marker : appended) {
        if (marker.baseCount > 0)
            continue;
        if (marker.owner == 0) {
            m_records.clear();
            // The list is empty now, so later markers have nothing left to remove.
            break;
        }
        RemoveOwner(marker.owner);
    }
    for (STextRubyInfo& record : appended) {
        // Markers are moved and appended too, whereas Shift leaves them where they are.
        ShiftRecord(&record, lineShift, columnShift);
        m_records.push_back(std::move(record));
    }
    return S_OK;
}
