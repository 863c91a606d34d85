/*
 * Builds raw float samples from sine waves under an envelope. Seconds become whole frames, a frame
 * number drives the sine, and each frame's values are stored left then right. Nothing is kept
 * between calls.
 */
#include "sample/SampleSounds.h"

#include <algorithm>
#include <cmath>

namespace {

// Drops any fraction of a frame: 0.1 seconds gives 4410.
size_t Frames(const double seconds)
{
    return static_cast<size_t>(seconds * kSampleRate);
}

double Sine(const double frequency, const size_t frame)
{
    return std::sin(2 * M_PI * frequency * static_cast<double>(frame) / kSampleRate);
}

}  // namespace

std::vector<float> SilenceSamples(const double seconds)
{
    return std::vector<float>(Frames(seconds) * kSampleChannels, 0.0f);
}

std::vector<float> ChimeSamples(const double frequency, const double seconds)
{
    const size_t frames = Frames(seconds);
    std::vector<float> samples(frames * kSampleChannels);
    for (size_t frame = 0; frame < frames; ++frame) {
        const double t = static_cast<double>(frame) / kSampleRate;
        // The tone rises from zero over the first 5 ms, so it starts without a click, and has
        // decayed to about 0.7 percent (e to the -5) at the end.
        const double envelope = std::exp(-5.0 * t / seconds) * std::min(1.0, t * 200.0);
        const double value = envelope * (0.35 * Sine(frequency, frame) + 0.15 * Sine(frequency * 2, frame));
        samples[frame * 2] = static_cast<float>(value);
        samples[frame * 2 + 1] = static_cast<float>(value);
    }
    return samples;
}

std::vector<float> MelodySamples(const std::vector<double>& notes, const double noteSeconds)
{
    const size_t noteFrames = Frames(noteSeconds);
    std::vector<float> samples(noteFrames * notes.size() * kSampleChannels);
    // An empty melody has no first note to read.
    const double drone = notes.empty() ? 0.0 : notes.front() / 2;
    for (size_t note = 0; note < notes.size(); ++note)
        for (size_t frame = 0; frame < noteFrames; ++frame) {
            // Counts across the whole melody, so the drone's phase runs on unbroken from note to
            // note.
            const size_t at = note * noteFrames + frame;
            const double t = static_cast<double>(frame) / kSampleRate;
            const double left = noteSeconds - t;
            // Full level is reached after 25 ms and released over the last 100 ms.
            const double envelope = std::min({1.0, t * 40.0, left * 10.0});
            const double tone = 0.25 * envelope * Sine(notes[note], at);
            const double bass = 0.1 * Sine(drone, at);
            samples[at * 2] = static_cast<float>(tone + bass);
            samples[at * 2 + 1] = static_cast<float>(0.8 * tone + bass);
        }
    return samples;
}
