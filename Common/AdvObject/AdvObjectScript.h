#pragma once
// How a scenario addresses and changes the display objects: object types and
// local ids mapped to slot numbers, layers and base priorities, the
// background helpers of the adventure commands, module attachment, and the
// script commands 132 to 144.

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Platform/Win32Types.h"

namespace AdvObject {

class CModule;
class CObject;

constexpr BYTE OBJECT_TYPE_NATIVE = 0;
constexpr BYTE OBJECT_TYPE_BG = 1;
constexpr BYTE OBJECT_TYPE_BUSTUP = 2;
constexpr BYTE OBJECT_TYPE_FILTER = 3;
constexpr BYTE OBJECT_TYPE_ENVIRONMENT = 4;
constexpr BYTE OBJECT_TYPE_LAST = OBJECT_TYPE_ENVIRONMENT;
constexpr DWORD OBJECT_NO_SLOT = 0xFFFFFFFF;
constexpr DWORD BG_OBJECT_COUNT = 10;

// "native", "bg", "bustup", "filter", "environment"; "unknown" above 4.
const char* ObjectTypeName(BYTE type);
DWORD MakeObjectId(BYTE type, DWORD localId);
bool GetObjectIdRange(BYTE type, DWORD* first, DWORD* end);
CManager::ObjectList::Node* FindFirstObjectInRange(CManager* manager, DWORD first, DWORD end);
DWORD GetObjectTypePriority(BYTE overrideType, BYTE defaultType);
// Layer index 1..4 as attribute bits; 0 is the default index.
DWORD ObjectLayerBits(BYTE layerIndex, BYTE defaultIndex);

// Mode 0 picture (value: background index from 0), 1 colour fill of the screen
// (value: colour word), 2 empty area (value: width | height << 16).
HRESULT CreateBgObject(CManager* manager, DWORD n, DWORD priority, BYTE layerIndex, DWORD mode, DWORD value);
bool DeleteBgObject(CManager* manager, DWORD n);
bool DeleteAllBgObjects(CManager* manager);
// The module under the key afterwards (the data is its apply key); null when none can be made.
CModule* AttachObjectModule(CManager* manager, CObject* object, DWORD key, BYTE kind, DWORD data);
CModule* SetObjectOnlyModule(CManager* manager, CObject* object, DWORD key, BYTE kind, DWORD data);
void ReportObjectMissing(const char* caption, DWORD slot, BYTE type, DWORD localId);

HRESULT ObjectCreate(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectDelete(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectVisible(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectAlign(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectOffset(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectPosition(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectScale(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectRotate(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectOpacity(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectColor(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectDrawMode(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectImage(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ObjectTag(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The rows of the command table.
inline constexpr ScriptCommandRow kObjectCommands[] = {
    {132, ObjectCreate}, {133, ObjectDelete},   {134, ObjectVisible},  {135, ObjectAlign}, {136, ObjectOffset},
    {137, ObjectPosition}, {138, ObjectScale},  {139, ObjectRotate},   {140, ObjectOpacity}, {141, ObjectColor},
    {142, ObjectDrawMode}, {143, ObjectImage},  {144, ObjectTag}};

}  // namespace AdvObject
