#pragma once
// The adventure's sound commands: background music, sound effects and voices
// played, stopped and faded under the reader's skip and fast-forward, the
// sound stack, and the waits for the sound effects and the voices to end.

#include "Common/ScenarioControl/ScenarioTask.h"

namespace AdvPart {

HRESULT BgmPlay(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BgmStop(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BgmChange(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT BgmVolume(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT se(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SeStop(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SeVolume(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT Voice(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT VoiceStop(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SoundPush(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SoundPop(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SoundStackClear(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SeWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT VoiceWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The wait steps, made current by SeWait and VoiceWait.
HRESULT SeWaitStep(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT VoiceWaitStep(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The rows of the command table.
inline constexpr ScriptCommandRow kSoundCommands[] = {
    {85, BgmPlay},   {86, BgmStop},    {87, BgmChange}, {88, BgmVolume},  {89, se},
    {90, SeStop},    {91, SeVolume},   {92, Voice},     {93, VoiceStop},  {94, SoundPush},
    {95, SoundPop},  {96, SoundStackClear}, {105, SeWait}, {106, VoiceWait}};

}  // namespace AdvPart
