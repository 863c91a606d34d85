#include "Common/WindowControl/SystemTray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Lib/app/GameResult.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "support/TrayParentTest.h"

namespace {

using namespace tray_test;
using uif_test::kDecide;
using uif_test::kDown;
using uif_test::kLeftClick;
using uif_test::kRightClick;
using Codes = std::vector<DWORD>;
using Polls = std::vector<int>;

constexpr LONG kOriginX = 674;
constexpr LONG kOriginY = 415;

// The centre of a button's hit rectangle on the screen.
struct Spot {
    LONG x;
    LONG y;
};
constexpr Spot kHistoryButton{kOriginX + 73 + 26, kOriginY + 62 + 7};
constexpr Spot kPinButton{kOriginX + 70 + 28, kOriginY + 149 + 7};

class SystemTrayTest : public TrayParentTest {
protected:
    void SetUp() override
    {
        TrayParentTest::SetUp();
        StorePicture("SystemTray.4ag", MakeTestPng(6, 8, 256, 256, 7));
        ASSERT_EQ(LoadSystemTrayTexture(), S_OK);
    }
    // A shown tray after its first frame.
    void Open(DWORD allowed = TRAY_ALLOW_SAVE | TRAY_ALLOW_LOAD)
    {
        ASSERT_EQ(MakeTray(allowed), S_OK);
        ShowTask(tray);
        Frame();
        polled.clear();
        trayRequests.clear();
    }
    CTWork_SystemTray* Tray() const
    {
        CTWork_SystemTray* work = nullptr;
        GetTaskWorkAs(tray, &work);
        return work;
    }
    // The polls of a press and release, and the requests they made.
    std::pair<Polls, Codes> PressAndPoll(DWORD buttons, LONG x = 10, LONG y = 10)
    {
        polled.clear();
        trayRequests.clear();
        Press(buttons, x, y);
        return {polled, trayRequests};
    }
    // The sprite quads of the buttons drawn in one frame.
    std::vector<GsSpriteVertex> DrawnButtonVertices()
    {
        D3D9RecordCalls(device.Device(), true);
        Frame();
        std::vector<GsSpriteVertex> vertices;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(device.Device())) {
            if (call.kind != D3D9CallKind::Draw || call.primitive != D3DPT_TRIANGLELIST || !call.indices.empty())
                continue;
            vertices.resize(call.vertices.size() / sizeof(GsSpriteVertex));
            std::memcpy(vertices.data(), call.vertices.data(), vertices.size() * sizeof(GsSpriteVertex));
        }
        D3D9RecordCalls(device.Device(), false);
        return vertices;
    }
};

TEST_F(SystemTrayTest, KeysButtonsAndTheWheelBecomeCommandsOfferedToTheParent)
{
    Open();
    const struct {
        DWORD buttons;
        DWORD code;
    } keys[] = {
        {kHistoryKey, TRAY_HISTORY_KEY}, {kSaveKey, TRAY_SAVE_KEY},       {kLoadKey, TRAY_LOAD_KEY},
        {kSettingsKey, TRAY_SETTINGS_KEY}, {kHideWindowKey, TRAY_HIDE_WINDOW}, {kMiddleClick, TRAY_HIDE_WINDOW},
        {kSkipKey, TRAY_SKIP},           {kMenu, TRAY_MENU},
    };
    for (const auto& key : keys) {
        const auto [polls, requests] = PressAndPoll(key.buttons);
        EXPECT_EQ(polls, (Polls{static_cast<int>(key.code), 0})) << std::hex << key.buttons;
        EXPECT_EQ(requests, Codes{key.code}) << std::hex << key.buttons;
    }
    // A right click counts when it is released.
    EXPECT_EQ(PressAndPoll(kRightClick).first, (Polls{0, TRAY_RIGHT_RELEASED}));

    // The history button: the press is taken by the tray, the click is the mouse's code.
    const auto [polls, requests] = PressAndPoll(kLeftClick, kHistoryButton.x, kHistoryButton.y);
    EXPECT_EQ(polls, (Polls{TRAY_TAKEN, TRAY_HISTORY_MOUSE}));
    EXPECT_EQ(requests, Codes{TRAY_HISTORY_MOUSE});

    // The wheel away from the reader opens the history while the setting says so.
    polled.clear();
    Frame(0, 10, 10, 1);
    Frame(0, 10, 10, -1);
    g_SystemInf.SetWheelOpensHistory(false);
    Frame(0, 10, 10, 1);
    EXPECT_EQ(polled, (Polls{TRAY_HISTORY_MOUSE, 0, 0}));
}

TEST_F(SystemTrayTest, TheParentsAnswerDecides)
{
    Open();
    trayAnswer = 1;
    EXPECT_EQ(PressAndPoll(kHistoryKey).first, (Polls{TRAY_TAKEN, 0}));
    trayAnswer = E_FAIL;
    EXPECT_EQ(PressAndPoll(kHistoryKey).first, (Polls{-1, 0}));
}

