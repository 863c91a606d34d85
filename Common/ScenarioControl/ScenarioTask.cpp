/*
 * Interprets compiled scenario scripts as a task. Each frame ScenarioRunState binds the task's
 * work and calls the current handler again and again until one leaves done false or fails. A
 * handler usually finishes through CompleteScenarioCommand, which moves the cursor, picks the next
 * handler from the command table, deletes the wait object and records the new position in
 * g_LocalSceneParam. The cursor and the current handler have to stay in step, so code that moves
 * the cursor by other means must fetch again. The call frames are saved and restored through the
 * same work object.
 */
#include "Common/ScenarioControl/ScenarioTask.h"

#include <cstring>

#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

namespace {

const char* WindowTitle()
{
    return GetGameConstString(GCS_GAME_TITLE);
}

// The task whose frame runs and its work, looked up once for the frame, so
// that the handlers' calls by task find the work without a cast.
struct RunningScenario {
    const CTaskInfo* task = nullptr;
    CTWork_Scenario* work = nullptr;
};
// Holds null outside a run, so a lookup made then, or for another task, falls through to the
// checked GetTaskWorkAs.
RunningScenario g_running;

// Binds the frame's task for the lifetime of the scope.
class RunningScenarioScope {
public:
    // The outer binding is copied before the body overwrites it. If a handler runs another
    // scenario task inside its own frame, the destructor gives the first task its binding back.
    RunningScenarioScope(const CTaskInfo* task, CTWork_Scenario* work) : m_outer(g_running)
    {
        g_running = {task, work};
    }
    ~RunningScenarioScope() { g_running = m_outer; }
    RunningScenarioScope(const RunningScenarioScope&) = delete;
    RunningScenarioScope& operator=(const RunningScenarioScope&) = delete;

private:
    const RunningScenario m_outer;
};

}  // namespace

CTWork_Scenario::CTWork_Scenario() : m_current(InvalidCommandHandler) {}

HRESULT CTWork_Scenario::Init(CScenarioVariable* global, CScenarioVariable* local, DWORD split)
{
    // Global slots must fit below the split, and split plus the local count must fit in 32 bits.
    // The sum is taken in 64 bits because it could wrap: split 0xFFFFFFF0 with 0x20 locals is
    // 0x100000010 and is refused, while a 32-bit sum would give 0x10 and pass.
    if (!global || !local || global->GetCount() > split ||
        static_cast<ULONGLONG>(split) + local->GetCount() > 0xFFFFFFFFull)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The wait object goes first, while the parameters it may still use are in their old state.
    m_commandWork.reset();
    m_params.Init(global->Slots(), global->GetCount(), split, local->Slots(), local->GetCount());
    SetHandler(InvalidCommandHandler, nullptr);
    return S_OK;
}

void CTWork_Scenario::SetCommandTable(const ScriptCommandHandler* table, DWORD count)
{
    m_table = table;
    m_count = count;
    // A handler chosen from the former table must not run against the new one. Until a fetch or
    // SetHandler follows, running the task fails.
    m_current = InvalidCommandHandler;
}

HRESULT CTWork_Scenario::ResumeNextHandler()
{
    // The next handler serves once: it is cleared on use, so a second resume without a new
    // SetHandler fails and leaves the current handler as it was.
    if (!m_next)
        return ReportError(SRC_LOC, E_NO_MORE_ITEMS);
    m_current = m_next;
    m_next = nullptr;
    return S_OK;
}

void CTWork_Scenario::SetCommandWork(std::unique_ptr<IScriptCommandWork> work)
{
    // Resetting first means the old object's destructor sees CommandWork() as null. Plain move
    // assignment would store the new pointer before deleting the old object.
    m_commandWork.reset();
    m_commandWork = std::move(work);
}

ScriptCommandHandler CTWork_Scenario::FetchScenarioHandler(DWORD id) const
{
    const ScriptCommandHandler handler = ListedHandler(id);
    return handler ? handler : RefuseCommand(id);
}

