#pragma once
// The wait screen: one global task shown while something slow is prepared.
// It covers the screen with black and fades in a scrolling strip, a middle
// picture, a pulsing caption and drifting pictures cut from "WaitScreen.4ag"
// in "gd.arc"; whoever hides it gets a fade-out, but never before it has been
// fully visible for a second.

#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CTaskInfo;

// The global wait-screen task, null until it is made.
extern CTaskInfo* g_WaitScreenTask;

class CTaskWork_WaitScreen : public ITaskWork {
public:
    static constexpr int SPRITE_COUNT = 3;

    CTaskWork_WaitScreen() = default;
    ~CTaskWork_WaitScreen() override;
    CTaskWork_WaitScreen(const CTaskWork_WaitScreen&) = delete;
    CTaskWork_WaitScreen& operator=(const CTaskWork_WaitScreen&) = delete;

    // The textures and the picture; the work stays hidden and idle.
    HRESULT Init(CTaskInfo* task);
    // Shows the task and fades in from level 0, also while fading out.
    void Start();
    // Immediate: hidden at once; otherwise the fade-out comes in its own time.
    void RequestEnd(bool immediate);
    // One frame of the positions and of the current state.
    void Update(DWORD elapsed);
    HRESULT Draw() const;

    float Level() const { return m_level; }
    UINT State() const { return m_state; }

private:
    struct Sprite {
        float x;
        float y;
    };
    using StepFunction = void (CTaskWork_WaitScreen::*)(DWORD elapsed);

    void StepIdle(DWORD elapsed);
    void StepBegin(DWORD elapsed);
    void StepFadeIn(DWORD elapsed);
    void StepVisible(DWORD elapsed);
    void StepEnd(DWORD elapsed);
    void StepFadeOut(DWORD elapsed);
    void PlaceSpriteHeight(Sprite& sprite) const;

    static constexpr StepFunction kSteps[] = {&CTaskWork_WaitScreen::StepIdle,    &CTaskWork_WaitScreen::StepBegin,
                                              &CTaskWork_WaitScreen::StepFadeIn,  &CTaskWork_WaitScreen::StepVisible,
                                              &CTaskWork_WaitScreen::StepEnd,     &CTaskWork_WaitScreen::StepFadeOut};

    CTaskInfo* m_task = nullptr;
    CSTexture m_picture;
    CVTexture* m_display = nullptr;
    BYTE m_animating = 0;
    BYTE m_endRequested = 0;
    DWORD m_shownTime = 0;
    float m_stripX = 0;
    float m_pulseAngle = 0;
    float m_drifterX = 0;
    Sprite m_sprites[SPRITE_COUNT] = {};
    float m_level = 0;
    UINT m_state = 0;
};

// Makes the task under the parent (null: top level) into the slot, active and
// hidden. Only reserved 0 is known (E_INVALIDARG otherwise).
HRESULT TMakeWaitScreen(CTaskInfo* parent, CTaskInfo** slot, UINT reserved, DWORD mvPrio, DWORD drPrio);
// The global one at top level; S_OK when it already exists.
HRESULT CreateWaitScreen();
// Only mode 0 is known (E_INVALIDARG otherwise); 0x80040203 without an active task.
HRESULT ShowWaitScreen(UINT mode);
// 0x80040203 without an active task.
HRESULT HideWaitScreen(bool immediate);

// True while the task exists, is active and is visible (until the end of its fade-out).
bool IsWaitScreenShown();
