#pragma once
// The mosaic areas a picture carries, read from its "MOZ0" block and validated: every
// directory entry and record is checked by CRC-16 and no partly read list is kept.

#include <algorithm>
#include <limits>
#include <vector>

#include "Platform/Win32Types.h"

// Result codes of the mosaic-area classes.
constexpr int MOSAIC_OK = 0;
constexpr int MOSAIC_E_OUTOFMEMORY = 2;
constexpr int MOSAIC_E_ARGUMENT = 3;
constexpr int MOSAIC_E_MAGIC = 5;
constexpr int MOSAIC_E_DAMAGED = 6;      // count, kind, CRC or size
constexpr int MOSAIC_E_READ = 7;         // read past the end
constexpr int MOSAIC_E_NOT_CREATED = 11;
constexpr int MOSAIC_E_OFFSET = 12;      // offset past the end, no memory for a record, pointer -1

constexpr BYTE MOSAIC_KIND_CENTRED = 0;    // centre, half width, half height
constexpr BYTE MOSAIC_KIND_RECTANGLE = 1;  // left, top, width, height
constexpr UINT MOSAIC_MAX_AREAS = 1024;

struct MosaicAreaEntry {
    BYTE kind;
    LONG values[4];
};

// Area values come from files and are moved by callers: sums saturate rather than overflow.
inline LONG SaturateLong(const LONGLONG value)
{
    return static_cast<LONG>(std::clamp<LONGLONG>(value, std::numeric_limits<LONG>::min(),
                                                  std::numeric_limits<LONG>::max()));
}

// The rectangle every test of an area uses; (0, 0, 0, 0) for an unknown kind.
RECT MosaicAreaRect(BYTE kind, LONG v1, LONG v2, LONG v3, LONG v4);

// Stream functions: 0 or an error code. The seek offset counts from the start of the block.
using MosaicReadFunction = int (*)(void* destination, UINT length, void* user);
using MosaicSeekFunction = int (*)(UINT offset, void* user);
using MosaicPositionFunction = UINT (*)(void* user);

class CMosaicArea {
public:
    CMosaicArea() = default;
    virtual ~CMosaicArea() = default;
    CMosaicArea(const CMosaicArea&) = delete;
    CMosaicArea& operator=(const CMosaicArea&) = delete;

    // The position function must be given but is not called.
    int Load(MosaicReadFunction read, MosaicSeekFunction seek, MosaicPositionFunction position, void* user);
    int LoadFromMemory(const void* data, UINT size);
    void Clear();

    // In directory order.
    const std::vector<MosaicAreaEntry>& Entries() const { return m_entries; }

private:
    int LoadEntries(MosaicReadFunction read, MosaicSeekFunction seek, void* user);

    std::vector<MosaicAreaEntry> m_entries;
};
