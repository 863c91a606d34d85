#pragma once
// The software mixer behind DirectSound: the samples of each secondary buffer
// with its play state, summed with gain and pan into 16-bit stereo at 44,100 Hz.
// Lock order: the mixer's list, then one source.

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Win32Types.h"

constexpr DWORD MIXER_RATE = 44100;
constexpr WORD MIXER_CHANNELS = 2;

// The amplitude of an attenuation in hundredths of a decibel: 10^(v/2000), and
// silence from -10000 down.
float AttenuationGain(LONG hundredths);

// The gains the mixer API sets for every mixer of the process: the master
// (the speakers) and the wave-out source (every secondary buffer), per channel.
enum class MixerGainTarget { Master, Wave };
void SetMixerGain(MixerGainTarget target, float left, float right);

struct SoundNotification {
    DWORD offset;
    HANDLE event;
};

// One buffer's play state over samples that duplicates share.
class SoundSource {
public:
    SoundSource(std::shared_ptr<std::vector<BYTE>> samples, WORD channels);

    // Guards every field below; the mixer holds it while it reads the samples.
    std::mutex lock;
    const std::shared_ptr<std::vector<BYTE>> samples;
    const WORD channels;
    DWORD cursor = 0;
    bool playing = false;
    bool looping = false;
    LONG volume = 0;
    LONG pan = 0;
    std::vector<SoundNotification> notifications;

    DWORD Size() const { return static_cast<DWORD>(samples->size()); }
    // With the lock held: stops playing and sets the stop events.
    void StopLocked();
    // With the lock held: adds `frames` frames from the cursor into the stereo
    // sums, scaled by `gain` per channel, and sets the events of the offsets passed.
    void MixLocked(float* sums, DWORD frames, const float gain[2]);

private:
    // The left and right gains of a volume and a pan.
    struct PanGains {
        LONG volume;
        LONG pan;
        float left;
        float right;
    };

    // With the lock held: the gains of `volume` and `pan`, worked out again only when one
    // changes (their powers, every period for every source, cost a tenth of the mix).
    const PanGains& VolumeAndPan();
    void SignalPassed(DWORD from, DWORD to) const;
    void SignalStop() const;

    PanGains m_gains{0, 0, 1.0f, 1.0f};
};

// A source the mixer pulls its samples from as it plays (a movie's sound).
class SoundStream {
public:
    virtual ~SoundStream() = default;
    // Adds `frames` stereo frames into the sums, scaled by `gain` per channel.
    virtual void MixInto(float* sums, DWORD frames, const float gain[2]) = 0;
};

class SoundMixer {
public:
    void AddStream(std::shared_ptr<SoundStream> stream);
    void RemoveStream(const SoundStream* stream);
    void Add(std::shared_ptr<SoundSource> source);
    void Remove(const SoundSource* source);
    // Mixes the next `frames` frames of every playing source into `out` (interleaved stereo).
    void Mix(SHORT* out, DWORD frames);
    // Stops every source (its stop events are set).
    void StopAll();

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<SoundSource>> m_sources;
    std::vector<std::shared_ptr<SoundStream>> m_streams;
    std::vector<float> m_sums;
};

// The mixer of the newest DirectSound device still alive, or null.
std::shared_ptr<SoundMixer> CurrentSoundMixer();
void SetCurrentSoundMixer(const std::shared_ptr<SoundMixer>& mixer);