ScriptCommandHandler CTWork_Scenario::RefuseCommand(DWORD id) const
{
    // Two refusals with different messages: no table or an id past its end, and an id inside the
    // table whose entry is null. Both give InvalidCommandHandler rather than an error code, so
    // FetchNext still succeeds and the failure comes when that handler runs.
    if (!m_table || id >= m_count) {
        DebugMessageBox(SRC_LOC, nullptr, MB_ICONHAND, WindowTitle(),
                        "スクリプトのコマンドＩＤが不正です。スクリプトハンドラが存在しません。\nID=%u", id);
        return ReportError(SRC_LOC, InvalidCommandHandler);
    }
    DebugMessageBox(SRC_LOC, nullptr, MB_ICONHAND, WindowTitle(), "指定されたコマンドは利用できません。\nID=%u", id);
    return ReportError(SRC_LOC, InvalidCommandHandler);
}

HRESULT CTWork_Scenario::FetchNext()
{
    // Without a bound file there is no record to read. The handler is replaced too, so a stale one
    // cannot run if the caller ignores the result.
    if (!Reader().IsBound()) {
        SetHandler(InvalidCommandHandler, nullptr);
        return ReportError(SRC_LOC, E_FAIL);
    }
    SetHandler(FetchScenarioHandler(Reader().Current().Id()), nullptr);
    return S_OK;
}

HRESULT CTWork_Scenario::LoadFile(const char* name)
{
    // The name may live in the entry or the frame that the load replaces.
    char wanted[SCENARIO_NAME_MAX + 2] = {};
    // The buffer has room for one character more than a valid name. A 200-character name is cut to
    // 129, still over SCENARIO_NAME_MAX, so the later copy into m_fileName fails instead of
    // accepting a shortened name.
    if (name)
        StringCchCopyA(wanted, sizeof wanted, name);
    CScenarioFileEntry* entry = nullptr;
    bool loaded = false;
    HRESULT hr = m_files.Open(name ? wanted : nullptr, &entry, &loaded);
    if (FAILED(hr)) {
        DebugMessageBox(SRC_LOC, nullptr, 0, nullptr, "シナリオファイル \"%s\" が存在していません。\n[hr%08x]",
                        name ? wanted : "", static_cast<DWORD>(hr));
        return hr;
    }
    // A load replaces the held file, so pointers kept into its data must be dropped before they
    // are used again. On a cache hit the data has not moved and they stay good.
    if (loaded)
        m_params.ForgetFilePointers();
    Reader().Bind(&entry->file);
    hr = FetchNext();
    if (FAILED(hr))
        return hr;
    // Recorded only after the open and the fetch succeeded, so a file that fails to open leaves
    // the former name in place.
    hr = StringCchCopyA(m_fileName, sizeof m_fileName, wanted);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return S_OK;
}

void CTWork_Scenario::SeekToRecordedPosition()
{
    const DWORD position = g_LocalSceneParam.GetScriptPos();
    if (!m_params.Seek(position))
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : script position 0x%08x lies outside \"%s\"", position,
                      m_fileName);
}

HRESULT CTWork_Scenario::AdvanceFar(bool* wrapped, DWORD skip)
{
    // Reading arguments may have moved the cursor, so a skip counts from the command's recorded
    // position. With skip 2 and a command at record 10, the loop takes three steps and ends at
    // record 13. With skip 0 it takes one step from wherever the cursor stands.
    if (skip != 0)
        SeekToRecordedPosition();
    bool anyWrap = false;
    // The counter is wider than skip: a DWORD counter could never exceed a skip of 0xFFFFFFFF, and
    // the loop would not end.
    for (ULONGLONG step = 0; step <= skip; ++step)
        anyWrap |= Reader().NextCommand() != 0;
    if (wrapped)
        *wrapped = anyWrap;
    const HRESULT hr = FetchNext();
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    // Done after the fetch, so a failed fetch keeps both the wait object and the recorded
    // position. A handler must not touch its wait object once it has advanced, because the object
    // is deleted here. The position stored next is the base for the next command's skip.
    m_commandWork.reset();
    g_LocalSceneParam.SetScriptPos(Reader().CodeOffset());
    return S_OK;
}

