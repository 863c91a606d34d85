#pragma once
// An independent model of the layer-blend arithmetic, written from the formulas with plain
// integer division in place of shifts, used to check the kernels and the compositors.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "Common/DirectGraphics/BlendMode.h"
#include "Common/DirectGraphics/LayerBlend.h"

namespace LayerBlendReference {

enum class Case { ThreePlane, SrcAlpha, Opacity, Plain };

inline int64_t FloorDiv(int64_t a, int64_t d)
{
    int64_t q = a / d;
    if (a % d != 0 && ((a < 0) != (d < 0)))
        --q;
    return q;
}

inline int Clamp(int64_t v, int64_t lo, int64_t hi)
{
    return int(v < lo ? lo : v > hi ? hi : v);
}

inline int Vivid(int s, int b)
{
    if (s >= 128) {
        if (b < 2 * (255 - s))
            return b * 256 / (2 * (255 - s));
        return 255;
    }
    if (b < 255 - 2 * s)
        return 0;
    const int t = b + 2 * s - 255;
    if (s == 0)
        return t;
    return std::min(t * 128 / s, 255);
}

// The mode whose arithmetic a mode uses (the modes without their own take Normal).
inline int ArithmeticMode(int mode, bool word)
{
    switch (mode) {
    case BLENDMODE_SOFTLIGHT:
    case BLENDMODE_LINEARLIGHT:
    case BLENDMODE_PINLIGHT:
    case BLENDMODE_COLORDODGE:
    case BLENDMODE_COLORBURN:
    case BLENDMODE_UNNAMED:
        return BLENDMODE_NORMAL;
    case BLENDMODE_VIVIDLIGHT:
        return word ? BLENDMODE_LIGHTEN : mode;
    default:
        return mode;
    }
}

// F for byte channels.
inline int Byte(int mode, int s, int b)
{
    switch (mode) {
    case BLENDMODE_NORMAL: return s;
    case BLENDMODE_ADD:
    case BLENDMODE_DISSOLVE: return std::min(s + b, 255);
    case BLENDMODE_MULTIPLY: return s * b / 256;
    case BLENDMODE_SCREEN: return 255 - (255 - s) * (255 - b) / 256;
    case BLENDMODE_SIGNEDADD: return Clamp(b + 2 * s - 254, 0, 255);
    case BLENDMODE_SUBTRACT: return b > s ? b - s : 0;
    case BLENDMODE_OVERLAY: return b < 128 ? s * b / 128 : 255 - (255 - s) * (255 - b) / 128;
    case BLENDMODE_HARDLIGHT: return s < 128 ? s * b / 128 : 255 - (255 - s) * (255 - b) / 128;
    case BLENDMODE_VIVIDLIGHT: return Vivid(s, b);
    case BLENDMODE_DARKEN: return s < b ? s : b;
    case BLENDMODE_LIGHTEN: return s > b ? s : b;
    case BLENDMODE_DIFFERENCE: return s > b ? s - b : b - s;
    case BLENDMODE_EXCLUSION:
        return std::min<int>(std::abs(FloorDiv((128 - s) * (128 - b), 128) - 127), 255);
    }
    return -1;
}

// F for one channel of a 16-bit pixel, in place.
inline uint32_t Word(int mode, uint32_t S, uint32_t B, uint32_t m, int p)
{
    const int64_t s = S & m;
    const int64_t b = B & m;
    const int64_t ns = m & ~S;
    const int64_t nb = m & ~B;
    switch (mode) {
    case BLENDMODE_NORMAL: return uint32_t(s);
    case BLENDMODE_ADD:
    case BLENDMODE_DISSOLVE: return uint32_t(std::min<int64_t>(s + b, m));
    case BLENDMODE_MULTIPLY: return uint32_t((s * b / (int64_t(1) << p)) & m);
    case BLENDMODE_SCREEN: return uint32_t(~(nb * ns / (int64_t(1) << p)) & m);
    case BLENDMODE_SIGNEDADD: return uint32_t(Clamp(2 * s + b - m, 0, m));
    case BLENDMODE_SUBTRACT: return uint32_t(b > s ? b - s : 0);
    case BLENDMODE_OVERLAY:
        return uint32_t(b <= m / 2 ? (b * s / (int64_t(1) << (p - 1))) & m : ~(nb * ns / (int64_t(1) << (p - 1))) & m);
    case BLENDMODE_HARDLIGHT:
        return uint32_t(s <= m / 2 ? (s * b / (int64_t(1) << (p - 1))) & m : ~(ns * nb / (int64_t(1) << (p - 1))) & m);
    case BLENDMODE_DARKEN: return uint32_t(std::min(s, b));
    case BLENDMODE_LIGHTEN: return uint32_t(std::max(s, b));
    case BLENDMODE_DIFFERENCE: return uint32_t(s > b ? s - b : b - s);
    case BLENDMODE_EXCLUSION: {
        const int64_t h = (m >> 1) & m;
        const int64_t e = std::llabs(FloorDiv((h - b) * (h - s), int64_t(1) << (p - 1)) - h);
        return e > int64_t(m) ? m : uint32_t(e & m);
    }
    }
    return 0xFFFFFFFF;
}

inline int Weight(Case c, int opacity, int alpha)
{
    return c == Case::Opacity ? opacity : opacity * alpha / 256;
}

// One byte channel in a weighted case. mmxSignedAdd: the 3-byte MMX SignedAdd, which clamps last.
inline int WeightedByte(int mode, int s, int b, int w, bool mmxSignedAdd = false)
{
    if (mode == BLENDMODE_DISSOLVE)
        return std::min<int64_t>(b + s * w / 256, 255);
    if (mmxSignedAdd && mode == BLENDMODE_SIGNEDADD)
        return Clamp(b + FloorDiv(2 * (s - 127) * w, 256), 0, 255);
    return int(b + FloorDiv((Byte(mode, s, b) - b) * w, 256));
}

inline uint32_t WeightedWord(int mode, uint32_t S, uint32_t B, const uint32_t* masks, const int* params, int w)
{
    uint32_t r = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = masks[i];
        const int64_t s = S & m;
        const int64_t b = B & m;
        if (mode == BLENDMODE_DISSOLVE)
            r |= uint32_t(std::min<int64_t>(b + ((s * w / 256) & m), m));
        else
            r |= uint32_t((B + FloorDiv((int64_t(Word(mode, S, B, m, params[i])) - b) * w, 256)) & m);
    }
    return r;
}

