/*
 * Keeps the hyperlinks of a message, saves the shown ones as a block and registers them as links
 * on a text field. An added record stays out of WriteBlock until SetAllShown has run, while
 * ReadBlock marks what it loads as shown, so that it is saved again. The links made by Apply point
 * into the stored records and therefore depend on this buffer's lifetime.
 */
#include "Common/TextControl/TextHyperlink.h"

#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextInfoBlock.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kTag[] = "HYLK";

bool AcceptLinkEvent(DWORD, STextLinkEventInfo*)
{
    return true;
}

}  // namespace

HRESULT CTextHyperlinkInfoBuffer::Add(const STextHyperlinkRecord* const record)
{
    if (!record || (record->textLength > 0 && !record->text))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Only the position and the script's values are taken over from the caller's record here; its
    // text pointer is not kept. A zero length with a null pointer is allowed and gives an empty
    // text.
    STextHyperlinkInfo info{*record, {}, false};
    info.text.assign(record->text, record->text + record->textLength);
    m_records.push_back(std::move(info));
    return S_OK;
}

void CTextHyperlinkInfoBuffer::SetAllShown()
{
    for (STextHyperlinkInfo& record : m_records)
        record.shown = true;
}

HRESULT CTextHyperlinkInfoBuffer::WriteBlock(const HANDLE file, DWORD* const byteCount) const
{
    return WriteTextInfoBlock(
        file, kTag, m_records, [](const STextHyperlinkInfo& record) { return record.shown; },
        [](CSaveBlockWriter& block, const STextHyperlinkInfo& record) {
            block.WriteDword(record.valueA);
            block.WriteWord(record.textLine);
            block.WriteWord(record.column);
            block.WriteWord(record.count);
            block.WriteDword(record.valueB);
            block.WriteDword(record.valueC);
            WriteTextInfoText(block, record.text);
        },
        byteCount);
}

HRESULT CTextHyperlinkInfoBuffer::ReadBlock(const HANDLE file, DWORD* const byteCount)
{
    return ReadTextInfoBlock(
        file, kTag, &m_records,
        [](CSaveBlockReader& block, STextHyperlinkInfo* record) {
            block.ReadDword(&record->valueA);
            block.ReadWord(&record->textLine);
            block.ReadWord(&record->column);
            block.ReadWord(&record->count);
            block.ReadDword(&record->valueB);
            block.ReadDword(&record->valueC);
            ReadTextInfoText(block, &record->text);
            record->shown = true;
        },
        byteCount);
}

HRESULT CTextHyperlinkInfoBuffer::Apply(CTextField* const field, const WORD textLine, const WORD column) const
{
    if (!field)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (const STextHyperlinkInfo& record : m_records) {
        if (!IsTextPosAtOrAfter(record.textLine, record.column, textLine, column))
            continue;
        // The link carries the address of the stored record. Add leaves that address valid because
        // a deque does not move its elements on push_back, but Clear or a successful ReadBlock
        // destroys the record, so the links must not be followed afterwards.
        const STextLinkInfo link{record.textLine, record.column, record.count, AcceptLinkEvent,
                                 const_cast<STextHyperlinkInfo*>(&record)};
        // A refused link stops the pass, and the links added before it remain.
        const HRESULT hr = field->AddLink(&link);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}
