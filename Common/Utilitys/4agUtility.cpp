/*
 * Decodes pictures of GAF004 containers into Direct3D surfaces and textures, and reads the sizes,
 * names and origin points kept in the same containers. Immediate loads and worker jobs meet in
 * LoadPicture, which opens the container at the handle's position, and in DecodeInto, which
 * creates or checks the target, locks it, decodes and unlocks. The asynchronous functions run on
 * the main thread, where they check the request, settle the key and get a file handle of their
 * own; the job's Run then decodes with cancel polling. Functions that take a file name go through
 * WithDataFile, which prefixes the data folder, and the name also serves as the content name.
 * Numbered backgrounds and bust-ups are first mapped to a set file and an index within it.
 */
#include "Common/Utilitys/4agUtility.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/GameConstString.h"
#include "Common/Utilitys/Gaf004Utility.h"
#include "Common/Utilitys/StringUtility.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/main.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/MosaicAreaEs.h"
#include "Lib/user/gaf004/Gaf004Loader.h"
#include "Lib/user/gaf004/GafKey.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

namespace {

// Name tags are read into a buffer of this size, cleared first.
constexpr UINT kNameTagSize = MAX_PATH + 1;
// Four bytes "ORGN", x and y of four bytes each, and a two-byte CRC: 4 + 4 + 4 + 2 = 14.
constexpr DWORD kOriginRecordSize = 14;
// The plane word and its CRC before a plane's stream.
constexpr DWORD kPlanePrefixSize = 6;
// Run returns this for a failure other than a cancel; the precise HRESULT travels separately
// through SetResult.
constexpr DWORD kRunFailed = 13;
constexpr DWORD kBoostThreshold = 1000;

// The answers of one kind of load to its own faults.
struct LoadRules {
    // Handed to WithGafContainer, which opens the container, as the answer for a refused tag.
    HRESULT refusedTag;
    // The picture at its x and y would stick out of the target.
    HRESULT misfit;
    // GetPixelFormatInfo has no masks for the format the target reports.
    HRESULT unknownFormat;
};
// A direct caller gets E_FAIL in all three cases, while a job tells a misfit (E_INVALIDARG) from
// bad data.
constexpr LoadRules kCallerRules{E_FAIL, E_FAIL, E_FAIL};
constexpr LoadRules kJobRules{E_INVALID_DATA, E_INVALIDARG, E_INVALID_DATA};

// Where and how one picture goes into its target.
struct Placement {
    UINT index;
    // When set, the target is created at the picture's size and x and y are ignored; when clear,
    // the target must already exist and format is ignored.
    bool create;
    LONG x;
    LONG y;
    D3DFORMAT format;
    // May be null. It is written before decoding, so it can hold the size even when the load then
    // fails.
    SIZE* size;
};

// Creation under the worker's lock when a job creates.
HRESULT CreateTarget(CPictureTarget& target, UINT width, UINT height, D3DFORMAT format,
                     IThreadJobHandlerInterface* handler)
{
    // The lock covers creation alone, not the decoding, so a long picture does not hold up others
    // that wait for it. Immediate loads pass no handler and take no lock.
    if (handler)
        handler->Lock();
    const HRESULT hr = target.Create(width, height, format);
    if (handler)
        handler->Unlock();
    return hr;
}

// Decodes one picture of an open, keyed container into the target.
HRESULT DecodeInto(IGaf004Loader& loader, CPictureTarget& target, const Placement& placement, const LoadRules& rules,
                   GafCancelPoll cancel, void* context, IThreadJobHandlerInterface* handler)
{
    GafPictureInfo info;
    if (const HRESULT hr = GetGafPictureInfo(loader, placement.index, &info); FAILED(hr))
        return hr;
    // The colour plane sets the picture's size for creation, for the fit test and for the locked
    // rectangle.
    const UINT width = info.colour.width;
    const UINT height = info.colour.height;
    LONG x = placement.x;
    LONG y = placement.y;
    if (placement.create) {
        if (const HRESULT hr = CreateTarget(target, width, height, placement.format, handler); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // A new target is exactly as large as the picture, so an offset other than 0 would fail
        // the fit test below.
        x = 0;
        y = 0;
    }
    // Size and format are read back from the target even after creation, because the channel masks
    // must follow what the target really has and not the format that was asked for.
    UINT targetWidth = 0;
    UINT targetHeight = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    if (const HRESULT hr = target.GetDesc(&targetWidth, &targetHeight, &format); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The sums are made in 64 bits so that a large offset plus a width does not wrap in 32. An
    // exact fit passes: x = 100 and width = 700 in a target 800 wide gives 800 > 800, which is
    // false, while x = 101 is refused.
    if (static_cast<ULONGLONG>(x) + width > targetWidth || static_cast<ULONGLONG>(y) + height > targetHeight)
        return ReportError(SRC_LOC, rules.misfit);
    PixelFormatInfo pixel{};
    if (!GetPixelFormatInfo(format, &pixel))
        return ReportError(SRC_LOC, rules.unknownFormat);
    if (placement.size)
        *placement.size = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};

    // Right and bottom are exclusive: x = 10 with width 100 gives 10 to 110.
    const RECT rect{x, y, x + static_cast<LONG>(width), y + static_cast<LONG>(height)};
    void* bits = nullptr;
    INT pitch = 0;
    // D3DLOCK_NOSYSLOCK keeps Direct3D from holding its system-wide critical section during the
    // lock, which here lasts for a whole decode.
    if (const HRESULT hr = target.Lock(&rect, D3DLOCK_NOSYSLOCK, &bits, &pitch); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The decoder writes straight into the locked memory. The masks and bytes per pixel tell it
    // how to lay out the channels, so one path serves each format GetPixelFormatInfo knows.
    GafDestination destination{};
    destination.size = GAF_DESTINATION_SIZE;
    destination.kind = GAF_DESTINATION_MASKED;
    destination.pitch = pitch;
    destination.masks[GAF_RED] = pixel.redMask;
    destination.masks[GAF_GREEN] = pixel.greenMask;
    destination.masks[GAF_BLUE] = pixel.blueMask;
    destination.masks[GAF_ALPHA] = pixel.alphaMask;
    destination.bytesPerPixel = pixel.bytesPerPixel;
    destination.bits = static_cast<BYTE*>(bits);
    const GafResult result = loader.DecodePictureEx(placement.index, &destination, 1, cancel, context);
    // Unlocked before the result is looked at, so success, cancel and error alike leave the target
    // unlocked.
    target.Unlock();
    // A cancel is a wanted end: it is logged as a notice and gets its own code, which Run later
    // tells apart from a failure.
    if (result == GAF_E_CANCELLED) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return E_USER_CANCELLED;
    }
    if (result) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : gr=%u", result);
        return GafResultToHResult(result);
    }
    return S_OK;
}

// With create set, a failure at any step releases the target, so no half-decoded picture stays
// behind. Without it the target belongs to the caller and is kept, possibly with part of the
// picture already drawn.
HRESULT DecodeOrRelease(IGaf004Loader& loader, CPictureTarget& target, const Placement& placement,
                        const LoadRules& rules, GafCancelPoll cancel, void* context,
                        IThreadJobHandlerInterface* handler)
{
    const HRESULT hr = DecodeInto(loader, target, placement, rules, cancel, context, handler);
    if (FAILED(hr) && placement.create)
        target.Release();
    return hr;
}

// Opens the container on the handle, decodes one picture and closes.
HRESULT LoadPicture(CPictureTarget& target, HANDLE file, LPCSTR contentName, const BYTE* key, UINT keyLength,
                    const Placement& placement, const LoadRules& rules, GafCancelPoll cancel, void* context,
                    IThreadJobHandlerInterface* handler)
{
    return WithGafContainer(file, contentName, key, keyLength, rules.refusedTag, [&](IGaf004Loader& loader) {
        return DecodeOrRelease(loader, target, placement, rules, cancel, context, handler);
    });
}

// The common road of the immediate loads: no cancel poll, no worker handler and the caller's error
// codes. Negative x or y is refused even when create would ignore them.
HRESULT LoadCallerPicture(CPictureTarget target, SIZE* size, HANDLE file, UINT index, bool create, LONG x, LONG y,
                          D3DFORMAT format, LPCSTR contentName, const BYTE* key, UINT keyLength)
{
    if (target.IsNull() || x < 0 || y < 0 || !contentName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return LoadPicture(target, file, contentName, key, keyLength, Placement{index, create, x, y, format, size},
                       kCallerRules, nullptr, nullptr, nullptr);
}

HRESULT DataFolderPath(char (&path)[MAX_PATH + 1], LPCSTR name)
{
    // The array comes in by reference, so sizeof gives its full MAX_PATH + 1 bytes; with a plain
    // pointer parameter it would give the pointer's size. A path that does not fit is an error,
    // not a shortened path.
    const HRESULT hr = StringCchPrintfA(path, sizeof path, "%s%s", GetAppFolder(AppFolder::HdData), name);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

// Opens data folder + name for reading and hands the handle to `use` (HRESULT (HANDLE)).
template <class Use>
HRESULT WithDataFile(LPCSTR name, Use use)
{
    if (!name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char path[MAX_PATH + 1];
    if (const HRESULT hr = DataFolderPath(path, name); FAILED(hr))
        return hr;
    CRWFile file;
    if (const HRESULT hr = file.Open(path, true, false, false); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The handle belongs to the local CRWFile, so `use` must finish with it before returning and
    // must not keep it.
    return use(file.GetHandle());
}

bool IsOpenHandle(HANDLE file)
{
    // Win32 marks a missing handle in two ways, null and INVALID_HANDLE_VALUE, and both are
    // refused.
    return file && file != INVALID_HANDLE_VALUE;
}

// The picture's information and its colour plane's name tag, empty when it has none.
HRESULT ReadPictureName(IGaf004Loader& loader, UINT index, GafPictureInfo* info, char (&name)[kNameTagSize])
{
    // The buffer is cleared and the read below is limited to one byte less, so the last byte stays
    // 0 and the name is terminated even when the tag fills the rest.
    std::memset(name, 0, sizeof name);
    if (const HRESULT hr = GetGafPictureInfo(loader, index, info); FAILED(hr))
        return hr;
    const LONG tag = info->directory.colourPosition;
    // A position outside 0 to tagCount - 1 means the picture has no name. That is success with an
    // empty string, which the searches skip.
    if (tag < 0 || static_cast<DWORD>(tag) >= info->directory.tagCount)
        return S_OK;
    if (const GafResult result = loader.ReadTagChunk(index, static_cast<UINT>(tag), name, sizeof name - 1)) {
        ReportGafResult(SRC_LOC, result);
        return GafResultToHResult(result);
    }
    return S_OK;
}

bool PictureNameMatches(LPCSTR name, LPCSTR wanted, bool wholeName)
{
    // Just the stored name loses its folder here; the wanted name is compared as given. Without
    // wholeName a stored "a\room.bmp" matches "ROOM.BMP" but not "a\room.bmp".
    const LPCSTR compared = wholeName ? name : GetFileNamePart(name);
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, compared, -1, wanted, -1) == CSTR_EQUAL;
}

// The origin record at the end of the colour plane of a keyed container
// opened at `base`; none, or a damaged one, is 0x8007049C.
HRESULT ReadOrigin(IGaf004Loader& loader, HANDLE file, ULONGLONG base, UINT index, POINT* origin)
{
    GafPictureInfo info;
    if (const HRESULT hr = GetGafPictureInfo(loader, index, &info); FAILED(hr))
        return hr;
    GafHeader header{};
    header.size = GAF_HEADER_SIZE;
    if (const GafResult result = loader.GetHeader(&header)) {
        ReportGafResult(SRC_LOC, result);
        return GafResultToHResult(result);
    }
    const GafChunkLocation& colour = info.directory.colour;
    // The plane must hold at least its prefix and the record, 6 + 14 = 20 bytes. It may not start
    // before the container either, or the unsigned at - base below would wrap.
    if (colour.length < kPlanePrefixSize + kOriginRecordSize || colour.offset < base)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // The record is the last 14 bytes of the plane: offset 1000 and length 500 put it at 1486,
    // ending at 1500. Offsets count from the start of the file, not of the container.
    const ULONGLONG at = static_cast<ULONGLONG>(colour.offset) + colour.length - kOriginRecordSize;
    BYTE record[kOriginRecordSize];
    DWORD read = 0;
    if (FAILED(SetHandleFilePosition(file, at)) || !ReadFile(file, record, sizeof record, &read, nullptr) ||
        read != sizeof record) {
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    }
    // The record is masked with a key made from the owner tag in the container's header, not with
    // the content key that opened the container.
    BYTE ownerKey[GAF_KEY_MAX];
    const UINT keyLength = MakeGafKey(GafOwnerTag(header).text, ownerKey);
    // The key's phase counts from the container's start, so a container embedded in a larger file
    // reads the same as one on its own. With base 200 and the record at 1486, the phase is 1286.
    GafXor(record, sizeof record, at - base, ownerKey, keyLength);
    WORD crc = 0;
    // The CRC runs over the whole record including its own two stored bytes, so an intact record
    // leaves 0.
    Crc16(record, sizeof record, &crc);
    if (std::memcmp(record, "ORGN", 4) != 0 || crc != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // Both coordinates are stored as little-endian 32-bit values; the cast to LONG lets them be
    // negative.
    origin->x = static_cast<LONG>(LoadLe32(record + 4));
    origin->y = static_cast<LONG>(LoadLe32(record + 8));
    return S_OK;
}

HRESULT QueueJob(std::unique_ptr<IThreadJob> job, DWORD* jobId, DWORD boostThreshold)
{
    // The callers create the job with nothrow new, so a null pointer here means that memory ran
    // out.
    if (!job)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    return QueueWorkerJob(jobId, job, boostThreshold);
}

// Splits a picture number, counted from 0, into a file number (the quotient) and an index in that
// file (the remainder). If a file held 100 pictures, 250 would be picture 50 of file 2. The table
// row is used as a printf format and must take a string, here empty, and then an unsigned number.
HRESULT MakeSetFileName(GameConstStringRow row, LPSTR name, size_t size, UINT* index, UINT n)
{
    if (!name || !index)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *index = n % PICTURES_PER_SET_FILE;
    const HRESULT hr = StringCchPrintfA(name, size, GetGameConstString(row), "", n / PICTURES_PER_SET_FILE);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

// Loads picture n, counted from 0, of a numbered set at the target's origin. A jobId selects the
// background load, and S_OK then means that the job is queued, not that the picture is there. No
// key is passed, so the key follows from the file name.
HRESULT LoadSetPicture(GameConstStringRow row, CSSurface* surface, UINT n, bool create, SIZE* size,
                       CEsMosaicArea* mosaic, DWORD* jobId, D3DFORMAT format)
{
    if (!surface)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char name[MAX_PATH + 1];
    UINT index = 0;
    if (const HRESULT hr = MakeSetFileName(row, name, sizeof name, &index, n); FAILED(hr))
        return hr;
    // The mosaic areas are read at once, before the picture, even when the picture goes to a
    // worker. A failure here ends the call with the surface untouched.
    if (mosaic) {
        mosaic->Clear();
        char path[MAX_PATH + 1];
        if (const HRESULT hr = DataFolderPath(path, name); FAILED(hr))
            return hr;
        if (const HRESULT hr = LoadMosaicAreasFromFile(path, index, nullptr, 0, mosaic); FAILED(hr))
            return hr;
    }
    if (jobId)
        return Load4agPictureToSurfaceAsync(surface, size, name, index, create, 0, 0, format, nullptr, 0, jobId,
                                            kBoostThreshold);
    return Load4agPictureToSurfaceByName(surface, size, name, index, create, 0, 0, format, nullptr, 0);
}

// Here n counts from 1, and 0 is refused: 1 asks for picture 0 of file 0. LoadSetPicture takes its
// number unshifted.
bool GetSetPictureSize(GameConstStringRow row, UINT n, bool checkOrigin, SIZE* size)
{
    if (n == 0 || !size)
        return ReportError(SRC_LOC, false);
    char name[MAX_PATH + 1];
    UINT index = 0;
    if (FAILED(MakeSetFileName(row, name, sizeof name, &index, n - 1)) ||
        FAILED(Get4agPictureSizeByName(name, index, size)))
        return false;
    POINT origin{};
    // With checkOrigin the answer is false when the picture has no valid origin record, although
    // size has been filled by then.
    return !checkOrigin || SUCCEEDED(Get4agPictureOrigin(&origin, name, index, nullptr, 0));
}

}  // namespace

// ---- one picture at once ----

HRESULT Load4agPictureToSurface(CSSurface* surface, SIZE* size, HANDLE file, UINT index, bool create, LONG x, LONG y,
                                D3DFORMAT format, LPCSTR contentName, const BYTE* key, UINT keyLength)
{
    return LoadCallerPicture(CPictureTarget(surface), size, file, index, create, x, y, format, contentName, key,
                             keyLength);
}

HRESULT Load4agPictureToSurfaceByName(CSSurface* surface, SIZE* size, LPCSTR name, UINT index, bool create, LONG x,
                                      LONG y, D3DFORMAT format, const BYTE* key, UINT keyLength)
{
    return WithDataFile(name, [&](HANDLE file) {
        return Load4agPictureToSurface(surface, size, file, index, create, x, y, format, name, key, keyLength);
    });
}

HRESULT Load4agPictureToTexture(CSTexture* texture, SIZE* size, HANDLE file, UINT index, bool create, LONG x, LONG y,
                                D3DFORMAT format, LPCSTR contentName, const BYTE* key, UINT keyLength)
{
    return LoadCallerPicture(CPictureTarget(texture), size, file, index, create, x, y, format, contentName, key,
                             keyLength);
}

// ---- background loads ----

HRESULT Load4agPictureToSurfaceAsync(CSSurface* surface, SIZE* size, LPCSTR name, UINT index, bool create, LONG x,
                                     LONG y, D3DFORMAT format, const BYTE* key, UINT keyLength, DWORD* jobId,
                                     DWORD boostThreshold)
{
    if (!IsMainThread())
        return ReportError(SRC_LOC, E_WRONG_THREAD);
    // A key longer than the job's own buffer is refused here, because the job's constructor would
    // shorten it and decode with the wrong key.
    if (!surface || !name || !jobId || (key && keyLength > PICTURE_JOB_KEY_MAX))
        return ReportError(SRC_LOC, E_INVALIDARG);
    char path[MAX_PATH + 1];
    if (const HRESULT hr = DataFolderPath(path, name); FAILED(hr))
        return hr;
    S4agJobRequest request{size, INVALID_HANDLE_VALUE, 0, true, index, create, x, y, format, name, key, keyLength};
    BYTE contentKey[GAF_KEY_MAX];
    // Without a caller's key, one is made from the name. It may live in this local buffer because
    // the job copies the key while it is constructed.
    if (!key) {
        request.key = contentKey;
        request.keyLength = MakeContentKey(name, contentKey);
    }
    // Opened here and not in the job, so that a missing file is reported to the caller straight
    // away.
    request.file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (request.file == INVALID_HANDLE_VALUE)
        return ReportErrorHResult(SRC_LOC, HResultFromLastError());
    // Guards the handle until a job exists to own it. If the allocation fails it is closed here;
    // after success it must be released, or it would be closed under the running job.
    COwnedHandle owned(request.file);
    std::unique_ptr<IThreadJob> job(new (std::nothrow) CThreadJob_Load4agForSSurface(surface, request));
    if (job)
        owned.Release();
    return QueueJob(std::move(job), jobId, boostThreshold);
}

HRESULT Load4agPictureToTextureAsync(CSTexture* texture, SIZE* size, HANDLE file, UINT index, bool create, LONG x,
                                     LONG y, D3DFORMAT format, LPCSTR contentName, const BYTE* key, UINT keyLength,
                                     DWORD* jobId, DWORD boostThreshold)
{
    if (!IsMainThread())
        return ReportError(SRC_LOC, E_WRONG_THREAD);
    if (!texture || !IsOpenHandle(file) || !contentName || !jobId || (key && keyLength > PICTURE_JOB_KEY_MAX))
        return ReportError(SRC_LOC, E_INVALIDARG);
    S4agJobRequest request{size, INVALID_HANDLE_VALUE, 0, true, index, create, x, y, format, contentName, key,
                           keyLength};
    BYTE contentKey[GAF_KEY_MAX];
    if (!key) {
        request.key = contentKey;
        request.keyLength = MakeContentKey(contentName, contentKey);
    }
    // The container's place is taken now; the job never moves the caller's position.
    if (const HRESULT hr = GetHandleFilePosition(file, &request.position); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // ReOpenFile yields a file object with a position of its own, whereas a duplicated handle
    // would share the caller's. The job can therefore seek and read while the caller goes on
    // using, or closes, the original handle.
    request.file = ReOpenFile(file, GENERIC_READ, FILE_SHARE_READ, 0);
    if (request.file == INVALID_HANDLE_VALUE)
        return ReportErrorHResult(SRC_LOC, HResultFromLastError());
    COwnedHandle owned(request.file);
    std::unique_ptr<IThreadJob> job(new (std::nothrow) CThreadJob_Load4agForSTexture(texture, request));
    if (job)
        owned.Release();
    return QueueJob(std::move(job), jobId, boostThreshold);
}

// Name and key are copied into the job, but m_size stays a pointer to the caller's SIZE and must
// remain valid until the job has ended. m_ownedFile holds the handle only when the request gives
// it away; m_file is the value used for reading.
CThreadJob_Load4agPicture::CThreadJob_Load4agPicture(const CPictureTarget& target, const S4agJobRequest& request)
    : m_target(target),
      m_size(request.size),
      m_file(request.file),
      m_position(request.position),
      m_index(request.index),
      m_create(request.create),
      m_x(request.x),
      m_y(request.y),
      m_format(request.format),
      m_ownedFile(request.ownsFile ? request.file : INVALID_HANDLE_VALUE)
{
    StringCchCopyA(m_fileName, sizeof m_fileName, request.fileName ? request.fileName : "");
    // Limits the copy below to the size of m_key.
    m_keyLength = std::min(request.keyLength, PICTURE_JOB_KEY_MAX);
    if (request.key)
        std::memcpy(m_key, request.key, m_keyLength);
}

// The decoder calls back through a plain function pointer, so the job arrives as the context that
// Load passes. A nonzero answer ends the decode with GAF_E_CANCELLED.
BOOL CThreadJob_Load4agPicture::PollCancel(void* context)
{
    return static_cast<const CThreadJob_Load4agPicture*>(context)->m_cancel ? TRUE : FALSE;
}

HRESULT CThreadJob_Load4agPicture::Load(IThreadJobHandlerInterface& handler)
{
    // The container starts at m_position: 0 for a file opened by name, or where the caller's
    // handle stood when the texture load was requested.
    if (const HRESULT hr = SetHandleFilePosition(m_file, m_position); FAILED(hr))
        return hr;
    return LoadPicture(m_target, m_file, m_fileName, m_key, m_keyLength,
                       Placement{m_index, m_create, m_x, m_y, m_format, m_size}, kJobRules, PollCancel, this,
                       &handler);
}

DWORD CThreadJob_Load4agPicture::Run(IThreadJobHandlerInterface& handler)
{
    const HRESULT hr = Load(handler);
    // The file is let go before the result is published, whether the load worked or not, and does
    // not wait for the job object to be destroyed.
    m_ownedFile.Reset();
    // The handler gets the full HRESULT, while the return value tells only success, cancel or
    // failure.
    handler.SetResult(static_cast<DWORD>(hr));
    if (SUCCEEDED(hr))
        return THREAD_JOB_SUCCESS;
    if (hr == E_USER_CANCELLED) {
        ReportMessage(SRC_LOC, REPORT_NOTICE, "cancel");
        return THREAD_JOB_CANCELLED;
    }
    return ReportError(SRC_LOC, kRunFailed);
}

HRESULT CThreadJob_Load4agPicture::Describe(char* text, size_t size) const
{
    if (!text || size == 0)
        return E_INVALIDARG;
    // The handle is printed as a number, cut to 32 bits to match %08x, so this also works after
    // Run has let the file go.
    return StringCchPrintfA(text, size, "file=\"%s\", index=%u, handle=0x%08x", m_fileName, m_index,
                            static_cast<DWORD>(reinterpret_cast<uintptr_t>(m_file)));
}

// ---- queries ----

HRESULT Get4agPictureSize(HANDLE file, LPCSTR contentName, UINT index, SIZE* size)
{
    if (!size || !IsOpenHandle(file) || !contentName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    ULONGLONG position = 0;
    if (const HRESULT hr = GetHandleFilePosition(file, &position); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    const HRESULT hr = WithGafContainer(file, contentName, nullptr, 0, E_FAIL, [&](IGaf004Loader& loader) {
        GafPictureInfo info;
        const HRESULT got = GetGafPictureInfo(loader, index, &info);
        if (SUCCEEDED(got))
            *size = SIZE{static_cast<LONG>(info.colour.width), static_cast<LONG>(info.colour.height)};
        return got;
    });
    // The position is put back after success and failure alike, so a caller can ask for the size
    // and then load from the same handle.
    SetHandleFilePosition(file, position);
    return hr;
}

HRESULT Get4agPictureSizeByName(LPCSTR name, UINT index, SIZE* size)
{
    return WithDataFile(name, [&](HANDLE file) { return Get4agPictureSize(file, name, index, size); });
}

HRESULT Get4agPictureOriginFromHandle(POINT* origin, HANDLE file, LPCSTR contentName, UINT index, const BYTE* key,
                                      UINT keyLength)
{
    if (!origin || !IsOpenHandle(file) || !contentName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The current position marks the container's start. ReadOrigin needs it for the bounds test
    // and for the key's phase, so it is taken before the container is opened.
    ULONGLONG base = 0;
    if (const HRESULT hr = GetHandleFilePosition(file, &base); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return WithGafContainer(file, contentName, key, keyLength, E_FAIL,
                            [&](IGaf004Loader& loader) { return ReadOrigin(loader, file, base, index, origin); });
}

HRESULT Get4agPictureOrigin(POINT* origin, LPCSTR name, UINT index, const BYTE* key, UINT keyLength)
{
    return WithDataFile(name, [&](HANDLE file) {
        return Get4agPictureOriginFromHandle(origin, file, name, index, key, keyLength);
    });
}

HRESULT Find4agPictureByName(UINT* index, HANDLE file, LPCSTR contentName, LPCSTR wanted, bool wholeName,
                             const BYTE* key, UINT keyLength)
{
    if (!index || !IsOpenHandle(file) || !contentName || !wanted)
        return ReportError(SRC_LOC, E_INVALIDARG);
    bool found = false;
    const HRESULT hr = WithGafContainer(file, contentName, key, keyLength, E_FAIL, [&](IGaf004Loader& loader) {
        HRESULT read = S_OK;
        // The first match ends the search, so of two equal names the lower index wins. A picture
        // that cannot be read also ends it, with that error, even if a later one would match.
        for (UINT i = 0; SUCCEEDED(read) && !found && i < loader.GetPictureCount(); ++i) {
            GafPictureInfo info;
            char name[kNameTagSize];
            read = ReadPictureName(loader, i, &info, name);
            if (SUCCEEDED(read) && name[0] && PictureNameMatches(name, wanted, wholeName)) {
                *index = i;
                found = true;
            }
        }
        return read;
    });
    // Nothing matched though the container was read without error; *index is left as it was.
    if (SUCCEEDED(hr) && !found) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : \"%s\"", wanted);
        return E_NOT_FOUND;
    }
    return hr;
}

HRESULT Find4agPictureByNameInFile(UINT* index, LPCSTR name, LPCSTR wanted, bool wholeName, const BYTE* key,
                                   UINT keyLength)
{
    return WithDataFile(name, [&](HANDLE file) {
        return Find4agPictureByName(index, file, name, wanted, wholeName, key, keyLength);
    });
}

// ---- numbered backgrounds and bust-ups ----

bool GetBgPictureSize(UINT n, SIZE* size)
{
    return GetSetPictureSize(GCS_BACKGROUND_SET, n, false, size);
}

bool GetBustupPictureSize(UINT n, bool checkOrigin, SIZE* size)
{
    // Bust-ups can be required to carry an origin record; backgrounds are never checked for one.
    return GetSetPictureSize(GCS_BUSTUP_SET, n, checkOrigin, size);
}

HRESULT MakeBgFileName(LPSTR name, size_t size, UINT* index, UINT n)
{
    return MakeSetFileName(GCS_BACKGROUND_SET, name, size, index, n);
}

HRESULT MakeBustupFileName(LPSTR name, size_t size, UINT* index, UINT n)
{
    return MakeSetFileName(GCS_BUSTUP_SET, name, size, index, n);
}

HRESULT LoadBgPicture(CSSurface* surface, UINT n, bool create, SIZE* size, CEsMosaicArea* mosaic, DWORD* jobId,
                      D3DFORMAT format)
{
    return LoadSetPicture(GCS_BACKGROUND_SET, surface, n, create, size, mosaic, jobId, format);
}

HRESULT LoadBustupPicture(CSSurface* surface, UINT n, bool create, SIZE* size, CEsMosaicArea* mosaic, DWORD* jobId,
                          D3DFORMAT format)
{
    return LoadSetPicture(GCS_BUSTUP_SET, surface, n, create, size, mosaic, jobId, format);
}

// ---- tables of a container ----

HRESULT C4agContentsInfo::Load(HANDLE file, LPCSTR contentName, const BYTE* key, UINT keyLength)
{
    // The old entries go first and a failed load clears the new ones, so the table holds a whole
    // container or nothing.
    m_entries.clear();
    const HRESULT hr = WithGafContainer(file, contentName, key, keyLength, E_FAIL, [&](IGaf004Loader& loader) {
        // A container without pictures counts as damaged here, while CSTextureArray accepts it and
        // stays empty.
        if (loader.GetPictureCount() == 0)
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        try {
            for (UINT i = 0; i < loader.GetPictureCount(); ++i) {
                GafPictureInfo info;
                char name[kNameTagSize];
                if (const HRESULT read = ReadPictureName(loader, i, &info, name); FAILED(read))
                    return read;
                // Unnamed pictures get an entry too, so an entry's place in the vector equals its
                // picture index.
                m_entries.push_back(Entry{i, name, info.colour.width, info.colour.height});
            }
        } catch (const std::bad_alloc&) {
            // Caught inside the callback, so the exception does not pass through WithGafContainer
            // and the caller gets an HRESULT.
            return ReportError(SRC_LOC, E_OUTOFMEMORY);
        }
        return S_OK;
    });
    if (FAILED(hr))
        m_entries.clear();
    return hr;
}

int C4agContentsInfo::FindIndex(LPCSTR name, bool wholeName) const
{
    const Entry* entry = Find(name, wholeName);
    return entry ? static_cast<int>(entry->index) : -1;
}

// The result points into m_entries and is void after the next Load. With equal names the first is
// returned, and unnamed pictures are passed over.
const C4agContentsInfo::Entry* C4agContentsInfo::Find(LPCSTR name, bool wholeName) const
{
    if (!name)
        return ReportError(SRC_LOC, nullptr);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return !entry.name.empty() && PictureNameMatches(entry.name.c_str(), name, wholeName);
    });
    return found == m_entries.end() ? nullptr : &*found;
}

// Defined here, where Texture.h makes CSTexture a complete type, which unique_ptr needs in order
// to destroy the textures.
CSTextureArray::CSTextureArray() = default;
CSTextureArray::~CSTextureArray() = default;

void CSTextureArray::Release()
{
    m_textures.clear();
}

// Replaces the contents with `count` texture objects that hold no picture yet; LoadPicture fills
// them one by one. Pointers handed out earlier by GetTexture are void afterwards, and if memory
// runs out the array is left empty.
HRESULT CSTextureArray::Allocate(UINT count)
{
    if (count == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Release();
    try {
        m_textures.reserve(count);
        for (UINT i = 0; i < count; ++i)
            m_textures.push_back(std::make_unique<CSTexture>());
    } catch (const std::bad_alloc&) {
        Release();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    return S_OK;
}

// The array keeps ownership; the pointer lasts until the next Release, Allocate or load.
CSTexture* CSTextureArray::GetTexture(UINT index) const
{
    if (index >= m_textures.size()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : index=%u", index);
        return nullptr;
    }
    return m_textures[index].get();
}

// The slot must exist already, so Allocate comes first. The texture is created at the picture's
// size in the default format; on failure its contents are released but the slot stays.
HRESULT CSTextureArray::LoadPicture(IGaf004Loader& loader, UINT index, GafCancelPoll cancel, void* context)
{
    CSTexture* texture = GetTexture(index);
    if (!texture)
        return E_INVALIDARG;
    CPictureTarget target(texture);
    return DecodeOrRelease(loader, target, Placement{index, true, 0, 0, kFormatDefault, nullptr}, kCallerRules,
                           cancel, context, nullptr);
}

HRESULT CSTextureArray::LoadFromHandle(HANDLE file, LPCSTR contentName, GafCancelPoll cancel, void* context)
{
    // Released before the arguments are checked, so a refused call empties the array too.
    Release();
    if (!IsOpenHandle(file) || !contentName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = WithGafContainer(file, contentName, nullptr, 0, E_FAIL, [&](IGaf004Loader& loader) {
        const UINT count = loader.GetPictureCount();
        // Allocate refuses 0, so an empty container skips it and succeeds with no textures.
        HRESULT loaded = count > 0 ? Allocate(count) : S_OK;
        for (UINT i = 0; SUCCEEDED(loaded) && i < count; ++i)
            loaded = LoadPicture(loader, i, cancel, context);
        return loaded;
    });
    // All or nothing: a cancel at the third of five pictures also drops the two already loaded.
    if (FAILED(hr))
        Release();
    return hr;
}

HRESULT CSTextureArray::Load(CPartialFile& file, LPCSTR contentName, GafCancelPoll cancel, void* context)
{
    // LoadFromHandle reads from wherever the handle stands, so the file is first moved to its
    // beginning. A failed seek empties the array, as the other failures do.
    if (const HRESULT hr = file.Seek64(0, FILE_BEGIN); FAILED(hr)) {
        Release();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return LoadFromHandle(file.GetHandle(), contentName, cancel, context);
}
