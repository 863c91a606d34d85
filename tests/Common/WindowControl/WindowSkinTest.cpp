/*
 * Checks the worker job that reads the skin definition, decodes the image sets it names and then
 * sets the loaded flag. The tests write a definition and picture containers into the fixture's
 * data folder, then run the job through the shared worker with RunJob or directly on the test's
 * thread with PolledHandler. Skins, image lists and the flag outlive a job, so TearDown releases
 * them before the next test starts.
 */
#include "Common/WindowControl/WindowSkin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/SkinDatabase.h"
#include "Common/WindowControl/SkinImageList.h"
#include "Lib/app/GameResult.h"
#include "fixtures/DefFileCompiler.h"
#include "support/PictureLoadTest.h"

namespace {

// Runs a job on the test's thread; the worker asks it to stop from the given poll on.
class PolledHandler final : public IThreadJobHandlerInterface {
public:
    explicit PolledHandler(int cancelFromPoll = 0) : m_cancelFromPoll(cancelFromPoll) {}
    // With 0 the first test fails at once, so the handler neither counts nor cancels. With 10,
    // polls 1 to 9 answer false and the tenth and later ones true.
    bool IsCancelRequested() override { return m_cancelFromPoll > 0 && ++m_polls >= m_cancelFromPoll; }
    LONG Lock() override { return ++locks; }
    void Unlock() override {}
    void SetResult(DWORD value) override { result = static_cast<HRESULT>(value); }

    LONG locks = 0;
    HRESULT result = S_OK;

private:
    const int m_cancelFromPoll;
    int m_polls = 0;
};

const char kTwoSets[] = R"(Skin "Normal" { ImageSet "Window.4ag"; MessageWindow { DefaultSize 640 160; } }
Skin "Sepia" { ImageSet "Frame.4ag"; })";

class WindowSkinTest : public PictureLoadTest {
protected:
    void TearDown() override
    {
        ReleaseWindowSkins();
        PictureLoadTest::TearDown();
    }

    void StoreImageSet(const std::string& name, UINT pictures, const std::string& ownerTag = GAF_OWNER_TAG_EDITION)
    {
        GafContainer container;
        container.ownerTag = ownerTag;
        for (UINT i = 0; i < pictures; ++i)
            container.pictures.push_back(PngPicture(MakeTestPng(6, 8, 300, 90, i + 1)));
        // Succeeds quietly when the folder is already there, so a test may store several sets.
        std::filesystem::create_directories(data.Host("wnd"));
        data.WriteBytes("wnd/" + name, WriteGafContainer(container, name.c_str()).bytes);
    }

    // The job through the program's worker, as the first task runs it.
    HRESULT RunJob()
    {
        DWORD jobId = 0;
        const HRESULT hr = StartWindowSkinInit(&jobId);
        if (FAILED(hr))
            return hr;
        // EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns an HRESULT.
        EXPECT_EQ(g_ThreadWorker.WaitJob(jobId), TWR_OK);
        return PollWorkerJob(jobId);
    }
};

TEST_F(WindowSkinTest, TheJobReadsTheSkinsAndEveryImageSetOnce)
{
    data.WriteFile("skin.def", kTwoSets);
    StoreImageSet("Window.4ag", 2);
    StoreImageSet("Frame.4ag", 1);
    ASSERT_EQ(RunJob(), S_OK);
    EXPECT_TRUE(AreWindowSkinsLoaded());
    EXPECT_EQ(g_SkinDatabase.FindWindowSkin("Normal")->MessageWindow().GetSkinDefaultSize().cx, 640);
    // Stored as Window.4ag and asked for in capitals: the lookup ignores case.
    AdvWindow::CSkinImageList* images = GetSkinImageList("WINDOW.4ag");
    ASSERT_NE(images, nullptr);
    EXPECT_TRUE(images->IsLoaded());
    EXPECT_EQ(images->GetCount(), 2u);
    EXPECT_EQ(GetSkinImageList("Frame.4ag")->GetCount(), 1u);
    EXPECT_EQ(GetSkinImageList("Other.4ag"), nullptr);

    DWORD second = 0;
    EXPECT_EQ(StartWindowSkinInit(&second), S_OK);
    EXPECT_EQ(second, 0u) << "nothing is queued once the skins are loaded";
    // Refused although the skins are loaded, so the pointer is checked before the early S_OK.
    EXPECT_EQ(StartWindowSkinInit(nullptr), E_INVALIDARG);

    ReleaseWindowSkins();
    EXPECT_FALSE(AreWindowSkinsLoaded());
    EXPECT_EQ(g_SkinDatabase.GetSkinCount(), 0u);
    EXPECT_EQ(GetSkinImageList("Window.4ag"), nullptr);
}

