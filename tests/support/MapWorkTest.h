#pragma once
// A test of the strategy map works: StrategyMapTest with a parent that records
// the map requests it gets, the frame time stepped by the test and fast
// forward held through a pad.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "Common/ScenarioControl/ReaderInput.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Game/slgpart/SLGProjection.h"
#include "Lib/app/InputPlus.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/GraphicsTestDevice.h"
#include "support/PictureLoadTest.h"
#include "support/StrategyMapTest.h"

// A request to the parent; a position request keeps the point it pointed at.
struct MapWorkRequest {
    DWORD id;
    float position[3];
};

class MapWorkTest : public StrategyMapTest {
protected:
    void SetUp() override
    {
        StrategyMapTest::SetUp();
        Requests().clear();
        parent = CreateTaskInfo(SRC_LOC, &parentSlot, "parent");
        parent->SetMoveFunc(IdleTaskFunction, nullptr);
        parent->SetNotifyFunc(RecordRequest);
        ASSERT_TRUE(AddTask(nullptr, parent));
        FastForwardPad().held = {};
        g_InputPlus.SetPad(0, &FastForwardPad());
        g_InputPlus.AssignKeyCode(READER_FAST_FORWARD_ACTION, 1, PAD_FIRST_BUTTON);
        g_InputPlus.Update(true, false, 0);
    }
    void TearDown() override
    {
        g_TaskController.reset();
        HoldFastForward(false);
        g_InputPlus.ClearAssignments();
        SLGSetMapCamera(nullptr);
        StrategyMapTest::TearDown();
    }

    // One frame of that many milliseconds. A task made between frames is admitted by the next one and
    // first moves in the one after.
    void Frame(DWORD ms)
    {
        g_FrameTimer.timeStep = ms;
        EXPECT_TRUE(g_TaskController->Run());
    }
    static void HoldFastForward(bool held)
    {
        FastForwardPad().held[PAD_FIRST_BUTTON] = held ? 0x80 : 0;
        g_InputPlus.Update(true, false, 0);
    }
    static std::vector<MapWorkRequest>& Requests()
    {
        static std::vector<MapWorkRequest> requests;
        return requests;
    }
    // The ids of the requests so far, emptied.
    static std::vector<DWORD> TakeRequestIds()
    {
        std::vector<DWORD> ids;
        for (const MapWorkRequest& request : Requests())
            ids.push_back(request.id);
        Requests().clear();
        return ids;
    }

    CTaskInfo* parentSlot = nullptr;
    CTaskInfo* parent = nullptr;

private:
    class HeldPad final : public IJoyStick {
    public:
        bool Poll(BYTE* const held, BYTE* const levels) override
        {
            std::copy(this->held.begin(), this->held.end(), held);
            std::fill(levels, levels + PAD_INPUT_COUNT, 0);
            return true;
        }
        std::array<BYTE, PAD_INPUT_COUNT> held{};
    };
    // The input layer keeps the pad after the test.
    static HeldPad& FastForwardPad()
    {
        static HeldPad pad;
        return pad;
    }
    static int RecordRequest(CTaskInfo*, UINT message, LPARAM parameter)
    {
        if (message != TASK_NOTIFY_REQUEST)
            return 0;
        const auto& request = *reinterpret_cast<const TaskRequest*>(parameter);
        MapWorkRequest record{request.kind, {}};
        if (request.kind == 4108 && request.argument)
            std::copy_n(static_cast<const float*>(request.argument), 3, record.position);
        Requests().push_back(record);
        return 0;
    }
};

// One draw as recorded: the texture on stage 0 and the vertices.
struct RecordedDraw {
    const void* texture;
    std::vector<GsSpriteVertex> vertices;
};

// With the program's graphics object on an 800x600 device, a map camera, and
// the common and move effect lists loaded from generated pictures: icon kinds
// in colours of their own, white digits, and effect frames of one colour each.
class MapDrawTest : public MapWorkTest {
protected:
    static constexpr DWORD kPlayerIcon = 0xFFFF0000;
    static constexpr DWORD kPlayerCurrentIcon = 0xFF00FF00;
    static constexpr DWORD kEnemyIcon = 0xFF0000FF;
    static constexpr DWORD kSpecialIcon = 0xFFFFFF00;
    static constexpr DWORD kEnemyCurrentIcon = 0xFF00FFFF;

