#pragma once
// The adventure of AdventureTest with what a slot body needs besides: the
// screen's work texture, the bloom textures and "o3d.arc" with an empty scene
// "room" and its motion "wide", for the 3D object. A slot is saved and
// loaded through the game's own requests.

#include <string>
#include <vector>

#include "Common/EffectControl/Transition/Fade.h"
#include "Common/InitialTask.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Game/AdvPart/AdvWedObject.h"
#include "Game/slgpart/BloomTexture.h"
#include "fixtures/SceneWriter.h"
#include "fixtures/ZpakWriter.h"
#include "support/AdventureTest.h"

constexpr UINT kSlotBodySlot = 3;
constexpr char kSlotBodyFile[] = "HoshizueTrial003.bin";

// An empty scene and its empty picture set.
inline std::vector<ZpakContent> SlotBodySceneContents()
{
    SceneFileRecipe recipe;
    recipe.version = 0x00010002;
    recipe.top = {MaterialsChunk(0, {}), TexturesChunk(0, {}), ElementsChunk(0, {}), ObjectsChunk(0, {})};
    const std::string motion = "KeyFrame 0 { CamFov 6000 none; } KeyFrame 100 { CamFov 6000 none; }";
    return {{"room.wed", SceneFileBytes(recipe)},
            {"room0000.4ag", ScenePictureSet("room.wed", {}).bytes},
            {"anim\\wide.def", std::vector<BYTE>(motion.begin(), motion.end())}};
}

class AdvSlotBodyTest : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
        ASSERT_EQ(CreateBloomTextures(&g_Graphics, &g_BloomCopyTexture, &g_BloomWorkTexture), S_OK);
    }
    void TearDown() override
    {
        AdventureTest::TearDown();
        // A reset game keeps the window's placement.
        g_AdvTextInfoPack = CAdvTextInfoPack();
        ReleaseBloomTextures();
        ReleaseScreenWorkTexture();
    }
    void InstallData() override
    {
        AdventureTest::InstallData();
        BuildZpak(SlotBodySceneContents()).main.Write(data.Host("o3d.arc"));
    }

    // The adventure's blocks as SaveState writes them into a file of their own.
    std::vector<BYTE> Body()
    {
        CRWFile file;
        EXPECT_EQ(file.Open(saves.Game("body.bin").c_str(), true, true, true), S_OK);
        EXPECT_EQ(Adventure()->SaveState(&file), S_OK);
        file.Close();
        return saves.ReadBytes("body.bin");
    }
    // Makes every lasting record active, the 3D object shown.
    void StartLastingEffects()
    {
        AdvPart::CTWork_Adventure& work = *Adventure();
        work.RememberedVibration() = {true, 0x5000001, {4, 0, 4, 0, 0, 0, 0, 0, 0, 0, 30, 0, -1}};
        work.RememberedShake() = {true, 0x5000002, {6, 3, 200, 0, 1, 0}};
        work.RememberedFocusLines() = {true, 0x5000003, {0, 400, 300, 100, 4, 500, 0.2f, 0.6f, 2, 6, 200, 0xFFFFFF, 0}};
        work.RememberedSmoothing() = {true, 0x5000004, {3, 2, 128}};
        ASSERT_EQ(work.Start3DObject(0x5000005, "room"), S_OK);
        ASSERT_EQ(TCtrlWedObject_SetVisible(work.Effects().object3D, true), S_OK);
        work.Set3DObjectVisible(true);
    }
    // The adventure's own restart with the slot, as the load screen asks it; answers the states frame by frame.
    std::vector<TaskFunction> LoadSlot(int limit = 200)
    {
        TaskRequest restart{AdventureTask(), ADV_PART_RESTART, reinterpret_cast<void*>(UINT_PTR{kSlotBodySlot})};
        AdventureTask()->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&restart));
        Frame();
        std::vector<TaskFunction> states;
        for (int i = 0; i < limit && State() != AdvPart::RunningState; ++i) {
            if (const TaskFunction state = State(); state && (states.empty() || states.back() != state))
                states.push_back(state);
            if (State() == AdvPart::PrepareFrontState || State() == AdvPart::TransferSoundState ||
                State() == AdvPart::RebuildSceneState) {
                CTWrok_Fade* fade = nullptr;
                coveredUntilResume = coveredUntilResume &&
                                     GetTaskWorkAs(Adventure()->Effects().fade, &fade) == S_OK &&
                                     fade->Alpha() == 255;
            }
            Frame();
        }
        if (State())
            states.push_back(State());
        return states;
    }
    bool coveredUntilResume = true;

    void EndFailedGame()
    {
        ReleaseTaskWork(Root());
        ShowExitError(nullptr);
    }
};
