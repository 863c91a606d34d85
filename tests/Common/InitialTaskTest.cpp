/*
 * Drives the root task through the start-up and restart steps and checks which step follows, what
 * happens to the save files and which errors are reported. Most tests install a step with
 * SetMoveFunc(), run it through Step() or Restart(), and then look at the task's function and the
 * global state. Further tests take the screen work and bloom textures through device resets, and
 * hold a worker job open to watch the waiting step. The last fixture uses the real main window and
 * runs whole frames, to show how the logo's delay behaves while minimised.
 */
#include "Common/InitialTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Game/AdvPart/AdvPart.h"
#include "Game/LogoPart/LogoPart.h"
#include "Game/slgpart/BloomTexture.h"
#include "Common/MainLoop.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Lib/app/ThreadWorker.h"
#include "support/GraphicsTestDevice.h"
#include "support/Event.h"
#include "support/MainWindowTest.h"
#include "support/TestJob.h"
#include "support/TaskTreeTest.h"
#include "support/TempFolder.h"

namespace {

// Handed to CreateTaskWork() wherever a test needs a CTWork_Initial attached to the root task.
const CTaskWorkAlloc<CTWork_Initial> kInitialWork;

class InitialTaskTest : public TaskTreeTest {
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        ASSERT_EQ(device.Create(), D3D_OK);
        // Save files go to the temporary folder, so the tests can read, damage and delete slots by
        // file name.
        ASSERT_TRUE(SetAppFolder(AppFolder::Save, folder.Game("").c_str()));
        // The start steps refuse to run while a work is attached to the root task, so each test
        // begins without one.
        ReleaseTaskWork(Root());
        g_SaveDataHeader = SaveDataHeader{};
        g_StartSlot = 0;
    }
    void TearDown() override
    {
        ReleaseTaskWork(Root());
        g_StartSlot = 0;
        g_PlayTimeCounting = false;
        // The save folder setting is cleared here, while the temporary folder it names still
        // exists; that member is destroyed after TearDown().
        SetAppFolder(AppFolder::Save, "");
        TaskTreeTest::TearDown();
    }

    // Runs the root task's current step once.
    int Step()
    {
        // Starts as a failure, so a call that leaves the result alone counts as a failed step.
        int result = TaskError;
        Root()->CallTaskFunction(&result, Root());
        return result;
    }
    // Runs steps from the restart until the adventure part is installed or a
    // step fails; answers the steps that ran.
    std::vector<TaskFunction> Restart(UINT slot)
    {
        g_StartSlot = slot;
        Root()->SetMoveFunc(Initial_Restart, nullptr);
        std::vector<TaskFunction> ran;
        // The limit of ten steps keeps a step that never hands over from hanging the test.
        while (Root()->Function() != TMakeAdvPart && ran.size() < 10) {
            // Noted before it runs, so a failing step is the last entry of the answer.
            ran.push_back(Root()->Function());
            if (Step() != TaskContinue)
                break;
        }
        return ran;
    }

    // Slot n saved with a play time that tells the slots apart.
    void SaveSlot(UINT n, ULONGLONG playTime)
    {
        // This changes the live header too. Tests that check a restored play time set another
        // value or save another slot afterwards, so a leftover cannot pass for a load.
        g_SaveDataHeader.playTime = playTime;
        ASSERT_EQ(SaveLocalSaveBlank(n), S_OK);
    }
    bool Exists(UINT n) const { return GetLocalSaveAttributes(n) != INVALID_FILE_ATTRIBUTES; }
    std::vector<BYTE> Slot(const char* name) const { return folder.ReadBytes(name); }

    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64}, &g_Graphics};
    TempFolder folder;
};