    void SetUp() override
    {
        MapWorkTest::SetUp();
        ASSERT_EQ(device.Create(), D3D_OK);
        D3DXMatrixIdentity(&camera.view);
        D3DXMatrixIdentity(&camera.projection);
        SLGSetMapCamera(&camera);
        GafContainer common;
        common.pictures = {PngPicture(IconSheet()), PngPicture(SolidTestPng(128, 16, 255, 255, 255))};
        ASSERT_EQ(LoadList(SLGCommonTextures(), "SIt.4ag", common), S_OK);
        GafContainer effect;
        for (int n = 0; n < static_cast<int>(SLG_MOVE_EFFECT_TEXTURES); ++n)
            effect.pictures.push_back(PngPicture(SolidTestPng(128, 128, 0, static_cast<BYTE>(10 * n), 40)));
        ASSERT_EQ(LoadList(SLGMoveEffectTextures(), "MoveEF0000.4ag", effect), S_OK);
    }
    void TearDown() override
    {
        D3D9RecordCalls(Device(), false);
        UnbindDrawResources(Device());
        MapWorkTest::TearDown();
        SLGCommonTextures().Release();
        SLGMoveEffectTextures().Release();
        g_MapPlane = QuadDrawer{};
    }

    IDirect3DDevice9* Device() const { return device.Device(); }
    static const void* Picture(CHoshizueTextureList& list, DWORD index)
    {
        const CVTexture* const texture = list.GetTexture(index);
        return texture ? texture->GetTexture() : nullptr;
    }
    // The draws since recording started.
    std::vector<RecordedDraw> TakeDraws() const
    {
        std::vector<RecordedDraw> draws;
        const void* texture = nullptr;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(Device())) {
            if (call.kind == D3D9CallKind::SetTexture && call.stage == 0)
                texture = call.object;
            if (call.kind != D3D9CallKind::Draw)
                continue;
            std::vector<GsSpriteVertex> corners(call.vertices.size() / sizeof(GsSpriteVertex));
            std::memcpy(corners.data(), call.vertices.data(), corners.size() * sizeof(GsSpriteVertex));
            draws.push_back({texture, corners});
        }
        return draws;
    }
    // The colour of the back buffer at a point.
    DWORD PixelAt(int x, int y) const { return device.BackBuffer()[static_cast<size_t>(y) * 800 + x] | 0xFF000000; }

    GraphicsTestDevice device{GraphicsTestOptions{}, &g_Graphics};
    CMMD3DCamera camera{};

private:
    static TestPng IconSheet()
    {
        TestPng png;
        png.width = png.height = 256;
        png.colorType = 6;
        png.samples.assign(256 * 256 * 4, 0);
        const auto fill = [&](const RECT& rect, DWORD argb) {
            for (LONG y = rect.top; y < rect.bottom; ++y)
                for (LONG x = rect.left; x < rect.right; ++x) {
                    auto* const at = &png.samples[(static_cast<size_t>(y) * 256 + x) * 4];
                    at[0] = static_cast<BYTE>(argb >> 16);
                    at[1] = static_cast<BYTE>(argb >> 8);
                    at[2] = static_cast<BYTE>(argb);
                    at[3] = 255;
                }
        };
        fill(GetUnitIconRect(1, false), kPlayerIcon);
        fill(GetUnitIconRect(1, true), kPlayerCurrentIcon);
        fill(GetUnitIconRect(4, false), kEnemyIcon);
        fill(GetUnitIconRect(5, false), kSpecialIcon);
        fill(GetUnitIconRect(4, true), kEnemyCurrentIcon);
        return png;
    }

protected:
    // The list made from the container written to the data folder, loaded at once.
    HRESULT LoadList(CHoshizueTextureList& list, const std::string& name, const GafContainer& container) const
    {
        globals.data.WriteBytes(name, WriteGafContainer(container, name.c_str()).bytes);
        HRESULT hr = list.Startup(static_cast<DWORD>(container.pictures.size()));
        for (DWORD i = 0; SUCCEEDED(hr) && i < container.pictures.size(); ++i)
            hr = list.SetTextureParam(i, static_cast<int>(i), nullptr);
        if (SUCCEEDED(hr))
            hr = list.LoadTexture(nullptr, globals.data.Game(name).c_str());
        return SUCCEEDED(hr) ? list.UpdateTexture() : hr;
    }
};
