/*
 * Connects the picture library to the game's surfaces, files and HRESULTs. Opening a container
 * runs in a fixed order: content key, header, owner tag check, owner key. The mosaic loaders
 * narrow down step by step, from path to handle to opened loader, and the last step reads the
 * chunk and fills the target set. Saving a PNG works through two callbacks that share one
 * SurfacePixelSource: the writer pulls pixels from the locked surface and pushes encoded bytes to
 * the file.
 */
#include "Common/Utilitys/Gaf004Utility.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/GameConstString.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MosaicArea.h"
#include "Lib/app/MosaicAreaEs.h"
#include "Lib/user/gaf004/GafKey.h"
#include "Lib/user/gaf004/PngWriter.h"
#include "Platform/Kernel/Kernel.h"

namespace {

constexpr HRESULT kFail = E_FAIL;
constexpr HRESULT kDamaged = E_DAMAGED_DATA;

// Indexed by the code.
constexpr HRESULT kHResults[GAF_RESULT_LAST + 1] = {
    S_OK,                                  // 0
    kFail,                                 // 1
    E_OUTOFMEMORY,                         // 2
    kFail,                                 // 3
    E_INVALIDARG,                          // 4
    E_INVALID_DATA,                        // 5
    HRESULT_FROM_WIN32(110),               // 6 ERROR_OPEN_FAILED
    kDamaged,                              // 7
    kDamaged,                              // 8
    kDamaged,                              // 9
    HRESULT_FROM_WIN32(ERROR_READ_FAULT),  // 10
    HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), // 11
    kFail,                                 // 12
    kFail,                                 // 13
    kFail,                                 // 14
    kFail,                                 // 15
    E_OBJECT_MISSING,                      // 16
    kDamaged,                              // 17
    kFail,                                 // 18
    kDamaged,                              // 19
    E_USER_CANCELLED,                      // 20
    HRESULT_FROM_WIN32(25),                // 21 ERROR_SEEK
    kFail,                                 // 22
    kFail,                                 // 23
    kDamaged,                              // 24
    kFail,                                 // 25
    kDamaged,                              // 26
    kFail,                                 // 27
    kFail,                                 // 28
    kFail,                                 // 29
    kDamaged,                              // 30
    kDamaged,                              // 31
    kDamaged,                              // 32
    kFail,                                 // 33
    kDamaged,                              // 34
    kDamaged,                              // 35
    kDamaged,                              // 36
    kFail,                                 // 37
    E_NOTIMPL,                             // 38
    E_ACCESSDENIED,                        // 39
    E_SHARING_VIOLATION,                   // 40
    E_FILE_NOT_FOUND,                      // 41
    E_PATH_NOT_FOUND,                      // 42
};

// A failed library call: reported with its line, as an HRESULT.
HRESULT GafFailure(const SourceLocation& where, GafResult code)
{
    ReportGafResult(where, code);
    return GafResultToHResult(code);
}

// What the PNG writer's pixel source reads the locked surface through.
struct SurfacePixelSource {
    HANDLE file;
    const BYTE* bits;
    // Signed, and widened to ptrdiff_t in the row arithmetic, so a negative pitch also addresses
    // rows correctly.
    INT pitch;
    UINT bytesPerPixel;
    DWORD masks[3];
    // For a channel, position is the right shift that brings its masked bits down to bit 0, and
    // shift is the left shift that then moves them to the top of a byte.
    BYTE position[3];
    BYTE shift[3];
    // The next pixel to read; ReadSurfacePixel sets it at the start of a row and moves it on after
    // a pixel.
    const BYTE* current;
};

GafResult WriteToFile(const BYTE* buffer, UINT count, UINT, void* context)
{
    const SurfacePixelSource& source = *static_cast<const SurfacePixelSource*>(context);
    DWORD written = 0;
    // A call that succeeds but stores fewer bytes than asked would leave a hole in the stream, so
    // it counts as a write error.
    if (!WriteFile(source.file, buffer, count, &written, nullptr) || written < count)
        return ReportError(SRC_LOC, GAF_E_WRITE);
    return GAF_OK;
}

void ReadSurfacePixel(PngWriterPixel& pixel, void* context)
{
    SurfacePixelSource& source = *static_cast<SurfacePixelSource*>(context);
    // The address is worked out at x 0 and merely advanced afterwards, so the pixels of a row must
    // be asked for from left to right. With top 5, y 2, left 10, a pitch of 1024 and 4 bytes per
    // pixel, the row starts at 7 * 1024 + 40 = 7208.
    if (pixel.x == 0)
        source.current = source.bits + static_cast<ptrdiff_t>(pixel.top + static_cast<LONG>(pixel.y)) * source.pitch +
                         static_cast<ptrdiff_t>(pixel.left) * source.bytesPerPixel;
    DWORD value = 0;
    // The first byte is the lowest: the bytes 0x1F, 0xF8 give 0xF81F.
    for (UINT i = 0; i < source.bytesPerPixel; ++i)
        value |= static_cast<DWORD>(source.current[i]) << (8 * i);
    // With mask 0xF800, position 11 and shift 3, the value 0xF81F gives 0xF800, then 31, then 248.
    for (int c = 0; c < 3; ++c)
        pixel.channels[c] = static_cast<BYTE>(((value & source.masks[c]) >> source.position[c]) << source.shift[c]);
    pixel.channels[3] = 255;
    source.current += source.bytesPerPixel;
}

