#pragma once
// The strategy commands that point the map's camera at a place or a unit,
// mark a place, play an effect animation on the map and show a line of
// information, waiting until the map has shown it.

#include "Common/ScenarioControl/ScenarioTask.h"

HRESULT UmeSlgSetCameraPlace(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgMoveCamera(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetCameraUnit(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetCameraUnitID(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgMovCameraUnit(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgMovCameraUnitID(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeTargetPoint(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgPlayEso(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgShowInfo(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kSlgMapCommands[] = {
    {239, UmeSlgSetCameraPlace}, {240, UmeSlgMoveCamera},      {241, UmeSlgSetCameraUnit},
    {242, UmeSlgSetCameraUnitID}, {243, UmeSlgMovCameraUnit},  {244, UmeSlgMovCameraUnitID},
    {229, UmeTargetPoint},       {223, UmeSlgPlayEso},         {283, UmeSlgShowInfo}};
