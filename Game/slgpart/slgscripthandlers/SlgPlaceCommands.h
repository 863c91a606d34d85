/*
 * Binds the script's place and economy command numbers to their handlers through one constexpr
 * table. The handlers share one signature, so a row needs only a number and a function pointer. A
 * new command needs both its declaration and its row here, since a handler without a row has no
 * number in this table.
 */
#pragma once
// The strategy commands on the places of the active map and on the control
// object's economy: closing places and routes, owners and alliance types,
// buildings, mana, the default place, and the counters read into variables.

#include "Common/ScenarioControl/ScenarioTask.h"

// A handler gets the running task and the scenario work that holds the command's parameters, and
// reports its outcome twice: through the HRESULT and through the flag behind done.
HRESULT UmePlaceSetEnable(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceSetEnableAll(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceRouteProtect(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceRouteProtectClear(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceOccupy(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceGetOwner(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetOwnerType(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgGetOwnerType(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgAddManaPool(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgGetManaPool(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgAddMana(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgGetMana(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetDefaultPlace(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceHasUnit(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceBreakBuilding(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceBreakAllBuildings(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceSetBreakSuppress(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePlaceHasBuilding(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgGetMissionID(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgGetMissionIT(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgGetTotalIT(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgGetDefeatCount(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// Each row spells out its number, because the numbers have gaps and a row's index can't stand in
// for them. 222 sits at index 12 and is followed by 224 at index 13, although 224 - 210 is 14; 228
// is followed directly by 247. Being inline, the table is one object however many sources include
// the header.
inline constexpr ScriptCommandRow kSlgPlaceCommands[] = {
    {210, UmePlaceSetEnable},        {211, UmePlaceSetEnableAll},     {212, UmePlaceRouteProtect},
    {213, UmePlaceRouteProtectClear}, {214, UmePlaceOccupy},           {215, UmePlaceGetOwner},
    {216, UmeSlgSetOwnerType},       {217, UmeSlgGetOwnerType},       {218, UmeSlgAddManaPool},
    {219, UmeSlgGetManaPool},        {220, UmeSlgAddMana},            {221, UmeSlgGetMana},
    {222, UmeSlgSetDefaultPlace},    {224, UmePlaceHasUnit},          {225, UmePlaceBreakBuilding},
    {226, UmePlaceBreakAllBuildings}, {227, UmePlaceSetBreakSuppress}, {228, UmePlaceHasBuilding},
    {247, UmeSlgGetMissionID},       {248, UmeSlgGetMissionIT},       {249, UmeSlgGetTotalIT},
    {250, UmeSlgGetDefeatCount}};
