/*
 * Loads a list of areas through the caller's callbacks, or from a memory block wrapped in the same
 * kind of callbacks. The header, with its directory of kinds, offsets and CRCs, must pass its own
 * CRC before any record is sought; each record is then read at its offset and checked against its
 * directory entry. A load that gets past the argument checks leaves either the complete list or an
 * empty one.
 */
#include "Lib/app/MosaicArea.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "Lib/app/CRC.h"
#include "Lib/app/LittleEndian.h"

namespace {

constexpr BYTE kMagic[4] = {'M', 'O', 'Z', '0'};
constexpr UINT kRecordBytes = 16;

struct DirectoryEntry {
    BYTE kind;
    DWORD offset;
    WORD crc;
};

// Reads through the running CRC; a failed read gives its own code.
int ReadCrc(const MosaicReadFunction read, void* const user, void* const destination, const UINT length, WORD* crc)
{
    // The CRC moves on only after a successful read, since a failed one may not have filled the
    // destination.
    const int code = read(destination, length, user);
    if (code == MOSAIC_OK)
        Crc16(destination, length, crc);
    return code;
}

// The offset never passes size, because Read and Seek both test before they move it; the unsigned
// subtraction in Read depends on this.
struct MemoryStream {
    const BYTE* data;
    UINT size;
    UINT offset;

    static int Read(void* const destination, const UINT length, void* const user)
    {
        MemoryStream& stream = *static_cast<MemoryStream*>(user);
        if (stream.size - stream.offset < length)
            return MOSAIC_E_READ;
        std::memcpy(destination, stream.data + stream.offset, length);
        stream.offset += length;
        return MOSAIC_OK;
    }
    static int Seek(const UINT offset, void* const user)
    {
        MemoryStream& stream = *static_cast<MemoryStream*>(user);
        // The end itself is refused too, so an empty stream accepts no seek.
        if (offset >= stream.size)
            return MOSAIC_E_OFFSET;
        stream.offset = offset;
        return MOSAIC_OK;
    }
    static UINT Position(void* const user) { return static_cast<MemoryStream*>(user)->offset; }
};

}  // namespace

RECT MosaicAreaRect(const BYTE kind, const LONG v1, const LONG v2, const LONG v3, const LONG v4)
{
    // Values 100, 50, 20, 10 give 80, 40, 120, 60 when centred, as the last two are half extents,
    // and 100, 50, 120, 60 as a rectangle, where they are width and height. The sums are made in
    // 64 bits so they cannot overflow before SaturateLong.
    switch (kind) {
    case MOSAIC_KIND_CENTRED:
        return RECT{SaturateLong(LONGLONG(v1) - v3), SaturateLong(LONGLONG(v2) - v4), SaturateLong(LONGLONG(v1) + v3),
                    SaturateLong(LONGLONG(v2) + v4)};
    case MOSAIC_KIND_RECTANGLE:
        return RECT{v1, v2, SaturateLong(LONGLONG(v1) + v3), SaturateLong(LONGLONG(v2) + v4)};
    default:
        return RECT{0, 0, 0, 0};
    }
}

int CMosaicArea::Load(const MosaicReadFunction read, const MosaicSeekFunction seek,
                      const MosaicPositionFunction position, void* const user)
{
    if (!read || !seek || !position)
        return MOSAIC_E_ARGUMENT;
    // A missing callback returns before this and keeps the earlier list; from here on the earlier
    // list is gone, even if the load fails.
    Clear();
    const int code = LoadEntries(read, seek, user);
    if (code != MOSAIC_OK)
        Clear();
    return code;
}

