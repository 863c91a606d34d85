/*
 * Keeps a list of font changes for a message's characters, saves and loads it as a block, and
 * turns it into attribute changes on a text field. Records hold codes rather than finished values,
 * so one list can be applied under different base and current settings. Apply walks the records in
 * the order they were added, lets ResolveSize and ResolveColour translate the codes, and hands
 * each resulting change to the field. Saving and loading go through the shared block templates.
 */
#include "Common/TextControl/TextFont.h"

#include <iterator>

#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextInfoBlock.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kTag[] = "FONT";
constexpr UINT kSizePercentages[] = {25, 50, 75, 100, 150, 200, 300};
constexpr DWORD kLargestColour = 0xFFFFFF;

}  // namespace

HRESULT CTextFontInfoBuffer::Add(const STextFontInfo* const record)
{
    if (!record)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_records.push_back(*record);
    return S_OK;
}

HRESULT CTextFontInfoBuffer::WriteBlock(const HANDLE file, DWORD* const byteCount) const
{
    // The predicate passes every record because font records have no shown flag. A record takes 20
    // bytes before its CRC, in the same order in which ReadBlock takes them back, so the two
    // lambdas have to change together.
    return WriteTextInfoBlock(
        file, kTag, m_records, [](const STextFontInfo&) { return true; },
        [](CSaveBlockWriter& block, const STextFontInfo& record) {
            block.WriteDword(record.faceId);
            block.WriteWord(record.textLine);
            block.WriteWord(record.column);
            block.WriteWord(record.count);
            block.WriteWord(record.sizeCode);
            block.WriteDword(record.colourCode);
            block.WriteDword(record.shadowColourCode);
        },
        byteCount);
}

HRESULT CTextFontInfoBuffer::ReadBlock(const HANDLE file, DWORD* const byteCount)
{
    return ReadTextInfoBlock(
        file, kTag, &m_records,
        [](CSaveBlockReader& block, STextFontInfo* record) {
            block.ReadDword(&record->faceId);
            block.ReadWord(&record->textLine);
            block.ReadWord(&record->column);
            block.ReadWord(&record->count);
            block.ReadWord(&record->sizeCode);
            block.ReadDword(&record->colourCode);
            block.ReadDword(&record->shadowColourCode);
        },
        byteCount);
}

bool CTextFontInfoBuffer::ResolveSize(const WORD code, const WORD baseSize, const WORD currentSize, WORD* const size)
{
    // The percentage is rounded down to a whole number: code 3 with a base size of 25 gives 25 *
    // 75 / 100 = 18. Code 0 and the codes from 8 to 0xFFFC match nothing below and are refused.
    if (code >= 1 && code <= std::size(kSizePercentages)) {
        *size = static_cast<WORD>(baseSize * kSizePercentages[code - 1] / 100);
        return true;
    }
    switch (code) {
    case TEXT_SIZE_BASE:
        *size = baseSize;
        return true;
    case TEXT_SIZE_CURRENT:
        *size = currentSize;
        return true;
    case TEXT_SIZE_KEEP:
        *size = 0;
        return true;
    default:
        return false;
    }
}

bool CTextFontInfoBuffer::ResolveColour(const DWORD code, const DWORD baseColour, const DWORD currentColour,
                                        DWORD* const colour)
{
    // Plain colours and special codes cannot collide, since the special ones all have a non-zero
    // top byte. A code such as 0x01000000 is neither and is refused.
    if (code <= kLargestColour) {
        *colour = code;
        return true;
    }
    switch (code) {
    case TEXT_COLOUR_KEEP:
        *colour = TEXT_NO_COLOUR;
        return true;
    case TEXT_COLOUR_BASE:
        *colour = baseColour;
        return true;
    case TEXT_COLOUR_CURRENT:
        *colour = currentColour;
        return true;
    default:
        return false;
    }
}

HRESULT CTextFontInfoBuffer::Apply(CTextField* const field, const WORD textLine, const WORD column, const BYTE quality,
                                   const WORD baseSize, const WORD currentSize, const DWORD baseColour,
                                   const DWORD currentColour, const DWORD baseShadowColour,
                                   const DWORD currentShadowColour) const
{
    if (!field)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (const STextFontInfo& record : m_records) {
        // A record is judged by its start alone: from (2, 5) on, a record at (2, 4) is skipped
        // even if its count reaches past column 5, while one at (3, 0) is applied.
        if (!IsTextPosAtOrAfter(record.textLine, record.column, textLine, column))
            continue;
        STextAttrChange change{};
        change.textLine = record.textLine;
        change.column = record.column;
        change.count = record.count;
        // Each value set from here on goes together with its mask bit; an attribute that is to be
        // kept gets neither.
        if (record.faceId != TEXT_FACE_KEEP) {
            change.faceId = record.faceId;
            change.mask |= TEXT_CHANGE_FACE;
        }
        WORD size = 0;
        // An invalid code ends the pass at once, and the changes made for earlier records stay in
        // the field.
        if (!ResolveSize(record.sizeCode, baseSize, currentSize, &size))
            return ReportError(SRC_LOC, E_FAIL);
        if (size != 0) {
            change.height = size;
            change.attribute.quality = quality;
            change.mask |= TEXT_CHANGE_HEIGHT | TEXT_CHANGE_QUALITY;
        }
        DWORD colour = TEXT_NO_COLOUR;
        if (!ResolveColour(record.colourCode, baseColour, currentColour, &colour))
            return ReportError(SRC_LOC, E_FAIL);
        if (colour != TEXT_NO_COLOUR) {
            change.attribute.colour = colour;
            change.mask |= TEXT_CHANGE_COLOUR;
        }
        // The variable can be reused because ResolveColour overwrites it on every success, so the
        // text colour does not carry over into the shadow.
        if (!ResolveColour(record.shadowColourCode, baseShadowColour, currentShadowColour, &colour))
            return ReportError(SRC_LOC, E_FAIL);
        if (colour != TEXT_NO_COLOUR) {
            change.attribute.shadowColour = colour;
            change.mask |= TEXT_CHANGE_SHADOW_COLOUR;
        }
        if (FAILED(field->ChangeCharAttr(&change)))
            return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}
