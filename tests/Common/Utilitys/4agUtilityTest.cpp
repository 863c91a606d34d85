/*
 * Loads pictures out of .4ag containers into surfaces, textures and texture arrays and compares
 * the pixels with the PNGs that went in. A test stores a container, often the one from
 * TwoPictures(), then calls a load function that either works at once or queues a job and returns
 * its id. For a queued job WaitAndPoll() first waits on g_ThreadWorker and then fetches the load's
 * own result; target and size are read after that. Reports are recorded too, and show how far a
 * refused load got.
 */
#include "Common/Utilitys/4agUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Common/Utilitys/WorkerUtility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MosaicAreaEs.h"
#include "Lib/user/gaf004/Gaf004Loader.h"
#include "Lib/user/gaf004/GafKey.h"
#include "fixtures/MosaicAreaWriter.h"
#include "support/PictureLoadTest.h"

namespace {

// A handler for running a job on the test's own thread.
class DirectHandler final : public IThreadJobHandlerInterface {
public:
    // Keeps answering no, so a cancelled run must come from the job's own state.
    bool IsCancelRequested() override { return false; }
    LONG Lock() override { return ++locks; }
    void Unlock() override {}
    void SetResult(DWORD value) override { result = static_cast<HRESULT>(value); }

    LONG locks = 0;
    // Starts as S_FALSE, so a job that sets no result can be told from one that succeeded.
    HRESULT result = S_FALSE;
};

class FourAgUtilityTest : public PictureLoadTest {
protected:
    // A container of two pictures: 12 x 7 with an origin and a name tag, 5 x 3 without either.
    GafContainer TwoPictures(const std::string& ownerTag = GAF_OWNER_TAG_EDITION) const
    {
        const POINT origin{5, -3};
        GafContainer container;
        container.ownerTag = ownerTag;
        GafPicture named = PngPicture(first, &origin);
        named.chunks.insert(named.chunks.begin(), GafTextChunk("FTAG", "chara\\Face\\Smile.png"));
        container.pictures = {named, PngPicture(second)};
        return container;
    }
    HRESULT WaitAndPoll(DWORD jobId) const
    {
        // TWR_OK says that the job ended, not that the load worked: a refused container gives
        // TWR_OK here too, and its error comes from PollWorkerJob().
        EXPECT_EQ(g_ThreadWorker.WaitJob(jobId), TWR_OK);
        return PollWorkerJob(jobId);
    }