HRESULT CreateScenarioTask(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, CScenarioVariable* global,
                           CScenarioVariable* local, DWORD split, const ScriptCommandHandler* table, DWORD count,
                           void* owner)
{
    if (!slot || !table || count == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Init comes first, and its refusal stops the setup before the table and owner are set. The
    // new task still has InvalidCommandHandler as its current handler, so a file must be loaded or
    // a handler set before its first frame.
    const auto init = [=](CTWork_Scenario& work, CTaskInfo*) {
        const HRESULT hr = work.Init(global, local, split);
        if (FAILED(hr))
            return hr;
        work.SetCommandTable(table, count);
        work.SetOwner(owner);
        return S_OK;
    };
    // Init reports its own refusal.
    return MakeTask<CTWork_Scenario>(SRC_LOC, slot, parent, "CTWork_Scenario",
                                     {.move = ScenarioRunState,
                                      .mvPrio = mvPrio,
                                      .setupReport = TaskSetupReport::Silent},
                                     init);
}

HRESULT GetScenarioTaskWork(CTaskInfo* task, CTWork_Scenario** work)
{
    // The running task's work stands, unless a handler released it.
    if (task && work && task == g_running.task && task->Work() == g_running.work) {
        *work = g_running.work;
        return S_OK;
    }
    return GetTaskWorkAs(task, work);
}

HRESULT SetScenarioHandlers(CTaskInfo* task, ScriptCommandHandler current, ScriptCommandHandler next)
{
    CTWork_Scenario* work = nullptr;
    const HRESULT hr = GetScenarioTaskWork(task, &work);
    if (FAILED(hr))
        return hr;
    work->SetHandler(current, next);
    return S_OK;
}

HRESULT ScenarioFetchNext(CTaskInfo* task)
{
    CTWork_Scenario* work = nullptr;
    const HRESULT hr = GetScenarioTaskWork(task, &work);
    return FAILED(hr) ? hr : work->FetchNext();
}

HRESULT ScenarioSeekToRecordedPosition(CTaskInfo* task)
{
    CTWork_Scenario* work = nullptr;
    const HRESULT hr = GetScenarioTaskWork(task, &work);
    if (FAILED(hr))
        return hr;
    work->SeekToRecordedPosition();
    return S_OK;
}

HRESULT AdvanceScenarioCommand(CTaskInfo* task, bool* wrapped, DWORD skip)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_Scenario* work = nullptr;
    const HRESULT hr = GetScenarioTaskWork(task, &work);
    return FAILED(hr) ? hr : work->Advance(wrapped, skip);
}

HRESULT CompleteScenarioCommand(CTaskInfo* const task, bool* const done, const DWORD skip)
{
    // Checked before advancing, so a null pointer cannot leave the cursor moved while the caller
    // is told the call failed.
    if (!done)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = AdvanceScenarioCommand(task, nullptr, skip);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    *done = true;
    return S_OK;
}

int* ScenarioRunState(int* result, CTaskInfo* task)
{
    CTWork_Scenario* work = nullptr;
    HRESULT hr = GetScenarioTaskWork(task, &work);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    const RunningScenarioScope running(task, work);
    for (DWORD run = 0;; ++run) {
        // Tested before the call, so exactly SCENARIO_COMMANDS_PER_FRAME_MAX handlers run before
        // the task fails. This turns a script that loops without waiting into an error instead of
        // a hang.
        if (run == SCENARIO_COMMANDS_PER_FRAME_MAX) {
            DebugMessageBox(SRC_LOC, nullptr, MB_ICONHAND, WindowTitle(),
                            "スクリプトが待たずに %u 個のコマンドを実行しました。\nfile : \"%s\", 0x%08x\n", run,
                            work->FileName(), work->Reader().CodeOffset());
            return TaskFail(result, SRC_LOC, E_FAIL);
        }
        // Fresh for each command, so a handler that never touches done counts as waiting. The
        // handler is also read anew each time, since the previous one normally replaced it.
        bool done = false;
        hr = work->CurrentHandler()(task, work, &done);
        if (FAILED(hr))
            return TaskFail(result, SRC_LOC, hr);
        // The current handler stays installed and is called again next frame, unless it put
        // another in its place.
        if (!done)
            return TaskAnswer(result, TaskContinue);
    }
}

HRESULT InvalidCommandHandler(CTaskInfo*, CTWork_Scenario* work, bool*)
{
    MainWindowMessageBox(SRC_LOC, nullptr, MB_ICONHAND, WindowTitle(),
                         "無効な、または利用禁止されているコマンドが使用されました。\nアプリケーションを強制終了します。\n"
                         "info : %s, 0x%08x\n",
                         "unknown", work->Reader().CodeOffset());
    return ReportError(SRC_LOC, E_FAIL);
}

