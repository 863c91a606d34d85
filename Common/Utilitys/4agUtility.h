#pragma once
// Pictures of Gaf004 containers (".4ag") as the screens use them: one picture
// decoded into a system-memory surface or texture at once or by a worker job,
// every picture into an array of textures, the table of a container's picture
// names and sizes, and the numbered backgrounds and bust-ups.
//
// Content keys: a caller's key, or the content key of the container's name.
// A picture is placed at (x, y) of an existing target, or into a target made
// to hold it (the create flag), which is released again when the load fails.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Common/Utilitys/PictureTarget.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/ThreadWorker.h"
#include "Lib/user/gaf004/GafCallbacks.h"

class CEsMosaicArea;
class CPartialFile;
class CSSurface;
class CSTexture;
class IGaf004Loader;

// Pictures per container file of the numbered sets.
constexpr UINT PICTURES_PER_SET_FILE = 512;
// The longest key a caller may hand to a background load.
constexpr UINT PICTURE_JOB_KEY_MAX = 1024;

HRESULT Load4agPictureToSurface(CSSurface* surface, SIZE* size, HANDLE file, UINT index, bool create, LONG x, LONG y,
                                D3DFORMAT format, LPCSTR contentName, const BYTE* key, UINT keyLength);
// The name is relative to the data folder.
HRESULT Load4agPictureToSurfaceByName(CSSurface* surface, SIZE* size, LPCSTR name, UINT index, bool create, LONG x,
                                      LONG y, D3DFORMAT format, const BYTE* key, UINT keyLength);
HRESULT Load4agPictureToTexture(CSTexture* texture, SIZE* size, HANDLE file, UINT index, bool create, LONG x, LONG y,
                                D3DFORMAT format, LPCSTR contentName, const BYTE* key, UINT keyLength);

// Background loads, main thread only (0x80040202). The target and the size
// must live until the job's result has been polled.
HRESULT Load4agPictureToSurfaceAsync(CSSurface* surface, SIZE* size, LPCSTR name, UINT index, bool create, LONG x,
                                     LONG y, D3DFORMAT format, const BYTE* key, UINT keyLength, DWORD* jobId,
                                     DWORD boostThreshold);
// The container at the handle's position now; the job reads it through a
// handle of its own, so the caller's position is never touched.
HRESULT Load4agPictureToTextureAsync(CSTexture* texture, SIZE* size, HANDLE file, UINT index, bool create, LONG x,
                                     LONG y, D3DFORMAT format, LPCSTR contentName, const BYTE* key, UINT keyLength,
                                     DWORD* jobId, DWORD boostThreshold);

// The colour plane's width and height; the handle's position is kept.
HRESULT Get4agPictureSize(HANDLE file, LPCSTR contentName, UINT index, SIZE* size);
HRESULT Get4agPictureSizeByName(LPCSTR name, UINT index, SIZE* size);
// The picture's origin record; none, or a damaged one: 0x8007049C.
HRESULT Get4agPictureOrigin(POINT* origin, LPCSTR name, UINT index, const BYTE* key, UINT keyLength);
HRESULT Get4agPictureOriginFromHandle(POINT* origin, HANDLE file, LPCSTR contentName, UINT index, const BYTE* key,
                                      UINT keyLength);
// The first picture whose name equals the wanted one, letter case ignored;
// without wholeName only the name's file-name part counts. None: 0x80070490.
HRESULT Find4agPictureByName(UINT* index, HANDLE file, LPCSTR contentName, LPCSTR wanted, bool wholeName,
                             const BYTE* key, UINT keyLength);
HRESULT Find4agPictureByNameInFile(UINT* index, LPCSTR name, LPCSTR wanted, bool wholeName, const BYTE* key,
                                   UINT keyLength);

// Numbered backgrounds and bust-ups: number n is picture n % 512 of set file
// n / 512. The size queries take n 1-based, the rest 0-based.
bool GetBgPictureSize(UINT n, SIZE* size);
bool GetBustupPictureSize(UINT n, bool checkOrigin, SIZE* size);
// The set file's name relative to the data folder.
HRESULT MakeBgFileName(LPSTR name, size_t size, UINT* index, UINT n);
HRESULT MakeBustupFileName(LPSTR name, size_t size, UINT* index, UINT n);
// With a mosaic set, the picture's areas are loaded into it first; with a job
// id out the picture loads in the background. A surface the load creates has
// the format (the default: the back buffer's, which keeps no alpha).
HRESULT LoadBgPicture(CSSurface* surface, UINT n, bool create, SIZE* size, CEsMosaicArea* mosaic, DWORD* jobId,
                      D3DFORMAT format = D3DFMT_UNKNOWN);
