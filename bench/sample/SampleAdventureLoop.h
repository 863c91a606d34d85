/*
 * Brings up the game's global subsystems in a fixed order, hands the task tree's root to the new
 * game, and takes everything down again on destruction. A derived loop calls StartAdventure once
 * the base is Prepared and passes its result to Finish. It then runs Frame until RunningAdventure,
 * or a check of its own, finds the state it wants. The subsystems are process-wide globals, so two
 * such loops must not be alive together.
 */
#pragma once
// The adventure's loop over the sample installation, for a benchmark that
// measures its frames: fonts, the save folder, the variables, the skins, the
// display objects, the sound on its null output, the transitions and the wait
// screen, then a new game from the derived loop's own "main", its pictures
// loaded and its first lines run out.

#include <filesystem>
#include <functional>
#include <vector>

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/AppFolders.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/GameConstString.h"
#include "Common/InitialTask.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/ScenarioControl/ParamAccess3.h"
#include "Common/ScenarioControl/ScenarioVariables.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/Tasks/WaitScreen.h"
#include "Common/TextControl/FontTable.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Game/AdvPart/AdvPart.h"
#include "Game/AdvPart/Adventure.h"
#include "Lib/app/File.h"
#include "Platform/DSound/DSoundTesting.h"
#include "bench/sample/SampleBenchLoop.h"
#include "support/TempFolder.h"

class SampleAdventureLoop : public SampleBenchLoop {
public:
    SampleAdventureLoop(const SampleAdventureLoop&) = delete;
    SampleAdventureLoop& operator=(const SampleAdventureLoop&) = delete;

protected:
    explicit SampleAdventureLoop(const char* name) : SampleBenchLoop(name) {}
    // Runs whether StartAdventure finished, stopped at a step or was never called. The base's
    // window and data folder are still alive here, since base members are destroyed after this
    // body.
    ~SampleAdventureLoop()
    {
        // The task tree goes before the managers its tasks work with. A derived destructor may
        // already have reset the pointer, and then this does nothing.
        g_TaskController.reset();
        g_UIControl.DestroyRoot();
        // The stack was initialised over GlobalSoundManager, so it is released before it.
        g_SoundStack.Release();
        GlobalSoundManager.Release();
        g_AdvObjectManager.Release();
        ReleaseTransManager();
        ReleaseScreenWorkTexture();
        ReleaseWindowSkins();
        g_ThreadWorker.Stop();
        ShutdownSound();
        // Undoes the switch made in StartAdventure, which would otherwise stay on for whatever
        // runs next in the process.
        DSoundUseNullOutput(false);
        ReleaseFonts();
        UnloadScenarioVariables();
        g_LocalSceneParam.Reset();
    }

    // The step that failed, or null; the new game then starts on the next frame.
    const char* StartAdventure(const std::vector<BYTE>& main)
    {
        // Four built-in rows, closed by a row with FACE_ID_END as the end mark.
        const SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                         g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        std::filesystem::create_directories(m_data.Host("CDFiles"));
        m_data.WriteBytes("CDFiles/main.cd3", main);
        std::filesystem::create_directories(m_saves.Host(""));
        CPartialFile definitions;
        DWORD job = 0;
        g_SystemInf.SetScreenEffectEnabled(true);
        // Chosen before the sound step below calls InitSound.
        DSoundUseNullOutput(true);
        // The table only stores the steps; they run in the loop below, in this order. Their
        // lambdas capture locals by reference, so they must not outlive this call.
        const struct {
            const char* name;
            std::function<bool()> run;
        } steps[] = {
            {"fonts", [&] { return SUCCEEDED(RegisterFontRows(m_data.Game("").c_str(), rows)); }},
            {"save folder", [&] { return SetAppFolder(AppFolder::Save, m_saves.Game("").c_str()); }},
            {"variables",
             [&] {
                 return SUCCEEDED(OpenArchiveContent(&definitions, GetGameConstString(GCS_SCENARIO_ARCHIVE),
                                                     GetGameConstString(GCS_VARIABLE_DEFINITIONS), nullptr)) &&
                        SUCCEEDED(LoadVariableDefinitions(&definitions));
             }},
            {"skins",
             [&] {
                 // The skins load on the worker thread that the base constructor started. The wait
                 // blocks until the job ends, and the poll then tells whether it succeeded; a
                 // failed start skips both.
                 return SUCCEEDED(StartWindowSkinInit(&job)) && g_ThreadWorker.WaitJob(job) == TWR_OK &&
                        SUCCEEDED(PollWorkerJob(job));
             }},
            {"objects",
             [&] {
                 return SUCCEEDED(g_AdvObjectManager.Initialize(800, 600, g_TaskController.get(), &g_Graphics, 10));
             }},
            {"sound",
             [&] {
                 return InitSound(m_graphics.Window()) &&
                        SUCCEEDED(GlobalSoundManager.Initialize(g_TaskController.get(), true)) &&
                        RegisterSoundBanks(&GlobalSoundManager) && RegisterSoundTypes(&GlobalSoundManager) &&
                        SUCCEEDED(g_SoundStack.Initialize(&GlobalSoundManager));
             }},
            {"transitions", [] { return SUCCEEDED(CreateScreenWorkTexture()) && SUCCEEDED(InitTransManager()); }},
            {"wait screen", [] { return SUCCEEDED(CreateWaitScreen()) && SUCCEEDED(ShowWaitScreen(0)); }},
        };
        // Stops at the first failure, with the later steps not run and the root still idle. The
        // names are string literals, so the returned pointer stays valid.
        for (const auto& step : steps)
            if (!step.run())
                return step.name;
        ResetAutoSaveState();
        g_StartSlot = 0;
        // Replaces the idle function the base gave the root. Nothing runs yet: the next Frame
        // calls the controller, which enters Initial_Restart.
        g_TaskController->Root()->SetMoveFunc(Initial_Restart, nullptr);
        return nullptr;
    }

    // The running adventure's work, or null.
    static AdvPart::CTWork_Adventure* RunningAdventure()
    {
        // Each test guards the next: the root must hold the adventure part's work, that work must
        // have an adventure task, and the task must have reached RunningState. While the game is
        // still starting the answer is null, so a caller can ask after every frame. The controller
        // itself must exist.
        CTWork_AdvPart* part = nullptr;
        AdvPart::CTWork_Adventure* adventure = nullptr;
        if (GetTaskWorkAs(g_TaskController->Root(), &part) != S_OK || !part->adventureTask ||
            GetAdventureWorkOfTask(part->adventureTask, &adventure) != S_OK ||
            part->adventureTask->Function() != AdvPart::RunningState)
            return nullptr;
        return adventure;
    }

private:
    // A folder apart from the installation's data, so saves do not mix with the sample files.
    TempFolder m_saves;
};
