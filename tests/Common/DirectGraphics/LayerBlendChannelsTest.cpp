/*
 * Checks the single-channel blend functions against the formulas in LayerBlendReference. Two
 * tables pair each function with the blend mode that selects its reference formula; the byte
 * functions run over all 65536 source and base pairs, the word functions over every pair in each
 * R5G6B5 channel. The worked cases compare with literal numbers, so they pin the rounding without
 * the reference.
 */
#include "Common/DirectGraphics/LayerBlendChannels.h"

#include <gtest/gtest.h>

#include "Common/DirectGraphics/LayerBlendReference.h"

namespace {

namespace Ref = LayerBlendReference;
using namespace BlendChannel;

struct ByteCase {
    const char* name;
    int mode;
    int (*fn)(int, int);
};

const ByteCase kByteModes[] = {
    {"Normal", BLENDMODE_NORMAL, Normal::Byte},
    {"Add", BLENDMODE_ADD, Add::Byte},
    {"Multiply", BLENDMODE_MULTIPLY, Multiply::Byte},
    {"Screen", BLENDMODE_SCREEN, Screen::Byte},
    {"SignedAdd", BLENDMODE_SIGNEDADD, SignedAdd::Byte},
    {"dissolve", BLENDMODE_DISSOLVE, Dissolve::Byte},
    {"Subtract", BLENDMODE_SUBTRACT, Subtract::Byte},
    {"Overlay", BLENDMODE_OVERLAY, Overlay::Byte},
    {"HardLight", BLENDMODE_HARDLIGHT, HardLight::Byte},
    {"VividLight", BLENDMODE_VIVIDLIGHT, VividLight::Byte},
    {"Darken", BLENDMODE_DARKEN, Darken::Byte},
    {"Lighten", BLENDMODE_LIGHTEN, Lighten::Byte},
    {"Difference", BLENDMODE_DIFFERENCE, Difference::Byte},
    {"Exclusion", BLENDMODE_EXCLUSION, Exclusion::Byte},
};

TEST(LayerBlendChannels, ByteFunctionsMatchTheFormulasForEveryPair)
{
    for (const ByteCase& c : kByteModes) {
        int failures = 0;
        for (int s = 0; s < 256; ++s)
            for (int b = 0; b < 256; ++b) {
                const int got = c.fn(s, b);
                // The range test stands on its own: a value outside 0..255 fails even when the
                // reference returns the same one.
                if (got != Ref::Byte(c.mode, s, b) || got < 0 || got > 255) {
                    // Prints the first three mismatches only, while the count goes on for the
                    // total below.
                    if (++failures <= 3)
                        ADD_FAILURE() << c.name << " s=" << s << " b=" << b << " got " << got << " want "
                                      << Ref::Byte(c.mode, s, b);
                }
            }
        EXPECT_EQ(failures, 0) << c.name;
    }
}

struct WordCase {
    const char* name;
    int mode;
    uint32_t (*fn)(uint32_t, uint32_t, uint32_t, int);
};

const WordCase kWordModes[] = {
    {"Normal", BLENDMODE_NORMAL, Normal::Word},
    {"Add", BLENDMODE_ADD, Add::Word},
    {"Multiply", BLENDMODE_MULTIPLY, Multiply::Word},
    {"Screen", BLENDMODE_SCREEN, Screen::Word},
    {"SignedAdd", BLENDMODE_SIGNEDADD, SignedAdd::Word},
    {"dissolve", BLENDMODE_DISSOLVE, Dissolve::Word},
    {"Subtract", BLENDMODE_SUBTRACT, Subtract::Word},
    {"Overlay", BLENDMODE_OVERLAY, Overlay::Word},
    {"HardLight", BLENDMODE_HARDLIGHT, HardLight::Word},
    {"Darken", BLENDMODE_DARKEN, Darken::Word},
    {"Lighten", BLENDMODE_LIGHTEN, Lighten::Word},
    {"Difference", BLENDMODE_DIFFERENCE, Difference::Word},
    {"Exclusion", BLENDMODE_EXCLUSION, Exclusion::Word},
};

// R5G6B5: every pair of values of each channel, with random bits in the other channels.
TEST(LayerBlendChannels, WordFunctionsMatchTheFormulasForEveryR5G6B5ChannelPair)
{
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    // Each value is the channel's shift plus its width, the bit just above the mask: 11 + 5 = 16,
    // 5 + 6 = 11, 0 + 5 = 5.
    const int params[3] = {16, 11, 5};
    const int shifts[3] = {11, 5, 0};
    const std::vector<uint8_t> noise = Ref::RandomBytes(4 * 64 * 64, 7);
    for (const WordCase& c : kWordModes) {
        int failures = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const uint32_t m = masks[ch];
            const uint32_t top = m >> shifts[ch];
            size_t n = 0;
            for (uint32_t vs = 0; vs <= top; ++vs)
                for (uint32_t vb = 0; vb <= top; ++vb, n += 4) {
                    // Clears the channel in the noise word and puts the tested value there: vs =
                    // 63 in green gives 0x07E0 plus noise in red and blue.
                    const uint32_t S = ((noise[n] | noise[n + 1] << 8) & ~m) | vs << shifts[ch];
                    const uint32_t B = ((noise[n + 2] | noise[n + 3] << 8) & ~m) | vb << shifts[ch];
                    const uint32_t got = c.fn(S, B, m, params[ch]);
                    const uint32_t want = Ref::Word(c.mode, S, B, m, params[ch]);
                    if (got != want && ++failures <= 3)
                        ADD_FAILURE() << c.name << " mask=" << std::hex << m << " S=" << S << " B=" << B << " got "
                                      << got << " want " << want;
                    // The result stays at the channel's own bit position and must not spill into
                    // its neighbours. A pair that fails both checks counts twice.
                    if ((got & ~m) != 0 && ++failures <= 3)
                        ADD_FAILURE() << c.name << " leaves its mask: " << std::hex << got;
                }
        }
        EXPECT_EQ(failures, 0) << c.name;
    }
}

