#pragma once
// The script commands that open, close, place and skin the message window,
// wait for its motions, clear its text, show the system tray and give the
// explicit breaks of the text. Only window 0 exists: a command naming another
// window is told so and acts on window 0.

#include "Common/ScenarioControl/ScenarioTask.h"

namespace AdvPart {

class CTWork_Adventure;

// The tray buttons a running command leaves usable.
constexpr DWORD ADV_TRAY_BUTTONS_BUSY = 3;

// The wait object of the window's animation wait.
class CUmeWork_TextWndAnimWait : public IScriptCommandWork {
public:
    bool skippable = false;
};

// The wait icon's forced flag and wait kind, then the icon for the reader's
// modes and the held fast-forward.
HRESULT SetWaitIconState(CTWork_Adventure* adventure, bool forced, DWORD kind);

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

}  // namespace AdvPart
