/*
 * Blends whole rows of layer pixels with vector code and finishes the pixels that do not fill a
 * block with narrower or scalar code of the same result. BlendRowBytes sends four-byte pixels to
 * the Pixels4 loops and three-byte pixels, as plain runs of channel bytes, to the Bytes loops.
 * Each loop sorts a block into clear, weight 255 or mixed, asks Arithmetic for the mode's result
 * and mixes it with the base. The 16-bit entry points instead split each word into three masked
 * channels and use SSE2 throughout. The shared flag g_avx2 picks the vector width of the byte
 * rows. Opacities must not exceed 256, or the 16-bit products overflow.
 */
#include "Common/DirectGraphics/LayerBlendRows.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace {

inline __m128i Load16(const BYTE* p)
{
    // Unaligned access is required: rows may start at any address, and the tails handed on by the
    // wider loops start in mid-row.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store16(BYTE* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// The target attribute compiles this one function for AVX2 while the rest keeps the baseline, so
// it may run only where g_avx2 has allowed it.
__attribute__((target("avx2"))) inline __m256i Load32(const BYTE* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store32(BYTE* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// b + floor((s - b) w / 256) is floor((s w + b (256 - w)) / 256), whose sum fits 16 bits unsigned.
inline BYTE Mix(int s, int b, int w)
{
    // With s = 200, b = 100, w = 128 this is (25600 + 12800) >> 8 = 150. At w = 256 the base term
    // vanishes and s comes back exactly.
    return BYTE((s * w + b * (256 - w)) >> 8);
}

// Byte weights of up to 16 three-byte pixels, one per channel byte.
inline void SpreadWeights3(BYTE* weights, const BYTE* alpha, LONG count, UINT opacity)
{
    for (LONG x = 0; x < count; ++x) {
        // The weight fits a byte because opacity is at most 256: 256 * 255 >> 8 is 255. A weight
        // of 256 therefore never comes from an alpha plane.
        const BYTE w = BYTE((opacity * alpha[x]) >> 8);
        weights[3 * x] = weights[3 * x + 1] = weights[3 * x + 2] = w;
    }
}

// The blend of 16 bytes with 16-bit weights for the low and the high eight.
inline __m128i Blend16(__m128i s, __m128i b, __m128i wLow, __m128i wHigh)
{
    // Weights must lie in 0 to 256. The sum then peaks at 255 * 256 = 65280, so the low halves of
    // the products suffice, provided the shift is the logical one; a signed shift would turn large
    // sums negative.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), wLow),
                                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero),
                                                                     _mm_sub_epi16(full, wLow))),
                                       8);
    const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), wHigh),
                                                      _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero),
                                                                      _mm_sub_epi16(full, wHigh))),
                                        8);
    // Both halves are already at most 255 after the shift, so the saturating pack changes no
    // value.
    return _mm_packus_epi16(low, high);
}

__attribute__((target("avx2"))) inline __m256i Blend32(__m256i s, __m256i b, __m256i wLow, __m256i wHigh)
{
    // The 256-bit unpacks and the pack work within each 128-bit half, so the pack undoes the
    // unpacks and the bytes return to their places. wLow and wHigh must follow that same split
    // order, not plain pixel order.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi16(256);
    const __m256i low = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), wLow),
                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), _mm256_sub_epi16(full, wLow))),
        8);
    const __m256i high = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), wHigh),
                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), _mm256_sub_epi16(full, wHigh))),
        8);
    return _mm256_packus_epi16(low, high);
}

// The same blend of 16-bit channels for weights below 256 given as w * 128: b + floor((s - b) w / 256)
// is the high half of 2 (s - b) times 128 w, both within 16 bits, one product in place of two.
__attribute__((target("avx2"))) inline __m256i MixBelow256(__m256i s16, __m256i b16, __m256i w128)
{
    // The doubled difference stays within -510 to 510 and w128 reaches 255 * 128 = 32640; a weight
    // of 256 would give 32768, which is negative as a signed 16-bit value. The signed high half
    // rounds down as the scalar shift does: s = 0, b = 1, w = 255 gives -2 * 32640 = -65280, high
    // half -1, result 0.
    const __m256i d = _mm256_sub_epi16(s16, b16);
    return _mm256_add_epi16(b16, _mm256_mulhi_epi16(_mm256_add_epi16(d, d), w128));
}

// Takes the weights already multiplied by 128 and in unpack order, as PixelWeights8 delivers them.
__attribute__((target("avx2"))) inline __m256i Blend32Below256(__m256i s, __m256i b, __m256i w128Low,
                                                               __m256i w128High)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(
        MixBelow256(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(b, zero), w128Low),
        MixBelow256(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(b, zero), w128High));
}

