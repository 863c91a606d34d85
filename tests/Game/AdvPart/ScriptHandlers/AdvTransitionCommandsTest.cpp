/*
 * Runs numbered transition and fade commands in a live adventure and follows the tasks they put
 * into the adventure's effect slots frame by frame. Transitions are compared through a text
 * signature with ones made directly by the TMakeTrans functions. Fade-outs are judged by the
 * objects that remain and by pixels read back from the screen. Start leaves the commands for the
 * next Frame(), so a test must place objects and windows, and open the message window, between the
 * two. Skip mode is switched through the global SkipModeFlag.
 */
#include "Game/AdvPart/ScriptHandlers/AdvTransitionCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "Common/AdvObject/AdvObject.h"
#include "Common/AdvObject/AdvObjectScript.h"
#include "Common/EffectControl/Transition/CrossFade.h"
#include "Common/EffectControl/Transition/Dissolve.h"
#include "Common/EffectControl/Transition/Fade.h"
#include "Common/EffectControl/Transition/Mosaic.h"
#include "Common/EffectControl/Transition/RollFlip.h"
#include "Common/EffectControl/Transition/Scroll.h"
#include "Common/EffectControl/Transition/Slide.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Common/EffectControl/Transition/Wipe.h"
#include "Common/EffectControl/Transition/Zoom.h"
#include "Common/InitialTask.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/AdventureScriptTest.h"

namespace {

// What a transition task shows of how it was made: its kind, draw priority
// and the fields its parameters set at the start.
std::string Signature(CTaskInfo* task)
{
    // An empty slot gives a text too, so a transition that never started shows up as a readable
    // mismatch instead of a crash.
    if (!task)
        return "none";
    std::ostringstream text;
    ITaskWork* const work = task->Work();
    // The name comes from the common base class. Kinds without a branch below, such as cross-fade,
    // dissolve and mosaic, are told apart by that name and the priority alone.
    const auto* const base = dynamic_cast<CTWork_TransitionBase*>(work);
    text << (base ? base->Name() : "?") << " 0x" << std::hex << task->DrPrio() << std::dec;
    if (const auto* const wipe = dynamic_cast<CTWork_Trans_Wipe*>(work))
        text << " wipe " << wipe->DirectionX() << " " << wipe->DirectionY() << " " << wipe->EdgeWidth();
    else if (const auto* const zoom = dynamic_cast<CTWork_Trans_Zoom*>(work))
        text << " zoom " << zoom->Scale() << " " << zoom->SecondScale() << " " << zoom->Alpha();
    else if (const auto* const scroll = dynamic_cast<CTWork_Trans_Scroll*>(work))
        text << " scroll " << scroll->Direction() << " " << scroll->Distance();
    else if (const auto* const roll = dynamic_cast<CTWork_Trans_RollFlip*>(work))
        text << " roll " << roll->VerticalAxis() << " " << roll->RollIn();
    else if (const auto* const slide = dynamic_cast<CTWork_Trans_Slide*>(work))
        text << " slide " << slide->EndX() << " " << slide->EndY();
    return text.str();
}

// The adventure with the transition manager and the work texture as start-up
// makes them and screen effects on; the script's commands run in the first
// frame after the start.
class AdvTransitionCommandsTest : public AdventureScriptTest {
protected:
    void SetUp() override
    {
        AdventureScriptTest::SetUp();
        ASSERT_EQ(CreateScreenWorkTexture(), S_OK);
        ASSERT_TRUE(SUCCEEDED(InitTransManager()));
        g_SystemInf.SetScreenEffectEnabled(true);
    }
    void TearDown() override
    {
        // The base class goes first, while the manager and the work texture that the adventure's
        // transitions use still exist.
        AdventureScriptTest::TearDown();
        ReleaseTransManager();
        ReleaseScreenWorkTexture();
    }

