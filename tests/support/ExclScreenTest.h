#pragma once
// The character menu screens under test: "SG000.zpak" from the fixture's
// flat pictures with each character's own pictures, characters made in code,
// a parent task that records the manager's messages, keys assigned to the
// actions the screens read, and frames run by the controller and read back.

#include <deque>
#include <string>
#include <vector>

#include "Common/SoundControl/StaticSe.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/scrpart/ExclScreenManager.h"
#include "Game/scrpart/ScreenStatusInput.h"
#include "Game/scrpart/ScreenStatusLeft.h"
#include "Game/scrpart/StatusCharaLoad.h"
#include "Game/slgpart/SLGUtils.h"
#include "fixtures/ExclScreenArchive.h"
#include "support/ScreenTest.h"

namespace excl_test {

constexpr DWORD kStatusColour = 0xFFD08040;
constexpr DWORD kFullColour = 0xFF40A0D0;
constexpr DWORD kGColour = 0xFF80D040;
constexpr DWORD kLowColour = 0xFFD040D0;
constexpr DWORD kFaceColour = 0xFFF0F0F0;

// A character's pictures by its key: status 200 x 60, full 100 x 200, g 60 x gHeight, the low
// ones a quarter of those, the face 64 x 64.
inline std::vector<ExclNamedPicture> CharacterPictures(const std::string& key, bool face = true,
                                                       UINT gHeight = 200)
{
    const std::string key3 = key.substr(0, 3);
    std::vector<ExclNamedPicture> pictures = {
        {"stn" + key + ".png", FlatPicture(200, 60, kStatusColour).Png()},
        {key + ".png", FlatPicture(100, 200, kFullColour).Png()},
        {"g" + key3 + ".png", FlatPicture(60, gHeight, kGColour).Png()},
        {key + "low.png", FlatPicture(25, 50, kLowColour).Png()},
        {"g" + key3 + "low.png", FlatPicture(15, 50, kLowColour).Png()},
    };
    if (face)
        pictures.push_back({"fc" + key + ".png", FlatPicture(64, 64, kFaceColour).Png()});
    return pictures;
}

}  // namespace excl_test

class ExclScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        const struct {
            DWORD action;
            BYTE key;
        } keys[] = {{0x1, VK_LBUTTON}, {0x2, VK_RBUTTON}, {0x8, VK_UP},       {0x10, VK_DOWN},
                    {0x20, VK_LEFT},   {0x40, VK_RIGHT},  {0x80, VK_RETURN},   {0x100, VK_ESCAPE},
                    {TSU_INPUT_FAST_FORWARD, VK_CONTROL}};
        for (const auto& k : keys)
            g_InputPlus.AssignKeyCode(k.action, 0, k.key);
        SetMouseInputMode(TSU_INPUT_MODE_KEYS);
        SystemSoundRequest = -1;
        parent = MakeTask("parent", 100, 100);
        Work(parent)->onNotify = [this](CTaskInfo*, UINT message, LPARAM parameter) {
            if (message == TASK_NOTIFY_REQUEST)
                messages.push_back(reinterpret_cast<const TaskRequest*>(parameter)->kind);
            return 1;
        };
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
    }

    // Keys "k0", "k1", ... with ids from 1; every one with its pictures unless said.
    void MakeCharacters(int count)
    {
        characters.clear();
        for (int i = 0; i < count; ++i) {
            CSLGCharacter& c = characters.emplace_back();
            c.id = static_cast<DWORD>(i + 1);
            c.SetSubName(("k" + std::to_string(i)).c_str());
            c.level = 5;
            c.hp = c.maxHP = 100;
            request.characters.push_back(&c);
        }
    }
    void WriteArchive(std::vector<ExclNamedPicture> extra = {})
    {
        std::vector<ExclNamedPicture> named = std::move(extra);
        for (const CSLGCharacter& c : characters)
            for (ExclNamedPicture& p : excl_test::CharacterPictures(c.GetSubName()))
                named.push_back(std::move(p));
        BuildExclScreenArchive(ExclTestSharedPictures(), named).main.Write(data.Host("SG000.zpak"));
    }
    HRESULT Open(CSTexture* texture = nullptr)
    {
        return TMakeExclScreen(&managerTask, &request, texture, parent);
    }
    CExclScreenManager* Manager()
    {
        CExclScreenManager* work = nullptr;
        return managerTask && SUCCEEDED(GetExclScreenWork(managerTask, &work)) ? work : nullptr;
    }
    template <class Work>
    Work* Screen()
    {
        return managerTask ? ChildWork<Work>(managerTask) : nullptr;
    }
    CScreenStatusLeftWork* Sheet()
    {
        CScreenStatusLeftWork* work = nullptr;
        return Manager() && Manager()->sheetTask && SUCCEEDED(GetTaskWorkAs(Manager()->sheetTask, &work)) ? work
                                                                                                         : nullptr;
    }
    CStatusCharaLoad* Pictures()
    {
        CStatusCharaLoad* work = nullptr;
        CScreenStatusLeftWork* const sheet = Sheet();
        return sheet && SUCCEEDED(GetTaskWorkAs(sheet->pictureTask, &work)) ? work : nullptr;
    }
    // One frame: the input injected since the last, the worker's jobs done, the tasks run and drawn.
    screen_test::Picture Step()
    {
        InputFrame();
        g_ThreadWorker.WaitJob(0xFFFFFFFF);
        IDirect3DDevice9* const d3d = device.Device();
        d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        EXPECT_TRUE(Controller().Run());
        screen_test::Picture picture{800, 600, {}};
        EXPECT_EQ(D3D9ReadBackBuffer(d3d, picture.argb), S_OK);
        return picture;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }
    // Frames until the status screen takes input.
    void OpenStatusScreen()
    {
        for (int i = 0; i < 200; ++i) {
            Step();
            const CScreenStatusInputWork* const input = Screen<CScreenStatusInputWork>();
            if (input && input->stateFunction == &CScreenStatusInputWork::Input)
                return;
        }
        FAIL() << "the status screen never took input";
    }
    // The screens opened with fast forward held, so that every opening has ended.
    void OpenFast()
    {
        ASSERT_EQ(Open(), S_OK);
        InjectKey(window.handle, VK_CONTROL, true);
        OpenStatusScreen();
        InjectKey(window.handle, VK_CONTROL, false);
        Step();
        SystemSoundRequest = -1;
        ASSERT_NE(Pictures(), nullptr);
    }
    void Press(BYTE key)
    {
        InjectKey(window.handle, key, true);
        Step();
        InjectKey(window.handle, key, false);
        Step();
    }

    CExclScreenCall request;
    // Characters cannot be copied or moved: a deque keeps them in place.
    std::deque<CSLGCharacter> characters;
    CTaskInfo* parent = nullptr;
    CTaskInfo* managerTask = nullptr;
    std::vector<DWORD> messages;
};
