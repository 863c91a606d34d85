/*
 * Runs the background texture loaders from registration to finished texture. Entries are added
 * first, StartLoad hands their jobs to the shared g_ThreadWorker, and PollLoad returns 0 until the
 * jobs have ended; then an entry's done flag and slot tell how it went. The archives are small
 * ones written into the test's data folder. One test occupies the worker with a job of its own to
 * catch the loader while it waits, and the last one waits on the job id instead of polling.
 */
#include "Game/tsubomiutility/TsuTextureLoader.h"

#include <gtest/gtest.h>

#include <atomic>

#include "Common/DirectGraphics/Texture.h"
#include "fixtures/Gaf004Writer.h"
#include "support/OpenDescriptors.h"
#include "support/ReportRecorder.h"
#include "support/ScreenTest.h"
#include "support/TestJob.h"

namespace {

constexpr char kArchive[] = "SG000.zpak";

class TsuTextureLoaderTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen_test::WriteScreenArchive(data, kArchive,
                                        {screen_test::IndexedPicture(100, 40, 0), screen_test::IndexedPicture(1, 1, 1),
                                         screen_test::IndexedPicture(256, 256, 2)});
    }
    // Polls as the screens do, once a frame, until every job has ended.
    void PollUntilDone(CZpakMulTextureLoader& loader)
    {
        // The limit of 200 rounds turns a loader that never reports the end into a failed
        // assertion. The assertion polls once more, so PollLoad has to go on returning 1 after the
        // end. A failure here leaves only this helper, and the calling test runs on.
        for (int frame = 0; frame < 200 && !loader.PollLoad(); ++frame)
            g_ThreadWorker.WaitJob(0xFFFFFFFF);
        ASSERT_EQ(loader.PollLoad(), 1);
    }
};

TEST_F(TsuTextureLoaderTest, PowerOfTwoTextures)
{
    CZpakMulTextureLoader loader;
    for (DWORD n = 0; n < 3; ++n)
        ASSERT_EQ(loader.AddEntry(kArchive, n, 1), S_OK);
    // The picture already added as number 1, now by name and with copy flag 0. It gets an entry of
    // its own and stays in systemTexture, while the entries with flag 1 end in videoTexture.
    ASSERT_EQ(loader.AddEntryByName(kArchive, "pic1.png", 0), S_OK);
    ASSERT_EQ(loader.StartLoad(), S_OK);
    PollUntilDone(loader);
    // The edge is the longer side rounded up to a power of two: 100 x 40 gives 128, while 1 and
    // 256 are powers already and stay. The slot's pictureSize keeps the true width of 100.
    const UINT edges[] = {128, 1, 256};
    for (DWORD n = 0; n < 3; ++n) {
        const TsuLoadEntry* const entry = loader.FindEntry(kArchive, n);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->done, 1);
        ASSERT_NE(entry->slot.videoTexture, nullptr);
        EXPECT_EQ(entry->slot.videoTexture->GetEdge(), edges[n]) << n;
    }
    EXPECT_EQ(loader.FindEntry(kArchive, 0)->slot.pictureSize.cx, 100);
    const TsuLoadEntry* const named = loader.FindEntryByName(kArchive, "pic1.png");
    ASSERT_NE(named, nullptr);
    EXPECT_NE(named, loader.FindEntry(kArchive, 1)) << "by name and by number are apart";
    EXPECT_EQ(named->done, 1);
    EXPECT_EQ(named->slot.videoTexture, nullptr) << "copy flag 0";
    ASSERT_NE(named->slot.systemTexture, nullptr);
    EXPECT_EQ(named->slot.systemTexture->GetEdge(), 1u);
    EXPECT_EQ(loader.FindEntry("SG001.zpak", 0), nullptr);
    // Picture 0 was added by number only, so a search by name does not find it.
    EXPECT_EQ(loader.FindEntryByName(kArchive, "pic0.png"), nullptr);
}

TEST_F(TsuTextureLoaderTest, EmptyLoaderIsDone)
{
    CZpakMulTextureLoader loader;
    // Without entries there is nothing to wait for, so a screen that polls such a loader goes on
    // at once.
    EXPECT_EQ(loader.PollLoad(), 1);
}

TEST_F(TsuTextureLoaderTest, MissingContentEmptiesTheLoader)
{
    ReportRecorder reports;
    CZpakMulTextureLoader loader;
    ASSERT_EQ(loader.AddEntry(kArchive, 0, 1), S_OK);
    ASSERT_EQ(loader.AddEntryByName(kArchive, "none.png", 1), S_OK);
    // One missing content fails the whole start and drops the good entry too. PollLoad then
    // returns 1 as after a success, so only StartLoad's result shows the failure.
    EXPECT_LT(loader.StartLoad(), 0);
    EXPECT_TRUE(loader.Entries().empty());
    EXPECT_EQ(loader.PollLoad(), 1);
    EXPECT_GE(reports.Count("none.png"), 1u) << "reported with the content name";
}