TEST_F(SystemTrayTest, OneCommandAFrame)
{
    Open();
    pollsPerFrame = 2;
    const auto [polls, requests] = PressAndPoll(kHistoryKey);
    EXPECT_EQ(polls, (Polls{TRAY_HISTORY_KEY, TRAY_TAKEN, 0, 0}));
    EXPECT_EQ(requests, Codes{TRAY_HISTORY_KEY});

    // Without a poll the move asks the parent once as well.
    pollTray = false;
    EXPECT_EQ(PressAndPoll(kHistoryKey).second, Codes{TRAY_HISTORY_KEY});
}

TEST_F(SystemTrayTest, ButtonsFollowTheCursorOrderAndAKeyActivationDropsTheFocus)
{
    Open();
    std::vector<WORD> visited;
    for (int i = 0; i < 9; ++i) {
        Press(kDown);
        ASSERT_NE(g_UIControl.FocusedItem(), nullptr);
        visited.push_back(g_UIControl.FocusedItem()->Id());
    }
    EXPECT_EQ(visited, (std::vector<WORD>{0, 1, 2, 3, 4, 5, 7, 6, 0}));
    Press(kDown);  // skip
    const auto [polls, requests] = PressAndPoll(kDecide);
    EXPECT_EQ(requests, Codes{TRAY_SKIP});
    EXPECT_EQ(SkipModeFlag, 1);
    EXPECT_EQ(g_UIControl.FocusedItem(), nullptr);
}

TEST_F(SystemTrayTest, SaveNotAllowedIsNeitherUsableNorDrawn)
{
    Open(TRAY_ALLOW_LOAD);
    EXPECT_FALSE(Tray()->Button(3)->IsVisible());
    EXPECT_TRUE(PressAndPoll(kSaveKey).second.empty());
    EXPECT_EQ(PressAndPoll(kLoadKey).second, Codes{TRAY_LOAD_KEY});
    EXPECT_EQ(DrawnButtonVertices().size(), 7u * GS_QUAD_VERTICES);

    // Allowed but masked: hidden, drawn with the disabled picture.
    CTaskInfo* const allowed = tray;
    tray = nullptr;
    EndTaskNow(allowed);
    Open();
    SystemTraySetButtonMask(tray, TRAY_ALL_BUTTONS & ~0x8u);
    EXPECT_FALSE(Tray()->Button(3)->IsVisible());
    EXPECT_TRUE(PressAndPoll(kSaveKey).second.empty());
    const std::vector<GsSpriteVertex> vertices = DrawnButtonVertices();
    ASSERT_EQ(vertices.size(), 8u * GS_QUAD_VERTICES);
    const GsSpriteVertex& save = vertices[3 * GS_QUAD_VERTICES];
    EXPECT_FLOAT_EQ(save.u * 256, 137);
    EXPECT_FLOAT_EQ(save.v * 256, 187);
}

TEST_F(SystemTrayTest, SkipCanBeSwitchedAlone)
{
    Open();
    SystemTraySetSkipEnabled(tray, false);
    EXPECT_FALSE(Tray()->Button(1)->IsVisible());
    EXPECT_TRUE(Tray()->Button(0)->IsVisible());
    EXPECT_TRUE(PressAndPoll(kSkipKey).second.empty());
    SystemTraySetSkipEnabled(tray, true);
    EXPECT_EQ(PressAndPoll(kSkipKey).second, Codes{TRAY_SKIP});
}

TEST_F(SystemTrayTest, AutoHideFadesWithThePointerFromTheCurrentOpacity)
{
    g_SystemInf.SetSystemTrayAutoHide(true);
    Open();
    EXPECT_EQ(Tray()->Fade(), 255u);
    // Just outside the hot rectangle nothing happens.
    for (const Spot& outside : {Spot{703, 500}, Spot{810, 500}, Spot{750, 404}, Spot{750, 610}}) {
        Frame(0, outside.x, outside.y);
        EXPECT_EQ(Tray()->Fade(), 255u) << outside.x << "," << outside.y;
    }
    // In: 100 ms of fading after the frame that sees the pointer.
    Frame(0, 809, 609);
    std::vector<UINT> fades;
    for (int i = 0; i < 4; ++i) {
        Frame(0, 809, 609);
        fades.push_back(Tray()->Fade());
    }
    EXPECT_EQ(fades, (std::vector<UINT>{171, 87, 2, 0}));
    // Out: 200 ms.
    step = 50;
    Frame(0, 10, 10);
    fades.clear();
    for (int i = 0; i < 4; ++i) {
        Frame(0, 10, 10);
        fades.push_back(Tray()->Fade());
    }
    EXPECT_EQ(fades, (std::vector<UINT>{63, 127, 191, 255}));

    // Turning back while fading out continues from the current opacity: the fade
    // out reaches 75 after 60 ms; 20 ms of fading in (255 per 100 ms) take 51 off.
    step = 20;
    Frame(0, 750, 500);
    Frame(0, 750, 500);
    for (int i = 0; i < 6; ++i)
        Frame(0, 750, 500);
    ASSERT_EQ(Tray()->Fade(), 0u);
    Frame(0, 10, 10);
    fades.clear();
    for (const LONG x : {10, 10, 750, 750, 750}) {
        Frame(0, x, 500);
        fades.push_back(Tray()->Fade());
    }
    EXPECT_EQ(fades, (std::vector<UINT>{24, 50, 75, 25, 0}));
    // A pointer leaving while the tray fades in lets it finish, then fades out from there.
    Frame(0, 10, 10);
    for (int i = 0; i < 12; ++i)
        Frame(0, 10, 10);
    ASSERT_EQ(Tray()->Fade(), 255u);
    fades.clear();
    for (const LONG x : {750, 750, 10, 10, 10, 10, 10}) {
        Frame(0, x, 500);
        fades.push_back(Tray()->Fade());
    }
    EXPECT_EQ(fades, (std::vector<UINT>{255, 204, 153, 102, 51, 0, 0}));
    Frame(0, 10, 10);
    EXPECT_EQ(Tray()->Fade(), 24u);

    // The draw: every button at opacity 255 - fade.
    const std::vector<GsSpriteVertex> vertices = DrawnButtonVertices();
    ASSERT_EQ(vertices.size(), 8u * GS_QUAD_VERTICES);
    EXPECT_EQ(vertices[0].diffuse >> 24, 255 - Tray()->Fade());
    EXPECT_FLOAT_EQ(vertices[0].x + 0.5f, kOriginX + 73 + 7);
    EXPECT_FLOAT_EQ(vertices[0].y + 0.5f, kOriginY + 23 - 4);
}

