#pragma once
// The effect-animation control files: labelled record files whose records
// are {16-bit type, 16-bit header value, 32-bit payload offset into the data
// block, 0xFFFFFFFF for none}.

#include "Game/cdreader/CdReader2CRC.h"

namespace EsoumeFormat {
constexpr DWORD kNoPayload = 0xFFFFFFFF;
}  // namespace EsoumeFormat

class CEsoume : public CCdReader2CRC {
public:
    DWORD RecordCount() const { return RecordSize() / CdRecordFormat::kRecordSize; }
    WORD RecordType(DWORD index) const;
    WORD RecordValue(DWORD index) const;
    // The data from the record's payload on, with the bytes left in the data
    // block; null (and 0) without a payload or with one past the block.
    const BYTE* RecordPayload(DWORD index, DWORD* bytesLeft) const;
};
