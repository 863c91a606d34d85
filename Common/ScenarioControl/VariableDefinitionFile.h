#pragma once
// The variable definition file (".vr3"): a 32-byte head, the entries (id, name
// length, name, each byte stored scrambled) and a CRC-16 over the whole file in
// its plain form, stored high byte first.

#include "Platform/Win32Types.h"

class CUmeVariableDataBase;
class IRFile;

namespace VariableDefinitionFormat {
constexpr char kMagic[4] = {'V', 'A', 'R', 0};
constexpr DWORD kVersion = 0x00010000;
constexpr DWORD kReservedSize = 8;
constexpr DWORD kHeaderSize = 16;  // the entry count, then 12 bytes not read
constexpr DWORD kMaxEntries = 170;
// A stored entry byte, rotated right by one bit and XORed with this, is the plain byte.
constexpr BYTE kScramble = 0x5B;
}  // namespace VariableDefinitionFormat

inline BYTE UnscrambleRotate(BYTE stored)
{
    return static_cast<BYTE>(((stored >> 1) | (stored << 7)) ^ VariableDefinitionFormat::kScramble);
}

// Empties the map and fills it from the file at its current position.
HRESULT ReadVariableDefinitions(IRFile* file, CUmeVariableDataBase* definitions);