TEST_F(InitialTaskTest, NewGameForgetsTheGameAndTheRetrySlot)
{
    // The working slot, an auto save, a skin name and a play time are all put in place first, so
    // that each check below sees a real change.
    SaveSlot(LOCAL_SAVE_WORKING_SLOT, 5);
    ASSERT_EQ(RequestAutoSave(AUTO_SAVE_SITUATION_CHOICE), S_OK);
    ASSERT_EQ(GetAutoSaveCount(), 1u);
    ASSERT_EQ(g_AdvTextInfoPack.SetSkinName("Sepia"), S_OK);
    g_SaveDataHeader.playTime = 1234;

    const std::vector<TaskFunction> expected = {Initial_Restart, SaveDataNew, Initial_RestartEnd};
    // Slot 0 selects a new game: the restart goes through SaveDataNew and has no
    // Initial_RestartWait step.
    EXPECT_EQ(Restart(0), expected);
    EXPECT_FALSE(Exists(LOCAL_SAVE_WORKING_SLOT));
    EXPECT_EQ(GetAutoSaveCount(), 0u);
    EXPECT_EQ(g_SaveDataHeader.playTime, 0u);
    EXPECT_STREQ(g_AdvTextInfoPack.GetSkinName(), "Normal");
    EXPECT_TRUE(exitBoxes.empty());
}

TEST_F(InitialTaskTest, ContinuingBringsBackTheSlotAndItsRetryPoint)
{
    SaveSlot(LOCAL_SAVE_WORKING_SLOT, 11);
    SaveSlot(7, 70);
    // The companion of slot 7 now holds play time 11. The working slot is then overwritten with 22
    // and the header set to 999, so the old retry point can return only from the companion and
    // play time 70 only from slot 7.
    ASSERT_EQ(CopyWorkingSaveToCompanion(7), S_OK);
    SaveSlot(LOCAL_SAVE_WORKING_SLOT, 22);
    g_SaveDataHeader.playTime = 999;

    const std::vector<TaskFunction> expected = {Initial_Restart, SaveDataRestore, Initial_RestartWait,
                                                Initial_RestartEnd};
    EXPECT_EQ(Restart(7), expected);
    EXPECT_EQ(g_SaveDataHeader.playTime, 70u);
    // File 054 is the working slot and 071 the companion of slot 7; equal bytes show that the
    // retry point with play time 11 replaced the one with 22.
    EXPECT_EQ(Slot("HoshizueTrial054.bin"), Slot("HoshizueTrial071.bin"));

    // Slot 7 without a companion: no retry point belongs to it.
    ReleaseTaskWork(Root());
    ASSERT_TRUE(DeleteLocalSave(7 + LOCAL_SAVE_COMPANION_OFFSET));
    // A missing companion is no error: the same four steps run, but the working slot is removed,
    // so no retry point of another game stays behind.
    EXPECT_EQ(Restart(7), expected);
    EXPECT_FALSE(Exists(LOCAL_SAVE_WORKING_SLOT));
}

TEST_F(InitialTaskTest, ContinuingFromTheRetrySlotCopiesNoCompanion)
{
    SaveSlot(LOCAL_SAVE_WORKING_SLOT, 33);
    const std::vector<BYTE> retry = Slot("HoshizueTrial054.bin");

    // The slot to load is itself the working slot. The usual four steps run, and the file must
    // survive them unchanged, neither deleted nor overwritten for want of a companion.
    EXPECT_EQ(Restart(LOCAL_SAVE_WORKING_SLOT).size(), 4u);
    EXPECT_EQ(Root()->Function(), TMakeAdvPart);
    EXPECT_EQ(g_SaveDataHeader.playTime, 33u);
    EXPECT_EQ(Slot("HoshizueTrial054.bin"), retry);
}