inline uint32_t PlainWord(int mode, uint32_t S, uint32_t B, const uint32_t* masks, const int* params)
{
    if (mode == BLENDMODE_NORMAL)
        return S;
    uint32_t r = 0;
    for (int i = 0; i < 3; ++i)
        r |= Word(mode, S, B, masks[i], params[i]);
    return r;
}

// The output alpha of the combining three-plane kernels, -1 for none.
struct ThreePlaneAlpha {
    int e;
    int l;
};

inline ThreePlaneAlpha CombineAlpha(int opacity, int sa, int ba)
{
    const int e = opacity * sa / 256;
    return {e, e + (256 - e) * ba / 256};
}

// The expected 16-bit pixel; the output alpha is set for Normal in the three-plane case.
// Returns false when the output pixel stays as it was.
inline bool Pixel16(int mode, Case c, uint32_t S, int sa, uint32_t B, int ba, const uint32_t* masks,
                    const int* params, int opacity, uint32_t& out, int& outAlpha)
{
    if (c == Case::Plain) {
        out = PlainWord(mode, S, B, masks, params);
        return true;
    }
    if (c == Case::ThreePlane && mode == BLENDMODE_NORMAL) {
        const ThreePlaneAlpha a = CombineAlpha(opacity, sa, ba);
        outAlpha = a.l;
        if (a.l == 0)
            return false;
        if (a.l == a.e) {
            out = S;
            return true;
        }
        out = 0;
        for (int i = 0; i < 3; ++i) {
            const int64_t d = int64_t(S & masks[i]) - int64_t(B & masks[i]);
            out |= uint32_t((B + d * a.e / a.l) & masks[i]);  // C++ division truncates towards zero
        }
        return true;
    }
    const int64_t coverage = c == Case::Opacity ? 0 : int64_t(opacity) * sa;
    const bool full = c == Case::Opacity ? opacity >= 255 : coverage >= 65280;
    if (full && c != Case::Opacity && mode == BLENDMODE_NORMAL) {
        out = S;
        return true;
    }
    if (full && (mode == BLENDMODE_MULTIPLY || mode == BLENDMODE_SCREEN)) {
        out = PlainWord(mode, S, B, masks, params);
        return true;
    }
    out = WeightedWord(mode, S, B, masks, params, Weight(c, opacity, sa));
    return true;
}

