/*
 * Gives the script system one handler per command number, all with the same signature so that they
 * fit in one table. A handler either finishes its command through `done` or puts another handler
 * in its place and is finished by that one later. A new command needs both a declaration and a row
 * in the table.
 */
#pragma once
// The strategy commands that move the game between the adventure and the
// map and prepare a mission: the map, the music, the start and end of the
// strategy part, the mission result, the retry save and the mission values.

#include "Common/ScenarioControl/ScenarioTask.h"

HRESULT UmeSlgSetMap(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgPlayBgm(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgStopBgm(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// Ends in an idle handler after the switch instead of completing, unlike UmeSlgEnd, which
// completes once its switch is through.
HRESULT UmeSlgStart(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgEnd(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSceneReset(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgAdvResume(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgMissionResult(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgReleaseMessageWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgResetMission(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetMissionID(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgRetrySave(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgRetrySaveDelete(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetNoOccupyMana(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetPlayerOwner(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetBaseManaRate(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgGetBaseManaRate(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgFindDefeatedParty(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetCtrlFlag24(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgRechargeSkills(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// Pairs the number a script uses with its handler, so 233 runs UmeSlgStart. The rows ascend but
// the numbers have gaps, for example from 238 to 245, so a number is not an index into this array.
// Being inline constexpr, the table can sit in a header that several sources include.
inline constexpr ScriptCommandRow kSlgMissionCommands[] = {
    {230, UmeSlgSetMap},          {231, UmeSlgPlayBgm},         {232, UmeSlgStopBgm},
    {233, UmeSlgStart},           {234, UmeSlgEnd},             {235, UmeSlgSceneReset},
    {236, UmeSlgAdvResume},       {237, UmeSlgMissionResult},   {238, UmeSlgReleaseMessageWait},
    {245, UmeSlgResetMission},    {246, UmeSlgSetMissionID},    {262, UmeSlgRetrySave},
    {263, UmeSlgRetrySaveDelete}, {274, UmeSlgSetNoOccupyMana}, {275, UmeSlgSetPlayerOwner},
    {276, UmeSlgSetBaseManaRate}, {277, UmeSlgGetBaseManaRate}, {278, UmeSlgFindDefeatedParty},
    {282, UmeSlgSetCtrlFlag24},   {285, UmeSlgRechargeSkills}};
