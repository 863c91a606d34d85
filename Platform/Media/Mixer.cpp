/*
 * Answers the Windows mixer calls from one table of two lines, each with a mute and a volume, and
 * passes changes on as gains to the sound mixer. A caller opens a handle, asks for a line, uses
 * its line id to fetch the two controls, and then reads or writes a control by its id. The calls
 * that take a handle look it up in the set of open handles under the one lock. Mute and volume
 * belong to the table and not to a handle, so they outlive mixerClose and are shared by all
 * callers.
 */
#include "Platform/Media/Mixer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "Platform/DSound/SoundMixer.h"

namespace {

constexpr DWORD kChannels = 2;
constexpr DWORD kVolumeMax = 65535;
constexpr DWORD kWaveSource = 0;

// The speakers (destination 0) and the wave-out source (source 0 of it).
struct LineState {
    // Callers get this id from mixerGetLineInfoA and hand it back to mixerGetLineControlsA.
    DWORD lineId;
    DWORD componentType;
    const char* name;
    // Control ids must differ across both lines, because FindControl gets an id without its line:
    // 1 and 2 belong to the speakers, 3 and 4 to the wave source.
    DWORD muteId;
    DWORD volumeId;
    MixerGainTarget target;
    // Kept apart from the volume, so that unmuting brings back the volume set before or during the
    // mute.
    bool mute = false;
    DWORD volume[kChannels] = {kVolumeMax, kVolumeMax};
};

struct MixerState {
    std::mutex lock;
    std::set<HMIXER> handles;
    LineState lines[2] = {
        {0xFFFF0000, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Speakers", 1, 2, MixerGainTarget::Master},
        {0x00000000, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, "Wave", 3, 4, MixerGainTarget::Wave},
    };
};

MixerState& State()
{
    // Built on the first call, which the language makes thread-safe, so it does not depend on the
    // order of static initialisation.
    static MixerState state;
    return state;
}

// With the lock held.
bool IsOpen(MixerState& state, HMIXEROBJ mixer, DWORD flags)
{
    // A handle counts only together with the flag that says it is one. The lookup compares the
    // pointer and does not follow it, so a closed or null handle can be asked about.
    return (flags & MIXER_OBJECTF_HMIXER) && state.handles.count(mixer) != 0;
}

// Leaves cbStruct as the caller filled it; the caller of this function has already checked it.
void FillLine(const LineState& line, DWORD destination, DWORD source, MIXERLINEA* out)
{
    out->dwDestination = destination;
    out->dwSource = source;
    out->dwLineID = line.lineId;
    out->fdwLine = 1;
    out->dwUser = 0;
    out->dwComponentType = line.componentType;
    out->cChannels = kChannels;
    // The speakers have the wave line as their one source; a source line has nothing connected to
    // it.
    out->cConnections = line.componentType == MIXERLINE_COMPONENTTYPE_DST_SPEAKERS ? 1 : 0;
    // Must agree with mixerGetLineControlsA, which accepts only requests for exactly this many
    // controls.
    out->cControls = 2;
    std::snprintf(out->szShortName, sizeof out->szShortName, "%s", line.name);
    std::snprintf(out->szName, sizeof out->szName, "%s", line.name);
    out->Target = {};
}

void FillControl(DWORD id, DWORD type, const char* name, MIXERCONTROLA* out)
{
    // Clears the fields not set below, such as the flags and the unused parts of both unions.
    std::memset(out, 0, sizeof *out);
    out->cbStruct = MIXERCONTROLA_SIZE;
    out->dwControlID = id;
    out->dwControlType = type;
    std::snprintf(out->szShortName, sizeof out->szShortName, "%s", name);
    std::snprintf(out->szName, sizeof out->szName, "%s", name);
    out->Bounds.dwMinimum = 0;
    out->Bounds.dwMaximum = type == MIXERCONTROL_CONTROLTYPE_MUTE ? 1 : kVolumeMax;
    // A volume from 0 to 65535 has 65536 steps.
    out->Metrics.cSteps = type == MIXERCONTROL_CONTROLTYPE_MUTE ? 0 : kVolumeMax + 1;
}

// Turns the line's state into a gain from 0 to 1 for each channel. A volume of 32768 gives about
// 0.5, and a mute gives 0 on both channels whatever the volume is.
void ApplyGain(const LineState& line)
{
    const auto gain = [&line](DWORD channel) {
        return line.mute ? 0.0f : static_cast<float>(line.volume[channel]) / kVolumeMax;
    };
    SetMixerGain(line.target, gain(0), gain(1));
}

// The line and whether the control is its volume; null for an unknown id.
LineState* FindControl(MixerState& state, DWORD id, bool* volume)
{
    for (LineState& line : state.lines) {
        if (line.muteId == id || line.volumeId == id) {
            *volume = line.volumeId == id;
            return &line;
        }
    }
    return nullptr;
}

// Reads and writes share this path, so both apply the same checks in the same order.
MMRESULT TransferDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags, bool set)
{
    MixerState& state = State();
    const std::lock_guard guard(state.lock);
    if (!IsOpen(state, mixer, flags))
        return MMSYSERR_INVALHANDLE;
    // The get and set flags for plain values are both 0, so one test serves both directions.
    if ((flags & ~MIXER_OBJECTF_HMIXER) != MIXER_GETCONTROLDETAILSF_VALUE)
        return MMSYSERR_INVALFLAG;
    // cbDetails is the size of one value, not of the array; paDetails must have room for cChannels
    // of them.
    if (!details || details->cbStruct != MIXERCONTROLDETAILS_SIZE || !details->paDetails ||
        details->cbDetails != sizeof(MIXERCONTROLDETAILS_UNSIGNED))
        return MMSYSERR_INVALPARAM;
    bool volume = false;
    LineState* const line = FindControl(state, details->dwControlID, &volume);
    if (!line)
        return MIXERR_INVALCONTROL;
    const DWORD channels = details->cChannels;
    // One value fits either control, but two only fit a volume. A mute acts on the whole line.
    if (channels != 1 && (!volume || channels != kChannels))
        return MMSYSERR_INVALPARAM;
    auto* const values = static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails);
    if (!set) {
        // A volume read as one channel gives the first channel's value, not a mean of both.
        for (DWORD i = 0; i < channels; ++i)
            values[i].dwValue = volume ? line->volume[i] : (line->mute ? 1 : 0);
        return MMSYSERR_NOERROR;
    }
    // All values are checked before one is stored, so a refused call leaves the line unchanged.
    for (DWORD i = 0; i < channels; ++i)
        if (values[i].dwValue > (volume ? kVolumeMax : 1))
            return MIXERR_INVALVALUE;
    if (volume) {
        // A single value goes to both channels: one value of 40000 sets the pair to 40000, while
        // 40000 and 20000 set them separately.
        for (DWORD i = 0; i < kChannels; ++i)
            line->volume[i] = values[channels == 1 ? 0 : i].dwValue;
    } else {
        line->mute = values[0].dwValue != 0;
    }
    // Still under the lock, so that two callers' gains reach the sound mixer in the order they
    // were stored.
    ApplyGain(*line);
    return MMSYSERR_NOERROR;
}

}  // namespace

