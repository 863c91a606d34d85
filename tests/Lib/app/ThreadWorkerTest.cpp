/*
 * Drives a CThreadWorker from the test thread and checks its return codes, reports, job counts and
 * completion notices. A job is handed over with AddJob, runs on the worker's thread and is then
 * either waited for and polled, which takes its result and frees its id, or cancelled, which
 * leaves nothing to poll. Events fix the order between the two threads: a job signals that it is
 * running, then blocks until the test or its cancel callback lets it go. Jobs write to traces and
 * events on the test's stack, so they have to end before the test body returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Lib/app/ThreadWorker.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadRequests.h"
#include "Platform/Window/Message.h"
#include "support/Event.h"
#include "support/ReportRecorder.h"
#include "support/TestJob.h"

namespace {

constexpr UINT kNoticeMessage = WM_APP + 2;

// Empties the calling thread's message queue, since notices left behind by an earlier test on the
// same thread would be counted by TakeNotices.
void DrainMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Job ids of the completion notices waiting for this thread, with their counts.
std::map<DWORD, int> TakeNotices()
{
    std::map<DWORD, int> notices;
    MSG message;
    while (PeekMessageA(&message, nullptr, kNoticeMessage, kNoticeMessage, PM_REMOVE)) {
        EXPECT_EQ(message.wParam, 0u);
        // The notice carries the job id in lParam. A new key starts at 0, so one notice gives 1
        // and a duplicate shows up as 2.
        ++notices[static_cast<DWORD>(message.lParam)];
    }
    return notices;
}

class ThreadWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(worker.Start(nullptr, 0), TWR_OK); }
    // Runs after the test body has returned and its locals are gone, so this is too late to end a
    // job that still refers to them.
    void TearDown() override { worker.Stop(); }

    // Hands the job over and returns its id. A refusal fails the test without ending it and leaves
    // the id at 0. The threshold is measured against the time passed to AddWaitTime.
    DWORD Add(std::unique_ptr<IThreadJob> job, DWORD boostThreshold = 1000)
    {
        DWORD id = 0;
        EXPECT_EQ(worker.AddJob(&id, job, boostThreshold), TWR_OK);
        return id;
    }

    // Waits for the job and polls it: {result, extra}.
    std::pair<DWORD, DWORD> Finish(DWORD id)
    {
        // Waiting leaves the result in place and the poll below takes it, so Finish works once per
        // id.
        EXPECT_EQ(worker.WaitJob(id), TWR_OK);
        DWORD result = TWR_PENDING;
        DWORD extra = 0;
        EXPECT_EQ(worker.PollJob(id, &result, &extra), TWR_OK);
        return {result, extra};
    }

    // Runs a job that notes its own thread id. The worker must not be paused, because Finish would
    // then wait for a job that is not picked up.
    DWORD WorkerThreadId()
    {
        JobTrace trace;
        DWORD threadId = 0;
        Finish(Add(MakeJob(trace, [&](IThreadJobHandlerInterface&) {
            threadId = GetCurrentThreadId();
            return THREAD_JOB_SUCCESS;
        })));
        return threadId;
    }

    // The worker runs a request each time it looks at its message queue, so a
    // few in a row take it through at least one whole scan of its jobs.
    static void Settle(DWORD workerThread)
    {
        for (int i = 0; i < 4; ++i)
            SendThreadRequest(workerThread, [] { return LRESULT{0}; });
    }

    // Declared before the worker so that it is destroyed after it and can still record what the
    // worker reports while it goes.
    ReportRecorder reports;
    CThreadWorker worker;
};

}  // namespace

// Ids start at 0x2000 and rise by one. Polling an ended job gives its result once and forgets the
// id, after which poll, cancel and wait refuse it alike.
TEST_F(ThreadWorkerTest, FirstIdsAndASecondPoll)
{
    JobTrace trace;
    const auto body = [](IThreadJobHandlerInterface& handler) {
        handler.SetResult(0x1234);
        return THREAD_JOB_SUCCESS;
    };
    const DWORD first = Add(MakeJob(trace, body));
    const DWORD second = Add(MakeJob(trace, body));
    EXPECT_EQ(first, 0x2000u);
    EXPECT_EQ(second, 0x2001u);
    EXPECT_EQ(Finish(first), std::make_pair(THREAD_JOB_SUCCESS, DWORD{0x1234}));
    DWORD result = 0;
    EXPECT_EQ(worker.PollJob(first, &result, nullptr), TWR_UNKNOWN_ID);
    EXPECT_EQ(worker.CancelJob(first), TWR_UNKNOWN_ID);
    EXPECT_EQ(worker.WaitJob(first), TWR_UNKNOWN_ID);
    Finish(second);
    EXPECT_EQ(trace.runs, 2);
    EXPECT_EQ(trace.deletions, 2);
}

TEST_F(ThreadWorkerTest, CallCodes)
{
    JobTrace trace;
    std::unique_ptr<IThreadJob> job = MakeJob(trace, [](IThreadJobHandlerInterface&) { return THREAD_JOB_SUCCESS; });
    std::unique_ptr<IThreadJob> none;
    DWORD id = 0;
    DWORD result = 0;
    EXPECT_EQ(worker.AddJob(nullptr, job, 0), TWR_NULL_ARGUMENT);
    EXPECT_EQ(worker.AddJob(&id, none, 0), TWR_NULL_ARGUMENT);
    EXPECT_TRUE(job != nullptr);
    // No job has the id 0x2000, yet the code is the one for the missing output pointer: that is
    // checked before the id is looked up.
    EXPECT_EQ(worker.PollJob(0x2000, nullptr, nullptr), TWR_NULL_OUT);
    EXPECT_EQ(worker.PollJob(0x2000, &result, nullptr), TWR_UNKNOWN_ID);
    EXPECT_EQ(worker.CancelJob(0), TWR_OK);
    EXPECT_EQ(worker.CancelJob(0xFFFFFFFFu), TWR_OK);
    EXPECT_EQ(worker.CancelJob(0x2000), TWR_UNKNOWN_ID);
    EXPECT_EQ(worker.WaitJob(0x2000), TWR_UNKNOWN_ID);
    EXPECT_EQ(worker.WaitJob(0xFFFFFFFFu), TWR_OK);
    EXPECT_FALSE(worker.IsBusy());

    CThreadWorker stopped;
    EXPECT_EQ(stopped.AddJob(&id, job, 0), TWR_NOT_STARTED);
    EXPECT_TRUE(job != nullptr);
    EXPECT_EQ(stopped.PollJob(0x2000, &result, nullptr), TWR_NOT_STARTED);
    EXPECT_EQ(stopped.Pause(), TWR_NOT_STARTED);
    EXPECT_EQ(stopped.Resume(), TWR_NOT_STARTED);
    EXPECT_EQ(trace.deletions, 0);
}

TEST_F(ThreadWorkerTest, FailingJobIsReportedAndACancelledOneIsNot)
{
    struct Case {
        DWORD result;
        size_t reported;
    };
    for (const Case& c : {Case{5, 1}, Case{THREAD_JOB_CANCELLED, 0}, Case{THREAD_JOB_SUCCESS, 0}}) {
        JobTrace trace;
        const DWORD id = Add(MakeJob(trace, [&](IThreadJobHandlerInterface& handler) {
            handler.SetResult(0x80004005u);
            return c.result;
        }));
        EXPECT_EQ(Finish(id), std::make_pair(c.result, DWORD{0x80004005u}));
        char expected[128];
        // In the first case the worker's first id gives "job error. : id=0x00002000, r1=5(),
        // r2=0x80004005, time=". The text stops there because the measured time differs from run
        // to run.
        std::snprintf(expected, sizeof expected, "job error. : id=0x%08x, r1=%u(), r2=0x80004005, time=", id,
                      c.result);
        EXPECT_EQ(reports.Count(expected), c.reported) << c.result;
    }
    const std::string tail = std::string("type=") + typeid(TestJob).name() + ", info={ test job }\n";
    EXPECT_EQ(reports.Count(tail), 1u);
}

TEST_F(ThreadWorkerTest, CancelledQueuedJobNeverRuns)
{
    Event running;
    Event release;
    JobTrace blocker;
    JobTrace queued;
    const DWORD first = Add(MakeJob(blocker, [&](IThreadJobHandlerInterface&) {
        // Tells the test that the worker is taken, so the second job is certain to be still queued
        // when it is cancelled.
        SetEvent(running.handle);
        WaitForSingleObject(release.handle, INFINITE);
        return THREAD_JOB_SUCCESS;
    }));
    const DWORD second = Add(MakeJob(queued, [](IThreadJobHandlerInterface&) { return THREAD_JOB_SUCCESS; }));
    WaitForSingleObject(running.handle, INFINITE);
    EXPECT_EQ(worker.CancelJob(second), TWR_OK);
    // A queued job is gone by the time CancelJob returns, and since it was not running its cancel
    // callback is not called.
    EXPECT_EQ(queued.deletions, 1);
    EXPECT_EQ(queued.cancels, 0);
    DWORD result = 0;
    EXPECT_EQ(worker.PollJob(second, &result, nullptr), TWR_UNKNOWN_ID);
    SetEvent(release.handle);
    Finish(first);
    EXPECT_EQ(queued.runs, 0);
}

TEST_F(ThreadWorkerTest, CancellingTheRunningJobWaitsUntilRunReturned)
{
    Event running;
    Event cancelled;
    JobTrace trace;
    std::atomic<bool> returned{false};
    const DWORD id = Add(MakeJob(
        trace,
        [&](IThreadJobHandlerInterface& handler) {
            SetEvent(running.handle);
            WaitForSingleObject(cancelled.handle, INFINITE);
            // Stretches the time between the cancel request and the return, so that a CancelJob
            // that did not wait would find the flag still false.
            for (int i = 0; i < 100; ++i)
                std::this_thread::yield();
            returned = true;
            return handler.IsCancelRequested() ? THREAD_JOB_CANCELLED : THREAD_JOB_SUCCESS;
        },
        [&] { SetEvent(cancelled.handle); }));
    WaitForSingleObject(running.handle, INFINITE);
    EXPECT_TRUE(worker.IsBusy());
    EXPECT_EQ(worker.CancelJob(id), TWR_OK);
    EXPECT_TRUE(returned);
    EXPECT_EQ(trace.cancels, 1);
    EXPECT_EQ(trace.deletions, 1);
    EXPECT_FALSE(worker.IsBusy());
    DWORD result = 0;
    EXPECT_EQ(worker.PollJob(id, &result, nullptr), TWR_UNKNOWN_ID);
}

TEST_F(ThreadWorkerTest, PausedWorkerKeepsJobsQueued)
{
    // The id must be fetched before Pause, since fetching it takes a job that runs.
    const DWORD workerThread = WorkerThreadId();
    ASSERT_EQ(worker.Pause(), TWR_OK);
    JobTrace trace;
    const DWORD id = Add(MakeJob(trace, [](IThreadJobHandlerInterface&) { return THREAD_JOB_SUCCESS; }));
    Settle(workerThread);
    EXPECT_EQ(trace.runs, 0);
    // A queued job alone does not make the worker busy.
    EXPECT_FALSE(worker.IsBusy());
    DWORD result = 0;
    EXPECT_EQ(worker.PollJob(id, &result, nullptr), TWR_OK);
    EXPECT_EQ(result, TWR_PENDING);
    ASSERT_EQ(worker.Resume(), TWR_OK);
    EXPECT_EQ(Finish(id).first, THREAD_JOB_SUCCESS);
    EXPECT_EQ(trace.runs, 1);
}

TEST_F(ThreadWorkerTest, CallsFromTheWorkerThreadAreRefused)
{
    JobTrace trace;
    JobTrace inner;
    std::vector<DWORD> codes;
    const DWORD id = Add(MakeJob(trace, [&](IThreadJobHandlerInterface&) {
        // Refused by AddJob, this job stays with the local pointer and is deleted unrun when the
        // outer job returns, which gives the one deletion counted below.
        std::unique_ptr<IThreadJob> job =
            MakeJob(inner, [](IThreadJobHandlerInterface&) { return THREAD_JOB_SUCCESS; });
        DWORD innerId = 0;
        DWORD result = 0;
        // On a fresh worker 0x2000 is the id of this very job, so the refusals cannot come from an
        // unknown id.
        codes = {worker.AddJob(&innerId, job, 1000), worker.PollJob(0x2000, &result, nullptr),
                 worker.CancelJob(0x2000), worker.WaitJob(0x2000), worker.WaitCurrent(nullptr, true),
                 worker.AddWaitTime(33)};
        // No code is taken from these two, so their refusal is seen in the reports: six for the
        // calls above plus two make 8.
        worker.CancelAll();
        worker.Stop();
        return THREAD_JOB_SUCCESS;
    }));
    EXPECT_EQ(Finish(id).first, THREAD_JOB_SUCCESS);
    EXPECT_EQ(codes, std::vector<DWORD>(6, TWR_WORKER_THREAD));
    EXPECT_EQ(inner.runs, 0);
    EXPECT_EQ(inner.deletions, 1);
    EXPECT_EQ(reports.Count("error"), 8u);
}

TEST_F(ThreadWorkerTest, BoostAfterTheThresholdOfWaitingUntilAFrameWithoutJob)
{
    const DWORD workerThread = WorkerThreadId();
    const auto priority = [workerThread] {
        return SendThreadRequest(workerThread, [] { return LRESULT{GetThreadPriority(GetCurrentThread())}; });
    };
    EXPECT_EQ(priority(), THREAD_PRIORITY_LOWEST);
    Event running;
    Event release;
    JobTrace trace;
    const DWORD id = Add(MakeJob(trace, [&](IThreadJobHandlerInterface&) {
                             SetEvent(running.handle);
                             // Serving, so that the test can ask this thread its priority.
                             WaitServingThreadRequests(1, &release.handle, FALSE, INFINITE);
                             return THREAD_JOB_SUCCESS;
                         }),
                         1000);
    WaitForSingleObject(running.handle, INFINITE);
    // 600 + 399 = 999, one short of the threshold of 1000.
    for (const DWORD frame : {600u, 399u}) {
        EXPECT_EQ(worker.AddWaitTime(frame), TWR_OK);
        EXPECT_EQ(priority(), THREAD_PRIORITY_LOWEST) << frame;
    }
    EXPECT_EQ(worker.AddWaitTime(1), TWR_OK);
    EXPECT_EQ(priority(), THREAD_PRIORITY_NORMAL);
    SetEvent(release.handle);
    Finish(id);
    // The end of the job does not lower the priority by itself; the next AddWaitTime, finding no
    // job, does.
    EXPECT_EQ(priority(), THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(worker.AddWaitTime(33), TWR_OK);
    EXPECT_EQ(priority(), THREAD_PRIORITY_LOWEST);
}

TEST_F(ThreadWorkerTest, WaitForAllJobsAndALockLeftTaken)
{
    JobTrace trace;
    std::vector<DWORD> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(Add(MakeJob(trace, [](IThreadJobHandlerInterface& handler) {
            handler.Lock();
            // The lock counts its holds: taken twice and let go once, it is left at 1 when the job
            // returns.
            EXPECT_EQ(handler.Lock(), 2);
            handler.Unlock();
            return THREAD_JOB_SUCCESS;
        })));
    EXPECT_EQ(worker.WaitJob(0xFFFFFFFFu), TWR_OK);
    EXPECT_EQ(trace.runs, 3);
    // The job objects are deleted as the jobs end, before anything is polled; the results stay for
    // the polls below.
    EXPECT_EQ(trace.deletions, 3);
    // Polling takes the worker lock, which the worker let go for the jobs.
    for (const DWORD id : ids)
        EXPECT_EQ(Finish(id).first, THREAD_JOB_SUCCESS);
    EXPECT_EQ(reports.Count("クリティカルセクションの参照カウントが残っていました。: count=1", REPORT_WARNING), 3u);
}

namespace {

enum class MainWait { Cancel, Wait, Stop };

class ThreadWorkerServingTest : public ThreadWorkerTest, public ::testing::WithParamInterface<MainWait> {};

}  // namespace

// A job that asks the main thread for something (a message box shown by the
// main window) and blocks until it is answered, while the main thread waits for
// the worker.
TEST_P(ThreadWorkerServingTest, MainThreadWaitAnswersTheJobsRequest)
{
    // The main thread has its message queue, as its window gives it one.
    ServeThreadRequests();
    const DWORD mainThread = GetCurrentThreadId();
    // Wait is the one case where the job must end by itself; CancelJob and Stop both end it
    // through its cancel callback.
    const bool endsByCancel = GetParam() != MainWait::Wait;
    Event running;
    Event cancelled;
    JobTrace trace;
    DWORD servedOn = 0;
    LRESULT answer = 0;
    const DWORD id = Add(MakeJob(
        trace,
        [&](IThreadJobHandlerInterface&) {
            // Signalled before the request, because the test thread waits for this event without
            // serving requests. Placed after it, the signal would leave both threads waiting for
            // each other.
            SetEvent(running.handle);
            answer = SendThreadRequest(mainThread, [&] {
                servedOn = GetCurrentThreadId();
                return LRESULT{6};
            });
            if (!endsByCancel)
                return THREAD_JOB_SUCCESS;
            WaitForSingleObject(cancelled.handle, INFINITE);
            return THREAD_JOB_CANCELLED;
        },
        [&] { SetEvent(cancelled.handle); }));
    WaitForSingleObject(running.handle, INFINITE);
    switch (GetParam()) {
    case MainWait::Cancel:
        EXPECT_EQ(worker.CancelJob(id), TWR_OK);
        break;
    case MainWait::Wait:
        EXPECT_EQ(worker.WaitJob(id), TWR_OK);
        EXPECT_EQ(Finish(id).first, THREAD_JOB_SUCCESS);
        break;
    case MainWait::Stop:
        worker.Stop();
        break;
    }
    EXPECT_EQ(answer, 6);
    EXPECT_EQ(servedOn, mainThread);
    EXPECT_EQ(trace.runs, 1);
    EXPECT_EQ(trace.cancels, endsByCancel ? 1 : 0);
    EXPECT_EQ(trace.deletions, 1);
}

INSTANTIATE_TEST_SUITE_P(Waits, ThreadWorkerServingTest,
                         ::testing::Values(MainWait::Cancel, MainWait::Wait, MainWait::Stop));

namespace {

// Records the hooks' runs; stops itself before its hooks go.
class HookedWorker final : public CThreadWorker {
public:
    explicit HookedWorker(DWORD startResult) : m_startResult(startResult) {}
    // After this body the counters are destroyed and virtual calls reach the base class, so a
    // thread still running could no longer use the hooks.
    ~HookedWorker() override { Stop(); }

    std::atomic<int> starts{0};
    std::atomic<int> ends{0};

protected:
    DWORD OnThreadStart() override
    {
        ++starts;
        return m_startResult;
    }
    void OnThreadEnd() override { ++ends; }

private:
    const DWORD m_startResult;
};

}  // namespace

TEST(ThreadWorkerLifeTest, StopCancelsTheRunningJobDropsTheQueuedAndJoinsTheThread)
{
    ReportRecorder reports;
    HookedWorker worker(0);
    ASSERT_EQ(worker.Start(nullptr, 0), TWR_OK);
    // Starting a running worker succeeds without a second thread, as the single end counted after
    // Stop shows.
    EXPECT_EQ(worker.Start(nullptr, 0), TWR_OK);
    Event running;
    Event cancelled;
    JobTrace first;
    JobTrace second;
    DWORD id = 0;
    std::unique_ptr<IThreadJob> job = MakeJob(
        first,
        [&](IThreadJobHandlerInterface&) {
            SetEvent(running.handle);
            WaitForSingleObject(cancelled.handle, INFINITE);
            return THREAD_JOB_CANCELLED;
        },
        [&] { SetEvent(cancelled.handle); });
    ASSERT_EQ(worker.AddJob(&id, job, 1000), TWR_OK);
    job = MakeJob(second, [](IThreadJobHandlerInterface&) { return THREAD_JOB_SUCCESS; });
    ASSERT_EQ(worker.AddJob(&id, job, 1000), TWR_OK);
    WaitForSingleObject(running.handle, INFINITE);
    worker.Stop();
    EXPECT_EQ(worker.ends, 1);
    EXPECT_EQ(reports.Count("ワーカースレッドを終了します : ThreadID=0x", REPORT_INFO), 1u);
    EXPECT_EQ(first.cancels, 1);
    EXPECT_EQ(first.deletions, 1);
    EXPECT_EQ(second.runs, 0);
    EXPECT_EQ(second.deletions, 1);
    job = MakeJob(second, [](IThreadJobHandlerInterface&) { return THREAD_JOB_SUCCESS; });
    // The refused job stays with the test and is handed over again after the restart.
    EXPECT_EQ(worker.AddJob(&id, job, 1000), TWR_NOT_STARTED);

    // A stopped worker starts again with fresh ids.
    ASSERT_EQ(worker.Start(nullptr, 0), TWR_OK);
    ASSERT_EQ(worker.AddJob(&id, job, 1000), TWR_OK);
    // The first run gave out 0x2000 and 0x2001; the count begins anew.
    EXPECT_EQ(id, 0x2000u);
    // Ends the job while its trace is alive: the worker is declared earlier and so destroyed later
    // than the traces.
    EXPECT_EQ(worker.WaitJob(id), TWR_OK);
}

TEST(ThreadWorkerLifeTest, FailedStartHookEndsTheThread)
{
    ReportRecorder reports;
    HookedWorker worker(9);
    // Start hands back the hook's own value. The end hook runs as well, although the start hook
    // failed.
    EXPECT_EQ(worker.Start(nullptr, 0), 9u);
    EXPECT_EQ(worker.starts, 1);
    EXPECT_EQ(worker.ends, 1);
    EXPECT_EQ(reports.Count("error : r=9"), 1u);
    JobTrace trace;
    std::unique_ptr<IThreadJob> job = MakeJob(trace, [](IThreadJobHandlerInterface&) { return THREAD_JOB_SUCCESS; });
    DWORD id = 0;
    EXPECT_EQ(worker.AddJob(&id, job, 1000), TWR_NOT_STARTED);
}

TEST(ThreadWorkerLifeTest, EndOfEachJobIsPostedToTheRequester)
{
    DrainMessages();
    CThreadWorker worker;
    ASSERT_EQ(worker.Start(nullptr, kNoticeMessage), TWR_OK);
    JobTrace trace;
    DWORD ids[2] = {};
    for (DWORD& id : ids) {
        std::unique_ptr<IThreadJob> job =
            MakeJob(trace, [](IThreadJobHandlerInterface&) { return THREAD_JOB_SUCCESS; });
        ASSERT_EQ(worker.AddJob(&id, job, 1000), TWR_OK);
    }
    EXPECT_EQ(worker.WaitJob(0xFFFFFFFFu), TWR_OK);
    EXPECT_EQ(TakeNotices(), (std::map<DWORD, int>{{ids[0], 1}, {ids[1], 1}}));
    worker.Stop();
}

TEST(ThreadJobTest, BaseDescriptionIsNoData)
{
    ReportRecorder reports;
    JobTrace trace;
    const std::unique_ptr<IThreadJob> job =
        MakeJob(trace, [](IThreadJobHandlerInterface&) { return THREAD_JOB_SUCCESS; });
    char text[16];
    EXPECT_EQ(job->IThreadJob::Describe(text, sizeof text), S_OK);
    EXPECT_STREQ(text, "no data");
    EXPECT_EQ(job->IThreadJob::Describe(nullptr, 16), E_INVALIDARG);
    EXPECT_EQ(job->IThreadJob::Describe(text, 0), E_INVALIDARG);
    // "no data" takes eight bytes with its terminator, so four are too few.
    EXPECT_EQ(job->IThreadJob::Describe(text, 4), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(reports.Count("error"), 3u);
}

// Several hundred jobs from one requester: some end by themselves, some fail,
// some are cancelled once they run, and some are cancelled as soon as the job
// before them has ended, racing the worker picking them up. Every job ends
// exactly once and is deleted exactly once.
TEST(ThreadWorkerStressTest, EveryJobEndsOnce)
{
    constexpr int kJobs = 400;
    ReportRecorder reports;
    DrainMessages();
    CThreadWorker worker;
    ASSERT_EQ(worker.Start(nullptr, kNoticeMessage), TWR_OK);

    enum class Kind { UntilCancelled, Short, Failing, CancelledOnTurn };
    struct Slot {
        JobTrace trace;
        std::atomic<bool> started{false};
        Kind kind = Kind::Short;
        DWORD id = 0;
        int ends = 0;
    };
    // Sized once and not grown: the jobs keep references to their slots, and the atomic member
    // makes a Slot impossible to move.
    std::vector<Slot> slots(kJobs);
    for (int k = 0; k < kJobs; ++k) {
        Slot& slot = slots[k];
        // k % 3 gives 0 UntilCancelled, 1 Short and 2 Failing, so the enumerators must keep their
        // order. k % 9 == 4 (4, 13, 22) replaces some of the Short ones.
        slot.kind = k % 9 == 4 ? Kind::CancelledOnTurn : static_cast<Kind>(k % 3);
        std::unique_ptr<IThreadJob> job = MakeJob(slot.trace, [&slot](IThreadJobHandlerInterface& handler) {
            slot.started = true;
            if (slot.kind == Kind::UntilCancelled || slot.kind == Kind::CancelledOnTurn) {
                while (!handler.IsCancelRequested())
                    std::this_thread::yield();
                return THREAD_JOB_CANCELLED;
            }
            for (int i = 0; i < 20; ++i)
                std::this_thread::yield();
            return slot.kind == Kind::Failing ? DWORD{5} : THREAD_JOB_SUCCESS;
        });
        ASSERT_EQ(worker.AddJob(&slot.id, job, 1000), TWR_OK);
    }
    for (int open = kJobs; open > 0;) {
        open = 0;
        for (int k = 0; k < kJobs; ++k) {
            Slot& slot = slots[k];
            // An ended slot's id is forgotten by the worker, so asking again would give
            // TWR_UNKNOWN_ID.
            if (slot.ends != 0)
                continue;
            if (slot.kind == Kind::UntilCancelled || slot.kind == Kind::CancelledOnTurn) {
                // An UntilCancelled job is due once it runs, a CancelledOnTurn job once its
                // neighbour has ended. When a sweep cancels slot 3, it goes on to cancel slot 4 at
                // once, while the worker may be picking that job up. The test for 0 guards the
                // index.
                const bool due =
                    slot.kind == Kind::UntilCancelled ? slot.started.load() : k == 0 || slots[k - 1].ends != 0;
                if (due) {
                    ASSERT_EQ(worker.CancelJob(slot.id), TWR_OK);
                    ++slot.ends;
                } else {
                    ++open;
                }
                continue;
            }
            DWORD result = 0;
            ASSERT_EQ(worker.PollJob(slot.id, &result, nullptr), TWR_OK);
            if (result == TWR_PENDING) {
                ++open;
                continue;
            }
            EXPECT_EQ(result, slot.kind == Kind::Failing ? 5u : THREAD_JOB_SUCCESS);
            ++slot.ends;
        }
        worker.AddWaitTime(16);
        std::this_thread::yield();
    }
    // Joins the thread first, so that no notice or trace changes while they are compared.
    worker.Stop();

    const std::map<DWORD, int> notices = TakeNotices();
    int failed = 0;
    for (const Slot& slot : slots) {
        EXPECT_EQ(slot.ends, 1);
        EXPECT_EQ(slot.trace.deletions, 1);
        EXPECT_LE(slot.trace.runs, 1);
        const auto notice = notices.find(slot.id);
        const int noticed = notice == notices.end() ? 0 : notice->second;
        // A job cancelled after the worker picked it but before it ran is
        // noticed without having run.
        EXPECT_TRUE(noticed == slot.trace.runs || (slot.trace.runs == 0 && noticed == 1)) << std::hex << slot.id;
        // Cancelled after it had started, so its cancel callback ran once. A CancelledOnTurn job
        // may still have been queued, so its count is left open.
        if (slot.kind == Kind::UntilCancelled) {
            EXPECT_EQ(slot.trace.cancels, 1);
        } else if (slot.kind != Kind::CancelledOnTurn) {
            EXPECT_EQ(slot.trace.runs, 1);
        }
        failed += slot.kind == Kind::Failing;
    }
    // k % 3 == 2 holds for 133 of the 400 jobs, from 2 to 398.
    EXPECT_EQ(reports.Count("job error."), static_cast<size_t>(failed));
}
