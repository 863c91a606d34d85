#pragma once
// Tagged blocks and runs closed by a CRC-16 stored high byte first, written and
// read field by field on a raw handle. Readers fold the two stored CRC bytes in
// and require 0. Every file of the save folder and every block that a part
// writes into a slot file is laid down through these.

#include "Lib/app/BoundedReader.h"
#include "Platform/Win32Types.h"

constexpr DWORD SAVE_TAG_SIZE = 4;
// A block head laid out in memory: its tag, a count and the CRC of both.
constexpr DWORD SAVE_HEAD_SIZE = SAVE_TAG_SIZE + 4 + 2;

// The stored form of a CRC, high byte first, for blocks built in memory.
void StoreBlockCrc(BYTE* out, WORD crc);
void StoreBlockHead(BYTE* out, const BYTE tag[SAVE_TAG_SIZE], DWORD count);

// Writes fields through a running CRC-16 on a raw handle. The first failure
// sticks: later calls write nothing and Result() answers it.
class CSaveBlockWriter {
public:
    // An invalid handle fails at once with E_INVALIDARG.
    explicit CSaveBlockWriter(HANDLE file);

    // Starts the CRC afresh (the start of a block or run).
    void Begin() { m_crc = 0; }
    // Folds bytes the CRC covers but the block does not repeat (a tag already in its head).
    void Fold(const void* data, DWORD size);
    void Write(const void* data, DWORD size);
    void WriteWord(WORD value);
    void WriteDword(DWORD value);
    // Closes the block with its CRC, high byte first, and starts the next at 0.
    void WriteCrc();
    HRESULT Result() const { return m_result; }
    // Bytes written so far, CRCs included.
    DWORD Written() const { return m_done; }

private:
    HANDLE m_file;
    WORD m_crc = 0;
    HRESULT m_result = S_OK;
    DWORD m_done = 0;
};

// Reads fields through a running CRC-16 on a raw handle up to its file's end;
// the first failure sticks as in the writer. A cut file reads up to its end,
// is reported "error" and answers 0x80070026; damage is reported "error" and
// answers 0x8007049C.
class CSaveBlockReader {
public:
    explicit CSaveBlockReader(HANDLE file);

    void Begin() { m_crc = 0; }
    void Read(void* data, DWORD size);
    void ReadWord(WORD* value);
    void ReadDword(DWORD* value);
    // Reads size bytes (at most 13: tags, magic, product id) and requires them to equal the expected ones.
    void Expect(const void* expected, DWORD size);
    // Folds the two stored CRC bytes in and requires 0; the next block starts at 0.
    void CheckCrc();
    // Records damage that the format's own checks found.
    void Damage();
    bool Ok() const { return SUCCEEDED(m_result); }
    HRESULT Result() const { return m_result; }
    // Bytes read so far, CRCs included.
    DWORD BytesRead() const { return m_done; }

private:
    CBoundedReader m_bytes;
    WORD m_crc = 0;
    HRESULT m_result = S_OK;
    DWORD m_done = 0;
};
