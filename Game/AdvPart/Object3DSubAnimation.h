#pragma once
// A short key-frame motion of the adventure's 3D scene: eleven tracks (background
// colour, camera position and look-at point, field of view, depth range, fog
// colour and range, bloom blur, power and shade, fade colour) read from a motion
// file in the definition-file syntax, each track played by a key-frame sequencer
// of its own. It knows nothing of the scene; its owner applies the values.

#include <vector>

#include "Common/AnimationControl/KeyFrameSequence.h"
#include "Platform/Win32Types.h"

namespace AdvPart {

enum SubAnimTrack : UINT {
    SUBANIM_BG_COLOR,
    SUBANIM_CAM_POSITION,
    SUBANIM_CAM_LOOK_AT,
    SUBANIM_CAM_FOV,
    SUBANIM_CAM_RANGE,
    SUBANIM_FOG_COLOR,
    SUBANIM_FOG_RANGE,
    SUBANIM_BLOOM_BLUR,
    SUBANIM_BLOOM_POWER,
    SUBANIM_BLOOM_SHADE,
    SUBANIM_FADE_COLOR,
    SUBANIM_TRACK_COUNT,
};

// Interpolation kinds of a key.
constexpr LONG SUBANIM_KIND_NONE = 0;
constexpr LONG SUBANIM_KIND_LINEAR = 1;
constexpr LONG SUBANIM_KIND_SPLINE = 2;

// One key of one track; a track uses as many values as it has.
struct SubAnimKey {
    LONG time = 0;
    float values[4] = {};
    LONG kind = SUBANIM_KIND_NONE;
};
static_assert(sizeof(SubAnimKey) == 24);

// The values of every track in track order.
struct SubAnimValues {
    float tracks[SUBANIM_TRACK_COUNT][4] = {};
};

// How many values a track has: 4 for the colours, 3 for the camera points, 2 for the ranges, else 1.
UINT SubAnimValueCount(UINT track);

// "none", "linear" or "spline"; another word is reported and refused with 0x8007049C.
HRESULT ParseInterpolationKind(const char* word, LONG* kind);

class CObject3DSubAnimation {
public:
    CObject3DSubAnimation() = default;
    virtual ~CObject3DSubAnimation() = default;
    CObject3DSubAnimation(const CObject3DSubAnimation&) = delete;
    CObject3DSubAnimation& operator=(const CObject3DSubAnimation&) = delete;

    // Reads `size` bytes from the handle's position. Damaged motion data gives 0x8007049C, sequences that
    // cannot be built E_FAIL or E_OUTOFMEMORY; what was read so far then stays.
    HRESULT Load(HANDLE file, DWORD size, bool compiled);
    // Load, emptied again when it fails.
    HRESULT LoadOrClear(HANDLE file, DWORD size, bool compiled);
    // The loop flag stays.
    void Clear();
    // The same flag rewinds every track; another rebuilds the sequences from 0.
    HRESULT SetLoop(bool loop);
    HRESULT Advance(LONG elapsed);
    void Seek(LONG time);
    // Tracks without keys leave their values untouched. `time` receives the time of the last track given.
    HRESULT GetValues(SubAnimValues* values, LONG* time) const;
    bool HasTrack(UINT track) const;
    // True when nothing is loaded, never while looping, else once a track has reached its last key.
    bool IsFinished() const;
    bool IsLooping() const { return m_loop; }
    // The time of the file's last key frame; 0 when nothing is loaded.
    DWORD Length() const { return m_length; }
    // A track's keys, with the copies that make it span 0 to the length.
    const std::vector<SubAnimKey>& Keys(UINT track) const { return m_tracks[track].keys; }

private:
    struct Track {
        std::vector<SubAnimKey> keys;
        CKeyFrameSequence sequence;
        CKeyFrameSequencer sequencer;
    };

    HRESULT BuildSequences();

    Track m_tracks[SUBANIM_TRACK_COUNT];
    DWORD m_length = 0;
    bool m_loop = false;
};

}  // namespace AdvPart
