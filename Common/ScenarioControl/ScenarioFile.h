#pragma once
// Moving the scenario task between and inside compiled scenario files: the
// cache of the loaded file, loads by byte offset or return label, and the
// jump and call primitives whose return records live on the scene
// parameters' call stack.

#include <list>
#include <memory>

#include "Common/ScenarioControl/CdReader3.h"
#include "Platform/Win32Types.h"

class CLocalSceneParam;
class CTaskInfo;

constexpr size_t SCENARIO_NAME_MAX = 128;

struct CScenarioFileEntry {
    CCdReader3Factor file;
    char name[SCENARIO_NAME_MAX + 1] = {};
};

// The loaded files, most recently used first; at most one is held.
class CScenarioFile {
public:
    // The entry for the name, loading it on a miss (*loaded, when given, tells
    // which). The held entry goes only when the new one loaded, so a failed
    // load leaves it usable.
    HRESULT Open(const char* name, CScenarioFileEntry** entry, bool* loaded = nullptr);
    // The entry whose name equals the given one ignoring case, or null.
    CScenarioFileEntry* Find(const char* name);
    void Clear() { m_entries.clear(); }
    size_t Count() const { return m_entries.size(); }

private:
    using Entries = std::list<std::unique_ptr<CScenarioFileEntry>>;
    Entries::iterator Lookup(const char* name);

    Entries m_entries;
};

// Reads "<name>.cd3" from the scenario archive into the entry.
HRESULT LoadScenarioScript(const char* name, CScenarioFileEntry* entry);

// Loads the file into the task and places the cursor: at the return label
// when one is given, else at the byte offset (an offset that names no record
// gives the first command, reported). Records the name and the position in
// the scene parameters. The current handler is that of the file's first
// command: callers that placed the cursor elsewhere fetch again.
HRESULT ScenarioLoadFileEx(CTaskInfo* task, const char* name, DWORD offset, const char* returnLabel);
HRESULT ScenarioLoadFile(CTaskInfo* task, const char* name, DWORD offset);
HRESULT ScenarioLoadFileAtReturnLabel(CTaskInfo* task, const char* name, const char* returnLabel);

// To the label, in the named file (loaded first) or in the current one when
// file is null. Does not fetch.
HRESULT ScenarioJump(CTaskInfo* task, CLocalSceneParam* scene, const char* file, const char* label);
// Pushes a call record (the current file, the return label, no frame) and jumps.
HRESULT ScenarioCall(CTaskInfo* task, CLocalSceneParam* scene, const char* file, const char* label,
                     const char* returnLabel);
