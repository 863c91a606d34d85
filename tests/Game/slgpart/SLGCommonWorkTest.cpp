/*
 * Checks the helpers that the map tasks share, from the fixed-point counters up to the making of a
 * whole task. Family joins a parent and a child without a task tree and logs what the child
 * reports upwards, which is how hiding, release and messages are observed. The scene tests need a
 * real device because they capture state blocks, and the maker test runs in a task tree. Several
 * helpers depend on order: a kill only marks the task, and the following step carries it out.
 */
#include "Game/slgpart/SLGCommonWork.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/main.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGScene.h"
#include "Game/slgpart/SLGUtils.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"
#include "support/ReportRecorder.h"

namespace {

TEST(SLGRampTest, EqualEndsFinishAtOnceAndAnOvershootLandsOnTheTarget)
{
    SLGRamp ramp{};
    StartLinearCounter(ramp, 400, 90, 90);
    EXPECT_EQ(ramp.remaining, 0);
    // The value is 16.16 fixed point, so the shift by 16 gives the whole part.
    EXPECT_EQ(ramp.value >> 16, 90);
    EXPECT_EQ(StepLinearCounter(ramp, 16), 0);

    StartLinearCounter(ramp, 200, 0, 255);
    EXPECT_EQ(ramp.step, SLG_RAMP_255_IN_200MS);
    // The step is per millisecond: 150 * 83558 is 12533700, or 191 in whole units, still short of
    // 255.
    EXPECT_EQ(StepLinearCounter(ramp, 150), 1);
    EXPECT_LT(ramp.value >> 16, 255);
    EXPECT_EQ(StepLinearCounter(ramp, 150), 0);
    // Now 300 ms have passed in a ramp of 200. Adding steps would overshoot, and even exactly 200
    // of them give 16711600, 80 below the target, so the end value has to be assigned.
    EXPECT_EQ(ramp.value, 255 << 16);
    EXPECT_EQ(ramp.remaining, 0);
}

TEST(SLGRampTest, TheStoredStepsAreTheComputedOnes)
{
    const LONG steps[] = {SLG_RAMP_255_IN_200MS, SLG_RAMP_255_IN_400MS, SLG_RAMP_255_IN_800MS,
                          SLG_RAMP_255_IN_600MS, SLG_RAMP_255_IN_1200MS, SLG_RAMP_255_IN_3000MS};
    // Each is 255 * 65536 divided by the duration and cut to a whole number, for example 16711680
    // / 800 = 20889.6, stored as 20889.
    const LONG expected[] = {83558, 41779, 20889, 27852, 13926, 5570};
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(steps[i], expected[i]) << i;
}

class RecordingWork : public CWork_SlgCommon {};

// A parent whose notify function records the messages it gets, with the requests' records.
struct Family {
    Family()
    {
        // The function captures nothing, so it can reach the logs only because they are static.
        // All families therefore share them.
        parent.SetNotifyFunc([](CTaskInfo*, UINT message, LPARAM parameter) {
            Log().push_back(message);
            // The record is copied, so a test can read it after the call that sent it has
            // returned.
            if (message == TASK_NOTIFY_REQUEST)
                Requests().push_back(*reinterpret_cast<const TaskRequest*>(parameter));
            return 0;
        });
        parent.AddChild(&child);
        child.SetWork(new RecordingWork);
        child.SetNotifyFunc([](CTaskInfo*, UINT, LPARAM) { return 0; });
        // Cleared last, so neither an earlier family nor the joining of parent and child above
        // leaves entries for the test.
        Log().clear();
        Requests().clear();
    }
    ~Family()
    {
        // A test may already have released the work; the pointer is null then and the delete does
        // nothing. The child leaves the parent before either task is destroyed.
        delete child.Work();
        child.SetWork(nullptr);
        child.LeaveParent();
    }
    static std::vector<UINT>& Log()
    {
        static std::vector<UINT> log;
        return log;
    }
    static std::vector<TaskRequest>& Requests()
    {
        static std::vector<TaskRequest> requests;
        return requests;
    }
    // The cast is unchecked and holds only while the child still has the work given in the
    // constructor.
    RecordingWork& Work() { return *static_cast<RecordingWork*>(child.Work()); }