// The expected byte-channel pixel over `lanes` bytes. mmx: the MMX kernels and compositors.
inline bool Pixel24(int mode, Case c, const uint8_t* s, int sa, const uint8_t* b, int ba, int opacity, int lanes,
                    bool mmx, uint8_t* out, int& outAlpha)
{
    if (c == Case::Plain) {
        for (int i = 0; i < lanes; ++i)
            out[i] = uint8_t(Byte(mode, s[i], b[i]));
        return true;
    }
    if (c == Case::ThreePlane && mode == BLENDMODE_NORMAL) {
        const ThreePlaneAlpha a = CombineAlpha(opacity, sa, ba);
        outAlpha = a.l;
        if (a.l == 0)
            return false;
        for (int i = 0; i < lanes; ++i) {
            const int d = s[i] - b[i];
            if (!mmx || a.l <= 2) {
                out[i] = uint8_t(b[i] + d * a.e / a.l);
            } else {
                const int64_t t = FloorDiv(d * a.e, 256);
                out[i] = uint8_t(Clamp(b[i] + FloorDiv(t * (65536 / a.l), 256), 0, 255));
            }
        }
        return true;
    }
    const int w = Weight(c, opacity, sa);
    for (int i = 0; i < lanes; ++i)
        out[i] = uint8_t(WeightedByte(mode, s[i], b[i], w, mmx && lanes == 3));
    return true;
}

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& x : v)
        x = uint8_t(rng());
    return v;
}

// Alpha values with many 0s and 255s, where the kernels change behaviour.
inline std::vector<uint8_t> RandomAlpha(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& x : v) {
        const uint32_t r = rng();
        x = r % 4 == 0 ? 255 : r % 4 == 1 ? 0 : uint8_t(r >> 8);
    }
    return v;
}

// A layer of random pixels and, when asked, a random alpha plane; rows are padded so that
// a compositor that oversteps a row shows.
struct TestLayer {
    LONG width = 0;
    LONG height = 0;
    LONG bpp = 0;
    LONG pitch = 0;
    LONG alphaPitch = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> alpha;

    TestLayer(LONG w, LONG h, LONG bytesPerPixel, bool withAlpha, uint32_t seed)
        : width(w), height(h), bpp(bytesPerPixel), pitch(w * bytesPerPixel + 5), alphaPitch(w + 3),
          pixels(RandomBytes(size_t(pitch) * h, seed))
    {
        if (withAlpha)
            alpha = RandomAlpha(size_t(alphaPitch) * h, seed + 1);
    }

    LayerBlendLayer Layer() { return {pixels.data(), pitch, alpha.empty() ? nullptr : alpha.data(), alphaPitch}; }
    uint8_t* Pixel(LONG x, LONG y) { return pixels.data() + size_t(y) * pitch + size_t(x) * bpp; }
    uint8_t* Alpha(LONG x, LONG y) { return alpha.empty() ? nullptr : alpha.data() + size_t(y) * alphaPitch + x; }
};

// The channel parameters of the test formats, by the rule: top bit + 1 for masks up to 8 bits wide.
struct Format16 {
    const char* name;
    WORD masks[3];
    int params[3];
};

inline const Format16 kFormats16[] = {
    {"R5G6B5", {0xF800, 0x07E0, 0x001F}, {16, 11, 5}},
    {"X1R5G5B5", {0x7C00, 0x03E0, 0x001F}, {15, 10, 5}},
    {"X4R4G4B4", {0x0F00, 0x00F0, 0x000F}, {12, 8, 4}},
};

// One pixel of a 1:1-like compositor: bpp 2 by the 16-bit model, else `lanes` byte channels.
// Returns false when the pixel is left as it was; outAlpha is written by combining kernels.
inline bool ExpectPixel(int mode, Case c, int bpp, int lanes, bool mmx, const uint8_t* s, int sa, const uint8_t* b,
                        int ba, int opacity, const Format16& f, uint8_t* out, uint8_t* outAlpha)
{
    int alphaOut = outAlpha ? *outAlpha : 0;
    bool written;
    if (bpp == 2) {
        const uint32_t masks[3] = {f.masks[0], f.masks[1], f.masks[2]};
        uint32_t v = uint32_t(out[0] | out[1] << 8);
        written = Pixel16(ArithmeticMode(mode, true), c, uint32_t(s[0] | s[1] << 8), sa, uint32_t(b[0] | b[1] << 8),
                          ba, masks, f.params, opacity, v, alphaOut);
        out[0] = uint8_t(v);
        out[1] = uint8_t(v >> 8);
    } else {
        written = Pixel24(ArithmeticMode(mode, false), c, s, sa, b, ba, opacity, lanes, mmx, out, alphaOut);
    }
    if (outAlpha)
        *outAlpha = uint8_t(alphaOut);
    return written;
}

// Whether a mode's row in an MMX array holds MMX compositors.
inline bool HasMmxRow(int mode)
{
    const int m = ArithmeticMode(mode, false);
    return m == BLENDMODE_NORMAL || m == BLENDMODE_ADD || m == BLENDMODE_SIGNEDADD;
}

}  // namespace LayerBlendReference
