/*
 * Wraps a test's callables as a worker job and keeps the counts in a trace outside the job, so
 * they can still be read once the job is destroyed.
 */
#pragma once
// A worker job whose run a test writes, with counts of what befell it.

#include <atomic>
#include <functional>
#include <memory>

#include "Lib/app/ThreadWorker.h"
#include "Platform/Text/Text.h"

// Atomic, so a test can read the counts while a job runs on another thread.
struct JobTrace {
    std::atomic<int> runs{0};
    std::atomic<int> cancels{0};
    std::atomic<int> deletions{0};
};

class TestJob final : public IThreadJob {
public:
    using Body = std::function<DWORD(IThreadJobHandlerInterface&)>;

    TestJob(JobTrace& trace, Body body, std::function<void()> onCancel)
        : m_trace(trace), m_body(std::move(body)), m_onCancel(std::move(onCancel))
    {
    }
    ~TestJob() override { ++m_trace.deletions; }

    DWORD Run(IThreadJobHandlerInterface& handler) override
    {
        // Counted before the body, so a first run already reads 1 while its body is still
        // blocking.
        ++m_trace.runs;
        // The body must not be empty: calling an empty std::function throws
        // std::bad_function_call.
        return m_body(handler);
    }
    void Cancel() override
    {
        ++m_trace.cancels;
        // MakeJob's default is an empty function, so a cancel is then only counted.
        if (m_onCancel)
            m_onCancel();
    }
    HRESULT Describe(char* text, size_t size) const override { return StringCchCopyA(text, size, "test job"); }

private:
    // Held by reference: the trace must outlive the job, whose destructor still writes to it.
    JobTrace& m_trace;
    const Body m_body;
    const std::function<void()> m_onCancel;
};

inline std::unique_ptr<IThreadJob> MakeJob(JobTrace& trace, TestJob::Body body, std::function<void()> onCancel = {})
{
    return std::make_unique<TestJob>(trace, std::move(body), std::move(onCancel));
}
