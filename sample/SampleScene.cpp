/*
 * Plays a short scripted talk as a state machine that advances by at most one step per call.
 * TMakeSampleScene attaches a CTWork_SampleScene to the task and installs SampleSceneMove, which
 * looks that work up on each call and turns a failed step into a task error. The steps wait on
 * script variables and window state: "scene" starts the talk, a finished text opens the choice,
 * and "rv" picks the answer. OpenSampleMessageWindow and SaySampleLines get their window slot,
 * text state and record storage from the caller, so they do not depend on the scene's work.
 */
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
#include "Common/Tasks/WaitScreen.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/SkinDatabase.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Lib/app/LittleEndian.h"
#include "Game/ScriptHandlers.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

const CTaskWorkAlloc<CTWork_SampleScene> kSceneWorkAlloc;

constexpr char kScenario[] = "sample";
constexpr DWORD kScenarioPriority = 100;
constexpr int kBgm = 1;
constexpr UINT kGlyphPageEdge = 512;
constexpr UINT kSkinTextureEdge = 1024;
constexpr char kSkin[] = "Normal";
constexpr POINT kWindowPosition{50, 430};
constexpr char kSpeaker[] = "ほし";
constexpr char kLine[] = "今夜は星がよく見えるね。どこへ行こうか？";
// Parallel to kAnswers: the index picked here selects the answer. Both arrays, m_choices and the
// range check in Move have to agree on two entries.
const char* const kChoiceTexts[] = {"星を見に行く", "家に帰る"};
const char* const kAnswers[] = {"じゃあ、丘の上まで歩こう。", "そうだね、また今度にしよう。"};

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
    // The choice was created with a pointer to m_pages, so its task has to end before the pages
    // are released.
    EndTaskNow(m_choice);
    EndTaskNow(m_window);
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
    // One glyph page of 512 x 512; the count passed to Create has to match this array.
    const UINT sizes[] = {kGlyphPageEdge};
    if (FAILED(hr = m_pages.Create(&g_Graphics, 1, sizes)))
        return ReportErrorHResult(SRC_LOC, hr);
    // Without sound the condition stops at its first half, so the scene goes on silently instead
    // of failing.
    if (SoundAvailable && FAILED(hr = BgmCommand(1, kBgm, true, 0, 256)))
        return ReportErrorHResult(SRC_LOC, hr);
    return OpenSampleMessageWindow(&m_window, task, &m_text);
}