    CTaskInfo parent;
    CTaskInfo child;
};

TEST(SLGCommonWorkTest, ADeviceLossHidesOnlyAShownTaskAndTheResetBringsItBack)
{
    Family shown;
    shown.child.Show();
    Family::Log().clear();
    EXPECT_TRUE(SLGHideOnDeviceLost(&shown.child));
    EXPECT_FALSE(shown.child.IsVisible());
    // The flag remembers that the loss hid the task; the reset shows it again and clears the flag.
    EXPECT_EQ(shown.Work().restoreVisible, 1);
    EXPECT_EQ(Family::Log(), std::vector<UINT>{TASK_NOTIFY_CHILD_VISIBLE});
    EXPECT_TRUE(SLGShowOnDeviceReset(&shown.child));
    EXPECT_TRUE(shown.child.IsVisible());
    EXPECT_TRUE(shown.child.IsActive());
    EXPECT_EQ(shown.Work().restoreVisible, 0);

    // Making the second family empties the shared log. Its child was never shown, so hiding it
    // sets no flag and sends no message, and the restore has nothing to bring back.
    Family hidden;
    EXPECT_TRUE(SLGHideTask(&hidden.child));
    EXPECT_EQ(hidden.Work().restoreVisible, 0);
    EXPECT_TRUE(SLGRestoreTask(&hidden.child));
    EXPECT_FALSE(hidden.child.IsVisible());
    EXPECT_TRUE(Family::Log().empty());
}

TEST(SLGCommonWorkTest, TheReleaseTellsTheParentWithAnEmptySecondParameterAndTheKillWaitsForTheNextMove)
{
    Family family;
    CTaskInfo* slot = &family.child;
    family.child.SetOwnerSlot(&slot);
    family.child.SetReleaseFunc(SLGReleaseTaskWork);
    EXPECT_EQ(SLGKillTask(nullptr), S_OK);
    EXPECT_EQ(TCtrlChild_PlaceDrawNext_Kill(&family.child), S_OK);
    // The kill has returned, but the work and its release function are still in place; SLGEndStep
    // below does the release.
    EXPECT_NE(family.child.ReleaseFunc(), nullptr);
    family.child.Show();
    int code = -1;
    // This step releases the work, clears the owner's slot and hides the task. The code is still
    // TaskContinue, so the task itself goes on without a work.
    SLGEndStep(&code, &family.child);
    EXPECT_EQ(code, TaskContinue);
    EXPECT_EQ(family.child.Work(), nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_FALSE(family.child.IsVisible());
    // DeleteTaskWork has taken the place of SLGReleaseTaskWork, and the parent has received
    // exactly one request.
    EXPECT_EQ(family.child.ReleaseFunc(), &DeleteTaskWork);
    ASSERT_EQ(Family::Requests().size(), 1u);
    EXPECT_EQ(Family::Requests()[0].task, &family.child);
    EXPECT_EQ(Family::Requests()[0].kind, SLG_REQUEST_WORK_RELEASED);
    EXPECT_EQ(Family::Requests()[0].argument, nullptr);
    EXPECT_EQ(Family::Requests()[0].second, 0);
}

TEST(SLGCommonWorkTest, TheParentMessageCarriesBothParameters)
{
    Family family;
    EXPECT_EQ(SendParentTaskMessage(&family.child, 4104, 7, 9), 0);
    ASSERT_EQ(Family::Requests().size(), 1u);
    // The first parameter travels in a pointer field though it is a plain number, so it is cast
    // back before comparing.
    EXPECT_EQ(reinterpret_cast<LPARAM>(Family::Requests()[0].argument), 7);
    EXPECT_EQ(Family::Requests()[0].second, 9);
    EXPECT_EQ(SendParentTaskMessage(nullptr, 4104, 7, 9), 0);
}

class SLGSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMainThreadId(GetCurrentThreadId());
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_EQ(AttachStateCache(&g_Graphics.GetDeviceCaps(), g_Graphics.GetDevice()), S_OK);
    }
    void TearDown() override
    {
        ReleaseSceneStateBlock();
        SLGCommonRelease();
    }

    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64}, &g_Graphics};
    ReportRecorder reports;
};

