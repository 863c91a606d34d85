#pragma once
// The strategy commands on the player's characters: creating and deleting
// them, moving them between the player's list and the outside list, their
// hit points, orichalcum, permanent wills and values for the script.

#include "Common/ScenarioControl/ScenarioTask.h"

HRESULT UmeCharaCreate(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeCharaCreateEx(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeCharaDelete(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeCharaDeleteByKey(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeCharaIn(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeCharaOut(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeCharaOutByKey(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetOrihalcon(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmePermanentWill(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeSlgSetCharacterHP(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT UmeRecoverHP(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// variable, character id: one value of the character into the variable; the
// selector picks the level, the HP or values 4 to 7.
template <int Selector>
HRESULT UmeSlgGetCharacterParam_Common(CTaskInfo* task, CTWork_Scenario* work, bool* done);
inline constexpr ScriptCommandHandler UmeSlgGetCharacterLevel = UmeSlgGetCharacterParam_Common<0>;
inline constexpr ScriptCommandHandler UmeSlgGetCharacterHP = UmeSlgGetCharacterParam_Common<1>;
inline constexpr ScriptCommandHandler UmeSlgGetCharacterValue4 = UmeSlgGetCharacterParam_Common<2>;
inline constexpr ScriptCommandHandler UmeSlgGetCharacterValue5 = UmeSlgGetCharacterParam_Common<3>;
inline constexpr ScriptCommandHandler UmeSlgGetCharacterValue6 = UmeSlgGetCharacterParam_Common<4>;
inline constexpr ScriptCommandHandler UmeSlgGetCharacterValue7 = UmeSlgGetCharacterParam_Common<5>;
HRESULT UmeSlgShowPermanentWill(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kSlgCharaCommands[] = {
    {184, UmeCharaCreate},           {185, UmeCharaDelete},           {186, UmeCharaIn},
    {187, UmeCharaOut},              {189, UmeSlgSetOrihalcon},       {195, UmePermanentWill},
    {198, UmeSlgSetCharacterHP},     {199, UmeSlgGetCharacterLevel},  {200, UmeSlgGetCharacterHP},
    {201, UmeSlgGetCharacterValue4}, {202, UmeSlgGetCharacterValue5}, {203, UmeSlgGetCharacterValue6},
    {204, UmeSlgGetCharacterValue7}, {206, UmeRecoverHP},             {264, UmeCharaCreateEx},
    {266, UmeCharaOutByKey},         {267, UmeCharaDeleteByKey},      {272, UmeSlgShowPermanentWill}};
