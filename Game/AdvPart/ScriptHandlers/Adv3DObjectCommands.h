#pragma once
// The script commands of the adventure's one 3D scene object: create it from a
// ".wed" scene of "o3d.arc", wait for its textures, show, hide and delete it,
// set its camera, and play, wait for or stop a sub-animation. The adventure
// remembers the object for a save.

#include "Common/ScenarioControl/ScenarioTask.h"

namespace AdvPart {

// The wait of Object3DSubAnimWait; the reader may end a skippable one.
class CUmeWork_Object3DSubAnimWait : public IScriptCommandWork {
public:
    explicit CUmeWork_Object3DSubAnimWait(bool skippable) : m_skippable(skippable) {}
    bool IsSkippable() const { return m_skippable; }

private:
    bool m_skippable;
};

// layer, priority, scene name (without ".wed"), yield flag.
HRESULT Object3DCreate(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// Holds the script while the textures load.
HRESULT Object3DWaitLoad(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// visible.
HRESULT Object3DShow(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// The next command runs in the next frame.
HRESULT Object3DDelete(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// x, y, z.
HRESULT Object3DCamPosition(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// x, y, z.
HRESULT Object3DCamLookAt(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// degrees.
HRESULT Object3DCamFov(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// name, loop.
HRESULT Object3DSubAnimPlay(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// skippable. A looping sub-animation never ends, so it is not waited for.
HRESULT Object3DSubAnimWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT Object3DSubAnimWaitStep(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// Rests on the end values and unloads the sub-animation.
HRESULT Object3DSubAnimStop(CTaskInfo* task, CTWork_Scenario* work, bool* done);

}  // namespace AdvPart
