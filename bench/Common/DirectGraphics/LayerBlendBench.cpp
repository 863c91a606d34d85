// Megapixels per second of the layer-blend compositor families on an 800x600 layer,
// beside pixman's operators on the same pixels and a memcpy of the same bytes. pixman
// composites pre-made images (nothing is made in the timed loop) by the format pairs it
// has SSE2 fast paths for; the 1:1 Normal blend with a source alpha at full opacity meets
// its OVER on random and on sprite-like coverage, blending onto the base in place as OVER does.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Common/DirectGraphics/LayerBlend.h"

namespace {

// Measures blend throughput. RegisterAll stores a closure for each case, and when the library runs
// one, its family function builds layers from fixed seeds, looks up the operation and hands the
// bare call to Time. Allocation, filling and lookup therefore stay outside the measured loop, and
// the same case starts from the same pixels every time. The Sprite and Pixman functions share
// seeds and coverage so that their figures can be compared.
constexpr LONG kWidth = 800;
constexpr LONG kHeight = 600;
// Red, green and blue bits of a two-byte pixel; the parameters carry them at the other pixel sizes
// too.
constexpr WORD kMasks565[3] = {0xF800, 0x07E0, 0x001F};

// Random pixels and a random alpha plane.
struct Layer {
    std::vector<BYTE> pixels;
    std::vector<BYTE> alpha;
    // Bytes from one row to the next, with no padding: 2400 at three bytes a pixel.
    LONG pitch;

    // One generator fills the pixels first and the alpha after them, so the same seed gives a
    // different alpha plane at another pixel size.
    Layer(LONG bpp, uint32_t seed)
        : pixels(size_t(kWidth) * size_t(bpp) * kHeight), alpha(size_t(kWidth) * kHeight), pitch(kWidth * bpp)
    {
        std::mt19937 rng(seed);
        for (BYTE& b : pixels)
            b = BYTE(rng());
        for (BYTE& a : alpha)
            a = BYTE(rng());
    }

