/*
 * Builds, for each test, the chain from skin text to a drawn window: set-up writes the definition
 * and a generated picture into the data folder, lets a worker job load them, then makes the
 * interface root and the task controller that runs on it. A test next creates the window, gives it
 * the skin and placement, and steps the controller frame by frame. These steps share the task
 * pointer, the text pack and several program-wide objects, so tear-down undoes them in a fixed
 * order. The skin has to be loaded before a window can take it.
 */
#pragma once
// A message window as the adventure makes it: the program's device at 800 x
// 600 over the game's fonts, a task controller, and the skin "Normal" read by
// the skin job from a generated definition and image set. The skin's picture
// (256 x 256) holds a 24 x 24 frame of 8-pixel parts at (0, 0) and five
// 32 x 34 wait-icon cells from (200, 0) downward.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/AdvWindow.h"
#include "Common/WindowControl/SkinDatabase.h"
#include "Common/WindowControl/WindowSkin.h"
#include "Common/main.h"
#include "Lib/app/ThreadWorker.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/PictureStreams.h"
#include "support/BoxFontTextTest.h"
#include "support/DataFolder.h"

// The coordinates here must agree with the pixels painted in NormalSkinPicture. Both icons start
// at (200, 0) and step 34 down per frame: Push uses five cells, ending at y = 170, and PageEnd the
// first three of the same cells.
inline constexpr char kNormalSkin[] = R"(
Skin "Normal" {
    ImageSet "Window.4ag";
    MessageWindow {
        DefaultSize 600 150;
        Text { AreaMargin 24 20 24 20; FontFace Gothic; TextFontSize 24; TextFontWeight Normal;
               RubyFontSize 12; RubyFontWeight Normal; LineSpace 4; }
        Variable {
            AreaMargin { Left Begin 0; Top Begin 0; Right End 0; Bottom End 0; }
            Image 0;
            Frame { Left 8; Right 8; Top 8; Bottom 8; HCenter 8; VCenter 8; }
            Parts { TopLeft 0 0 Fixed Fixed; TopRight 16 0 Fixed Fixed; BottomLeft 0 16 Fixed Fixed;
                    BottomRight 16 16 Fixed Fixed; Top 8 0 Stretch Fixed; Bottom 8 16 Stretch Fixed;
                    Left 0 8 Fixed Stretch; Right 16 8 Fixed Stretch; Center 8 8 Stretch Stretch; }
        }
    }
    NameWindow {
        Position End -20 Begin -40;
        Size { LeftMargin 8; RightMargin 8; WidthMin 100; WidthMax 240; Height 36; }
        Text { AreaMargin 10 6 10 6; FontFace Gothic; TextFontSize 20; TextFontWeight Normal; }
        Variable {
            AreaMargin { Left Begin 0; Top Begin 0; Right End 0; Bottom End 0; }
            MaxSize 240 36; MinSize 100 36;
            Image 0;
            Frame { Left 8; Right 8; Top 8; Bottom 8; HCenter 8; VCenter 8; }
            Parts { TopLeft 0 0 Fixed Fixed; TopRight 16 0 Fixed Fixed; BottomLeft 0 16 Fixed Fixed;
                    BottomRight 16 16 Fixed Fixed; Top 8 0 Stretch Fixed; Bottom 8 16 Stretch Fixed;
                    Left 0 8 Fixed Stretch; Right 16 8 Fixed Stretch; Center 8 8 Stretch Stretch; }
        }
    }
    WaitIcon Push { Image 0 200 0 32 34; Animation { Frame 5; Interval 100; NextCell 0 34; } }
    WaitIcon PageEnd { Image 0 200 0 32 34; Animation { Frame 3; Interval 100; NextCell 0 34; } }
}
)";

// The skin's picture, as RGBA samples.
inline TestPng NormalSkinPicture()
{
    TestPng png;
    png.width = png.height = 256;
    png.colorType = 6;
    png.bitDepth = 8;
    // Zero samples make every pixel not painted below fully transparent, including the space
    // around the wait icons.
    png.samples.assign(256 * 256 * 4, 0);
    for (UINT y = 0; y < 256; ++y) {
        for (UINT x = 0; x < 256; ++x) {
            // Four samples per pixel, row by row: (200, 0) starts at sample 800 and (0, 1) at
            // sample 1024.
            WORD* const pixel = &png.samples[(y * 256 + x) * 4];
            const auto put = [pixel](WORD r, WORD g, WORD b, WORD a) {
                pixel[0] = r;
                pixel[1] = g;
                pixel[2] = b;
                pixel[3] = a;
            };
            if (x < 24 && y < 24) {
                // True for all but the middle 8 x 8 part. The 2-pixel outer edge is tested first
                // because it lies inside the border too. The three alphas (255, 220, 180) differ,
                // so blending tells the zones apart.
                const bool border = x < 8 || x >= 16 || y < 8 || y >= 16;
                const bool edge = x < 2 || x >= 22 || y < 2 || y >= 22;
                if (edge)
                    put(220, 220, 255, 255);
                else if (border)
                    put(40, 60, 140, 220);
                else
                    put(16, 24, 64, 180);
            } else if (x >= 200 && x < 232 && y < 170) {
                // Rows 0 to 169 give cells 0 to 4. Green falls by 40 a cell, from 255 to 95, so a
                // pixel's colour shows which animation frame was drawn.
                const UINT cell = y / 34;
                const int dx = static_cast<int>(x) - 216;
                const int dy = static_cast<int>(y % 34) - 17;
                // A diamond around (216, 17) of the cell. It reaches 11 pixels each way, rows 6 to
                // 28, so it never touches the neighbouring cells.
                if (std::abs(dx) + std::abs(dy) < 12)
                    put(255, static_cast<WORD>(255 - cell * 40), 64, 255);
            }
        }
    }
    return png;
}

