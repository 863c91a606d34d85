#pragma once
// The adventure's screen-effect commands: vibration, flash, surprise pulse,
// shake, focus lines, effect animations and smoothing over the scene, each in
// the adventure's owner slot of its kind. Lasting vibrations, shakes, focus
// lines and smoothings are remembered by the adventure so that a slot save
// keeps them.

#include "Common/ScenarioControl/ScenarioTask.h"

namespace AdvPart {

HRESULT VibrateScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT VibrateScreenEx(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT VibrateScreenEnd(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT FlashScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT FlashScreenEx(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SurpriseScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ShakeScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ShakeScreenEx(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ShakeScreenEnd(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT FocusLines(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT FocusLinesEx(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT FocusLinesEnd(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT EffectAnimation(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT EffectAnimationEnd(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SmoothScreen(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SmoothScreenEx(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SmoothScreenChange(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT SmoothScreenEnd(CTaskInfo* task, CTWork_Scenario* work, bool* done);

struct ScreenEffectCommandRow {
    DWORD id;
    ScriptCommandHandler handler;
};

// The rows of the command table.
inline constexpr ScreenEffectCommandRow kScreenEffectCommands[] = {
    {108, VibrateScreen},   {109, VibrateScreenEx},    {110, VibrateScreenEnd}, {111, FlashScreen},
    {112, FlashScreenEx},   {113, SurpriseScreen},     {115, ShakeScreen},      {116, ShakeScreenEx},
    {117, ShakeScreenEnd},  {118, FocusLines},         {119, FocusLinesEx},     {120, FocusLinesEnd},
    {121, EffectAnimation}, {123, EffectAnimationEnd}, {268, SmoothScreen},     {269, SmoothScreenEx},
    {270, SmoothScreenChange}, {271, SmoothScreenEnd}};

}  // namespace AdvPart
