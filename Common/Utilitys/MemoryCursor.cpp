/*
 * Moves bytes between buffers and a running cursor, keeping the remaining count and the checksum
 * in step. The field-list functions call the single-item ones in list order, so a snapshot is read
 * back with the list that wrote it. Reading goes through a CBoundedReader, which checks the
 * bounds.
 */
#include "Common/Utilitys/MemoryCursor.h"

#include <cstring>

#include "Lib/app/BoundedReader.h"
#include "Lib/app/CRC.h"
#include "Lib/app/Report.h"

namespace {

bool TakeRemaining(DWORD* remaining, DWORD length)
{
    if (!remaining)
        return true;
    // Compared before subtracting, since the unsigned count would otherwise wrap: 3 left and 4
    // asked is refused.
    if (*remaining < length)
        return false;
    *remaining -= length;
    return true;
}

}  // namespace

bool WriteToMemory(BYTE** cursor, DWORD* remaining, const void* source, DWORD length, WORD* crc)
{
    // The count is taken last, so a null argument does not use it up.
    if (!cursor || !*cursor || !source || !TakeRemaining(remaining, length))
        return false;
    std::memcpy(*cursor, source, length);
    if (crc)
        Crc16(source, length, crc);
    *cursor += length;
    return true;
}

bool ReadFromMemory(const BYTE** cursor, DWORD* remaining, void* destination, DWORD length, WORD* crc)
{
    if (!cursor || !*cursor)
        return ReportError(SRC_LOC, false);
    // Without a count of what remains, the read itself is the bound.
    CBoundedReader reader(*cursor, remaining ? *remaining : length);
    // Cursor and count are updated after a successful read, so a failed one leaves both in place.
    if (!ReadFromMemory(reader, destination, length, crc))
        return false;
    *cursor = reader.Here();
    if (remaining)
        *remaining = static_cast<DWORD>(reader.Left());
    return true;
}

bool ReadFromMemory(CBoundedReader& reader, void* destination, DWORD length, WORD* crc)
{
    if (!destination || FAILED(reader.Read(destination, length, crc)))
        return ReportError(SRC_LOC, false);
    return true;
}

bool WriteFieldsToMemory(const MemoryField* fields, UINT count, BYTE** cursor, DWORD* remaining, WORD* crc)
{
    if (!fields && count > 0)
        return false;
    for (UINT i = 0; i < count; ++i) {
        // Fields before a failing one stay written, with cursor, count and checksum already moved
        // past them.
        if (!WriteToMemory(cursor, remaining, fields[i].data, fields[i].length, crc))
            return false;
    }
    return true;
}

bool ReadFieldsFromMemory(const MemoryField* fields, UINT count, const BYTE** cursor, DWORD* remaining, WORD* crc)
{
    if (!fields && count > 0)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (!ReadFromMemory(cursor, remaining, fields[i].data, fields[i].length, crc))
            return false;
    }
    return true;
}
