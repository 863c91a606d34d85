#pragma once
// The shake: the captured screen drawn moved back and forth along a triangle
// or a sine, for a number of half swings or endlessly, optionally decaying
// toward the last one.

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;
class CTexture;

// The fields in the order and widths of the "SHAK" block.
struct ShakeParam {
    LONG amplitudeX;
    LONG amplitudeY;
    DWORD period;      // ms of a full swing there and back
    DWORD halfSwings;  // 0 = endless
    DWORD waveform;    // 0 triangle, 1 sine
    BYTE decay;
};

class CTaskWork_Shake : public ITaskWork {
public:
    static constexpr DWORD WAVEFORM_TRIANGLE = 0;
    static constexpr DWORD WAVEFORM_SINE = 1;
    // A shorter period would leave a half period of 0.
    static constexpr DWORD MIN_PERIOD = 2;

    // A waveform of 2 or more, a null texture or task: "error", E_INVALIDARG.
    HRESULT Setup(CTaskInfo* task, CTexture* texture, LONG amplitudeX, LONG amplitudeY, DWORD period,
                  DWORD halfSwings, DWORD waveform, bool decay, bool hide);
    void Update(DWORD elapsed);
    HRESULT Draw() const;
    // R = halfSwings; the decay follows whether it is non-zero.
    void SetRepeat(DWORD halfSwings);

    LONG OffsetX() const { return m_offsetX; }
    LONG OffsetY() const { return m_offsetY; }
    DWORD HalfSwingsDone() const { return m_n; }
    bool IsHidden() const { return m_hide; }

private:
    LONG m_offsetX = 0;
    LONG m_offsetY = 0;
    DWORD m_n = 0;
    DWORD m_t = 0;
    DWORD m_waveform = WAVEFORM_TRIANGLE;
    DWORD m_limit = 0;
    DWORD m_halfPeriod = 0;
    LONG m_amplitudeX = 0;
    LONG m_amplitudeY = 0;
    bool m_decay = false;
    bool m_hide = false;
    DWORD m_crossings = 0;
    CTaskInfo* m_task = nullptr;
    CTexture* m_texture = nullptr;
};

// A null record: "error", E_INVALIDARG.
HRESULT TMakeShake(CTaskInfo** ownerSlot, CTaskInfo* parent, const ShakeParam* param, DWORD mvPrio, DWORD drPrio,
                   BYTE hide);
HRESULT TCtrlShake_SetRepeat(CTaskInfo* task, DWORD halfSwings);
