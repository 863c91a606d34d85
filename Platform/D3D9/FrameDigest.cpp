/*
 * Computes the running 64-bit digest of a frame's clears and draws. Each addition is hashed with
 * the digest so far as its seed, so the order of additions matters as much as their content.
 * AddClear and AddDraw begin with a tag for the kind of operation and feed in the values that
 * decide the pixels. Vertex and index bytes take another path: ContentHash hashes them on their
 * own and lets the buffer remember the result, so that unchanged buffers need not be read again.
 */
#include "Platform/D3D9/FrameDigest.h"

#include <bit>
#include <cstring>

#include "Platform/D3D9/Buffers.h"

// XXH64 over each addition, seeded with the digest so far.
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// What begins each operation's part.
constexpr uint64_t kClear = 1;
// The tag is the first value of its operation's part, which keeps a clear and a draw with
// otherwise similar values apart.
constexpr uint64_t kDraw = 2;

// Goes through memcpy because the input may start at any address; the bytes are taken in the
// machine's own order.
uint64_t Read64(const unsigned char* at)
{
    uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint32_t Read32(const unsigned char* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Overflow is part of the mixing: unsigned arithmetic wraps modulo 2 to the 64th.
uint64_t Round(uint64_t accumulator, uint64_t input)
{
    accumulator += input * kPrime2;
    return std::rotl(accumulator, 31) * kPrime1;
}

uint64_t Merge(uint64_t accumulator, uint64_t lane)
{
    accumulator ^= Round(0, lane);
    return accumulator * kPrime1 + kPrime4;
}

// Takes 32-byte stripes, then 8-byte words, one 4-byte word and single bytes. For 77 bytes that is
// two stripes (64), one word of 8, one of 4 and one byte. With size 0 nothing is read, yet the
// result still differs from the seed.
uint64_t Hash(const unsigned char* p, size_t size, uint64_t seed)
{
    const unsigned char* const end = p + size;
    uint64_t hash;
    if (size >= 32) {
        uint64_t lanes[4] = {seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1};
        // The last place where a full stripe can start. It is computed only when size is at least
        // 32, so it never points before the data.
        const unsigned char* const last = end - 32;
        do {
            for (int lane = 0; lane < 4; ++lane)
                lanes[lane] = Round(lanes[lane], Read64(p + 8 * lane));
            p += 32;
        } while (p <= last);
        hash = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18);
        for (uint64_t lane : lanes)
            hash = Merge(hash, lane);
    } else {
        hash = seed + kPrime5;
    }
    // The length goes in as well, so inputs that differ only in length start their tail from
    // different values.
    hash += size;
    for (; p + 8 <= end; p += 8)
        hash = std::rotl(hash ^ Round(0, Read64(p)), 27) * kPrime1 + kPrime4;
    if (p + 4 <= end) {
        hash = std::rotl(hash ^ (Read32(p) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
    }
    for (; p < end; ++p)
        hash = std::rotl(hash ^ (*p * kPrime5), 11) * kPrime1;
    // The closing shifts and multiplications spread the last bytes read over all the bits of the
    // result.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    return hash ^ (hash >> 32);
}

// The hash of bytes inside a buffer is kept while the buffer stays as it was.
uint64_t ContentHash(const BufferBytes* buffer, const BYTE* bytes, size_t size)
{
    // Seeded with 0 and not with the running digest: a remembered hash must depend on the bytes
    // alone to be usable in another frame or at another place in it.
    const auto hash = [&] { return Hash(bytes, size, 0); };
    if (!buffer)
        return hash();
    // Offset and size identify the stretch within the buffer, so different draws from one buffer
    // keep separate hashes.
    const BufferFactKey key{static_cast<UINT>(bytes - buffer->Data()), static_cast<UINT>(size)};
    return buffer->Remember(BUFFER_FACT_HASH, key, hash);
}

}  // namespace

void FrameDigest::Add(const void* bytes, size_t size)
{
    m_value = Hash(static_cast<const unsigned char*>(bytes), size, m_value);
}

void FrameDigest::AddClear(const D3DVIEWPORT9& viewport, DWORD count, const D3DRECT* rects, DWORD flags,
                           D3DCOLOR color, float z)
{
    // Without rectangles the count has no meaning, so it is taken as 0 and such clears hash alike
    // whatever count was passed.
    const DWORD rectCount = rects ? count : 0;
    // Widened to one type so that the array has no padding bytes, whose content would be
    // undefined. The depth goes in by its bits, not rounded to an integer.
    const uint64_t values[] = {kClear, flags, color, std::bit_cast<uint32_t>(z), rectCount};
    AddValue(values);
    AddValue(viewport);
    if (rectCount > 0)
        Add(rects, sizeof(D3DRECT) * rectCount);
}

void FrameDigest::AddDraw(const DeviceState& state, const StageTextures& textures, const VertexLayout& layout,
                          const DrawCall& call)
{
    // As in AddClear, a single wide type avoids padding. The entries have fixed places, so a new
    // one changes the digest but cannot be mistaken for a neighbour.
    const int64_t shape[] = {kDraw,
                             layout.pretransformed,
                             layout.positionFloats,
                             layout.position,
                             layout.diffuse,
                             layout.specular,
                             call.type,
                             call.vertexCount,
                             call.stride,
                             call.indices != nullptr,
                             call.indexFormat,
                             call.minIndex,
                             call.maxIndex};
    AddValue(shape);
    AddValue(layout.texCoords);
    AddValue(layout.texCoordFloats);
    // The serials stand in for the texture contents; the texture pointers in the state are not
    // hashed.
    AddValue(textures.serials);
    AddValue(state.renderStates);
    AddValue(state.stageStates);
    AddValue(state.samplerStates);
    AddValue(state.transforms);
    AddValue(state.viewport);
    AddValue(state.material);
    if (call.indices) {
        // Only the vertices the indices may reach are hashed. With stride 32, minIndex 10 and
        // maxIndex 13, that is 128 bytes starting at byte 320.
        const size_t first = static_cast<size_t>(call.minIndex) * call.stride;
        AddValue(ContentHash(call.vertexBytes, call.vertices + first,
                             (static_cast<size_t>(call.maxIndex) + 1) * call.stride - first));
        // For an indexed draw vertexCount counts indices: 6 of them take 24 bytes as 32-bit values
        // and 12 as 16-bit ones.
        AddValue(ContentHash(call.indexBytes, static_cast<const BYTE*>(call.indices),
                             static_cast<size_t>(call.vertexCount) * (call.indexFormat == D3DFMT_INDEX32 ? 4 : 2)));
    } else {
        AddValue(ContentHash(call.vertexBytes, call.vertices, static_cast<size_t>(call.vertexCount) * call.stride));
    }
}
