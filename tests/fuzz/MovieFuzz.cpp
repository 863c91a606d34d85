// The movies: opened by libavformat from the file and streamed, pictures and
// sound, with no window; the queues are emptied as a player takes them.
#include <algorithm>
#include <climits>

#include "Platform/Kernel/HostPath.h"
#include "Platform/Media/MovieDecoder.h"
#include "fixtures/MovieWriter.h"
#include "fuzz/FuzzTarget.h"
#include "support/TempFolder.h"

namespace {

constexpr int kShownWidth = 80;
constexpr int kShownHeight = 60;
// Fillings of the queues taken per pass: a run ends after so many pictures
// (the decoder queues 24 at most), however long the movie claims to be.
constexpr int kMostFillings = 12;
// Only a decoder that stopped making progress waits this long.
constexpr DWORD kStuckMs = 20000;
constexpr size_t kSoundChunk = 4096;
// Playing resumes where it had got to: the middle here, but no later than ten
// minutes in (in 100 ns units), as a movie is watched.
constexpr LONGLONG kLatestResume = 600LL * 10000000;

// Waits until the streaming thread has filled the queues or ended, then
// empties them; false once streaming has ended.
bool TakeQueued(MovieDecoder& decoder)
{
    decoder.WaitIdle(kStuckMs);
    const bool ended = decoder.Ended();
    MovieFrame frame;
    decoder.TakeDue(LLONG_MAX, frame);
    std::vector<SHORT> sound(kSoundChunk * 2);
    while (decoder.ReadAudio(sound.data(), kSoundChunk) > 0) {
    }
    return !ended;
}

void Stream(MovieDecoder& decoder, LONGLONG from)
{
    decoder.Seek(from, decoder.Duration());
    decoder.Start();
    for (int filling = 0; filling < kMostFillings && TakeQueued(decoder); ++filling) {
    }
}

// From the start, then again from a later point as a resumed movie is.
void RunMovie(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size, "mv0001.bin");
    std::unique_ptr<MovieDecoder> decoder;
    if (FAILED(MovieDecoder::Open(HostPathFromGamePath(file.GamePath().c_str()), true, decoder)))
        return;
    decoder->SetOutputSize(kShownWidth, kShownHeight);
    Stream(*decoder, 0);
    Stream(*decoder, std::min(decoder->Duration() / 2, kLatestResume));
}

std::vector<std::vector<BYTE>> MovieSeeds()
{
    const MovieSpec specs[] = {
        {.container = MovieContainer::MpegProgram, .frames = 8, .width = 64, .height = 48},
        {.container = MovieContainer::MpegProgram, .frames = 8, .width = 64, .height = 48, .monoFrom = 4},
        {.container = MovieContainer::Avi, .frames = 6, .width = 32, .height = 32, .soundFrames = 3},
        {.container = MovieContainer::Avi, .frames = 4, .width = 32, .height = 16, .sound = false},
    };
    const TempFolder folder;
    std::vector<std::vector<BYTE>> seeds;
    for (const MovieSpec& spec : specs)
        if (WriteMovie(folder.Host("seed.bin"), spec))
            seeds.push_back(folder.ReadBytes("seed.bin"));
    return seeds;
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(Movie, RunMovie, MovieSeeds);
