// The map windows' resource holders and their loading jobs on the worker.
#include "Game/slgpart/SLGWindowRes.h"

#include <gtest/gtest.h>

#include "Game/Construction/ConstructionWndRes.h"
#include "Game/PartyInfoWnd/PartyInfoWndRes.h"
#include "Game/Training/TrainingWndRes.h"
#include "Lib/app/GameResult.h"
#include "fixtures/ZpakWriter.h"
#include "support/Event.h"
#include "support/OpenDescriptors.h"
#include "support/PictureLoadTest.h"
#include "support/TestJob.h"

namespace {

// A holder whose job the test writes.
class TestHolder : public CSLGWindowRes {
public:
    // Not needed by the test, which hands its own jobs to StartJob; the using line below makes
    // that callable from outside.
    HRESULT Initialize() override { return E_NOTIMPL; }
    using CSLGWindowRes::StartJob;
};

// Asks the job to stop from the n-th question on.
class CancellingHandler final : public IThreadJobHandlerInterface {
public:
    explicit CancellingHandler(int from) : m_from(from) {}
    // Questions are counted from 1: with 1 the very first answer is yes, with 3 the first two are
    // no. Counting goes on after the cancel, so a test can see how often the job asked.
    bool IsCancelRequested() override { return ++asked >= m_from; }
    // The tests run such a job on their own thread, so there is nothing to lock.
    LONG Lock() override { return 1; }
    void Unlock() override {}
    void SetResult(DWORD value) override { result = value; }