TEST_F(InitialTaskTest, DamagedSlotEndsTheRunWithTheSaveError)
{
    SaveSlot(LOCAL_SAVE_WORKING_SLOT, 1);
    SaveSlot(9, 90);
    ASSERT_EQ(CopyWorkingSaveToCompanion(9), S_OK);
    SaveSlot(LOCAL_SAVE_WORKING_SLOT, 2);
    const std::vector<BYTE> retry = Slot("HoshizueTrial054.bin");
    std::vector<BYTE> damaged = Slot("HoshizueTrial009.bin");
    // One flipped bit in the middle of the file is enough for the load to be refused.
    damaged[damaged.size() / 2] ^= 0x40;
    folder.WriteBytes("HoshizueTrial009.bin", damaged);

    const std::vector<TaskFunction> expected = {Initial_Restart, SaveDataRestore};
    EXPECT_EQ(Restart(9), expected);
    EXPECT_EQ(Root()->Function(), SaveDataRestore);
    // Slot 9 has an intact companion with play time 1. It must not be copied once the slot itself
    // has failed, so the retry point with play time 2 stays.
    EXPECT_EQ(Slot("HoshizueTrial054.bin"), retry);
    EXPECT_NE(g_SaveDataHeader.playTime, 90u);
    EXPECT_EQ(reports.Count("ExitErrorReprot entry : error=4, type=3, code=0x8007049c"), 1u);
}

TEST_F(InitialTaskTest, PartWorkStillAttachedRefusesBothStarts)
{
    for (const TaskFunction start : {Initial_Start, Initial_Restart}) {
        ASSERT_NE(CreateTaskWork(Root(), DeleteTaskWork, &kInitialWork, "CTWork_Initial"), nullptr);
        Root()->SetMoveFunc(start, nullptr);
        EXPECT_EQ(Step(), TaskError);
        // A refused start leaves the task on the same step and the work attached, so the test
        // releases the work before trying the other start.
        EXPECT_EQ(Root()->Function(), start);
        ReleaseTaskWork(Root());
    }
    EXPECT_EQ(reports.Count("タスクのワークが設定されたままです。"), 2u);
}

TEST_F(InitialTaskTest, TheScreenWorkTextureComesBackAfterADeviceReset)
{
    ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
    ASSERT_NE(g_ScreenWorkTexture, nullptr);
    // Made again, the earlier one goes: one texture of 1024 x 1024 in video memory at a time.
    const UINT left = device.Device()->GetAvailableTextureMem();
    ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
    // Equal free memory before and after shows that the second call let go of the first texture.
    EXPECT_EQ(device.Device()->GetAvailableTextureMem(), left);

    device.LoseDevice();
    ASSERT_EQ(g_Graphics.RestoreLostDevice(true), S_OK);
    // One reset is enough, so the texture gave up its video memory beforehand; Direct3D 9 refuses
    // to reset a device while such resources remain.
    EXPECT_EQ(D3D9ResetCallCount(device.Device()), 1u);
    ASSERT_NE(g_ScreenWorkTexture->GetTexture(), nullptr);
    EXPECT_EQ(g_ScreenWorkTexture->GetEdge(), 1024u);

    // Usable: it takes the back buffer's picture.
    ASSERT_EQ(device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3366CC, 1.0f, 0), D3D_OK);
    ASSERT_EQ(g_Graphics.CopyBackBufferToTexture(g_ScreenWorkTexture), S_OK);
    const std::vector<DWORD> texels = ReadTexels(g_ScreenWorkTexture->GetTexture());
    ASSERT_EQ(texels.size(), 1024u * 1024u);
    // Row 63, column 63 is texel 64575, the far corner of the 64 x 64 back buffer, so the copy
    // covered the full picture. The mask drops alpha, which is not compared.
    EXPECT_EQ(texels[63 * 1024 + 63] & 0xFFFFFF, 0x3366CCu);

    ReleaseScreenWorkTexture();
    EXPECT_EQ(g_ScreenWorkTexture, nullptr);
}

TEST_F(InitialTaskTest, TheBloomTexturesComeBackAfterADeviceReset)
{
    ASSERT_EQ(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture), S_OK);
    const UINT left = device.Device()->GetAvailableTextureMem();
    // Made textures are never made again over themselves.
    EXPECT_EQ(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture), E_INVALIDARG);
    // Still null, so this refusal is not about a texture already made; the graphics object is what
    // is missing.
    CVTexture* spare = nullptr;
    EXPECT_EQ(CreateBloomTextures(nullptr, &spare, &spare), E_INVALIDARG);
    // Neither refused call may take video memory or release the pair already made.
    EXPECT_EQ(device.Device()->GetAvailableTextureMem(), left);

    device.LoseDevice();
    ASSERT_EQ(g_Graphics.RestoreLostDevice(true), S_OK);
    for (const UINT index : {0u, 1u}) {
        ASSERT_NE(GetBloomTexture(index), nullptr);
        EXPECT_NE(GetBloomTexture(index)->GetTexture(), nullptr);
    }
    ReleaseBloomTextures();
    EXPECT_EQ(GetBloomTexture(0), nullptr);
}

