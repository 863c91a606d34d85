#pragma once
// The flash: one colour over the whole screen whose opacity rises, holds and
// falls, repeated, drawn as an untextured rectangle through a blend mode.

#include <array>

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

class CTaskWork_Flash : public ITaskWork {
public:
    enum PhaseKind : BYTE { PHASE_RISE, PHASE_HOLD, PHASE_FALL, PHASE_END };
    static constexpr UINT MAX_PHASES = 3;

    void Setup(COLORREF colour, DWORD peakAlpha, DWORD blendIndex, DWORD repeatCount);
    void SetupPhases(DWORD rise, DWORD hold, DWORD fall);
    // One frame; false ("error") when the current phase has no kind.
    bool Advance(CTaskInfo* task, DWORD elapsed);
    HRESULT Draw() const;

    DWORD CurrentAlpha() const { return m_alpha; }
    DWORD RepeatCount() const { return m_repeat; }

private:
    struct Phase {
        DWORD duration;
        PhaseKind kind;
    };

    // The alpha of a phase at time t of its duration d.
    bool PhaseAlpha(UINT index, DWORD t, DWORD d);

    COLORREF m_colour = 0;
    DWORD m_peak = 0;
    DWORD m_blend = 0;
    DWORD m_repeat = 1;
    std::array<Phase, MAX_PHASES + 1> m_phases{};
    UINT m_phaseCount = 0;
    std::array<BYTE, MAX_PHASES> m_ended{};
    DWORD m_time = 0;
    UINT m_index = 0;
    DWORD m_cycles = 0;
    DWORD m_alpha = 0;
};

// Colour 0x00BBGGRR; blend 0..6 as the fills take it. A repeat count of 0 is refused with E_INVALIDARG.
HRESULT TMakeFlash(CTaskInfo** ownerSlot, CTaskInfo* parent, COLORREF colour, DWORD peakAlpha, DWORD blendIndex,
                   DWORD rise, DWORD hold, DWORD fall, DWORD repeatCount, DWORD mvPrio, DWORD drPrio);
