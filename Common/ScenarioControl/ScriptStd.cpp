/*
 * Runs the script commands that decide which command comes next. A handler reads the arguments of
 * the command under the reader's cursor, then either advances past it or moves the script to a
 * label, perhaps in another scenario file, and fetches the command there. The call with parameters
 * pushes a record on the call stack of g_LocalSceneParam, and the return pops one and goes back to
 * the label it holds. A timed wait spans several runs: WaitHandler stores the time and hands over
 * to WaitContinuation, which counts it down.
 */
#include "Common/ScenarioControl/ScriptStd.h"

#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Common/ScenarioControl/ScenarioFile.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Common/main.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

// The one timed wait of the process.
LONG g_WaitRemaining = 0;
bool g_WaitSkippable = false;

// Success sets done and failure clears it. YieldHandler and WaitHandler do not end through here
// and leave done as the caller set it.
HRESULT Continue(HRESULT hr, bool* done)
{
    *done = SUCCEEDED(hr);
    return hr;
}

// The mode word of the command under the cursor, refused unless one of the allowed.
HRESULT ReadMode(CTWork_Scenario* work, bool callOnly, WORD* mode)
{
    *mode = work->Reader().Current().Mode();
    // A call-only command takes mode 2 alone, the others 1 or 2. Another word, 0 for example, is
    // reported and fails before an argument is read.
    const bool allowed = *mode == SCRIPT_MODE_CALL || (!callOnly && *mode == SCRIPT_MODE_JUMP);
    return allowed ? S_OK : ReportError(SRC_LOC, E_FAIL);
}

// A slot keeps no frame flag, so a record loaded from one has it clear; the
// calling command, under the cursor at the return point, still tells.
bool CallPushedFrame(const SceneCallRecord& record, CTWork_Scenario* work)
{
    return record.hasParameters ||
           work->FetchScenarioHandler(work->Reader().Current().Id()) == CallWithParamsHandler;
}

// Reads the command's stored count of arguments.
HRESULT SetupAll(CTWork_Scenario* work, CParamCtrl3* arguments)
{
    return arguments->Setup(work->Reader().Current().ArgumentCount());
}

// The skip poll, the mode word (one of the allowed) and the command's stored
// arguments, the first failure reported.
HRESULT BeginBranch(CTWork_Scenario* work, bool callOnly, WORD* mode, CParamCtrl3* arguments)
{
    PollCommandSkip();
    HRESULT hr = ReadMode(work, callOnly, mode);
    if (SUCCEEDED(hr) && FAILED(hr = SetupAll(work, arguments)))
        return ReportError(SRC_LOC, hr);
    return hr;
}

// The label, the optional file and, for a call, the return label at the given places.
struct Target {
    const char* label = nullptr;
    const char* file = nullptr;
    const char* returnLabel = nullptr;
};

HRESULT ReadTarget(const CParamCtrl3& arguments, WORD mode, DWORD labelAt, DWORD fileAt, DWORD returnAt,
                   Target* target)
{
    HRESULT hr = arguments.GetString(labelAt, &target->label);
    // The file name is optional but its place is not: with fileAt 3, a command of three arguments
    // fails.
    if (SUCCEEDED(hr) && fileAt >= arguments.Count())
        hr = ReportError(SRC_LOC, E_FAIL);
    if (SUCCEEDED(hr))
        target->file = arguments.OptionalString(fileAt);
    if (SUCCEEDED(hr) && mode == SCRIPT_MODE_CALL)
        hr = arguments.GetString(returnAt, &target->returnLabel);
    return hr;
}

// Reads both values and the whole target before comparing, so a malformed command fails whether or
// not the condition holds.
HRESULT CondJump(CTaskInfo* task, CTWork_Scenario* work, ScriptComparison compare)
{
    WORD mode = 0;
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = BeginBranch(work, false, &mode, &arguments);
    if (FAILED(hr))
        return hr;
    LONG a = 0;
    LONG b = 0;
    hr = arguments.GetInt(0, &a);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, &b);
    Target target;
    if (SUCCEEDED(hr))
        hr = ReadTarget(arguments, mode, 2, 3, 4, &target);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return JumpOrCall(task, work, mode, target.file, target.label, target.returnLabel, compare(a, b));
}

}  // namespace

HRESULT NopHandler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    return Continue(work->Advance(nullptr, 0), done);
}

// Unlike NopHandler, this does not poll for a skip before it advances.
HRESULT PassHandler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    return Continue(work->Advance(nullptr, 0), done);
}

HRESULT Pass54Handler(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    return Continue(work->Advance(nullptr, 0), done);
}

HRESULT YieldHandler(CTaskInfo*, CTWork_Scenario* work, bool*)
{
    PollCommandSkip();
    return work->Advance(nullptr, 0);
}

HRESULT JumpHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = arguments.Setup(2);
    Target target;
    if (SUCCEEDED(hr))
        hr = ReadTarget(arguments, SCRIPT_MODE_JUMP, 0, 1, 0, &target);
    if (SUCCEEDED(hr))
        hr = ScenarioJump(task, &g_LocalSceneParam, target.file, target.label);
    // The release comes after the jump has used the label and file read from these arguments, and
    // before the next command is fetched.
    arguments.Release();
    if (SUCCEEDED(hr))
        hr = ScenarioFetchNext(task);
    return Continue(hr, done);
}

