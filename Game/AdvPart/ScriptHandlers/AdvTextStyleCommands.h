#pragma once
// The commands that change how the coming message text looks: the scene's font
// size and colours, the page's font face and speaker, font changes and ruby
// over characters of the coming text and the removal of ruby. The face and
// speaker overrides last until the page ends.

#include "Common/ScenarioControl/ScenarioTask.h"

namespace AdvPart {

HRESULT Ruby(CTaskInfo* task, CTWork_Scenario* scenario, bool* done);
HRESULT RubyClear(CTaskInfo* task, CTWork_Scenario* scenario, bool* done);
HRESULT FontStyle(CTaskInfo* task, CTWork_Scenario* scenario, bool* done);
HRESULT FontFace(CTaskInfo* task, CTWork_Scenario* scenario, bool* done);
HRESULT UmeFont(CTaskInfo* task, CTWork_Scenario* scenario, bool* done);
HRESULT Speaker(CTaskInfo* task, CTWork_Scenario* scenario, bool* done);

// The rows of the command table.
inline constexpr ScriptCommandRow kTextStyleCommands[] = {
    {67, Ruby}, {68, RubyClear}, {69, FontStyle}, {70, FontFace}, {71, UmeFont}, {84, Speaker}};

}  // namespace AdvPart
