/*
 * Makes a player character from the script's key and character number, unless the lookup already
 * finds one under that key. An error in one step skips the later ones, and CompleteOrFail gets the
 * result.
 */
#include "Game/slgpart/slgscripthandlers/UmeCharaCreate.h"

#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/AdvPart/ScriptHandlers/AdvCommandFrame.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/Report.h"

HRESULT UmeCharaCreate(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    const char* key = nullptr;
    LONG number = 0;
    HRESULT hr = SetupCommandArguments(&arguments, work, 2);
    if (SUCCEEDED(hr))
        hr = arguments.GetString(0, &key);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, &number);
    if (SUCCEEDED(hr) && number < 1)
        hr = ReportError(SRC_LOC, E_INVALIDARG);
    // An empty key is passed on as null, so the lookup and the creation see the same name.
    const LPCSTR name = key && *key ? key : nullptr;
    if (SUCCEEDED(hr) && !g_SLGUnitCtrl.FindPlayerChara(name, nullptr))
        hr = g_SLGUnitCtrl.MakeChara(name, static_cast<DWORD>(number), 0, nullptr);
    return CompleteOrFail(SRC_LOC, hr, task, done);
}
