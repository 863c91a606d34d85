// Arithmetic commands per millisecond under the scenario task: a compiled
// loop of additions on ten local variables, one frame of the real task
// controller per iteration, beside a minimal interpreter written plainly here
// that runs the same compiled bytes on the same slots. The ratio is what the
// real interpreter's checks, reports and bookkeeping cost per command.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Common/AppFolders.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/ScenarioControl/CdReader3.h"
#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/main.h"
#include "Game/ScriptHandlers.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "fixtures/Cd3Writer.h"

namespace {

// Must stay a multiple of kSlots: 1000 over 10 slots is 100 additions each, the equal share that
// Added expects. With 1005, five slots would get one more than the others.
constexpr int kAdditionsPerFrame = 1000;
constexpr WORD kSlots = 10;
// The ids must agree with the table from ScriptCommandTable, which runs the same bytes. They also
// index the 256 entries of MinimalInterpreter's table.
constexpr WORD kAdd = 34;
constexpr WORD kJump = 13;
constexpr WORD kYield = 103;

// The additions go round the slots, so i = 13 adds 1 to local slot 3. The yield stands before the
// jump: the first frame runs 1000 additions and the yield, and each later one starts with the
// jump, 1002 commands in all.
Cd3Script AdditionLoop()
{
    Cd3Script script;
    script.Label("loop");
    for (int i = 0; i < kAdditionsPerFrame; ++i)
        script.Command(
            kAdd, {Cd3Argument::Var(static_cast<WORD>(SCENARIO_VARIABLE_LOCAL_ID + i % kSlots)), Cd3Argument::Int(1)});
    script.Command(kYield).Command(kJump, {Cd3Argument::Str("loop"), Cd3Argument::Int(0)});
    return script;
}

class ScenarioRun {
public:
    ScenarioRun()
    {
        InitLog();
        SetMainThreadId(GetCurrentThreadId());
        m_folder = std::filesystem::temp_directory_path() / ("hoshizue-bench-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(m_folder / "CDFiles");
        // The stream is a temporary, closed at the end of its statement, so the script is complete
        // on disk before ScenarioLoadFile asks for it.
        const std::vector<BYTE> bytes = AdditionLoop().Build().bytes;
        std::ofstream(m_folder / "CDFiles" / "loop.cd3", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        SetAppFolder(AppFolder::HdData, (GamePathFromHostPath(m_folder.string()) + "\\").c_str());
        // Both variable tables must exist before CreateScenarioTask is given them.
        CreateGlobalVariables(GLOBAL_SCENARIO_VARIABLE_COUNT);
        g_LocalScenarioVariable.Create(LOCAL_SCENARIO_VARIABLE_COUNT);
        g_TaskController = std::make_unique<CTaskController>();
        m_ready = g_TaskController->Init(&m_control, nullptr);
        if (m_ready)
            g_TaskController->Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        m_ready = m_ready && SUCCEEDED(CreateScenarioTask(&m_task, nullptr, 100, GetGlobalVariables(),
                                                          &g_LocalScenarioVariable, SCENARIO_VARIABLE_LOCAL_ID,
                                                          ScriptCommandTable(), ScriptCommandCount(), nullptr));
        if (m_ready) {
            ShowTask(m_task);
            // This frame runs before the script is loaded, so it adds nothing. Run after the load,
            // it would put Added one frame out.
            g_TaskController->Run();
            m_ready = SUCCEEDED(ScenarioLoadFile(m_task, "loop", 0));
        }
    }
    // The controller goes first, since its scenario task was given the variable tables that are
    // released next.
    ~ScenarioRun()
    {
        g_TaskController.reset();
        g_LocalScenarioVariable.Release();
        ReleaseGlobalVariables();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool Ready() const { return m_ready; }
    bool Frame() { return g_TaskController->Run(); }
    LONG* Slots() { return g_LocalScenarioVariable.Slots(); }
    // The loaded script.
    const CCdReader3Factor* File()
    {
        // Null when the setup failed or the task's work cannot be had. The file belongs to the
        // task's reader, so this object must outlive whatever uses the pointer.
        CTWork_Scenario* work = nullptr;
        return m_ready && SUCCEEDED(GetScenarioTaskWork(m_task, &work)) ? work->Reader().File() : nullptr;
    }
    // Every frame added 1 to each of the slots this many times.
    bool Added(int64_t frames)
    {
        // After 3 frames each slot must hold 300. For very long runs the cast to LONG wraps in the
        // same way as the DWORD sum in MinimalInterpreter::Add.
        for (WORD i = 0; i < kSlots; ++i)
            if (Slots()[i] != static_cast<LONG>(frames * (kAdditionsPerFrame / kSlots)))
                return false;
        return true;
    }

private:
    std::filesystem::path m_folder;
    GsUIF::CControl m_control;
    CTaskInfo* m_task = nullptr;
    bool m_ready = false;
};

// The least an interpreter of this encoding does: the id of the command under
// the cursor picks its handler from a table; a handler decodes its argument
// records, reads and writes the variable slots and steps the cursor past its
// records; the yield ends the frame.
class MinimalInterpreter {
public:
    // The slot pointers and counts are taken once, so the tables must not be created anew or
    // released while the interpreter lives. `split` is the first id that means a local variable.
    MinimalInterpreter(const CCdReader3Factor& file, CScenarioVariable& global, CScenarioVariable& local, DWORD split)
        : m_file(file), m_globals(global.Slots()), m_globalCount(global.GetCount()), m_locals(local.Slots()),
          m_localCount(local.GetCount()), m_split(split)
    {
        m_table[kAdd] = &MinimalInterpreter::Add;
        m_table[kJump] = &MinimalInterpreter::Jump;
        m_table[kYield] = &MinimalInterpreter::Yield;
    }

    // False on a command it cannot run.
    bool Frame()
    {
        // The limit makes a script that never yields fail instead of hanging the benchmark.
        for (DWORD run = 0; run < SCENARIO_COMMANDS_PER_FRAME_MAX; ++run) {
            // A command is one record, with its id at byte 0 and its argument count at byte 2,
            // followed by one record per argument.
            const BYTE* const command = m_file.Code() + m_at;
            const WORD id = LoadLe16(command);
            const WORD count = LoadLe16(command + 2);
            // The handler may read all its arguments, so the whole command must lie inside the
            // code: an addition with two arguments needs three records.
            if (id >= m_table.size() || !m_table[id] ||
                m_at + Cd3Format::kRecordSize * (count + 1u) > m_file.CodeSize())
                return false;
            switch ((this->*m_table[id])(command + Cd3Format::kRecordSize, count)) {
            case Step::Next:
                break;
            case Step::Yield:
                return true;
            case Step::Fail:
                return false;
            }
        }
        return false;
    }

private:
    enum class Step { Next, Yield, Fail };
    using Handler = Step (MinimalInterpreter::*)(const BYTE* arguments, WORD count);

    LONG* Slot(DWORD index) const
    {
        // Globals and locals share one range of ids: m_split + 3 is local slot 3. The subtraction
        // below cannot wrap, because smaller ids have returned here. An id past its table gives
        // null.
        if (index < m_split)
            return index < m_globalCount ? m_globals + index : nullptr;
        return index - m_split < m_localCount ? m_locals + (index - m_split) : nullptr;
    }
    bool Int(const BYTE* record, LONG* value) const
    {
        // The type at byte 0 tells where the value is: a number stands in the record itself at
        // byte 4, a variable's id at byte 2. On failure *value is left alone.
        switch (LoadLe16(record)) {
        case ARG_INT:
            *value = static_cast<LONG>(LoadLe32(record + 4));
            return true;
        case ARG_VARIABLE:
            if (const LONG* const slot = Slot(LoadLe16(record + 2))) {
                *value = *slot;
                return true;
            }
            return false;
        default:
            return false;
        }
    }
    // The cursor past the command and its records, back at the start after the last.
    Step Next(WORD count)
    {
        // An addition moves the cursor by three records, the yield by one.
        m_at += Cd3Format::kRecordSize * (count + 1u);
        // This script ends in a jump, which sets the cursor itself, so the wrap serves only
        // scripts whose last command falls through.
        if (m_at == m_file.CodeSize())
            m_at = 0;
        return Step::Next;
    }

    // The sum is made on DWORD because signed overflow is undefined in C++; unsigned arithmetic
    // wraps.
    Step Add(const BYTE* arguments, WORD count)
    {
        // The count is tested first, so no record is read as an argument unless the command has
        // both.
        LONG* const target =
            count == 2 && LoadLe16(arguments) == ARG_VARIABLE ? Slot(LoadLe16(arguments + 2)) : nullptr;
        LONG value = 0;
        if (!target || !Int(arguments + Cd3Format::kRecordSize, &value))
            return Step::Fail;
        *target = static_cast<LONG>(static_cast<DWORD>(*target) + static_cast<DWORD>(value));
        return Next(count);
    }
    // To the label named by the first argument, a string of the data block.
    Step Jump(const BYTE* arguments, WORD count)
    {
        const DWORD length = LoadLe16(arguments + 2);
        const DWORD offset = LoadLe32(arguments + 4);
        // The offset is compared first so that the subtraction cannot wrap, as offset + length
        // could with a large offset. The second argument must be there but its value is not used.
        if (count != 2 || LoadLe16(arguments) != ARG_STRING || offset > m_file.DataSize() ||
            length > m_file.DataSize() - offset)
            return Step::Fail;
        char name[64];
        if (length >= sizeof name)
            return Step::Fail;
        // Strings in the data block are masked byte by byte with XOR, while label names are
        // compared as they stand. The copy gets no terminator, since the comparison goes by
        // length.
        for (DWORD i = 0; i < length; ++i)
            name[i] = static_cast<char>(m_file.Data()[offset + i] ^ Cd3Format::kMask);
        // A linear search in which the first usable match wins. It costs little here, as the
        // script has a single label and jumps once a frame.
        for (DWORD i = 0; i < m_file.EntryCount(CD_LABELS); ++i) {
            const BYTE* const entry = m_file.Entries(CD_LABELS)[i];
            if (LabelEntryNameLength(entry) == length && std::memcmp(LabelEntryName(entry), name, length) == 0 &&
                LabelEntryOffset(entry) < m_file.CodeSize()) {
                m_at = LabelEntryOffset(entry);
                return Step::Next;
            }
        }
        return Step::Fail;
    }
    Step Yield(const BYTE*, WORD count)
    {
        // The cursor must pass the yield before the frame ends, or the next frame would stop on it
        // again without adding.
        Next(count);
        return Step::Yield;
    }

    // Held by reference: the ScenarioRun that loaded the script must outlive the interpreter.
    const CCdReader3Factor& m_file;
    LONG* const m_globals;
    const DWORD m_globalCount;
    LONG* const m_locals;
    const DWORD m_localCount;
    const DWORD m_split;
    // Entries without a handler stay null, which Frame takes as a command it cannot run.
    std::array<Handler, 256> m_table{};
    DWORD m_at = 0;
};

void BM_ScriptAdditions(benchmark::State& state)
{
    ScenarioRun run;
    if (!run.Ready()) {
        state.SkipWithError("the scenario task did not start");
        return;
    }
    for (auto _ : state)
        if (!run.Frame()) {
            state.SkipWithError("the frame failed");
            return;
        }
    // Checked after the timing, so that a run that skipped additions gives an error and not a fast
    // figure.
    if (!run.Added(state.iterations()))
        state.SkipWithError("the frames did not add");
    // Only the additions count as items; the jump and the yield of each frame are in the time but
    // not in the number.
    state.SetItemsProcessed(state.iterations() * kAdditionsPerFrame);
}

void BM_MinimalInterpreterAdditions(benchmark::State& state)
{
    ScenarioRun run;
    // The run only loads the script and owns the slots. Its Frame is not called here, so what
    // Added finds was put there by the minimal interpreter alone.
    const CCdReader3Factor* const file = run.File();
    if (!file) {
        state.SkipWithError("the scenario task did not start");
        return;
    }
    MinimalInterpreter interpreter(*file, *GetGlobalVariables(), g_LocalScenarioVariable, SCENARIO_VARIABLE_LOCAL_ID);
    for (auto _ : state)
        if (!interpreter.Frame()) {
            state.SkipWithError("the frame failed");
            return;
        }
    if (!run.Added(state.iterations()))
        state.SkipWithError("the frames did not add");
    state.SetItemsProcessed(state.iterations() * kAdditionsPerFrame);
}

}  // namespace

// With 1000 additions a frame, the microseconds shown per frame read directly as nanoseconds per
// addition.
BENCHMARK(BM_ScriptAdditions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimalInterpreterAdditions)->Unit(benchmark::kMicrosecond);
