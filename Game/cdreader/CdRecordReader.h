#pragma once
// What the two smaller formats of the data compiler share once read: one
// block holding the file's table, record block and data block, a cursor over
// the 8-byte records and a cursor into the data.

#include "Lib/app/WholeFileReader.h"

namespace CdRecordFormat {
constexpr DWORD kRecordSize = 8;
// A file bigger than this is damage; it keeps every sum of sizes far from overflow.
constexpr ULONGLONG kMaxContentSize = 0x10000000;
}  // namespace CdRecordFormat

class CCdRecordReader : public CWholeFileReader {
public:
    void Clear() override;

    const BYTE* Records() const { return m_records; }
    DWORD RecordSize() const { return m_recordSize; }
    const BYTE* Data() const { return m_data; }
    DWORD DataSize() const { return m_dataSize; }

    // The record cursor as a byte offset.
    DWORD RecordOffset() const;
    // False (and the first record) when the offset names no record.
    bool SeekRecord(DWORD offset);
    const BYTE* CurrentRecord() const { return m_recordCursor; }
    WORD LastWord() const { return m_lastWord; }
    // Null until an entry names a data offset.
    const BYTE* DataCursor() const { return m_dataCursor; }
    // False, moving nothing, when the offset lies past the data block.
    bool SeekData(DWORD offset);
    // Copies `count` bytes from the data cursor on and moves past them; false when fewer remain.
    bool ReadData(void* buffer, DWORD count);

    friend int CdReaderNextRecord(CCdRecordReader* reader);

protected:
    // The three blocks after a header (the table or index, the records, the
    // data), each with its CRC, after their sizes were checked against the
    // bytes left in the file. The table lies at the start of the contents.
    HRESULT ReadBlocks(HANDLE file, DWORD tableSize, DWORD recordSize, DWORD dataSize);
    const BYTE* Table() const { return Contents().data(); }

private:
    const BYTE* m_records = nullptr;
    const BYTE* m_data = nullptr;
    const BYTE* m_recordCursor = nullptr;
    const BYTE* m_dataCursor = nullptr;
    DWORD m_recordSize = 0;
    DWORD m_dataSize = 0;
    WORD m_lastWord = 0;
};

// Remembers the first word of the record under the cursor and steps 8 bytes;
// at the end of the block the cursor goes back to the start, the remembered
// word is 0 and the answer 1.
int CdReaderNextRecord(CCdRecordReader* reader);
