// One frame of the save/load screen's page change on llvmpipe: a slot file
// opened, its header read and both thumbnails decoded (ReadLocalSave), copied
// into the slot's textures and the row's two video textures uploaded, beside
// plain libpng decoding the same two PNG streams from memory. Its share of the
// 33 ms frame interval is the figure that matters. Headless: SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/SaveControl/LocalSaveFile.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/main.h"
#include "Lib/app/File.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "bench/Common/DirectGraphics/BenchGraphics.h"
#include "bench/Common/PlainPngDecode.h"

namespace {

// Each edge is the smallest power of two that holds its picture's width: 64 would be too narrow
// for the 100x75 thumbnail, 256 for the 400x300 one.
constexpr UINT kSmallEdge = 128;
constexpr UINT kLargeEdge = 512;

// A picture whose pixels all differ, as a captured scene's do.
bool FillPattern(CSSurface& picture, UINT width, UINT height)
{
    if (FAILED(picture.Create(&g_Graphics, width, height, D3DFMT_A8R8G8B8)))
        return false;
    void* bits = nullptr;
    INT pitch = 0;
    if (FAILED(picture.LockRect(nullptr, 0, &bits, &pitch)))
        return false;
    // The row offset is taken in bytes, before the cast to DWORD, because a locked surface's pitch
    // may be larger than width * 4.
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(bits) + y * pitch)[x] = (x * 0x010203u) ^ (y * 0x030201u);
    return SUCCEEDED(picture.UnlockRect());
}

// The two PNG streams of a slot file: each follows the 4-byte length before its signature.
std::vector<std::vector<BYTE>> PngStreams(const std::vector<BYTE>& file)
{
    // Half of the eight-byte PNG signature, enough to find where a stream starts.
    static const BYTE kSignature[] = {0x89, 'P', 'N', 'G'};
    std::vector<std::vector<BYTE>> streams;
    auto at = file.begin();
    while ((at = std::search(at, file.end(), std::begin(kSignature), std::end(kSignature))) != file.end()) {
        const size_t start = static_cast<size_t>(at - file.begin());
        // With a signature at offset 100, the length is the little-endian number in bytes 96 to
        // 99.
        const size_t length = LoadLe32(file.data() + start - 4);
        // A length that runs past the end of the file is cut there, so the copied range stays
        // inside the buffer.
        streams.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(start),
                             file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), start + length)));
        // Skipping the whole stream keeps signature-like bytes in its compressed data from being
        // taken for another picture. A zero length still moves on by one, or the search would find
        // the same place for ever.
        at += static_cast<std::ptrdiff_t>(std::max<size_t>(length, 1));
    }
    return streams;
}

