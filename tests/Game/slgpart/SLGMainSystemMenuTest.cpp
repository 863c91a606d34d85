#include "Game/slgpart/SLGMainSystemMenu.h"

#include <gtest/gtest.h>

#include "Common/AppFolders.h"
#include "Common/MainLoop.h"
#include "Common/Menu/MenuWork.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Common/main.h"
#include "Game/slgpart/SLGAzimuth.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGSurrenderRelease.h"
#include "support/SampleFiles.h"
#include "support/SampleMapStart.h"
#include "support/SaveLoadSkinFiles.h"
#include "support/SaveScreenDriver.h"
#include "support/SlgMainPlayerTest.h"
#include "support/SoundSceneTest.h"

namespace {

constexpr int kMapMusic = 3;
// A point clear of the panels and the menus.
constexpr POINT kAside{790, 590};

// How many of the list's video textures are handed over.
int HandedOver(const CHoshizueTextureList& list)
{
    int count = 0;
    for (DWORD i = 0; i < list.Count(); ++i)
        count += list.Element(i).device && list.Element(i).device->IsTempReleased() ? 1 : 0;
    return count;
}

// The sample map held in player control, with the game's sound on the null output playing the map's music;
// the system menu's entries chosen with the mouse.
class SLGMainSystemMenuTest : public SLGMainPlayerTest {
protected:
    void SetUp() override
    {
        SLGMainPlayerTest::SetUp();
        g_InputPlus.AssignKeyCode(INPUT_CANCEL, 0, VK_ESCAPE);
        g_MouseActive = 1;
        StartNullSound(Controller(), window, voices);
        static const std::vector<BYTE> tone = EncodeTone({44100, 1, 4410, 330.0, 0.5});
        WriteSoundPack(globals.data.Host("BM0000.bin"), std::vector<SoundPackEntry>(8, SoundPackEntry{tone}));
        static const std::vector<SampleFile> files = MakeSampleInstallation(HOSHIZUE_SOURCE_DIR "/sample");
        WriteSampleFiles(globals.data, files);
        WriteSaveLoadSkins(globals.data);
        ASSERT_TRUE(SetAppFolder(AppFolder::Save, saves.Game("").c_str()));
        ASSERT_EQ(sample_map::PrepareModel(), S_OK);
        ASSERT_TRUE(control.InitRoot());
        g_SLGCtrl.bgm = kMapMusic;
        ASSERT_TRUE(sample_map::OpenMap(screen, &mainSlot, [this] { return Step(); })) << Errors();
        ASSERT_TRUE(IsBgmPlaying(kMapMusic));
        SetStep(TMvSlgMain_PlayerControl);
        Input(kAside);
    }
    void TearDown() override
    {
        SetKeyState(VK_ESCAPE, 0, false);
        if (mainSlot)
            EndTaskNow(mainSlot);
        GlobalSoundManager.Release();
        SLGMainPlayerTest::TearDown();
        StopNullSound();
        ReleaseSaveLoadSkins();
        SetAppFolder(AppFolder::Save, "");
        g_MouseActive = 0;
    }

