#pragma once
// The shake module ('i'): moves the owner back and forth along one direction
// in lobes of alternating sign, a triangle or a sine wave, through its module
// position offset.

#include "Common/AdvObject/AdvModule.h"

namespace AdvObject {

struct SShakeParams {
    DWORD options = 0;
    DWORD mode = 0;  // 0 triangle, 1 sine
    DWORD interval = 0;
    LONG rangeX = 0;
    LONG rangeY = 0;
    DWORD time = 0;  // two lobes
    DWORD cycle = 0;  // lobes; 0xFFFFFFFF endless
    BYTE half = 0;
};

class CModule_TempMotion_Shake final : public CModule {
public:
    static constexpr UINT kParameterSize = 32;
    static constexpr UINT kStateSize = 29;
    static constexpr DWORD kEndless = 0xFFFFFFFF;

    UINT GetStateSize() const override { return kStateSize; }
    HRESULT LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc) override;
    HRESULT SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const override;
    HRESULT Start() override;
    void Describe(char* buffer, size_t size) const override;
    BYTE GetKindLetter() const override { return 'i'; }
    const char* GetName() const override { return "TempMotion-Shake"; }
    DWORD GetEffectFlags() const override { return 0; }
    UINT GetAffectedRect(RECT*) const override { return MODULE_AFFECTS_NOTHING; }
    bool SetParameters(const void* block, UINT size) override;
    bool GetParameters(void* block, UINT size) const override;
    bool Update(DWORD elapsed) override;
    bool IsRunning() const override { return m_lobes < m_cycle; }

    // Advances the wave; false once the lobes are done.
    bool Step(DWORD elapsed);
    POINT Output() const { return m_output; }

private:
    SShakeParams m_params;
    // Rebuilt by Start; a refused mode or a lobe of 0 leaves it unready, and the object unmoved.
    bool m_ready = false;
    DWORD m_lobeLength = 0;
    DWORD m_lobes = 0;
    DWORD m_phase = 0;
    DWORD m_halfSteps = 0;
    DWORD m_mode = 0;
    DWORD m_cycle = 0;
    LONG m_rangeX = 0;
    LONG m_rangeY = 0;
    POINT m_output{};
};

}  // namespace AdvObject
