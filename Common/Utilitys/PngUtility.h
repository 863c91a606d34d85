#pragma once
// Plain PNG streams, at any position of an open file, decoded into
// system-memory surfaces and textures; and the worker job that loads a list
// of PNG files into textures.

#include <atomic>
#include <list>

#include "Lib/app/OwnedHandle.h"
#include "Lib/app/ThreadWorker.h"
#include "Lib/user/gaf004/GafCallbacks.h"
#include "Platform/D3D9/D3D9Types.h"

class CPictureTarget;
class CSSurface;
class CSTexture;

// The stream starts at the handle's position. With the create flag the target
// is made to hold the picture in `format`; without it the picture must fit in
// it (0x8007000D). A target made by the call is released when it fails.
HRESULT LoadPngToSurface(CSSurface* surface, SIZE* size, HANDLE file, D3DFORMAT format, bool create,
                         GafCancelPoll cancel, void* context);
// The content name is only the caller's label.
HRESULT LoadPngToTexture(CSTexture* texture, SIZE* size, HANDLE file, LPCSTR contentName, D3DFORMAT format,
                         bool create, GafCancelPoll cancel, void* context);
// Data folder + name.
HRESULT LoadPngFileToTexture(CSTexture* texture, SIZE* size, LPCSTR name, D3DFORMAT format, bool create,
                             GafCancelPoll cancel, void* context);

// Loads every entry in insertion order; a failed entry does not stop the
// others but makes the result 0x8007049C. Filled on the main thread before it
// is queued; the targets must outlive it.
class CThreadJob_LoadPngSetForSTexture final : public IThreadJob {
public:
    CThreadJob_LoadPngSetForSTexture() = default;
    CThreadJob_LoadPngSetForSTexture(const CThreadJob_LoadPngSetForSTexture&) = delete;
    CThreadJob_LoadPngSetForSTexture& operator=(const CThreadJob_LoadPngSetForSTexture&) = delete;

    // An empty archive path makes the content name a path relative to the data folder.
    HRESULT AddFromArchive(LPCSTR archivePath, LPCSTR contentName, CSTexture* texture, SIZE* size, bool create,
                           D3DFORMAT format);
    // The stream at the handle's position now; the job reads it through a
    // handle of its own, so the caller's position is never touched.
    HRESULT AddFromHandle(HANDLE file, CSTexture* texture, SIZE* size, bool create, D3DFORMAT format);

    DWORD Run(IThreadJobHandlerInterface& handler) override;
    void Cancel() override { m_cancel = true; }
    HRESULT Describe(char* text, size_t size) const override;

private:
    struct Entry {
        char archivePath[MAX_PATH + 1] = {};
        char contentName[MAX_PATH + 1] = {};
        COwnedHandle file;
        ULONGLONG position = 0;
        CSTexture* texture = nullptr;
        SIZE* size = nullptr;
        bool create = false;
        D3DFORMAT format = D3DFMT_UNKNOWN;
    };

    // Takes the entry's handle over, also when it fails.
    HRESULT AddEntry(Entry& entry, CSTexture* texture, SIZE* size, bool create, D3DFORMAT format);
    HRESULT RunEntries();
    // 0x800704C7 when the job was cancelled during the entry.
    HRESULT LoadEntry(const Entry& entry);
    static BOOL PollCancel(void* context);

    std::list<Entry> m_entries;
    std::atomic<bool> m_cancel{false};
};
