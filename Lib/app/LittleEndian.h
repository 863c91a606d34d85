/*
 * Converts integers to and from byte arrays by shifting, so the host's byte order and alignment
 * play no part. Store and Load take bare pointers and check no size; the caller must provide the
 * full width. The fixed-width Append functions encode into a small array with Store and add it to
 * the end of a vector.
 */
#pragma once
// The one set of little-endian readers and writers for records on disk.

#include <vector>

#include "Platform/Win32Types.h"

inline void StoreLe16(BYTE* out, WORD value)
{
    out[0] = static_cast<BYTE>(value);
    out[1] = static_cast<BYTE>(value >> 8);
}

inline void StoreLe32(BYTE* out, DWORD value)
{
    // The lowest byte goes first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

inline void StoreLe64(BYTE* out, ULONGLONG value)
{
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

inline WORD LoadLe16(const BYTE* in)
{
    return static_cast<WORD>(in[0] | (in[1] << 8));
}

inline DWORD LoadLe32(const BYTE* in)
{
    // Each byte is widened before its shift, because a byte promoted to int and shifted by 24
    // could reach the sign bit.
    return static_cast<DWORD>(in[0]) | (static_cast<DWORD>(in[1]) << 8) | (static_cast<DWORD>(in[2]) << 16) |
           (static_cast<DWORD>(in[3]) << 24);
}

inline ULONGLONG LoadLe64(const BYTE* in)
{
    // The upper half must be 64 bits wide before the shift; shifting a 32-bit value by 32 is
    // undefined.
    return static_cast<ULONGLONG>(LoadLe32(in)) | (static_cast<ULONGLONG>(LoadLe32(in + 4)) << 32);
}

// A pixel or field of 1 to 4 bytes.
inline DWORD LoadLeN(const BYTE* in, UINT bytes)
{
    // Bytes that are not read stay 0: 01 02 03 with a count of 3 gives 0x00030201.
    DWORD value = 0;
    for (UINT i = 0; i < bytes; ++i)
        value |= static_cast<DWORD>(in[i]) << (8 * i);
    return value;
}

inline void StoreLeN(BYTE* out, UINT bytes, DWORD value)
{
    for (UINT i = 0; i < bytes; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

// Appends to a record being built in memory.
inline void AppendBytes(std::vector<BYTE>& out, const void* data, size_t size)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // The data must not lie inside the vector itself, since insert does not allow a range of its
    // own elements.
    out.insert(out.end(), bytes, bytes + size);
}

inline void AppendLe16(std::vector<BYTE>& out, WORD value)
{
    BYTE bytes[2];
    StoreLe16(bytes, value);
    AppendBytes(out, bytes, sizeof bytes);
}

inline void AppendLe32(std::vector<BYTE>& out, DWORD value)
{
    BYTE bytes[4];
    StoreLe32(bytes, value);
    AppendBytes(out, bytes, sizeof bytes);
}

inline void AppendLe64(std::vector<BYTE>& out, ULONGLONG value)
{
    BYTE bytes[8];
    StoreLe64(bytes, value);
    AppendBytes(out, bytes, sizeof bytes);
}

// SYSTEMTIME as eight 16-bit values in field order.
inline void AppendSystemTime(std::vector<BYTE>& out, const SYSTEMTIME& time)
{
    for (WORD value : {time.wYear, time.wMonth, time.wDayOfWeek, time.wDay, time.wHour, time.wMinute, time.wSecond,
                       time.wMilliseconds})
        AppendLe16(out, value);
}

inline SYSTEMTIME LoadSystemTime(const BYTE* in)
{
    SYSTEMTIME time;
    // The order must match AppendSystemTime, with the day of the week between month and day; 16
    // bytes are read and no value is range-checked.
    WORD* const fields[] = {&time.wYear, &time.wMonth,  &time.wDayOfWeek, &time.wDay,
                            &time.wHour, &time.wMinute, &time.wSecond,    &time.wMilliseconds};
    for (WORD* field : fields) {
        *field = LoadLe16(in);
        in += 2;
    }
    return time;
}
