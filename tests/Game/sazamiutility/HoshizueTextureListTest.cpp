/*
 * Checks a list of textures that are loaded from one picture set, either at once or by jobs of the
 * global g_ThreadWorker. Startup sizes the list and SetTextureParam gives each element its picture
 * number; a load then fills system copies, and UpdateTexture turns them into video textures. The
 * tests pause the worker to hold jobs in a known state, and compare the first texel to see which
 * picture arrived where.
 */
#include "Game/sazamiutility/HoshizueTextureList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Common/Initial.h"
#include "Lib/app/GameResult.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/Window/MessageBox.h"
#include "support/PictureLoadTest.h"

namespace {

class HoshizueTextureListTest : public PictureLoadTest {
protected:
    void SetUp() override
    {
        PictureLoadTest::SetUp();
        // Answers each message box at once, so a reported error cannot leave the run waiting for a
        // click.
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        GafContainer set;
        // Picture 0 is red and 16 x 16, picture 1 is blue and 30 x 20, so colour and size both
        // tell them apart.
        set.pictures = {PngPicture(SolidTestPng(16, 16, 255, 0, 0)), PngPicture(SolidTestPng(30, 20, 0, 0, 255))};
        StoreContainer("set.4ag", set);
    }
    void TearDown() override
    {
        // The list lets go of its textures before the base class comes down, and the hook stays
        // until ShowExitError has run, so that a box shown there is still answered.
        list.Release();
        ShowExitError(nullptr);
        SetMessageBoxHook(nullptr);
        PictureLoadTest::TearDown();
    }
    // An empty element first, then pictures 1 and 0.
    void FillByHand()
    {
        // The order is reversed against the file, so an element that used its own index as the
        // picture number would show the wrong colour. The -1 marks an element without a picture.
        ASSERT_EQ(list.Startup(3), S_OK);
        ASSERT_EQ(list.SetTextureParam(0, -1, "none"), S_OK);
        ASSERT_EQ(list.SetTextureParam(1, 1, "blue"), S_OK);
        ASSERT_EQ(list.SetTextureParam(2, 0, "red"), S_OK);
    }
    std::string SetPath() const { return data.Game("set.4ag"); }
    // The first texel of an element's video texture.
    DWORD FirstTexel(DWORD index)
    {
        CVTexture* texture = list.GetTexture(index);
        EXPECT_NE(texture, nullptr);
        if (!texture)
            return 0;
        // GetSurfaceLevel adds a reference to the surface, which is why it is released after
        // reading. The fallback of 0 can match none of the opaque colours expected by the tests.
        IDirect3DSurface9* level = nullptr;
        EXPECT_EQ(texture->GetTexture()->GetSurfaceLevel(0, &level), D3D_OK);
        std::vector<DWORD> pixels;
        EXPECT_EQ(D3D9ReadSurface(level, pixels), D3D_OK);
        level->Release();
        return pixels.empty() ? 0 : pixels[0];
    }
    void WaitForJobs()
    {
        // Comes after Resume() in each test, since a paused worker does not finish its queued
        // jobs.
        ASSERT_EQ(g_ThreadWorker.WaitJob(0xFFFFFFFFu), TWR_OK);
    }

    CHoshizueTextureList list;
};

TEST_F(HoshizueTextureListTest, AnEmptyListIsFinishedAndEveryOperationSucceeds)
{
    HRESULT code = E_FAIL;
    EXPECT_TRUE(list.IsLoadingFinished(&code));
    EXPECT_EQ(code, S_OK);
    // With no elements there is nothing to load, so even a file that does not exist is no error.
    EXPECT_EQ(list.LoadTexture(nullptr, "missing.4ag"), S_OK);
    EXPECT_EQ(list.LoadTextureAS(nullptr, "missing.4ag"), S_OK);
    EXPECT_EQ(list.UpdateTexture(), S_OK);
    EXPECT_EQ(list.BindToNames(), S_OK);
    EXPECT_EQ(list.GetTexture(0), nullptr);
    SceneTextureNameList names;
    EXPECT_EQ(list.SetupFromNames(&names), S_OK);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.SetupFromNames(nullptr), E_INVALIDARG);
    // Before Startup the answer is E_TEXTURES_LOADING, not the E_INVALIDARG that a started list
    // gives for an index past its end.
    EXPECT_EQ(list.SetTextureParam(0, 0, "a"), E_TEXTURES_LOADING);
}

