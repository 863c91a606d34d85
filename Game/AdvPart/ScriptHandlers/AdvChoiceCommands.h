#pragma once
// The choice commands: up to six choices in the choice window, a wait until
// the reader takes one, an automatic save, and the chosen number (from 1) in
// the scenario variable "rv".

#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/WindowControl/Dest.h"

namespace AdvPart {

// The wait object of a choice command.
class CUmeWork_Dest : public IScriptCommandWork {
public:
    DWORD itemCount = 0;
    DestChoiceRecord choices[DEST_MAX_CHOICES] = {};
    DWORD choiceCount = 0;
    // Written by the choice window, from 0 among the shown choices.
    LONG chosen = 0;
    CTextFieldCharTextureBuffer glyphs;
};

// Every choice selectable.
HRESULT Select(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// A condition after each choice: selectable, shown but not selectable, or hidden.
HRESULT SelectIf(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The rows of the command table.
inline constexpr ScriptCommandRow kChoiceCommands[] = {{100, Select}, {101, SelectIf}};

}  // namespace AdvPart
