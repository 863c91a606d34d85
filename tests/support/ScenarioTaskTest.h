#pragma once
// A scenario task under the real task controller, with compiled scripts
// written as loose files of the scenario archive in a data folder of its own,
// and the game's two variable spaces made anew at their sizes.

#include <string>

#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/ScenarioControl/ScenarioTask.h"
#include "Common/ScenarioControl/ScenarioVariable.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "fixtures/Cd3Writer.h"
#include "support/DataFolder.h"
#include "support/TaskTreeTest.h"

// Reads an image through a file of the folder.
inline HRESULT ReadCd3Image(const TempFolder& folder, const Cd3Image& image, CCdReader3Factor* reader)
{
    folder.WriteBytes("image.cd3", image.bytes);
    HANDLE handle = INVALID_HANDLE_VALUE;
    const HRESULT hr = OpenFileHandle(&handle, folder.Game("image.cd3").c_str(), true, false, false);
    return FAILED(hr) ? hr : reader->Read(handle);
}

class ScenarioTaskTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        g_LocalSceneParam.Reset();
        ASSERT_EQ(CreateGlobalVariables(GLOBAL_SCENARIO_VARIABLE_COUNT), S_OK);
        ASSERT_EQ(local.Create(LOCAL_SCENARIO_VARIABLE_COUNT), S_OK);
    }
    void TearDown() override
    {
        TaskTreeTest::TearDown();
        g_LocalSceneParam.Reset();
        local.Release();
    }

    // The script as "<name>.cd3" of the scenario archive.
    void Install(const std::string& name, const Cd3Script& script) const { Install(name, script.Build()); }
    void Install(const std::string& name, const Cd3Image& image) const
    {
        std::filesystem::create_directories(folder.Host("CDFiles"));
        folder.WriteBytes("CDFiles/" + name + ".cd3", image.bytes);
    }
    void Remove(const std::string& name) const { std::filesystem::remove(folder.Host("CDFiles/" + name + ".cd3")); }

    // The task at the top level with the table, the file loaded at offset 0.
    void Start(const ScriptCommandHandler* table, DWORD count, const char* file)
    {
        ASSERT_EQ(CreateScenarioTask(&scenario, nullptr, 100, &global, &local, SCENARIO_VARIABLE_LOCAL_ID, table,
                                     count, this),
                  S_OK);
        ShowTask(scenario);
        // The controller takes the new task in before its first run.
        Controller().Run();
        if (file) {
            ASSERT_EQ(ScenarioLoadFile(scenario, file, 0), S_OK);
        }
    }
    CTWork_Scenario* Scenario()
    {
        CTWork_Scenario* work = nullptr;
        EXPECT_EQ(GetScenarioTaskWork(scenario, &work), S_OK);
        return work;
    }
    DWORD Position() { return Scenario()->Reader().CodeOffset(); }

    DataFolder folder;
    CScenarioVariable& global = *GetGlobalVariables();
    CScenarioVariable& local = g_LocalScenarioVariable;
    CTaskInfo* scenario = nullptr;
};
