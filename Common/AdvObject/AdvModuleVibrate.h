#pragma once
// The vibrate module ('h'): a random walk of target points for position,
// scale and angle over the noise table, whose strength slides from a begin
// range to an end range over the motion's time; added to the owner's module
// results.

#include "Common/AdvObject/AdvModule.h"

namespace AdvObject {

// Range fields: x, y (pixels), sx, sy (percent), angle (tenths of a degree).
constexpr UINT VIBRATE_RANGE_COUNT = 5;
constexpr DWORD VIBRATE_UNIFORM_SCALE = 0x1;

struct SVibrateParams {
    DWORD options = 0;
    DWORD time = 0;
    DWORD interval = 0;
    DWORD speed = 0;
    LONG begin[VIBRATE_RANGE_COUNT] = {};
    LONG end[VIBRATE_RANGE_COUNT] = {};
};

class CModule_TempMotion_Vibrate final : public CModule {
public:
    static constexpr UINT kParameterSize = 56;
    static constexpr UINT kStateSize = 56;
    static constexpr UINT kTargets = 9;

    UINT GetStateSize() const override { return kStateSize; }
    HRESULT LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc) override;
    HRESULT SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const override;
    HRESULT Start() override;
    void Describe(char* buffer, size_t size) const override;
    BYTE GetKindLetter() const override { return 'h'; }
    const char* GetName() const override { return "TempMotion-Vibrate"; }
    DWORD GetEffectFlags() const override { return 0; }
    UINT GetAffectedRect(RECT*) const override { return MODULE_AFFECTS_NOTHING; }
    bool SetParameters(const void* block, UINT size) override;
    bool GetParameters(void* block, UINT size) const override;
    bool Update(DWORD elapsed) override;
    bool IsRunning() const override { return m_elapsed < m_params.time; }

    // One step on the values given (null: not asked).
    void Step(DWORD elapsed, POINT* position, POINT* scale, LONG* angle);
    DWORD Phase() const { return m_phase; }
    UINT Segment() const { return m_segment; }
    LONG Range(UINT field) const { return m_range[field]; }

private:
    // Each kind of target: position x, position y, scale x, scale y, angle.
    enum Kind : UINT { PositionX, PositionY, ScaleX, ScaleY, Angle };
    static constexpr UINT kKinds = 5;

    void NewTargets(bool continuing);
    LONG Interpolated(Kind kind) const;

    SVibrateParams m_params;
    // Rebuilt by Start; a zero time, interval or speed leaves it unready and the object unmoved.
    bool m_ready = false;
    DWORD m_elapsed = 0;
    DWORD m_timer = 0;
    DWORD m_phase = 0;
    UINT m_segment = 0;
    LONG m_range[VIBRATE_RANGE_COUNT] = {};
    LONG m_targets[kKinds][kTargets] = {};
};

}  // namespace AdvObject
