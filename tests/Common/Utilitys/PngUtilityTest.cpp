/*
 * Loads PNG pictures into surfaces and textures from handles, plain files and archives, directly
 * and as a set in a worker job. Each test encodes a generated picture, loads it and compares the
 * pixels with those expected from the same picture. The failure tests check what becomes of the
 * target: an existing texture that is too small is kept, while a cancelled or oversized load
 * leaves no texture. The job test queues the set, waits for the worker and only then polls the
 * result.
 */
#include "Common/Utilitys/PngUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Utilitys/WorkerUtility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "fixtures/ZpakWriter.h"
#include "support/PictureLoadTest.h"

namespace {

BOOL AlwaysCancel(void*)
{
    return TRUE;
}

class PngUtilityTest : public PictureLoadTest {
protected:
    // The stream stored `offset` bytes into a file, the file open at the stream.
    void OpenAt(CRWFile& file, const std::vector<BYTE>& png, size_t offset, const char* name = "pack.bin") const
    {
        // 0x89 is also the first byte of the PNG signature, so the filler resembles a stream's
        // start but never completes one.
        std::vector<BYTE> bytes(offset, 0x89);
        bytes.insert(bytes.end(), png.begin(), png.end());
        data.WriteBytes(name, bytes);
        ASSERT_EQ(file.Open(data.Game(name).c_str(), true, false, false), S_OK);
        ASSERT_EQ(file.Seek64(static_cast<LONGLONG>(offset), FILE_BEGIN), S_OK);
    }

    const TestPng picture = MakeTestPng(6, 8, 10, 6, 51);
    const std::vector<BYTE> stream = EncodePng(picture);
};

TEST_F(PngUtilityTest, StreamAtAnOffsetLoadsAndRestartsThere)
{
    // A restart at the file's start would read the filler as the signature.
    CRWFile file;
    OpenAt(file, stream, 1000);
    CSSurface surface;
    SIZE size{};
    ASSERT_EQ(LoadPngToSurface(&surface, &size, file.GetHandle(), kFormatDefault, true, nullptr, nullptr), S_OK);
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 6);
    EXPECT_EQ(surface.GetWidth(), 10u);
    EXPECT_EQ(WithoutAlpha(SurfacePixels(surface, RECT{0, 0, 10, 6})), WithoutAlpha(ExpectedPixels(picture)));

    // The first load has moved the file position, so the handle must be put back to the stream's
    // start.
    ASSERT_EQ(file.Seek64(1000, FILE_BEGIN), S_OK);
    CSTexture texture;
    ASSERT_EQ(LoadPngToTexture(&texture, &size, file.GetHandle(), "pack", D3DFMT_A8R8G8B8, true, nullptr, nullptr),
              S_OK);
    // Texture edges are powers of two here: the larger side is 10, so the edge becomes 16.
    EXPECT_EQ(texture.GetEdge(), 16u);
    EXPECT_EQ(TexturePixels(texture, RECT{0, 0, 10, 6}), ExpectedPixels(picture));
}

TEST_F(PngUtilityTest, ExistingTargetMustHoldThePicture)
{
    data.WriteBytes("pict.png", stream);
    CSTexture texture;
    // With the create flag false the loader uses the texture as it is. An edge of 8 cannot hold 10
    // pixels and the texture keeps its size, while 16 is enough.
    ASSERT_EQ(texture.Create(&g_Graphics, 8, kFormatDefault), S_OK);
    EXPECT_EQ(LoadPngFileToTexture(&texture, nullptr, "pict.png", kFormatDefault, false, nullptr, nullptr),
              E_INVALID_DATA);
    EXPECT_EQ(texture.GetEdge(), 8u);
    ASSERT_EQ(texture.Create(&g_Graphics, 16, kFormatDefault), S_OK);
    EXPECT_EQ(LoadPngFileToTexture(&texture, nullptr, "pict.png", kFormatDefault, false, nullptr, nullptr), S_OK);
    EXPECT_EQ(TexturePixels(texture, RECT{0, 0, 10, 6}), ExpectedPixels(picture));

    EXPECT_EQ(LoadPngFileToTexture(&texture, nullptr, "none.png", kFormatDefault, true, nullptr, nullptr),
              E_FILE_NOT_FOUND);
    EXPECT_EQ(LoadPngFileToTexture(nullptr, nullptr, "pict.png", kFormatDefault, true, nullptr, nullptr),
              E_INVALIDARG);
}

