#pragma once
// The adventure's transition commands: a screen transition chosen by its
// effect number in the adventure's transition slot, the wait for it, and the
// fade-outs that end by clearing the scene down to a background of the fade's
// colour.

#include "Common/ScenarioControl/ScenarioTask.h"

namespace AdvPart {

constexpr DWORD TRANSITION_EFFECT_COUNT = 39;

// The fade-outs' wait: the colour the scene is cleared to, as the fade fills it.
class CUmeWork_Fade : public IScriptCommandWork {
public:
    COLORREF colour = 0;
};

// The transition of an effect number below TRANSITION_EFFECT_COUNT; the edge
// width counts for the wipes only.
HRESULT MakeEffectTransition(CTaskInfo** slot, CTaskInfo* parent, DWORD effect, DWORD edgeWidth, DWORD duration,
                             DWORD drPrio);

HRESULT TransitionStart(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT TransitionWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT FadeOut(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT FadeOutWhite(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT FadeOutColor(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// The ids between the fade-outs, which were never made.
HRESULT TransitionNotImplemented(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The wait steps, made current by TransitionWait and the fade-outs.
HRESULT TransitionWaitStep(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT FadeOutWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// The rows of the command table.
inline constexpr ScriptCommandRow kTransitionCommands[] = {
    {124, TransitionStart},          {125, TransitionWait}, {126, FadeOut},
    {127, TransitionNotImplemented}, {128, FadeOutWhite},   {129, TransitionNotImplemented},
    {130, FadeOutColor},             {131, TransitionNotImplemented}};

}  // namespace AdvPart
