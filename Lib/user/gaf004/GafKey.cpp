/*
 * Derives key material by hashing bytes with FNV-1a and, where a longer run of bytes is needed,
 * stepping xorshift32 from that hash. A content name is cut to its file name, lower-cased and
 * turned into a key; the skip lengths and the offset-key table are computed from that key's bytes.
 * Changing a constant, a shift or the order of steps makes existing containers unreadable.
 */
#include "Lib/user/gaf004/GafKey.h"

#include <cstring>

#include "Platform/Text/Text.h"

namespace {

DWORD Fnv1a(const BYTE* bytes, size_t count, DWORD hash = 0x811C9DC5u)
{
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 0x01000193u;
    }
    return hash;
}

// xorshift32; the state never becomes 0 from a non-zero start.
DWORD NextState(DWORD& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Xorshift32 started at 0 yields only zeros, so a zero hash is swapped for a fixed non-zero state.
DWORD Seed(DWORD hash)
{
    return hash ? hash : 0x6A09E667u;
}

}  // namespace

UINT MakeGafKey(LPCSTR text, BYTE* key)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text ? text : "");
    const size_t textLength = std::strlen(reinterpret_cast<const char*>(bytes));
    const DWORD hash = Fnv1a(bytes, textLength);
    // The modulus is 256, so bits 8 to 15 of the hash choose the length: hash 0x12345678 gives 64
    // + 0x56 = 150.
    const UINT length = 64 + (hash >> 8) % (GAF_KEY_MAX - 64 + 1);
    if (!key)
        return length;
    DWORD state = Seed(hash ^ 0x9E3779B9u);
    for (UINT i = 0; i + 1 < length; ++i) {
        const BYTE mix = textLength ? bytes[i % textLength] : 0;
        key[i] = static_cast<BYTE>((NextState(state) >> 11) ^ mix);
    }
    key[length - 1] = 0;
    return length;
}

UINT MakeContentKey(LPCSTR contentName, BYTE* key)
{
    const char* name = contentName ? contentName : "";
    const char* afterBackslash = nullptr;
    const char* afterSlash = nullptr;
    // By characters: a trail byte may have the value of a backslash.
    for (const char* p = name; *p; p = CharNextA(p)) {
        if (*p == '\\')
            afterBackslash = p + 1;
        else if (*p == '/')
            afterSlash = p + 1;
    }
    if (afterBackslash)
        name = afterBackslash;
    else if (afterSlash)
        name = afterSlash;
    char lowered[GAF_CONTENT_NAME_MAX + 1];
    size_t length = std::strlen(name);
    if (length > GAF_CONTENT_NAME_MAX)
        length = GAF_CONTENT_NAME_MAX;
    std::memcpy(lowered, name, length);
    lowered[length] = '\0';
    CharLowerBuffA(lowered, static_cast<DWORD>(length));
    return MakeGafKey(lowered, key);
}

void GafSkipLengths(const BYTE* contentKey, UINT length, UINT* first, UINT* second)
{
    // The ranges are 3 to 31 and 5 to 41.
    const DWORD hash = Fnv1a(contentKey, length);
    *first = 3 + hash % 29;
    *second = 5 + (hash >> 16) % 37;
}

void GafOffsetKeyTable(const BYTE* contentKey, UINT length, UINT count, BYTE* table)
{
    DWORD state = Seed(Fnv1a(contentKey, length) ^ (count * 0x9E3779B1u));
    for (ULONGLONG i = 0; i < 4ull * count; ++i)
        table[i] = static_cast<BYTE>(NextState(state) >> 7);
}

void GafXor(BYTE* bytes, size_t count, ULONGLONG offset, const BYTE* key, size_t keyLength)
{
    // The key's closing zero byte stays out of the cycle, since XOR with it would leave data
    // unchanged.
    const size_t modulus = keyLength - 1;
    size_t k = static_cast<size_t>(offset % modulus);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] ^= key[k];
        if (++k == modulus)
            k = 0;
    }
}