// Byte 3 of each four-byte pixel from the output, the rest from the blend.
inline __m128i KeepByte3(__m128i blended, __m128i out)
{
    // On little-endian x86 the low 24 bits of each 32-bit lane are bytes 0 to 2, so the complement
    // of this mask selects byte 3.
    const __m128i channels = _mm_set1_epi32(0x00FFFFFF);
    return _mm_or_si128(_mm_and_si128(channels, blended), _mm_andnot_si128(channels, out));
}

__attribute__((target("avx2"))) inline __m256i KeepByte3(__m256i blended, __m256i out)
{
    const __m256i channels = _mm256_set1_epi32(0x00FFFFFF);
    return _mm256_or_si256(_mm256_and_si256(channels, blended), _mm256_andnot_si256(channels, out));
}

// What a block of pixels takes of the mode's result: nothing (the base stays), weight 255,
// or weights that differ.
enum class Coverage { Clear, Opaque, Partial };

// The coverage of a constant weight.
inline Coverage CoverageOfWeight(UINT w)
{
    // A constant weight of 256 has to count as partial: AtWeight255 may return one less than the
    // mode's result, while the full mix at 256 returns it unchanged.
    return w == 0 ? Coverage::Clear : w == 255 ? Coverage::Opaque : Coverage::Partial;
}

// The coverage of the pixels whose alpha values `Bits` holds: clear where all are 0, weight
// 255 where all are 255 at full opacity (opacity times alpha reaches 255 * 256 only so).
template <class Bits>
inline Coverage CoverageOfAlpha(const BYTE* alpha, bool fullOpacity)
{
    // Copying the alpha bytes into one integer tests them all with a single compare and puts no
    // alignment demand on the plane.
    Bits a;
    std::memcpy(&a, alpha, sizeof a);
    if (a == 0)
        return Coverage::Clear;
    // Below full opacity even alpha 255 gives a weight under 255, so such a block goes through the
    // products. So does a block of small nonzero alphas whose weights round to 0; it still ends up
    // as the base.
    return fullOpacity && a == Bits(~Bits(0)) ? Coverage::Opaque : Coverage::Partial;
}

// The coverage of 16 or 32 byte weights.
inline Coverage CoverageOfWeights(__m128i w)
{
    // The byte compare yields one mask bit per byte, so 0xFFFF means that all 16 matched.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(w, _mm_setzero_si128())) == 0xFFFF)
        return Coverage::Clear;
    return _mm_movemask_epi8(_mm_cmpeq_epi8(w, _mm_set1_epi8(-1))) == 0xFFFF ? Coverage::Opaque : Coverage::Partial;
}

__attribute__((target("avx2"))) inline Coverage CoverageOfWeights(__m256i w)
{
    // All 32 mask bits set read as the int -1.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(w, _mm256_setzero_si256())) == -1)
        return Coverage::Clear;
    return _mm256_movemask_epi8(_mm256_cmpeq_epi8(w, _mm256_set1_epi8(-1))) == -1 ? Coverage::Opaque
                                                                                  : Coverage::Partial;
}

// The coverage of `count` alpha values one after another.
inline Coverage CoverageOfAlphaRun(const BYTE* alpha, LONG count, bool fullOpacity)
{
    // Needs count to be at least 1, since the first value is read before any test.
    const BYTE first = alpha[0];
    const Coverage coverage =
        first == 0 ? Coverage::Clear : first == 255 && fullOpacity ? Coverage::Opaque : Coverage::Partial;
    // A first value that is neither 0 nor an opaque 255 settles the answer without scanning the
    // run.
    if (coverage == Coverage::Partial || !std::all_of(alpha, alpha + count, [first](BYTE a) { return a == first; }))
        return Coverage::Partial;
    return coverage;
}

// The blend at weight 255 without multiplying: (255 m + b) >> 8 is m, less one where m exceeds b.
inline __m128i AtWeight255(__m128i m, __m128i b)
{
    // The saturating difference is nonzero just where m exceeds b, and the minimum with 1 turns it
    // into the amount to take off. m = 200, b = 100: 51100 >> 8 = 199, one less; m = 100, b = 200:
    // 25700 >> 8 = 100, unchanged.
    return _mm_sub_epi8(m, _mm_min_epu8(_mm_subs_epu8(m, b), _mm_set1_epi8(1)));
}

__attribute__((target("avx2"))) inline __m256i AtWeight255(__m256i m, __m256i b)
{
    return _mm256_sub_epi8(m, _mm256_min_epu8(_mm256_subs_epu8(m, b), _mm256_set1_epi8(1)));
}

