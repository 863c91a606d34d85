#pragma once
// The indexed record files of the data compiler: a 12-byte header (index
// size, record block size, data block size), the index of 32-bit record
// offsets, the record block and the data block, each closed by a CRC-16
// stored high byte first.

#include "Game/cdreader/CdRecordReader.h"

namespace Cd1Format {
constexpr DWORD kHeaderSize = 12;
}  // namespace Cd1Format

class CCdReader1CRC : public CCdRecordReader {
public:
    void Clear() override;

    DWORD IndexCount() const { return m_indexCount; }
    // The record offset of index entry i; false when i is past the index or the
    // offset names no record.
    bool IndexOffset(DWORD i, DWORD* offset) const;

protected:
    HRESULT ReadContents(HANDLE file) override;

private:
    DWORD m_indexCount = 0;
};
