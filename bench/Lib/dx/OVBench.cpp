// One minute of stereo music decoded through the ring player (the player
// thread refilling blocks as the null output passes them), beside a plain
// ov_read loop over the same stream.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Lib/dx/OV.h"
#include "Platform/DSound/DSoundTesting.h"
#include "Platform/Kernel/HostPath.h"
#include "fixtures/SoundPackWriter.h"

namespace {

constexpr DWORD kFrames = 44100 * 60;
// A fifth of a second at 44100 Hz, so the minute is 300 blocks.
constexpr DWORD kBlockFrames = 8820;

struct Files {
    std::string pack;
    std::string stream;
};

const Files& MusicFiles()
{
    // Encoded and written once per process. Both benchmarks ask for the paths before their loops,
    // so this work is never timed.
    static const Files files = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        Files made{(folder / "hoshizue-ovbench.bin").string(), (folder / "hoshizue-ovbench.ogg").string()};
        const std::vector<BYTE> stream = EncodeTone({44100, 2, kFrames, 440.0, 0.5});
        WriteSoundPack(made.pack, {{stream}});
        std::ofstream(made.stream, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
        return made;
    }();
    return files;
}

void BM_RingPlayer(benchmark::State& state)
{
    const std::string pack = GamePathFromHostPath(MusicFiles().pack);
    // The null output is chosen before the device is created and given up only after its release.
    DSoundUseNullOutput(true);
    // The null output needs no window; the cooperative level only wants one named.
    CDS2::CreateDevice(reinterpret_cast<HWND>(&state));
    for (auto _ : state) {
        COV player;
        if (player.Open(pack.c_str(), 0) != 0 || player.Play() != 0) {
            state.SkipWithError("the stream does not play");
            // Leaving the loop without returning lets the release of the device below still run.
            break;
        }
        while (player.IsThreadRunning()) {
            // Read before the advance: the player thread may count the block at once, and a later
            // reading would already include it and leave the loop below waiting for another.
            const DWORD played = player.BlocksPlayed();
            DSoundAdvance(kBlockFrames);
            // The thread check ends the wait when the stream finishes without counting another
            // block.
            while (player.BlocksPlayed() == played && player.IsThreadRunning())
                std::this_thread::yield();
        }
    }
    CDS2::ReleaseDevice();
    DSoundUseNullOutput(false);
}
BENCHMARK(BM_RingPlayer)->Unit(benchmark::kMillisecond);

void BM_PlainOvRead(benchmark::State& state)
{
    const std::string stream = MusicFiles().stream;
    // 4096 bytes hold 1024 stereo frames of 16-bit samples.
    std::vector<char> chunk(4096);
    for (auto _ : state) {
        OggVorbis_File decoder;
        if (ov_fopen(stream.c_str(), &decoder) != 0) {
            state.SkipWithError("the stream does not open");
            break;
        }
        int section = 0;
        // ov_read returns 0 at the end of the stream and a negative value on an error; both end
        // the loop.
        while (ov_read(&decoder, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &section) > 0)
            benchmark::DoNotOptimize(chunk.data());
        ov_clear(&decoder);
    }
}
BENCHMARK(BM_PlainOvRead)->Unit(benchmark::kMillisecond);

}  // namespace