// Four pixels' weights (16-bit, in the low half) as the weights of their channels: pixels 0 and 1, 2 and 3.
inline void PixelWeights(__m128i w, __m128i& low, __m128i& high)
{
    // Doubling twice turns w0 w1 w2 w3 into four copies of each: low holds w0 four times and then
    // w1 four times, matching the low unpack of four-byte pixels.
    const __m128i pairs = _mm_unpacklo_epi16(w, w);
    low = _mm_unpacklo_epi32(pairs, pairs);
    high = _mm_unpackhi_epi32(pairs, pairs);
}

// Reads exactly four alpha bytes. Each lane's product is at most 255 * 256 = 65280, so it must be
// treated as unsigned, hence the logical shift.
inline __m128i AlphaWeights4(const BYTE* alpha, __m128i opacity)
{
    int a;
    std::memcpy(&a, alpha, sizeof a);
    const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(a), _mm_setzero_si128());
    return _mm_srli_epi16(_mm_mullo_epi16(a16, opacity), 8);
}

// The mode's result M(s, b) of 16 or 32 bytes at once; Byte (the pixel kernels' own) for the rest.
template <class Mode>
struct Arithmetic;

// Each specialization has to agree with its mode's Byte for every pair of bytes, because the
// scalar tails of the same row use Byte. A mismatch would show as a seam near the right edge.
template <>
struct Arithmetic<BlendChannel::Normal> : BlendChannel::Normal {
    static __m128i Of(__m128i s, __m128i) { return s; }
    __attribute__((target("avx2"))) static __m256i Of(__m256i s, __m256i) { return s; }
};

// Saturation does the clamping: 200 + 100 becomes 255 instead of wrapping to 44.
template <>
struct Arithmetic<BlendChannel::Add> : BlendChannel::Add {
    static __m128i Of(__m128i s, __m128i b) { return _mm_adds_epu8(s, b); }
    __attribute__((target("avx2"))) static __m256i Of(__m256i s, __m256i b) { return _mm256_adds_epu8(s, b); }
};

// The operands are swapped on purpose: the source is taken from the base, stopping at 0, so b = 50
// and s = 80 give 0.
template <>
struct Arithmetic<BlendChannel::Subtract> : BlendChannel::Subtract {
    static __m128i Of(__m128i s, __m128i b) { return _mm_subs_epu8(b, s); }
    __attribute__((target("avx2"))) static __m256i Of(__m256i s, __m256i b) { return _mm256_subs_epu8(b, s); }
};

template <>
struct Arithmetic<BlendChannel::Darken> : BlendChannel::Darken {
    static __m128i Of(__m128i s, __m128i b) { return _mm_min_epu8(s, b); }
    __attribute__((target("avx2"))) static __m256i Of(__m256i s, __m256i b) { return _mm256_min_epu8(s, b); }
};

template <>
struct Arithmetic<BlendChannel::Lighten> : BlendChannel::Lighten {
    static __m128i Of(__m128i s, __m128i b) { return _mm_max_epu8(s, b); }
    __attribute__((target("avx2"))) static __m256i Of(__m256i s, __m256i b) { return _mm256_max_epu8(s, b); }
};

// One of the two saturating differences is 0 for each byte, so joining them with OR yields the
// absolute difference: s = 30, b = 100 gives 0 | 70 = 70.
template <>
struct Arithmetic<BlendChannel::Difference> : BlendChannel::Difference {
    static __m128i Of(__m128i s, __m128i b) { return _mm_or_si128(_mm_subs_epu8(s, b), _mm_subs_epu8(b, s)); }
    __attribute__((target("avx2"))) static __m256i Of(__m256i s, __m256i b)
    {
        return _mm256_or_si256(_mm256_subs_epu8(s, b), _mm256_subs_epu8(b, s));
    }
};

// (s * b) >> 8 of every byte.
inline __m128i MultiplyBytes(__m128i s, __m128i b)
{
    // A product is at most 255 * 255 = 65025 and fits 16 bits unsigned. Shifting by 8 rather than
    // dividing by 255 means that 255 times 255 gives 254.
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(b, zero)), 8),
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(b, zero)), 8));
}

__attribute__((target("avx2"))) inline __m256i MultiplyBytes(__m256i s, __m256i b)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(b, zero)), 8),
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(b, zero)), 8));
}

template <>
struct Arithmetic<BlendChannel::Multiply> : BlendChannel::Multiply {
    static __m128i Of(__m128i s, __m128i b) { return MultiplyBytes(s, b); }
    __attribute__((target("avx2"))) static __m256i Of(__m256i s, __m256i b) { return MultiplyBytes(s, b); }
};