HRESULT LoadBustupPicture(CSSurface* surface, UINT n, bool create, SIZE* size, CEsMosaicArea* mosaic, DWORD* jobId,
                          D3DFORMAT format = D3DFMT_UNKNOWN);

// The names and sizes of a container's pictures.
class C4agContentsInfo {
public:
    struct Entry {
        UINT index;
        std::string name;  // empty when the picture has no name tag
        UINT width;
        UINT height;
    };

    C4agContentsInfo() = default;
    virtual ~C4agContentsInfo() = default;
    C4agContentsInfo(const C4agContentsInfo&) = delete;
    C4agContentsInfo& operator=(const C4agContentsInfo&) = delete;

    // A container without pictures: 0x8007049C.
    HRESULT Load(HANDLE file, LPCSTR contentName, const BYTE* key, UINT keyLength);
    int FindIndex(LPCSTR name, bool wholeName) const;
    const Entry* Find(LPCSTR name, bool wholeName) const;
    const std::vector<Entry>& Entries() const { return m_entries; }
    void Release() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};

// Texture i holds picture i of a container, on a power-of-two edge in the
// default texture format.
class CSTextureArray {
public:
    CSTextureArray();
    virtual ~CSTextureArray();
    CSTextureArray(const CSTextureArray&) = delete;
    CSTextureArray& operator=(const CSTextureArray&) = delete;

    HRESULT Allocate(UINT count);
    // The first failure releases the whole array; no pictures leave it empty.
    HRESULT Load(CPartialFile& file, LPCSTR contentName, GafCancelPoll cancel, void* context);
    HRESULT LoadFromHandle(HANDLE file, LPCSTR contentName, GafCancelPoll cancel, void* context);
    HRESULT LoadPicture(IGaf004Loader& loader, UINT index, GafCancelPoll cancel, void* context);
    CSTexture* GetTexture(UINT index) const;
    UINT GetCount() const { return static_cast<UINT>(m_textures.size()); }
    void Release();

private:
    std::vector<std::unique_ptr<CSTexture>> m_textures;
};

// What a background load of one picture is asked for.
struct S4agJobRequest {
    SIZE* size = nullptr;
    HANDLE file = INVALID_HANDLE_VALUE;
    ULONGLONG position = 0;  // of the container in the file
    bool ownsFile = false;
    UINT index = 0;
    bool create = false;
    LONG x = 0;
    LONG y = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    LPCSTR fileName = "";
    const BYTE* key = nullptr;  // at most PICTURE_JOB_KEY_MAX bytes
    UINT keyLength = 0;
};

// The common part of the two picture jobs. Run answers 0, 2 when cancelled,
// 13 on a failure, whose HRESULT the poller receives.
class CThreadJob_Load4agPicture : public IThreadJob {
public:
    CThreadJob_Load4agPicture(const CThreadJob_Load4agPicture&) = delete;
    CThreadJob_Load4agPicture& operator=(const CThreadJob_Load4agPicture&) = delete;

    DWORD Run(IThreadJobHandlerInterface& handler) override;
    void Cancel() override { m_cancel = true; }
    HRESULT Describe(char* text, size_t size) const override;

protected:
    CThreadJob_Load4agPicture(const CPictureTarget& target, const S4agJobRequest& request);

private:
    HRESULT Load(IThreadJobHandlerInterface& handler);
    static BOOL PollCancel(void* context);

    CPictureTarget m_target;
    SIZE* const m_size;
    const HANDLE m_file;
    const ULONGLONG m_position;
    const UINT m_index;
    const bool m_create;
    const LONG m_x;
    const LONG m_y;
    const D3DFORMAT m_format;
    char m_fileName[MAX_PATH + 1] = {};
    BYTE m_key[PICTURE_JOB_KEY_MAX] = {};
    UINT m_keyLength = 0;
    COwnedHandle m_ownedFile;  // m_file, when the request handed it over
    std::atomic<bool> m_cancel{false};
};

class CThreadJob_Load4agForSSurface final : public CThreadJob_Load4agPicture {
public:
    CThreadJob_Load4agForSSurface(CSSurface* surface, const S4agJobRequest& request)
        : CThreadJob_Load4agPicture(CPictureTarget(surface), request)
    {
    }
};

class CThreadJob_Load4agForSTexture final : public CThreadJob_Load4agPicture {
public:
    CThreadJob_Load4agForSTexture(CSTexture* texture, const S4agJobRequest& request)
        : CThreadJob_Load4agPicture(CPictureTarget(texture), request)
    {
    }
};
