#pragma once
// The script commands that open, close, place and skin the message window,
// wait for its motions, clear its text, show the system tray and give the
// explicit breaks of the text. Only window 0 exists: a command naming another
// window is told so and acts on window 0.

#include "Common/ScenarioControl/ScenarioTask.h"

namespace AdvPart {

class CTWork_Adventure;

// The wait object of the window's animation wait.
class CUmeWork_TextWndAnimWait : public IScriptCommandWork {
public:
    bool skippable = false;
};


HRESULT WindowShow(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT WindowHide(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT WindowDisplay(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT WindowAnimWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT WindowMotionFinish(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SystemButtonsVisible(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT OutputWindow(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT TextMode(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT TextReserved2(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT TextReserved1(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT TextReserved0(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT WindowSkin(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT WindowPosition(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT NewLine(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT TextBreakReserved1(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT TextBreakReserved2(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT PageBreak(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT TextClear(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The rows of the command table.
inline constexpr ScriptCommandRow kWindowCommands[] = {
    {61, WindowShow},         {62, WindowHide},         {63, WindowDisplay}, {64, WindowAnimWait},
    {65, WindowMotionFinish}, {66, SystemButtonsVisible}, {72, OutputWindow}, {73, TextMode},
    {74, TextReserved2},      {75, TextReserved1},      {76, TextReserved0}, {77, WindowSkin},
    {78, WindowPosition},     {79, NewLine},            {80, TextBreakReserved1}, {81, TextBreakReserved2},
    {82, PageBreak},          {83, TextClear}};

}  // namespace AdvPart
