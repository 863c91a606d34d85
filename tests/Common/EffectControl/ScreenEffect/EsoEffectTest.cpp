/*
 * Plays small composition files through the effect task and checks which composition is chosen,
 * when the task ends and which names are refused. SetUp writes a file with two compositions into a
 * data folder, TMakeEsoAnimation starts an effect from it, and the tests look through the task's
 * work at the player behind it. The folder and archive names in g_EsoShared are set by starting an
 * effect, so they are read right after the start.
 */
#include "Common/EffectControl/ScreenEffect/EsoEffect.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Game/battlepart/EsoPlayer.h"
#include "ScreenEffectTestTree.h"
#include "fixtures/EsoWriter.h"
#include "support/DataFolder.h"

namespace {

using namespace EsoCommands;

// A composition of three frames at 30 per second.
EsoSourceComposition ShortComposition(const std::string& name)
{
    EsoSetupSource setup;
    setup.frameRate = 30;
    EsoSourceComposition composition;
    composition.name = name;
    composition.length = 0.1f;
    composition.groups.push_back({ObjectSetup(0, 0, 0, setup), Visibility(0, 0, 0, true)});
    return composition;
}

class EsoEffectTest : public ScreenEffectTreeTest {
protected:
    void SetUp() override
    {
        ScreenEffectTreeTest::SetUp();
        ASSERT_EQ(device.Create(), D3D_OK);
        EsoSourceFile file;
        file.compositions = {ShortComposition("other"), ShortComposition("出力")};
        // Ten times the length of the default composition.
        file.compositions[0].length = 1;
        data.WriteFile("ef/fx.eso", std::string());
        data.WriteBytes("ef/fx.eso", BuildEso(file));
    }
    void TearDown() override
    {
        // The tasks go first, while the device and the base fixture's state still exist.
        g_TaskController.reset();
        ScreenEffectTreeTest::TearDown();
    }

    // The slot must hold a live effect of this kind. Player dereferences the result, and its
    // reference cast throws if another player type is behind the effect.
    CTWork_EsoAnimation* Effect(CTaskInfo* slot)
    {
        CTWork_EsoAnimation* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(slot, &work), S_OK);
        return work;
    }

    // The game's player behind the effect.
    const CEsoPlayer& Player(CTaskInfo* slot) { return dynamic_cast<const CEsoPlayer&>(Effect(slot)->Player()); }

    DataFolder data;
    GraphicsTestDevice device{GraphicsTestOptions{.width = 64, .height = 64}, &g_Graphics};
    ReportRecorder reports;
};

TEST_F(EsoEffectTest, CompositionByNameOrTheDefault)
{
    // An empty composition name selects "出力" although "other" stands first in the file, so the
    // default goes by name and not by position.
    const struct {
        const char* composition;
        const char* played;
    } cases[] = {{"", "出力"}, {"other", "other"}};
    for (const auto& c : cases) {
        CTaskInfo* slot = nullptr;
        const EsoAnimationParam param{"fx", c.composition, false, false};
        ASSERT_EQ(TMakeEsoAnimation(&slot, nullptr, 5, 5, &param), S_OK);
        const EsoComposition* const selected = Player(slot).GetSingleFile().Selected();
        ASSERT_NE(selected, nullptr);
        EXPECT_STREQ(selected->header.name, c.played);
        EXPECT_EQ(g_EsoShared.effectFolder, "ef\\");
        EXPECT_EQ(g_EsoShared.pictureArchive, "ef\\fx.arc");
        EndTask(slot);
        // One more frame lets the ended task leave the tree before the next case starts.
        Step();
    }
}

TEST_F(EsoEffectTest, FinishEndsLoopsOrHolds)
{
    // Three frames at 30 per second last 100 ms. Three steps of 33 ms reach 99 ms, so the end
    // comes in the fourth. Looping wins over ending at the finish, and also keeps the task of a
    // missing file running.
    const struct {
        const char* effect;
        bool loop;
        bool endAtFinish;
        int endFrame;  // 0: still running after 20 frames
    } cases[] = {
        {"fx", false, true, 4},
        {"fx", true, true, 0},
        {"fx", false, false, 0},
        // A file that does not read is finished at once.
        {"missing", false, true, 1},
        {"missing", true, false, 0},
    };
    for (const auto& c : cases) {
        CTaskInfo* slot = nullptr;
        const EsoAnimationParam param{c.effect, "", c.loop, c.endAtFinish};
        ASSERT_EQ(TMakeEsoAnimation(&slot, nullptr, 5, 5, &param), S_OK) << c.effect;
        Arrive();
        EXPECT_EQ(RunUntilEnded<CTWork_EsoAnimation>(slot, 20), c.endFrame) << c.effect << c.loop << c.endAtFinish;
        if (Running(slot)) {
            // Held on its last frame, or playing its composition again.
            EXPECT_EQ(Player(slot).IsAllDone(), !c.loop && std::strcmp(c.effect, "fx") == 0);
            EndTask(slot);
            Step();
        }
    }
}

TEST_F(EsoEffectTest, NameLeavingItsFolderReadsNothingAndSetsNoPictureArchive)
{
    // Through "ef\..\ef" this name would reach the readable effect.
    CTaskInfo* slot = nullptr;
    const EsoAnimationParam param{"..\\ef\\fx", "", false, true};
    // The start itself succeeds: a refused name leaves a task without a composition and one
    // report, rather than a failed call.
    ASSERT_EQ(TMakeEsoAnimation(&slot, nullptr, 5, 5, &param), S_OK);
    EXPECT_EQ(Player(slot).GetSingleFile().Selected(), nullptr);
    EXPECT_EQ(g_EsoShared.pictureArchive.find(".."), std::string::npos);
    EXPECT_EQ(reports.Count("refused effect name"), 1u);
}

TEST_F(EsoEffectTest, RecordWithoutEffectNameIsRefused)
{
    CTaskInfo* slot = nullptr;
    const EsoAnimationParam param{"", "", false, true};
    // Here, in contrast, the call fails before a task is made, so the slot stays null.
    EXPECT_EQ(TMakeEsoAnimation(&slot, nullptr, 5, 5, nullptr), E_INVALIDARG);
    EXPECT_EQ(TMakeEsoAnimation(&slot, nullptr, 5, 5, &param), E_INVALIDARG);
    EXPECT_EQ(slot, nullptr);
}

}  // namespace
