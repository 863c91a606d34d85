/*
 * Loads the labelled format: ReadContents checks the header's entry count, ReadBlocks brings in
 * the blocks, and WalkTable notes where each variable-length table entry starts. The noted
 * pointers lead into the contents, so they must not be used after Clear.
 */
#include "Game/cdreader/CdReader2CRC.h"

#include <new>

#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

using namespace CdRecordFormat;
using namespace Cd2Format;

void CCdReader2::Clear()
{
    CCdRecordReader::Clear();
    m_entries.clear();
}

DWORD CCdReader2::EntryValue(const BYTE* entry)
{
    return LoadLe32(entry);
}

DWORD CCdReader2::EntryLength(const BYTE* entry)
{
    return LoadLe32(entry + 4);
}

const BYTE* CCdReader2::EntryBytes(const BYTE* entry)
{
    return entry + kEntryHeadSize;
}

HRESULT CCdReader2::WalkTable(DWORD size, DWORD count)
{
    try {
        m_entries.reserve(count);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    const BYTE* const table = Table();
    DWORD at = 0;
    for (DWORD i = 0; i < count; ++i) {
        // Both tests subtract from the bytes left instead of adding to `at`, so a huge stored
        // length cannot wrap. With 20 bytes left, an entry may carry at most 12.
        if (size - at < kEntryHeadSize || EntryLength(table + at) > size - at - kEntryHeadSize)
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        m_entries.push_back(table + at);
        at += kEntryHeadSize + EntryLength(table + at);
    }
    return S_OK;
}

HRESULT CCdReader2CRC::ReadContents(HANDLE file)
{
    BYTE header[kHeaderSize];
    if (!ReadFileCrc(file, header, sizeof header, nullptr))
        return ReportError(SRC_LOC, HResultFromLastError());
    const DWORD tableSize = LoadLe32(header);
    const DWORD count = LoadLe32(header + 4);
    // An entry takes at least 8 bytes, so a 40-byte table holds at most 5; this also bounds the
    // reserve in WalkTable.
    if (count > tableSize / kEntryHeadSize)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    const HRESULT hr = ReadBlocks(file, tableSize, LoadLe32(header + 8), LoadLe32(header + 12));
    return FAILED(hr) ? hr : WalkTable(tableSize, count);
}
