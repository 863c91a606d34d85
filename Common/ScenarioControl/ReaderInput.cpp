/*
 * Turns held and pressed actions, wheel notches and the player's settings into yes/no answers
 * about advancing or skipping. The two Poll functions also latch advance input through
 * SetSkipRequested, and no function here withdraws that request.
 */
#include "Common/ScenarioControl/ReaderInput.h"

#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/InputPlus.h"

namespace {

// Notches in either direction count, but only while the settings let the wheel advance text.
bool WheelCounts()
{
    return GetWheelNotches() != 0 && g_SystemInf.IsWheelAdvancesText();
}

}  // namespace

bool IsFastForwardHeld()
{
    return (g_InputPlus.GetActionHeld() & READER_FAST_FORWARD_ACTION) != 0;
}

bool IsSkipInput()
{
    return IsFastForwardHeld() || (g_InputPlus.GetActionPressed() & READER_SKIP_ACTIONS) != 0;
}

bool IsAdvanceInputPressed()
{
    return WheelCounts() || IsFastForwardHeld() || (g_InputPlus.GetActionPressed() & READER_ADVANCE_ACTIONS) != 0;
}

bool IsAnyAdvanceInput()
{
    return WheelCounts() || IsFastForwardHeld() || (g_InputPlus.GetActionPressed() & READER_ANY_ACTIONS) != 0;
}

bool IsTextFastForward()
{
    // Only negative notches count here: -1 passes, while +1 merely satisfies the advance tests.
    return (WheelCounts() && GetWheelNotches() < 0) || IsFastForwardHeld() ||
           (g_InputPlus.GetActionPressed() & READER_SHOW_NOW_ACTIONS) != 0 || IsSkipping();
}

bool IsSkipping()
{
    return IsSkipRequested() || SkipModeFlag != 0;
}

bool PollWaitSkip()
{
    if (IsAdvanceInputPressed())
        SetSkipRequested(true);
    return IsSkipRequested();
}

bool PollCommandSkipOnInput()
{
    // The input is read once: cancelling the modes does not change it.
    if (IsAdvanceInputPressed()) {
        CancelAutoModes();
        SetSkipRequested(true);
    }
    // Also true without new input while an earlier request stands.
    return IsSkipRequested();
}

void CancelAutoModesOnInput()
{
    if (IsAdvanceInputPressed())
        CancelAutoModes();
}

void CancelAutoModes()
{
    // Each mode obeys its own setting, so one click may end auto mode yet leave skip mode running.
    if (AutoModeFlag && g_SystemInf.IsAutoCancelledByClick())
        AutoModeFlag = 0;
    if (SkipModeFlag && g_SystemInf.IsSkipCancelledByClick())
        SkipModeFlag = 0;
}