struct GafInterfaceRelease {
    // The writer comes from the library's factory, so it goes back through the library's release
    // function instead of delete.
    void operator()(IGafInterface* object) const { ReleaseGafInterface(object); }
};

}  // namespace

HRESULT GafResultToHResult(GafResult code)
{
    return code <= GAF_RESULT_LAST ? kHResults[code] : kFail;
}

bool IsGafOwnerTagAccepted(LPCSTR ownerTag)
{
    if (ownerTag && (std::strcmp(ownerTag, GAF_OWNER_TAG_EDITION) == 0 || std::strcmp(ownerTag, GAF_OWNER_TAG_SHARED) == 0))
        return true;
    return ReportError(SRC_LOC, false);
}

// The text is one byte longer than the descriptor and zeroed first, so the byte after the copy
// ends the string.
GafOwnerTag::GafOwnerTag(const GafHeader& header) : text{}
{
    // The descriptor block need not hold a terminator of its own.
    std::memcpy(text, header.descriptor, sizeof header.descriptor);
}

// A failure return leaves the loader as it is; WithGafContainer closes it on success and failure
// alike.
HRESULT OpenGafContainer(IGaf004Loader& loader, HANDLE file, LPCSTR contentName, const BYTE* key, UINT keyLength,
                         HRESULT refusedTag)
{
    // Declared outside the branch because key may point into it until OpenHandle has run.
    BYTE contentKey[GAF_KEY_MAX];
    if (!key) {
        if (!contentName)
            return ReportError(SRC_LOC, E_INVALIDARG);
        // A made key brings its own length, so the caller's keyLength is ignored when key is null.
        keyLength = MakeContentKey(contentName, contentKey);
        key = contentKey;
    }
    if (const GafResult result = loader.OpenHandle(file, key, keyLength))
        return GafFailure(SRC_LOC, result);
    GafHeader header{};
    header.size = GAF_HEADER_SIZE;
    if (const GafResult result = loader.GetHeader(&header))
        return GafFailure(SRC_LOC, result);
    const GafOwnerTag ownerTag(header);
    // The tag read from the header also becomes the owner key below, so it has to pass this check
    // before SetKey.
    if (!IsGafOwnerTagAccepted(ownerTag.text))
        return refusedTag;
    BYTE ownerKey[GAF_KEY_MAX];
    if (const GafResult result = loader.SetKey(ownerKey, MakeGafKey(ownerTag.text, ownerKey)))
        return GafFailure(SRC_LOC, result);
    return S_OK;
}

HRESULT GetGafPictureInfo(IGaf004Loader& loader, UINT index, GafPictureInfo* info)
{
    *info = GafPictureInfo{};
    info->size = GAF_PICTURE_INFO_SIZE;
    if (const GafResult result = loader.GetPictureInfo(index, info))
        return GafFailure(SRC_LOC, result);
    return S_OK;
}

