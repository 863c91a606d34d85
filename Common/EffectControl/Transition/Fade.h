#pragma once
// The colour fade: the whole screen covered by one colour whose opacity runs
// from 0 to 255, or back, over a given time; it holds its final opacity until
// its owner ends it.

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

class CTWrok_Fade : public ITaskWork {
public:
    // Clamps the duration to 1..30000 ms.
    void Setup(CTaskInfo* task, DWORD duration, COLORREF colour, bool reverse, DWORD blend);
    void Advance(DWORD step);
    HRESULT Draw() const;

    bool IsRunning() const { return m_elapsed < m_duration; }
    void SetPaused(bool paused) { m_paused = paused; }
    BYTE Alpha() const { return m_alpha; }

private:
    void ComputeAlpha();

    CTaskInfo* m_task = nullptr;
    DWORD m_duration = 1;
    COLORREF m_colour = 0;
    LONG m_start = 0;
    LONG m_delta = 0;
    DWORD m_blend = 0;
    DWORD m_elapsed = 0;
    BYTE m_alpha = 0;
    BYTE m_paused = 0;
};

// Colour 0x00BBGGRR; reverse fades from opaque to clear; blend 0..6 as the fills take it.
HRESULT TMakeFade(CTaskInfo** slot, CTaskInfo* parent, DWORD duration, COLORREF colour, bool reverse, DWORD blend,
                  DWORD mvPrio, DWORD drPrio);
// False for a null task or one that is not a fade.
bool TCtrlFade_IsRunning(CTaskInfo* task);
// S_FALSE for a null task.
HRESULT TCtrlFade_Pause(CTaskInfo* task, bool paused);
