#pragma once
// The adventure's general script commands: the scene caption of the save
// slots and its stack, a parameter kept in the save, the button wait, a
// setting read, the staff roll, the save prompt, viewed scenes, the tests of
// a direct start, the end of the adventure, the movie and the auto-save
// situation.

#include "Common/ScenarioControl/ScenarioTask.h"

namespace AdvPart {

// The wait of ButtonWait: with pass modes 1, auto mode, skip mode and a held fast-forward end it too.
class CUmeWork_Button : public IScriptCommandWork {
public:
    LONG passModes = 0;
};

// The movie of PlayMovie; the wait ends the movie task with itself.
class CUmeWork_Movie : public IScriptCommandWork {
public:
    ~CUmeWork_Movie() override;

    CTaskInfo* task = nullptr;
};

// The answer the save prompt's query writes.
class CUmeWork_SavePrompt : public IScriptCommandWork {
public:
    DWORD answer = 1;
};

// text (at most 135 bytes; kept to 36).
HRESULT Caption(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// At most 10 deep.
HRESULT CaptionPush(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT CaptionPop(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT CaptionClear(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// value.
HRESULT ScriptParam(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// pass modes.
HRESULT ButtonWait(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ButtonWaitStep(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// setting number; "rv" takes the setting.
HRESULT GetSetting(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// kind.
HRESULT StaffRoll(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// Asks whether to save and opens the save screen on yes.
HRESULT SavePrompt(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// scene number, below 20.
HRESULT SceneViewed(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT EndIfDirectStart(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// "rv" = 1 in a direct start.
HRESULT IsDirectStart(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT AdventureEnd(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// movie number, skippable.
HRESULT PlayMovie(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// situation.
HRESULT AutoSaveSituation(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// variable.
HRESULT ReadAutoSaveSituation(CTaskInfo* task, CTWork_Scenario* work, bool* done);

inline constexpr ScriptCommandRow kGenericCommands[] = {
    {55, Caption},       {56, CaptionPush},        {57, CaptionPop},       {58, CaptionClear},
    {59, ScriptParam},   {104, ButtonWait},        {107, GetSetting},      {166, StaffRoll},
    {167, SavePrompt},   {168, SceneViewed},       {169, EndIfDirectStart}, {170, IsDirectStart},
    {171, AdventureEnd}, {172, PlayMovie},         {173, AutoSaveSituation}, {174, ReadAutoSaveSituation}};

}  // namespace AdvPart
