#pragma once
// A test of the works that draw on the strategy map: StrategyMapTest with the
// screen task they report to, a device, the worker, maps loaded beside the
// place marker scene, and a map camera.

#include <memory>
#include <string>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Game/sazamiutility/D3DStateCache.h"
#include "Game/slgpart/SLGMapState.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGScene.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/ThreadWorker.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/Window/KeyState.h"
#include "fixtures/PlaceMarkerScene.h"
#include "support/GraphicsTestDevice.h"
#include "support/StrategyMapTest.h"

class PlaceWorkTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        StrategyMapTest::SetUp();
        device = std::make_unique<GraphicsTestDevice>(GraphicsTestOptions{}, &g_Graphics);
        ASSERT_EQ(device->Create(), S_OK);
        ASSERT_TRUE(Controller().Init(&control, &g_Graphics));
        Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        screen = MakeTask("screen", 0, 0);
        Work(screen)->onNotify = [this](CTaskInfo*, UINT message, LPARAM parameter) {
            if (message != TASK_NOTIFY_REQUEST)
                return 0;
            const DWORD id = reinterpret_cast<const TaskRequest*>(parameter)->kind;
            requests.push_back(id);
            return static_cast<int>(answers[id]);
        };
        g_InputPlus.ClearAssignments();
        g_InputPlus.SetClientSize(800, 600);
        g_InputPlus.AssignKeyCode(0x1000, 0, kFastKey);
        InitCameraMatrices(camera);
        camera.eye = D3DXVECTOR3(0, 400, -400);
        camera.target = D3DXVECTOR3(0, 0, 0);
        camera.farPlane = 5000;
        ApplySceneView(camera);
    }
    void TearDown() override
    {
        SampleInput(false);
        g_InputPlus.ClearAssignments();
        SLGSetMapCamera(nullptr);
        SLGGetMapState() = SLGMapState{};
        g_TaskController.reset();
        g_ThreadWorker.Stop();
        ReleaseSceneStateBlock();
        UnbindDrawResources(g_Graphics.GetDevice());
        device.reset();
        StrategyMapTest::TearDown();
    }

    // The map made the active one; "WED.arc" then holds it with the marker scene of `markers` objects.
    HRESULT LoadMap(const MapDesc& map, const int markers = 16)
    {
        return StrategyMapTest::LoadMap(map, "map01.wed",
                                        {{"placePoint.wed", PlaceMarkerSceneBytes(markers)},
                                         {"placePoint0000.4ag", PlaceMarkerPictureSet()}});
    }
    // In front of the camera, at that depth and screen point.
    static void OnScreen(CSLGPlace& place, const float depth = 0.5f, const int x = 400, const int y = 300)
    {
        place.screen = SLGPlaceScreen{1, 1, x, y, 100.0f, depth};
    }
    void UseCamera() { SLGSetMapCamera(&camera); }

    // One frame of `ms` milliseconds, with the fast-forward action held or not.
    bool Step(const DWORD ms = 33, const bool fastForward = false)
    {
        g_FrameTimer.timeStep = ms;
        SampleInput(fastForward);
        return Controller().Run();
    }
    static void SampleInput(const bool fastForward)
    {
        SetKeyState(kFastKey, 0, fastForward);
        g_InputPlus.EndFrame();
        g_InputPlus.Update(false, false, 33);
    }
    static void MouseAt(const int x, const int y) { g_InputPlus.SetMousePos(MAKELPARAM(x, y)); }
    std::vector<D3D9Call> Recorded() { return D3D9TakeRecordedCalls(g_Graphics.GetDevice()); }
    void Record() { D3D9RecordCalls(g_Graphics.GetDevice(), true); }

    std::unique_ptr<GraphicsTestDevice> device;
    CTaskInfo* screen = nullptr;
    std::vector<DWORD> requests;
    std::map<DWORD, int> answers;
    SceneCameraBlock camera{};
    static constexpr BYTE kFastKey = 'F';
};
