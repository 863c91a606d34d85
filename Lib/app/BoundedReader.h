#pragma once
// Reads a record's fields in order from bytes in memory or from a file handle,
// never past a bound: the bytes the record holds, or those its file (or its
// slice of one) has left. Each read may fold its bytes into a running CRC-16.

#include "Platform/Win32Types.h"

class CBoundedReader {
public:
    // Null data holds nothing.
    CBoundedReader(const BYTE* data, DWORD size);
    // From the handle's position on, `left` bytes at the most.
    CBoundedReader(HANDLE file, ULONGLONG left);
    // Up to the file's own end: a read it cuts short is the file's to report.
    explicit CBoundedReader(HANDLE file);

    // S_OK; E_END_OF_FILE when fewer bytes are left, with nothing read or
    // reported (what a short record means is the format's to say); else the
    // file's read failure or short read, reported as every file read is.
    HRESULT Read(void* buffer, DWORD count, WORD* crc = nullptr);
    // A little-endian 32-bit word, as Read.
    HRESULT ReadDword(DWORD* value, WORD* crc = nullptr);
    // In memory only: the next `count` bytes where they stand, stepped over.
    bool Take(DWORD count, const BYTE** bytes);

    ULONGLONG Left() const { return m_left; }
    // In memory: where the next read starts.
    const BYTE* Here() const { return m_data; }

private:
    const BYTE* m_data = nullptr;
    HANDLE m_file = nullptr;
    ULONGLONG m_left = 0;
    bool m_inMemory = true;
};