HRESULT ScenarioResumeHandler(CTaskInfo*, CTWork_Scenario* work, bool*)
{
    // Leaves done false, so the restored handler first runs in the following frame. After
    // SetHandler(ScenarioResumeHandler, h), one call lands here and makes h current, and the next
    // frame calls h.
    return work->ResumeNextHandler();
}

HRESULT ReportNotImplementedCommand(CTaskInfo* task, CTWork_Scenario* work, bool*, const char* caption)
{
    MainWindowMessageBox(SRC_LOC, nullptr, MB_ICONHAND, caption,
                         "このコマンドはまだ実装されていません。\n強制的に次のコマンドへ処理を移行します。\n"
                         "info : %s, 0x%08x\n",
                         "unknown", work->Reader().CodeOffset());
    // The cursor moves on, but done stays false, so the next command waits for the next frame. The
    // report after it is made even when the advance succeeded.
    const HRESULT hr = AdvanceScenarioCommand(task, nullptr, 0);
    ReportError(SRC_LOC);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT NotImplementedCommandHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return ReportNotImplementedCommand(task, work, done, "");
}

HRESULT SaveScenarioState(CTaskInfo* task, HANDLE file)
{
    if (!task || !file || file == INVALID_HANDLE_VALUE)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_Scenario* work = nullptr;
    const HRESULT hr = GetScenarioTaskWork(task, &work);
    if (FAILED(hr))
        return hr;
    // The tag precedes the call frames, and LoadScenarioState reads them in the same order; change
    // both together.
    if (!WriteFileCrc(file, SnrOFormat::kTag, sizeof SnrOFormat::kTag, nullptr))
        return ReportError(SRC_LOC, HResultFromLastError());
    return work->Params().SaveState(file);
}

HRESULT LoadScenarioState(CTaskInfo* task, HANDLE file)
{
    if (!task || !file || file == INVALID_HANDLE_VALUE)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_Scenario* work = nullptr;
    HRESULT hr = GetScenarioTaskWork(task, &work);
    if (FAILED(hr))
        return hr;
    char tag[sizeof SnrOFormat::kTag];
    if (!ReadFileCrc(file, tag, sizeof tag, nullptr))
        return ReportError(SRC_LOC, HResultFromLastError());
    // Compared before the parameters are read, so a block with the wrong tag leaves the call
    // frames untouched.
    if (std::memcmp(tag, SnrOFormat::kTag, sizeof tag) != 0)
        return ReportError(SRC_LOC, E_SAVE_DAMAGED);
    hr = work->Params().ReadSavedata(file);
    // Damage found in the frames is translated to the code used for a wrong tag, so callers test
    // one value for a damaged save. Other results pass through unchanged.
    if (hr == E_DAMAGED_DATA)
        return ReportError(SRC_LOC, E_SAVE_DAMAGED);
    return hr;
}

HRESULT SetupCommandArguments(CParamCtrl3* const arguments, CTWork_Scenario* const scenario, const DWORD count)
{
    if (!arguments || !scenario)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The cursor must still be on the command's own record, because the item count and the
    // reported position are taken from there.
    const CdRecord command = scenario->Reader().Current();
    if (command.ArgumentCount() != count) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "damaged command : %s(0x%08x) id=%u items=%u, %u expected",
                      scenario->FileName(), scenario->Reader().CodeOffset(), command.Id(), command.ArgumentCount(),
                      count);
        return E_DAMAGED_DATA;
    }
    const HRESULT hr = arguments->Setup(count);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT ReadIntCommandArguments(CTWork_Scenario* const scenario, const DWORD count, LONG* const values)
{
    if (!scenario)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CParamCtrl3 arguments(&scenario->Params());
    HRESULT hr = SetupCommandArguments(&arguments, scenario, count);
    // Stops at the first failure: if argument 2 of 4 fails, values[0] and values[1] are already
    // written and the last is never tried. The array needs room for count entries and is not
    // touched when count is 0.
    for (DWORD i = 0; i < count && SUCCEEDED(hr); ++i)
        hr = arguments.GetInt(i, &values[i]);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}
