// The mixer's cost for one second of output (44,100 frames) from 32 playing
// 16-bit stereo buffers with volume and pan, beside a plain loop that sums the
// same 32 buffers with saturation and neither gain nor pan (the memory floor).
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
        source->volume = -100 * (i % 20);
        source->pan = 500 * (i % 21) - 5000;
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

void BM_PlainSaturatingSum(benchmark::State& state)
{
    const auto samples = MakeSamples();
    std::vector<int> sums(kPeriod * 2);
    std::vector<SHORT> out(kPeriod * 2);
    for (auto _ : state) {
        for (DWORD done = 0; done < kFrames; done += kPeriod) {
            const DWORD frames = std::min(kPeriod, kFrames - done);
            std::fill(sums.begin(), sums.end(), 0);
            for (const auto& buffer : samples) {
                const BYTE* const from = buffer->data() + done * 4;
                for (DWORD i = 0; i < frames * 2; ++i) {
                    SHORT sample;
                    std::memcpy(&sample, from + i * 2, 2);
                    sums[i] += sample;
                }
            }
            for (DWORD i = 0; i < frames * 2; ++i)
                out[i] = static_cast<SHORT>(std::clamp(sums[i], -32768, 32767));
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_PlainSaturatingSum)->Unit(benchmark::kMillisecond);

}  // namespace