    // A right click in player control, then a click on the entry of the system menu.
    void Choose(const DWORD code)
    {
        ASSERT_EQ(Now(), TMvSlgMain_PlayerControl);
        Input(kAside, {VK_RBUTTON});
        Input(kAside);
        for (int i = 0; i < 5 && !PopupEntry(code); ++i)
            Input(kAside);
        const GsUIF::CItem* const entry = PopupEntry(code);
        ASSERT_NE(entry, nullptr) << "no entry " << code;
        const POINT at{entry->ScreenX() + entry->Width() / 2, entry->ScreenY() + entry->Height() / 2};
        Input(at);
        Input(at, {VK_LBUTTON});
        Input(at);
        for (int i = 0; i < 5 && Slot(SLG_SLOT_MENU); ++i)
            Input(kAside);
        ASSERT_EQ(Slot(SLG_SLOT_MENU), nullptr);
    }
    // The popup's entry of the code once the popup shows it.
    static const GsUIF::CItem* PopupEntry(const DWORD code)
    {
        CWork_MainMenu* const menu = FindTaskWork<CWork_MainMenu>(Slot(SLG_SLOT_MENU));
        GsMenu::CTWork_PopupMenu* const popup =
            menu ? FindTaskWork<GsMenu::CTWork_PopupMenu>(menu->popupTask) : nullptr;
        if (!popup || !popup->TopItem())
            return nullptr;
        for (UINT i = 0; i < menu->menu.Count(); ++i) {
            GsMenu::MenuItemInfo item{};
            if (menu->menu.GetItem(i, &item) == S_OK && item.code == code)
                return popup->TopItem()->FindChild(static_cast<WORD>(0xFFFE - i));
        }
        return nullptr;
    }
    // The save and load screens' frames in the map's.
    SaveScreenDriver Driver()
    {
        return SaveScreenDriver([this](const DWORD held, const LONG x, const LONG y) {
            std::vector<BYTE> keys;
            if (held & uif_test::kLeftClick)
                keys.push_back(VK_LBUTTON);
            if (held & uif_test::kRightClick)
                keys.push_back(VK_RBUTTON);
            SetKeyState(VK_ESCAPE, 0, (held & uif_test::kCancel) != 0);
            Input({x, y}, keys);
        });
    }
    // One frame of the program's input with the keys held and the pointer there.
    void Input(const POINT at, const std::vector<BYTE>& keys = {})
    {
        for (const BYTE key : {VK_LBUTTON, VK_RBUTTON})
            SetKeyState(key, 0, std::find(keys.begin(), keys.end(), key) != keys.end());
        SetCursorPos(at.x, at.y);
        MouseAt(at.x, at.y);
        g_slgPlayerClock += 33;
        g_ThreadWorker.WaitJob(static_cast<DWORD>(-1));
        g_FrameTimer.timeStep = 33;
        SampleInput(false);
        GsUIF::ItemWheelInfo wheel{};
        g_UIControl.Update(&g_InputPlus, &wheel);
        EXPECT_TRUE(Controller().Run()) << Errors();
    }
    // Frames until the main task runs the step again.
    bool FramesUntil(const TaskFunction step, const int limit = 60)
    {
        for (int i = 0; i < limit && Now() != step; ++i)
            Input(kAside);
        return Now() == step;
    }
    int MapTexturesHandedOver() const
    {
        return HandedOver(SLGCommonTextures()) + HandedOver(Main()->scene.Scene().Textures());
    }
    CWork_SlgMain* Main() const
    {
        CWork_SlgMain* work = nullptr;
        return mainSlot && GetSlgMainWork(mainSlot, &work) == S_OK ? work : nullptr;
    }
    static AdvSound::CSndObject* Music()
    {
        return GlobalSoundManager.FindObject(AdvSound::MakeSoundId(AdvSound::SOUND_KIND_BGM, kMapMusic));
    }

    RecordingWindow window;
    TempFolder voices;
    TempFolder saves;
};

TEST_F(SLGMainSystemMenuTest, TheMusicEntryTwiceLeavesTheSettingAsItWasAndTheMusicFollowsEachSwitch)
{
    const bool before = g_SystemInf.IsBgmEnabled();
    ASSERT_NE(Music(), nullptr);
    ASSERT_TRUE(Music()->Player().IsPlaying());
    Choose(SLG_MENU_BGM);
    EXPECT_NE(g_SystemInf.IsBgmEnabled(), before);
    EXPECT_FALSE(Music()->Player().IsPlaying()) << "silenced at once";
    ASSERT_TRUE(FramesUntil(TMvSlgMain_PlayerControl));
    Choose(SLG_MENU_BGM);
    EXPECT_EQ(g_SystemInf.IsBgmEnabled(), before);
    EXPECT_TRUE(Music()->Player().IsPlaying()) << "playing again";
    EXPECT_TRUE(FramesUntil(TMvSlgMain_PlayerControl)) << Errors();
}

}  // namespace