// 255 - (((255 - s) * (255 - b)) >> 8): the complement of the complements' product.
template <>
struct Arithmetic<BlendChannel::Screen> : BlendChannel::Screen {
    static __m128i Of(__m128i s, __m128i b)
    {
        // XOR with all ones is 255 - x for a byte. The shift in the product shows here too: two
        // zeros give 255 - 254 = 1, not 0.
        const __m128i ones = _mm_set1_epi8(-1);
        return _mm_xor_si128(MultiplyBytes(_mm_xor_si128(s, ones), _mm_xor_si128(b, ones)), ones);
    }
    __attribute__((target("avx2"))) static __m256i Of(__m256i s, __m256i b)
    {
        const __m256i ones = _mm256_set1_epi8(-1);
        return _mm256_xor_si256(MultiplyBytes(_mm256_xor_si256(s, ones), _mm256_xor_si256(b, ones)), ones);
    }
};

// Eight pixels' alpha values times the opacity as 128 times the 16-bit weights of their channels, in
// the order the 256-bit unpacks of the pixels take them: pixels 0, 1 and 4, 5 low; 2, 3 and 6, 7 high.
__attribute__((target("avx2"))) inline void PixelWeights8(const BYTE* alpha, __m128i opacity, __m256i& low,
                                                          __m256i& high)
{
    // Loads exactly eight alpha bytes; the caller must have eight pixels left.
    const __m128i a16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha)),
                                          _mm_setzero_si128());
    const __m128i w = _mm_srli_epi16(_mm_mullo_epi16(a16, opacity), 8);
    // The weights go into both 128-bit halves because the byte shuffle below cannot fetch across
    // halves. Times 128, a weight of 255 is 32640 and stays positive, as MixBelow256 needs.
    const __m256i w128 = _mm256_broadcastsi128_si256(_mm_slli_epi16(w, 7));
    // Each index pair copies one 16-bit weight to four channels: bytes 0, 1 and 2, 3 are pixels 0
    // and 1 for the lower half, 8, 9 and 10, 11 are pixels 4 and 5 for the upper.
    low = _mm256_shuffle_epi8(w128, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 8, 9, 8, 9, 8, 9,
                                                     8, 9, 10, 11, 10, 11, 10, 11, 10, 11));
    high = _mm256_shuffle_epi8(w128, _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, 12, 13, 12, 13,
                                                      12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15));
}

// Where the run of one coverage over [x - step, x) ends: from x on in steps of 16 or 32 alpha
// values that all equal `value`, short of the row's end; without alpha, the row's last whole step.
inline LONG RunEnd16(const BYTE* alpha, LONG x, LONG width, LONG step, BYTE value)
{
    // With a constant weight the coverage cannot change, so all remaining whole steps join the
    // run: x = 4, width = 21, step = 4 ends at 4 + 17 / 4 * 4 = 20.
    if (!alpha)
        return x + (width - x) / step * step;
    // The run may be reported shorter than it is, which costs time but not correctness, as the
    // caller classifies the next block anew. Strides of 16 are multiples of the caller's step, so
    // its loop lands exactly on the end.
    const __m128i v = _mm_set1_epi8(char(value));
    while (x + 16 <= width && _mm_movemask_epi8(_mm_cmpeq_epi8(Load16(alpha + x), v)) == 0xFFFF)
        x += 16;
    return x;
}

__attribute__((target("avx2"))) inline LONG RunEnd32(const BYTE* alpha, LONG x, LONG width, LONG step, BYTE value)
{
    if (!alpha)
        return x + (width - x) / step * step;
    const __m256i v = _mm256_set1_epi8(char(value));
    // Strides of 32 are likewise whole multiples of the eight-pixel step, and the bound keeps the
    // load inside the alpha row.
    while (x + 32 <= width && _mm256_movemask_epi8(_mm256_cmpeq_epi8(Load32(alpha + x), v)) == -1)
        x += 32;
    return x;
}

