// One frame of the fully opened status screen at 800x600 on the Direct3D layer
// (Mesa llvmpipe where there is no GPU): the manager's background and strip,
// the sheet with its eleven numbers, five gauges, fourteen icons and the tabs,
// the character pictures and the input pane with both sword-ability lines, on
// the sample installation's pictures; beside the bare frame of the same loop
// (the controller with an idle tree, and present). Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <deque>
#include <string>
#include <vector>

#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/FontTable.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/main.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ScreenStatusInput.h"
#include "Lib/app/ThreadWorker.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "bench/sample/SampleBenchLoop.h"
#include "sample/SampleInstallation.h"
#include "support/DataFolder.h"

namespace {

constexpr int kCharacters = 14;
constexpr int kSettleFrames = 300;

class StatusLoop : public SampleBenchLoop {
public:
    explicit StatusLoop(bool withScreen) : SampleBenchLoop("StatusScreenBench")
    {
        if (Prepared())
            Finish(withScreen ? Start() : nullptr);
    }
    ~StatusLoop()
    {
        g_TaskController.reset();
        g_UIControl.DestroyRoot();
        g_ThreadWorker.Stop();
        ReleaseFonts();
    }
    StatusLoop(const StatusLoop&) = delete;
    StatusLoop& operator=(const StatusLoop&) = delete;

private:
    // The step that failed, or null.
    const char* Start()
    {
        const SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                         g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        if (FAILED(RegisterFontRows(m_data.Game("").c_str(), rows)))
            return "fonts";
        // The sample's two characters taken in turn, each with both sword abilities.
        m_characters.clear();
        for (int i = 0; i < kCharacters; ++i) {
            CSLGCharacter& c = m_characters.emplace_back();
            c.id = static_cast<DWORD>(i % 2 + 1);
            c.SetSubName(i % 2 ? "sora" : "mira");
            c.level = 10 + i;
            c.hp = 40 + 10 * i;
            c.maxHP = 200;
            c.SetStat0(100 + 50 * i);
            c.SetStat1(900 - 40 * i);
            c.SetStat2(333);
            c.SetStat3(999);
            c.trainingAbility = 3;
            c.constructionAbility = 2;
            m_request.characters.push_back(&c);
        }
        if (FAILED(TMakeExclScreen(&m_manager, &m_request, nullptr, g_TaskController->Root())))
            return "the manager";
        for (int i = 0; i < kSettleFrames; ++i) {
            g_ThreadWorker.WaitJob(0xFFFFFFFF);
            Frame();
        }
        CExclScreenManager* manager = nullptr;
        if (FAILED(GetExclScreenWork(m_manager, &manager)) || !manager->IsSheetReady())
            return "the sheet does not open";
        return nullptr;
    }

    // Characters cannot be copied or moved: a deque keeps them in place.
    std::deque<CSLGCharacter> m_characters;
    CExclScreenCall m_request;
    CTaskInfo* m_manager = nullptr;
};

[[maybe_unused]] const bool kRegistered = RegisterLoopFrames<StatusLoop>("BM_StatusScreenFrame", "BM_StatusBareFrame");

}  // namespace
