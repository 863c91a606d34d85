#pragma once
// The logo screen: "logo.png" of "gd.arc" over the whole screen. It waits
// until the wait screen has gone, fades in over a second, holds for three and
// fades out over one; once shown, a click, 決定 or キャンセル, or 早送り held,
// ends it at once.

#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

class CTWrok_Logo : public ITaskWork {
public:
    CTWrok_Logo() = default;
    ~CTWrok_Logo() override;
    CTWrok_Logo(const CTWrok_Logo&) = delete;
    CTWrok_Logo& operator=(const CTWrok_Logo&) = delete;

    // The picture and its video texture; the steps start from the wait screen's end.
    HRESULT Setup(CTaskInfo* task);
    // One frame of the current step.
    HRESULT Step(DWORD elapsed);
    HRESULT Draw() const;

    bool IsSkippable() const { return m_skippable != 0; }
    WORD Alpha() const { return m_alpha; }

private:
    using StepFunction = HRESULT (CTWrok_Logo::*)(DWORD elapsed);

    HRESULT StepIdle(DWORD elapsed);
    HRESULT StepEndWaitScreen(DWORD elapsed);
    HRESULT StepAwaitWaitScreen(DWORD elapsed);
    HRESULT StepFadeIn(DWORD elapsed);
    HRESULT StepBeginHold(DWORD elapsed);
    HRESULT StepHold(DWORD elapsed);
    HRESULT StepBeginFadeOut(DWORD elapsed);
    HRESULT StepFadeOut(DWORD elapsed);
    // Adds the frame to the phase time; true once it reaches the duration, where it stays.
    bool Advance(DWORD elapsed, DWORD duration);

    static constexpr StepFunction kSteps[] = {
        &CTWrok_Logo::StepIdle,      &CTWrok_Logo::StepEndWaitScreen, &CTWrok_Logo::StepAwaitWaitScreen,
        &CTWrok_Logo::StepFadeIn,    &CTWrok_Logo::StepBeginHold,     &CTWrok_Logo::StepHold,
        &CTWrok_Logo::StepBeginFadeOut, &CTWrok_Logo::StepFadeOut};

    CTaskInfo* m_task = nullptr;
    CSTexture m_picture;
    CVTexture* m_texture = nullptr;
    DWORD m_time = 0;
    WORD m_alpha = 0;
    BYTE m_skippable = 0;
    UINT m_step = 0;
};

// The logo task under the parent, into the slot.
HRESULT TMakeLogo(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio);
