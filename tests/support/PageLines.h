#pragma once
// A message page's lines as the script hands them over: {32-bit length, bytes} records back to back.

#include <string>
#include <vector>

#include "Lib/app/LittleEndian.h"

inline std::vector<BYTE> PageLines(const std::vector<std::string>& lines)
{
    std::vector<BYTE> records;
    for (const std::string& line : lines) {
        AppendLe32(records, static_cast<DWORD>(line.size()));
        records.insert(records.end(), line.begin(), line.end());
    }
    return records;
}