TEST_F(WindowSkinTest, TheCompiledDefinitionServesWhenThereIsNoText)
{
    // The same two skins, written just as skin.bin, so a count of 2 can come from nowhere but the
    // compiled file.
    WriteDefinitionFile(data.Host("skin.bin"), kTwoSets, true);
    StoreImageSet("Window.4ag", 1);
    StoreImageSet("Frame.4ag", 1);
    ASSERT_EQ(RunJob(), S_OK);
    EXPECT_EQ(g_SkinDatabase.GetSkinCount(), 2u);
}

TEST_F(WindowSkinTest, TheFlagStaysClearUntilEveryImageSetIsDecoded)
{
    // frameOwner and framePictures matter only where storeFrame is true. An empty definition means
    // that no skin.def is written, which gives a different error from a skin that names no image
    // set.
    const struct {
        const char* name;
        std::string definition;
        bool storeFrame;
        const char* frameOwner;
        UINT framePictures;
        HRESULT expected;
    } cases[] = {
        {"no skin file", "", false, GAF_OWNER_TAG_EDITION, 1, E_FILE_NOT_FOUND},
        {"no image set", "Skin \"Normal\" { }", false, GAF_OWNER_TAG_EDITION, 1, E_DAMAGED_DATA},
        {"bad definition", "Skin \"Normal\" { MessageWindow { Text { TextFontSize 0; } } }", false,
         GAF_OWNER_TAG_EDITION, 1, E_DAMAGED_DATA},
        {"missing second set", kTwoSets, false, GAF_OWNER_TAG_EDITION, 1, E_FILE_NOT_FOUND},
        {"refused owner", kTwoSets, true, "SomeoneElse", 1, E_DAMAGED_DATA},
        {"no pictures", kTwoSets, true, GAF_OWNER_TAG_EDITION, 0, E_DAMAGED_DATA},
    };
    StoreImageSet("Window.4ag", 1);
    for (const auto& c : cases) {
        // The rows share one data folder, so leftovers of the row before go first. remove just
        // returns false when the file is absent, as on the first row.
        std::filesystem::remove(data.Host("skin.def"));
        std::filesystem::remove(data.Host("wnd/Frame.4ag"));
        if (!c.definition.empty())
            data.WriteFile("skin.def", c.definition);
        if (c.storeFrame)
            StoreImageSet("Frame.4ag", c.framePictures, c.frameOwner);
        // Nothing is released between rows, so a failed job must leave a state from which the next
        // one can start.
        EXPECT_EQ(RunJob(), c.expected) << c.name;
        EXPECT_FALSE(AreWindowSkinsLoaded()) << c.name;
    }
    EXPECT_TRUE(GetSkinImageList("Window.4ag")->IsLoaded()) << "the sets decoded before a failure stay";
}

TEST_F(WindowSkinTest, ACancelDuringTheDecodeEndsTheJobAsCancelled)
{
    data.WriteFile("skin.def", kTwoSets);
    StoreImageSet("Window.4ag", 2);
    StoreImageSet("Frame.4ag", 1);
    CThreadJob_WindowSkinInit job;
    // The tenth poll falls after the definition is read but before the first set is complete: the
    // list for Window.4ag exists below, yet is not loaded.
    PolledHandler handler(10);
    EXPECT_EQ(job.Run(handler), THREAD_JOB_CANCELLED);
    EXPECT_GE(reports.Count("cancel", REPORT_NOTICE), 1u);
    EXPECT_FALSE(AreWindowSkinsLoaded());
    EXPECT_EQ(handler.locks, 0);
    EXPECT_FALSE(GetSkinImageList("Window.4ag")->IsLoaded());

    CThreadJob_WindowSkinInit cancelled;
    // Cancelled before Run; quiet does not ask for a stop, so the result comes from the job's own
    // mark.
    cancelled.Cancel();
    PolledHandler quiet;
    EXPECT_EQ(cancelled.Run(quiet), THREAD_JOB_CANCELLED);

    CThreadJob_WindowSkinInit whole;
    EXPECT_EQ(whole.Run(quiet), THREAD_JOB_SUCCESS);
    // quiet also served the cancelled run above, so this count shows that run took no lock.
    EXPECT_EQ(quiet.locks, 1) << "the flag is set under the worker lock";
    EXPECT_TRUE(AreWindowSkinsLoaded());
}

}  // namespace
