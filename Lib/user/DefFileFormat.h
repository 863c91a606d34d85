#pragma once
// The compiled definition file's layout constants, shared by the parser and by
// the writer of compiled files.

#include "Platform/Win32Types.h"

namespace DefFileFormat {
constexpr char kTag[4] = {'D', 'T', 'F', 'A'};
constexpr DWORD kVersion = 0x00020000;
// Every stored token text byte is XORed with this byte; the same operation restores it.
constexpr BYTE kTextScramble = 0x6B;

// How a statement ends.
constexpr DWORD kEndStatement = 0;   // ";"
constexpr DWORD kEndBlockOpen = 1;   // "{"
constexpr DWORD kEndBlockClose = 2;  // "}"
constexpr DWORD kEndFile = 3;

// Each part is followed by its CRC-16, high byte first; the sizes include it.
constexpr DWORD kFileHeaderSize = 10;       // tag, version
constexpr DWORD kStatementHeaderSize = 12;  // unused word, ending, token count
constexpr DWORD kTokenHeaderSize = 10;      // unused word, text length, kind
constexpr DWORD kCrcSize = 2;
}  // namespace DefFileFormat
