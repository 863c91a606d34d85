#pragma once
// The labelled record files of the data compiler, base of the effect-animation
// control files: a 16-byte header without CRC (table size, entry count,
// record block size, data block size), the table of entries (32-bit value,
// 32-bit length, that many bytes), the record block and the data block, the
// last three each closed by a CRC-16 stored high byte first.

#include <vector>

#include "Game/cdreader/CdRecordReader.h"

namespace Cd2Format {
constexpr DWORD kHeaderSize = 16;
constexpr DWORD kEntryHeadSize = 8;
}  // namespace Cd2Format

// The table of a labelled file.
class CCdReader2 : public CCdRecordReader {
public:
    void Clear() override;

    const BYTE* const* Entries() const { return m_entries.data(); }
    DWORD EntryCount() const { return static_cast<DWORD>(m_entries.size()); }
    static DWORD EntryValue(const BYTE* entry);
    static DWORD EntryLength(const BYTE* entry);
    static const BYTE* EntryBytes(const BYTE* entry);

protected:
    // Walks `count` entries of the table at the contents' start; each must lie inside it.
    HRESULT WalkTable(DWORD size, DWORD count);

private:
    std::vector<const BYTE*> m_entries;
};

class CCdReader2CRC : public CCdReader2 {
protected:
    HRESULT ReadContents(HANDLE file) override;
};