TEST_F(PngUtilityTest, CancelOrOversizeReleasesOrNeverMakesTheTarget)
{
    data.WriteBytes("pict.png", stream);
    CSTexture texture;
    EXPECT_EQ(LoadPngFileToTexture(&texture, nullptr, "pict.png", kFormatDefault, true, AlwaysCancel, nullptr),
              E_USER_CANCELLED);
    EXPECT_EQ(texture.GetTexture(), nullptr);
    // A cancelled load is reported as a notice and not as an error.
    EXPECT_EQ(reports.Count("error"), 0u);
    EXPECT_GT(reports.Count("cancel", REPORT_NOTICE), 0u);

    // One row more than the device allows. A width of 1 at one bit per pixel keeps the test
    // picture small.
    const UINT maximum = g_Graphics.GetDeviceCaps().MaxTextureHeight;
    data.WriteBytes("tall.png", EncodePng(MakeTestPng(0, 1, 1, maximum + 1, 52)));
    EXPECT_EQ(LoadPngFileToTexture(&texture, nullptr, "tall.png", kFormatDefault, true, nullptr, nullptr),
              E_INVALID_DATA);
    EXPECT_EQ(texture.GetTexture(), nullptr);
}

TEST_F(PngUtilityTest, SetJobLoadsEveryEntryItCanAndReportsTheRest)
{
    const TestPng other = MakeTestPng(2, 8, 3, 9, 53);
    const TestPng third = MakeTestPng(0, 8, 20, 2, 54);
    // The entries cover each source: a picture in an archive, a missing file, a plain file and a
    // stream inside an open file. An empty archive name stands for a plain file.
    BuildZpak({{"ui\\first.png", stream}}).Write(data.Host("pics.arc"));
    data.WriteBytes("third.png", EncodePng(third));
    CRWFile file;
    OpenAt(file, EncodePng(other), 300);

    CSTexture textures[4];
    SIZE sizes[4] = {};
    auto job = std::make_unique<CThreadJob_LoadPngSetForSTexture>();
    ASSERT_EQ(job->AddFromArchive("pics.arc", "ui\\first.png", &textures[0], &sizes[0], true, kFormatDefault), S_OK);
    ASSERT_EQ(job->AddFromArchive("", "missing.png", &textures[1], &sizes[1], true, kFormatDefault), S_OK);
    ASSERT_EQ(job->AddFromArchive("", "third.png", &textures[2], &sizes[2], true, kFormatDefault), S_OK);
    ASSERT_EQ(job->AddFromHandle(file.GetHandle(), &textures[3], &sizes[3], true, kFormatDefault), S_OK);
    // The entry keeps the stream's place whatever the caller does with its handle.
    ASSERT_EQ(file.Seek64(0, FILE_BEGIN), S_OK);
    char text[32];
    ASSERT_EQ(job->Describe(text, sizeof text), S_OK);
    EXPECT_STREQ(text, "count=4");

    // The job is handed over through the interface pointer, so it must be fully set up before this
    // point.
    std::unique_ptr<IThreadJob> queued = std::move(job);
    DWORD id = 0;
    ASSERT_EQ(QueueWorkerJob(&id, queued, 1000), S_OK);
    // The job writes to the textures and sizes through pointers to these local arrays, so the wait
    // has to come before they are read or go out of scope.
    ASSERT_EQ(g_ThreadWorker.WaitJob(id), TWR_OK);
    // One entry that fails makes the whole job report an error, although the entries after it are
    // still loaded.
    EXPECT_EQ(PollWorkerJob(id), E_DAMAGED_DATA);

    EXPECT_EQ(TexturePixels(textures[0], RECT{0, 0, 10, 6}), ExpectedPixels(picture));
    EXPECT_EQ(textures[1].GetTexture(), nullptr);
    EXPECT_EQ(sizes[2].cx, 20);
    // The larger side of 20 by 2 is 20, so the edge becomes 32.
    EXPECT_EQ(textures[2].GetEdge(), 32u);
    EXPECT_EQ(TexturePixels(textures[2], RECT{0, 0, 20, 2}), ExpectedPixels(third));
    EXPECT_EQ(TexturePixels(textures[3], RECT{0, 0, 3, 9}), ExpectedPixels(other));
    EXPECT_EQ(reports.Count("missing.png\" が存在していません。"), 1u);
    // Starts at 1 so that the 0 below must come from GetPosition. It also shows that loading
    // through the entry did not move the caller's handle.
    ULONGLONG position = 1;
    ASSERT_EQ(file.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 0u);
}