// The return label matters only to a call and may be null in jump mode. The fetch belongs to a
// taken branch; when the condition fails, Advance alone moves the script on.
HRESULT JumpOrCall(CTaskInfo* task, CTWork_Scenario* work, WORD mode, const char* file, const char* label,
                   const char* returnLabel, bool condition)
{
    HRESULT hr = S_OK;
    if (!condition)
        hr = work->Advance(nullptr, 0);
    else if (mode == SCRIPT_MODE_CALL)
        hr = ScenarioCall(task, &g_LocalSceneParam, file, label, returnLabel);
    else
        hr = ScenarioJump(task, &g_LocalSceneParam, file, label);
    if (SUCCEEDED(hr) && condition)
        hr = ScenarioFetchNext(task);
    return hr;
}

bool CompareEqual(LONG a, LONG b)
{
    return a == b;
}

bool CompareNotEqual(LONG a, LONG b)
{
    return a != b;
}

bool CompareLess(LONG a, LONG b)
{
    return a < b;
}

bool CompareGreater(LONG a, LONG b)
{
    return a > b;
}

bool CompareLessEqual(LONG a, LONG b)
{
    return a <= b;
}

bool CompareGreaterEqual(LONG a, LONG b)
{
    return a >= b;
}

template <ScriptComparison Compare>
HRESULT CondJumpHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    return Continue(CondJump(task, work, Compare), done);
}

// The template body is visible only in this source file, so each comparison named in the header's
// command table needs its instantiation here. A new one without it would fail to link.
template HRESULT CondJumpHandler<CompareEqual>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT CondJumpHandler<CompareNotEqual>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT CondJumpHandler<CompareLess>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT CondJumpHandler<CompareGreater>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT CondJumpHandler<CompareLessEqual>(CTaskInfo*, CTWork_Scenario*, bool*);
template HRESULT CondJumpHandler<CompareGreaterEqual>(CTaskInfo*, CTWork_Scenario*, bool*);

// Arguments are the value, label, file and, for a call, the return label. The branch is taken when
// "rv" equals the value; if no space has that variable, the command fails.
HRESULT RvJumpHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    WORD mode = 0;
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = BeginBranch(work, false, &mode, &arguments);
    if (FAILED(hr))
        return hr;
    const LONG* const rv = FindScenarioVariable("rv");
    if (!rv)
        hr = E_FAIL;
    LONG value = 0;
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &value);
    Target target;
    if (SUCCEEDED(hr))
        hr = ReadTarget(arguments, mode, 1, 2, 3, &target);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return Continue(JumpOrCall(task, work, mode, target.file, target.label, target.returnLabel, *rv == value), done);
}

// Arguments are the value, the default label and file, then triples of case value, label and file,
// and for a call the return label last. The first equal case replaces the default target; with no
// match the default stands.
HRESULT SwitchJumpHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    WORD mode = 0;
    HRESULT hr = ReadMode(work, false, &mode);
    if (FAILED(hr))
        return hr;
    const DWORD n = work->Reader().Current().ArgumentCount();
    const DWORD fixed = 3 + (mode == SCRIPT_MODE_CALL ? 1 : 0);
    // This also keeps n - fixed below from wrapping, as both are unsigned.
    if (n < fixed)
        return ReportError(SRC_LOC, E_FAIL);
    CParamCtrl3 arguments(&work->Params());
    hr = arguments.Setup(n);
    LONG value = 0;
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &value);
    Target target;
    if (SUCCEEDED(hr))
        hr = ReadTarget(arguments, mode, 1, 2, n - 1, &target);
    // For a call with n = 10, fixed is 4 and (10 - 4) / 3 gives two cases, at places 3 to 5 and 6
    // to 8, with the return label at 9.
    const DWORD cases = (n - fixed) / 3;
    for (DWORD k = 0; SUCCEEDED(hr) && k < cases; ++k) {
        LONG caseValue = 0;
        hr = arguments.GetInt(3 + 3 * k, &caseValue);
        if (SUCCEEDED(hr) && caseValue == value) {
            const char* returnLabel = target.returnLabel;
            // Jump mode keeps ReadTarget from looking for a return label inside the case. For k =
            // 1 the label and file are at places 7 and 8.
            hr = ReadTarget(arguments, SCRIPT_MODE_JUMP, 4 + 3 * k, 5 + 3 * k, 0, &target);
            target.returnLabel = returnLabel;
            break;
        }
    }
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return Continue(JumpOrCall(task, work, mode, target.file, target.label, target.returnLabel, true), done);
}