    // In PNG, colour type 6 with 8 bits is RGBA and type 2 is RGB. The two sizes differ in width
    // and height, so loading the wrong picture shows in the size alone.
    const TestPng first = MakeTestPng(6, 8, 12, 7, 31);
    const TestPng second = MakeTestPng(2, 8, 5, 3, 32);
};

TEST_F(FourAgUtilityTest, CreatedTargetsHoldThePictureAtTheOrigin)
{
    StoreContainer("pict.4ag", TwoPictures());
    CSSurface surface;
    SIZE size{};
    // The target is created by the call, so its size comes from the picture and the position 3, 3
    // has no effect: the pixels start at 0, 0 of a 12 x 7 surface.
    ASSERT_EQ(Load4agPictureToSurfaceByName(&surface, &size, "pict.4ag", 0, true, 3, 3, kFormatDefault, nullptr, 0),
              S_OK);
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(size.cy, 7);
    EXPECT_EQ(surface.GetWidth(), 12u);
    EXPECT_EQ(surface.GetHeight(), 7u);
    EXPECT_EQ(WithoutAlpha(SurfacePixels(surface, RECT{0, 0, 12, 7})), WithoutAlpha(ExpectedPixels(first)));

    // A 300 x 200 picture gets a 512 x 512 texture.
    const TestPng wide = MakeTestPng(6, 8, 300, 200, 33);
    GafContainer container;
    container.pictures = {PngPicture(wide)};
    StoreContainer("wide.4ag", container);
    CRWFile file;
    ASSERT_EQ(file.Open(data.Game("wide.4ag").c_str(), true, false, false), S_OK);
    CSTexture texture;
    ASSERT_EQ(Load4agPictureToTexture(&texture, &size, file.GetHandle(), 0, true, 0, 0, kFormatDefault, "wide.4ag",
                                      nullptr, 0),
              S_OK);
    // The edge is the smallest power of two that holds the longer side: 256 is too small for 300,
    // 512 is enough.
    EXPECT_EQ(texture.GetEdge(), 512u);
    EXPECT_EQ(TexturePixels(texture, RECT{0, 0, 300, 200}), ExpectedPixels(wide));
}

TEST_F(FourAgUtilityTest, PictureMustFitAnExistingTarget)
{
    StoreContainer("pict.4ag", TwoPictures());
    CSSurface surface;
    // The target is exactly as large as picture 0, so 0, 0 is the one position that fits. At 1, 0
    // the picture would need 13 columns of 12 and gets E_FAIL; a negative position is an argument
    // error instead.
    ASSERT_EQ(surface.Create(&g_Graphics, 12, 7, kFormatDefault), S_OK);
    const struct {
        LONG x, y;
        HRESULT expected;
    } cases[] = {{0, 0, S_OK}, {1, 0, E_FAIL}, {0, 1, E_FAIL}, {-1, 0, E_INVALIDARG}, {0, -1, E_INVALIDARG}};
    for (const auto& c : cases)
        EXPECT_EQ(Load4agPictureToSurfaceByName(&surface, nullptr, "pict.4ag", 0, false, c.x, c.y, kFormatDefault,
                                                nullptr, 0),
                  c.expected)
            << c.x << "," << c.y;
    // The smaller picture goes where it is asked to, the rest stays.
    ASSERT_EQ(surface.FillColor(0xFF102030), S_OK);
    // Picture 1 is 5 x 3, so from 7, 4 it ends exactly at the corner 12, 7.
    ASSERT_EQ(Load4agPictureToSurfaceByName(&surface, nullptr, "pict.4ag", 1, false, 7, 4, kFormatDefault, nullptr, 0),
              S_OK);
    EXPECT_EQ(WithoutAlpha(SurfacePixels(surface, RECT{7, 4, 12, 7})), WithoutAlpha(ExpectedPixels(second)));
    EXPECT_EQ(WithoutAlpha(SurfacePixels(surface, RECT{0, 0, 1, 1})), WithoutAlpha({{0x10, 0x20, 0x30, 0}}));
    EXPECT_TRUE(surface.GetSurface() != nullptr);
}

TEST_F(FourAgUtilityTest, RefusedOwnerTagStopsBeforeAnyPicture)
{
    std::string tag = GAF_OWNER_TAG_EDITION;
    tag[0] = static_cast<char>(tag[0] ^ 0x20);
    StoreContainer("pict.4ag", TwoPictures(tag));
    CSSurface surface;
    EXPECT_EQ(Load4agPictureToSurfaceByName(&surface, nullptr, "pict.4ag", 0, true, 0, 0, kFormatDefault, nullptr, 0),
              E_FAIL);
    EXPECT_EQ(surface.GetSurface(), nullptr);
    // Every picture read reports its library code; none was made.
    EXPECT_EQ(reports.Count("gr="), 0u);

    DWORD id = 0;
    // Queueing succeeds even so, because the tag is checked by the job: the refusal arrives with
    // the poll, as E_INVALID_DATA where the direct call gives E_FAIL.
    ASSERT_EQ(Load4agPictureToSurfaceAsync(&surface, nullptr, "pict.4ag", 0, true, 0, 0, kFormatDefault, nullptr, 0,
                                           &id, 1000),
              S_OK);
    EXPECT_EQ(WaitAndPoll(id), E_INVALID_DATA);
    EXPECT_EQ(surface.GetSurface(), nullptr);
    EXPECT_EQ(reports.Count("gr="), 0u);
}

TEST_F(FourAgUtilityTest, PictureAboveTheLargestTextureIsRefusedBeforeAllocation)
{
    const UINT maximum = g_Graphics.GetDeviceCaps().MaxTextureWidth;
    ASSERT_GT(maximum, 0u);
    GafContainer container;
    // One pixel wider than the device allows but a single row high, so the width alone causes the
    // refusal.
    container.pictures = {PngPicture(MakeTestPng(0, 1, maximum + 1, 1, 34))};
    StoreContainer("huge.4ag", container);
    CSSurface surface;
    EXPECT_EQ(Load4agPictureToSurfaceByName(&surface, nullptr, "huge.4ag", 0, true, 0, 0, kFormatDefault, nullptr, 0),
              E_INVALID_DATA);
    EXPECT_EQ(surface.GetSurface(), nullptr);
    CRWFile file;
    ASSERT_EQ(file.Open(data.Game("huge.4ag").c_str(), true, false, false), S_OK);
    CSTexture texture;
    EXPECT_EQ(Load4agPictureToTexture(&texture, nullptr, file.GetHandle(), 0, true, 0, 0, kFormatDefault, "huge.4ag",
                                      nullptr, 0),
              E_INVALID_DATA);
    EXPECT_EQ(texture.GetTexture(), nullptr);
}

TEST_F(FourAgUtilityTest, BackgroundNumbersSelectFileAndPictureWithTheirMosaicAreas)
{
    // Background 513 is picture 1 of "bg0001.4ag".
    GafContainer container = TwoPictures();
    // The areas belong to picture 1 alone, so finding one shows that the chunk was read from the
    // selected picture.
    container.pictures[1].chunks.push_back(GafRawChunk("MOZ_", WriteMosaicBlock({{0, {2, 1, 1, 1}}})));
    StoreContainer("bg0001.4ag", container);
    CSSurface surface;
    SIZE size{};
    CEsMosaicArea mosaic;
    ASSERT_EQ(mosaic.Create(4, 64, 64), 0);
    DWORD id = 0;
    // With an id pointer the load is queued; with null, as further down, it is finished when the
    // call returns. The number is split by 512: 513 = 1 * 512 + 1 gives file 1 and picture 1,
    // counted from 0, which is the 5 x 3 one.
    ASSERT_EQ(LoadBgPicture(&surface, 513, true, &size, &mosaic, &id), S_OK);
    EXPECT_EQ(WaitAndPoll(id), S_OK);
    EXPECT_EQ(size.cx, 5);
    EXPECT_EQ(size.cy, 3);
    EXPECT_EQ(WithoutAlpha(SurfacePixels(surface, RECT{0, 0, 5, 3})), WithoutAlpha(ExpectedPixels(second)));
    ASSERT_EQ(mosaic.Count(), 1u);
    EXPECT_EQ(mosaic.begin()->x, 2);

    // At once, without a mosaic set.
    CSSurface direct;
    ASSERT_EQ(LoadBgPicture(&direct, 513, true, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(direct.GetWidth(), 5u);
    EXPECT_EQ(LoadBgPicture(nullptr, 513, true, nullptr, nullptr, nullptr), E_INVALIDARG);

    char name[MAX_PATH];
    UINT index = 0;
    ASSERT_EQ(MakeBustupFileName(name, sizeof name, &index, 1025), S_OK);
    EXPECT_STREQ(name, "bu0002.4ag");
    EXPECT_EQ(index, 1u);
}

TEST_F(FourAgUtilityTest, SizeQueriesTakeOneBasedNumbers)
{
    StoreContainer("bg0000.4ag", TwoPictures());
    StoreContainer("bu0000.4ag", TwoPictures());
    SIZE size{};
    // Numbers start at 1 here, unlike those of LoadBgPicture(): 0 names nothing, 1 is picture 0
    // and 2 is picture 1. 3 is past the two pictures, and 513 fails as well, since bg0000.4ag is
    // the one background container stored.
    EXPECT_FALSE(GetBgPictureSize(0, &size));
    ASSERT_TRUE(GetBgPictureSize(1, &size));
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(size.cy, 7);
    ASSERT_TRUE(GetBgPictureSize(2, &size));
    EXPECT_EQ(size.cx, 5);
    EXPECT_FALSE(GetBgPictureSize(3, &size));
    EXPECT_FALSE(GetBgPictureSize(513, &size));

    // The origin check passes only for the picture that has one.
    EXPECT_TRUE(GetBustupPictureSize(1, true, &size));
    EXPECT_FALSE(GetBustupPictureSize(2, true, &size));
    EXPECT_TRUE(GetBustupPictureSize(2, false, &size));
    POINT origin{};
    // This index starts at 0 again. A picture without an origin gives E_DAMAGED_DATA rather than a
    // default of 0, 0.
    ASSERT_EQ(Get4agPictureOrigin(&origin, "bu0000.4ag", 0, nullptr, 0), S_OK);
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(origin.y, -3);
    EXPECT_EQ(Get4agPictureOrigin(&origin, "bu0000.4ag", 1, nullptr, 0), E_DAMAGED_DATA);

    // The handle's position survives the query.
    CRWFile file;
    ASSERT_EQ(file.Open(data.Game("bg0000.4ag").c_str(), true, false, false), S_OK);
    ASSERT_EQ(Get4agPictureSize(file.GetHandle(), "bg0000.4ag", 1, &size), S_OK);
    // Starts at 1, so the 0 expected below must have been written by GetPosition().
    ULONGLONG position = 1;
    ASSERT_EQ(file.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 0u);
}

TEST_F(FourAgUtilityTest, NamesMatchByFileNamePartUnlessWhole)
{
    StoreContainer("pict.4ag", TwoPictures());
    UINT index = 99;
    EXPECT_EQ(Find4agPictureByNameInFile(&index, "pict.4ag", "SMILE.PNG", false, nullptr, 0), S_OK);
    EXPECT_EQ(index, 0u);
    // A whole match compares the folders as well, still without regard to case.
    EXPECT_EQ(Find4agPictureByNameInFile(&index, "pict.4ag", "SMILE.PNG", true, nullptr, 0), E_NOT_FOUND);
    EXPECT_EQ(Find4agPictureByNameInFile(&index, "pict.4ag", "CHARA\\face\\smile.png", true, nullptr, 0), S_OK);

    CRWFile file;
    ASSERT_EQ(file.Open(data.Game("pict.4ag").c_str(), true, false, false), S_OK);
    C4agContentsInfo info;
    ASSERT_EQ(info.Load(file.GetHandle(), "pict.4ag", nullptr, 0), S_OK);
    ASSERT_EQ(info.Entries().size(), 2u);
    EXPECT_EQ(info.Entries()[0].name, "chara\\Face\\Smile.png");
    // A picture without a name tag keeps its entry, with an empty name, so entry numbers stay
    // equal to picture numbers.
    EXPECT_EQ(info.Entries()[1].name, "");
    EXPECT_EQ(info.Entries()[1].width, 5u);
    EXPECT_EQ(info.Entries()[1].height, 3u);
    EXPECT_EQ(info.FindIndex("smile.png", false), 0);
    EXPECT_EQ(info.FindIndex("smile.png", true), -1);
    EXPECT_EQ(info.Find(nullptr, false), nullptr);

    // A container without pictures has no table, and no picture to find.
    StoreContainer("empty.4ag", GafContainer{});
    CRWFile empty;
    ASSERT_EQ(empty.Open(data.Game("empty.4ag").c_str(), true, false, false), S_OK);
    // The failed load also clears the two entries from before. The direct search below turns the
    // same missing table into E_NOT_FOUND.
    EXPECT_EQ(info.Load(empty.GetHandle(), "empty.4ag", nullptr, 0), E_DAMAGED_DATA);
    EXPECT_TRUE(info.Entries().empty());
    EXPECT_EQ(Find4agPictureByNameInFile(&index, "empty.4ag", "smile.png", false, nullptr, 0), E_NOT_FOUND);
}

TEST_F(FourAgUtilityTest, TextureArrayHoldsEveryPictureOrNone)
{
    StoreContainer("pict.4ag", TwoPictures());
    CRWFile file;
    ASSERT_EQ(file.Open(data.Game("pict.4ag").c_str(), true, false, false), S_OK);
    CSTextureArray array;
    ASSERT_EQ(array.LoadFromHandle(file.GetHandle(), "pict.4ag", nullptr, nullptr), S_OK);
    ASSERT_EQ(array.GetCount(), 2u);
    // The edge again follows the longer side: 12 needs 16, 5 needs 8.
    EXPECT_EQ(array.GetTexture(0)->GetEdge(), 16u);
    EXPECT_EQ(array.GetTexture(1)->GetEdge(), 8u);
    EXPECT_EQ(TexturePixels(*array.GetTexture(1), RECT{0, 0, 5, 3}), ExpectedPixels(second));
    EXPECT_EQ(array.GetTexture(2), nullptr);

    // A damaged second picture releases the first too.
    GafImage image = WriteGafContainer(TwoPictures(), "bad.4ag");
    // Flips a byte inside the first chunk of picture 1, at an offset taken from the writer, and
    // leaves picture 0 intact, so the failure comes from the second picture.
    image.bytes[image.pictures[1].chunks[0] + 9] ^= 0xFF;
    data.WriteBytes("bad.4ag", image.bytes);
    CRWFile bad;
    ASSERT_EQ(bad.Open(data.Game("bad.4ag").c_str(), true, false, false), S_OK);
    EXPECT_EQ(array.LoadFromHandle(bad.GetHandle(), "bad.4ag", nullptr, nullptr), E_DAMAGED_DATA);
    EXPECT_EQ(array.GetCount(), 0u);

    StoreContainer("empty.4ag", GafContainer{});
    CRWFile empty;
    ASSERT_EQ(empty.Open(data.Game("empty.4ag").c_str(), true, false, false), S_OK);
    // Having no pictures is a success with an empty array, unlike in C4agContentsInfo::Load(),
    // although Allocate() refuses a count of 0.
    EXPECT_EQ(array.LoadFromHandle(empty.GetHandle(), "empty.4ag", nullptr, nullptr), S_OK);
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.Allocate(0), E_INVALIDARG);
}

TEST_F(FourAgUtilityTest, TextureJobReadsAtTheQueuedPositionThroughItsOwnHandle)
{
    // The container lies 100 bytes into the file.
    std::vector<BYTE> bytes(100, 0xEE);
    // The name given to the writer has to match the one passed to the loader below, as the content
    // key is made from it; the name on disk, pack.bin, plays no part.
    const std::vector<BYTE> container = WriteGafContainer(TwoPictures(), "pict.4ag").bytes;
    bytes.insert(bytes.end(), container.begin(), container.end());
    data.WriteBytes("pack.bin", bytes);
    CRWFile file;
    ASSERT_EQ(file.Open(data.Game("pack.bin").c_str(), true, false, false), S_OK);
    ASSERT_EQ(file.Seek64(100, FILE_BEGIN), S_OK);

    // The worker is stopped before queueing, so the job can't run until the handle has been moved
    // to 7. A job that used the handle's current position would then start at 7 instead of 100,
    // and one that moved the handle would spoil the position checked at the end.
    ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
    CSTexture texture;
    SIZE size{};
    DWORD id = 0;
    ASSERT_EQ(Load4agPictureToTextureAsync(&texture, &size, file.GetHandle(), 0, true, 0, 0, kFormatDefault,
                                           "pict.4ag", nullptr, 0, &id, 1000),
              S_OK);
    // The main thread goes on using its handle before the job runs.
    ASSERT_EQ(file.Seek64(7, FILE_BEGIN), S_OK);
    // Has to come before the wait, as a paused worker would not get to the job.
    ASSERT_EQ(g_ThreadWorker.Resume(), TWR_OK);
    EXPECT_EQ(WaitAndPoll(id), S_OK);
    ULONGLONG position = 0;
    ASSERT_EQ(file.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 7u);
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(TexturePixels(texture, RECT{0, 0, 12, 7}), ExpectedPixels(first));
}

TEST_F(FourAgUtilityTest, BackgroundLoadArgumentsAndThread)
{
    StoreContainer("pict.4ag", TwoPictures());
    CSSurface surface;
    CSTexture texture;
    DWORD id = 0;
    const std::vector<BYTE> longKey(PICTURE_JOB_KEY_MAX + 1, 7);
    EXPECT_EQ(Load4agPictureToSurfaceAsync(&surface, nullptr, "pict.4ag", 0, true, 0, 0, kFormatDefault,
                                           longKey.data(), PICTURE_JOB_KEY_MAX + 1, &id, 1000),
              E_INVALIDARG);
    EXPECT_EQ(Load4agPictureToSurfaceAsync(nullptr, nullptr, "pict.4ag", 0, true, 0, 0, kFormatDefault, nullptr, 0,
                                           &id, 1000),
              E_INVALIDARG);
    EXPECT_EQ(Load4agPictureToSurfaceAsync(&surface, nullptr, "pict.4ag", 0, true, 0, 0, kFormatDefault, nullptr, 0,
                                           nullptr, 1000),
              E_INVALIDARG);
    // A missing file is reported by the call itself, not by a later poll.
    EXPECT_EQ(Load4agPictureToSurfaceAsync(&surface, nullptr, "none.4ag", 0, true, 0, 0, kFormatDefault, nullptr, 0,
                                           &id, 1000),
              E_FILE_NOT_FOUND);
    EXPECT_EQ(Load4agPictureToTextureAsync(&texture, nullptr, INVALID_HANDLE_VALUE, 0, true, 0, 0, kFormatDefault,
                                           "pict.4ag", nullptr, 0, &id, 1000),
              E_INVALIDARG);
    HRESULT other = S_OK;
    // Queueing from a second thread is turned away. join() comes before the check, so the result
    // is final, and the captured locals exist for as long as the thread runs.
    std::thread([&] {
        other = Load4agPictureToSurfaceAsync(&surface, nullptr, "pict.4ag", 0, true, 0, 0, kFormatDefault, nullptr, 0,
                                             &id, 1000);
    }).join();
    EXPECT_EQ(other, E_WRONG_THREAD);

    // A caller's key replaces the content key: the wrong one cannot read the container.
    BYTE key[GAF_KEY_MAX];
    const UINT length = MakeContentKey("other.4ag", key);
    ASSERT_EQ(Load4agPictureToSurfaceAsync(&surface, nullptr, "pict.4ag", 0, true, 0, 0, kFormatDefault, key, length,
                                           &id, 1000),
              S_OK);
    EXPECT_TRUE(FAILED(WaitAndPoll(id)));
    EXPECT_EQ(surface.GetSurface(), nullptr);
}

TEST_F(FourAgUtilityTest, CancelledJobReleasesTheTargetItMade)
{
    StoreContainer("pict.4ag", TwoPictures());
    const HANDLE file =
        CreateFileA(data.Game("pict.4ag").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    BYTE key[GAF_KEY_MAX];
    S4agJobRequest request;
    request.file = file;
    // Hands the file handle over with the request, so the test doesn't close it.
    request.ownsFile = true;
    request.create = true;
    request.fileName = "pict.4ag";
    request.key = key;
    request.keyLength = MakeContentKey("pict.4ag", key);
    // Declared before the job, which is given its address, so it is destroyed after the job.
    CSSurface surface;
    CThreadJob_Load4agForSSurface job(&surface, request);
    char text[128];
    ASSERT_EQ(job.Describe(text, sizeof text), S_OK);
    // rfind() with position 0 returning 0 means that the text starts with this prefix; the
    // handle's digits can differ between runs and are left out.
    EXPECT_EQ(std::string(text).rfind("file=\"pict.4ag\", index=0, handle=0x", 0), 0u) << text;
    EXPECT_EQ(job.Describe(text, 0), E_INVALIDARG);

    // Cancelled before it runs, the job still has to finish properly: Run() returns
    // THREAD_JOB_CANCELLED, replaces S_FALSE with E_USER_CANCELLED, takes the lock once, leaves
    // the target empty and reports a notice but no error.
    job.Cancel();
    DirectHandler handler;
    EXPECT_EQ(job.Run(handler), THREAD_JOB_CANCELLED);
    EXPECT_EQ(handler.result, E_USER_CANCELLED);
    EXPECT_EQ(handler.locks, 1);
    EXPECT_EQ(surface.GetSurface(), nullptr);
    EXPECT_EQ(reports.Count("cancel", REPORT_NOTICE) > 0, true);
    EXPECT_EQ(reports.Count("error"), 0u);
}

}  // namespace