// Four-byte pixels; weights per pixel from `alpha`, else `opacity` for all. A run of clear
// pixels keeps the base (in place it is passed over), a run at weight 255 needs no products.
template <class Mode>
void Pixels4Sse2(BYTE* out, const BYTE* src, const BYTE* alpha, const BYTE* base, LONG width, UINT opacity)
{
    // In place, the base already loaded also supplies byte 3, which saves reading the output.
    // Otherwise the output's own byte 3 has to be read back, since a vector store covers it too.
    const bool inPlace = out == base;
    const bool fullOpacity = opacity == 256;
    const Coverage constant = CoverageOfWeight(opacity);
    const __m128i k = _mm_set1_epi16(short(opacity));
    LONG x = 0;
    while (x + 4 <= width) {
        const Coverage coverage = alpha ? CoverageOfAlpha<uint32_t>(alpha + x, fullOpacity) : constant;
        if (coverage == Coverage::Clear) {
            // The first four pixels are known to be clear, so the search starts after them.
            const LONG end = RunEnd16(alpha, x + 4, width, 4, 0);
            for (; !inPlace && x < end; x += 4)
                Store16(out + 4 * x, KeepByte3(Load16(base + 4 * x), Load16(out + 4 * x)));
            // Needed for the in-place case, where the copy loop does not run and x would otherwise
            // stay put forever.
            x = end;
        } else if (coverage == Coverage::Opaque) {
            for (const LONG end = RunEnd16(alpha, x + 4, width, 4, 255); x < end; x += 4) {
                const __m128i b = Load16(base + 4 * x);
                Store16(out + 4 * x, KeepByte3(AtWeight255(Arithmetic<Mode>::Of(Load16(src + 4 * x), b), b),
                                               inPlace ? b : Load16(out + 4 * x)));
            }
        } else {
            // Without an alpha plane all channels share the opacity as their weight; with one, k
            // acts as the factor for the alphas instead.
            __m128i low = k, high = k;
            if (alpha)
                PixelWeights(AlphaWeights4(alpha + x, k), low, high);
            const __m128i b = Load16(base + 4 * x);
            Store16(out + 4 * x, KeepByte3(Blend16(Arithmetic<Mode>::Of(Load16(src + 4 * x), b), b, low, high),
                                           inPlace ? b : Load16(out + 4 * x)));
            x += 4;
        }
    }
    // At most three pixels remain. Writing just channels 0 to 2 leaves byte 3 of the output alone,
    // as KeepByte3 does in the blocks.
    for (; x < width; ++x) {
        const int w = alpha ? int((opacity * alpha[x]) >> 8) : int(opacity);
        for (int c = 0; c < 3; ++c)
            out[4 * x + c] = Mix(Mode::Byte(src[4 * x + c], base[4 * x + c]), base[4 * x + c], w);
    }
}

// Follows Pixels4Sse2 with eight pixels a step. Source and base are loaded before the store, so
// the output may coincide with either, but a shifted overlap would read pixels already written.
template <class Mode>
__attribute__((target("avx2"))) void Pixels4Avx2(BYTE* out, const BYTE* src, const BYTE* alpha, const BYTE* base,
                                                 LONG width, UINT opacity)
{
    const bool inPlace = out == base;
    const bool fullOpacity = opacity == 256;
    const Coverage constant = CoverageOfWeight(opacity);
    const __m128i k = _mm_set1_epi16(short(opacity));
    LONG x = 0;
    while (x + 8 <= width) {
        const Coverage coverage = alpha ? CoverageOfAlpha<uint64_t>(alpha + x, fullOpacity) : constant;
        if (coverage == Coverage::Clear) {
            const LONG end = RunEnd32(alpha, x + 8, width, 8, 0);
            for (; !inPlace && x < end; x += 8)
                Store32(out + 4 * x, KeepByte3(Load32(base + 4 * x), Load32(out + 4 * x)));
            x = end;
        } else if (coverage == Coverage::Opaque) {
            for (const LONG end = RunEnd32(alpha, x + 8, width, 8, 255); x < end; x += 8) {
                const __m256i b = Load32(base + 4 * x);
                Store32(out + 4 * x, KeepByte3(AtWeight255(Arithmetic<Mode>::Of(Load32(src + 4 * x), b), b),
                                               inPlace ? b : Load32(out + 4 * x)));
            }
        } else {
            const __m256i b = Load32(base + 4 * x);
            const __m256i m = Arithmetic<Mode>::Of(Load32(src + 4 * x), b);
            __m256i r;
            if (alpha) {
                __m256i low, high;
                PixelWeights8(alpha + x, k, low, high);
                // Weights from alpha are at most 255, which allows the cheaper one-product mix.
                r = Blend32Below256(m, b, low, high);
            } else {
                // A constant opacity may be 256, outside the range of the one-product form, so
                // this branch uses the two-product mix.
                r = Blend32(m, b, _mm256_set1_epi16(short(opacity)), _mm256_set1_epi16(short(opacity)));
            }
            Store32(out + 4 * x, KeepByte3(r, inPlace ? b : Load32(out + 4 * x)));
            x += 8;
        }
    }
    // Up to seven pixels remain: the SSE2 version takes one group of four, then goes pixel by
    // pixel. Moving out and base by the same distance keeps its in-place test valid.
    if (x < width)
        Pixels4Sse2<Mode>(out + 4 * x, src + 4 * x, alpha ? alpha + x : nullptr, base + 4 * x, width - x, opacity);
}

