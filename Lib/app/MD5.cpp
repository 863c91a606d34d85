/*
 * Computes MD5 digests of data fed in pieces of any size and converts digests to and from
 * hexadecimal text. Update collects bytes in a 64-byte block and mixes it into the state each time
 * it fills; Final pads a copy, so a digest can be taken midway. Init must come before the first
 * Update, because the constructor only zeroes the state and does not load the MD5 start values.
 */
#include "Lib/app/MD5.h"

#include <cstring>

#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"

namespace {

constexpr DWORD kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

constexpr DWORD kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The count must be 1 to 31, as a shift by 32 is undefined; the kShift values lie between 4 and
// 23.
constexpr DWORD RotateLeft(DWORD value, int count)
{
    return (value << count) | (value >> (32 - count));
}

void TransformState(DWORD state[4], const BYTE block[64])
{
    DWORD words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = LoadLe32(block + 4 * i);
    DWORD a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        DWORD f;
        int g;
        if (i < 16) {
            // A bitwise choice: where b has a 1 the bit comes from c, elsewhere from d. The next
            // round chooses between b and c by d.
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits all 16 words in its own order; here steps 16, 17 and 18 take words
            // 1, 6 and 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The old d is kept until the end because a takes it, and c must receive b before b
        // changes.
        const DWORD next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kSine[i] + words[g], kShift[i]);
        a = next;
    }
    // Adding to the incoming state, modulo 2^32, chains this block to the ones before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // The terminating zero also ends here, which is how Md5FromHex notices a text that is too
    // short.
    return -1;
}

}  // namespace

CMD5::CMD5() : m_state{}, m_block{}, m_buffered(0), m_total(0), m_text{}
{
}

void CMD5::Init()
{
    std::memcpy(m_state, kInitialState, sizeof m_state);
    std::memset(m_block, 0, sizeof m_block);
    m_buffered = 0;
    m_total = 0;
}

void CMD5::Transform(const BYTE block[64])
{
    TransformState(m_state, block);
}

bool CMD5::Update(const void* bytes, DWORD count)
{
    // Subtracting from the limit avoids the overflow that adding count to m_total could cause.
    if (!bytes || count > 0xFFFFFFFFu - m_total)
        return false;
    const BYTE* in = static_cast<const BYTE*>(bytes);
    m_total += count;
    while (count > 0) {
        // With 40 bytes buffered, an input of 100 is taken as 24, 64 and 12.
        const DWORD take = std::min<DWORD>(count, 64 - m_buffered);
        std::memcpy(m_block + m_buffered, in, take);
        m_buffered += take;
        in += take;
        count -= take;
        // A full block is used up at once, so m_buffered is below 64 between calls; Final relies
        // on that for the 0x80 byte.
        if (m_buffered == 64) {
            Transform(m_block);
            m_buffered = 0;
        }
    }
    return true;
}

void CMD5::Final(BYTE digest[16]) const
{
    DWORD state[4];
    std::memcpy(state, m_state, sizeof state);
    BYTE tail[128] = {};
    std::memcpy(tail, m_block, m_buffered);
    tail[m_buffered] = 0x80;
    // The 0x80 byte and the 8-byte length need 9 free bytes: 55 buffered bytes still fit one
    // block, 56 need a second.
    const DWORD tailSize = m_buffered < 56 ? 64 : 128;
    // The length is in bits and is widened first, since eight times a 32-bit byte count can exceed
    // 32 bits.
    StoreLe64(tail + tailSize - 8, static_cast<ULONGLONG>(m_total) * 8);
    TransformState(state, tail);
    if (tailSize == 128)
        TransformState(state, tail + 64);
    for (int i = 0; i < 4; ++i)
        StoreLe32(digest + 4 * i, state[i]);
}

const char* CMD5::GetHexDigest()
{
    BYTE digest[16];
    Final(digest);
    Md5ToHex(m_text, digest);
    // The pointer is into this object, and the next call overwrites the text.
    return m_text;
}

bool Md5ToHex(char text[33], const BYTE digest[16])
{
    if (!text || !digest)
        return false;
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kDigits[digest[i] >> 4];
        text[2 * i + 1] = kDigits[digest[i] & 0xF];
    }
    text[32] = '\0';
    return true;
}

HRESULT Md5FromHex(BYTE digest[16], const char* text)
{
    if (!digest || !text)
        return E_INVALIDARG;
    // Parsing into a local array leaves the caller's digest untouched when a character is refused.
    BYTE parsed[16];
    for (int i = 0; i < 16; ++i) {
        const int high = HexDigit(text[2 * i]);
        // The high digit is tested before the next character is read, so a text that ends here is
        // not read past its terminator.
        if (high < 0)
            return E_INVALID_DATA;
        const int low = HexDigit(text[2 * i + 1]);
        if (low < 0)
            return E_INVALID_DATA;
        parsed[i] = static_cast<BYTE>(high << 4 | low);
    }
    std::memcpy(digest, parsed, sizeof parsed);
    return S_OK;
}