    int asked = 0;
    DWORD result = 0;

private:
    const int m_from;
};

class SLGWindowResTest : public PictureLoadTest {
protected:
    // Writes both archives the holders read from. The window archive holds just the sets passed
    // in, so leaving one out makes its holder fail. The two pictures of SG000.zpak differ in size,
    // which lets a test tell from the edge which one was loaded.
    void WriteArchives(const std::vector<ZpakContent>& gd) const
    {
        BuildZpak(gd).Write(data.Host(SLG_WINDOW_ARCHIVE));
        BuildZpak({{"0.png", EncodePng(SolidTestPng(4, 4, 0, 0, 0))}, {"1.png", EncodePng(SolidTestPng(8, 8, 1, 2, 3))}})
            .Write(data.Host("SG000.zpak"));
    }
    static ZpakContent Set(const char* name, const UINT pictures)
    {
        GafContainer container;
        for (UINT i = 0; i < pictures; ++i)
            container.pictures.push_back(PngPicture(SolidTestPng(16, 8, static_cast<BYTE>(i), 0, 0)));
        return {name, WriteGafContainer(container, name).bytes};
    }
    template <class Holder>
    static HRESULT WaitFor(Holder& holder)
    {
        // The worker's id has to be used before GetResult, which sets it back to -1 once it has
        // taken the end of the job.
        g_ThreadWorker.WaitJob(static_cast<DWORD>(holder.JobId()));
        return holder.GetResult();
    }
};

TEST_F(SLGWindowResTest, AHolderNeverAskedIsDoneAtOnce)
{
    CTrainingWndRes training;
    CConstructionWndRes construction;
    CPartyInfoWndRes party;
    EXPECT_EQ(training.GetResult(), S_OK);
    EXPECT_EQ(construction.GetResult(), S_OK);
    EXPECT_EQ(party.GetResult(), S_OK);
    EXPECT_EQ(training.JobId(), -1);
}

TEST_F(SLGWindowResTest, EachHolderLoadsItsPictureSetAndWhatItHasBesides)
{
    // The sets differ in their number of pictures, so a holder that loaded another one's set would
    // show a wrong count.
    WriteArchives({Set(TRAINING_PICTURE_SET, 3), Set(CONSTRUCTION_PICTURE_SET, 2), Set(PARTY_INFO_PICTURE_SET, 4),
                   Set(PARTY_INFO_FACE_PICTURES, 1)});
    CTrainingWndRes training;
    CConstructionWndRes construction;
    CPartyInfoWndRes party;
    ASSERT_EQ(training.Initialize(), S_OK);
    ASSERT_EQ(construction.Initialize(), S_OK);
    ASSERT_EQ(party.Initialize(), S_OK);
    EXPECT_EQ(WaitFor(training), S_OK);
    EXPECT_EQ(WaitFor(construction), S_OK);
    EXPECT_EQ(WaitFor(party), S_OK);
    EXPECT_EQ(training.pictures.GetCount(), 3u);
    EXPECT_EQ(training.numberPicture.GetEdge(), 8u) << "content 1 of SG000.zpak";
    EXPECT_EQ(construction.pictures.GetCount(), 2u);
    EXPECT_EQ(party.pictures.GetCount(), 4u);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(party.face.GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Width, 16u);
    EXPECT_EQ(training.JobId(), -1);
    EXPECT_EQ(training.GetResult(), S_OK);
}

TEST_F(SLGWindowResTest, InitializeWhileAJobWaitsCancelsItAndTheNewJobAnswersLater)
{
    WriteArchives({Set(CONSTRUCTION_PICTURE_SET, 2)});
    CConstructionWndRes holder;
    // A job of the test's holds the worker, so the holder's jobs wait behind it whatever the machine's load.
    Event running;
    Event release;
    JobTrace trace;
    // The blocker reports that it is running and then waits for the test. Only after that report
    // is the holder asked, so its job cannot slip onto the worker first.
    std::unique_ptr<IThreadJob> blocker = MakeJob(trace, [&](IThreadJobHandlerInterface&) {
        SetEvent(running.handle);
        WaitForSingleObject(release.handle, INFINITE);
        return THREAD_JOB_SUCCESS;
    });
    DWORD blockerId = 0;
    ASSERT_EQ(g_ThreadWorker.AddJob(&blockerId, blocker, 1000), TWR_OK);
    WaitForSingleObject(running.handle, INFINITE);
    ASSERT_EQ(holder.Initialize(), S_OK);
    const int first = holder.JobId();
    // While a job is pending the answer is 1, which is S_FALSE and would pass SUCCEEDED, so the
    // exact value is compared.
    EXPECT_EQ(holder.GetResult(), 1);
    ASSERT_EQ(holder.Initialize(), S_OK);
    EXPECT_NE(holder.JobId(), -1);
    DWORD state = 0;
    // The second Initialize has withdrawn the first job, and the worker no longer knows its id.
    EXPECT_EQ(g_ThreadWorker.PollJob(static_cast<DWORD>(first), &state, nullptr), TWR_UNKNOWN_ID)
        << "the first job is gone";
    EXPECT_EQ(holder.GetResult(), 1);
    // The worker has to be let go before the wait below, which would otherwise never return.
    SetEvent(release.handle);
    EXPECT_EQ(WaitFor(holder), S_OK);
    EXPECT_EQ(holder.pictures.GetCount(), 2u);
}

TEST_F(SLGWindowResTest, AFailedJobIsReportedByEveryPollUntilTheNextLoad)
{
    // The archive holds only the training set, so the construction holder's job does not find its
    // own.
    WriteArchives({Set(TRAINING_PICTURE_SET, 1)});
    CConstructionWndRes missing;
    ASSERT_EQ(missing.Initialize(), S_OK);
    const HRESULT failure = WaitFor(missing);
    EXPECT_TRUE(FAILED(failure));
    EXPECT_EQ(missing.JobId(), -1) << "the worker has freed the id";
    // The id is gone after the first poll, so later answers come from the result the holder has
    // kept.
    EXPECT_EQ(missing.GetResult(), failure);
    EXPECT_EQ(missing.GetResult(), failure);

    // A damaged set fails the same way, and its array stays empty.
    WriteArchives({{TRAINING_PICTURE_SET, std::vector<BYTE>(64, 0x47)}});
    CTrainingWndRes damaged;
    ASSERT_EQ(damaged.Initialize(), S_OK);
    EXPECT_TRUE(FAILED(WaitFor(damaged)));
    EXPECT_EQ(damaged.pictures.GetCount(), 0u);

    WriteArchives({Set(CONSTRUCTION_PICTURE_SET, 1)});
    // Starting again on the same holder replaces the kept failure with the outcome of the new job.
    ASSERT_EQ(missing.Initialize(), S_OK);
    EXPECT_EQ(WaitFor(missing), S_OK);
}

TEST_F(SLGWindowResTest, JobEndsAreTakenAsTheyCome)
{
    // The job's result, the HRESULT it stores, then what the holder answers.
    const std::tuple<DWORD, HRESULT, HRESULT> cases[] = {{THREAD_JOB_SUCCESS, S_OK, S_OK},
                                                         {THREAD_JOB_CANCELLED, S_OK, E_FAIL},
                                                         {SLG_WINDOW_JOB_FAILED, E_DAMAGED_DATA, E_DAMAGED_DATA},
                                                         {SLG_WINDOW_JOB_FAILED, S_OK, E_FAIL},
                                                         {7, S_OK, E_FAIL}};
    for (const auto& [ending, storing, answer] : cases) {
        // Plain copies for the lambda, since structured bindings could not be captured before
        // C++20. It captures them by value because it runs on the worker's thread.
        const DWORD end = ending;
        const HRESULT stored = storing;
        TestHolder holder;
        JobTrace trace;
        ASSERT_EQ(holder.StartJob(MakeJob(trace,
                                          [end, stored](IThreadJobHandlerInterface& handler) {
                                              handler.SetResult(static_cast<DWORD>(stored));
                                              return end;
                                          })),
                  S_OK);
        g_ThreadWorker.WaitJob(static_cast<DWORD>(holder.JobId()));
        EXPECT_EQ(holder.GetResult(), answer) << end;
        EXPECT_EQ(holder.GetResult(), answer) << end << ": again";
        EXPECT_EQ(holder.JobId(), -1);
    }
}

TEST_F(SLGWindowResTest, ACancelDuringThePictureLoadEndsTheJobWithTwo)
{
    WriteArchives({Set(TRAINING_PICTURE_SET, 4)});
    CTrainingWndRes holder;
    CancellingHandler before(1);
    // The job is run directly on the test's thread instead of through the worker, so the handler
    // decides exactly at which question it is cancelled.
    EXPECT_EQ(CJob_TrainingWndInit(holder).Run(before), THREAD_JOB_CANCELLED);
    EXPECT_EQ(before.asked, 1) << "asked before the set is opened";
    // The first two questions are answered with no, so the cancel comes at the third, after the
    // one asked before the set is opened.
    CancellingHandler during(3);
    EXPECT_EQ(CJob_TrainingWndInit(holder).Run(during), THREAD_JOB_CANCELLED);
    EXPECT_GE(during.asked, 3);
    EXPECT_EQ(during.result, 0u) << "a cancel stores no failure";
}

TEST_F(SLGWindowResTest, CancelLoadAndReleaseLeaveNoJobAndNoOpenFile)
{
    WriteArchives({Set(PARTY_INFO_PICTURE_SET, 2), Set(PARTY_INFO_FACE_PICTURES, 1)});
    // Counted after the archives are written, and compared only when the inner block has destroyed
    // the holder, so files still held by either the cancelled or the finished load would show.
    const size_t before = OpenDescriptorCount();
    {
        CPartyInfoWndRes holder;
        // With the worker paused the job cannot start, let alone finish, before it is cancelled.
        // Afterwards the holder answers as if it had never been asked.
        ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
        ASSERT_EQ(holder.Initialize(), S_OK);
        holder.CancelLoad();
        EXPECT_EQ(holder.JobId(), -1);
        EXPECT_EQ(holder.GetResult(), S_OK);
        ASSERT_EQ(g_ThreadWorker.Resume(), TWR_OK);
        ASSERT_EQ(holder.Initialize(), S_OK);
        EXPECT_EQ(WaitFor(holder), S_OK);
        holder.Release();
        EXPECT_EQ(holder.pictures.GetCount(), 0u);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