    // The block points into this layer's vectors, so the layer must outlive every call that uses
    // it.
    LayerBlendLayer Block(bool withAlpha) { return {pixels.data(), pitch, withAlpha ? alpha.data() : nullptr, kWidth}; }
};

// The alpha cases: which planes are given, and the opacity.
struct AlphaCase {
    const char* name;
    bool sourceAlpha;
    bool baseAndOutputAlpha;
    // In 256ths, 256 being full: 160 is 62.5 percent.
    UINT opacity;
};

// "plain" must stay the only case at 256, because RegisterAll picks Copy's single case by that
// value.
const AlphaCase kCases[] = {
    {"plain", false, false, 256},
    {"opacity", false, false, 160},
    {"srcalpha", true, false, 200},
    {"threeplane", true, true, 200},
};

struct Mode {
    const char* name;
    int mode;
};

const Mode kModes[] = {
    {"Normal", BLENDMODE_NORMAL},       {"Add", BLENDMODE_ADD},         {"Multiply", BLENDMODE_MULTIPLY},
    {"SignedAdd", BLENDMODE_SIGNEDADD}, {"Overlay", BLENDMODE_OVERLAY}, {"Copy", BLENDMODE_COPY},
};

// Copied whole into each registered closure, which runs long after the registering loops have
// ended. Its name pointer refers to a string literal, so the copy stays valid.
struct Setup {
    bool mmx;
    int mode;
    // Bytes per pixel, also used directly as the index into an operation table's slots.
    LONG bpp;
    AlphaCase alpha;
};

template <class Op>
void Time(benchmark::State& state, Op&& op)
{
    for (auto _ : state) {
        op();
        // Makes the compiler treat the written pixels as observed, so it can't drop or merge the
        // passes.
        benchmark::ClobberMemory();
    }
    // A pass is 0.48 megapixels, so 1000 passes in one second report 480.
    const double megapixels = double(kWidth) * kHeight * double(state.iterations()) / 1e6;
    state.counters["Mpix"] = benchmark::Counter(megapixels, benchmark::Counter::kIsRate);
}

void OneToOne(benchmark::State& state, const Setup& s)
{
    Layer source(s.bpp, 1), base(s.bpp, 2), output(s.bpp, 3);
    const bool planes = s.alpha.baseAndOutputAlpha;
    const LayerBlendParams p{kWidth, kHeight, s.bpp, source.Block(s.alpha.sourceAlpha), base.Block(planes),
                             output.Block(planes), s.alpha.opacity, {kMasks565[0], kMasks565[1], kMasks565[2]}};
    // The mode picks the table and the pixel size its slot; doing this here leaves just an
    // indirect call in the loop.
    const LayerBlendOp op = (s.mmx ? g_LayerBlendMmxOps : g_LayerBlendPlainOps)[s.mode]->slot[s.bpp];
    Time(state, [&] { op(p); });
}

// Coverage falls from 255 to 128 across the alpha values.
void MaskTable(benchmark::State& state, const Setup& s)
{
    std::vector<BYTE> table(256);
    // The integer division makes two neighbouring alpha values share an entry's value: 100 and 101
    // both give 205.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = BYTE(255 - i / 2);
    Layer source(s.bpp, 1), base(s.bpp, 2), output(s.bpp, 3);
    const LayerBlendParams p{kWidth, kHeight, s.bpp, source.Block(true), base.Block(false), output.Block(false),
                             s.alpha.opacity, {kMasks565[0], kMasks565[1], kMasks565[2]}};
    // Here the mode is the position in RegisterAll's maskModes list, not a BLENDMODE constant.
    const LayerBlendMaskOp op = g_LayerBlendMaskOps[s.mode].slot[s.bpp];
    Time(state, [&] { op(p, table.data()); });
}

// A turn of 30 degrees about the layer's centre, scaled up by 1.1: most samples fall inside.
void Affine(benchmark::State& state, const Setup& s)
{
    const double turn = 30.0 * 3.14159265358979 / 180.0;
    // The steps lead from an output pixel back to its source sample, so the scale divides: moving
    // one pixel right in the output moves about 0.787 right and 0.455 down in the source.
    const double c = std::cos(turn) / 1.1;
    const double n = std::sin(turn) / 1.1;
    // Fixed point with 16 fraction bits, one pixel being 65536: 0.787 becomes 51596.
    const auto fixed = [](double v) { return LONG(std::lround(v * 65536)); };
    const AffineSteps steps{fixed(c), fixed(-n), fixed(n), fixed(c)};
    const double cx = kWidth / 2.0;
    const double cy = kHeight / 2.0;
    // The start is chosen so that the centre maps to itself. The top left pixel samples about
    // (221.4, -118.0), above the source, and 400 steps right and 300 down from there arrive at
    // (400, 300).
    const LONGLONG x0 = std::llround((cx - cx * c + cy * n) * 65536);
    const LONGLONG y0 = std::llround((cy - cx * n - cy * c) * 65536);
    Layer source(s.bpp, 1), output(s.bpp, 3);
    const LayerBlendAffineParams p{s.bpp, kWidth, kHeight, source.Block(s.alpha.sourceAlpha),
                                   output.Block(false), output.Block(false), s.alpha.opacity,
                                   {kMasks565[0], kMasks565[1], kMasks565[2]}};
    const LayerBlendAffineOp op = (s.mmx ? g_LayerBlendAffineMmxOps : g_LayerBlendAffinePlainOps)[s.mode]->slot[s.bpp];
    const RECT dest{0, 0, kWidth, kHeight};
    Time(state, [&] { op(p, dest, x0, y0, steps); });
}

void Color(benchmark::State& state, const Setup& s)
{
    // Only the alpha plane of `coverage` is used, so its pixels are made one byte wide.
    Layer coverage(1, 1), base(s.bpp, 2), output(s.bpp, 3);
    const bool planes = s.alpha.baseAndOutputAlpha;
    BYTE* plane = s.alpha.sourceAlpha ? coverage.alpha.data() : nullptr;
    const LayerBlendColorParams p{kWidth, kHeight, s.bpp, output.Block(planes),
                                  base.Block(planes), 0x00C08040, plane, kWidth,
                                  s.alpha.opacity, {kMasks565[0], kMasks565[1], kMasks565[2]}};
    const LayerBlendColorOp op = g_LayerBlendColorOps[s.mode]->slot[s.bpp];
    Time(state, [&] { op(p); });
}

// The source coverage of the comparison with pixman: random alpha, or a sprite's: runs
// of 16 to 256 fully opaque and fully clear pixels by turns, all opaque, all clear.
enum class Coverage { Random, Runs, Opaque, Clear };

struct CoverageCase {
    const char* name;
    Coverage coverage;
};

const CoverageCase kCoverages[] = {
    {"random", Coverage::Random},
    {"runs", Coverage::Runs},
    {"opaque", Coverage::Opaque},
    {"clear", Coverage::Clear},
};

void Cover(std::vector<BYTE>& alpha, Coverage coverage)
{
    // The plane already holds the random values that the Layer constructor drew.
    if (coverage == Coverage::Random)
        return;
    if (coverage != Coverage::Runs) {
        std::fill(alpha.begin(), alpha.end(), coverage == Coverage::Opaque ? 255 : 0);
        return;
    }
    // The fixed seed gives Sprite and Pixman the very same runs.
    std::mt19937 rng(5);
    BYTE value = 255;
    // The value flips between 255 and 0 after each run. Runs go on across row ends, as the plane
    // is filled as one sequence.
    for (size_t x = 0; x < alpha.size(); value = BYTE(255 - value)) {
        // The remainder is 0 to 240, hence 16 to 256 pixels; the last run is cut to what is left
        // and may be shorter.
        const size_t run = std::min<size_t>(16 + rng() % 241, alpha.size() - x);
        std::fill_n(alpha.begin() + std::ptrdiff_t(x), run, value);
        x += run;
    }
}

// Normal with the source alpha at full opacity onto the base itself, or into a third layer.
void Sprite(benchmark::State& state, Coverage coverage, bool inPlace)
{
    Layer source(4, 1), base(4, 2), output(4, 3);
    Cover(source.alpha, coverage);
    // In place, each pass blends onto the result of the pass before, so the base keeps changing
    // during the measurement.
    const LayerBlendParams p{kWidth, kHeight, 4, source.Block(true), base.Block(false),
                             inPlace ? base.Block(false) : output.Block(false), 256,
                             {kMasks565[0], kMasks565[1], kMasks565[2]}};
    const LayerBlendOp op = g_LayerBlendPlainOps[BLENDMODE_NORMAL]->slot[4];
    Time(state, [&] { op(p); });
}

// pixman's counterparts of the Normal blend: OVER of premultiplied a8r8g8b8 (or through a
// constant mask) onto x8r8g8b8 or r5g6b5, and SRC as the plain copy.
struct PixmanCase {
    std::string name;
    pixman_op_t op;
    pixman_format_code_t source;
    pixman_format_code_t destination;
    // Otherwise 0 to 255, unlike the layers' opacity in 256ths.
    int maskAlpha;  // -1: no mask
    Coverage coverage;
};

std::vector<PixmanCase> PixmanCases()
{
    std::vector<PixmanCase> cases;
    // Only this format pair is run over all the coverages; the cases after it use random alpha.
    for (const CoverageCase& c : kCoverages)
        cases.push_back({std::string("OVER/a8r8g8b8-x8r8g8b8/") + c.name, PIXMAN_OP_OVER, PIXMAN_a8r8g8b8,
                         PIXMAN_x8r8g8b8, -1, c.coverage});
    cases.push_back({"OVER-constant-mask/a8r8g8b8-x8r8g8b8", PIXMAN_OP_OVER, PIXMAN_a8r8g8b8, PIXMAN_x8r8g8b8, 160,
                     Coverage::Random});
    cases.push_back({"OVER/a8r8g8b8-r5g6b5", PIXMAN_OP_OVER, PIXMAN_a8r8g8b8, PIXMAN_r5g6b5, -1, Coverage::Random});
    cases.push_back({"SRC/x8r8g8b8-x8r8g8b8", PIXMAN_OP_SRC, PIXMAN_x8r8g8b8, PIXMAN_x8r8g8b8, -1, Coverage::Random});
    return cases;
}

void Pixman(benchmark::State& state, const PixmanCase& c)
{
    const int bpp = PIXMAN_FORMAT_BPP(c.destination) / 8;
    Layer source(4, 1), output(bpp, 3);
    // The alpha plane in byte 3, premultiplied: no channel above its alpha.
    Cover(source.alpha, c.coverage);
    for (size_t i = 0; i < source.pixels.size(); i += 4) {
        // Byte 3 has to be set before the loop below, which limits the colours by it: with alpha
        // 100, channels 230, 90 and 40 become 100, 90 and 40.
        source.pixels[i + 3] = source.alpha[i / 4];
        for (int k = 0; k < 3; ++k)
            source.pixels[i + k] = std::min(source.pixels[i + k], source.pixels[i + 3]);
    }
    // The images use the layers' memory without owning it, so both layers must live until the
    // images are released at the end.
    pixman_image_t* src = pixman_image_create_bits(c.source, kWidth, kHeight,
                                                   reinterpret_cast<uint32_t*>(source.pixels.data()), kWidth * 4);
    pixman_image_t* dst = pixman_image_create_bits(c.destination, kWidth, kHeight,
                                                   reinterpret_cast<uint32_t*>(output.pixels.data()), kWidth * bpp);
    pixman_image_t* mask = nullptr;
    if (c.maskAlpha >= 0) {
        // pixman's colour channels have 16 bits, and 257 stretches the 8-bit range exactly: 255
        // becomes 65535 and 160 becomes 41120.
        const pixman_color_t colour{0, 0, 0, uint16_t(c.maskAlpha * 257)};
        mask = pixman_image_create_solid_fill(&colour);
    }
    Time(state, [&] { pixman_image_composite32(c.op, src, mask, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight); });
    if (mask)
        pixman_image_unref(mask);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

void Memcpy(benchmark::State& state, LONG bpp)
{
    Layer source(bpp, 1), output(bpp, 3);
    // Counted in pixels like the blends, so a pass copies 960,000 bytes at two bytes a pixel and
    // 1,920,000 at four.
    Time(state, [&] { std::memcpy(output.pixels.data(), source.pixels.data(), source.pixels.size()); });
}

void Register(const char* family, void (*run)(benchmark::State&, const Setup&), const char* mode, const Setup& s)
{
    const std::string name = std::string(family) + "/" + (s.mmx ? "mmx" : "plain") + "/" + mode + "/" +
                             std::to_string(s.bpp) + "B/" + s.alpha.name;
    // Capturing by copy stores the Setup itself; a captured reference would dangle once the
    // caller's loop moves on. A finished name reads like OneToOne/mmx/Add/3B/opacity.
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) { run(state, s); });
}

