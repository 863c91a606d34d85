#pragma once
// The adventure's one 3D scene over or behind its pictures: a ".wed" scene from
// "o3d.arc" whose textures load in the background, a camera the script sets or
// a sub-animation moves, fog, bloom and a full-screen fade colour, all kept in a
// state record that a slot save carries. The object is a task of its own in an
// owner slot of the adventure task, reached through the control functions.

#include "Common/TaskSystem/TaskWork.h"
#include "Game/AdvPart/Object3DSubAnimation.h"
#include "Game/AdvPart/WedObjectState.h"
#include "Game/sazamiutility/RenderScene.h"

class CTaskInfo;
class CTexture;

struct WedObjectCreateParam {
    // Without the extension.
    LPCSTR sceneName = nullptr;
    DWORD mvPrio = 0;
    DWORD drPrio = 0;
    // The program's two bloom render targets; without either the bloom pass is left out.
    CTexture* bloomSource = nullptr;
    CTexture* bloomWork = nullptr;
    // Null: the defaults and the scene's own fog and bloom values.
    const WedObjectState* savedState = nullptr;
};

class CTWork_AdvWedObject : public ITaskWork {
public:
    ~CTWork_AdvWedObject() override;

    // Opens the scene, reads it and starts its textures loading. Each failure is reported and answered.
    HRESULT Setup(CTaskInfo* task, const WedObjectCreateParam* param);
    // The sub-animation advanced by the frame's time, then the texture wait.
    HRESULT Move();
    // Inside the caller's scene; S_FALSE when the scene could not be begun again after the bloom pass.
    HRESULT Draw();

    // "anim\<name>.dta" in "o3d.arc", else "anim\<name>.def".
    HRESULT LoadSubAnimation(LPCSTR name, bool loop);
    // E_ABORT when nothing is loaded.
    HRESULT Play();
    void Stop();
    void Seek(LONG time);
    void ClearSubAnimation() { m_subAnimation.Clear(); }

    // The values of the sub-animation's tracks into the state, the scene's camera and its projection, each
    // clamped to what the scene can take.
    HRESULT ApplySubAnimation();
    // The whole record; the camera and the projection follow at once.
    void SetState(const WedObjectState& state);

    const WedObjectState& State() const { return m_state; }
    CRenderScene& Scene() { return m_scene; }
    const AdvPart::CObject3DSubAnimation& SubAnimation() const { return m_subAnimation; }
    bool IsReady() const { return m_ready; }
    bool IsPlaying() const { return m_playing; }
    bool IsFogOn() const { return m_fogOn; }
    bool IsBloomOn() const { return m_bloomOn; }
    bool IsCompiledMotion() const { return m_compiledMotion; }
    LONG SubAnimationTime() const { return m_subAnimationTime; }

private:
    enum StepIndex : UINT { STEP_IDLE, STEP_LOADING, STEP_RUNNING };

    HRESULT StepLoading();
    void ApplyProjection();

    CRenderScene m_scene;
    bool m_ready = false;
    CTexture* m_bloomSource = nullptr;
    CTexture* m_bloomWork = nullptr;
    UINT m_step = STEP_IDLE;
    AdvPart::CObject3DSubAnimation m_subAnimation;
    bool m_playing = false;
    LONG m_subAnimationTime = 0;
    WedObjectState m_state;
    bool m_bloomOn = false;
    bool m_fogOn = false;
    bool m_compiledMotion = false;
};

// Creates the task into the slot under the parent, shows nothing yet and runs the setup: 0, E_FAIL when the
// task or its work cannot be made, or the setup's failure (the task is then ended).
HRESULT TMakeAdvWedObject(CTaskInfo** slot, CTaskInfo* parent, const WedObjectCreateParam* param);

// Each takes the object's task. A task that is null (E_INVALIDARG), without work (0x80040203) or with a work of
// another class (0x80040204) is reported; the functions with a status answer the code.
// 1 while the textures load, 0 once they are in; a failed load answers its code.
HRESULT TCtrlWedObject_IsLoading(CTaskInfo* task);
// While the textures load the calling thread gives the worker 10 ms once. Always 0.
HRESULT TCtrlWedObject_YieldLoad(CTaskInfo* task);
// Visible: active and shown; hidden: only not drawn, so the sub-animation runs on. Always 0.
HRESULT TCtrlWedObject_SetVisible(CTaskInfo* task, bool visible);
// The textures go at the graphics object's next safe point. Always 0.
HRESULT TCtrlWedObject_ReleaseTextures(CTaskInfo* task);
// A failure is reported. Always 0.
HRESULT TCtrlWedObject_RestoreTextures(CTaskInfo* task);
HRESULT TCtrlWedObject_LoadSubAnimation(CTaskInfo* task, LPCSTR name, bool loop);
HRESULT TCtrlWedObject_PlaySubAnimation(CTaskInfo* task);
bool TCtrlWedObject_IsSubAnimationPlaying(CTaskInfo* task);
bool TCtrlWedObject_IsSubAnimationLooping(CTaskInfo* task);
// Stops and rests on the values at the sub-animation's end.
HRESULT TCtrlWedObject_StopSubAnimation(CTaskInfo* task);
HRESULT TCtrlWedObject_ClearSubAnimation(CTaskInfo* task);
HRESULT TCtrlWedObject_GetState(CTaskInfo* task, WedObjectState* state);
HRESULT TCtrlWedObject_SetCamPosition(CTaskInfo* task, float x, float y, float z);
HRESULT TCtrlWedObject_SetCamLookAt(CTaskInfo* task, float x, float y, float z);
// Degrees, not clamped.
HRESULT TCtrlWedObject_SetCamFov(CTaskInfo* task, float degrees);
