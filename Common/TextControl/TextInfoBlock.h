#pragma once
// What the text information buffers share: the position test of their apply
// passes and their block form, a header of tag and record count closed by a
// CRC-16, then every record closed by a CRC-16 of its own.

#include <algorithm>
#include <utility>
#include <vector>

#include "Lib/app/SaveBlockIo.h"

// The longest hyperlink or ruby text a block may hold.
constexpr DWORD TEXT_INFO_TEXT_LIMIT = 1024;

// Whether (line, column) lies at or after (fromLine, fromColumn).
inline bool IsTextPosAtOrAfter(WORD line, WORD column, WORD fromLine, WORD fromColumn)
{
    return line > fromLine || (line == fromLine && column >= fromColumn);
}

void WriteTextInfoHeader(CSaveBlockWriter& block, const char* tag, DWORD count);
// A wrong tag or CRC is damage.
void ReadTextInfoHeader(CSaveBlockReader& block, const char* tag, DWORD* count);
// A length word and the bytes; a length above the limit is damage.
void WriteTextInfoText(CSaveBlockWriter& block, const std::vector<BYTE>& text);
void ReadTextInfoText(CSaveBlockReader& block, std::vector<BYTE>* text);
// The block's result, its length through the count when one is asked; a failed write is reported.
HRESULT EndTextInfoWrite(const CSaveBlockWriter& block, DWORD* byteCount);
HRESULT EndTextInfoRead(const CSaveBlockReader& block, DWORD* byteCount);

// Writes the header and every record that `shown` passes, each through `write`
// and closed by its CRC.
template <typename Records, typename Shown, typename Write>
HRESULT WriteTextInfoBlock(HANDLE file, const char* tag, const Records& records, Shown shown, Write write,
                           DWORD* byteCount)
{
    CSaveBlockWriter block(file);
    WriteTextInfoHeader(block, tag, static_cast<DWORD>(std::count_if(records.begin(), records.end(), shown)));
    for (const auto& record : records) {
        if (!shown(record))
            continue;
        write(block, record);
        block.WriteCrc();
    }
    return EndTextInfoWrite(block, byteCount);
}

// Reads a block's records through `read`, each checked by its CRC, into a fresh
// list that replaces the records only once the whole block has read.
template <typename Records, typename Read>
HRESULT ReadTextInfoBlock(HANDLE file, const char* tag, Records* records, Read read, DWORD* byteCount)
{
    CSaveBlockReader block(file);
    DWORD count = 0;
    ReadTextInfoHeader(block, tag, &count);
    Records fresh;
    for (DWORD i = 0; i < count && block.Ok(); ++i) {
        typename Records::value_type record{};
        read(block, &record);
        block.CheckCrc();
        if (block.Ok())
            fresh.push_back(std::move(record));
    }
    const HRESULT hr = EndTextInfoRead(block, byteCount);
    if (SUCCEEDED(hr))
        *records = std::move(fresh);
    return hr;
}