TEST_F(HoshizueTextureListTest, ASynchronousLoadPassesEmptyElementsAndUploadsThePictures)
{
    FillByHand();
    EXPECT_EQ(list.SetTextureParam(3, 0, "past"), E_INVALIDARG);
    EXPECT_EQ(list.LoadTexture(nullptr, nullptr), E_INVALIDARG);
    ASSERT_EQ(list.LoadTexture(nullptr, SetPath().c_str()), S_OK);
    EXPECT_TRUE(list.Element(1).IsLoaded());
    EXPECT_TRUE(list.Element(2).IsLoaded());
    EXPECT_TRUE(list.IsLoadingFinished(nullptr));

    // Everything loaded: no file is opened.
    std::filesystem::remove(data.Host("set.4ag"));
    EXPECT_EQ(list.LoadTexture(nullptr, SetPath().c_str()), S_OK);

    ASSERT_EQ(list.UpdateTexture(), S_OK);
    EXPECT_EQ(list.GetTexture(0), nullptr);
    // The longer side, 30, is rounded up to the next power of two, 32.
    EXPECT_EQ(list.GetTexture(1)->GetEdge(), 32u);
    EXPECT_EQ(FirstTexel(1), 0xFF0000FFu);
    EXPECT_EQ(FirstTexel(2), 0xFFFF0000u);

    // Around a device reset the textures come back from their system copies, without the file.
    list.SurrenderRelease();
    EXPECT_TRUE(list.GetTexture(1)->IsTempReleased());
    ASSERT_EQ(list.UpdateTexture(), S_OK);
    EXPECT_FALSE(list.GetTexture(1)->IsTempReleased());
    EXPECT_EQ(FirstTexel(1), 0xFF0000FFu);

    // Only the video textures go; the loaded pictures stay with their elements.
    list.ReleaseTextures();
    EXPECT_EQ(list.GetTexture(1), nullptr);
    EXPECT_TRUE(list.Element(1).IsLoaded());
}

TEST_F(HoshizueTextureListTest, JobsLoadInTheBackgroundAndTheTexturesWaitForThem)
{
    FillByHand();
    // Pausing first keeps the jobs queued, so the checks below meet an unfinished load however
    // fast the worker is.
    ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
    ASSERT_EQ(list.LoadTextureAS(nullptr, SetPath().c_str()), S_OK);
    EXPECT_NE(list.Element(1).jobId, kNoTextureJob);
    // An element cannot be given another picture while its job is pending.
    EXPECT_EQ(list.SetTextureParam(1, 0, "again"), E_FAIL);
    EXPECT_FALSE(list.IsLoadingFinished(nullptr));
    EXPECT_EQ(list.UpdateTexture(), E_TEXTURES_LOADING);
    EXPECT_EQ(list.GetTexture(1), nullptr);

    ASSERT_EQ(g_ThreadWorker.Resume(), TWR_OK);
    WaitForJobs();
    // A job that ended in one poll counts at the next.
    list.IsLoadingFinished(nullptr);
    HRESULT code = E_FAIL;
    EXPECT_TRUE(list.IsLoadingFinished(&code));
    EXPECT_EQ(code, S_OK);
    ASSERT_EQ(list.UpdateTexture(), S_OK);
    EXPECT_EQ(FirstTexel(2), 0xFFFF0000u);
}

TEST_F(HoshizueTextureListTest, ACancelledJobFailsTheListAndReleaseCancelsWhatIsQueued)
{
    FillByHand();
    ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
    ASSERT_EQ(list.LoadTextureAS(nullptr, SetPath().c_str()), S_OK);
    ASSERT_EQ(g_ThreadWorker.CancelJob(list.Element(1).jobId), TWR_OK);
    HRESULT code = S_OK;
    // A cancelled load never counts as finished; the code tells it apart from one that is still
    // running.
    EXPECT_FALSE(list.IsLoadingFinished(&code));
    EXPECT_EQ(code, E_USER_CANCELLED);
    EXPECT_EQ(list.UpdateTexture(), E_USER_CANCELLED);
    // Reported once, although both the poll and the update came upon the cancelled job.
    EXPECT_EQ(reports.Count("Load Cancel."), 1u);

    // The id is noted before Release, which removes the elements. Afterwards the worker no longer
    // knows the job, so it cannot write into a released element.
    const DWORD queued = list.Element(2).jobId;
    list.Release();
    EXPECT_EQ(list.Count(), 0u);
    DWORD result = 0;
    DWORD extra = 0;
    EXPECT_EQ(g_ThreadWorker.PollJob(queued, &result, &extra), TWR_UNKNOWN_ID);
    // The worker is shared with other tests and must not stay paused.
    ASSERT_EQ(g_ThreadWorker.Resume(), TWR_OK);
    WaitForJobs();
}

TEST_F(HoshizueTextureListTest, ADamagedPictureSetFailsWithItsTextAndTheDataError)
{
    data.WriteFile("bad.4ag", std::string(64, 'x'));
    FillByHand();
    const HRESULT hr = list.LoadTexture(nullptr, data.Game("bad.4ag").c_str());
    EXPECT_TRUE(FAILED(hr));
    // Element 0 has no picture, so element 1 is the first to touch the damaged set and the one
    // named in the report.
    EXPECT_EQ(reports.Count("CHoshizueTextureList::LoadTextureCommon - [ 1] FAILED."), 1u);
    EXPECT_FALSE(list.Element(1).IsLoaded());
    // The failure is the run's fatal error.
    EXPECT_TRUE(SetExitError(SRC_LOC, EXIT_ERROR_GENERAL, EXIT_ERROR_TYPE_NONE, 0));
    EXPECT_EQ(HResultToExitErrorKind(hr), static_cast<UINT>(EXIT_ERROR_INSTALL_DAMAGED));

    EXPECT_TRUE(FAILED(list.LoadTexture(nullptr, data.Game("none.4ag").c_str())));
    // The damaged file did open, so only the missing one counts here.
    EXPECT_EQ(reports.Count("File Open Error."), 1u);
}

}  // namespace
