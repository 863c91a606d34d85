// One frame of the map's IT gauge at 800x600 on the Direct3D layer (Mesa
// llvmpipe where there is no GPU): the backing panel, the gauge pieces, the
// counter at 999,999,998 or 999,999,999 by turns, 30 markers in stacked
// groups with their numbers and an open party menu of eight rows, on the
// sample installation's pictures; beside the same draws, as the layer
// received them, in plain OpenGL.
// Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "Common/TextControl/FontTable.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGITGaugeUnit.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "bench/Game/slgpart/MapLayerReplay.h"
#include "bench/sample/SampleBenchLoop.h"

namespace {

constexpr int kMarkers = 30;
constexpr DWORD kMenuRows = 8;

class GaugeLoop : public SampleBenchLoop {
public:
    GaugeLoop() : SampleBenchLoop("SLGITGaugeBench")
    {
        if (Prepared())
            Finish(Start());
    }
    ~GaugeLoop()
    {
        g_TaskController.reset();
        SLGUnitIPInfo() = nullptr;
        SLGUnitIPInfoCount() = 0;
        g_SLGCtrl.SetIT(0, 0);
        SLGCommonRelease();
        ReleaseFonts();
        g_ThreadWorker.Stop();
    }
    GaugeLoop(const GaugeLoop&) = delete;
    GaugeLoop& operator=(const GaugeLoop&) = delete;

    // The counter's last digit changes every frame, so that no frame repeats the one before.
    static void ClearedFrame()
    {
        static DWORD frames = 0;
        g_SLGCtrl.SetIT(999999999 - (++frames % 2), 0);
        g_Graphics.Clear();
        Frame();
    }

    // The gauge picture, the counter plate, the digits, then the menu's text pages.
    std::vector<LayerDraw> RecordFrame() const
    {
        return RecordLayerFrame(g_Graphics.GetDevice(),
                                {SLGGetCommonTexture(SLG_GAUGE_PICTURE)->GetTexture(),
                                 SLGGetCommonTexture(SLG_GAUGE_COUNTER_PICTURE)->GetTexture(),
                                 SLGGetCommonTexture(SLG_GAUGE_DIGIT_PICTURE)->GetTexture()},
                                ClearedFrame);
    }

private:
    const char* Start()
    {
        SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                   g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        if (FAILED(RegisterFontRows(m_data.Game("").c_str(), rows)))
            return "fonts";
        if (const char* const failed = LoadMapCommonPictures())
            return failed;
        // Half a side each, in groups of five 0.01 apart, fullest first.
        for (int i = 0; i < kMarkers; ++i) {
            const DWORD side = i < kMarkers / 2 ? 0 : 1;
            const int k = i % (kMarkers / 2);
            m_units[i].number = static_cast<DWORD>(i + 1);
            m_units[i].flags = side ? SLG_UNIT_ENEMY : 0;
            const float position = 0.95f - 0.3f * static_cast<float>(k / 5) - 0.01f * static_cast<float>(k % 5);
            m_entries[i] = SMMUnitIPInfo{side, 0, 0, position, &m_units[i], &m_place};
        }
        SLGUnitIPInfo() = m_entries.data();
        SLGUnitIPInfoCount() = kMarkers;
        g_SLGCtrl.SetIT(999999999, 999999999);
        m_selection = SLGGaugeSelection{0, kMenuRows, {}, nullptr};
        for (DWORD i = 0; i < kMenuRows; ++i)
            m_selection.entries[i] = &m_entries[i];
        if (FAILED(TMakeIPGauge(g_TaskController->Root(), &m_gauge)))
            return "gauge";
        if (FAILED(TMakeITGaugeUnit(g_TaskController->Root(), &m_menu, 0, &m_selection)))
            return "party menu";
        // Past the gauge's fade in.
        for (int i = 0; i < 10; ++i)
            Frame();
        return nullptr;
    }

    std::array<CSLGUnit, kMarkers> m_units{};
    std::array<SMMUnitIPInfo, kMarkers> m_entries{};
    CSLGPlace m_place;
    SLGGaugeSelection m_selection{};
    CTaskInfo* m_gauge = nullptr;
    CTaskInfo* m_menu = nullptr;
};

[[maybe_unused]] const bool kRegistered =
    RegisterLayerBenchmarks<GaugeLoop>("BM_SLGITGaugeFrame", "BM_SLGITGaugePlainGl", "SLGITGaugeGl", {128, 256, 128, 128});

}  // namespace
