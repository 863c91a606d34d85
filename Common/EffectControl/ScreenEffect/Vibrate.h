#pragma once
// The vibration: the captured screen jiggled along a fixed seven-point path
// while it pulses in scale and rocks in rotation about the screen centre,
// steadily for a time and a number of path steps (or endlessly), then fading
// out amount by amount. All quantities are 16.16 fixed point.

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;
class CTexture;

// The 13 fields in the order of the "VIBB" block. The amounts are non-negative.
struct VibrateParam {
    DWORD amplitudeX;
    DWORD amplitudeYFade;  // per second, in the fade-out
    DWORD amplitudeY;
    DWORD amplitudeXFade;
    DWORD scaleX;
    DWORD scaleXFade;
    DWORD scaleY;
    DWORD scaleYFade;
    DWORD rotation;  // radians
    DWORD rotationFade;
    DWORD speed;       // path steps per second
    DWORD steadyTime;  // ms, at most 0xFFFFF; 0 = until ended
    LONG stepCount;    // steps before the fade-out may begin; -1 = endless
};

constexpr DWORD VIBRATE_MAX_STEADY_TIME = 0xFFFFF;
constexpr LONG VIBRATE_ENDLESS = -1;
constexpr UINT VIBRATE_PATH_POINTS = 7;

class CTaskWork_VibrateB : public ITaskWork {
public:
    // Makes the record consistent (endless in both fields or in neither, the
    // steady time bounded) and starts at the first path step.
    void Setup(const VibrateParam& param, CTexture* texture, bool hide);
    // One path step of `seconds` (16.16).
    void Step(DWORD seconds);
    // The move functions: steady, then fading out.
    void SteadyStep(CTaskInfo* task, DWORD elapsed);
    void FadeStep(CTaskInfo* task, DWORD elapsed);
    HRESULT Draw() const;
    // Finishes the current step, then fades out.
    void End();

    bool IsHidden() const { return m_hide; }
    const VibrateParam& Param() const { return m_param; }
    LONG OffsetX() const { return m_offsetX; }
    LONG OffsetY() const { return m_offsetY; }
    UINT PathIndex() const { return m_pathIndex; }
    DWORD Phase() const { return m_phase; }
    POINT Target() const { return POINT{m_targetX, m_targetY}; }
    DWORD ScaleX() const { return m_scaleX; }
    DWORD ScaleY() const { return m_scaleY; }
    LONG Rotation() const { return m_rotation; }

    // FrameElapsedMs as 16.16 seconds.
    static DWORD Seconds(DWORD milliseconds);

private:
    CTexture* m_texture = nullptr;
    VibrateParam m_param{};
    LONG m_offsetX = 0;
    LONG m_offsetY = 0;
    UINT m_pathIndex = 0;
    DWORD m_elapsed = 0;
    DWORD m_phase = 0;
    LONG m_previousX = 0;
    LONG m_previousY = 0;
    LONG m_targetX = 0;
    LONG m_targetY = 0;
    DWORD m_scaleX = 0x10000;
    DWORD m_scaleY = 0x10000;
    LONG m_rotation = 0;
    bool m_hide = false;
};

// A null record: "error", E_INVALIDARG.
HRESULT TMakeVibrateB(CTaskInfo** ownerSlot, CTaskInfo* parent, const VibrateParam* param, DWORD mvPrio,
                      DWORD drPrio, BYTE hide);
HRESULT TCtrlVibrateB_End(CTaskInfo* task);
