/*
 * Queues pictures of the shared archive on texture loaders and hands out the loaded textures. The
 * free functions check that a picture can be opened before adding it, so a missing one costs a
 * warning and not the whole load. The class loads the common set: Load starts it, PollLoad is
 * called until it gives 1, and Picture then finds the textures, which stay with the loader until
 * Release.
 */
#include "Game/scrpart/ExclScreenGraph.h"

#include "Common/DirectGraphics/Texture.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/File.h"
#include "Lib/app/Report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool ExclPictureName(char (&name)[TSU_LOAD_PATH_SIZE], const LPCSTR format, const LPCSTR key, const size_t keyBytes)
{
    // Copies at most 16 characters, stopping at a terminator or at keyBytes; the zeroed 17th byte
    // terminates a key that has no end of its own.
    char bounded[17] = {};
    std::memcpy(bounded, key, strnlen(key, std::min(keyBytes, sizeof bounded - 1)));
    const int length = std::snprintf(name, sizeof name, format, bounded);
    // snprintf returns the length it needed, so a result equal to the buffer size already means a
    // cut name. The name is then emptied, which ExclPictureExists rejects without opening the
    // archive.
    if (length < 0 || static_cast<size_t>(length) >= sizeof name) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "picture name of \"%s\" does not fit", bounded);
        name[0] = '\0';
        return false;
    }
    return true;
}

bool ExclPictureExists(const LPCSTR name, const LPCSTR archive)
{
    CPartialFile file;
    if (name[0] && SUCCEEDED(OpenArchiveContent(&file, archive, name, nullptr)))
        return true;
    ReportMessage(SRC_LOC, REPORT_WARNING, "picture \"%s\" of %s cannot be loaded", name, archive);
    return false;
}

HRESULT ExclQueuePicture(CZpakMulTextureLoader& loader, const LPCSTR name, const LPCSTR archive, const int copyFlag)
{
    // The loader is searched first, so a repeated request neither opens the archive nor adds a
    // second entry. A missing picture also gives S_OK, so callers learn of it only from the log or
    // from finding no texture later.
    if (loader.FindEntryByName(archive, name) || !ExclPictureExists(name, archive))
        return S_OK;
    const HRESULT hr = loader.AddEntryByName(archive, name, copyFlag);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT ExclQueueContent(CZpakMulTextureLoader& loader, const DWORD content, const int copyFlag)
{
    if (loader.FindEntry(EXCL_SCREEN_ARCHIVE, content))
        return S_OK;
    CPartialFile file;
    if (FAILED(OpenArchiveContentByIndex(&file, EXCL_SCREEN_ARCHIVE, content, nullptr))) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "picture %u of %s cannot be loaded", content, EXCL_SCREEN_ARCHIVE);
        return S_OK;
    }
    const HRESULT hr = loader.AddEntry(EXCL_SCREEN_ARCHIVE, content, copyFlag);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT ExclStartContents(CZpakMulTextureLoader& loader, const std::span<const ExclContent> contents)
{
    // A failing add returns before the loader is started; a content that is merely missing does
    // not stop the loop.
    for (const ExclContent& content : contents)
        if (const HRESULT hr = ExclQueueContent(loader, content.number, content.copyFlag); FAILED(hr))
            return hr;
    return loader.StartLoad();
}

CTexture* ExclLoadedPicture(const CZpakMulTextureLoader& loader, const DWORD content)
{
    const TsuLoadEntry* const entry = loader.FindEntry(EXCL_SCREEN_ARCHIVE, content);
    // An entry that is queued but not done counts as not loaded, so callers must accept null while
    // loading is under way.
    if (!entry || !entry->done)
        return nullptr;
    if (entry->slot.videoTexture)
        return entry->slot.videoTexture;
    return entry->slot.systemTexture.get();
}

CExclScreenGraph::~CExclScreenGraph()
{
    Release();
}

HRESULT CExclScreenGraph::Load()
{
    struct Content {
        DWORD number;
        int copy;
    };
    constexpr Content kContents[] = {{0, 0}, {1, 0}, {2, 0}, {5, 1}, {6, 1}, {7, 1}};
    // Unlike ExclQueueContent, nothing is tested beforehand here, and the first failing add ends
    // the load.
    for (const Content& content : kContents)
        if (const HRESULT hr = loader.AddEntry(EXCL_SCREEN_ARCHIVE, content.number, content.copy); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = loader.StartLoad(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

int CExclScreenGraph::PollLoad()
{
    state = loader.PollLoad();
    // The number loaders of the first row are polled only once the pictures are ready, and the
    // first result other than 1 ends the loop and becomes the state. If the second is not ready,
    // the third waits for a later call.
    for (UINT n = 0; n < 3 && state == 1; ++n)
        state = numbers[0][n].Loader().PollLoad();
    return state;
}

void CExclScreenGraph::Release()
{
    for (auto& group : numbers)
        for (CTsuNumTexResouce& resource : group)
            resource.Release();
    loader.Clear();
    state = 0;
}

CTexture* CExclScreenGraph::Picture(const DWORD content) const
{
    return ExclLoadedPicture(loader, content);
}