// Everything that can be refused early, and the creation of the writer, comes before the lock, so
// those returns have no surface to unlock.
HRESULT SaveSurfaceAsPng(HANDLE file, CSurface* surface, const RECT* rectangle)
{
    if (!file || file == INVALID_HANDLE_VALUE || !surface)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const LONG width = static_cast<LONG>(surface->GetWidth());
    const LONG height = static_cast<LONG>(surface->GetHeight());
    RECT area{0, 0, width, height};
    // On a 640 x 480 surface, the rectangle (-10, 20, 700, 100) becomes (0, 20, 640, 100).
    if (rectangle)
        area = RECT{std::max(rectangle->left, LONG{0}), std::max(rectangle->top, LONG{0}), std::min(rectangle->right, width),
                    std::min(rectangle->bottom, height)};
    // A rectangle wholly outside the surface ends up inverted by the clipping, for example left
    // 700 with right 640, and is refused here along with empty ones.
    if (area.left >= area.right || area.top >= area.bottom)
        return ReportError(SRC_LOC, E_INVALID_DATA);
    PixelFormatInfo format{};
    if (!GetPixelFormatInfo(surface->GetFormat(), &format))
        return ReportError(SRC_LOC, E_INVALID_DATA);
    SurfacePixelSource source{};
    source.file = file;
    source.bytesPerPixel = format.bytesPerPixel;
    const DWORD masks[3] = {format.redMask, format.greenMask, format.blueMask};
    for (int c = 0; c < 3; ++c) {
        source.masks[c] = masks[c];
        // Done once per channel here, so the pixel callback has nothing but masks and shifts to
        // apply.
        AnalyzeChannelMask(masks[c], format.bytesPerPixel, &source.shift[c], &source.position[c], nullptr);
    }

    IPngWriter* made = nullptr;
    if (const GafResult result = CreatePngWriter(GAF_INTERFACE_VERSION, &made))
        return GafFailure(SRC_LOC, result);
    const std::unique_ptr<IPngWriter, GafInterfaceRelease> writer(made);
    // The same source is the context of both callbacks; it must stay alive and unmoved until Write
    // returns.
    if (const GafResult result = writer->SetCallbacks(WriteToFile, &source))
        return GafFailure(SRC_LOC, result);
    void* bits = nullptr;
    INT pitch = 0;
    // The whole surface is locked, not the area, because ReadSurfacePixel adds left and top
    // itself.
    if (const HRESULT hr = surface->LockRect(nullptr, 0, &bits, &pitch); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    source.bits = static_cast<const BYTE*>(bits);
    source.pitch = pitch;
    const GafResult result = writer->Write(&area, ReadSurfacePixel, &source, GAF_PNG_RGBA);
    // Unlocking comes before the result is looked at, so a failed write does not leave the surface
    // locked.
    surface->UnlockRect();
    if (result)
        return GafFailure(SRC_LOC, result);
    return S_OK;
}

HRESULT LoadMosaicAreas(IGaf004Loader& loader, UINT index, CEsMosaicArea* target)
{
    if (!target)
        return ReportError(SRC_LOC, E_INVALIDARG);
    GafPictureInfo info;
    if (const HRESULT hr = GetGafPictureInfo(loader, index, &info); FAILED(hr))
        return hr;
    const DWORD length = info.directory.mosaic.length;
    if (length == 0) {
        // Without this, the areas of a previously loaded picture would stay in the target.
        target->Clear();
        return S_FALSE;
    }
    // The nothrow form gives null for a length that cannot be allocated, which becomes an error
    // code instead of an exception.
    const std::unique_ptr<BYTE[]> chunk(new (std::nothrow) BYTE[length]);
    if (!chunk)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    if (const GafResult result = loader.ReadChunkRaw(index, chunk.get(), length))
        return GafFailure(SRC_LOC, result);
    // The block is parsed into a local list, so the target is untouched until the whole list has
    // been accepted.
    CMosaicArea areas;
    // The list keeps nothing of a damaged block; an empty set would conceal nothing.
    if (areas.LoadFromMemory(chunk.get(), length) != MOSAIC_OK)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // One area of another kind is enough to refuse the whole picture; the rest are not taken over
    // without it.
    const bool unsupported = std::any_of(areas.Entries().begin(), areas.Entries().end(),
                                         [](const MosaicAreaEntry& entry) { return entry.kind != MOSAIC_KIND_CENTRED; });
    if (unsupported) {
        // This call logs its text and returns at once, so loading does not wait for an answer.
        DebugMessageBox(SRC_LOC, nullptr, 0x10, GetGameConstString(GCS_GAME_TITLE),
                        "モザイク情報にサポートしない形状が含まれています。: index=%u  size=%u\n", index, length);
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    }
    if (target->SetFromMosaicArea(&areas, nullptr) != MOSAIC_OK)
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

HRESULT LoadMosaicAreasFromHandle(HANDLE file, UINT index, const BYTE* key, UINT keyLength, CEsMosaicArea* target)
{
    // The key is required here because no content name is passed on from which one could be made.
    if (!target || !key)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A refused owner tag comes back as E_FAIL.
    return WithGafContainer(file, nullptr, key, keyLength, E_FAIL,
                            [&](IGaf004Loader& loader) { return LoadMosaicAreas(loader, index, target); });
}

HRESULT LoadMosaicAreasFromFile(LPCSTR path, UINT index, const BYTE* key, UINT keyLength, CEsMosaicArea* target)
{
    if (!target || !path)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CRWFile file;
    if (const HRESULT hr = file.Open(path, true, false, false); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    BYTE contentKey[GAF_KEY_MAX];
    if (!key) {
        // From here on key is not null, as LoadMosaicAreasFromHandle demands.
        keyLength = MakeContentKey(path, contentKey);
        key = contentKey;
    }
    // The file object lives until this call returns, so the handle stays open while the container
    // is read.
    return LoadMosaicAreasFromHandle(file.GetHandle(), index, key, keyLength, target);
}
