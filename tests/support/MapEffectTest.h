#pragma once
// A task tree drawn on the program's graphics device at 800 x 600, with a
// parent task that keeps the requests its map works send it, a fixed frame
// step, the fast-forward action on a scripted pad, and the quads drawn read
// back from the recorded device calls.

#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/ScenarioControl/ReaderInput.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/GraphicsTestDevice.h"
#include "support/TaskTreeTest.h"
#include "support/UIFTestTree.h"

class MapEffectTest : public TaskTreeTest {
protected:
    static constexpr DWORD kStep = 20;

    void SetUp() override
    {
        TaskTreeTest::SetUp();
        ASSERT_EQ(device.Create(), D3D_OK);
        ASSERT_TRUE(Controller().Init(&control, &g_Graphics));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        uif_test::ReadProgramInputFromPad(pad, READER_FAST_FORWARD_ACTION);
        g_FrameTimer.timeStep = kStep;
        parent = MakeTask("parent", 10, 10);
        Work(parent)->onNotify = [this](CTaskInfo*, UINT message, LPARAM parameter) {
            if (message == TASK_NOTIFY_REQUEST)
                requests.push_back(*reinterpret_cast<const TaskRequest*>(parameter));
            return 0;
        };
    }
    void TearDown() override
    {
        D3D9RecordCalls(Device(), false);
        TaskTreeTest::TearDown();
        UnbindDrawResources(Device());
        pad.held.fill(0);
        g_InputPlus.Update(true, false, kStep);
        g_InputPlus.EndFrame();
        g_InputPlus.ClearAssignments();
        g_InputPlus.SetClock(timeGetTime);
    }

    IDirect3DDevice9* Device() const { return device.Device(); }

    // One frame of the main loop, the fast-forward action held or not.
    void Frame(bool fastForward = false)
    {
        uif_test::g_clock += kStep;
        uif_test::HoldPadActions(pad, fastForward ? READER_FAST_FORWARD_ACTION : 0, READER_FAST_FORWARD_ACTION);
        g_InputPlus.Update(true, false, kStep);
        RunFrames();
        g_InputPlus.EndFrame();
    }
    // The corners of each quad drawn in the frames.
    std::vector<std::vector<GsSpriteVertex>> QuadsOf(int frames, bool fastForward = false)
    {
        D3D9RecordCalls(Device(), true);
        for (int i = 0; i < frames; ++i)
            Frame(fastForward);
        std::vector<std::vector<GsSpriteVertex>> quads;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(Device())) {
            if (call.kind != D3D9CallKind::Draw || call.stride != sizeof(GsSpriteVertex))
                continue;
            std::vector<GsSpriteVertex> corners(call.vertices.size() / sizeof(GsSpriteVertex));
            std::memcpy(corners.data(), call.vertices.data(), corners.size() * sizeof(GsSpriteVertex));
            quads.push_back(corners);
        }
        D3D9RecordCalls(Device(), false);
        return quads;
    }
    // Whether no fatal error was recorded (the record shown and cleared).
    bool NoFatalError()
    {
        ShowExitError(nullptr);
        return exitBoxes.empty();
    }
    static DWORD AlphaOf(const GsSpriteVertex& corner) { return corner.diffuse >> 24; }
    size_t RequestsOf(DWORD kind) const
    {
        size_t count = 0;
        for (const TaskRequest& request : requests)
            count += request.kind == kind ? 1 : 0;
        return count;
    }

    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    uif_test::ScriptedPad pad;
    CTaskInfo* parent = nullptr;
    std::vector<TaskRequest> requests;
};
