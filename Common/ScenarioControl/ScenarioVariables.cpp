/*
 * Builds the global and local variable spaces from a definition file and lets the rest of the
 * program address them as one. An id carries a flag bit for the local space, with the slot number
 * under SCENARIO_VARIABLE_SLOT_MASK. LoadVariableDefinitions has to succeed before lookups by name
 * or address find anything, and UnloadScenarioVariables invalidates the slot pointers into the
 * local space.
 */
#include "Common/ScenarioControl/ScenarioVariables.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/VariableDefinitionFile.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/user/compiler/UmeVariableDataBase.h"

CScenarioVariable g_LocalScenarioVariable;

namespace {

bool IsLocal(WORD id)
{
    return (id & SCENARIO_VARIABLE_LOCAL_ID) != 0;
}

// The definitions in ascending id order.
std::vector<UmeVariableDefinition> SortedById(CUmeVariableDataBase& definitions)
{
    std::vector<UmeVariableDefinition> sorted;
    UmeVariableDefinition record{};
    for (bool more = definitions.GetFirst(&record); more; more = definitions.GetNext(&record))
        sorted.push_back(record);
    // Stable, so definitions with equal ids stay in the order the database gave them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const UmeVariableDefinition& a, const UmeVariableDefinition& b) { return a.id < b.id; });
    return sorted;
}

HRESULT BuildSpaces(const std::vector<UmeVariableDefinition>& sorted)
{
    HRESULT hr = CreateGlobalVariables(GLOBAL_SCENARIO_VARIABLE_COUNT);
    if (SUCCEEDED(hr))
        hr = g_LocalScenarioVariable.Create(LOCAL_SCENARIO_VARIABLE_COUNT);
    for (const UmeVariableDefinition& definition : sorted) {
        // Also catches a failed creation above, in which case no name is defined.
        if (FAILED(hr))
            break;
        // Removes the local flag to get the slot number. For a local variable, a slot beyond the
        // space or a repeated name makes the definition fail, and the whole load with it.
        const DWORD slot = definition.id & SCENARIO_VARIABLE_SLOT_MASK;
        hr = IsLocal(definition.id) ? g_LocalScenarioVariable.DefineName(definition.name, slot)
                                    : DefineGlobalVariable(definition.name, slot);
    }
    return hr;
}

}  // namespace

HRESULT LoadVariableDefinitions(IRFile* file)
{
    CUmeVariableDataBase definitions;
    HRESULT hr = ReadVariableDefinitions(file, &definitions);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const std::vector<UmeVariableDefinition> sorted = SortedById(definitions);
    const size_t locals = std::count_if(sorted.begin(), sorted.end(),
                                        [](const UmeVariableDefinition& d) { return IsLocal(d.id); });
    // Both counts are checked before BuildSpaces, so a file with too many variables leaves the
    // existing spaces alone.
    if (sorted.size() - locals > GLOBAL_SCENARIO_VARIABLE_COUNT) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s",
                      "グローバルシナリオ変数の個数が規定値を超えています。\n規定値を増やすか、使用する変数を減らしてください。");
        return E_FAIL;
    }
    if (locals > LOCAL_SCENARIO_VARIABLE_COUNT) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s",
                      "ローカルシナリオ変数の個数が規定値を超えています。\n規定値を増やすか、使用する変数を減らしてください。");
        return E_FAIL;
    }
    hr = BuildSpaces(sorted);
    if (FAILED(hr)) {
        // Some names may already be defined, so both spaces are dropped rather than left partly
        // filled.
        UnloadScenarioVariables();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

void UnloadScenarioVariables()
{
    ReleaseGlobalVariables();
    g_LocalScenarioVariable.Release();
}

LONG* FindScenarioVariable(const char* name)
{
    // A local variable hides a global one of the same name. HasName is asked first because
    // FindSlot would report an error for each name that is only global.
    if (g_LocalScenarioVariable.HasName(name))
        return g_LocalScenarioVariable.FindSlot(name);
    return FindGlobalVariable(name);
}

LONG GetScenarioVariableId(const LONG* slot)
{
    const LONG local = g_LocalScenarioVariable.IndexOfSlot(slot);
    // Adds the flag that tells local ids from global ones: local slot 5 becomes 5 |
    // SCENARIO_VARIABLE_LOCAL_ID.
    if (local >= 0)
        return local | static_cast<LONG>(SCENARIO_VARIABLE_LOCAL_ID);
    return GetGlobalVariableIndex(slot);
}

bool CheckScenarioVariable(const LONG* slot, const SourceLocation& where)
{
    // Only for the messages; in a 64-bit build this keeps just the low half of the address.
    const DWORD address = static_cast<DWORD>(reinterpret_cast<uintptr_t>(slot));
    const LONG id = GetScenarioVariableId(slot);
    if (id < 0) {
        DebugMessageBox(where, nullptr, 0, nullptr, "シナリオ変数 0x%08x は存在していません。", address);
        return false;
    }
    const DWORD index = static_cast<DWORD>(id) & SCENARIO_VARIABLE_SLOT_MASK;
    const char* name = (id & SCENARIO_VARIABLE_LOCAL_ID) ? g_LocalScenarioVariable.NameOf(index)
                                                         : GetGlobalVariableName(index);
    // An address inside a space is not enough: a slot without a name is refused too.
    if (!name) {
        DebugMessageBox(where, nullptr, 0, nullptr, "シナリオ変数 0x%08x (ix=0x%08x) は名前が存在していません。",
                        address, static_cast<DWORD>(id));
        return false;
    }
    return true;
}