void RegisterAll()
{
    for (const bool mmx : {false, true})
        for (const Mode& m : kModes)
            for (const LONG bpp : {2, 3, 4})
                for (const AlphaCase& c : kCases) {
                    const Setup s{mmx, m.mode, bpp, c};
                    // Copy reads neither alpha nor opacity; the affine set has no three-plane case.
                    if (m.mode == BLENDMODE_COPY && c.opacity != 256)
                        continue;
                    Register("OneToOne", OneToOne, m.name, s);
                    if (!c.baseAndOutputAlpha)
                        Register("Affine", Affine, m.name, s);
                    // Color has a single set of tables, so it is registered in the plain round
                    // only; a second round would time the same code under an mmx name.
                    if (!mmx && m.mode != BLENDMODE_COPY)
                        Register("Color", Color, m.name, s);
                }
    for (const CoverageCase& c : kCoverages)
        for (const bool inPlace : {true, false}) {
            const std::string name =
                std::string("Sprite/Normal/4B/") + c.name + (inPlace ? "/in-place" : "/three-layers");
            benchmark::RegisterBenchmark(name.c_str(), [c, inPlace](benchmark::State& state) {
                Sprite(state, c.coverage, inPlace);
            });
        }
    // The list is a temporary that ends with this loop, so each closure needs its own copy of the
    // case.
    for (const PixmanCase& c : PixmanCases())
        benchmark::RegisterBenchmark(("Reference/pixman/" + c.name).c_str(),
                                     [c](benchmark::State& state) { Pixman(state, c); });
    for (const LONG bpp : {2, 4})
        benchmark::RegisterBenchmark(("Reference/memcpy/" + std::to_string(bpp) + "B").c_str(),
                                     [bpp](benchmark::State& state) { Memcpy(state, bpp); });
    // The order matters: a name's position is the index that MaskTable uses in the mask
    // operations.
    const char* const maskModes[4] = {"Normal", "Add", "Multiply", "Screen"};
    for (int mode = 0; mode < 4; ++mode)
        for (const LONG bpp : {2, 4})
            Register("MaskTable", MaskTable, maskModes[mode], Setup{false, mode, bpp, {"srcalpha", true, false, 230}});
}

}  // namespace

int main(int argc, char** argv)
{
    // The benchmarks must be registered before the run below. Initialize takes the flags it knows
    // out of argv, so whatever remains is reported and ends the program with 1.
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
