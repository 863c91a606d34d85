/*
 * Moves a tag and a list of fields to or from a file object under a running CRC-16. Both
 * directions pass a field through a 32-bit value and a little-endian buffer, so reading needs the
 * same fields, in the same order and widths, as writing.
 */
#include "Lib/app/SaveBlockFields.h"

#include <cstring>

#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace {

DWORD FieldBits(const SaveBlockField& field)
{
    if (field.width == 1)
        return *static_cast<const BYTE*>(field.address);
    // BlockField admits only widths 1 and 4, so four bytes are copied here. Copying the bits keeps
    // a float exact: 1.0f travels as 0x3F800000.
    DWORD bits = 0;
    std::memcpy(&bits, field.address, sizeof bits);
    return bits;
}

void SetFieldBits(const SaveBlockField& field, DWORD bits)
{
    if (field.width == 1)
        *static_cast<BYTE*>(field.address) = static_cast<BYTE>(bits);
    else
        std::memcpy(field.address, &bits, sizeof bits);
}

}  // namespace

HRESULT WriteSaveBlock(IRWFile* file, const char* tag, std::span<const SaveBlockField> fields)
{
    WORD crc = 0;
    HRESULT hr = file->WriteCrc16(tag, SAVE_BLOCK_TAG_SIZE, &crc);
    for (const SaveBlockField& field : fields) {
        if (FAILED(hr))
            break;
        BYTE bytes[4];
        StoreLeN(bytes, field.width, FieldBits(field));
        hr = file->WriteCrc16(bytes, field.width, &crc);
    }
    if (SUCCEEDED(hr)) {
        // Sent with the plain Write, so that the CRC is not folded into itself.
        const BYTE stored[2] = {static_cast<BYTE>(crc >> 8), static_cast<BYTE>(crc)};
        hr = file->Write(stored, sizeof stored);
    }
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT ReadSaveBlock(IRFile* file, const char* tag, std::span<const SaveBlockField> fields)
{
    WORD crc = 0;
    char read[SAVE_BLOCK_TAG_SIZE];
    HRESULT hr = file->ReadCrc16(read, SAVE_BLOCK_TAG_SIZE, &crc);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (std::memcmp(read, tag, SAVE_BLOCK_TAG_SIZE) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    for (const SaveBlockField& field : fields) {
        BYTE bytes[4];
        hr = file->ReadCrc16(bytes, field.width, &crc);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // Stored before the CRC is checked, so after a failure the caller can't rely on the
        // record.
        SetFieldBits(field, LoadLeN(bytes, field.width));
    }
    return ReadCrcTrailer(*file, &crc);
}
