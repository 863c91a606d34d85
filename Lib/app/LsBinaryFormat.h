#pragma once
// Layout constants of record tables, and the string scramble that the reader
// and the test writer must share.

#include "Platform/Win32Types.h"

namespace LsBinaryFormat {
// Tag, version and 8 bytes nobody reads; record i starts at kHeaderSize + i x record size.
constexpr DWORD kHeaderSize = 16;
constexpr DWORD kCrcSize = 2;

// Every byte of a record string (its terminator too) is stored rotated left
// by one bit; reading rotates it back to the right. The CRC covers the plain bytes.
constexpr BYTE StoreStringByte(BYTE plain)
{
    return static_cast<BYTE>((plain << 1) | (plain >> 7));
}

constexpr BYTE RestoreStringByte(BYTE stored)
{
    return static_cast<BYTE>((stored >> 1) | (stored << 7));
}
}  // namespace LsBinaryFormat
