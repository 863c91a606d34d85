/*
 * Keeps a file's table, records and data back to back in one buffer and moves two cursors over it.
 * ReadBlocks checks the sizes, fills the buffer and sets the pointers into it, and the seek and
 * read methods work within those bounds. The record cursor starts at the first record and wraps at
 * the end, while the data cursor must be placed with SeekData before ReadData delivers anything.
 */
#include "Game/cdreader/CdRecordReader.h"

#include <cstring>
#include <new>

#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

using namespace CdRecordFormat;

namespace {

constexpr DWORD kCrcSize = 2;

}  // namespace

void CCdRecordReader::Clear()
{
    CWholeFileReader::Clear();
    m_records = nullptr;
    m_data = nullptr;
    m_recordCursor = nullptr;
    m_dataCursor = nullptr;
    m_recordSize = 0;
    m_dataSize = 0;
    m_lastWord = 0;
}

DWORD CCdRecordReader::RecordOffset() const
{
    return m_recordCursor ? static_cast<DWORD>(m_recordCursor - m_records) : 0;
}

bool CCdRecordReader::SeekRecord(DWORD offset)
{
    const bool inside = offset < m_recordSize && offset % kRecordSize == 0;
    m_recordCursor = m_records + (inside ? offset : 0);
    return inside;
}

bool CCdRecordReader::SeekData(DWORD offset)
{
    // An offset equal to the data size is accepted; from there only a read of zero bytes succeeds.
    if (!m_data || offset > m_dataSize)
        return false;
    m_dataCursor = m_data + offset;
    return true;
}

bool CCdRecordReader::ReadData(void* buffer, DWORD count)
{
    // The cursor never passes the end of the data, so the subtraction cannot go below zero, and no
    // sum with `count` is needed that could wrap.
    if (!m_dataCursor || count > m_dataSize - static_cast<DWORD>(m_dataCursor - m_data))
        return false;
    std::memcpy(buffer, m_dataCursor, count);
    m_dataCursor += count;
    return true;
}

HRESULT CCdRecordReader::ReadBlocks(HANDLE file, DWORD tableSize, DWORD recordSize, DWORD dataSize)
{
    const DWORD sizes[] = {tableSize, recordSize, dataSize};
    // Three 32-bit sizes can exceed 32 bits together, so they are added in 64.
    ULONGLONG total = 0;
    for (const DWORD size : sizes)
        total += size;
    ULONGLONG left = 0;
    const HRESULT hr = GetHandleBytesLeft(file, &left);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    // Every block and its two CRC bytes must be present; records are whole.
    if (total > kMaxContentSize || total + 3 * kCrcSize > left || recordSize % kRecordSize != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    try {
        // One byte more keeps the block's address valid when every size is 0.
        Contents().assign(static_cast<size_t>(total) + 1, 0);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    BYTE* at = Contents().data();
    for (const DWORD size : sizes) {
        WORD crc = 0;
        // An empty block skips the read and keeps a CRC of 0, but its trailer is still read below.
        if (size > 0 && !ReadFileCrc(file, at, size, &crc))
            return ReportError(SRC_LOC, FailureFromLastError());
        const HRESULT hr = ReadCrcTrailer(file, &crc);
        if (FAILED(hr))
            return hr;
        at += size;
    }
    m_records = Contents().data() + tableSize;
    m_recordSize = recordSize;
    m_data = m_records + recordSize;
    m_dataSize = dataSize;
    m_recordCursor = m_records;
    m_dataCursor = nullptr;
    m_lastWord = 0;
    return S_OK;
}

int CdReaderNextRecord(CCdRecordReader* reader)
{
    if (!reader || !reader->m_recordCursor || reader->m_recordSize == 0)
        return 0;
    reader->m_lastWord = LoadLe16(reader->m_recordCursor);
    reader->m_recordCursor += kRecordSize;
    // In a 16-byte block the first step goes from 0 to 8 and answers 0; the second reaches 16,
    // returns the cursor to 0 and answers 1.
    if (reader->m_recordCursor >= reader->m_records + reader->m_recordSize) {
        reader->m_recordCursor = reader->m_records;
        reader->m_lastWord = 0;
        return 1;
    }
    return 0;
}