UINT mixerGetNumDevs()
{
    return 1;
}

MMRESULT mixerGetDevCapsA(UINT_PTR device, MIXERCAPSA* caps, UINT size)
{
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    if (!caps || size < sizeof(MIXERCAPSA))
        return MMSYSERR_INVALPARAM;
    *caps = {};
    std::snprintf(caps->szPname, sizeof caps->szPname, "Software mixer");
    caps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT mixerOpen(HMIXER* mixer, UINT device, DWORD_PTR callback, DWORD_PTR, DWORD flags)
{
    if (!mixer)
        return MMSYSERR_INVALPARAM;
    if (device != 0)
        return MMSYSERR_BADDEVICEID;
    // No change notices are sent, so a request for a callback is refused instead of being ignored.
    if (callback != 0 || (flags != MIXER_OBJECTF_MIXER && flags != MIXER_OBJECTF_HMIXER))
        return MMSYSERR_INVALFLAG;
    MixerState& state = State();
    const std::lock_guard guard(state.lock);
    // Each open gets a handle of its own: the address of a byte nobody reads.
    *mixer = reinterpret_cast<HMIXER>(new char);
    state.handles.insert(*mixer);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerClose(HMIXER mixer)
{
    MixerState& state = State();
    const std::lock_guard guard(state.lock);
    // Erasing first means a handle that is not open is refused before anything is freed.
    if (state.handles.erase(mixer) == 0)
        return MMSYSERR_INVALHANDLE;
    delete reinterpret_cast<char*>(mixer);
    return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineInfoA(HMIXEROBJ mixer, MIXERLINEA* line, DWORD flags)
{
    MixerState& state = State();
    const std::lock_guard guard(state.lock);
    if (!IsOpen(state, mixer, flags))
        return MMSYSERR_INVALHANDLE;
    // The size is compared with the 32-bit record's, not with sizeof, which grows where dwUser is
    // 64 bits wide.
    if (!line || line->cbStruct != MIXERLINEA_SIZE)
        return MMSYSERR_INVALPARAM;
    switch (flags & ~MIXER_OBJECTF_HMIXER) {
    case MIXER_GETLINEINFOF_DESTINATION:
        if (line->dwDestination != 0)
            return MMSYSERR_INVALPARAM;
        FillLine(state.lines[0], 0, 0, line);
        return MMSYSERR_NOERROR;
    case MIXER_GETLINEINFOF_SOURCE:
        if (line->dwDestination != 0 || line->dwSource != kWaveSource)
            return MMSYSERR_INVALPARAM;
        FillLine(state.lines[1], 0, kWaveSource, line);
        return MMSYSERR_NOERROR;
    default:
        return MMSYSERR_INVALFLAG;
    }
}

MMRESULT mixerGetLineControlsA(HMIXEROBJ mixer, MIXERLINECONTROLSA* controls, DWORD flags)
{
    MixerState& state = State();
    const std::lock_guard guard(state.lock);
    if (!IsOpen(state, mixer, flags))
        return MMSYSERR_INVALHANDLE;
    if ((flags & ~MIXER_OBJECTF_HMIXER) != MIXER_GETLINECONTROLSF_ALL)
        return MMSYSERR_INVALFLAG;
    if (!controls || controls->cbStruct != MIXERLINECONTROLSA_SIZE || controls->cbmxctrl != MIXERCONTROLA_SIZE ||
        !controls->pamxctrl)
        return MMSYSERR_INVALPARAM;
    for (const LineState& line : state.lines) {
        if (line.lineId != controls->dwLineID)
            continue;
        // The caller must ask for both controls at once and give room for two records: the mute
        // comes first, then the volume.
        if (controls->cControls != 2)
            return MMSYSERR_INVALPARAM;
        FillControl(line.muteId, MIXERCONTROL_CONTROLTYPE_MUTE, "Mute", &controls->pamxctrl[0]);
        FillControl(line.volumeId, MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume", &controls->pamxctrl[1]);
        return MMSYSERR_NOERROR;
    }
    return MIXERR_INVALLINE;
}

MMRESULT mixerGetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags)
{
    return TransferDetails(mixer, details, flags, false);
}

MMRESULT mixerSetControlDetailsA(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags)
{
    return TransferDetails(mixer, details, flags, true);
}
