/*
 * Implements the DirectSound device and its buffers as reference-counted objects over one software
 * mixer. DirectSoundCreate makes a mixer, opens an output for it and publishes it as the current
 * mixer; each secondary buffer then adds a SoundSource to that mixer. Buffer calls change the
 * source under the source's own lock, which the mixer also takes while it reads and advances the
 * source. Buffers share ownership of the mixer, so they can outlive the device. Creation calls
 * first ask a table of armed faults whether they have to fail.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "Platform/D3D9/ComObject.h"
#include "Platform/DSound/DSound.h"
#include "Platform/DSound/DSoundTesting.h"
#include "Platform/DSound/SoundMixer.h"
#include "Platform/DSound/SoundOutput.h"

namespace {

struct CallFault {
    bool armed = false;
    UINT skip = 0;
    HRESULT hr = S_OK;
};

std::mutex g_faultLock;
// Indexed by the numeric value of DSoundCall, so the size must follow the number of its entries.
std::array<CallFault, 3> g_faults;

// The fault armed for this call, or S_OK.
HRESULT TakeFault(DSoundCall call)
{
    const std::lock_guard guard(g_faultLock);
    CallFault& fault = g_faults[static_cast<size_t>(call)];
    if (!fault.armed)
        return S_OK;
    // With skip 2, two calls pass while the count drops to 0, and the third gets the fault.
    if (fault.skip > 0) {
        --fault.skip;
        return S_OK;
    }
    // Disarmed before returning, so one arming fails one call.
    fault.armed = false;
    return fault.hr;
}

// The derived fields must agree with the channel count as well: stereo at 44,100 Hz needs
// nBlockAlign 4 and nAvgBytesPerSec 176,400. cbSize is not looked at.
bool IsOutputFormat(const WAVEFORMATEX& format, WORD channels)
{
    return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels == channels &&
           format.nSamplesPerSec == MIXER_RATE && format.wBitsPerSample == 16 && format.nBlockAlign == channels * 2 &&
           format.nAvgBytesPerSec == MIXER_RATE * channels * 2u;
}

// The primary buffer only takes the mixer's own format.
class PrimaryBuffer final : public ComObject<IDirectSoundBuffer> {
public:
    explicit PrimaryBuffer(DWORD level) : m_level(level) {}

    HRESULT QueryInterface(REFIID, LPVOID* out) override
    {
        if (out)
            *out = nullptr;
        return DSERR_NOINTERFACE;
    }
    HRESULT SetFormat(const WAVEFORMATEX* format) override
    {
        if (!format)
            return DSERR_INVALIDPARAM;
        // Checked before the format, so below DSSCL_PRIORITY even a bad format answers
        // DSERR_PRIOLEVELNEEDED.
        if (m_level < DSSCL_PRIORITY)
            return DSERR_PRIOLEVELNEEDED;
        return IsOutputFormat(*format, MIXER_CHANNELS) ? DS_OK : DSERR_BADFORMAT;
    }
    HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Stop() override { return DSERR_INVALIDCALL; }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT GetCurrentPosition(DWORD*, DWORD*) override { return DSERR_INVALIDCALL; }
    // No source stands behind the primary buffer, so its status is constant.
    HRESULT GetStatus(DWORD* status) override
    {
        if (!status)
            return DSERR_INVALIDPARAM;
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
        return DS_OK;
    }
    HRESULT SetVolume(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetVolume(LONG*) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT SetPan(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetPan(LONG*) override { return DSERR_CONTROLUNAVAIL; }

private:
    // Copied at creation: a later SetCooperativeLevel on the device does not reach this buffer.
    const DWORD m_level;
};

// A secondary buffer and its notify interface: one object, one reference count.
class SecondaryBuffer final : public ComObject<IDirectSoundBuffer>, public IDirectSoundNotify {
public:
    // The source is in the mixer's list from here until the destructor removes it; MixLocked adds
    // nothing while it is not playing.
    SecondaryBuffer(std::shared_ptr<SoundMixer> mixer, std::shared_ptr<SoundSource> source, DWORD flags)
        : m_mixer(std::move(mixer)), m_source(std::move(source)), m_flags(flags)
    {
        m_mixer->Add(m_source);
    }

    // The notify interface shares the buffer's count.
    ULONG AddRef() override { return ComObject::AddRef(); }
    ULONG Release() override { return ComObject::Release(); }

    HRESULT QueryInterface(REFIID id, LPVOID* out) override
    {
        if (!out)
            return DSERR_INVALIDPARAM;
        *out = nullptr;
        // Any other id is refused, and so is the notify id when the buffer was created without
        // DSBCAPS_CTRLPOSITIONNOTIFY.
        if (!(id == IID_IDirectSoundNotify) || !(m_flags & DSBCAPS_CTRLPOSITIONNOTIFY))
            return DSERR_NOINTERFACE;
        AddRef();
        *out = static_cast<IDirectSoundNotify*>(this);
        return DS_OK;
    }
    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }
    // Hands out pointers straight into the sample bytes, not a copy. The source lock covers only
    // this call, not the time until Unlock.
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                 DWORD flags) override
    {
        if (!part1 || !bytes1)
            return DSERR_INVALIDPARAM;
        const std::lock_guard guard(m_source->lock);
        const DWORD size = m_source->Size();
        // The write cursor equals the play cursor here, as GetCurrentPosition reports too.
        if (flags & DSBLOCK_FROMWRITECURSOR)
            offset = m_source->cursor;
        // Replaces only the byte count; a nonzero offset still gives two regions.
        if (flags & DSBLOCK_ENTIREBUFFER)
            bytes = size;
        // With bytes limited to the size, the wrapped region can't run into the first one.
        if (offset >= size || bytes == 0 || bytes > size)
            return DSERR_INVALIDPARAM;
        // In a buffer of 1000 bytes, offset 900 with 300 bytes gives 100 bytes at 900 and 200 from
        // the start.
        const DWORD first = std::min(bytes, size - offset);
        // A lock that wraps needs both second outputs; it is refused rather than shortened.
        if (first < bytes && (!part2 || !bytes2))
            return DSERR_INVALIDPARAM;
        *part1 = m_source->samples->data() + offset;
        *bytes1 = first;
        if (part2)
            *part2 = first < bytes ? m_source->samples->data() : nullptr;
        if (bytes2)
            *bytes2 = bytes - first;
        return DS_OK;
    }
    // Nothing is copied back, since Lock gave out the sample memory itself.
    HRESULT Unlock(LPVOID part1, DWORD, LPVOID, DWORD) override
    {
        return part1 ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override
    {
        if (reserved != 0 || priority != 0)
            return DSERR_INVALIDPARAM;
        const std::lock_guard guard(m_source->lock);
        // On a buffer that already plays, only this flag can change; the cursor carries on.
        m_source->looping = (flags & DSBPLAY_LOOPING) != 0;
        m_source->playing = true;
        return DS_OK;
    }
    HRESULT Stop() override
    {
        const std::lock_guard guard(m_source->lock);
        m_source->StopLocked();
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD position) override
    {
        const std::lock_guard guard(m_source->lock);
        if (position >= m_source->Size())
            return DSERR_INVALIDPARAM;
        // Rounds down to a whole frame: in stereo, 1003 becomes 1000. MixLocked depends on this,
        // because with less than one frame left before the end its run would be 0 and its loop
        // would not advance.
        m_source->cursor = position - position % (m_source->channels * 2u);
        return DS_OK;
    }
    // Either pointer may be null when the caller wants just one cursor.
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override
    {
        const std::lock_guard guard(m_source->lock);
        if (play)
            *play = m_source->cursor;
        if (write)
            *write = m_source->cursor;
        return DS_OK;
    }
    HRESULT GetStatus(DWORD* status) override
    {
        if (!status)
            return DSERR_INVALIDPARAM;
        const std::lock_guard guard(m_source->lock);
        *status = 0;
        // The looping flag outlives a stop in the source, so it is reported only while playing.
        if (m_source->playing)
            *status = DSBSTATUS_PLAYING | (m_source->looping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }
    HRESULT SetVolume(LONG volume) override
    {
        return SetControl(DSBCAPS_CTRLVOLUME, volume, DSBVOLUME_MIN, DSBVOLUME_MAX, &SoundSource::volume);
    }
    HRESULT GetVolume(LONG* volume) override { return GetControl(volume, &SoundSource::volume); }
    HRESULT SetPan(LONG pan) override
    {
        return SetControl(DSBCAPS_CTRLPAN, pan, DSBPAN_LEFT, DSBPAN_RIGHT, &SoundSource::pan);
    }
    HRESULT GetPan(LONG* pan) override { return GetControl(pan, &SoundSource::pan); }

    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override
    {
        if (count > 0 && !positions)
            return DSERR_INVALIDPARAM;
        const std::lock_guard guard(m_source->lock);
        if (m_source->playing)
            return DSERR_INVALIDCALL;
        // Built aside and moved in at the end, so an invalid entry leaves the earlier positions in
        // place. A count of 0 clears them.
        std::vector<SoundNotification> notifications;
        for (DWORD i = 0; i < count; ++i) {
            const DSBPOSITIONNOTIFY& position = positions[i];
            if ((position.dwOffset != DSBPN_OFFSETSTOP && position.dwOffset >= m_source->Size()) ||
                !position.hEventNotify)
                return DSERR_INVALIDPARAM;
            notifications.push_back({position.dwOffset, position.hEventNotify});
        }
        m_source->notifications = std::move(notifications);
        return DS_OK;
    }

    // A buffer over the same samples, stopped at the start, with this one's volume and pan.
    SecondaryBuffer* Duplicate() const
    {
        // The sample vector is shared, so bytes written through either buffer are heard in both.
        // The cursor and the notifications are not carried over.
        auto source = std::make_shared<SoundSource>(m_source->samples, m_source->channels);
        {
            // Released before the new buffer is constructed, because its constructor takes the
            // mixer's lock. Mix takes the mixer's lock first and a source's second, and the
            // reverse order could deadlock.
            const std::lock_guard guard(m_source->lock);
            source->volume = m_source->volume;
            source->pan = m_source->pan;
        }
        return new SecondaryBuffer(m_mixer, std::move(source), m_flags);
    }

private:
    // Shared by volume and pan: the control must have been requested in the creation flags, and a
    // value out of range is refused, not clamped.
    HRESULT SetControl(DWORD cap, LONG value, LONG lowest, LONG highest, LONG SoundSource::*field)
    {
        if (!(m_flags & cap))
            return DSERR_CONTROLUNAVAIL;
        if (value < lowest || value > highest)
            return DSERR_INVALIDPARAM;
        const std::lock_guard guard(m_source->lock);
        (*m_source).*field = value;
        return DS_OK;
    }
    // Reading needs no creation flag, unlike SetControl.
    HRESULT GetControl(LONG* value, LONG SoundSource::*field) const
    {
        if (!value)
            return DSERR_INVALIDPARAM;
        const std::lock_guard guard(m_source->lock);
        *value = (*m_source).*field;
        return DS_OK;
    }

    // The last reference stops a playing buffer, so that a thread waiting for its stop wakes.
    ~SecondaryBuffer() override
    {
        // Must come before the source lock is taken, to keep the order mixer, then source. Once it
        // returns, no mix will touch this source.
        m_mixer->Remove(m_source.get());
        const std::lock_guard guard(m_source->lock);
        m_source->StopLocked();
    }

    const std::shared_ptr<SoundMixer> m_mixer;
    // The mixer's list holds a second reference until Remove.
    const std::shared_ptr<SoundSource> m_source;
    const DWORD m_flags;
};

// DSBCAPS_PRIMARYBUFFER is absent because CreateSoundBuffer handles primary buffers before it
// tests this mask.
constexpr DWORD kKnownFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                              DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;

class DirectSound final : public ComObject<IDirectSound> {
public:
    DirectSound(std::shared_ptr<SoundMixer> mixer, std::unique_ptr<SoundOutput> output)
        : m_mixer(std::move(mixer)), m_output(std::move(output))
    {
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD level) override
    {
        if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
            return DSERR_INVALIDPARAM;
        // Read when a primary buffer is created; the window is only checked for null.
        m_level = level;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) override
    {
        if (!out)
            return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (outer)
            return DSERR_NOAGGREGATION;
        if (!desc || desc->dwSize != DSBUFFERDESC_SIZE)
            return DSERR_INVALIDPARAM;
        // Calls turned away by the checks above do not use up the fault's skip count.
        if (const HRESULT fault = TakeFault(DSoundCall::CreateSoundBuffer); FAILED(fault))
            return fault;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer takes neither size nor format here; a format is offered later
            // through SetFormat.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            *out = new PrimaryBuffer(m_level);
            return DS_OK;
        }
        if (desc->dwFlags & ~kKnownFlags)
            return DSERR_INVALIDPARAM;
        const WAVEFORMATEX* const format = desc->lpwfxFormat;
        if (!format)
            return DSERR_INVALIDPARAM;
        if (!IsOutputFormat(*format, 1) && !IsOutputFormat(*format, 2))
            return DSERR_BADFORMAT;
        // The size must be a whole number of frames, so that the cursor lands exactly on the end
        // when mixing.
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
            desc->dwBufferBytes % format->nBlockAlign != 0)
            return DSERR_INVALIDPARAM;
        // The vector starts zeroed, so a new buffer is silent until it is written.
        auto samples = std::make_shared<std::vector<BYTE>>(desc->dwBufferBytes);
        auto source = std::make_shared<SoundSource>(std::move(samples), format->nChannels);
        *out = new SecondaryBuffer(m_mixer, std::move(source), desc->dwFlags);
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) override
    {
        if (!out)
            return DSERR_INVALIDPARAM;
        *out = nullptr;
        // Null and the primary buffer both come out as null here and are refused.
        auto* const secondary = dynamic_cast<SecondaryBuffer*>(original);
        if (!secondary)
            return DSERR_INVALIDCALL;
        if (const HRESULT fault = TakeFault(DSoundCall::DuplicateSoundBuffer); FAILED(fault))
            return fault;
        *out = secondary->Duplicate();
        return DS_OK;
    }

private:
    // The output goes first, then every buffer still playing is stopped.
    ~DirectSound() override
    {
        m_output.reset();
        // Sets the stop events of playing buffers. The sources stay listed until their buffers are
        // released.
        m_mixer->StopAll();
    }

    const std::shared_ptr<SoundMixer> m_mixer;
    std::unique_ptr<SoundOutput> m_output;
    // Zero means no level has been set, which is also too low for the primary buffer's SetFormat.
    DWORD m_level = 0;
};

}  // namespace

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** out, void* outer)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    if (device)
        return DSERR_NODRIVER;
    if (const HRESULT fault = TakeFault(DSoundCall::DirectSoundCreate); FAILED(fault))
        return fault;
    auto mixer = std::make_shared<SoundMixer>();
    // Opened before the mixer is published, so a failure leaves the previous current mixer in
    // place.
    std::unique_ptr<SoundOutput> output = OpenSoundOutput(mixer);
    if (!output)
        return DSERR_NODRIVER;
    // Must precede the next statement, which moves the pointer away and leaves it null.
    SetCurrentSoundMixer(mixer);
    *out = new DirectSound(std::move(mixer), std::move(output));
    return DS_OK;
}

// Replaces a fault already armed for the same call. The callers test hr with FAILED, so a success
// code makes nothing fail.
void DSoundFailCall(DSoundCall call, UINT skip, HRESULT hr)
{
    const std::lock_guard guard(g_faultLock);
    g_faults[static_cast<size_t>(call)] = CallFault{true, skip, hr};
}

void DSoundClearFaults()
{
    {
        const std::lock_guard guard(g_faultLock);
        g_faults = {};
    }
    // The output failure is separate from the table, so it is reset on its own, after the lock is
    // released.
    DSoundFailOutput(false);
}
