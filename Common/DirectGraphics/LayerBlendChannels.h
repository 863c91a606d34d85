#pragma once
// The channel function of every layer-blend mode: the fully blended value of one channel.
// Byte(s, b) works on byte channels (0..255). Word(S, B, m, p) works on one channel of a
// 16-bit pixel in place: S and B are the whole source and base words, m is the channel's
// mask and p its parameter (the mask's top bit + 1, or its width when wider than 8 bits).

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// How a kernel applies the weight w (0..256) of a pixel to the mode's channel function F.
enum class BlendWeighting {
    Mix,              // b + ((F - b) * w >> 8)
    ScaleSource,      // the source scaled by w, then added with saturation
    MixSignedSource,  // b + (2 (s - 127) * w >> 8), clamped afterwards
};

// When a 16-bit kernel stores a value without mixing.
enum class BlendShortcut16 {
    None,
    Source,  // opacity * alpha >= 65280: the whole source word
    Result,  // opacity * alpha >= 65280, or opacity >= 255 without alpha: the blended value
};

// How a three-plane kernel uses the base alpha.
enum class BlendThreePlane {
    Ignore,      // as the source-alpha kernel; the alpha planes are not touched
    Divide,      // combines the alphas and divides by the output alpha
    FixedPoint,  // the same through an 8.8 reciprocal of the output alpha
};

inline int VividLightChannel(int s, int b)
{
    if (s >= 128) {
        const int span = 2 * (255 - s);
        return b < span ? (b * 256) / span : 255;
    }
    if (b < 255 - 2 * s)
        return 0;
    const int t = b + 2 * s - 255;
    return s == 0 ? t : std::min((t * 128) / s, 255);
}

namespace BlendChannel {

// The traits of a mode that states none of its own.
struct Defaults {
    static constexpr BlendWeighting kWeighting = BlendWeighting::Mix;
    static constexpr BlendShortcut16 kShortcut16 = BlendShortcut16::None;
    static constexpr BlendThreePlane kThreePlane = BlendThreePlane::Ignore;
    // The plain result is the source pixel itself; the base is not read.
    static constexpr bool kPlainCopiesSource = false;
};

struct Normal : Defaults {
    static constexpr bool kPlainCopiesSource = true;
    static constexpr BlendShortcut16 kShortcut16 = BlendShortcut16::Source;
    static constexpr BlendThreePlane kThreePlane = BlendThreePlane::Divide;
    static int Byte(int s, int) { return s; }
    static uint32_t Word(uint32_t S, uint32_t, uint32_t m, int) { return S & m; }
};

struct Add : Defaults {
    static int Byte(int s, int b) { return std::min(s + b, 255); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int) { return std::min((S & m) + (B & m), m); }
};

struct Multiply : Defaults {
    static constexpr BlendShortcut16 kShortcut16 = BlendShortcut16::Result;
    static int Byte(int s, int b) { return (s * b) >> 8; }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int p) { return (((S & m) * (B & m)) >> p) & m; }
};

struct Screen : Defaults {
    static constexpr BlendShortcut16 kShortcut16 = BlendShortcut16::Result;
    static int Byte(int s, int b) { return 255 - (((255 - s) * (255 - b)) >> 8); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int p) { return ~(((m & ~B) * (m & ~S)) >> p) & m; }
};

struct SignedAdd : Defaults {
    // Byte channels take 254 off, so 127 is the neutral source value.
    static int Byte(int s, int b) { return std::clamp(b + 2 * s - 254, 0, 255); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int)
    {
        const int64_t v = 2 * int64_t(S & m) + int64_t(B & m) - int64_t(m);
        return uint32_t(std::clamp<int64_t>(v, 0, m));
    }
};

// Plain "dissolve" is a saturating add; weighted, it scales the source before adding.
struct Dissolve : Defaults {
    static constexpr BlendWeighting kWeighting = BlendWeighting::ScaleSource;
    static int Byte(int s, int b) { return Add::Byte(s, b); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int p) { return Add::Word(S, B, m, p); }
};

struct Subtract : Defaults {
    static int Byte(int s, int b) { return std::max(b - s, 0); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int) { return (B & m) > (S & m) ? (B & m) - (S & m) : 0; }
};

// Multiplies or screens at double strength, split at the middle of the deciding channel.
// Both are computed and one is picked by a mask: a branch on pixel data mispredicts.
inline int MultiplyOrScreenByte(int decider, int s, int b)
{
    const int multiplied = (s * b) >> 7;
    const int screened = 255 - (((255 - s) * (255 - b)) >> 7);
    const int pickScreen = -int(decider >= 128);
    return (multiplied & ~pickScreen) | (screened & pickScreen);
}

inline uint32_t MultiplyOrScreenWord(uint32_t decider, uint32_t S, uint32_t B, uint32_t m, int p)
{
    const uint32_t multiplied = (((S & m) * (B & m)) >> (p - 1)) & m;
    const uint32_t screened = ~(((m & ~S) * (m & ~B)) >> (p - 1)) & m;
    const uint32_t pickScreen = 0u - uint32_t((decider & m) > m / 2);
    return (multiplied & ~pickScreen) | (screened & pickScreen);
}

struct Overlay : Defaults {
    static int Byte(int s, int b) { return MultiplyOrScreenByte(b, s, b); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int p) { return MultiplyOrScreenWord(B, S, B, m, p); }
};

struct HardLight : Defaults {
    static int Byte(int s, int b) { return MultiplyOrScreenByte(s, s, b); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int p) { return MultiplyOrScreenWord(S, S, B, m, p); }
};

// Byte channels only: 16-bit pixels are served by Lighten.
struct VividLight : Defaults {
    static int Byte(int s, int b) { return VividLightChannel(s, b); }
};

struct Darken : Defaults {
    static int Byte(int s, int b) { return std::min(s, b); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int) { return std::min(S & m, B & m); }
};

struct Lighten : Defaults {
    static int Byte(int s, int b) { return std::max(s, b); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int) { return std::max(S & m, B & m); }
};

struct Difference : Defaults {
    static int Byte(int s, int b) { return std::abs(b - s); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int)
    {
        return (S & m) > (B & m) ? (S & m) - (B & m) : (B & m) - (S & m);
    }
};

struct Exclusion : Defaults {
    static int Byte(int s, int b) { return std::min(std::abs((((128 - s) * (128 - b)) >> 7) - 127), 255); }
    static uint32_t Word(uint32_t S, uint32_t B, uint32_t m, int p)
    {
        const int64_t h = (m >> 1) & m;
        const int64_t e = std::llabs((((h - int64_t(B & m)) * (h - int64_t(S & m))) >> (p - 1)) - h);
        return e > int64_t(m) ? m : uint32_t(e) & m;
    }
};

}  // namespace BlendChannel
