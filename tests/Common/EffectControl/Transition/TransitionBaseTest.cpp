/*
 * Checks what the transitions have in common, mostly by means of cross-fades: capturing the
 * screen, converting the capture to a texture, and the rules for the owner's slot. The first frame
 * of a transition copies what has been drawn so far to a surface, and the second turns it into a
 * texture and gives the manager's surface back. Tests therefore draw two frames before they read a
 * capture. A slot refuses a new transition while one is running, passes an ended one's task on,
 * and is cleared when the task is freed during a frame.
 */
#include "Common/EffectControl/Transition/TransitionBase.h"

#include "Common/EffectControl/Transition/CrossFade.h"
#include "Common/EffectControl/Transition/Dissolve.h"
#include "Common/EffectControl/Transition/TransManager.h"
#include "Lib/app/GameResult.h"
#include "TransitionTestTree.h"

namespace {

class TransitionBaseTest : public TransitionTreeTest {
protected:
    // Returns the task's work as the given type; a mismatch records a failure without stopping the
    // test.
    template <class Work>
    static Work* WorkOf(CTaskInfo* task)
    {
        Work* work = nullptr;
        EXPECT_EQ(GetTaskWorkAs(task, &work), S_OK);
        return work;
    }
    // Colour 0xRRGGBB of a pixel of a transition's capture, read after its conversion.
    static DWORD Captured(CTaskInfo* task, LONG x, LONG y)
    {
        CSTexture& texture = WorkOf<CTWork_TransitionBase>(task)->CaptureTexture();
        void* bits = nullptr;
        INT pitch = 0;
        EXPECT_EQ(texture.LockRect(0, nullptr, D3DLOCK_READONLY, &bits, &pitch), S_OK);
        // The pitch is in bytes and the pixels are four bytes wide, hence the division. If the
        // lock gave no pointer the result is 0, which also lacks the opaque alpha.
        const DWORD pixel = bits ? static_cast<const DWORD*>(bits)[y * (pitch / 4) + x] : 0;
        texture.UnlockRect(0);
        return pixel;
    }