TEST_F(PngUtilityTest, SetJobEntriesAreChecked)
{
    CThreadJob_LoadPngSetForSTexture job;
    CSTexture texture;
    // Entry texts hold up to 260 characters.
    const std::string longest(MAX_PATH, 'a');
    // One character over the limit: 260 are accepted for both the archive and the name, 261 are
    // refused for either.
    const std::string tooLong(MAX_PATH + 1, 'a');
    const struct {
        LPCSTR archive;
        LPCSTR name;
        CSTexture* texture;
        HRESULT expected;
    } cases[] = {
        {nullptr, "a.png", &texture, E_INVALIDARG},
        {"a.arc", nullptr, &texture, E_INVALIDARG},
        {"a.arc", "", &texture, E_INVALIDARG},
        {"a.arc", "a.png", nullptr, E_INVALIDARG},
        {"a.arc", tooLong.c_str(), &texture, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)},
        {tooLong.c_str(), "a.png", &texture, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)},
        {longest.c_str(), longest.c_str(), &texture, S_OK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(job.AddFromArchive(c.archive, c.name, c.texture, nullptr, true, kFormatDefault), c.expected)
            << (c.name ? c.name : "null");
    EXPECT_EQ(job.AddFromHandle(INVALID_HANDLE_VALUE, &texture, nullptr, true, kFormatDefault), E_INVALIDARG);
    char text[32];
    ASSERT_EQ(job.Describe(text, sizeof text), S_OK);
    // Only the last case of the table was accepted, so refused entries leave nothing behind in the
    // job.
    EXPECT_STREQ(text, "count=1");
    EXPECT_EQ(job.Describe(nullptr, 32), E_INVALIDARG);
}

TEST_F(PngUtilityTest, CancelledSetJobStopsBeforeItsNextEntry)
{
    data.WriteBytes("pict.png", stream);
    CThreadJob_LoadPngSetForSTexture job;
    CSTexture texture;
    ASSERT_EQ(job.AddFromArchive("", "pict.png", &texture, nullptr, true, kFormatDefault), S_OK);
    job.Cancel();
    // Lets Run be called directly on this thread without the worker. It reports a cancel request
    // from the start, so the job ends before it touches the texture.
    struct : IThreadJobHandlerInterface {
        bool IsCancelRequested() override { return true; }
        LONG Lock() override { return 1; }
        void Unlock() override {}
        void SetResult(DWORD value) override { result = value; }
        DWORD result = 0;
    } handler;
    EXPECT_EQ(job.Run(handler), THREAD_JOB_CANCELLED);
    EXPECT_EQ(texture.GetTexture(), nullptr);
    EXPECT_EQ(reports.Count("error"), 0u);
}

}  // namespace
