/*
 * Collects the colour definitions given to single characters, saves and restores them as a tagged
 * block, and replays them onto a text field. A record is saved only once it has been marked as
 * shown.
 */
#include "Common/TextControl/TextCharDefColor.h"

#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextInfoBlock.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kTag[] = "CDCl";

}  // namespace

HRESULT CTextCharDefColorInfoBuffer::Add(const WORD textLine, const WORD column, const DWORD definition)
{
    // New records start as not shown, so WriteBlock leaves them out until SetAllShown has run.
    m_records.push_back({textLine, column, definition, false});
    return S_OK;
}

void CTextCharDefColorInfoBuffer::SetAllShown()
{
    for (STextCharDefColorInfo& record : m_records)
        record.shown = true;
}

HRESULT CTextCharDefColorInfoBuffer::WriteBlock(const HANDLE file, DWORD* const byteCount) const
{
    return WriteTextInfoBlock(
        file, kTag, m_records, [](const STextCharDefColorInfo& record) { return record.shown; },
        [](CSaveBlockWriter& block, const STextCharDefColorInfo& record) {
            // Order and widths must stay in step with ReadBlock. The shown flag is not stored.
            block.WriteWord(record.textLine);
            block.WriteWord(record.column);
            block.WriteDword(record.definition);
        },
        byteCount);
}

HRESULT CTextCharDefColorInfoBuffer::ReadBlock(const HANDLE file, DWORD* const byteCount)
{
    return ReadTextInfoBlock(
        file, kTag, &m_records,
        [](CSaveBlockReader& block, STextCharDefColorInfo* record) {
            block.ReadWord(&record->textLine);
            block.ReadWord(&record->column);
            block.ReadDword(&record->definition);
            // Only shown records were written, so what is read back counts as shown.
            record->shown = true;
        },
        byteCount);
}

HRESULT CTextCharDefColorInfoBuffer::Apply(CTextField* const field, const WORD textLine, const WORD column) const
{
    if (!field)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (const STextCharDefColorInfo& record : m_records) {
        // Records before the given position are skipped, not removed.
        if (!IsTextPosAtOrAfter(record.textLine, record.column, textLine, column))
            continue;
        const STextCharDefColor colour{record.textLine, record.column, record.definition};
        const HRESULT hr = field->SetCharDefColor(&colour);
        // The first failure stops the replay; colours already handed to the field remain set.
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}