    // Owner slots outlive a test that stops early, for the controller's release at the end.
    CTaskInfo* slots[2] = {};
};

TEST_F(TransitionBaseTest, TheCaptureIsOpaqueInTheConfiguredTextureFormat)
{
    CTaskInfo*& slot = slots[0];
    ASSERT_EQ(TMakeTrans_CrossFade(&slot, nullptr, 500, 100), S_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(WorkOf<CTWork_TransitionBase>(slot)->CapturedSurface(), g_TransManager.Surface()->GetSurface());
    // Between the two frames the manager names this work as the holder of its surface; a second
    // transition captured in that time has to use another one.
    EXPECT_EQ(g_TransManager.Current(), WorkOf<CTWork_TransitionBase>(slot));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(g_TransManager.Current(), nullptr) << "the surface is free again";
    EXPECT_EQ(WorkOf<CTWork_TransitionBase>(slot)->CaptureTexture().GetFormat(), D3DFMT_A8R8G8B8);
    // The back buffer format has no alpha, yet the texture's must be 0xFF or blending would treat
    // the old picture as transparent. The two points lie in opposite halves and reach the last
    // pixel of the screen.
    EXPECT_EQ(Captured(slot, 10, 10), 0xFF000000 | kPictureA.first);
    EXPECT_EQ(Captured(slot, 799, 599), 0xFF000000 | kPictureA.second);
    EXPECT_EQ(WorkOf<CTWork_TransitionBase>(slot)->Name(), std::string("CrossFade"));
}

TEST_F(TransitionBaseTest, ARunningTransitionKeepsItsSlot)
{
    CTaskInfo*& slot = slots[0];
    ASSERT_EQ(TMakeTrans_CrossFade(&slot, nullptr, 200, 100), S_OK);
    CTaskInfo* const running = slot;
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    // A different kind of transition is refused as well, and the slot still points at the running
    // task.
    EXPECT_EQ(TMakeTrans_Dissolve(&slot, nullptr, 200, 100), E_ROOT_PENDING);
    EXPECT_EQ(slot, running);
    int frames = 0;
    // The limit of 20 frames keeps a transition that fails to end from hanging the test.
    while (slot && frames < 20) {
        ASSERT_TRUE(Frame());
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "one frame at 0 ms, then four of 50 ms";
}

TEST_F(TransitionBaseTest, AnEndedTransitionInTheSlotGivesItsTaskToTheNextOne)
{
    CTaskInfo*& slot = slots[0];
    ASSERT_EQ(TMakeTrans_CrossFade(&slot, nullptr, 1000, 100), S_OK);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(Frame());
    // No frame runs between this and the next start, so the ended task has not been freed and can
    // be taken over, this time with a work of another type.
    EndTask(slot);
    CTaskInfo* const ended = slot;
    ASSERT_EQ(TMakeTrans_Dissolve(&slot, nullptr, 100, 100), S_OK);
    EXPECT_EQ(slot, ended);
    EXPECT_NE(WorkOf<CTWork_Trans_Dissolve>(slot), nullptr);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(slot, ended) << "active again: not freed";
    EXPECT_TRUE(slot->IsActive());
    EXPECT_EQ(Mismatches(Screen(), kPictureA), 0);
}

TEST_F(TransitionBaseTest, TwoStartedInOneFrameEachHoldWhatWasDrawnBelowThem)
{
    // Draw priority 50 puts the white corner between the two transitions at 20 and 80, so it
    // belongs in the upper capture and not in the lower one.
    CTaskInfo* marker = MakeTask("marker", 0, 50);
    Work(marker)->onDraw = [](CTaskInfo*) {
        const D3DRECT corner{0, 0, 20, 20};
        g_Graphics.GetDevice()->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        return TaskContinue;
    };
    CTaskInfo*& lower = slots[0];
    CTaskInfo*& upper = slots[1];
    // The upper one is made first on purpose: the order of drawing, not of creation, decides who
    // gets the manager's surface.
    ASSERT_EQ(TMakeTrans_CrossFade(&upper, nullptr, 100, 80), S_OK);
    ASSERT_EQ(TMakeTrans_CrossFade(&lower, nullptr, 100, 20), S_OK);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(WorkOf<CTWork_TransitionBase>(lower)->CapturedSurface(), g_TransManager.Surface()->GetSurface())
        << "the first drawn takes the manager's surface";
    IDirect3DSurface9* const own = WorkOf<CTWork_TransitionBase>(upper)->CapturedSurface();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, g_TransManager.Surface()->GetSurface());
    // From here the scene paints B and the marker is gone, so A or white in a capture can come
    // only from the first frame.
    picture = &kPictureB;
    EndTaskDetach(marker);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Captured(lower, 5, 5) & 0xFFFFFF, kPictureA.first);
    EXPECT_EQ(Captured(upper, 5, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Captured(upper, 30, 30) & 0xFFFFFF, kPictureA.first);
    const std::vector<DWORD> screen = Screen();
    EXPECT_EQ(screen[5 * kWidth + 5], 0xFFFFFFu) << "the upper one draws last";
    // One frame at 0 ms and two of 50 ms complete the 100 ms of both transitions.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(Frame());
    EXPECT_EQ(lower, nullptr);
    EXPECT_EQ(upper, nullptr);
    EXPECT_EQ(Mismatches(Screen(), kPictureB), 0);
}

TEST_F(TransitionBaseTest, TheExtraSurfaceCapturePassIsNotCaptured)
{
    // This replaces the fixture's painter: the additional pass for the registered surface paints B
    // and the normal one A, so the capture's colour tells which pass it was taken from.
    Work(scene)->onDraw = [](CTaskInfo*) {
        Paint(GetDrawPassMode() == TASK_DRAW_PASS_SURFACE_CAPTURE ? kPictureB : kPictureA);
        return TaskContinue;
    };
    CSSurface surface;
    ASSERT_EQ(surface.Create(&g_Graphics, 800, 600, D3DFMT_X8R8G8B8), S_OK);
    ASSERT_EQ(Controller().AddSurfaceCapture(&surface, nullptr), S_OK);
    CTaskInfo*& slot = slots[0];
    ASSERT_EQ(TMakeTrans_CrossFade(&slot, nullptr, 100, 100), S_OK);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Captured(slot, 10, 10) & 0xFFFFFF, kPictureA.first);
}

TEST_F(TransitionBaseTest, ALostDeviceEndsEveryRunningTransition)
{
    CTaskInfo*& first = slots[0];
    CTaskInfo*& second = slots[1];
    ASSERT_EQ(TMakeTrans_CrossFade(&first, nullptr, 1000, 100), S_OK);
    ASSERT_EQ(TMakeTrans_CrossFade(&second, nullptr, 1000, 110), S_OK);
    ASSERT_TRUE(Frame());
    picture = &kPictureB;
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    // Little of the 1000 ms has passed at this point, so the slots can be empty two frames later
    // only because the loss ended both transitions.
    device->LoseDevice();
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Mismatches(Screen(), kPictureB), 0);
}

TEST_F(TransitionBaseTest, ASlotHoldingAnotherKindOfTaskIsRefused)
{
    CTaskInfo*& slot = slots[0];
    MakeTask("other", 0, 0, nullptr, &slot);
    // Even an ended task is not taken over if its work is no transition; the ended cross-fade of
    // the earlier test could be.
    EndTask(slot);
    EXPECT_EQ(FreeTransitionSlot(&slot), E_BAD_CAST);
    EXPECT_EQ(TMakeTrans_CrossFade(&slot, nullptr, 100, 100), E_BAD_CAST);
    EXPECT_EQ(FreeTransitionSlot(nullptr), S_OK);
}

TEST_F(TransitionBaseTest, AWorkThatCannotBeMadeIsLoggedWithItsCode)
{
    // An allocator that returns no work makes the start fail with E_FAIL, which is the 0x80004005
    // looked for in the log.
    struct NoWork final : ITaskWorkAlloc {
        ITaskWork* CreateWork() const override { return nullptr; }
        bool IsWorkOfType(ITaskWork*) const override { return false; }
    } const allocator;
    EXPECT_EQ(MakeTransitionTask(&slots[0], nullptr, &allocator, "NoWork", "none", nullptr, nullptr, 0,
                                 [](ITaskWork*) {}),
              E_FAIL);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(reports.Count("error : hr=0x80004005"), 1u);
}

}  // namespace