TEST(LayerBlendChannels, WorkedCases)
{
    // 255 * 255 / 256 is cut to 254, and Screen's 1 is 255 minus that same product.
    EXPECT_EQ(Multiply::Byte(255, 255), 254);
    EXPECT_EQ(Screen::Byte(0, 0), 1);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(Screen::Byte(255, b), 255);
        EXPECT_EQ(VividLightChannel(255, b), 255);
        EXPECT_EQ(Exclusion::Byte(128, b), 127);
    }
    EXPECT_EQ(VividLightChannel(0, 255), 0);
    EXPECT_EQ(VividLightChannel(0, 254), 0);
    // 55 * 255 / 128 is cut to 109 and 255 - 109 = 146, where 55 is 255 - 200 and 128 is twice the
    // source.
    EXPECT_EQ(VividLightChannel(64, 200), 146);
    EXPECT_EQ(SignedAdd::Byte(127, 90), 90);
    // One step of the source moves the result by two; a source of 127 leaves the base as it is.
    EXPECT_EQ(SignedAdd::Byte(128, 90), 92);
    EXPECT_EQ(Exclusion::Byte(0, 0), 1);
    EXPECT_EQ(Exclusion::Byte(255, 0), 254);

    // White times white is not white on R5G6B5.
    EXPECT_EQ(Multiply::Word(0xFFFF, 0xFFFF, 0xF800, 16), 30u << 11);
    // 63 * 63 / 64 is cut to 62, as 31 * 31 / 32 is cut to 30 in the five-bit channels.
    EXPECT_EQ(Multiply::Word(0xFFFF, 0xFFFF, 0x07E0, 11), 62u << 5);
    EXPECT_EQ(Multiply::Word(0xFFFF, 0xFFFF, 0x001F, 5), 30u);
    // Negative differences are cut off or folded.
    EXPECT_EQ(Subtract::Word(0xF800, 0x0800, 0xF800, 16), 0u);
    // From 1 - 31 = -30 Subtract stops at 0, while Difference folds to 30, and 30 << 11 is 0xF000.
    EXPECT_EQ(Difference::Word(0xF800, 0x0800, 0xF800, 16), 0xF000u);
}

}  // namespace
