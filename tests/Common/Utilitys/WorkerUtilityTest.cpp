/*
 * Runs jobs on the global worker and checks how their end is turned into an HRESULT and a report.
 * A test queues a job, waits for it or holds it back, and then polls its id; a finished job can be
 * polled once. The fixture starts the worker before each test and stops it afterwards, while the
 * recorder and the trace, being members, outlive both steps.
 */
#include <gtest/gtest.h>

#include "Common/Utilitys/WorkerUtility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/ThreadWorker.h"
#include "support/Event.h"
#include "support/ReportRecorder.h"
#include "support/TestJob.h"

namespace {

class WorkerUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK); }
    void TearDown() override { g_ThreadWorker.Stop(); }

    DWORD Queue(TestJob::Body body)
    {
        std::unique_ptr<IThreadJob> job = MakeJob(trace, std::move(body));
        DWORD id = 0;
        EXPECT_EQ(QueueWorkerJob(&id, job, 1000), S_OK);
        // A successful call takes the job over and leaves the caller's pointer empty.
        EXPECT_EQ(job, nullptr);
        return id;
    }

    ReportRecorder reports;
    JobTrace trace;
};

}  // namespace

TEST(WorkerErrorTest, OnlyZeroIsSuccess)
{
    EXPECT_EQ(ThreadWorkerErrorToHResult(TWR_OK), S_OK);
    for (const DWORD code : {TWR_PENDING, TWR_RESOURCE, TWR_UNKNOWN_ID, TWR_WORKER_THREAD})
        EXPECT_EQ(ThreadWorkerErrorToHResult(code), E_FAIL) << code;
}

TEST_F(WorkerUtilityTest, PollGivesTheJobsEndAsAnHResult)
{
    struct Case {
        DWORD result;
        DWORD extra;
        HRESULT expected;
        UINT reportLevel;  // of the one report, or ~0u for none
    };
    // A failing extra value decides the result, whether the job itself succeeded or not. An extra
    // of 1 is no failure code, so the poll gives S_OK, yet it is still reported as an error. A
    // cancelled job is reported as a mere notice.
    const Case cases[] = {
        {THREAD_JOB_SUCCESS, 0, S_OK, ~0u},
        {THREAD_JOB_SUCCESS, static_cast<DWORD>(E_INVALIDARG), E_INVALIDARG, REPORT_ERROR},
        {THREAD_JOB_SUCCESS, 1, S_OK, REPORT_ERROR},
        {THREAD_JOB_CANCELLED, 0, E_USER_CANCELLED, REPORT_NOTICE},
        {13, static_cast<DWORD>(E_ACCESSDENIED), E_ACCESSDENIED, REPORT_ERROR},
        {13, 0, E_FAIL, REPORT_ERROR},
        {5, 0, E_FAIL, REPORT_ERROR},
    };
    for (const Case& c : cases) {
        // The body refers to the loop's row, which stays valid because the job is waited for
        // within the same pass.
        const DWORD id = Queue([&](IThreadJobHandlerInterface& handler) {
            handler.SetResult(c.extra);
            return c.result;
        });
        ASSERT_EQ(g_ThreadWorker.WaitJob(id), TWR_OK);
        // The recorder is shared by the rows, so the new reports are counted from here.
        const size_t before = reports.All().size();
        EXPECT_EQ(PollWorkerJob(id), c.expected) << c.result << " " << c.extra;
        const auto all = reports.All();
        ASSERT_EQ(all.size() - before, c.reportLevel == ~0u ? 0u : 1u) << c.result << " " << c.extra;
        if (c.reportLevel != ~0u) {
            EXPECT_EQ(all.back().level, c.reportLevel);
        }
    }
    EXPECT_EQ(reports.Count("cancel", REPORT_NOTICE), 1u);
}

TEST_F(WorkerUtilityTest, PendingJobAndFailedCalls)
{
    Event release;
    const DWORD id = Queue([&](IThreadJobHandlerInterface&) {
        WaitForSingleObject(release.handle, INFINITE);
        return THREAD_JOB_SUCCESS;
    });
    // The job is still blocked on the event, so this cannot race with its end. S_FALSE is a
    // success code: callers must compare with it to tell pending from done. The check is no
    // ASSERT, so the event is set in either case.
    EXPECT_EQ(PollWorkerJob(id), S_FALSE);
    SetEvent(release.handle);
    ASSERT_EQ(g_ThreadWorker.WaitJob(id), TWR_OK);
    EXPECT_EQ(PollWorkerJob(id), S_OK);
    // The poll before has used up the job, so its id is now unknown.
    EXPECT_EQ(PollWorkerJob(id), E_FAIL);
    EXPECT_EQ(reports.Count("error : twr=7"), 1u);

    std::unique_ptr<IThreadJob> none;
    DWORD unused = 0;
    EXPECT_EQ(QueueWorkerJob(&unused, none, 1000), E_FAIL);
    EXPECT_EQ(reports.Count("error : twr=5"), 1u);
}
