// One frame of the strategy map's 2D overlays at 800x600 on the Direct3D layer
// (Mesa llvmpipe where there is no GPU): the plane filter halfway through a
// showing square wipe, the state panel with its values and play time, and the
// information line over it, on the sample installation's pictures; beside the
// same quads, as the layer received them, drawn with plain OpenGL.
// Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <vector>

#include "Common/SaveControl/LocalSave.h"
#include "Common/TextControl/FontTable.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGInfoDraw.h"
#include "Game/slgpart/SLGPlaneFilter.h"
#include "Game/slgpart/SLGStatePanel.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "bench/Game/slgpart/MapLayerReplay.h"
#include "bench/sample/SampleBenchLoop.h"

namespace {

// The loop's frames are 33 ms: the wipe stands still at half of its counter once it gets there.
constexpr LONG kWipeMs = 2 * 33 * 20;

class OverlaysLoop : public SampleBenchLoop {
public:
    OverlaysLoop() : SampleBenchLoop("SLGMapOverlaysBench")
    {
        if (Prepared())
            Finish(Start());
    }
    ~OverlaysLoop()
    {
        g_TaskController.reset();
        SLGCommonRelease();
        ReleaseFonts();
        g_SaveDataHeader.playTime = 0;
        g_SLGCtrl.Reset();
        g_ThreadWorker.Stop();
    }
    OverlaysLoop(const OverlaysLoop&) = delete;
    OverlaysLoop& operator=(const OverlaysLoop&) = delete;

    // The frame cleared first, as the reference's is; the wipe held where it is.
    void ClearedFrame() const
    {
        auto* const filter = static_cast<CWork_SLGPlaneFilter*>(m_filter->Work());
        filter->progress = m_halfway;
        g_Graphics.Clear();
        Frame();
    }
    // The draws of one frame: the panel picture 1, the digits 2, anything else textured (the text) 3.
    std::vector<LayerDraw> RecordFrame() const
    {
        return RecordLayerFrame(
            g_Graphics.GetDevice(),
            {SLGGetCommonTexture(SLG_PANEL_PICTURE)->GetTexture(), SLGGetCommonTexture(SLG_PANEL_DIGITS_PICTURE)->GetTexture()},
            [this] { ClearedFrame(); });
    }
    // The squares of the wipe a frame draws.
    void AddCounters(benchmark::State& state) const
    {
        int squares = 0;
        for (int y = 0; y < SLG_FILTER_ROWS; ++y)
            for (int x = 0; x < SLG_FILTER_COLUMNS; ++x)
                squares += PlaneFilterDiagonalScale(m_halfway.value >> 16, x + y, false) > 0.0f ? 1 : 0;
        state.counters["squares"] = squares;
    }

private:
    // The step that failed, or null.
    const char* Start()
    {
        const SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                         g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        if (FAILED(RegisterFontRows(m_data.Game("").c_str(), rows)))
            return "fonts";
        if (const char* const failed = LoadMapCommonPictures())
            return failed;
        g_SLGCtrl.SetMana(123456, 78901, 2345);
        g_SaveDataHeader.playTime = (12 * 3600 + 34 * 60 + 56) * 1000ull;
        CTaskInfo* const root = g_TaskController->Root();
        if (FAILED(TMakePlaneFilter(root, &m_filter)) || FAILED(TMvMakeStatePanel(root, &m_panel)) ||
            FAILED(TMakeSLGInfoDraw(root, &m_line, "[Sample Hill] に到着しました", SLG_INFO_UNTIL_DISMISSED)))
            return "overlays";
        if (FAILED(mcrSLGFilterScaleSquare(m_filter, kWipeMs, 0, 0xFF000000, 160)))
            return "wipe";
        auto* const filter = static_cast<CWork_SLGPlaneFilter*>(m_filter->Work());
        for (int i = 0; i < 40 && filter->progress.remaining > kWipeMs / 2; ++i)
            Frame();
        m_halfway = filter->progress;
        return filter->progress.remaining > 0 ? nullptr : "wipe ended";
    }

    CTaskInfo* m_filter = nullptr;
    CTaskInfo* m_panel = nullptr;
    CTaskInfo* m_line = nullptr;
    SLGRamp m_halfway{};
};

[[maybe_unused]] const bool kRegistered =
    RegisterLayerBenchmarks<OverlaysLoop>("BM_SLGMapOverlaysFrame", "BM_SLGMapOverlaysPlainGl", "SLGMapOverlaysGl", {256, 128, 256});

}  // namespace
