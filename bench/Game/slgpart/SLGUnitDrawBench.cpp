// One frame of the strategy map's unit icons at 800x600 on the Direct3D layer
// (Mesa llvmpipe where there is no GPU): 48 units, 16 on each of three places
// (8 per side), each with a two-digit number, the current-unit marker and a
// pulsing highlight, on the sample installation's pictures; beside the same
// quads and triangles, as the layer received them, drawn with plain OpenGL.
// Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGUnitDraw.h"
#include "Game/slgpart/SLGUnitDrawInfo.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "bench/Game/slgpart/MapLayerReplay.h"
#include "bench/sample/SampleBenchLoop.h"

namespace {

constexpr int kPlaces = 3;
constexpr int kUnitsPerSide = 8;

class UnitDrawLoop : public SampleBenchLoop {
public:
    UnitDrawLoop() : SampleBenchLoop("SLGUnitDrawBench")
    {
        if (Prepared())
            Finish(Start());
    }
    ~UnitDrawLoop()
    {
        g_TaskController.reset();
        g_SLGCtrl.SetActiveUnit(nullptr);
        g_SLGUnitCtrl.Clear();
        SLGSetMapCamera(nullptr);
        SLGCommonRelease();
        g_ThreadWorker.Stop();
    }
    UnitDrawLoop(const UnitDrawLoop&) = delete;
    UnitDrawLoop& operator=(const UnitDrawLoop&) = delete;

    // The frame cleared first, as the reference's is.
    static void ClearedFrame()
    {
        g_Graphics.Clear();
        Frame();
    }

    // The draws of one frame, for the reference: the icons 1, anything else textured 2.
    std::vector<LayerDraw> RecordFrame() const
    {
        return RecordLayerFrame(g_Graphics.GetDevice(), {SLGGetCommonTexture(0)->GetTexture()}, ClearedFrame);
    }

private:
    // The step that failed, or null.
    const char* Start()
    {
        if (const char* const failed = LoadMapCommonPictures())
            return failed;
        D3DXMatrixIdentity(&m_camera.view);
        D3DXMatrixIdentity(&m_camera.projection);
        SLGSetMapCamera(&m_camera);
        CSLGUnit* current = nullptr;
        for (int p = 0; p < kPlaces; ++p) {
            m_places[p].data = &m_placeData[p];
            for (int i = 0; i < 2 * kUnitsPerSide; ++i) {
                const bool enemy = i >= kUnitsPerSide;
                CSLGUnit* unit = nullptr;
                if (FAILED(g_SLGUnitCtrl.MakeUnit("u", enemy, &m_places[p], nullptr, 0, 0, 0, nullptr, nullptr,
                                                  nullptr, 0, &unit)))
                    return "units";
                const int column = i % 4 + (enemy ? 4 : 0);
                const int row = i % kUnitsPerSide / 4;
                unit->SetScreenState(1, 60 + 260 * p + 23 * column, 240 + 40 * row);
                unit->number = static_cast<DWORD>(10 + p * 16 + i);
                current = current ? current : unit;
            }
        }
        g_SLGCtrl.SetActiveUnit(current);
        if (FAILED(TMakeUnitDraw(g_TaskController->Root(), &m_unitDraw)))
            return "unit draw";
        m_unitDraw->Show();
        if (FAILED(TMakeUnitDrawInfo(g_TaskController->Root(), &m_pulse, current)))
            return "pulse";
        return nullptr;
    }

    CMMD3DCamera m_camera{};
    std::array<SLGPlaceData, kPlaces> m_placeData{};
    std::array<CSLGPlace, kPlaces> m_places{};
    CTaskInfo* m_unitDraw = nullptr;
    CTaskInfo* m_pulse = nullptr;
};

[[maybe_unused]] const bool kRegistered =
    RegisterLayerBenchmarks<UnitDrawLoop>("BM_SLGUnitDrawFrame", "BM_SLGUnitDrawPlainGl", "SLGUnitDrawGl", {256, 128});

}  // namespace
