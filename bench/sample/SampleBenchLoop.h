#pragma once
// The main loop of a benchmark over the sample installation: the Direct3D
// layer's window, the installation written to a data folder, the worker, the
// UI root and a task controller with an idle root. A derived loop starts its
// own tasks when `Prepared` and ends with `Finish`.

#include <memory>

#include "Common/FrameTimer.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/main.h"
#include "Lib/app/ThreadWorker.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "sample/SampleInstallation.h"
#include "support/DataFolder.h"
#include "support/SampleFiles.h"

class SampleBenchLoop {
public:
    SampleBenchLoop(const SampleBenchLoop&) = delete;
    SampleBenchLoop& operator=(const SampleBenchLoop&) = delete;

    bool Ready() const { return m_ready; }
    const char* Failure() const { return m_failure ? m_failure : "no Direct3D device"; }

    static void Frame()
    {
        g_FrameTimer.timeStep = 33;
        g_TaskController->Run();
        BenchGraphics::PresentAndWait();
    }

protected:
    explicit SampleBenchLoop(const char* name) : m_graphics(name, 800, 600)
    {
        if (!m_graphics.Ready())
            return;
        WriteSampleFiles(m_data, MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample"));
        SetMainThreadId(GetCurrentThreadId());
        g_FrameTimer = FrameTimer{};
        g_ThreadWorker.Start(nullptr, 0);
        g_UIControl.InitRoot();
        g_TaskController = std::make_unique<CTaskController>();
        if (!g_TaskController->Init(&g_UIControl, &g_Graphics))
            return;
        g_TaskController->Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        m_prepared = true;
    }
    ~SampleBenchLoop() = default;

    bool Prepared() const { return m_prepared; }
    // `failure` is the step that failed, or null.
    void Finish(const char* failure)
    {
        m_failure = failure;
        m_ready = !failure;
    }

    BenchGraphics m_graphics;
    DataFolder m_data;

private:
    bool m_prepared = false;
    bool m_ready = false;
    const char* m_failure = nullptr;
};