TEST_F(SystemTrayTest, ThePinTogglesAutoHide)
{
    Open();
    const auto [polls, requests] = PressAndPoll(kLeftClick, kPinButton.x, kPinButton.y);
    EXPECT_EQ(requests, Codes{TRAY_PIN});
    EXPECT_EQ(polls.back(), static_cast<int>(TRAY_PIN));
    EXPECT_TRUE(g_SystemInf.IsSystemTrayAutoHide());
    // The pin's pictures: "off" while auto-hide is on.
    const std::vector<GsSpriteVertex> vertices = DrawnButtonVertices();
    EXPECT_FLOAT_EQ(vertices[7 * GS_QUAD_VERTICES].v * 256, 85);
    PressAndPoll(kLeftClick, kPinButton.x, kPinButton.y);
    EXPECT_FALSE(g_SystemInf.IsSystemTrayAutoHide());
    EXPECT_FLOAT_EQ(DrawnButtonVertices()[7 * GS_QUAD_VERTICES].v * 256, 17);
}

TEST_F(SystemTrayTest, TheAutoCountdownTicksToTheParentOnly)
{
    Open();
    autoWait = 100;
    const auto [polls, requests] = PressAndPoll(kAutoKey);
    EXPECT_EQ(polls, (Polls{TRAY_AUTO, 0}));
    EXPECT_EQ(requests, (Codes{TRAY_AUTO, TRAY_AUTO_TICK}));
    EXPECT_TRUE(SystemTrayIsAutoWaiting(tray));
    polled.clear();
    trayRequests.clear();
    for (int i = 0; i < 4; ++i)
        Frame();
    // 100 ms at 33 ms a frame: three ticks in all, the fourth frame ends it quietly.
    EXPECT_EQ(trayRequests, (Codes{TRAY_AUTO_TICK, TRAY_AUTO_TICK}));
    EXPECT_EQ(polled, (Polls{0, 0, 0, 0}));
    EXPECT_FALSE(SystemTrayIsAutoWaiting(tray));

    // In auto mode an advance input elsewhere ends it, unless the caller handles it.
    ASSERT_EQ(AutoModeFlag, 1);
    g_SystemInf.SetAutoCancelledByClick(true);
    callerHandlesAdvance = true;
    PressAndPoll(kLeftClick, 100, 100);
    EXPECT_EQ(AutoModeFlag, 1);
    callerHandlesAdvance = false;
    EXPECT_EQ(PressAndPoll(kLeftClick, 100, 100).first, (Polls{TRAY_TAKEN, 0}));
    EXPECT_EQ(AutoModeFlag, 0);
}

TEST_F(SystemTrayTest, RefusedCalls)
{
    EXPECT_EQ(CreateSystemTray(&tray, adventure, nullptr), E_INVALIDARG);
    const SystemTrayParams noControl{1, 1, nullptr, 1000, 3};
    EXPECT_EQ(CreateSystemTray(&tray, adventure, &noControl), E_INVALIDARG);
    DWORD command = 0;
    EXPECT_EQ(SystemTrayPoll(nullptr, &command, false), E_NO_TASK);
    EXPECT_EQ(SystemTraySetEnabled(nullptr, true), S_FALSE);
    EXPECT_FALSE(SystemTrayIsAutoWaiting(nullptr));
    SystemTraySetButtonMask(adventure, 0);  // a task of another work is ignored

    ReleaseSystemTrayTexture();
    EXPECT_EQ(MakeTray(), E_OBJECT_MISSING);
    EXPECT_EQ(tray, nullptr);
}

}  // namespace
