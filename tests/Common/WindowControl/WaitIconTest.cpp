/*
 * Drives a wait icon over a normal message window and watches which cell of its picture is current
 * and whether it draws. Each case takes an image record and textures from the window, gives them
 * to the icon task and then advances frames of a chosen length. The icon starts hidden, and
 * showing it is what lets the animation run.
 */
#include "Common/WindowControl/WaitIcon.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/D3D9/D3D9Testing.h"
#include "support/MessageWindowTest.h"
#include "support/ReportRecorder.h"

namespace {

class WaitIconTest : public MessageWindowTest {
protected:
    void SetUp() override
    {
        MessageWindowTest::SetUp();
        OpenNormalWindow();
        const WaitIconParam parameters{20, 0x60027D8};
        ASSERT_EQ(CreateWaitIcon(&icon, nullptr, &parameters), S_OK);
        Frames(1);
    }
    // The skin's record of a kind and the window's textures.
    HRESULT SetImage(UINT kind)
    {
        // Both pointers are filled by the window task. If that lookup fails, the icon keeps its
        // image and the caller gets the error.
        const WaitIconSkin* record = nullptr;
        AdvWindow::CSkinVTextureList* textures = nullptr;
        HRESULT hr = AdvWindowGetWaitIcon(task, &record, &textures, true, kind);
        return SUCCEEDED(hr) ? WaitIconSetImage(icon, record, textures, 500, 420) : hr;
    }
    CTWork_WaitIcon& IconWork()
    {
        CTWork_WaitIcon* work = nullptr;
        // ASSERT_EQ cannot be used in a function that returns a value, so the check is an EXPECT.
        EXPECT_EQ(GetTaskWorkAs(icon, &work), S_OK);
        return *work;
    }
    // The top of the drawn cell after each frame of 100 ms.
    std::vector<LONG> CellTops(int frames)
    {
        std::vector<LONG> tops;
        for (int i = 0; i < frames; ++i) {
            Frames(1, 100);
            tops.push_back(IconWork().GetSourceRect().top);
        }
        return tops;
    }
    // Draw calls the icon's draw makes.
    size_t IconDraws()
    {
        // Draw is called directly and recorded alone, so calls from the window's own drawing are
        // not counted.
        D3D9RecordCalls(g_Graphics.GetDevice(), true);
        IconWork().Draw();
        size_t draws = 0;
        for (const D3D9Call& call : D3D9TakeRecordedCalls(g_Graphics.GetDevice()))
            draws += call.kind == D3D9CallKind::Draw;
        D3D9RecordCalls(g_Graphics.GetDevice(), false);
        return draws;
    }

    CTaskInfo* icon = nullptr;
};

TEST_F(WaitIconTest, TheCellsCycleOnlyWhileTheIconIsVisible)
{
    ASSERT_EQ(SetImage(0), S_OK);
    EXPECT_EQ(CellTops(2), (std::vector<LONG>{0, 0})) << "hidden: the animation waits";
    ShowTask(icon);
    // Kind 0 has five cells of 34 texels and moves one cell per 100 ms frame: the tops run to 136,
    // then wrap to 0.
    EXPECT_EQ(CellTops(6), (std::vector<LONG>{34, 68, 102, 136, 0, 34}));
    EXPECT_EQ(IconWork().GetSourceRect().bottom - IconWork().GetSourceRect().top, 34);
    EXPECT_EQ(IconDraws(), 1u);

    // The last top was 34, which is frame 1. Setting the same record or moving the icon must not
    // restart the cycle.
    ASSERT_EQ(SetImage(0), S_OK);
    EXPECT_EQ(IconWork().GetFrame(), 1u) << "the same record goes on";
    ASSERT_EQ(WaitIconSetPosition(icon, 10, 20), S_OK);
    EXPECT_EQ(IconWork().GetFrame(), 1u);
    ASSERT_EQ(SetImage(2), S_OK);
    EXPECT_EQ(IconWork().GetFrame(), 0u) << "another frame count starts again";
    // Kind 2 has three cells, so the wrap comes after 68.
    EXPECT_EQ(CellTops(4), (std::vector<LONG>{34, 68, 0, 34}));
}

TEST_F(WaitIconTest, WithoutFramesNothingIsDrawn)
{
    ShowTask(icon);
    // The icon is shown here, so the missing draw comes from the record of kind 1 and not from
    // visibility.
    ASSERT_EQ(SetImage(1), S_OK);
    EXPECT_EQ(CellTops(2), (std::vector<LONG>{0, 0}));
    EXPECT_EQ(IconDraws(), 0u);

    const ReportRecorder reports;
    EXPECT_EQ(WaitIconSetImage(icon, nullptr, nullptr, 0, 0), E_INVALIDARG);
    EXPECT_EQ(CreateWaitIcon(&icon, nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
