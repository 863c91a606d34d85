#pragma once
// The scenario task: the interpreter of compiled scenario scripts. Each frame
// it calls the handler of the current command until one waits; the command
// id in the record under the cursor selects the handler from the command
// table. A command that spans frames installs a wait object, which the task
// owns.

#include <memory>

#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ScenarioFile.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

class CScenarioVariable;
class CTaskInfo;
class CTWork_Scenario;

// A handler that finished its command has made the next command's handler
// current and sets done; one that waits leaves done false. A negative result
// ends the program.
using ScriptCommandHandler = HRESULT (*)(CTaskInfo* task, CTWork_Scenario* work, bool* done);

// A family of commands lists its rows of the command table as these.
struct ScriptCommandRow {
    DWORD id;
    ScriptCommandHandler handler;
};

// The wait object of a command that spans frames.
class IScriptCommandWork : public virtual CDebugHierarchy {
public:
    ~IScriptCommandWork() override = default;
};

// Commands one frame may run: far above any script's burst between two
// waits, so that only a script that never waits reaches it.
constexpr DWORD SCENARIO_COMMANDS_PER_FRAME_MAX = 1000000;

class CTWork_Scenario : public ITaskWork {
public:
    CTWork_Scenario();

    HRESULT Init(CScenarioVariable* global, CScenarioVariable* local, DWORD split);
    void SetCommandTable(const ScriptCommandHandler* table, DWORD count);
    void SetHandler(ScriptCommandHandler current, ScriptCommandHandler next)
    {
        m_current = current;
        m_next = next;
    }
    ScriptCommandHandler CurrentHandler() const { return m_current; }
    ScriptCommandHandler NextHandler() const { return m_next; }
    // The next handler becomes current; 0x80070103 without one.
    HRESULT ResumeNextHandler();
    // Deletes the installed wait object and installs this one (null allowed).
    void SetCommandWork(std::unique_ptr<IScriptCommandWork> work);
    IScriptCommandWork* CommandWork() const { return m_commandWork.get(); }
    // The handler of the command under the cursor becomes current.
    HRESULT FetchNext();
    ScriptCommandHandler FetchScenarioHandler(DWORD id) const;
    // The table's handler of the id, or null.
    ScriptCommandHandler ListedHandler(DWORD id) const { return m_table && id < m_count ? m_table[id] : nullptr; }
    // Opens the file and puts the cursor on its first command.
    HRESULT LoadFile(const char* name);
    // AdvanceScenarioCommand and ScenarioSeekToRecordedPosition on this work.
    HRESULT Advance(bool* wrapped, DWORD skip)
    {
        // Most commands step one record on, inside the block, to a command the table holds.
        const BYTE* const next = skip == 0 ? Reader().Ahead(1) : nullptr;
        const ScriptCommandHandler handler = next ? ListedHandler(CdRecord(next).Id()) : nullptr;
        if (!handler)
            return AdvanceFar(wrapped, skip);
        Reader().Skip(1);
        if (wrapped)
            *wrapped = false;
        SetHandler(handler, nullptr);
        m_commandWork.reset();
        g_LocalSceneParam.SetScriptPos(Reader().CodeOffset());
        return S_OK;
    }
    void SeekToRecordedPosition();

    CParamAccess3& Params() { return m_params; }
    CCdReader31& Reader() { return m_params.Reader(); }
    const char* FileName() const { return m_fileName; }
    CScenarioFile& Files() { return m_files; }
    void* Owner() const { return m_owner; }
    void SetOwner(void* owner) { m_owner = owner; }

private:
    // The reported refusal of an id the table holds no handler for.
    ScriptCommandHandler RefuseCommand(DWORD id) const;
    // Advance for a skip, a wrap, the block's end or a command the table lacks.
    HRESULT AdvanceFar(bool* wrapped, DWORD skip);

    CParamAccess3 m_params;
    char m_fileName[SCENARIO_NAME_MAX + 1] = {};
    CScenarioFile m_files;
    void* m_owner = nullptr;
    const ScriptCommandHandler* m_table = nullptr;
    DWORD m_count = 0;
    ScriptCommandHandler m_current;
    ScriptCommandHandler m_next = nullptr;
    // Last, so that it goes first: a wait object may still reach the files and frames.
    std::unique_ptr<IScriptCommandWork> m_commandWork;
};

// The task under the parent, with move priority, both variable spaces, the
// split index, the command table and the owner context.
HRESULT CreateScenarioTask(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, CScenarioVariable* global,
                           CScenarioVariable* local, DWORD split, const ScriptCommandHandler* table, DWORD count,
                           void* owner);
HRESULT GetScenarioTaskWork(CTaskInfo* task, CTWork_Scenario** work);
HRESULT SetScenarioHandlers(CTaskInfo* task, ScriptCommandHandler current, ScriptCommandHandler next);
HRESULT ScenarioFetchNext(CTaskInfo* task);
// Finishes the current command: with skip 0 from the cursor (on the last
// record the command owns), else from the recorded command position, over
// skip + 1 records; then fetches, deletes the wait object and records the
// new position.
HRESULT AdvanceScenarioCommand(CTaskInfo* task, bool* wrapped, DWORD skip);
// AdvanceScenarioCommand, then done set, so the next command runs in this frame.
HRESULT CompleteScenarioCommand(CTaskInfo* task, bool* done, DWORD skip = 0);
HRESULT ScenarioSeekToRecordedPosition(CTaskInfo* task);

// The move function.
int* ScenarioRunState(int* result, CTaskInfo* task);

// Handlers of the task itself.
HRESULT InvalidCommandHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT ScenarioResumeHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
HRESULT NotImplementedCommandHandler(CTaskInfo* task, CTWork_Scenario* work, bool* done);
// The notice of a command the program does not implement; advances and answers 0 without done.
HRESULT ReportNotImplementedCommand(CTaskInfo* task, CTWork_Scenario* work, bool* done, const char* caption);

// The "SnrO" block of a slot save: the tag and the call frames.
// Reads the `count` argument items of the command under the cursor. A command
// record that holds another count is a damaged script (0x8007049C, reported
// with the scenario and the command's position), so the items of the next
// command are never taken.
HRESULT SetupCommandArguments(CParamCtrl3* arguments, CTWork_Scenario* scenario, DWORD count);
// The same for a command whose `count` arguments are all integers, read into `values`.
HRESULT ReadIntCommandArguments(CTWork_Scenario* scenario, DWORD count, LONG* values);

HRESULT SaveScenarioState(CTaskInfo* task, HANDLE file);
HRESULT LoadScenarioState(CTaskInfo* task, HANDLE file);