// A run of channel bytes (three-byte pixels); byte weights, else `opacity` for all. Blocks
// of clear bytes keep the base (nothing is written in place), blocks at weight 255 need no products.
template <class Mode>
void BytesSse2(BYTE* out, const BYTE* src, const BYTE* base, const BYTE* weights, LONG bytes, UINT opacity)
{
    const bool inPlace = out == base;
    const Coverage constant = CoverageOfWeight(opacity);
    const __m128i k = _mm_set1_epi16(short(opacity));
    const __m128i zero = _mm_setzero_si128();
    LONG i = 0;
    // A 16-byte block may split a pixel. That is harmless because each channel byte has its own
    // weight and there is no byte to preserve.
    for (; i + 16 <= bytes; i += 16) {
        const __m128i w = weights ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i)) : zero;
        const Coverage coverage = weights ? CoverageOfWeights(w) : constant;
        // Nothing needs writing here, since the output already is the base; skipping also avoids
        // loading the pixels.
        if (coverage == Coverage::Clear && inPlace)
            continue;
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        // Starts as the base, which is the finished result for a clear block when the output is a
        // separate row.
        __m128i r = b;
        if (coverage != Coverage::Clear) {
            const __m128i m = Arithmetic<Mode>::Of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), b);
            if (coverage == Coverage::Opaque)
                r = AtWeight255(m, b);
            else
                r = weights ? Blend16(m, b, _mm_unpacklo_epi8(w, zero), _mm_unpackhi_epi8(w, zero))
                            : Blend16(m, b, k, k);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
    }
    // At most 15 bytes remain, each mixed with its own spread weight or the shared opacity.
    for (; i < bytes; ++i)
        out[i] = Mix(Mode::Byte(src[i], base[i]), base[i], weights ? weights[i] : int(opacity));
}

template <class Mode>
__attribute__((target("avx2"))) void BytesAvx2(BYTE* out, const BYTE* src, const BYTE* base, const BYTE* weights,
                                               LONG bytes, UINT opacity)
{
    // Same steps as BytesSse2 on 32 bytes. The weights are unpacked by the same in-half unpacks as
    // the pixels, so they need no reordering.
    const bool inPlace = out == base;
    const Coverage constant = CoverageOfWeight(opacity);
    const __m256i k = _mm256_set1_epi16(short(opacity));
    const __m256i zero = _mm256_setzero_si256();
    LONG i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i w = weights ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + i)) : zero;
        const Coverage coverage = weights ? CoverageOfWeights(w) : constant;
        if (coverage == Coverage::Clear && inPlace)
            continue;
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
        __m256i r = b;
        if (coverage != Coverage::Clear) {
            const __m256i m =
                Arithmetic<Mode>::Of(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), b);
            if (coverage == Coverage::Opaque)
                r = AtWeight255(m, b);
            else
                r = weights ? Blend32(m, b, _mm256_unpacklo_epi8(w, zero), _mm256_unpackhi_epi8(w, zero))
                            : Blend32(m, b, k, k);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
    }
    // Up to 31 bytes remain; the SSE2 version does one more block of 16 if it can and then single
    // bytes. The weights advance with the pixels.
    if (i < bytes)
        BytesSse2<Mode>(out + i, src + i, base + i, weights ? weights + i : nullptr, bytes - i, opacity);
}

