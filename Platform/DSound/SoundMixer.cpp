/*
 * Sums playing sources and streams into 16-bit stereo and sets events as play cursors move. For
 * each block, Mix clears a float buffer, takes a copy of the gains, lets every source and stream
 * add itself, then clamps the sums into the output. Locks nest as mixer, then source, then held
 * stops, so code holding a source's lock must not call the mixer. Methods ending in Locked expect
 * the caller to hold the source's lock. Gains and held stops are shared by all mixers.
 */
#include "Platform/DSound/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/DSound/DSound.h"
#include "Platform/DSound/DSoundTesting.h"
#include "Platform/Kernel/Kernel.h"

namespace {

SHORT SampleAt(const BYTE* bytes, size_t index)
{
    SHORT sample;
    // Copying the bytes avoids reading them through a SHORT pointer, which needs alignment; index
    // counts samples, not bytes.
    std::memcpy(&sample, bytes + index * 2, 2);
    return sample;
}

// Rounds to nearest even by the float addition itself (exact below 2^22), then clamps, NaN to
// the bottom: lrintf clamped to 16 bits for NaN and every finite sum below 2^63, in a loop the
// compiler vectorises where lrintf is a call.
SHORT Saturate(float sum)
{
    // Near 12582912 (1.5 times 2^23) floats are exactly 1 apart, so the fraction is lost in the
    // addition: 2.5 gives 2 and 3.5 gives 4. Compiler options that let the two constants cancel
    // would break this.
    const float rounded = (sum + 12582912.0f) - 12582912.0f;
    const float above = rounded > -32768.0f ? rounded : -32768.0f;
    return static_cast<SHORT>(above < 32767.0f ? above : 32767.0f);
}

// Adds interleaved stereo or mono 16-bit frames into the stereo sums. The indices are
// size_t: with 32-bit ones the compiler does not vectorise the loops.
void AddStereo(float* to, const BYTE* from, size_t frames, float left, float right)
{
    for (size_t i = 0; i < frames; ++i) {
        to[i * 2] += SampleAt(from, i * 2) * left;
        to[i * 2 + 1] += SampleAt(from, i * 2 + 1) * right;
    }
}

void AddMono(float* to, const BYTE* from, size_t frames, float left, float right)
{
    for (size_t i = 0; i < frames; ++i) {
        const float sample = SampleAt(from, i);
        to[i * 2] += sample * left;
        to[i * 2 + 1] += sample * right;
    }
}

// Index 0 is left and 1 is right; Mix multiplies master by wave.
struct MixerGains {
    std::mutex lock;
    float master[2] = {1.0f, 1.0f};
    float wave[2] = {1.0f, 1.0f};
};

MixerGains& Gains()
{
    static MixerGains gains;
    return gains;
}

// Stop notifications a test holds back, as DirectSound's own thread sets them
// a moment after the stop.
struct HeldStops {
    std::mutex lock;
    bool hold = false;
    std::vector<HANDLE> events;
};

HeldStops& Held()
{
    static HeldStops held;
    return held;
}

void SetStopEvent(HANDLE event)
{
    HeldStops& held = Held();
    {
        const std::lock_guard guard(held.lock);
        if (held.hold) {
            held.events.push_back(event);
            return;
        }
    }
    // Set after the held lock is released; while holding, the event is queued instead.
    SetEvent(event);
}

}  // namespace

void DSoundHoldStopNotifications(bool hold)
{
    HeldStops& held = Held();
    std::vector<HANDLE> events;
    {
        const std::lock_guard guard(held.lock);
        held.hold = hold;
        // Taken out under the lock and set after it, so each held event is set once per stop.
        if (!hold)
            events.swap(held.events);
    }
    for (const HANDLE event : events)
        SetEvent(event);
}

void SetMixerGain(MixerGainTarget target, float left, float right)
{
    MixerGains& gains = Gains();
    const std::lock_guard guard(gains.lock);
    float* const gain = target == MixerGainTarget::Master ? gains.master : gains.wave;
    gain[0] = left;
    gain[1] = right;
}

