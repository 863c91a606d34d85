#pragma once
// The scenario's waits for display objects and their two-key motions: the
// picture-load wait (145), move (148), fade (149) and move wait (150), on
// motion slots 1 to 10 (module keys 11 to 20).

#include "Common/AdvObject/AdvModuleKeyFrame.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Platform/Win32Types.h"

namespace AdvObject {

class CManager;
class CObject;

constexpr DWORD MOTION_SLOT_COUNT = 10;
constexpr DWORD MOTION_KEY_BASE = 10;

class CUmeWork_ObjectImageLoadWait final : public IScriptCommandWork {
public:
    BYTE type = 0;
    DWORD localId = 0;
    bool block = false;
};

class CUmeWork_ObjectMoveWait final : public IScriptCommandWork {
public:
    DWORD slot = 0;
    DWORD key = 0;
    bool cancelable = false;
};

HRESULT ValidateObjectTypeId(const char* caption, BYTE type, DWORD localId);
// Both outputs are always written; any refusal gives 0x8007000D.
HRESULT ResolveMotionTarget(const char* caption, BYTE type, DWORD localId, DWORD motionId, DWORD* slot, DWORD* key);
HRESULT StartObjectMotion(CManager* manager, CObject* object, DWORD motionId, DWORD options, UINT count,
                          const SKeyFrameMotionKey* keys);

HRESULT ObjectImageLoadWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectImageLoadWaitProc(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectMove(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectFade(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectMoveWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectMoveWaitProc(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The rows of the command table.
inline constexpr ScriptCommandRow kObjectMotionCommands[] = {
    {145, ObjectImageLoadWait}, {148, ObjectMove}, {149, ObjectFade}, {150, ObjectMoveWait}};

}  // namespace AdvObject