class MessageWindowTest : public BoxFontTextTest {
protected:
    static constexpr UINT kTextureEdge = 256;

    MessageWindowTest() : BoxFontTextTest(&g_Graphics) {}

    void SetUp() override
    {
        BoxFontTextTest::SetUp();
        SetMainThreadId(GetCurrentThreadId());
        ASSERT_EQ(g_ThreadWorker.Start(nullptr, 0), TWR_OK);
        data.WriteFile("skin.def", kNormalSkin);
        GafContainer container;
        container.ownerTag = GAF_OWNER_TAG_EDITION;
        GafPicture picture;
        picture.chunks = {GafPlaneChunk("PICT", EncodePng(NormalSkinPicture()), GafPlaneWord(GAF_PLANE_PNG), nullptr)};
        container.pictures.push_back(picture);
        std::filesystem::create_directories(data.Host("wnd"));
        data.WriteBytes("wnd/Window.4ag", WriteGafContainer(container, "Window.4ag").bytes);
        // The definition and the image set must be on disk before this job starts. Waiting for the
        // worker comes first, then the poll on this thread must report S_OK before the skin is
        // used.
        DWORD job = 0;
        ASSERT_EQ(StartWindowSkinInit(&job), S_OK);
        ASSERT_EQ(g_ThreadWorker.WaitJob(job), TWR_OK);
        ASSERT_EQ(PollWorkerJob(job), S_OK);

        ASSERT_TRUE(control.InitRoot());
        g_TaskController = std::make_unique<CTaskController>();
        ASSERT_TRUE(g_TaskController->Init(&control, nullptr));
        // Gives the root task a move function that idles, so that running the controller has only
        // the tasks below it to advance.
        g_TaskController->Root()->SetMoveFunc(IdleTaskFunction, nullptr);
        // Saved before the setters below change the record; TearDown writes it back.
        savedSettings = g_SystemInf.GetRecord();
        g_SystemInf.SetInterfaceAnimation(true);
        g_SystemInf.SetTextSpeed(0);
        g_SystemInf.SetWindowOpacity(255);
        g_LocalSceneParam.Reset();
        pack = CAdvTextInfoPack();
        // ChooseNormal looks the skin up by this name, which must match the one in kNormalSkin.
        ASSERT_EQ(pack.SetSkinName("Normal"), S_OK);
    }
    void TearDown() override
    {
        g_SystemInf.SetRecord(savedSettings);
        // The controller goes first, while the interface root and the skins that its window refers
        // to still exist.
        g_TaskController.reset();
        control.DestroyRoot();
        ReleaseWindowSkins();
        g_ThreadWorker.Stop();
        BoxFontTextTest::TearDown();
    }

    // The window as the adventure creates it, with one skin texture of 256.
    HRESULT CreateWindow()
    {
        const AdvWindowSetup setup{10, 0x6002738, 1, &kTextureEdge, &control, 200, 4, &pack};
        return CreateAdvWindow(&task, nullptr, &setup);
    }
    // The skin "Normal" chosen and the window placed at (100, 300) at its default size.
    HRESULT ChooseNormal()
    {
        const AdvWindow::CSkinDatabase::CSkinData* const skin = g_SkinDatabase.FindWindowSkin(pack.GetSkinName());
        if (!skin)
            return E_FAIL;
        // The three empty members are the name window's placements and sizes, filled in below; the
        // set must be complete before it is handed to the window.
        WindowSkinSet set{&skin->MessageWindow(), &skin->NameWindow(), {}, {}, {},
                          skin->GetWaitIcons(false), skin->GetWaitIcons(true), GetSkinImageList(skin->GetImageSetName())};
        skin->GetNamePlacement(&set.nameHorizontal, &set.nameVertical);
        for (UINT i = 0; i < AdvWindow::NAME_SIZE_COUNT; ++i)
            set.nameSizes[i] = skin->GetNameSize(i);
        HRESULT hr = AdvWindowSetSkin(task, 0, &set);
        const POINT position{100, 300};
        // The definition's DefaultSize, 600 x 150, so the window covers (100, 300) to (700, 450)
        // of the 800 x 600 screen.
        const SIZE size = skin->MessageWindow().GetSkinDefaultSize();
        return SUCCEEDED(hr) ? AdvWindowSetPlacementChecked(task, &position, &size) : hr;
    }
    // Both, and the window's first frame, in which the new task is only entered.
    void OpenNormalWindow()
    {
        // A failed assertion leaves only this function, so a test that goes on must check for
        // fatal failures itself.
        ASSERT_EQ(CreateWindow(), S_OK);
        ASSERT_EQ(ChooseNormal(), S_OK);
        Frames(1);
    }
    CTWork_AdvWindow* Work()
    {
        CTWork_AdvWindow* work = nullptr;
        EXPECT_EQ(GetAdvWindowWork(task, &work), S_OK);
        return work;
    }
    void Frames(int count, DWORD elapsed = 33)
    {
        for (int i = 0; i < count; ++i) {
            // Set again before every run, so each frame sees the same elapsed time whatever the
            // real clock says.
            g_FrameTimer.timeStep = elapsed;
            EXPECT_TRUE(g_TaskController->Run());
        }
    }

    DataFolder data;
    GsUIF::CControl control;
    CAdvTextInfoPack pack;
    CTaskInfo* task = nullptr;
    SystemInfRecord savedSettings{};  // the tests change settings that later tests of the process read
};
