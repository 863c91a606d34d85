#pragma once
// The binary text script of message lines: records of [32-bit length][bytes],
// the bytes CP932 text in which a byte below 0x20 is a control code with
// parameter bytes. A stream keeps them back to back after a record count, in
// one growable buffer, and saves itself as a "UBTS" block.

#include <vector>

#include "Platform/Win32Types.h"

constexpr DWORD UBTS_DEFAULT_MAX_RECORD_LENGTH = 0x10000000;
constexpr DWORD UBTS_PLAIN_TEXT_LIMIT = 1024;

class CUbtsStream {
public:
    CUbtsStream();
    explicit CUbtsStream(DWORD maxRecordLength);
    virtual ~CUbtsStream() = default;

    // No records; the buffer stays allocated.
    void Clear();
    // Resizes the buffer to exactly `capacity` bytes, keeping what is used.
    HRESULT Reserve(DWORD capacity);
    // A record [length][bytes]: a new record when asked or when there is none,
    // otherwise its bytes continue the last record.
    HRESULT Append(const BYTE* record, bool startNewRecord);
    HRESULT NewRecord();
    // The mark separates the fixed text from the part that is rewritten.
    void SaveMark();
    HRESULT RestoreMark();
    // Cuts back to the mark, then appends `count` records laid out back to
    // back: the first continues the last record, the others start new ones.
    HRESULT ReplaceFromMark(DWORD count, const BYTE* records);
    // Cuts back to the mark, then appends the text; each line feed ends the
    // current record and starts a new one.
    HRESULT AppendPlainText(const char* text);

    HRESULT Save(HANDLE file) const;
    // Cuts the loaded stream back to its saved mark. A stream holding more
    // than the block brings must be cleared first.
    HRESULT Load(HANDLE file);

    DWORD GetCapacity() const { return static_cast<DWORD>(m_buffer.size()); }
    DWORD GetUsedBytes() const { return m_used; }
    DWORD GetRecordCount() const;
    // The buffer: the record count and the records; null without a buffer.
    const BYTE* GetData() const { return m_buffer.empty() ? nullptr : m_buffer.data(); }

private:
    DWORD RecordLength(DWORD offset) const;
    void SetRecordLength(DWORD offset, DWORD length);
    void SetRecordCount(DWORD count);
    // The offset of the length word of record `number` (1-based); 4 for 0.
    DWORD RecordOffset(DWORD number) const;
    HRESULT Grow(DWORD adding);
    HRESULT AppendBytes(const BYTE* bytes, DWORD length, bool startNewRecord);
    // Walks the records the count word names: they must fill the used bytes exactly.
    bool RecordsTile() const;
    void Release();

    std::vector<BYTE> m_buffer;
    DWORD m_used = 0;
    DWORD m_markCount = 0;
    DWORD m_markLength = 0;
    DWORD m_markOffset = 0;
    DWORD m_lastOffset = 0;
    DWORD m_maxRecordLength;
};

// Displayed characters in the first n bytes of a record's bytes; 0 for null
// bytes or n 0, -1 when n ends inside a character or a control code.
LONG CountUbtsChars(const BYTE* bytes, DWORD n);
LONG CountUbtsRecordChars(const BYTE* record);