    void Start(const std::string& commands)
    {
        // The leading 103 keeps the given commands back until the next frame, which leaves the
        // test time to prepare the scene.
        ASSERT_TRUE(Play("103\n" + commands));
    }
    CTaskInfo* Transition() { return Adventure()->Effects().transition; }
    CTaskInfo* Fade() { return Adventure()->Effects().fade; }
    // The signature of a transition made by `make` into a slot of its own.
    static std::string Expected(const std::function<HRESULT(CTaskInfo**)>& make)
    {
        // The local slot keeps the adventure's own transition out of this. EXPECT is used because
        // googletest's ASSERT macros cannot return from a function that yields a value.
        CTaskInfo* slot = nullptr;
        EXPECT_EQ(make(&slot), S_OK);
        std::string signature = Signature(slot);
        // The task is ended before the slot it was made into goes out of scope.
        EndTaskNow(slot);
        return signature;
    }
    std::vector<DWORD> Screen() const
    {
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadBackBuffer(g_Graphics.GetDevice(), pixels), D3D_OK);
        return pixels;
    }
    // The pixels lie row by row, 800 to a row, and the mask takes the alpha byte away. The
    // coordinates are not checked against the screen.
    static DWORD Rgb(const std::vector<DWORD>& screen, int x, int y) { return screen[y * 800 + x] & 0xFFFFFF; }
    // A green background 3 and a plain object 20, for the scene clear to take away.
    static void AddObjects()
    {
        ASSERT_EQ(AdvObject::CreateBgObject(&g_AdvObjectManager, 3, 0, 2, 1, 0x00FF00), S_OK);
        ASSERT_NE(g_AdvObjectManager.CreateObject(20, 0, 0, "probe"), nullptr);
        ASSERT_EQ(Objects(), (std::vector<DWORD>{3, 20}));
    }
    // The ids come in the manager's own order, and the tests compare the whole list, so a leftover
    // object fails them as much as a missing one.
    static std::vector<DWORD> Objects()
    {
        std::vector<DWORD> ids;
        for (auto* node = g_AdvObjectManager.FirstObject(); node != g_AdvObjectManager.EndObject();
             node = node->Next())
            ids.push_back(node->Value()->GetId());
        return ids;
    }
};

TEST_F(AdvTransitionCommandsTest, EffectNumbersChooseTheirTransitionAndParameters)
{
    struct Case {
        int effect;
        // A plain function pointer would not do, because the maker of effect 17 captures the
        // degree factor.
        std::function<HRESULT(CTaskInfo**)> make;
    };
    // The priority that layer 0 gives with a priority argument of 0.
    constexpr DWORD p = 0x06000000;
    const float degree = static_cast<float>(std::numbers::pi / 180.0);
    // The rows take the first and last number of each family. Within the roll-flips, slides and
    // scrolls the direction is the distance from the first number: 25 - 18 = 7. The wipes fit
    // steps of 45 degrees from -90, so 17 lies seven steps on, at -90 + 315 = 225. Scrolls cover
    // 600 for direction 0 but 800 for direction 3.
    const Case cases[] = {
        {0, [](CTaskInfo** s) { return TMakeTrans_CrossFade(s, nullptr, 500, p); }},
        {1, [](CTaskInfo** s) { return TMakeTrans_Dissolve(s, nullptr, 500, p); }},
        {2, [](CTaskInfo** s) { return TMakeTrans_RollFlip(s, nullptr, 500, 0, p); }},
        {5, [](CTaskInfo** s) { return TMakeTrans_RollFlip(s, nullptr, 500, 3, p); }},
        {6, [](CTaskInfo** s) { return TMakeTrans_Zoom(s, nullptr, 500, 0x1000, 50.0f, p); }},
        {8, [](CTaskInfo** s) { return TMakeTrans_Zoom(s, nullptr, 500, 0x1002, 50.0f, p); }},
        {9, [](CTaskInfo** s) { return TMakeTrans_Zoom(s, nullptr, 500, 0x1003, 2.2f, p); }},
        {10, [](CTaskInfo** s) { return TMakeTrans_Wipe(s, nullptr, 500, -std::numbers::pi_v<float> / 2, 40, p); }},
        {12, [](CTaskInfo** s) { return TMakeTrans_Wipe(s, nullptr, 500, 0.0f, 40, p); }},
        {17, [degree](CTaskInfo** s) { return TMakeTrans_Wipe(s, nullptr, 500, 225 * degree, 40, p); }},
        {18, [](CTaskInfo** s) { return TMakeTrans_SlideIn(s, nullptr, 500, 0, p); }},
        {25, [](CTaskInfo** s) { return TMakeTrans_SlideIn(s, nullptr, 500, 7, p); }},
        {26, [](CTaskInfo** s) { return TMakeTrans_SlideOut(s, nullptr, 500, 0, p); }},
        {33, [](CTaskInfo** s) { return TMakeTrans_SlideOut(s, nullptr, 500, 7, p); }},
        {34, [](CTaskInfo** s) { return TMakeTrans_Scroll(s, nullptr, 500, 0, 600, p); }},
        {37, [](CTaskInfo** s) { return TMakeTrans_Scroll(s, nullptr, 500, 3, 800, p); }},
        {38, [](CTaskInfo** s) { return TMakeTrans_Mosaic(s, nullptr, 500, p); }},
    };
    std::string commands;
    // The fifth number, 40, is the edge width that the wipes are expected to take. The duration of
    // 500 is not part of the signature.
    for (const Case& c : cases)
        commands += "124 0 0 " + std::to_string(c.effect) + " 40 500\n";
    Start(commands);
    for (const Case& c : cases) {
        // One command runs in each frame, so every frame puts the next transition into the slot
        // although the 500 ms of the one before are not over.
        Frame();
        EXPECT_EQ(Signature(Transition()), Expected(c.make)) << "effect " << c.effect;
    }
    EXPECT_EQ(reports.Count("error"), 0u);
}

