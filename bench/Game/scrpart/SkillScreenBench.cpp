// One frame of the skill screen in learning mode with both cards open at
// 800x600 on the Direct3D layer (Mesa llvmpipe where there is no GPU): the
// manager's background, the status sheet pane with its pictures, the nine
// skill rows and their headers, the granted skill's card and the chosen slot's
// card with their description pages, the prompt box and the choice box, on the
// sample installation's pictures; beside the bare frame of the same loop (the
// controller with an idle tree, and present). Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <deque>

#include "Common/TextControl/FontTable.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/SkillShow.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "bench/sample/SampleBenchLoop.h"

namespace {

constexpr int kSettleFrames = 300;
// The sample's first god beast: skills 2 to 4 in its rows, will 1 granting skill 1 into the first row.
constexpr int kHeldSkills[] = {2, 3, 4};
constexpr int kWill = 1;

class SkillLoop : public SampleBenchLoop {
public:
    explicit SkillLoop(bool withScreen) : SampleBenchLoop("SkillScreenBench")
    {
        if (Prepared())
            Finish(withScreen ? Start() : nullptr);
    }
    ~SkillLoop()
    {
        g_TaskController.reset();
        g_UIControl.DestroyRoot();
        g_ThreadWorker.Stop();
        ReleaseDialogTextures();
        ReleaseFonts();
        g_SkillArrays[0] = CSkillArray();
        g_SkillPermanentWillLists[0] = CSkillPermanentWillList();
    }
    SkillLoop(const SkillLoop&) = delete;
    SkillLoop& operator=(const SkillLoop&) = delete;

private:
    CSkillShowWork* Screen() const
    {
        CExclScreenManager* manager = nullptr;
        return SUCCEEDED(GetExclScreenWork(m_manager, &manager)) ? ExclWorkOf<CSkillShowWork>(manager->screenTask)
                                                                 : nullptr;
    }
    // Frames until the screen is in the state; false when it never gets there.
    bool SettleIn(const CSkillShowWork::StateFunction state) const
    {
        for (int i = 0; i < kSettleFrames; ++i) {
            g_ThreadWorker.WaitJob(0xFFFFFFFF);
            Frame();
            if (Screen() && Screen()->stateFunction == state)
                return true;
        }
        return false;
    }
    // The step that failed, or null.
    const char* Start()
    {
        const SFontTableEntry rows[5] = {g_BuiltInFontTable[0], g_BuiltInFontTable[1], g_BuiltInFontTable[2],
                                         g_BuiltInFontTable[3], {FACE_ID_END, {}, {}, 0, 0}};
        if (FAILED(RegisterFontRows(m_data.Game("").c_str(), rows)))
            return "fonts";
        if (FAILED(InitQueryDialogSkin()) || FAILED(UploadDialogTextures()))
            return "the dialog skins";
        if (FAILED(g_SkillArrays[0].LoadFromArchiveByIndex(0, 0)) ||
            FAILED(g_SkillPermanentWillLists[0].LoadFromArchiveByIndex(SKILL_TABLE_COUNT, 0)))
            return "the skill tables";
        CSLGCharacter& c = m_characters.emplace_back();
        c.id = 1;
        c.SetSubName("mira");
        c.level = 12;
        c.hp = c.maxHP = 240;
        c.godBeast.id = 1;
        c.godBeast.number = 1;
        for (const int k : kHeldSkills)
            AddGodBeastSkill(&c.godBeast, k);
        m_request.characters.push_back(&c);
        m_request.kind = EXCL_SCREEN_SKILL;
        m_request.mode = EXCL_MODE_LEARN_WILL;
        m_request.will = kWill;
        if (FAILED(TMakeExclScreen(&m_manager, &m_request, nullptr, g_TaskController->Root())))
            return "the manager";
        if (!SettleIn(&CSkillShowWork::Main))
            return "the learning screen does not settle";
        // The first row's occupied slot chosen: its card opens beside the granted one, with the choice box.
        CSkillShowWork& screen = *Screen();
        screen.selected = screen.selectedType = screen.selectedSlot = 0;
        screen.cardOpen = 0;
        if (!SettleIn(&CSkillShowWork::CardInput))
            return "the card does not open";
        return nullptr;
    }

    // Characters cannot be copied or moved: a deque keeps them in place.
    std::deque<CSLGCharacter> m_characters;
    CExclScreenCall m_request;
    CTaskInfo* m_manager = nullptr;
};

[[maybe_unused]] const bool kRegistered = RegisterLoopFrames<SkillLoop>("BM_SkillScreenLearningFrame", "BM_SkillScreenBareFrame");

}  // namespace
