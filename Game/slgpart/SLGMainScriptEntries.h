#pragma once
// The strategy main task's entries for the script's strategy commands: the
// camera, the target marker, the effect animation, the information line and
// the units' appear and disappear effects. The entries that start a display
// accept only the message wait; the display's steps return there.

#include "Platform/Win32Types.h"

class CSLGPlace;
class CSLGUnit;
class CTaskInfo;

// The look-at point onto the place at once; without a task only the stored camera moves.
HRESULT TCtrlChild_SetCameraPos(CTaskInfo* task, CSLGPlace* place);
HRESULT TCtrlChild_MoveCamera(CTaskInfo* task, CSLGPlace* place, DWORD milliseconds);
// The marker on the place, or on the camera's target place for none.
HRESULT TCtrlChild_SlgMain_TargetPoint(CTaskInfo* task, CSLGPlace* place);
// 0 without a task.
int TCtrlChild_IsTargetPointActive(CTaskInfo* task);
// Without a task the effect is only recorded, to play when the map opens; a null composition is "出力".
HRESULT TCtrlChild_SlgMain_PlayESO(CTaskInfo* task, CSLGPlace* place, const char* file, const char* composition);
// 1 while the effect plays or the map is out of its message wait; E_FAIL without a task.
HRESULT TCtrlChild_IsPlayingESO(CTaskInfo* task);
HRESULT TCtrlChild_ShowInfo(CTaskInfo* task, const char* text, DWORD milliseconds);
// Nonzero while the line shows; E_INVALIDARG without a task.
HRESULT TCtrlChild_IsInfoDrawActive(CTaskInfo* task);
// The hidden mark off the unit, or without one off every enemy or every player unit.
HRESULT TCtrlChild_SetEnemyAppEffect(CTaskInfo* task, CSLGUnit* unit, CSLGPlace* place, bool allEnemies);
// The hidden mark on the unit, or without one on every enemy or every player unit.
HRESULT TCtrlChild_SetEnemyDeleteEffect(CTaskInfo* task, CSLGUnit* unit, DWORD style, bool allEnemies);
// 1 once the unit effects have ended; E_FAIL without a task.
HRESULT TCtrlChild_IsUnitEffectEnd(CTaskInfo* task);
// 1 without a task.
HRESULT TCtrlChild_CalcStationingUnit(CTaskInfo* task);