// A slot written by the game's writer, and the row's textures of the screen.
class SlotPage {
public:
    SlotPage() : m_graphics("SavePageBench", 800, 600)
    {
        InitLog();
        SetMainThreadId(GetCurrentThreadId());
        // The process id keeps two benchmark runs at the same time out of each other's folder,
        // which the destructor deletes whole.
        m_folder = std::filesystem::temp_directory_path() / ("hoshizue-bench-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(m_folder);
        m_path = GamePathFromHostPath((m_folder / "HoshizueTrial001.bin").string());
        g_TaskController = std::make_unique<CTaskController>();
        m_ready = m_graphics.Ready() && g_TaskController->Init(&m_control, nullptr);
        CSSurface small;
        CSSurface large;
        const SaveDataHeader description{};
        const D3DFORMAT format = g_Graphics.GetDefaultTextureFormat();
        // The first step that fails stops the rest and leaves m_ready false. The row textures
        // after it then stay null, which the destructor allows for.
        m_ready = m_ready && FillPattern(small, 100, 75) && FillPattern(large, 400, 300) &&
                  SUCCEEDED(WriteLocalSaveFile(m_path.c_str(), &description, &small, &large)) &&
                  SUCCEEDED(m_small.Create(&g_Graphics, kSmallEdge, format)) &&
                  SUCCEEDED(m_large.Create(&g_Graphics, kLargeEdge, format)) &&
                  SUCCEEDED(g_Graphics.CreateTexture(&m_rowSmall, kSmallEdge, 1, format, false, "")) &&
                  SUCCEEDED(g_Graphics.CreateTexture(&m_rowLarge, kLargeEdge, 1, format, false, ""));
        if (m_ready) {
            CRWFile file;
            ULONGLONG size = 0;
            m_ready = SUCCEEDED(file.Open(m_path.c_str(), true, false, false)) && SUCCEEDED(file.GetSize(&size));
            // If the file could not be opened, size is still 0 and the read below is skipped.
            std::vector<BYTE> bytes(static_cast<size_t>(size));
            m_ready = m_ready && SUCCEEDED(file.Read(bytes.data(), static_cast<DWORD>(size)));
            m_streams = PngStreams(bytes);
            // One stream for each thumbnail written above; with another count the plain decode
            // would not be doing the same work as ReadRow.
            m_ready = m_ready && m_streams.size() == 2;
        }
    }
    // Everything made on the device is released in this body, while m_graphics still lives. The
    // controller goes here too, because it was given the address of m_control, a member destroyed
    // after the body. The error_code form of remove_all reports a failed deletion without throwing
    // out of the destructor.
    ~SlotPage()
    {
        if (m_rowSmall)
            g_Graphics.ReleaseTexture(m_rowSmall);
        if (m_rowLarge)
            g_Graphics.ReleaseTexture(m_rowLarge);
        m_small.Release();
        m_large.Release();
        g_TaskController.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool Ready() const { return m_ready; }
    const std::vector<std::vector<BYTE>>& Streams() const { return m_streams; }

    // What the screen does for the row it reads in a frame, the text aside.
    bool ReadRow()
    {
        // The file object and both surfaces are made anew on each call, so opening and allocation
        // count in the measured time.
        CRWFile file;
        SaveDataHeader header{};
        CSSurface small;
        CSSurface large;
        const D3DFORMAT format = g_Graphics.GetDefaultTextureFormat();
        // The chain follows the data: file to surfaces, surfaces to the top left corner of the
        // slot textures, those to the video textures. Each step needs the one before it, and the
        // first failure returns false. The 100x75 copy leaves the rest of its 128-wide texture as
        // it was.
        return SUCCEEDED(small.Create(&g_Graphics, 100, 75, format)) &&
               SUCCEEDED(large.Create(&g_Graphics, 400, 300, format)) &&
               SUCCEEDED(file.Open(m_path.c_str(), true, false, false)) &&
               SUCCEEDED(ReadLocalSave(file.GetHandle(), &header, true, &small, &large, nullptr)) &&
               SUCCEEDED(GsCopySurfaceToTexture(m_small.GetTexture(), 0, 0, small.GetSurface(), nullptr)) &&
               SUCCEEDED(GsCopySurfaceToTexture(m_large.GetTexture(), 0, 0, large.GetSurface(), nullptr)) &&
               SUCCEEDED(m_rowSmall->SetSourceTexture(&m_small)) && SUCCEEDED(m_rowSmall->Update(true)) &&
               SUCCEEDED(m_rowLarge->SetSourceTexture(&m_large)) && SUCCEEDED(m_rowLarge->Update(true));
    }

private:
    // Declared first so that it is built before the textures below and destroyed after them.
    BenchGraphics m_graphics;
    GsUIF::CControl m_control;
    std::filesystem::path m_folder;
    std::string m_path;
    CSTexture m_small;
    CSTexture m_large;
    // Made by g_Graphics.CreateTexture and handed back through ReleaseTexture in the destructor;
    // null until then.
    CVTexture* m_rowSmall = nullptr;
    CVTexture* m_rowLarge = nullptr;
    // Held in memory so that the plain decode reads no file while it is timed.
    std::vector<std::vector<BYTE>> m_streams;
    bool m_ready = false;
};

// The page is built before the loop, so writing the slot file is not timed.
void BM_SavePageRowFrame(benchmark::State& state)
{
    SlotPage page;
    if (!page.Ready()) {
        state.SkipWithError("no slot page");
        return;
    }
    for (auto _ : state)
        if (!page.ReadRow()) {
            state.SkipWithError("the row could not be read");
            return;
        }
}

// It builds the same page only for its streams, so both benchmarks decode pictures made from the
// same pattern.
void BM_PlainPngDecodeOfTheRow(benchmark::State& state)
{
    SlotPage page;
    if (!page.Ready()) {
        state.SkipWithError("no slot page");
        return;
    }
    // Room for the larger picture, 480,000 bytes at four a pixel; the smaller one is decoded into
    // the front of the same buffer.
    std::vector<BYTE> pixels(400 * 300 * 4);
    for (auto _ : state) {
        if (!DecodePngStreamsPlain(page.Streams(), pixels)) {
            state.SkipWithError("libpng refused the stream");
            return;
        }
        // Nothing reads the pixels, so this keeps the compiler from treating them as unused.
        benchmark::DoNotOptimize(pixels.data());
    }
}

}  // namespace

BENCHMARK(BM_SavePageRowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPngDecodeOfTheRow)->Unit(benchmark::kMillisecond);