float AttenuationGain(LONG hundredths)
{
    // The formula would still give 0.00001 at the minimum, so the minimum is made true silence.
    if (hundredths <= DSBVOLUME_MIN)
        return 0.0f;
    // 2000 is 20 for decibels of amplitude times 100 for hundredths: -600 gives 10^-0.3, about
    // 0.5.
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

SoundSource::SoundSource(std::shared_ptr<std::vector<BYTE>> samples, WORD channels)
    : samples(std::move(samples)), channels(channels)
{
}

void SoundSource::StopLocked()
{
    // A buffer already stopped signals nothing, so Stop followed by release sets the stop events
    // once.
    if (!playing)
        return;
    playing = false;
    SignalStop();
}

const SoundSource::PanGains& SoundSource::VolumeAndPan()
{
    // The powers are computed again only when volume or pan has changed since the last mix.
    if (m_gains.volume != volume || m_gains.pan != pan) {
        const float volumeGain = AttenuationGain(volume);
        // A positive pan lowers the left channel: pan 600 at full volume gives about 0.5 left and
        // 1 right.
        m_gains = {volume, pan, volumeGain * (pan > 0 ? AttenuationGain(-pan) : 1.0f),
                   volumeGain * (pan < 0 ? AttenuationGain(pan) : 1.0f)};
    }
    return m_gains;
}

void SoundSource::MixLocked(float* sums, DWORD frames, const float gain[2])
{
    const PanGains& panned = VolumeAndPan();
    const float left = panned.left * gain[0];
    const float right = panned.right * gain[1];
    const DWORD frameBytes = channels * 2u;
    const BYTE* const bytes = samples->data();
    DWORD done = 0;
    // Each pass runs to the buffer's end at most. With 100 frames left and 256 wanted, a looping
    // buffer adds 100, wraps and adds 156; otherwise it stops and the rest stays untouched.
    while (playing && done < frames) {
        const DWORD run = std::min((Size() - cursor) / frameBytes, frames - done);
        const BYTE* const from = bytes + cursor;
        float* const to = sums + done * 2;
        (channels == 2 ? AddStereo : AddMono)(to, from, run, left, right);
        const DWORD before = cursor;
        cursor += run * frameBytes;
        done += run;
        // Must run before the wrap, since SignalPassed recognises offset 0 by the cursor reaching
        // Size().
        SignalPassed(before, cursor);
        if (cursor >= Size()) {
            // Reset before stopping too, so the next Play starts from the beginning.
            cursor = 0;
            if (!looping)
                StopLocked();
        }
    }
}

// An offset is passed when the cursor reaches it; offset 0 when the cursor wraps.
void SoundSource::SignalPassed(DWORD from, DWORD to) const
{
    for (const SoundNotification& notification : notifications) {
        if (notification.offset == DSBPN_OFFSETSTOP)
            continue;
        // The start is exclusive and the end inclusive: a run from 0 to 400 sets offset 400, and
        // the next run from 400 does not set it again.
        const DWORD offset = notification.offset == 0 ? Size() : notification.offset;
        if (offset > from && offset <= to)
            SetEvent(notification.event);
    }
}

void SoundSource::SignalStop() const
{
    for (const SoundNotification& notification : notifications)
        if (notification.offset == DSBPN_OFFSETSTOP)
            SetStopEvent(notification.event);
}

void SoundMixer::Add(std::shared_ptr<SoundSource> source)
{
    const std::lock_guard guard(m_lock);
    m_sources.push_back(std::move(source));
}

// Waits for a Mix in progress, as both take m_lock.
void SoundMixer::Remove(const SoundSource* source)
{
    const std::lock_guard guard(m_lock);
    std::erase_if(m_sources, [source](const std::shared_ptr<SoundSource>& held) { return held.get() == source; });
}

void SoundMixer::AddStream(std::shared_ptr<SoundStream> stream)
{
    const std::lock_guard guard(m_lock);
    m_streams.push_back(std::move(stream));
}

void SoundMixer::RemoveStream(const SoundStream* stream)
{
    const std::lock_guard guard(m_lock);
    std::erase_if(m_streams, [stream](const std::shared_ptr<SoundStream>& held) { return held.get() == stream; });
}

void SoundMixer::Mix(SHORT* out, DWORD frames)
{
    const std::lock_guard guard(m_lock);
    // Clears the sums of the previous block; out must have room for the same number of samples.
    m_sums.assign(static_cast<size_t>(frames) * MIXER_CHANNELS, 0.0f);
    float gain[2];
    {
        MixerGains& gains = Gains();
        const std::lock_guard gainGuard(gains.lock);
        // Copied once, so the whole block uses the same gains even if SetMixerGain is called
        // meanwhile.
        gain[0] = gains.master[0] * gains.wave[0];
        gain[1] = gains.master[1] * gains.wave[1];
    }
    for (const std::shared_ptr<SoundSource>& source : m_sources) {
        const std::lock_guard sourceGuard(source->lock);
        source->MixLocked(m_sums.data(), frames, gain);
    }
    for (const std::shared_ptr<SoundStream>& stream : m_streams)
        stream->MixInto(m_sums.data(), frames, gain);
    std::transform(m_sums.begin(), m_sums.end(), out, Saturate);
}

void SoundMixer::StopAll()
{
    const std::lock_guard guard(m_lock);
    for (const std::shared_ptr<SoundSource>& source : m_sources) {
        const std::lock_guard sourceGuard(source->lock);
        source->StopLocked();
    }
}

namespace {

std::mutex g_currentLock;
// Weak, so being current does not keep a mixer alive; CurrentSoundMixer returns null once its
// owners are gone or before one is set.
std::weak_ptr<SoundMixer> g_current;

}  // namespace

std::shared_ptr<SoundMixer> CurrentSoundMixer()
{
    const std::lock_guard guard(g_currentLock);
    return g_current.lock();
}

void SetCurrentSoundMixer(const std::shared_ptr<SoundMixer>& mixer)
{
    const std::lock_guard guard(g_currentLock);
    g_current = mixer;
}
