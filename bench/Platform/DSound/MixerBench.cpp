// The mixer's cost for one second of output (44,100 frames) from 32 playing
// 16-bit stereo buffers with volume and pan, beside the same mix written plainly
// (float sums of the samples times each buffer's left and right gain, rounded and
// saturated to 16 bits), which the compiler vectorises.
// The time of one iteration is the fraction of real time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Platform/DSound/SoundMixer.h"

namespace {

constexpr int kBuffers = 32;
constexpr DWORD kFrames = 44100;
constexpr DWORD kPeriod = 1024;

LONG VolumeOf(int buffer)
{
    return -100 * (buffer % 20);
}

LONG PanOf(int buffer)
{
    return 500 * (buffer % 21) - 5000;
}

std::vector<std::shared_ptr<std::vector<BYTE>>> MakeSamples()
{
    std::mt19937 random(7);
    std::vector<std::shared_ptr<std::vector<BYTE>>> all;
    for (int i = 0; i < kBuffers; ++i) {
        auto samples = std::make_shared<std::vector<BYTE>>(kFrames * 4);
        for (BYTE& byte : *samples)
            byte = static_cast<BYTE>(random());
        all.push_back(samples);
    }
    return all;
}

void BM_MixerWithVolumeAndPan(benchmark::State& state)
{
    const auto samples = MakeSamples();
    SoundMixer mixer;
    for (int i = 0; i < kBuffers; ++i) {
        auto source = std::make_shared<SoundSource>(samples[i], 2);
        source->playing = true;
        source->looping = true;
        source->volume = VolumeOf(i);
        source->pan = PanOf(i);
        mixer.Add(source);
    }
    std::vector<SHORT> out(kPeriod * 2);
    for (auto _ : state) {
        for (DWORD done = 0; done < kFrames; done += kPeriod) {
            mixer.Mix(out.data(), std::min(kPeriod, kFrames - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_MixerWithVolumeAndPan)->Unit(benchmark::kMillisecond);

// Rounds to nearest even by the float addition (exact below 2^22), then saturates.
SHORT Saturated(float sum)
{
    const float rounded = (sum + 12582912.0f) - 12582912.0f;
    const float above = rounded > -32768.0f ? rounded : -32768.0f;
    return static_cast<SHORT>(above < 32767.0f ? above : 32767.0f);
}

void BM_PlainMixWithVolumeAndPan(benchmark::State& state)
{
    struct Buffer {
        std::vector<SHORT> samples;
        float left;
        float right;
    };
    std::vector<Buffer> buffers;
    int index = 0;
    for (const auto& bytes : MakeSamples()) {
        Buffer buffer{std::vector<SHORT>(bytes->size() / 2), 0.0f, 0.0f};
        std::memcpy(buffer.samples.data(), bytes->data(), bytes->size());
        const float volume = AttenuationGain(VolumeOf(index));
        const LONG pan = PanOf(index++);
        buffer.left = volume * (pan > 0 ? AttenuationGain(-pan) : 1.0f);
        buffer.right = volume * (pan < 0 ? AttenuationGain(pan) : 1.0f);
        buffers.push_back(std::move(buffer));
    }
    std::vector<float> sums(kPeriod * 2);
    std::vector<SHORT> out(kPeriod * 2);
    for (auto _ : state) {
        for (size_t done = 0; done < kFrames; done += kPeriod) {
            const size_t frames = std::min<size_t>(kPeriod, kFrames - done);
            std::fill(sums.begin(), sums.end(), 0.0f);
            for (const Buffer& buffer : buffers) {
                const SHORT* const from = buffer.samples.data() + done * 2;
                for (size_t i = 0; i < frames; ++i) {
                    sums[i * 2] += from[i * 2] * buffer.left;
                    sums[i * 2 + 1] += from[i * 2 + 1] * buffer.right;
                }
            }
            std::transform(sums.begin(), sums.begin() + frames * 2, out.begin(), Saturated);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_PlainMixWithVolumeAndPan)->Unit(benchmark::kMillisecond);

}  // namespace