TEST_F(InitialTaskTest, TheScreenWorkAndBloomTexturesLetTheDeviceResetAndComeBackTogether)
{
    ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
    ASSERT_EQ(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture), S_OK);
    // The pointers are kept across the resets: the CTexture objects must stay in place while only
    // the Direct3D textures inside them are released and made again.
    const CTexture* const textures[] = {g_ScreenWorkTexture, GetBloomTexture(0), GetBloomTexture(1)};
    const auto allMade = [&] {
        return std::all_of(std::begin(textures), std::end(textures),
                           [](const CTexture* t) { return t->GetTexture() != nullptr; });
    };
    const UINT left = device.Device()->GetAvailableTextureMem();

    // The device refuses a reset while any of them holds video memory.
    ASSERT_EQ(g_Graphics.Reset(CGraphics::MODE_WINDOWED, true), S_OK);
    EXPECT_TRUE(allMade());

    // A lost device whose first reset fails: they come back with the next one, once each.
    device.LoseDevice();
    // The failure comes after the textures were let go for the reset, so the retry must still know
    // that they have to be made again.
    D3D9FailNextResets(device.Device(), 1, D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(g_Graphics.RestoreLostDevice(true), D3DERR_DRIVERINTERNALERROR);
    ASSERT_EQ(g_Graphics.RestoreLostDevice(true), S_OK);
    EXPECT_TRUE(allMade());
    // A texture made twice, once for each attempt, would leave less free memory than before.
    EXPECT_EQ(device.Device()->GetAvailableTextureMem(), left);

    ReleaseBloomTextures();
    ReleaseScreenWorkTexture();
}

TEST_F(InitialTaskTest, WaitStepGoesOnOnlyOnceTheJobIsDone)
{
    ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
    auto* const work =
        dynamic_cast<CTWork_Initial*>(CreateTaskWork(Root(), DeleteTaskWork, &kInitialWork, "CTWork_Initial"));
    ASSERT_NE(work, nullptr);
    JobTrace trace;
    Event release;
    // Queues a job that blocks until the event is set. It has two outcomes: result is what the job
    // function returns, and stored is what it leaves through SetResult(). The last callback sets
    // the event, so a blocked job can be let go when it is cancelled.
    const auto queue = [&](DWORD result, HRESULT stored) {
        std::unique_ptr<IThreadJob> job = MakeJob(
            trace,
            [&release, result, stored](IThreadJobHandlerInterface& handler) {
                WaitForSingleObject(release.handle, INFINITE);
                handler.SetResult(static_cast<DWORD>(stored));
                return result;
            },
            [&release] { SetEvent(release.handle); });
        ASSERT_EQ(QueueWorkerJob(&work->jobId, job, 1000), S_OK);
        // The second argument is the step to go to once the job is done.
        Root()->SetMoveFunc(Initial_WaitJob, Initial_LoadTables);
    };

    // The event is not set yet, so the job cannot have finished and the first step must stay on
    // Initial_WaitJob.
    queue(THREAD_JOB_SUCCESS, S_OK);
    EXPECT_EQ(Step(), TaskContinue);
    EXPECT_EQ(Root()->Function(), Initial_WaitJob);
    SetEvent(release.handle);
    // Waits for the worker itself, so the next step meets a finished job whatever the thread
    // timing.
    ASSERT_EQ(g_ThreadWorker.WaitJob(work->jobId), TWR_OK);
    EXPECT_EQ(Step(), TaskContinue);
    EXPECT_EQ(Root()->Function(), Initial_LoadTables);
    EXPECT_EQ(work->jobId, 0u);

    // The event is still set from the first job, so this one runs straight through. The report
    // must carry the stored value, 0x80070005, and not the returned 13.
    queue(13, E_ACCESSDENIED);
    ASSERT_EQ(g_ThreadWorker.WaitJob(work->jobId), TWR_OK);
    EXPECT_EQ(Step(), TaskError);
    EXPECT_EQ(reports.Count("code=0x80070005"), 1u);

    // Ending the part cancels a job still queued or running: it is gone at once.
    ResetEvent(release.handle);
    // With the event reset, the job can end only through the cancellation, and the deletion must
    // be counted by the time ReleaseTaskWork() returns.
    queue(THREAD_JOB_SUCCESS, S_OK);
    const int deletions = trace.deletions;
    ReleaseTaskWork(Root());
    EXPECT_EQ(trace.deletions, deletions + 1);
    g_ThreadWorker.Stop();
}

