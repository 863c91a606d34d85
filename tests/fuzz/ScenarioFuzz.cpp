// The scenario's variable definition file.
#include "Common/ScenarioControl/VariableDefinitionFile.h"
#include "Lib/app/File.h"
#include "Lib/user/compiler/UmeVariableDataBase.h"
#include "fixtures/VariableDefinitionWriter.h"
#include "fuzz/FuzzTarget.h"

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

}  // namespace

HOSHIZUE_FUZZ_TARGET(VariableDefinitions, RunVariableDefinitions, VariableDefinitionSeeds);
