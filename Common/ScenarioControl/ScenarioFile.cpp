/*
 * Keeps one compiled script in memory and moves the scenario task's cursor inside it or to another
 * script. A load has the task take the file, places the cursor by label or offset, then records
 * name and position in the scene parameters. A jump loads only when a file is named, and a call
 * pushes its return record before it jumps. The position is recorded last because it is read back
 * from the task's reader once the cursor stands.
 */
#include "Common/ScenarioControl/ScenarioFile.h"

#include <cstring>
#include <new>

#include "Common/GameConstString.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

// Room for the content name: the longest scenario name and the extension.
constexpr size_t kContentNameSize = SCENARIO_NAME_MAX + 16;

// Counts bytes without the terminator: 128 pass and 129 fail, so an accepted name fits a buffer of
// SCENARIO_NAME_MAX + 1. A name of 65 two-byte characters is 130 bytes and is refused.
bool NameTooLong(const char* text)
{
    return std::strlen(text) > SCENARIO_NAME_MAX;
}

}  // namespace

CScenarioFile::Entries::iterator CScenarioFile::Lookup(const char* name)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, (*it)->name, -1, name, -1) == CSTR_EQUAL)
            return it;
    return m_entries.end();
}

CScenarioFileEntry* CScenarioFile::Find(const char* name)
{
    const auto it = name ? Lookup(name) : m_entries.end();
    return it == m_entries.end() ? nullptr : it->get();
}

HRESULT CScenarioFile::Open(const char* name, CScenarioFileEntry** entry, bool* loaded)
{
    // Cleared before the checks, so a refusal, a failed load and a hit all answer false.
    if (loaded)
        *loaded = false;
    if (!name || !entry || NameTooLong(name))
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto found = Lookup(name);
    if (found != m_entries.end()) {
        // Relinks the node without copying it, so pointers to the entry stay valid.
        m_entries.splice(m_entries.begin(), m_entries, found);
        *entry = m_entries.front().get();
        return S_OK;
    }
    std::unique_ptr<CScenarioFileEntry> made(new (std::nothrow) CScenarioFileEntry);
    if (!made)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    const HRESULT hr = LoadScenarioScript(name, made.get());
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    try {
        // Destroys the entry held so far: a pointer taken earlier from Open or Find must not be
        // used after a miss.
        m_entries.clear();
        m_entries.push_front(std::move(made));
    } catch (const std::bad_alloc&) {
        // The list node is allocated with a throwing new; the exception is turned into a result
        // here.
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    *entry = m_entries.front().get();
    if (loaded)
        *loaded = true;
    return S_OK;
}

HRESULT LoadScenarioScript(const char* name, CScenarioFileEntry* entry)
{
    if (!name || !entry)
        return ReportError(SRC_LOC, E_INVALIDARG);
    entry->file.Clear();
    char contentName[kContentNameSize];
    HRESULT hr = StringCchPrintfA(contentName, sizeof contentName, GetGameConstString(GCS_SCENARIO_FILE), name);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CPartialFile content;
    hr = OpenArchiveContent(&content, GetGameConstString(GCS_SCENARIO_ARCHIVE), contentName, nullptr);
    if (SUCCEEDED(hr))
        hr = content.Seek64(0, 0);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    HANDLE handle = INVALID_HANDLE_VALUE;
    // Read gets only the handle and not the content object, so the seek to the start has to come
    // before this.
    hr = DuplicateFileHandle(&content, &handle);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    hr = entry->file.Read(handle);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The content name has spare room, so a 130-byte name with a four-byte extension still fits
    // there and is refused only by this copy.
    hr = StringCchCopyA(entry->name, sizeof entry->name, name);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT ScenarioLoadFileEx(CTaskInfo* task, const char* name, DWORD offset, const char* returnLabel)
{
    if (!task || !name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_Scenario* work = nullptr;
    HRESULT hr = GetScenarioTaskWork(task, &work);
    if (FAILED(hr))
        return hr;
    hr = work->LoadFile(name);
    if (FAILED(hr))
        return hr;
    // A return label takes precedence, and the offset is then ignored. A missing label ends the
    // load with E_FAIL before the scene parameters change, whereas a bad offset is only reported
    // and the load goes on.
    if (returnLabel) {
        if (!work->Params().JumpToReturnLabel(returnLabel))
            return ReportError(SRC_LOC, E_FAIL);
    } else if (!work->Params().Seek(offset)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : offset 0x%08x lies outside \"%s\"", offset, work->FileName());
    }
    hr = g_LocalSceneParam.SetScenarioName(work->FileName());
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    // Takes the cursor's real position, which differs from the requested offset when that offset
    // was refused.
    g_LocalSceneParam.SetScriptPos(work->Reader().CodeOffset());
    return S_OK;
}

HRESULT ScenarioLoadFile(CTaskInfo* task, const char* name, DWORD offset)
{
    return ScenarioLoadFileEx(task, name, offset, nullptr);
}

HRESULT ScenarioLoadFileAtReturnLabel(CTaskInfo* task, const char* name, const char* returnLabel)
{
    // ScenarioLoadFileEx reads a null label as a load by offset, so without this check the script
    // would start at offset 0.
    if (!returnLabel)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return ScenarioLoadFileEx(task, name, 0, returnLabel);
}

HRESULT ScenarioJump(CTaskInfo* task, CLocalSceneParam* scene, const char* file, const char* label)
{
    if (!task || !scene || !label)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_Scenario* work = nullptr;
    HRESULT hr = GetScenarioTaskWork(task, &work);
    if (FAILED(hr))
        return hr;
    if (file) {
        hr = ScenarioLoadFile(task, file, 0);
        if (FAILED(hr)) {
            ReportError(SRC_LOC, hr);
            DebugMessageBox(SRC_LOC, nullptr, 0, nullptr, "シナリオファイル \"%s\" が存在していないか、無効なファイルです。",
                            file);
            return hr;
        }
        // The load has recorded the name in g_LocalSceneParam; the scene passed in may be another
        // object and needs it too.
        scene->SetScenarioName(work->FileName());
    }
    // Searched after the load, so the label must be in the newly named file, not the one left.
    if (!work->Params().JumpToLabel(label)) {
        ReportError(SRC_LOC);
        DebugMessageBox(SRC_LOC, nullptr, 0, nullptr, "シナリオファイル \"%s\" 内にラベル \"%s\" が存在していません。",
                        work->FileName(), label);
        return E_FAIL;
    }
    scene->SetScriptPos(work->Reader().CodeOffset());
    return S_OK;
}

HRESULT ScenarioCall(CTaskInfo* task, CLocalSceneParam* scene, const char* file, const char* label,
                     const char* returnLabel)
{
    if (!task || !scene || !label)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_Scenario* work = nullptr;
    HRESULT hr = GetScenarioTaskWork(task, &work);
    if (FAILED(hr))
        return hr;
    if (!returnLabel)
        return ReportError(SRC_LOC, E_INVALIDARG);
    SceneCallRecord record{};
    // The file name is copied before the jump, as a load changes what FileName answers. The
    // label's length is tested first because the result of its own copy is not looked at.
    if (NameTooLong(returnLabel) ||
        FAILED(StringCchCopyA(record.scenarioName, sizeof record.scenarioName, work->FileName())))
        return ReportError(SRC_LOC, STRSAFE_E_INSUFFICIENT_BUFFER);
    StringCchCopyA(record.returnLabel, sizeof record.returnLabel, returnLabel);
    hr = scene->PushCall(&record);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return ScenarioJump(task, scene, file, label);
}