TEST_F(SLGSceneTest, OnlyTheLastSceneReleasesTheSharedStateBlock)
{
    // The count is shared by all scenes, so the test compares with its starting value and not with
    // zero.
    const int before = CSLGScene::LiveCount();
    auto first = std::make_unique<CSLGScene>();
    auto second = std::make_unique<CSLGScene>();
    EXPECT_EQ(CSLGScene::LiveCount(), before + 2);
    first.reset();
    // One scene is still alive, so the shared block must have survived the end of the first.
    EXPECT_EQ(CaptureSceneStateBlock(), S_OK);
    second.reset();
    EXPECT_EQ(CSLGScene::LiveCount(), before);
    EXPECT_EQ(CaptureSceneStateBlock(), E_FAIL);
}

TEST_F(SLGSceneTest, TheCommonPictureIsNoneWhileTheListLoads)
{
    ASSERT_EQ(SLGCommonTextures().Startup(SLG_COMMON_TEXTURES), S_OK);
    ASSERT_EQ(SLGCommonTextures().SetTextureParam(0, 0, nullptr), S_OK);
    // The list is started and has an entry, but nothing has been loaded; callers have to expect
    // null here just as after the release.
    EXPECT_EQ(SLGGetCommonTexture(0), nullptr);
    SLGCommonRelease();
    EXPECT_EQ(SLGGetCommonTexture(0), nullptr);
}

}  // namespace

namespace {

class CountingWork : public CWork_SlgCommon {
public:
    int setups = 0;
};

class SlgTaskMakerTest : public TaskTreeTest {};

TEST_F(SlgTaskMakerTest, AMapTaskIsMadeOnceWithTheLossPairAndSetUpEveryTime)
{
    CTaskInfo* slot = nullptr;
    // The priority of 100 in the plan comes out as a draw priority of 110 below.
    const TaskPlan plan = SlgTaskPlan(IdleTaskFunction, IdleTaskFunction, 100, true);
    const TaskWorkSetupOf<CountingWork> setup = [](CountingWork& work, CTaskInfo*) {
        ++work.setups;
        return S_OK;
    };
    // Without a parent the call is refused before anything is written to the slot.
    EXPECT_EQ(MakeSlgTask<CountingWork>(SRC_LOC, &slot, nullptr, "CountingWork", plan, setup), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
    ASSERT_EQ(MakeSlgTask<CountingWork>(SRC_LOC, &slot, Root(), "CountingWork", plan, setup), S_OK);
    CTaskInfo* const made = slot;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->DrPrio(), 110u);
    EXPECT_TRUE(made->IsVisible());
    // The slot is already filled, so the same task is kept and only the set-up runs again, which
    // brings its counter to 2.
    ASSERT_EQ(MakeSlgTask<CountingWork>(SRC_LOC, &slot, Root(), "CountingWork", plan, setup), S_OK);
    EXPECT_EQ(slot, made);
    CountingWork* work = nullptr;
    ASSERT_EQ(GetTaskWorkAs(made, &work), S_OK);
    EXPECT_EQ(work->setups, 2);
    EXPECT_TRUE(made->OnDeviceLost());
    EXPECT_FALSE(made->IsVisible());
    EXPECT_TRUE(made->OnDeviceReset());
    EXPECT_TRUE(made->IsVisible());
}

}  // namespace
