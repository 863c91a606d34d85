#include "sample/SampleScene.h"

#include <cstring>
#include <iterator>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/Initial.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/ScenarioControl/ScenarioFile.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/ScriptHandlers.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

const CTaskWorkAlloc<CTWork_SampleScene> kSceneWorkAlloc;

constexpr char kScenario[] = "sample";
constexpr DWORD kScenarioPriority = 100;
constexpr int kBgm = 1;
constexpr UINT kGlyphPageEdge = 512;
const char* const kChoiceTexts[] = {"星を見に行く", "家に帰る"};

int* SampleSceneMove(int* result, CTaskInfo* task)
{
    CTWork_SampleScene* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->Move(task);
    if (FAILED(hr)) {
        SetExitErrorHr(SRC_LOC, hr);
        return TaskAnswer(result, TaskError);
    }
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

CTWork_SampleScene::~CTWork_SampleScene()
{
    EndTaskNow(m_choice);
    EndTaskNow(m_scenario);
    m_pages.Release();
}

HRESULT CTWork_SampleScene::Start(CTaskInfo* task)
{
    HRESULT hr = CreateScenarioTask(&m_scenario, task, kScenarioPriority, GetGlobalVariables(),
                                    &g_LocalScenarioVariable, SCENARIO_VARIABLE_LOCAL_ID, ScriptCommandTable(),
                                    ScriptCommandCount(), this);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    ShowTask(m_scenario);
    if (FAILED(hr = ScenarioLoadFile(m_scenario, kScenario, 0)))
        return ReportErrorHResult(SRC_LOC, hr);
    const UINT sizes[] = {kGlyphPageEdge};
    if (FAILED(hr = m_pages.Create(&g_Graphics, 1, sizes)))
        return ReportErrorHResult(SRC_LOC, hr);
    if (SoundAvailable && FAILED(hr = BgmCommand(1, kBgm, true, 0, 256)))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_SampleScene::OpenChoice(CTaskInfo* task)
{
    LONG* const picked = FindScenarioVariable("rv");
    if (!picked)
        return ReportError(SRC_LOC, E_FAIL);
    *picked = -1;
    for (size_t i = 0; i < std::size(m_choices); ++i) {
        std::strncpy(m_choices[i].text, kChoiceTexts[i], sizeof m_choices[i].text - 1);
        m_choices[i].kind = DEST_SELECTABLE;
    }
    const HRESULT hr = CreateDest(&m_choice, task, 15, 0xFE000005, static_cast<UINT>(std::size(m_choices)),
                                  m_choices, &m_pages, picked, nullptr);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_SampleScene::Move(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    switch (m_step) {
    case START:
        hr = Start(task);
        m_step = SCRIPT;
        break;
    case SCRIPT:
        if (const LONG* const cue = FindScenarioVariable("scene"); cue && *cue == 1) {
            hr = OpenChoice(task);
            m_step = CHOICE;
        }
        break;
    case CHOICE:
        // The window ends its own task once the picked choice has closed.
        if (!m_choice)
            m_step = PICKED;
        break;
    default:
        break;
    }
    return hr;
}

int* TMakeSampleScene(int* result, CTaskInfo* task)
{
    if (!EnterPart(task, 0))
        return TaskAnswer(result, TaskError);
    if (!CreateTaskWork(task, DeleteTaskWork, &kSceneWorkAlloc, "CTWork_SampleScene"))
        return TaskAnswer(result, TaskError);
    ReportMessage(SRC_LOC, REPORT_INFO, "sample scene : start");
    task->SetMoveFunc(SampleSceneMove, nullptr);
    return TaskAnswer(result, TaskContinue);
}
