#pragma once
// Memory cursors for state snapshots: bytes copied to or from a moving
// pointer, checked against the bytes that remain and folded into a running
// CRC-16 when one is given.

#include "Platform/Win32Types.h"

class CBoundedReader;

// One item of a field list; the same list serves writing and reading.
struct MemoryField {
    void* data;
    DWORD length;
};

// Copies `length` bytes to *cursor and advances it. With `remaining`, fails
// when fewer bytes remain and otherwise counts them off. Null cursor or source: false.
bool WriteToMemory(BYTE** cursor, DWORD* remaining, const void* source, DWORD length, WORD* crc);
// The same from *cursor; every failure is reported.
bool ReadFromMemory(const BYTE** cursor, DWORD* remaining, void* destination, DWORD length, WORD* crc);
bool ReadFromMemory(CBoundedReader& reader, void* destination, DWORD length, WORD* crc);

// Each field in order; the first failure answers false.
bool WriteFieldsToMemory(const MemoryField* fields, UINT count, BYTE** cursor, DWORD* remaining, WORD* crc);
bool ReadFieldsFromMemory(const MemoryField* fields, UINT count, const BYTE** cursor, DWORD* remaining, WORD* crc);