TEST_F(TsuTextureLoaderTest, DamagedPictureEndsNotDone)
{
    std::vector<ZpakContent> contents(1);
    contents[0].name = "bad.png";
    contents[0].bytes = EncodePng(screen_test::IndexedPicture(8, 8, 0));
    // Half the PNG is cut off before the archive is built. The content is therefore found and
    // StartLoad succeeds; the failure comes only when the job decodes it. PollLoad still reports
    // the end, so a caller has to look at done for each entry.
    contents[0].bytes.resize(contents[0].bytes.size() / 2);
    BuildZpak(contents).main.Write(data.Host("bad.zpak"));
    CZpakMulTextureLoader loader;
    ASSERT_EQ(loader.AddEntryByName("bad.zpak", "bad.png", 1), S_OK);
    ASSERT_EQ(loader.StartLoad(), S_OK);
    PollUntilDone(loader);
    const TsuLoadEntry* const entry = loader.FindEntryByName("bad.zpak", "bad.png");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->done, 0);
    EXPECT_EQ(entry->slot.videoTexture, nullptr);
}

TEST_F(TsuTextureLoaderTest, HeldJobKeepsThePollAndClearCancels)
{
    const size_t descriptors = OpenDescriptorCount();
    JobTrace trace;
    std::atomic<bool> release{false};
    // This job keeps the worker busy until release is set, and also gives way to a cancel request
    // so that it cannot block a shutdown.
    std::unique_ptr<IThreadJob> held = MakeJob(trace, [&](IThreadJobHandlerInterface& handler) {
        while (!release && !handler.IsCancelRequested())
            Sleep(1);
        return DWORD{THREAD_JOB_SUCCESS};
    });
    DWORD heldId = 0;
    ASSERT_EQ(g_ThreadWorker.AddJob(&heldId, held, 1000), TWR_OK);
    {
        CZpakMulTextureLoader loader;
        for (DWORD n = 0; n < 3; ++n)
            ASSERT_EQ(loader.AddEntry(kArchive, n, 1), S_OK);
        ASSERT_EQ(loader.StartLoad(), S_OK);
        for (int frame = 0; frame < 5; ++frame)
            EXPECT_EQ(loader.PollLoad(), 0) << "the worker is held";
        EXPECT_GT(OpenDescriptorCount(), descriptors);
        // Clear runs while the worker is still held, so it has to deal with jobs that are waiting
        // and have files open.
        loader.Clear();
        EXPECT_TRUE(loader.Entries().empty());
        EXPECT_EQ(loader.PollLoad(), 1);
    }
    release = true;
    // The job refers to the local release flag, so it has to end before this test returns. After
    // that the descriptor count must be back at its start, which shows that the cancelled jobs
    // closed their files.
    g_ThreadWorker.WaitJob(heldId);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST_F(TsuTextureLoaderTest, PictureSetEntries)
{
    GafContainer container;
    GafPicture picture;
    picture.chunks = {GafTextChunk("FTAG", "face\\Smile.png"),
                      GafPlaneChunk("PICT", EncodePng(screen_test::IndexedPicture(20, 10, 3)),
                                    GafPlaneWord(GAF_PLANE_PNG), nullptr)};
    container.pictures = {picture};
    data.WriteBytes("faces.4ag", WriteGafContainer(container, "faces.4ag").bytes);
    // The loader finds the picture set through the Install folder. That setting is global, so it
    // is set again at the end.
    SetAppFolder(AppFolder::Install, data.Game("").c_str());
    CTsu4agMTTextureLoader loader;
    // The stored tag is "face\Smile.png": the search ignores its folder part and upper or lower
    // case. The index is already known after this call, before StartLoad.
    ASSERT_EQ(loader.AddEntry("faces.4ag", "smile.png", 7), S_OK);
    const TsuLoadEntry* const entry = loader.FindEntry("faces.4ag", "smile.png");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->index, 0);
    EXPECT_EQ(entry->copyFlag, 7);
    ASSERT_EQ(loader.StartLoad(), S_OK);
    ASSERT_NE(entry->jobId, TSU_NO_JOB);
    // Starts as pending, so a PollJob that left it untouched would fail the check for success.
    DWORD result = TWR_PENDING;
    DWORD extra = 0;
    ASSERT_EQ(g_ThreadWorker.WaitJob(entry->jobId), TWR_OK);
    ASSERT_EQ(g_ThreadWorker.PollJob(entry->jobId, &result, &extra), TWR_OK);
    EXPECT_EQ(result, THREAD_JOB_SUCCESS);
    EXPECT_EQ(entry->slot.pictureSize.cx, 20);
    // The job itself fills the slot, with no PollLoad in between: 20 x 10 is rounded up to an edge
    // of 32.
    EXPECT_EQ(entry->slot.systemTexture->GetEdge(), 32u);
    loader.Clear();
    SetAppFolder(AppFolder::Install, "");
}

}  // namespace