HRESULT OpenSampleMessageWindow(CTaskInfo** const slot, CTaskInfo* const parent, CAdvTextInfoPack* const text)
{
    // The setup below hands the text state to the window by pointer, so the skin name is stored in
    // it first. If that fails, CreateAdvWindow is skipped and the one check after it reports
    // either error.
    HRESULT hr = text->SetSkinName(kSkin);
    const AdvWindowSetup setup{10, 0x6002738, 1, &kSkinTextureEdge, &g_UIControl, 200, 4, text};
    if (SUCCEEDED(hr))
        hr = CreateAdvWindow(slot, parent, &setup);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // From here on the window task exists: a failure returns with it still in *slot, and ending it
    // is left to the owner of the slot, as the scene's destructor does.
    const AdvWindow::CSkinDatabase::CSkinData* const skin = g_SkinDatabase.FindWindowSkin(kSkin);
    if (!skin)
        return ReportError(SRC_LOC, E_FAIL);
    // The set points at the skin's own message and name windows. The name placement and sizes
    // start empty and are filled in below, before the set goes to the window.
    WindowSkinSet set{&skin->MessageWindow(), &skin->NameWindow(), {}, {}, {}, skin->GetWaitIcons(false),
                      skin->GetWaitIcons(true), GetSkinImageList(skin->GetImageSetName())};
    skin->GetNamePlacement(&set.nameHorizontal, &set.nameVertical);
    for (UINT i = 0; i < AdvWindow::NAME_SIZE_COUNT; ++i)
        set.nameSizes[i] = skin->GetNameSize(i);
    const SIZE size = skin->MessageWindow().GetSkinDefaultSize();
    // The placement is tried only after the skin has been set, and hr keeps whichever call failed
    // first.
    if (FAILED(hr = AdvWindowSetSkin(*slot, 0, &set)) ||
        FAILED(hr = AdvWindowSetPlacementChecked(*slot, &kWindowPosition, &size)))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// Packs the speaker and the lines into one buffer, each as a little-endian 32-bit byte count
// followed by the bytes without a terminator. "ABC" becomes 03 00 00 00 41 42 43. The count is in
// bytes, not characters, which matters for the Japanese texts.
HRESULT SaySampleLines(CTaskInfo* const window, const int number, const char* const speaker,
                       const std::vector<const char*>& lines, std::vector<BYTE>* const records)
{
    records->clear();
    const auto append = [records](const char* const text) {
        const DWORD length = static_cast<DWORD>(std::strlen(text));
        AppendLe32(*records, length);
        records->insert(records->end(), text, text + length);
    };
    append(speaker);
    for (const char* const line : lines)
        append(line);
    // The speaker is the first record, hence the extra one in the count: one spoken line makes two
    // records.
    const HRESULT hr = AdvWindowSetText(window, number, 0, 0, true, static_cast<UINT>(lines.size() + 1),
                                        records->data(), {}, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_SampleScene::Say(const int number, const char* const line)
{
    // m_lines is refilled on each call, so the second text replaces the records of the first; Move
    // gets there only after the first text is complete.
    return SaySampleLines(m_window, number, kSpeaker, {line}, &m_lines);
}

HRESULT CTWork_SampleScene::OpenChoice(CTaskInfo* task)
{
    // The choice writes through this pointer. Presetting -1 lets Move tell a real pick, 0 or 1,
    // from none.
    LONG* const picked = FindScenarioVariable("rv");
    if (!picked)
        return ReportError(SRC_LOC, E_FAIL);
    *picked = -1;
    for (size_t i = 0; i < std::size(m_choices); ++i) {
        // Copies at most one byte less than the field holds. The terminator comes from the
        // zero-initialised m_choices, as strncpy adds none when it cuts a text.
        std::strncpy(m_choices[i].text, kChoiceTexts[i], sizeof m_choices[i].text - 1);
        m_choices[i].kind = DEST_SELECTABLE;
    }
    const HRESULT hr = CreateDest(&m_choice, task, 15, 0xFE000005, static_cast<UINT>(std::size(m_choices)),
                                  m_choices, &m_pages, picked, nullptr);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// The step moves on even when its action fails, but the failed result is returned and
// SampleSceneMove answers with TaskError.
HRESULT CTWork_SampleScene::Move(CTaskInfo* task)
{
    HRESULT hr = S_OK;
    switch (m_step) {
    case START:
        hr = Start(task);
        m_step = SCRIPT;
        break;
    case SCRIPT:
        // A variable that is not there yet counts as no cue, so the scene keeps waiting instead of
        // failing.
        if (const LONG* const cue = FindScenarioVariable("scene"); cue && *cue == 1) {
            hr = AdvWindowShow(m_window, true);
            if (SUCCEEDED(hr))
                hr = Say(1, kLine);
            m_step = TALK;
        }
        break;
    case TALK:
        if (AdvWindowIsTextComplete(m_window)) {
            hr = OpenChoice(task);
            m_step = CHOICE;
        }
        break;
    case CHOICE:
        // The window ends its own task once the picked choice has closed.
        if (!m_choice) {
            const LONG* const picked = FindScenarioVariable("rv");
            // The range is checked before kAnswers is indexed: a pick of 1 says the second answer,
            // while a leftover -1 or a missing variable is reported as an error.
            hr = picked && *picked >= 0 && *picked < 2 ? Say(2, kAnswers[*picked]) : ReportError(SRC_LOC, E_FAIL);
            m_step = ANSWER;
        }
        break;
    case ANSWER:
        if (AdvWindowIsTextComplete(m_window))
            m_step = DONE;
        break;
    // DONE has nothing left to do and returns success, so the task continues with the last answer
    // in its window.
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
    // Start-up's wait screen, when there is one, gives way to the scene at once.
    HideWaitScreen(true);
    // Installed last, because SampleSceneMove needs the work created above.
    task->SetMoveFunc(SampleSceneMove, nullptr);
    return TaskAnswer(result, TaskContinue);
}
