/*
 * Keeps the indent positions of a message's text lines, saves the shown ones as a block and sets
 * them on a text field. Records added by the program are saved only after SetAllShown, and records
 * that were loaded count as shown from the start.
 */
#include "Common/TextControl/TextIndent.h"

#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextInfoBlock.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kTag[] = "INDT";

}  // namespace

HRESULT CTextIndentInfoBuffer::Add(const WORD textLine, const WORD indentColumn)
{
    // Nothing is checked or merged, so a second record for the same line is kept beside the first,
    // and Apply sends both in the order they were added.
    m_records.push_back({textLine, indentColumn, false});
    return S_OK;
}

void CTextIndentInfoBuffer::SetAllShown()
{
    for (STextIndentInfo& record : m_records)
        record.shown = true;
}

HRESULT CTextIndentInfoBuffer::WriteBlock(const HANDLE file, DWORD* const byteCount) const
{
    return WriteTextInfoBlock(
        file, kTag, m_records, [](const STextIndentInfo& record) { return record.shown; },
        [](CSaveBlockWriter& block, const STextIndentInfo& record) {
            block.WriteWord(record.textLine);
            block.WriteWord(record.indentColumn);
        },
        byteCount);
}

HRESULT CTextIndentInfoBuffer::ReadBlock(const HANDLE file, DWORD* const byteCount)
{
    return ReadTextInfoBlock(
        file, kTag, &m_records,
        [](CSaveBlockReader& block, STextIndentInfo* record) {
            block.ReadWord(&record->textLine);
            block.ReadWord(&record->indentColumn);
            record->shown = true;
        },
        byteCount);
}

HRESULT CTextIndentInfoBuffer::Apply(CTextField* const field, const WORD textLine, const WORD column) const
{
    if (!field)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (const STextIndentInfo& record : m_records) {
        // The indent column doubles as the record's position: from (2, 5) on, an indent at (2, 4)
        // is left out and one at (2, 5) is set.
        if (!IsTextPosAtOrAfter(record.textLine, record.indentColumn, textLine, column))
            continue;
        const STextIndent indent{record.textLine, record.indentColumn};
        const HRESULT hr = field->SetIndent(&indent);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}