TEST_F(AdvTransitionCommandsTest, BadEffectsAndLayersAreReplacedAndDurationsLimited)
{
    // Layer 2 gives its base priority with the priority argument ORed in.
    Start("124 2 7 3 0 1000\n124 5 3 40 0 50000\n");
    Frame();
    EXPECT_EQ(Transition()->DrPrio(), 0x04000007u);
    Frame();
    // Both messages come from the second command alone, since the first one has a valid layer and
    // effect.
    EXPECT_EQ(reports.Count("効果番号が不正です。"), 1u);
    EXPECT_EQ(reports.Count("レイヤー番号が不正です。"), 1u);
    // The default layer 3, the priority argument, a cross-fade of 30000 ms.
    EXPECT_EQ(Transition()->DrPrio(), 0x06000003u);
    // The typed access fails for another kind of work, which proves that effect 40 was replaced by
    // a cross-fade.
    CTWork_Trans_CrossFade* fade = nullptr;
    ASSERT_EQ(GetTaskWorkAs(Transition(), &fade), S_OK);
    // 15000 ms is half of the limited 30000 and gives level 128. With the 50000 ms of the script
    // it would be only three tenths of the way.
    fade->Advance(Transition(), 15000);
    EXPECT_EQ(fade->Level(), 128u);
}