bool HasAvx2()
{
    // The processor data must be set up before it is queried, as this can run during static
    // initialization, ahead of other start-up code.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Until this initializer runs the flag is false, so a row blended that early takes the SSE2 path,
// with the same result.
bool g_avx2 = HasAvx2();

// One channel of eight 16-bit pixels. With the channel shifted down (D = s - b), d * w >> 8 is
// (D * w) << (p - 8) for a shift p of 8 or more, else the full product shifted right by 8 - p;
// only its low 16 bits count before the mask.
struct Channel16 {
    // The channel's bits in place, repeated in all eight lanes.
    __m128i mask;
    // Position p of the channel's lowest bit; shifting by it leaves the channel as a small number.
    __m128i shift;
    // Left shift: p - 8 for the low product when high is set, else 8 + p for the high half of the
    // product.
    __m128i up;
    // Right shift of the low product, 8 - p; it stays 0 and is not used when high is set.
    __m128i down;
    // Set when the channel starts at bit 8 or above, where the low half of the product is enough.
    bool high;
};

Channel16 MakeChannel16(WORD mask)
{
    // Counting trailing zeros of 0 is undefined, so an empty mask takes position 0; its result is
    // masked away anyway. Mask 0xF800 gives p = 11 and up = 3; mask 0x07E0 gives p = 5, down = 3
    // and up = 13.
    const int p = mask ? __builtin_ctz(mask) : 0;
    Channel16 c{_mm_set1_epi16(short(mask)), _mm_cvtsi32_si128(p), _mm_setzero_si128(), _mm_setzero_si128(), p >= 8};
    if (c.high) {
        c.up = _mm_cvtsi32_si128(p - 8);
    } else {
        c.down = _mm_cvtsi32_si128(8 - p);
        c.up = _mm_cvtsi32_si128(8 + p);
    }
    return c;
}

inline __m128i Weighted16(__m128i S, __m128i B, __m128i w, const Channel16 (&channels)[3])
{
    __m128i r = _mm_setzero_si128();
    for (const Channel16& c : channels) {
        // Shifting both channels down first keeps the signed difference small enough for 16-bit
        // lanes; in place, a top channel's difference would overflow them.
        const __m128i d = _mm_sub_epi16(_mm_srl_epi16(_mm_and_si128(S, c.mask), c.shift),
                                        _mm_srl_epi16(_mm_and_si128(B, c.mask), c.shift));
        const __m128i low = _mm_mullo_epi16(d, w);
        // The second form joins the two halves of a 32-bit product, and the high half is the
        // signed one because d may be negative. For mask 0x07E0 with source channel 63, base 0 and
        // w = 128: 63 * 128 = 8064, >> 3 is 1008, and masking leaves 992, channel value 31.
        const __m128i x = c.high ? _mm_sll_epi16(low, c.up)
                                 : _mm_or_si128(_mm_srl_epi16(low, c.down), _mm_sll_epi16(_mm_mulhi_epi16(d, w), c.up));
        // B is added whole, with the bits below the channel, so that a carry from them enters as
        // in the scalar version. Bits outside the three masks come out 0.
        r = _mm_or_si128(r, _mm_and_si128(_mm_add_epi16(B, x), c.mask));
    }
    return r;
}

inline int LoadWord16(const BYTE* p)
{
    // Copying through memcpy allows words at odd addresses.
    WORD w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline void StoreWord16(BYTE* p, int value)
{
    const WORD w = WORD(value);
    std::memcpy(p, &w, sizeof w);
}

inline int Weighted16(int S, int B, int w, const WORD (&masks)[3])
{
    // The right shift of a negative difference rounds down, which the vector version's discarded
    // low bits do as well. Both must stay equal, since they serve the same row.
    uint32_t r = 0;
    for (WORD m : masks)
        r |= uint32_t(B + (((int(S & m) - int(B & m)) * w) >> 8)) & m;
    return int(r);
}

}  // namespace

void UseAvx2LayerBlendRows(bool use)
{
    // Asking for AVX2 on a processor without it leaves the SSE2 path in use. The 16-bit rows do
    // not read this flag.
    g_avx2 = use && HasAvx2();
}

template <class Mode>
void BlendRowBytes(BYTE* out, const BYTE* src, const BYTE* alpha, const BYTE* base, LONG width, LONG bytesPerPixel,
                   UINT opacity)
{
    // Any size other than 4 is handled as three-byte pixels, so the caller must pass 3 or 4.
    if (bytesPerPixel == 4) {
        (g_avx2 ? Pixels4Avx2<Mode> : Pixels4Sse2<Mode>)(out, src, alpha, base, width, opacity);
        return;
    }
    const auto bytes = g_avx2 ? BytesAvx2<Mode> : BytesSse2<Mode>;
    if (!alpha) {
        // One weight serves all channels, so the row is simply 3 * width bytes with no weights to
        // spread.
        bytes(out, src, base, nullptr, 3 * width, opacity);
        return;
    }
    // A chunk wholly clear or wholly at weight 255 goes as a constant weight, its weights not spread.
    constexpr LONG kChunk = 64;
    // Room for 192 bytes, a multiple of 32, so a full chunk divides into whole vector blocks and
    // just the last, shorter chunk can leave a tail.
    BYTE weights[3 * kChunk];
    for (LONG x = 0; x < width; x += kChunk) {
        const LONG count = width - x < kChunk ? width - x : kChunk;
        const Coverage coverage = CoverageOfAlphaRun(alpha + x, count, opacity == 256);
        if (coverage != Coverage::Partial) {
            // The null weights make the byte loop take the constant, and 0 or 255 puts it straight
            // on its clear or weight 255 branch.
            bytes(out + 3 * x, src + 3 * x, base + 3 * x, nullptr, 3 * count, coverage == Coverage::Clear ? 0 : 255);
            continue;
        }
        SpreadWeights3(weights, alpha + x, count, opacity);
        // The opacity is already part of the spread weights; the 0 passed here is not used when
        // weights are given.
        bytes(out + 3 * x, src + 3 * x, base + 3 * x, weights, 3 * count, 0);
    }
}

// The template body is defined here, so each mode that other sources call needs an instantiation
// in this list as well as an Arithmetic specialization.
template void BlendRowBytes<BlendChannel::Normal>(BYTE*, const BYTE*, const BYTE*, const BYTE*, LONG, LONG, UINT);
template void BlendRowBytes<BlendChannel::Add>(BYTE*, const BYTE*, const BYTE*, const BYTE*, LONG, LONG, UINT);
template void BlendRowBytes<BlendChannel::Subtract>(BYTE*, const BYTE*, const BYTE*, const BYTE*, LONG, LONG, UINT);
template void BlendRowBytes<BlendChannel::Darken>(BYTE*, const BYTE*, const BYTE*, const BYTE*, LONG, LONG, UINT);
template void BlendRowBytes<BlendChannel::Lighten>(BYTE*, const BYTE*, const BYTE*, const BYTE*, LONG, LONG, UINT);
template void BlendRowBytes<BlendChannel::Difference>(BYTE*, const BYTE*, const BYTE*, const BYTE*, LONG, LONG,
                                                      UINT);
template void BlendRowBytes<BlendChannel::Multiply>(BYTE*, const BYTE*, const BYTE*, const BYTE*, LONG, LONG, UINT);
template void BlendRowBytes<BlendChannel::Screen>(BYTE*, const BYTE*, const BYTE*, const BYTE*, LONG, LONG, UINT);

void NormalRowSrcAlpha16(BYTE* out, const BYTE* src, const BYTE* alpha, const BYTE* base, LONG width, UINT opacity,
                         const WORD (&masks)[3])
{
    const Channel16 channels[3] = {MakeChannel16(masks[0]), MakeChannel16(masks[1]), MakeChannel16(masks[2])};
    const __m128i k = _mm_set1_epi16(short(opacity));
    // As a signed short this is negative, but it is used solely in an equality test, where the bit
    // pattern counts.
    const __m128i full = _mm_set1_epi16(short(65280));
    // A clear block keeps the base's channel bits (all of them, in place, when the channels fill the word);
    // a block at full coverage is the source.
    const WORD channelBits = WORD(masks[0] | masks[1] | masks[2]);
    // Skipping is right just when no bit lies outside the masks, since the blend clears such bits:
    // masks 0x7C00, 0x03E0 and 0x001F join to 0x7FFF, and bit 15 must be written as 0.
    const bool keepInPlace = out == base && channelBits == 0xFFFF;
    const bool fullOpacity = opacity == 256;
    LONG x = 0;
    for (; x + 8 <= width; x += 8) {
        const Coverage coverage = CoverageOfAlpha<uint64_t>(alpha + x, fullOpacity);
        if (coverage == Coverage::Clear && keepInPlace)
            continue;
        __m128i* const to = reinterpret_cast<__m128i*>(out + 2 * x);
        const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
        if (coverage == Coverage::Opaque) {
            // The source word is copied whole, including bits outside the masks, unlike the clear
            // case below.
            _mm_storeu_si128(to, S);
            continue;
        }
        const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 2 * x));
        if (coverage == Coverage::Clear) {
            // At weight 0 each channel is the base's own, so the blend reduces to masking the
            // base.
            _mm_storeu_si128(to, _mm_and_si128(B, _mm_set1_epi16(short(channelBits))));
            continue;
        }
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + x)),
                                            _mm_setzero_si128());
        // The product stays in 16 bits, at most 256 * 255 = 65280, and is kept unshifted for the
        // full-coverage test below.
        const __m128i ka = _mm_mullo_epi16(a, k);
        const __m128i r = Weighted16(S, B, _mm_srli_epi16(ka, 8), channels);
        // Full coverage takes the source as it is.
        const __m128i whole = _mm_cmpeq_epi16(ka, full);
        // Mixed blocks can hold single pixels at full coverage; the mask picks the source for
        // those lanes and the blend for the others.
        _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(whole, S), _mm_andnot_si128(whole, r)));
    }
    for (; x < width; ++x) {
        const UINT ka = opacity * alpha[x];
        const int S = LoadWord16(src + 2 * x);
        // Same rule for the last pixels, up to seven: ka reaches 65280 just at opacity 256 with
        // alpha 255. Blending at weight 255 instead could fall one step short of the source.
        StoreWord16(out + 2 * x, ka >= 65280 ? S : Weighted16(S, LoadWord16(base + 2 * x), int(ka >> 8), masks));
    }
}

void NormalRowOpacity16(BYTE* out, const BYTE* src, const BYTE* base, LONG width, UINT opacity,
                        const WORD (&masks)[3])
{
    const Channel16 channels[3] = {MakeChannel16(masks[0]), MakeChannel16(masks[1]), MakeChannel16(masks[2])};
    // The opacity is the weight itself, below 256 by the contract of this call, so there is no
    // full-coverage case. Opacity 0 yields the base's channel bits.
    const __m128i w = _mm_set1_epi16(short(opacity));
    LONG x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x));
        const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 2 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), Weighted16(S, B, w, channels));
    }
    // Up to seven pixels remain and go through the scalar version, which gives the same words as
    // the blocks.
    for (; x < width; ++x)
        StoreWord16(out + 2 * x, Weighted16(LoadWord16(src + 2 * x), LoadWord16(base + 2 * x), int(opacity), masks));
}