int CMosaicArea::LoadEntries(const MosaicReadFunction read, const MosaicSeekFunction seek, void* const user)
{
    WORD crc = 0;
    BYTE word[4];
    if (ReadCrc(read, user, word, 4, &crc) != MOSAIC_OK)
        return MOSAIC_E_READ;
    if (std::memcmp(word, kMagic, sizeof kMagic) != 0)
        return MOSAIC_E_MAGIC;
    if (ReadCrc(read, user, word, 4, &crc) != MOSAIC_OK)
        return MOSAIC_E_READ;
    const DWORD count = LoadLe32(word);
    // The bound is tested before the count is used to reserve memory, as the header CRC has not
    // been checked yet.
    if (count > MOSAIC_MAX_AREAS)
        return MOSAIC_E_DAMAGED;

    std::vector<DirectoryEntry> directory;
    // Reserving both vectors here means the later push_back calls need no allocation, so running
    // out of memory shows up only at this point.
    try {
        directory.reserve(count);
        m_entries.reserve(count);
    } catch (const std::bad_alloc&) {
        return MOSAIC_E_OUTOFMEMORY;
    }
    for (DWORD i = 0; i < count; ++i) {
        DirectoryEntry entry{};
        // An entry takes 11 bytes: a kind byte, a little-endian offset and a CRC with its high
        // byte first. A failed read of the kind passes on the callback's own code, while the other
        // reads give MOSAIC_E_READ.
        const int code = ReadCrc(read, user, &entry.kind, 1, &crc);
        if (code != MOSAIC_OK)
            return code;
        if (entry.kind != MOSAIC_KIND_CENTRED && entry.kind != MOSAIC_KIND_RECTANGLE)
            return MOSAIC_E_DAMAGED;
        if (ReadCrc(read, user, word, 4, &crc) != MOSAIC_OK)
            return MOSAIC_E_READ;
        entry.offset = LoadLe32(word);
        if (ReadCrc(read, user, word, 2, &crc) != MOSAIC_OK)
            return MOSAIC_E_READ;
        entry.crc = static_cast<WORD>(word[0] << 8 | word[1]);
        directory.push_back(entry);
    }
    // The header CRC closes the header: folding it in leaves 0.
    if (ReadCrc(read, user, word, 2, &crc) != MOSAIC_OK)
        return MOSAIC_E_READ;
    if (crc != 0)
        return MOSAIC_E_DAMAGED;

    for (const DirectoryEntry& entry : directory) {
        // Each record is sought separately, so records need not follow the directory's order or
        // touch each other.
        const int code = seek(entry.offset, user);
        if (code != MOSAIC_OK)
            return code;
        BYTE record[kRecordBytes];
        WORD recordCrc = 0;
        if (ReadCrc(read, user, record, kRecordBytes, &recordCrc) != MOSAIC_OK)
            return MOSAIC_E_READ;
        if (recordCrc != entry.crc)
            return MOSAIC_E_DAMAGED;
        MosaicAreaEntry area{entry.kind, {}};
        for (int v = 0; v < 4; ++v)
            area.values[v] = static_cast<LONG>(LoadLe32(record + 4 * v));
        // The values are signed, so a stored 0xFFFFFFFF arrives as -1. Extents of zero or less
        // would make an empty or inverted rectangle.
        if (area.values[2] <= 0 || area.values[3] <= 0)
            return MOSAIC_E_DAMAGED;
        m_entries.push_back(area);
    }
    return MOSAIC_OK;
}

int CMosaicArea::LoadFromMemory(const void* const data, const UINT size)
{
    if (!data)
        return MOSAIC_E_ARGUMENT;
    if (reinterpret_cast<std::uintptr_t>(data) == std::numeric_limits<std::uintptr_t>::max())
        return MOSAIC_E_OFFSET;
    // The stream refers to the caller's bytes only during the load; the entries hold their own
    // values, so the block may be released afterwards.
    MemoryStream stream{static_cast<const BYTE*>(data), size, 0};
    return Load(MemoryStream::Read, MemoryStream::Seek, MemoryStream::Position, &stream);
}

void CMosaicArea::Clear()
{
    m_entries.clear();
}