// The return label comes first here, before label and file, so it is read separately and
// ReadTarget runs in jump mode.
HRESULT CallHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    WORD mode = 0;
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = BeginBranch(work, true, &mode, &arguments);
    if (FAILED(hr))
        return hr;
    const char* returnLabel = nullptr;
    Target target;
    hr = arguments.GetString(0, &returnLabel);
    if (SUCCEEDED(hr))
        hr = ReadTarget(arguments, SCRIPT_MODE_JUMP, 1, 2, 0, &target);
    if (SUCCEEDED(hr))
        hr = ScenarioCall(task, &g_LocalSceneParam, target.file, target.label, returnLabel);
    if (SUCCEEDED(hr))
        hr = ScenarioFetchNext(task);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return Continue(hr, done);
}

HRESULT CallWithParamsHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    CParamAccess3& params = work->Params();
    HRESULT hr = params.PushFrame();
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    const SParamStackFactor* const frame = params.NewestFrame();
    const DWORD n = frame->Count();
    const char* label = nullptr;
    const char* returnLabel = nullptr;
    if (n < 2)
        hr = E_FAIL;
    if (SUCCEEDED(hr))
        hr = params.GetString(0, frame, &label);
    if (SUCCEEDED(hr))
        hr = params.GetString(n - 1, frame, &returnLabel);
    const char* const file =
        SUCCEEDED(hr) && frame->items[1].kind == PARAM_STRING ? frame->Text(frame->items[1]) : nullptr;
    // The scenario name is copied before ScenarioLoadFile can change the current scenario. A name
    // or label too long for the record fails instead of being stored cut off, which would
    // misdirect the return.
    SceneCallRecord record{};
    if (SUCCEEDED(hr) && (FAILED(StringCchCopyA(record.scenarioName, sizeof record.scenarioName,
                                                g_LocalSceneParam.GetScenarioName())) ||
                          FAILED(StringCchCopyA(record.returnLabel, sizeof record.returnLabel, returnLabel))))
        hr = STRSAFE_E_INSUFFICIENT_BUFFER;
    record.hasParameters = 1;
    if (SUCCEEDED(hr))
        hr = g_LocalSceneParam.PushCall(&record);
    if (SUCCEEDED(hr) && file)
        hr = ScenarioLoadFile(task, file, 0);
    if (SUCCEEDED(hr) && !params.JumpToSubLabel(label))
        hr = E_FAIL;
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    // The label jump has moved the reader, so the stored script position is brought up to date
    // before the fetch.
    g_LocalSceneParam.SetScriptPos(work->Reader().CodeOffset());
    return Continue(ScenarioFetchNext(task), done);
}

HRESULT ReturnHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    if (g_LocalSceneParam.GetCallDepth() == 0) {
        DebugMessageBox(SRC_LOC, nullptr, 0, nullptr,
                        "コールスタックが空です。これ以上 return/ret を実行することはできません。");
        return E_FAIL;
    }
    SceneCallRecord record{};
    HRESULT hr = g_LocalSceneParam.PopCall(&record);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    hr = ScenarioLoadFileAtReturnLabel(task, record.scenarioName, record.returnLabel);
    if (FAILED(hr)) {
        DebugMessageBox(SRC_LOC, nullptr, 0, nullptr, "シナリオファイルを開けませんでした。");
        return hr;
    }
    // Only after the load is the cursor on the calling command, which CallPushedFrame may have to
    // inspect. A plain call pushed no frame, so popping for it would remove one that belongs to an
    // outer call.
    if (CallPushedFrame(record, work))
        work->Params().PopFrame();
    return Continue(work->Advance(nullptr, work->Reader().Current().ArgumentCount()), done);
}

HRESULT WaitHandler(CTaskInfo*, CTWork_Scenario* work, bool*)
{
    PollCommandSkip();
    CParamCtrl3 arguments(&work->Params());
    HRESULT hr = arguments.Setup(2);
    LONG duration = 0;
    LONG skippable = 0;
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(0, &duration);
    if (SUCCEEDED(hr))
        hr = arguments.GetInt(1, &skippable);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    g_WaitRemaining = duration;
    g_WaitSkippable = skippable != 0;
    // A skip requested before a wait that cannot be skipped, even by the poll above, is dropped
    // here.
    if (!g_WaitSkippable)
        SetSkipRequested(false);
    // The command is not advanced here; WaitContinuation does that when the time is up.
    work->SetHandler(WaitContinuation, nullptr);
    return S_OK;
}

HRESULT WaitContinuation(CTaskInfo*, CTWork_Scenario* work, bool* done)
{
    PollCommandSkip();
    const bool input = IsAdvanceInputPressed();
    // With 100 left and a step of 16, 84 remain; with 10 left, the -6 becomes 0. Subtracting in 64
    // bits keeps a large negative duration from overflowing, and a zero or negative duration ends
    // at the first run.
    const LONGLONG left = static_cast<LONGLONG>(g_WaitRemaining) - g_FrameTimer.timeStep;
    g_WaitRemaining = left > 0 ? static_cast<LONG>(left) : 0;
    // Input ends a skippable wait and also leaves a skip requested; a skip already requested ends
    // it too.
    if (g_WaitSkippable && (input || IsSkipRequested())) {
        g_WaitRemaining = 0;
        if (input)
            SetSkipRequested(true);
    }
    if (g_WaitRemaining > 0)
        return S_OK;
    return Continue(work->Advance(nullptr, 0), done);
}