// The logo starts only once more than one second of run time has passed,
// also when the raw time wraps round.
TEST_F(InitialTaskTest, LogoWaitsForMoreThanOneSecondOfRunTime)
{
    // The elapsed time is an unsigned 32-bit difference. From 0xFFFFFF00 to 0x2E8 it is 0x100 +
    // 0x2E8 = 1000, which is not yet more than a second; 0x2E9 gives 1001 and hands over.
    const struct {
        DWORD start;
        DWORD now;
        bool handsOver;
    } cases[] = {
        {500, 500, false},          {500, 1500, false},      {500, 1501, true},
        {0xFFFFFF00, 0x2E8, false}, {0xFFFFFF00, 0x2E9, true},
    };
    for (const auto& c : cases) {
        auto* const work =
            dynamic_cast<CTWork_Initial*>(CreateTaskWork(Root(), DeleteTaskWork, &kInitialWork, "CTWork_Initial"));
        ASSERT_NE(work, nullptr);
        work->startTime = c.start;
        g_FrameTimer.totalRaw = c.now;
        Root()->SetMoveFunc(Initial_End, nullptr);
        EXPECT_EQ(Step(), TaskContinue);
        EXPECT_EQ(Root()->Function() == TMakeLogoPart, c.handsOver) << c.start << " " << c.now;
        // Handing over also releases the work, which the next part needs because a work still
        // attached is refused. While waiting, it must stay, since it holds the start time.
        EXPECT_EQ(Root()->Work() == nullptr, c.handsOver);
        ReleaseTaskWork(Root());
    }
}

class InitialGateTest : public MainWindowTest {};

// Time spent minimised does not count: the run time only grows with frames.
TEST_F(InitialGateTest, MinimisedWindowHoldsTheLogoBack)
{
    ReleaseTaskWork(Root());
    auto* const work =
        dynamic_cast<CTWork_Initial*>(CreateTaskWork(Root(), DeleteTaskWork, &kInitialWork, "CTWork_Initial"));
    ASSERT_NE(work, nullptr);
    const DWORD start = g_FrameTimer.totalRaw;
    work->startTime = start;
    Root()->SetMoveFunc(Initial_End, nullptr);

    CloseWindow(g_MainWindow);
    PumpMessages();
    // While the window is minimised the main loop waits for messages instead of running frames, so
    // the run time stands still.
    EXPECT_TRUE(ShouldWaitForMessage());
    Step(5000);
    OpenIcon(g_MainWindow);
    PumpMessages();

    int frames = 0;
    // The limit of 100 frames ends the test if the logo never starts.
    while (Root()->Function() == Initial_End && frames < 100) {
        ASSERT_TRUE(RunFrame());
        ++frames;
    }
    EXPECT_EQ(Root()->Function(), TMakeLogoPart);
    // Had the 5000 spent minimised been counted, the gate would have opened on one of the first
    // frames; needing more than ten shows that the second was built up from frames.
    EXPECT_GT(frames, 10);
    EXPECT_GT(g_FrameTimer.totalRaw - start, INITIAL_MINIMUM_TIME);
}

}  // namespace
