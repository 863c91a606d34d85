/*
 * Runs the single-pixel blend kernels, with byte channels, with MMX and on 16-bit words, against
 * the models Ref::Pixel24 and Ref::Pixel16. Kernels come in four signatures, one per case; the K24
 * and K16 factories wrap them in records whose Run switches on the case, so one loop can drive a
 * whole list. Kernel and model start from the same filler values, which makes an unwanted write
 * show up as well as a wrong result. Further tests sweep all alpha pairs and pin worked numbers.
 */
#include "Common/DirectGraphics/LayerBlendKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/DirectGraphics/LayerBlendReference.h"

namespace {

namespace Ref = LayerBlendReference;
using Ref::Case;

using ThreePlane24Fn = void (*)(BYTE*, BYTE*, const BYTE*, const BYTE*, const BYTE*, const BYTE*, UINT);
using SrcAlpha24Fn = void (*)(BYTE*, const BYTE*, const BYTE*, const BYTE*, UINT);
using Opacity24Fn = void (*)(BYTE*, const BYTE*, const BYTE*, UINT);
using Plain24Fn = void (*)(BYTE*, const BYTE*, const BYTE*);

// One named byte-channel kernel; exactly one of the function pointers is set.
struct Kernel24 {
    std::string name;
    // Selects the formula in the model; the kernel itself never receives it.
    int mode;
    // Must agree with the pointer that is set, because Run calls through it without a null check.
    // The K24 overloads keep the two in step.
    Case kase;
    // Number of channels the model writes: 3, or 4 for the Mmx32 kernel.
    int lanes;
    // Passed on to the model, since an MMX kernel can give other results than the byte kernel of
    // the same mode; see SignedAdd in ByteWorkedCases.
    bool mmx;
    ThreePlane24Fn threePlane = nullptr;
    SrcAlpha24Fn srcAlpha = nullptr;
    Opacity24Fn opacity = nullptr;
    Plain24Fn plain = nullptr;

