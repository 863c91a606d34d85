/*
 * Picks single fields out of the loaded 8-byte records; the index passed in must be below
 * RecordCount().
 */
#include "Game/cdreader/Esoume.h"

#include "Lib/app/LittleEndian.h"

WORD CEsoume::RecordType(DWORD index) const
{
    return LoadLe16(Records() + index * CdRecordFormat::kRecordSize);
}

WORD CEsoume::RecordValue(DWORD index) const
{
    return LoadLe16(Records() + index * CdRecordFormat::kRecordSize + 2);
}

const BYTE* CEsoume::RecordPayload(DWORD index, DWORD* bytesLeft) const
{
    const DWORD offset = LoadLe32(Records() + index * CdRecordFormat::kRecordSize + 4);
    *bytesLeft = 0;
    // An offset equal to DataSize() is refused too, so a non-null answer has at least one byte
    // left.
    if (offset == EsoumeFormat::kNoPayload || offset >= DataSize())
        return nullptr;
    *bytesLeft = DataSize() - offset;
    return Data() + offset;
}
