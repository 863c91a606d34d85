/*
 * Loads pictures into objects through the worker thread and checks when each picture, its size and
 * its cells in the image buffer change. SetImageId only records a request; an Update starts the
 * load, and a later Update takes the finished job and stores the picture. Between the two,
 * PendingJob names the job, and tests pause the worker where they need to see that state. Plates
 * and Rebuild finish without leaving a job, and a refused or failed load must leave the old
 * picture and cells in place.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Lib/app/GameResult.h"
#include "fixtures/MosaicAreaWriter.h"
#include "support/AdvObjectTest.h"
#include "support/PictureLoadTest.h"

using namespace AdvObject;

namespace {

class AdvObjectPictureTest : public AdvObjectTest {
protected:
    // Image ids follow from these containers: 10000000 and 10000001 are pictures 0 and 1 of
    // "bg0000.4ag", and 20000000 is picture 0 of "bu0000.4ag". The widths 12, 600 and 5 differ so
    // that a test can tell by width which picture an object holds.
    void SetUp() override
    {
        AdvObjectTest::SetUp();
        // Backgrounds 0 and 1: 12 x 7 with one mosaic area, 600 x 20; bust-up 0: 5 x 3.
        GafContainer backgrounds;
        GafPicture first = PngPicture(MakeTestPng(6, 8, 12, 7, 41));
        first.chunks.push_back(GafRawChunk("MOZ_", WriteMosaicBlock({{0, {2, 1, 1, 1}}})));
        backgrounds.pictures = {first, PngPicture(MakeTestPng(6, 8, 600, 20, 42))};
        StoreContainer("bg0000.4ag", backgrounds);
        GafContainer bustups;
        bustups.pictures = {PngPicture(MakeTestPng(6, 8, 5, 3, 43))};
        StoreContainer("bu0000.4ag", bustups);
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; callers
    // therefore assert on the pointer themselves before using it.
    CObject* MakeObject(DWORD id)
    {
        CObject* const object = manager.CreateObject(id, 0, 0, "picture");
        EXPECT_NE(object, nullptr);
        return object;
    }
    // Runs updates until the load has been taken.
    void LoadWith(CObject& object)
    {
        EXPECT_EQ(object.Update(0), S_FALSE);
        if (object.PendingJob() != OBJECT_NO_JOB) {
            EXPECT_EQ(g_ThreadWorker.WaitJob(static_cast<DWORD>(object.PendingJob())), TWR_OK);
        }
        EXPECT_EQ(object.Update(0), S_FALSE);
    }
};

}  // namespace

TEST_F(AdvObjectPictureTest, BackgroundsAndBustupsLoadAsJobsAndShowAfterPolling)
{
    CObject* const object = MakeObject(1);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->SetImageId(10000000, false));
    // The paused worker keeps the job queued while the update polls it.
    ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
    EXPECT_EQ(object->Update(0), S_FALSE);
    EXPECT_NE(object->PendingJob(), OBJECT_NO_JOB);
    EXPECT_EQ(object->PictureSurface().GetWidth(), 0u);
    ASSERT_EQ(g_ThreadWorker.Resume(), TWR_OK);
    ASSERT_EQ(g_ThreadWorker.WaitJob(static_cast<DWORD>(object->PendingJob())), TWR_OK);
    EXPECT_EQ(object->Update(0), S_FALSE);
    EXPECT_EQ(object->PendingJob(), OBJECT_NO_JOB);
    EXPECT_EQ(object->PictureSurface().GetWidth(), 12u);
    EXPECT_EQ(object->Properties().size.cx, 12);
    EXPECT_EQ(object->Properties().size.cy, 7);
    EXPECT_NE(object->Properties().cellId, CImageBuffer::kNoCells);
    EXPECT_EQ(object->MosaicAreas().Count(), 1u);
    EXPECT_TRUE(object->StateFlags() & OBJECT_STATE_ALL_DIRTY);

    // The first draw renders the picture into its cells.
    ASSERT_EQ(g_Graphics.BeginScene(), S_OK);
    EXPECT_EQ(object->Draw(&g_Graphics), S_OK);
    g_Graphics.EndScene();
    EXPECT_FALSE(object->IsDirty());
    CVTexture* texture = nullptr;
    RECT cells{};
    ASSERT_EQ(buffer.GetCellRect(object->Properties().cellId, &texture, &cells), S_OK);
    // SurfacePixels needs a non-const surface; the test only reads from it.
    CSSurface& picture = const_cast<CSSurface&>(object->PictureSurface());
    // The cell rectangle can be larger than the picture, so only its top-left 12 x 7 pixels are
    // compared, and alpha is left out of the comparison.
    EXPECT_EQ(WithoutAlpha(TexturePixels(*texture->GetSourceTexture(),
                                         RECT{cells.left, cells.top, cells.left + 12, cells.top + 7})),
              WithoutAlpha(SurfacePixels(picture, RECT{0, 0, 12, 7})));

    CObject* const bustup = MakeObject(11);
    ASSERT_NE(bustup, nullptr);
    bustup->SetImageId(20000000, false);
    LoadWith(*bustup);
    EXPECT_EQ(bustup->Properties().size.cx, 5);
}

TEST_F(AdvObjectPictureTest, HeldPictureWaitsForAnExplicitUpdate)
{
    CObject* const object = MakeObject(1);
    ASSERT_NE(object, nullptr);
    object->SetImageId(10000000, false);
    LoadWith(*object);
    const WORD cells = object->Properties().cellId;

    // The second argument holds the new picture back. The load completes and sets the LOADED flag,
    // yet width 12 and the old cells stay until UpdateImageIfNeeded swaps the picture in and
    // clears both flags.
    object->SetImageId(10000001, true);
    LoadWith(*object);
    EXPECT_TRUE(object->StateFlags() & OBJECT_STATE_LOADED);
    EXPECT_EQ(object->PictureSurface().GetWidth(), 12u);
    EXPECT_EQ(object->Properties().cellId, cells);
    ASSERT_EQ(object->UpdateImageIfNeeded(), S_OK);
    EXPECT_EQ(object->PictureSurface().GetWidth(), 600u);
    EXPECT_FALSE(object->StateFlags() & (OBJECT_STATE_LOADED | OBJECT_STATE_HOLD));
}

TEST_F(AdvObjectPictureTest, ANewIdCancelsTheRunningJobFirst)
{
    CObject* const object = MakeObject(1);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(g_ThreadWorker.Pause(), TWR_OK);
    object->SetImageId(10000001, false);
    EXPECT_EQ(object->Update(0), S_FALSE);
    ASSERT_NE(object->PendingJob(), OBJECT_NO_JOB);
    // The cancel happens inside SetImageId, not in the next Update, so the old job's 600-pixel
    // picture can no longer arrive after the new id has been set.
    object->SetImageId(20000000, false);
    EXPECT_EQ(object->PendingJob(), OBJECT_NO_JOB);
    EXPECT_EQ(reports.Count("cancel", REPORT_NOTICE), 1u);
    LoadWith(*object);
    EXPECT_EQ(object->PictureSurface().GetWidth(), 5u);
}

TEST_F(AdvObjectPictureTest, PlatesAreRebuiltForTheSameId)
{
    CObject* const object = MakeObject(111);
    ASSERT_NE(object, nullptr);
    // Plates take their size from the object, so the size must be set before the Update that
    // builds them. One Update is enough, as no job is involved. The same id has to build again, or
    // the plate would stay 30 wide after the object became 50 x 10.
    object->SetSizeXY(30, 40);
    object->SetImageId(60000005, false);
    EXPECT_EQ(object->Update(0), S_FALSE);
    EXPECT_EQ(object->PictureSurface().GetWidth(), 30u);
    object->SetSizeXY(50, 10);
    object->SetImageId(60000005, false);
    EXPECT_EQ(object->Update(0), S_FALSE);
    EXPECT_EQ(object->PictureSurface().GetWidth(), 50u);
    EXPECT_EQ(object->PictureSurface().GetHeight(), 10u);
}

TEST_F(AdvObjectPictureTest, RefusedLoadsKeepThePreviousCells)
{
    CObject* const object = MakeObject(1);
    ASSERT_NE(object, nullptr);
    object->SetImageId(10000000, false);
    LoadWith(*object);
    const WORD cells = object->Properties().cellId;
    const struct {
        LONG id;
        HRESULT expected;
    } cases[] = {
        {30000000, E_NOTIMPL}, {50000000, E_NOTIMPL}, {70000000, E_INVALIDARG},
        {10000512, E_FILE_NOT_FOUND},  // "bg0001.4ag" is missing
    };
    // These refusals come straight from Update as error codes, before any job could replace the
    // 12-pixel picture loaded above.
    for (const auto& c : cases) {
        object->SetImageId(c.id, false);
        EXPECT_EQ(object->Update(0), c.expected) << c.id;
        EXPECT_EQ(object->Properties().cellId, cells) << c.id;
        EXPECT_EQ(object->PictureSurface().GetWidth(), 12u) << c.id;
    }
    CSSurface surface;
    CEsMosaicArea mosaic;
    EXPECT_EQ(LoadObjectPicture(&surface, &mosaic, -1, nullptr), E_INVALIDARG);
    EXPECT_EQ(LoadObjectPicture(nullptr, &mosaic, 10000000, nullptr), E_INVALIDARG);

    // A damaged picture fails in its job: reported, and the cells stay.
    GafContainer damaged;
    GafPicture broken = PngPicture(MakeTestPng(6, 8, 4, 4, 44));
    // Cutting the largest part of the first chunk in half leaves a container that can still be
    // opened, so the error shows up only while the picture is decoded.
    std::vector<BYTE>& stream = std::max_element(broken.chunks[0].parts.begin(), broken.chunks[0].parts.end(),
                                                 [](const GafChunkPart& a, const GafChunkPart& b) {
                                                     return a.bytes.size() < b.bytes.size();
                                                 })->bytes;
    stream.resize(stream.size() / 2);
    damaged.pictures = {broken};
    // Replaces the bust-up container from SetUp, so id 20000000 now leads to the damaged picture.
    StoreContainer("bu0000.4ag", damaged);
    object->SetImageId(20000000, false);
    LoadWith(*object);
    EXPECT_EQ(object->Properties().cellId, cells);
    EXPECT_EQ(object->PictureSurface().GetWidth(), 12u);
}

TEST_F(AdvObjectPictureTest, AFullBufferIsReportedWithItsMessage)
{
    // Two textures of two columns: the 600-pixel picture takes a whole texture.
    for (DWORD id = 1; id <= 2; ++id) {
        CObject* const object = MakeObject(id);
        ASSERT_NE(object, nullptr);
        object->SetImageId(10000001, false);
        LoadWith(*object);
    }
    CObject* const third = MakeObject(3);
    ASSERT_NE(third, nullptr);
    third->SetImageId(10000001, false);
    // The worker may finish the load before the first update polls it.
    HRESULT hr = third->Update(0);
    if (hr == S_FALSE) {
        ASSERT_EQ(g_ThreadWorker.WaitJob(static_cast<DWORD>(third->PendingJob())), TWR_OK);
        hr = third->Update(0);
    }
    EXPECT_EQ(hr, E_NO_MORE_ITEMS);
    EXPECT_EQ(reports.Count("画像バッファに空きがありません。"), 1u);
}

TEST_F(AdvObjectPictureTest, RebuildPutsTheObjectBackAtItsCellPosition)
{
    CObject* const object = MakeObject(1);
    ASSERT_NE(object, nullptr);
    object->SetImageId(10000000, false);
    // The position a saved object recorded: texture 1, column 1.
    object->MutableProperties().cellPosition = SCellPosition{1, 1, 0};
    // Rebuild loads the picture before it returns, without a job, and asks for the recorded place.
    // Column 1 starts at 1 x 512 pixels, hence the left edge of 512. The position has to be set
    // before this call.
    ASSERT_EQ(object->Rebuild(), S_OK);
    EXPECT_EQ(object->PendingJob(), OBJECT_NO_JOB);
    EXPECT_EQ(object->PictureSurface().GetWidth(), 12u);
    CVTexture* texture = nullptr;
    RECT cells{};
    ASSERT_EQ(buffer.GetCellRect(object->Properties().cellId, &texture, &cells), S_OK);
    EXPECT_EQ(texture, buffer.Image(1)->Video());
    EXPECT_EQ(cells.left, 512);
    EXPECT_EQ(object->Properties().cellPosition.image, 1u);
    // Rebuilding all objects must not move them: the same texture and column are expected again.
    ASSERT_EQ(manager.RebuildAllObjects(), S_OK);
    EXPECT_EQ(object->Properties().cellPosition.image, 1u);
    EXPECT_EQ(object->Properties().cellPosition.column, 1);
}
