// The sub-tasks the script starts that outlive their command: the 3D scene
// object and the lasting effects, remembered so that a save can hold them.

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/AdvPart/AdvWedObject.h"
#include "Game/AdvPart/Adventure.h"
#include "Game/slgpart/BloomTexture.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace AdvPart {

// Starts and ends the 3D scene object and its sub-animation, and keeps m_object3D in step with the
// running task. SaveState writes the 3D state only while the record is active, so the flag has to
// follow the task's life. EndSubTasks clears all these tasks and records together with the
// adventure objects.
HRESULT CTWork_Adventure::Start3DObject(const DWORD drPrio, LPCSTR const scene)
{
    if (!scene)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_object3D.drPrio = drPrio;
    HRESULT hr = StringCchCopyA(m_object3D.scene, sizeof m_object3D.scene, scene);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const WedObjectCreateParam param{m_object3D.scene, 0, drPrio, GetBloomTexture(0), GetBloomTexture(1), nullptr};
    hr = TMakeAdvWedObject(&m_effects.object3D, m_task, &param);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The record becomes active only after the task exists, and the object starts out hidden.
    m_object3D.visible = false;
    m_object3D.active = true;
    return S_OK;
}

HRESULT CTWork_Adventure::Load3DMotion(LPCSTR const name, const bool loop)
{
    if (!name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    HRESULT hr = StringCchCopyA(m_object3D.subAnimation, sizeof m_object3D.subAnimation, name);
    if (SUCCEEDED(hr)) {
        m_object3D.subAnimationLoop = loop;
        hr = TCtrlWedObject_LoadSubAnimation(m_effects.object3D, name, loop);
    }
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        // Clears the name stored above, so a save does not record a motion that failed to load;
        // the caller still gets the original error.
        Clear3DMotion();
        return hr;
    }
    return S_OK;
}

void CTWork_Adventure::Clear3DMotion()
{
    if (IsTaskActive(m_effects.object3D))
        TCtrlWedObject_ClearSubAnimation(m_effects.object3D);
    m_object3D.subAnimation[0] = '\0';
}

void CTWork_Adventure::Delete3DObject()
{
    EndTaskDetach(m_effects.object3D);
    m_object3D.active = false;
    m_object3D.visible = false;
}

void CTWork_Adventure::EndSubTasks()
{
    for (CTaskInfo* const task : {m_effects.effectAnimation, m_effects.fade, m_effects.choice, m_effects.surprise,
                                  m_effects.transition, m_effects.flash, m_effects.shake, m_effects.vibration,
                                  m_effects.focusLines, m_effects.smoothing})
        EndTaskNow(task);
    // The records go inactive with their tasks, otherwise the next save would write blocks for
    // effects that have ended.
    m_vibration.active = m_shake.active = m_focusLines.active = m_smoothing.active = false;
    ResetWindowText();
    EndTaskNow(m_effects.object3D);
    m_object3D.active = false;
    m_object3D.visible = false;
    g_AdvObjectManager.DeleteAllObjects();
}

}  // namespace AdvPart