    // Kernels read the alphas through pointers, so Run points them at its own by-value parameters,
    // which live only until the call returns. Just the three-plane signature takes outAlpha and
    // ba; in the other cases outAlpha keeps the caller's value.
    void Run(BYTE* out, BYTE* outAlpha, const BYTE* s, BYTE sa, const BYTE* b, BYTE ba, UINT k) const
    {
        switch (kase) {
        case Case::ThreePlane: return threePlane(out, outAlpha, s, &sa, b, &ba, k);
        case Case::SrcAlpha: return srcAlpha(out, s, &sa, b, k);
        case Case::Opacity: return opacity(out, s, b, k);
        case Case::Plain: return plain(out, s, b);
        }
    }
};

// The type of the function pointer picks the overload, and with it the case. Here mmx comes fifth,
// after lanes, while in the next two overloads it comes fourth: a lone true passed here would
// convert silently to lanes = 1.
Kernel24 K24(const char* name, int mode, ThreePlane24Fn f, int lanes = 3, bool mmx = false)
{
    Kernel24 k{name, mode, Case::ThreePlane, lanes, mmx};
    k.threePlane = f;
    return k;
}
Kernel24 K24(const char* name, int mode, SrcAlpha24Fn f, bool mmx = false)
{
    Kernel24 k{name, mode, Case::SrcAlpha, 3, mmx};
    k.srcAlpha = f;
    return k;
}
Kernel24 K24(const char* name, int mode, Opacity24Fn f, bool mmx = false)
{
    Kernel24 k{name, mode, Case::Opacity, 3, mmx};
    k.opacity = f;
    return k;
}
// Takes no mmx flag and records false, so a plain kernel is always modelled as a byte kernel.
Kernel24 K24(const char* name, int mode, Plain24Fn f)
{
    Kernel24 k{name, mode, Case::Plain, 3, false};
    k.plain = f;
    return k;
}

// Lists the byte and MMX kernels that the full sweep runs. A kernel gets no sweep over colour
// pairs until it has an entry here.
std::vector<Kernel24> ByteKernels()
{
// M is both pasted into the function name and turned into the label, so those two cannot drift
// apart. The mode is a separate argument and has to be matched by hand.
#define K3(M, mode) K24(#M "_ThreePlane", mode, BlendPixel24_##M##_ThreePlane)
#define KS(M, mode) K24(#M "_SrcAlpha", mode, BlendPixel24_##M##_SrcAlpha)
#define KO(M, mode) K24(#M "_Opacity", mode, BlendPixel24_##M##_Opacity)
#define KP(M, mode) K24(#M "_Plain", mode, BlendPixel24_##M##_Plain)
    return {
        K3(Normal, BLENDMODE_NORMAL),
        K3(Add, BLENDMODE_ADD), KS(Add, BLENDMODE_ADD), KO(Add, BLENDMODE_ADD),
        KS(Multiply, BLENDMODE_MULTIPLY), KO(Multiply, BLENDMODE_MULTIPLY),
        K3(Screen, BLENDMODE_SCREEN), KS(Screen, BLENDMODE_SCREEN), KO(Screen, BLENDMODE_SCREEN),
        K3(SignedAdd, BLENDMODE_SIGNEDADD), KS(SignedAdd, BLENDMODE_SIGNEDADD), KO(SignedAdd, BLENDMODE_SIGNEDADD),
        KP(SignedAdd, BLENDMODE_SIGNEDADD),
        K3(Dissolve, BLENDMODE_DISSOLVE), KS(Dissolve, BLENDMODE_DISSOLVE), KO(Dissolve, BLENDMODE_DISSOLVE),
        KP(Dissolve, BLENDMODE_DISSOLVE),
        K3(Subtract, BLENDMODE_SUBTRACT), KS(Subtract, BLENDMODE_SUBTRACT), KO(Subtract, BLENDMODE_SUBTRACT),
        K3(Overlay, BLENDMODE_OVERLAY), KS(Overlay, BLENDMODE_OVERLAY), KO(Overlay, BLENDMODE_OVERLAY),
        KP(Overlay, BLENDMODE_OVERLAY),
        K3(HardLight, BLENDMODE_HARDLIGHT), KS(HardLight, BLENDMODE_HARDLIGHT), KO(HardLight, BLENDMODE_HARDLIGHT),
        KP(HardLight, BLENDMODE_HARDLIGHT),
        K3(VividLight, BLENDMODE_VIVIDLIGHT), KS(VividLight, BLENDMODE_VIVIDLIGHT),
        KO(VividLight, BLENDMODE_VIVIDLIGHT),
        K3(Darken, BLENDMODE_DARKEN), KS(Darken, BLENDMODE_DARKEN), KO(Darken, BLENDMODE_DARKEN),
        KP(Darken, BLENDMODE_DARKEN),
        K3(Lighten, BLENDMODE_LIGHTEN), KS(Lighten, BLENDMODE_LIGHTEN), KO(Lighten, BLENDMODE_LIGHTEN),
        KP(Lighten, BLENDMODE_LIGHTEN),
        K3(Difference, BLENDMODE_DIFFERENCE), KS(Difference, BLENDMODE_DIFFERENCE),
        KO(Difference, BLENDMODE_DIFFERENCE),
        K3(Exclusion, BLENDMODE_EXCLUSION), KS(Exclusion, BLENDMODE_EXCLUSION), KO(Exclusion, BLENDMODE_EXCLUSION),
        KP(Exclusion, BLENDMODE_EXCLUSION),
        K24("Mmx24_Normal_ThreePlane", BLENDMODE_NORMAL, BlendPixel24Mmx_Normal_ThreePlane, 3, true),
        K24("Mmx32_Normal_ThreePlane", BLENDMODE_NORMAL, BlendPixel32Mmx_Normal_ThreePlane, 4, true),
        K24("Mmx24_Add_SrcAlpha", BLENDMODE_ADD, BlendPixel24Mmx_Add_SrcAlpha, true),
        K24("Mmx24_SignedAdd_ThreePlane", BLENDMODE_SIGNEDADD, BlendPixel24Mmx_SignedAdd_ThreePlane, 3, true),
        K24("Mmx24_SignedAdd_SrcAlpha", BLENDMODE_SIGNEDADD, BlendPixel24Mmx_SignedAdd_SrcAlpha, true),
        K24("Mmx24_SignedAdd_Opacity", BLENDMODE_SIGNEDADD, BlendPixel24Mmx_SignedAdd_Opacity, true),
    };
#undef K3
#undef KS
#undef KO
#undef KP
}

// (opacity, source alpha, base alpha) per weighted case; the plain case runs once.
struct Weighting {
    // Runs from 0 to 256, where 256 is full opacity; it does not fit in a BYTE.
    UINT opacity;
    BYTE sa;
    BYTE ba;
};

std::vector<Weighting> WeightingsFor(Case c)
{
    switch (c) {
    case Case::ThreePlane:
    case Case::SrcAlpha:
        // Covers the edges: full source on a transparent base, one step below full coverage, zero
        // opacity, and 1 * 128 / 256, a source weight of half a step where rounding decides.
        return {{256, 255, 0}, {256, 254, 255}, {200, 128, 90}, {128, 1, 3}, {0, 255, 0}, {255, 255, 200}};
    // The opacity kernels take no alpha, so both alphas are just zero here.
    case Case::Opacity:
        return {{0, 0, 0}, {1, 0, 0}, {128, 0, 0}, {255, 0, 0}, {256, 0, 0}};
    case Case::Plain:
        break;
    }
    // Reached by the plain case alone. Its kernels ignore all three numbers, but one entry is
    // needed for the loop over weightings to run at all.
    return {{256, 0, 0}};
}

// Filler for outputs before a call. Kernel and model both start from it, so a byte that neither
// writes compares equal.
constexpr BYTE kUntouched = 0xC5;

// Channel 0 takes every (s, b) pair; the others take pairs derived from it.
TEST(LayerBlendKernels, ByteKernelsMatchTheModelForEveryPair)
{
    for (const Kernel24& k : ByteKernels()) {
        int failures = 0;
        for (const Weighting& wt : WeightingsFor(k.kase)) {
            for (int s0 = 0; s0 < 256; ++s0)
                for (int b0 = 0; b0 < 256; ++b0) {
                    // Every channel is a one-to-one remapping of (s0, b0), so each still meets all
                    // 65536 pairs while the channels differ from one another. For s0 = 0 and b0 =
                    // 255, s is {0, 255, 255, 0x5A} and b is {255, 0, 0x5A, 0}.
                    const BYTE s[4] = {BYTE(s0), BYTE(b0), BYTE(255 - s0), BYTE(s0 ^ 0x5A)};
                    const BYTE b[4] = {BYTE(b0), BYTE(s0), BYTE(b0 ^ 0xA5), BYTE(255 - b0)};
                    BYTE got[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
                    BYTE gotAlpha = kUntouched;
                    k.Run(got, &gotAlpha, s, wt.sa, b, wt.ba, wt.opacity);
                    BYTE want[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
                    int wantAlpha = kUntouched;
                    Ref::Pixel24(k.mode, k.kase, s, wt.sa, b, wt.ba, int(wt.opacity), k.lanes, k.mmx, want, wantAlpha);
                    // Compares four bytes even for three-channel kernels: the model leaves want[3]
                    // at the filler, so a kernel that writes past its third byte fails.
                    if ((std::memcmp(got, want, 4) != 0 || gotAlpha != wantAlpha) && ++failures <= 3)
                        ADD_FAILURE() << k.name << " k=" << wt.opacity << " sa=" << int(wt.sa) << " ba=" << int(wt.ba)
                                      << " s=" << s0 << " b=" << b0 << " got " << int(got[0]) << "," << int(got[1])
                                      << "," << int(got[2]) << "," << int(got[3]) << " a=" << int(gotAlpha)
                                      << " want " << int(want[0]) << "," << int(want[1]) << "," << int(want[2])
                                      << "," << int(want[3]) << " a=" << wantAlpha;
                }
        }
        EXPECT_EQ(failures, 0) << k.name;
    }
}

// The combining kernels over every pair of source and base alpha.
TEST(LayerBlendKernels, NormalThreePlaneCombinesEveryAlphaPair)
{
    const std::vector<Kernel24> kernels = {
        K24("Normal_ThreePlane", BLENDMODE_NORMAL, BlendPixel24_Normal_ThreePlane),
        K24("Mmx24_Normal_ThreePlane", BLENDMODE_NORMAL, BlendPixel24Mmx_Normal_ThreePlane, 3, true),
        K24("Mmx32_Normal_ThreePlane", BLENDMODE_NORMAL, BlendPixel32Mmx_Normal_ThreePlane, 4, true),
    };
    // The colours stay fixed while the alphas sweep. Two channels sit at opposite extremes, one
    // has a wide gap, and the last, used by the 4-lane kernel, differs by only 1.
    const BYTE s[4] = {0, 255, 77, 140};
    const BYTE b[4] = {255, 0, 200, 139};
    for (const Kernel24& k : kernels)
        for (UINT opacity : {256u, 200u, 77u}) {
            int failures = 0;
            for (int sa = 0; sa < 256; ++sa)
                for (int ba = 0; ba < 256; ++ba) {
                    BYTE got[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
                    BYTE gotAlpha = kUntouched;
                    k.Run(got, &gotAlpha, s, BYTE(sa), b, BYTE(ba), opacity);
                    BYTE want[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
                    int wantAlpha = kUntouched;
                    Ref::Pixel24(k.mode, k.kase, s, sa, b, ba, int(opacity), k.lanes, k.mmx, want, wantAlpha);
                    if ((std::memcmp(got, want, 4) != 0 || gotAlpha != wantAlpha) && ++failures <= 3)
                        ADD_FAILURE() << k.name << " k=" << opacity << " sa=" << sa << " ba=" << ba;
                }
            EXPECT_EQ(failures, 0) << k.name << " opacity " << opacity;
        }
}

TEST(LayerBlendKernels, ByteWorkedCases)
{
    BYTE out[3];
    BYTE alpha = 0;
    // Normal three-plane: nothing covers a transparent base, and the alpha says so.
    const BYTE s[3] = {10, 20, 30};
    const BYTE b[3] = {40, 50, 60};
    const BYTE zero = 0, full = 255;
    // With a combined alpha of 0 there is no colour to store, so the kernel must leave this 99 in
    // place.
    out[0] = out[1] = out[2] = 99;
    BlendPixel24_Normal_ThreePlane(out, &alpha, s, &zero, b, &zero, 256);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(out[0], 99);
    // Full source on a transparent base gives the source.
    BlendPixel24_Normal_ThreePlane(out, &alpha, s, &full, b, &zero, 256);
    EXPECT_EQ(alpha, 255);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[2], 30);

    // SignedAdd: the MMX kernel clamps after mixing, the byte kernel before.
    const BYTE ss[3] = {255, 255, 255};
    const BYTE sb[3] = {250, 250, 250};
    BlendPixel24Mmx_SignedAdd_Opacity(out, ss, sb, 128);
    // The raw sum is 250 + 2 * (255 - 127) = 506. Mixed half and half with 250 it is 378, and only
    // then is it clamped to 255.
    EXPECT_EQ(out[0], 255);
    BlendPixel24_SignedAdd_Opacity(out, ss, sb, 128);
    // Clamped first, 506 becomes 255, and (255 + 250) / 2 = 252.5 is cut to 252.
    EXPECT_EQ(out[0], 252);

    // dissolve scales the source before adding; Add weights the sum against the base.
    const BYTE ds[3] = {200, 200, 200};
    const BYTE db[3] = {100, 100, 100};
    BlendPixel24_Dissolve_Opacity(out, ds, db, 128);
    // 200 * 128 / 256 = 100, added to the base of 100.
    EXPECT_EQ(out[0], 200);
    BlendPixel24_Add_Opacity(out, ds, db, 128);
    // 200 + 100 is clamped to 255 before the mix, and (255 + 100) / 2 = 177.5 is cut to 177.
    // Without the clamp it would be 200, the same as dissolve.
    EXPECT_EQ(out[0], 177);
}

using ThreePlane16Fn = void (*)(WORD*, BYTE*, const WORD*, const BYTE*, const WORD*, const BYTE*, WORD, WORD, WORD,
                                int, int, int, UINT);
using SrcAlpha16Fn = void (*)(WORD*, const WORD*, const BYTE*, const WORD*, WORD, WORD, WORD, int, int, int, UINT);
using Opacity16Fn = void (*)(WORD*, const WORD*, const WORD*, WORD, WORD, WORD, int, int, int, UINT);
using Plain16Fn = void (*)(WORD*, const WORD*, const WORD*, WORD, WORD, WORD, int, int, int);

// The 16-bit counterpart of Kernel24, with no lane count or MMX flag. Again kase must name the one
// pointer that is set.
struct Kernel16 {
    std::string name;
    int mode;
    Case kase;
    ThreePlane16Fn threePlane = nullptr;
    SrcAlpha16Fn srcAlpha = nullptr;
    Opacity16Fn opacity = nullptr;
    Plain16Fn plain = nullptr;

    // m and p run in parallel, one mask and one parameter per channel in the order red, green,
    // blue. The words and alphas arrive by value and are handed on by address, valid for the
    // duration of the call.
    void Run(WORD* out, BYTE* outAlpha, WORD s, BYTE sa, WORD b, BYTE ba, const WORD* m, const int* p, UINT k) const
    {
        switch (kase) {
        case Case::ThreePlane:
            // The only case that passes on outAlpha and the base alpha.
            return threePlane(out, outAlpha, &s, &sa, &b, &ba, m[0], m[1], m[2], p[0], p[1], p[2], k);
        case Case::SrcAlpha: return srcAlpha(out, &s, &sa, &b, m[0], m[1], m[2], p[0], p[1], p[2], k);
        case Case::Opacity: return opacity(out, &s, &b, m[0], m[1], m[2], p[0], p[1], p[2], k);
        case Case::Plain: return plain(out, &s, &b, m[0], m[1], m[2], p[0], p[1], p[2]);
        }
    }
};

// As with K24, the signature of the kernel chooses the overload, which fills in the matching case
// and pointer.
Kernel16 K16(const char* name, int mode, ThreePlane16Fn f)
{
    Kernel16 k{name, mode, Case::ThreePlane};
    k.threePlane = f;
    return k;
}
Kernel16 K16(const char* name, int mode, SrcAlpha16Fn f)
{
    Kernel16 k{name, mode, Case::SrcAlpha};
    k.srcAlpha = f;
    return k;
}
Kernel16 K16(const char* name, int mode, Opacity16Fn f)
{
    Kernel16 k{name, mode, Case::Opacity};
    k.opacity = f;
    return k;
}
Kernel16 K16(const char* name, int mode, Plain16Fn f)
{
    Kernel16 k{name, mode, Case::Plain};
    k.plain = f;
    return k;
}

// Lists the 16-bit kernels for the sweep over channel pairs; as in ByteKernels, a kernel without
// an entry is not swept.
std::vector<Kernel16> WordKernels()
{
// Reuses the macro names of ByteKernels for K16 and BlendPixel16, which works because that
// function undefines its own set at its end.
#define K3(M, mode) K16(#M "_ThreePlane", mode, BlendPixel16_##M##_ThreePlane)
#define KS(M, mode) K16(#M "_SrcAlpha", mode, BlendPixel16_##M##_SrcAlpha)
#define KO(M, mode) K16(#M "_Opacity", mode, BlendPixel16_##M##_Opacity)
#define KP(M, mode) K16(#M "_Plain", mode, BlendPixel16_##M##_Plain)
// Expands to four list entries separated by commas, so it fits only inside an initializer list and
// only for modes that have all four kernels.
#define KALL(M, mode) K3(M, mode), KS(M, mode), KO(M, mode), KP(M, mode)
    return {
        K3(Normal, BLENDMODE_NORMAL), KS(Normal, BLENDMODE_NORMAL), KO(Normal, BLENDMODE_NORMAL),
        K3(Add, BLENDMODE_ADD), KS(Add, BLENDMODE_ADD), KO(Add, BLENDMODE_ADD),
        K3(Multiply, BLENDMODE_MULTIPLY), KS(Multiply, BLENDMODE_MULTIPLY), KO(Multiply, BLENDMODE_MULTIPLY),
        K3(Dissolve, BLENDMODE_DISSOLVE), KS(Dissolve, BLENDMODE_DISSOLVE), KO(Dissolve, BLENDMODE_DISSOLVE),
        KALL(Screen, BLENDMODE_SCREEN), KALL(SignedAdd, BLENDMODE_SIGNEDADD), KALL(Subtract, BLENDMODE_SUBTRACT),
        KALL(Overlay, BLENDMODE_OVERLAY), KALL(HardLight, BLENDMODE_HARDLIGHT), KALL(Darken, BLENDMODE_DARKEN),
        KALL(Lighten, BLENDMODE_LIGHTEN), KALL(Difference, BLENDMODE_DIFFERENCE),
        KALL(Exclusion, BLENDMODE_EXCLUSION),
    };
#undef K3
#undef KS
#undef KO
#undef KP
#undef KALL
}

const WORD kMasks565[3] = {0xF800, 0x07E0, 0x001F};
// Shift plus width of each channel, the bit just above its mask: 11 + 5, 5 + 6 and 0 + 5.
const int kParams565[3] = {16, 11, 5};

// Every pair of values in each R5G6B5 channel, with random bits around it.
TEST(LayerBlendKernels, WordKernelsMatchTheModelForEveryChannelPair)
{
    // The same masks as kMasks565, held as uint32_t for the model while the kernels take WORD.
    // Both sets must change together.
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    const int shifts[3] = {11, 5, 0};
    // Each pair uses four bytes, two for S and two for B. Green needs all 64 * 64 pairs; red and
    // blue stop after 32 * 32.
    const std::vector<uint8_t> noise = Ref::RandomBytes(4 * 64 * 64, 11);
    for (const Kernel16& k : WordKernels()) {
        int failures = 0;
        for (const Weighting& wt : WeightingsFor(k.kase))
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t top = masks[ch] >> shifts[ch];
                size_t n = 0;
                for (uint32_t vs = 0; vs <= top; ++vs)
                    for (uint32_t vb = 0; vb <= top; ++vb, n += 4) {
                        // Swaps the tested channel into a noise word: red with vs = 31 sets 0xF800
                        // and keeps the noise in the lower 11 bits.
                        const WORD S = WORD(((noise[n] | noise[n + 1] << 8) & ~masks[ch]) | vs << shifts[ch]);
                        const WORD B = WORD(((noise[n + 2] | noise[n + 3] << 8) & ~masks[ch]) | vb << shifts[ch]);
                        // The model's word below starts from the same filler, so bits left
                        // unwritten by both agree.
                        WORD got = 0x5A5A;
                        BYTE gotAlpha = kUntouched;
                        k.Run(&got, &gotAlpha, S, wt.sa, B, wt.ba, kMasks565, kParams565, wt.opacity);
                        uint32_t want = 0x5A5A;
                        int wantAlpha = kUntouched;
                        Ref::Pixel16(k.mode, k.kase, S, wt.sa, B, wt.ba, masks, kParams565, int(wt.opacity), want,
                                     wantAlpha);
                        // Compares the whole word, so the noise in the two other channels is
                        // checked too, and with it any carry from one channel into the next.
                        if ((got != want || gotAlpha != wantAlpha) && ++failures <= 3)
                            ADD_FAILURE() << k.name << " k=" << wt.opacity << " sa=" << int(wt.sa) << std::hex
                                          << " S=" << S << " B=" << B << " got " << got << " want " << want;
                    }
            }
        EXPECT_EQ(failures, 0) << k.name;
    }
}

TEST(LayerBlendKernels, WordNormalThreePlaneCombinesEveryAlphaPair)
{
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    const std::vector<uint8_t> noise = Ref::RandomBytes(4 * 256 * 256, 13);
    int failures = 0;
    for (int sa = 0; sa < 256; ++sa)
        for (int ba = 0; ba < 256; ++ba) {
            // Gives each alpha pair its own four noise bytes. The last pair starts at 4 * 65535 =
            // 262140 and ends on the final byte of the buffer.
            const size_t n = 4 * size_t(sa * 256 + ba);
            const WORD S = WORD(noise[n] | noise[n + 1] << 8);
            const WORD B = WORD(noise[n + 2] | noise[n + 3] << 8);
            const BYTE sourceAlpha = BYTE(sa);
            const BYTE baseAlpha = BYTE(ba);
            WORD got = 0x1234;
            BYTE gotAlpha = kUntouched;
            // At opacity 200 even a source alpha of 255 weighs only about 199, so the sweep always
            // mixes; full coverage is left to WordWorkedCases.
            BlendPixel16_Normal_ThreePlane(&got, &gotAlpha, &S, &sourceAlpha, &B, &baseAlpha, 0xF800, 0x07E0, 0x001F,
                                           16, 11, 5, 200);
            uint32_t want = 0x1234;
            int wantAlpha = kUntouched;
            Ref::Pixel16(BLENDMODE_NORMAL, Case::ThreePlane, S, sa, B, ba, masks, kParams565, 200, want, wantAlpha);
            if ((got != want || gotAlpha != wantAlpha) && ++failures <= 3)
                ADD_FAILURE() << "sa=" << sa << " ba=" << ba << std::hex << " got " << got << " want " << want;
        }
    EXPECT_EQ(failures, 0);
}

TEST(LayerBlendKernels, WordWorkedCases)
{
    // Full coverage stores the source word, bits outside the masks included.
    const WORD s = 0xFFFF;
    const WORD b = 0x0000;
    WORD out = 0;
    const BYTE a255 = 255, a254 = 254, a0 = 0;
    BlendPixel16_Normal_SrcAlpha(&out, &s, &a255, &b, 0xF800, 0x07E0, 0x001F, 16, 11, 5, 256);
    EXPECT_EQ(out, 0xFFFF);
    BlendPixel16_Normal_SrcAlpha(&out, &s, &a254, &b, 0xF800, 0x07E0, 0x001F, 16, 11, 5, 256);
    // One step below full coverage the channels are mixed with the black base: 31 * 254 / 256 is
    // cut to 30 and 63 * 254 / 256 to 62. Alpha 255 above stored the word whole.
    EXPECT_EQ(out, (30u << 11) | (62u << 5) | 30u);

    // Normal three-plane, full source on a transparent base: the source word unchanged.
    BYTE alpha = 0;
    // The channels are 16, 33 and 1, values that any weight below one would lower: 16 * 255 / 256
    // would be cut to 15.
    const WORD x = 0x8421;
    BlendPixel16_Normal_ThreePlane(&out, &alpha, &x, &a255, &b, &a0, 0xF800, 0x07E0, 0x001F, 16, 11, 5, 256);
    EXPECT_EQ(alpha, 255);
    EXPECT_EQ(out, 0x8421);

    // Multiply of white on white.
    const WORD white = 0xFFFF;
    BlendPixel16_Multiply_Opacity(&out, &white, &white, 0xF800, 0x07E0, 0x001F, 16, 11, 5, 256);
    // 31 * 31 / 32 is cut to 30 and 63 * 63 / 64 to 62; full opacity then keeps the product as it
    // is.
    EXPECT_EQ(out, (30u << 11) | (62u << 5) | 30u);
}

}  // namespace
