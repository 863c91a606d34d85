// One frame of the party edit screen at 800x600 on the Direct3D layer (Mesa
// llvmpipe where there is no GPU): six filled unit panels (18 cards with their
// four quads, up to nine numbers and some training gauges), eight of fourteen
// pool cards with both arrows, the page button, both buttons and a held card
// pulsing, on the sample installation's pictures; beside the bare frame of the
// same loop (the controller with an idle tree, and present). Headless:
// SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/TsuPartyEdit.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "bench/sample/SampleBenchLoop.h"

namespace {

constexpr int kMembers = PARTY_EDIT_UNITS * PARTY_PANEL_CARDS;
constexpr int kSettleFrames = 120;

class PartyEditLoop : public SampleBenchLoop {
public:
    explicit PartyEditLoop(bool withScreen) : SampleBenchLoop("PartyEditBench")
    {
        if (Prepared())
            Finish(withScreen ? Start() : nullptr);
    }
    ~PartyEditLoop()
    {
        g_TaskController.reset();
        g_UIControl.DestroyRoot();
        g_ThreadWorker.Stop();
        g_SLGUnitCtrl.Clear();
    }
    PartyEditLoop(const PartyEditLoop&) = delete;
    PartyEditLoop& operator=(const PartyEditLoop&) = delete;

private:
    // The step that failed, or null.
    const char* Start()
    {
        if (FAILED(g_SLGUnitCtrl.MakePlayerUnits()))
            return "the player units";
        // The sample's two characters taken in turn; the first fourteen are the pool, all of them members.
        for (int i = 0; i < kMembers; ++i) {
            auto* const c = new CSLGCharacter;
            c->id = static_cast<DWORD>(i % 2 + 1);
            c->SetSubName(i % 2 ? "sora" : "mira");
            c->level = 10 + i;
            c->hp = 40 + 10 * i;
            c->maxHP = 400;
            c->SetStat0(100 + 50 * i);
            c->SetStat3(999);
            c->godBeast.id = 1;
            c->godBeast.number = static_cast<DWORD>(i % 6 + 1);
            if (i % 3 == 0) {
                c->flags |= CHARA_FLAG_IN_TRAINING;
                c->SetExtra1(10);
                c->SetExtra0(i % 10);
            }
            if (i < PARTY_EDIT_POOL_LIMIT)
                g_SLGUnitCtrl.AddChara(false, c, nullptr);
            else
                m_outside.push_back(std::unique_ptr<CSLGCharacter>(c));
            if (FAILED(g_SLGUnitCtrl.GetPlayerUnit(i / PARTY_PANEL_CARDS + 1)->SetChara(c, UINT(i % PARTY_PANEL_CARDS))))
                return "a member";
            m_request.characters.push_back(c);
        }
        m_request.kind = EXCL_SCREEN_PARTY_EDIT;
        if (FAILED(TMakeExclScreen(&m_manager, &m_request, nullptr, g_TaskController->Root())))
            return "the manager";
        for (int i = 0; i < kSettleFrames; ++i) {
            g_ThreadWorker.WaitJob(0xFFFFFFFF);
            Frame();
        }
        CExclScreenManager* manager = nullptr;
        CTsuPartyEditWork* edit = nullptr;
        if (FAILED(GetExclScreenWork(m_manager, &manager)) || FAILED(GetTaskWorkAs(manager->screenTask, &edit)) ||
            edit->stateFunction != &CTsuPartyEditWork::Run)
            return "the party edit screen does not open";
        edit->DoAction({CTsuPartyEditWork::AREA_SLOTS, 0, 0, 1});
        return edit->heldChara ? nullptr : "no held card";
    }

    // Members outside the strategy list, which owns the pool's.
    std::vector<std::unique_ptr<CSLGCharacter>> m_outside;
    CExclScreenCall m_request;
    CTaskInfo* m_manager = nullptr;
};

[[maybe_unused]] const bool kRegistered = RegisterLoopFrames<PartyEditLoop>("BM_PartyEditFrame", "BM_PartyEditBareFrame");

}  // namespace
