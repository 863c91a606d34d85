/*
 * Checks requests that one thread sends to another, to run there and hand back a result. A target
 * can be reached once it has a queue, which the tests set up with a first ServeThreadRequests
 * call, and while it serves requests in a wait or a send of its own. TestThread and ServingThread
 * supply such targets and join them on destruction, while events fix the order in which the
 * threads proceed. The tests also cover targets that have ended, and two threads that wait for
 * each other.
 */
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/ThreadRequests.h"
#include "support/Event.h"

namespace {

// A thread that runs a function and is joined when the object goes.
class TestThread {
public:
    explicit TestThread(std::function<void()> body) : m_body(std::move(body))
    {
        // Started in the constructor's body, when m_body is already complete. The thread receives
        // a pointer to this object, which is why copying is ruled out below.
        m_handle = CreateThread(nullptr, 0, Run, this, 0, &m_id);
    }
    // Blocks until the body returns, so whatever ends the body must have happened before, and
    // locals the body refers to must be declared earlier than this object.
    ~TestThread()
    {
        WaitForSingleObject(m_handle, INFINITE);
        CloseHandle(m_handle);
    }
    TestThread(const TestThread&) = delete;
    TestThread& operator=(const TestThread&) = delete;

    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_handle; }

private:
    static DWORD Run(LPVOID parameter)
    {
        static_cast<TestThread*>(parameter)->m_body();
        return 0;
    }

    std::function<void()> m_body;
    HANDLE m_handle = nullptr;
    DWORD m_id = 0;
};

// A thread that has its queue and serves requests until told to stop.
class ServingThread {
public:
    ServingThread()
        : m_thread([this] {
              // Serves nothing yet; it gives the thread its queue before the constructor is told
              // that it is ready.
              ServeThreadRequests();
              SetEvent(m_ready.handle);
              WaitServingThreadRequests(1, &m_stop.handle, FALSE, INFINITE);
          })
    {
        // Without this wait a caller could send a request before the queue exists, and the send
        // would fail.
        WaitForSingleObject(m_ready.handle, INFINITE);
    }
    // This body runs before the members are destroyed, so the stop event is set before m_thread
    // joins. The other way round the join would never end.
    ~ServingThread() { SetEvent(m_stop.handle); }

    DWORD Id() const { return m_thread.Id(); }

private:
    Event m_ready;
    Event m_stop;
    // Declared last, so it is built after the events its thread uses and joined before they go.
    TestThread m_thread;
};

}  // namespace

TEST(ThreadRequestsTest, RequestToTheCallingThreadRunsAtOnce)
{
    EXPECT_EQ(SendThreadRequest(GetCurrentThreadId(), [] { return LRESULT{42}; }), 42);
    // Nothing is left to serve, because the request ran directly instead of being queued.
    EXPECT_FALSE(ServeThreadRequests());
}

TEST(ThreadRequestsTest, RequestRunsOnTheTargetAndAnswersItsResult)
{
    ServingThread target;
    DWORD ranOn = 0;
    EXPECT_EQ(SendThreadRequest(target.Id(), [&] {
                  ranOn = GetCurrentThreadId();
                  return LRESULT{-7};
              }),
              -7);
    EXPECT_EQ(ranOn, target.Id());
}

TEST(ThreadRequestsTest, TargetWithoutQueueFails)
{
    DWORD ended = 0;
    {
        // The inner block joins this thread at its end, so the id kept belongs to a finished
        // thread that never had a queue.
        TestThread thread([] {});
        ended = thread.Id();
    }
    bool ran = false;
    SetLastError(0);
    EXPECT_EQ(SendThreadRequest(ended, [&] {
                  ran = true;
                  return LRESULT{1};
              }),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    EXPECT_FALSE(ran);
}

TEST(ThreadRequestsTest, WaitServesRequestsThatTheAwaitedThreadSends)
{
    // Gives this thread its queue before the helper can send to it.
    ServeThreadRequests();
    const DWORD mainThread = GetCurrentThreadId();
    Event done;
    DWORD ranOn = 0;
    LRESULT answer = 0;
    TestThread helper([&] {
        answer = SendThreadRequest(mainThread, [&] {
            ranOn = GetCurrentThreadId();
            return LRESULT{5};
        });
        // Set only after the answer is stored, so reading it after the wait is in order.
        SetEvent(done.handle);
    });
    // A plain wait here would never end: the helper waits for this thread.
    EXPECT_EQ(WaitServingThreadRequests(1, &done.handle, FALSE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_EQ(answer, 5);
}

TEST(ThreadRequestsTest, WaitTimesOutAndAnswersLikeWaitForMultipleObjects)
{
    Event first;
    Event second;
    const HANDLE both[] = {first.handle, second.handle};
    EXPECT_EQ(WaitServingThreadRequests(2, both, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(second.handle);
    EXPECT_EQ(WaitServingThreadRequests(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    // The first event was never set, so a wait for both has to time out.
    EXPECT_EQ(WaitServingThreadRequests(2, both, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitServingThreadRequests(0, both, FALSE, 0), WAIT_FAILED);
}

TEST(ThreadRequestsTest, SenderServesRequestsSentBackToItWhileBlocked)
{
    ServingThread target;
    const DWORD mainThread = GetCurrentThreadId();
    DWORD innerRanOn = 0;
    // This thread is blocked in its send while the target sends back to it. Both finish only
    // because a blocked sender serves requests: the inner one answers 3 and the outer adds 1,
    // giving 4.
    const LRESULT answer = SendThreadRequest(target.Id(), [&] {
        return SendThreadRequest(mainThread, [&] {
                   innerRanOn = GetCurrentThreadId();
                   return LRESULT{3};
               }) +
               1;
    });
    EXPECT_EQ(answer, 4);
    EXPECT_EQ(innerRanOn, mainThread);
}

TEST(ThreadRequestsTest, RequestLeftWhenItsTargetEnds)
{
    ServeThreadRequests();
    const DWORD mainThread = GetCurrentThreadId();
    Event ready;
    Event release;
    // The target keeps its queue but waits without serving, then ends.
    TestThread target([&] {
        ServeThreadRequests();
        SetEvent(ready.handle);
        WaitForSingleObject(release.handle, INFINITE);
    });
    // Once this returns, the target has its queue, so the request below is accepted and left
    // waiting instead of being refused at once.
    WaitForSingleObject(ready.handle, INFINITE);
    // This thread serves the helper's request only once its own request is
    // queued, so the target ends with that request still waiting.
    TestThread helper([&] {
        SendThreadRequest(mainThread, [&] {
            SetEvent(release.handle);
            return LRESULT{0};
        });
    });
    bool ran = false;
    SetLastError(0);
    // While blocked here, this thread runs the helper's request, which releases the target. The
    // target then ends without serving, and the send must give up with 0 instead of waiting
    // forever.
    EXPECT_EQ(SendThreadRequest(target.Id(), [&] {
                  ran = true;
                  return LRESULT{9};
              }),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    EXPECT_FALSE(ran);
}
