// The scenario's files: the variable definition file and the compiled scripts.
#include <filesystem>
#include <string>

#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/ScenarioControl/VariableDefinitionFile.h"
#include "Lib/app/File.h"
#include "Lib/user/compiler/UmeVariableDataBase.h"
#include "fixtures/Cd3Source.h"
#include "fixtures/VariableDefinitionWriter.h"
#include "fuzz/FuzzTarget.h"
#include "support/DataFolder.h"

namespace {

void RunVariableDefinitions(const BYTE* data, size_t size)
{
    const CFuzzFile file(data, size);
    CPartialFile window;
    if (FAILED(window.Open(file.Handle(), static_cast<LONG>(size))))
        return;
    CUmeVariableDataBase definitions;
    ReadVariableDefinitions(&window, &definitions);
}

std::vector<std::vector<BYTE>> VariableDefinitionSeeds()
{
    return {EncodeVariableDefinitions({{1, "flag"}, {0x8001, "local"}, {19, "Ending"}}),
            EncodeVariableDefinitions({})};
}

// Frames kept by calls with parameters; later frame references read the newest.
constexpr size_t kFrameLimit = 4;

// The command's arguments as a handler takes them, each read as every kind;
// the strings are tried as the names that jumps and calls look up.
void ReadArguments(CTWork_Scenario& scenario, DWORD count)
{
    CParamCtrl3 arguments(&scenario.Params());
    if (FAILED(SetupCommandArguments(&arguments, &scenario, count)))
        return;
    const DWORD last = scenario.Reader().CodeOffset();
    for (DWORD i = 0; i < arguments.Count(); ++i) {
        LONG value = 0;
        arguments.GetInt(i, &value);
        arguments.Resolve(i);
        if (const char* const name = arguments.OptionalString(i)) {
            scenario.Params().JumpToLabel(name);
            scenario.Params().JumpToSubLabel(name);
            scenario.Params().JumpToReturnLabel(name);
        }
    }
    scenario.Params().Seek(last);
}

// Every entry of the three tables found again by its name.
void FindEveryLabel(CTWork_Scenario& scenario)
{
    const CCdReader3Factor& file = *scenario.Reader().File();
    for (const CdLabelTable table : {CD_LABELS, CD_FUNCTIONS, CD_RETURN_POINTS}) {
        for (DWORD i = 0; i < file.EntryCount(table); ++i) {
            const BYTE* const entry = file.Entries(table)[i];
            const std::string name(reinterpret_cast<const char*>(LabelEntryName(entry)), LabelEntryNameLength(entry));
            FindLabelOffset(file.Entries(table), file.EntryCount(table), name.c_str());
        }
    }
}

// The script as the scenario task takes it: loaded by name from the scenario
// archive, then command after command from the first to the end of the code,
// each with its stored count of arguments, first as a call's frame.
void RunScript(const std::vector<BYTE>& bytes)
{
    const DataFolder folder;
    std::filesystem::create_directories(folder.Host("CDFiles"));
    folder.WriteBytes("CDFiles/fuzz.cd3", bytes);
    CScenarioVariable global;
    CScenarioVariable local;
    CTWork_Scenario scenario;
    if (FAILED(global.Create(GLOBAL_SCENARIO_VARIABLE_COUNT)) || FAILED(local.Create(LOCAL_SCENARIO_VARIABLE_COUNT)) ||
        FAILED(scenario.Init(&global, &local, SCENARIO_VARIABLE_LOCAL_ID)) || FAILED(scenario.LoadFile("fuzz")))
        return;
    FindEveryLabel(scenario);
    CParamAccess3& params = scenario.Params();
    for (DWORD at = 0;;) {
        const WORD count = scenario.Reader().Current().ArgumentCount();
        if (params.FrameCount() == kFrameLimit)
            params.PopFrame();
        params.PushFrame();
        params.Seek(at);
        ReadArguments(scenario, count);
        scenario.Reader().NextCommand();
        // Back at the start: the end of the code was passed.
        if (scenario.Reader().CodeOffset() <= at)
            break;
        at = scenario.Reader().CodeOffset();
    }
}

void RunCompiledScenario(const BYTE* data, size_t size)
{
    RunScript(std::vector<BYTE>(data, data + size));
}

void RunCompiledScenarioResealed(const BYTE* data, size_t size)
{
    Cd3Image image = Cd3Image::Laid(std::vector<BYTE>(data, data + size));
    image.Reseal();
    RunScript(image.bytes);
}

// Every kind of argument record, strings at offsets and at the data cursor,
// frame references, and names in all three tables.
const char kScriptSource[] = R"(
*start
33 v:1 7
7 1 "text" ~"more" v:0x8001 -5
@sub
12 p:0 c:1 s:3 d:2 r:1
&back
13/2 "start" "back" rec:2:1,2,3
*あいう
9/1 "sub" ~"" raw:4:0:9 p:7
102 30000 0
)";

std::vector<std::vector<BYTE>> CompiledScenarioSeeds()
{
    return {CompileCd3Source(kScriptSource).Build().bytes, Cd3Script().Build().bytes};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(VariableDefinitions, RunVariableDefinitions, VariableDefinitionSeeds);
HOSHIZUE_FUZZ_TARGET(CompiledScenario, RunCompiledScenario, CompiledScenarioSeeds);
HOSHIZUE_FUZZ_TARGET(CompiledScenarioResealed, RunCompiledScenarioResealed, CompiledScenarioSeeds);
