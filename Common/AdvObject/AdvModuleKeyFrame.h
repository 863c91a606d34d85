#pragma once
// The key-frame motion module ('g'): plays timed keys of anchor offset,
// position, scale, rotation, opacity and tag with a key-frame sequencer and
// writes the interpolated values into the owner's properties every frame.

#include <memory>

#include "Common/AdvObject/AdvModule.h"
#include "Common/AnimationControl/KeyFrameSequence.h"

namespace AdvObject {

// Options.
constexpr DWORD MOTION_MODE_MASK = 0x3;
constexpr DWORD MOTION_TAG = 0x10;
constexpr DWORD MOTION_OFFSET = 0x20;
constexpr DWORD MOTION_POSITION = 0x40;
constexpr DWORD MOTION_SCALE = 0x80;
constexpr DWORD MOTION_ROTATION = 0x100;
constexpr DWORD MOTION_OPACITY = 0x200;
constexpr DWORD MOTION_CAPTURED = 0x1000;
constexpr DWORD MOTION_RELATIVE = 0x2000;

// Interpolation modes of a channel.
constexpr BYTE MOTION_HOLD = 0;
constexpr BYTE MOTION_STEP = 1;
constexpr BYTE MOTION_LINEAR = 2;
constexpr BYTE MOTION_CUBIC = 3;

constexpr UINT MOTION_MAX_KEYS = 30000;

struct SKeyFrameMotionKey {
    LONG time;  // from the start; key 0: the closing segment of a cyclic play
    BYTE tag;
    BYTE offsetMode;
    BYTE positionMode;
    BYTE scaleMode;
    BYTE rotationMode;
    BYTE opacityMode;
    SHORT opacity;
    POINT offset;
    POINT position;
    POINT scale;
    LONG rotation;
};
static_assert(sizeof(SKeyFrameMotionKey) == 40);

struct SKeyFrameMotionParams {
    WORD keyCount = 0;
    DWORD options = 0;
    POINT baseOffset{};
    POINT basePosition{};
    POINT baseScale{};
    LONG baseRotation = 0;
    SHORT baseOpacity = 0;
    const SKeyFrameMotionKey* keys = nullptr;  // copied by the module
};

// Bytes of one saved key under the options' channels, and the number of its fields.
UINT KeyFrameKeySize(DWORD options, UINT* fields);
// The motion's interpolation of a window of SKeyFrameMotionKey values.
bool KeyFrameInterpolate(void* destination, const SKeyFrame* window, DWORD t, UINT valueSize);

class CModule_Animation_KeyFrameMotion final : public CModule {
public:
    // The block of the program's 32-bit layout, the keys pointer at offset 40.
    static constexpr UINT kParameterSize = 44;
    static constexpr UINT kKeySize = 40;
    static constexpr UINT kStateHeadSize = 36;

    UINT GetStateSize() const override;
    HRESULT LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc) override;
    HRESULT SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const override;
    HRESULT Start() override;
    void Describe(char* buffer, size_t size) const override;
    BYTE GetKindLetter() const override { return 'g'; }
    const char* GetName() const override { return "Animation-KeyFrameMotion"; }
    DWORD GetEffectFlags() const override { return MODULE_EFFECT_MOTION; }
    UINT GetAffectedRect(RECT*) const override { return MODULE_AFFECTS_NOTHING; }
    bool SetParameters(const void* block, UINT size) override;
    bool GetParameters(void* block, UINT size) const override;
    bool Update(DWORD elapsed) override;
    bool IsRunning() const override;
    bool Finish() override;

    const SKeyFrameMotionParams& Params() const { return m_params; }
    const SKeyFrameMotionKey* Keys() const { return m_keys.get(); }

private:
    bool ApplyValues();
    void Capture();

    SKeyFrameMotionParams m_params;
    std::unique_ptr<SKeyFrameMotionKey[]> m_keys;
    CKeyFrameSequence m_sequence;
    CKeyFrameSequencer m_sequencer;
};

}  // namespace AdvObject