TEST_F(AdvTransitionCommandsTest, InSkipModeNothingStartsButTheRunningTransitionEnds)
{
    Start("124 0 0 0 0 1000\n124 0 0 0 0 1000\n");
    Frame();
    ASSERT_NE(Transition(), nullptr);
    // Set between the two commands, so the first has started its transition and the second meets
    // it running in skip mode.
    SkipModeFlag = 1;
    Frame();
    EXPECT_EQ(Transition(), nullptr);
    Frame();
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(AdvTransitionCommandsTest, TransitionWaitHoldsUntilTheTransitionEndsAndPassesWithoutOne)
{
    // The first wait runs with no transition and ends in its frame.
    Start("125\n33 v:2 1\n124 0 0 0 0 200\n125\n");
    Frame();
    EXPECT_NE(CurrentHandler(), AdvPart::TransitionWaitStep);
    Frame();
    // Variable 2 is set by the command behind the first wait, so it tells that the wait let the
    // script pass.
    EXPECT_EQ(Global(2), 1);
    ASSERT_NE(Transition(), nullptr);
    Frame();
    EXPECT_EQ(CurrentHandler(), AdvPart::TransitionWaitStep);
    // Its capture and conversion frames, then 200 ms of 33 ms frames.
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(CurrentHandler(), AdvPart::TransitionWaitStep);
    EXPECT_NE(Transition(), nullptr);
    // Six frames of 33 ms make 198 ms, just short of 200, so a seventh running frame is needed
    // before the task is gone.
    Frame();
    Frame();
    EXPECT_EQ(Transition(), nullptr);
    // The wait sees the empty slot only in the following frame, and the script goes on from there.
    Frame();
    EXPECT_TRUE(ReachedMarker());
}

TEST_F(AdvTransitionCommandsTest, TransitionWaitInSkipModeEndsTheTransition)
{
    Start("124 0 0 0 0 5000\n125\n");
    Frame();
    Frame();
    ASSERT_EQ(CurrentHandler(), AdvPart::TransitionWaitStep);
    SkipModeFlag = 1;
    // The wait itself ends the transition here, with nearly all of its 5000 ms left.
    Frame();
    EXPECT_EQ(Transition(), nullptr);
    Frame();
    EXPECT_TRUE(ReachedMarker());
}

struct FadeOutCase {
    const char* command;
    DWORD colour;
};

class AdvFadeOutNowTest : public AdvTransitionCommandsTest, public ::testing::WithParamInterface<FadeOutCase> {};

TEST_P(AdvFadeOutNowTest, HidesTheWindowAtOnceAndLeavesOnlyTheColouredBackground)
{
    Start(std::string(GetParam().command) + "\n");
    AddObjects();
    CTaskInfo* const window = Adventure()->GetCurrentWindowTask();
    ASSERT_EQ(Adventure()->ShowWindow(false), S_OK);
    ASSERT_TRUE(AdvWindowIsShown(window));
    Frame();
    // With a duration of 0 no fade task is made, yet the command still passes through FadeOutWait,
    // and the objects are cleared in the frame after.
    EXPECT_EQ(Fade(), nullptr);
    EXPECT_FALSE(AdvWindowIsShown(window));
    EXPECT_FALSE(AdvWindowIsInMotion(window));
    EXPECT_EQ(CurrentHandler(), AdvPart::FadeOutWait);
    Frame();
    EXPECT_EQ(Objects(), std::vector<DWORD>{1});
    const AdvObject::CObject* const background = g_AdvObjectManager.FindObject(1);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetName(), std::string("bg-1"));
    Frame();
    EXPECT_TRUE(ReachedMarker());
    const std::vector<DWORD> screen = Screen();
    EXPECT_EQ(Rgb(screen, 400, 300), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Colours, AdvFadeOutNowTest,
                         ::testing::Values(FadeOutCase{"126 0 0", 0x000000}, FadeOutCase{"126 0 1", 0xFFFFFF},
                                           FadeOutCase{"128 0 0", 0xFFFFFF}));

TEST_F(AdvTransitionCommandsTest, FadeOutColorFadesToRedAndEndsWithOneRedBackground)
{
    // The script's colour has red in its lowest byte, while the screen is read with red on top:
    // 0x0000FF here is 0xFF0000 in the pixel.
    Start("130 200 0x0000FF\n");
    AddObjects();
    Frame();
    ASSERT_NE(Fade(), nullptr);
    EXPECT_EQ(Fade()->DrPrio(), 0x06000000u);
    EXPECT_TRUE(TCtrlFade_IsRunning(Fade()));
    for (int i = 0; i < 3; ++i)
        Frame();
    // Red rising over the green background.
    const DWORD midway = Rgb(Screen(), 400, 300);
    // The bounds are loose on purpose of the timing: they ask only that red has risen and green
    // has sunk. Blue is in neither colour and must stay 0.
    EXPECT_GT((midway >> 16) & 0xFF, 0x20u) << std::hex << midway;
    EXPECT_LT((midway >> 8) & 0xFF, 0xE0u) << std::hex << midway;
    EXPECT_EQ(midway & 0xFF, 0u) << std::hex << midway;
    for (int i = 0; i < 10 && !ReachedMarker(); ++i)
        Frame();
    ASSERT_TRUE(ReachedMarker());
    EXPECT_EQ(Fade(), nullptr);
    EXPECT_EQ(Objects(), std::vector<DWORD>{1});
    Frame();
    EXPECT_EQ(Rgb(Screen(), 400, 300), 0xFF0000u);
}

TEST_F(AdvTransitionCommandsTest, TheIdsBetweenTheFadeOutsEndTheGame)
{
    for (const char* const id : {"127", "129", "131"}) {
        SCOPED_TRACE(id);
        // Each id ends the game, so every pass first takes the old one down and lets the
        // controller run before a new script starts.
        ReleaseTaskWork(Root());
        for (int i = 0; i < 3; ++i)
            g_TaskController->Run();
        ShowExitError(nullptr);
        Start(std::string(id) + "\n");
        const size_t before = reports.Count("code=0x80004001");
        // The clock is moved and the controller run by hand because the result of Run() is wanted:
        // false means that the game has ended.
        uif_test::g_clock += step;
        EXPECT_FALSE(g_TaskController->Run());
        // The reports pile up over the three passes, hence the comparison with the count from
        // before.
        EXPECT_EQ(reports.Count("code=0x80004001"), before + 1);
    }
}

}  // namespace
