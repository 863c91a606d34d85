/*
 * Moves pictures between a surface and a PNG stream at a file handle's current position. For
 * writing, the PNG writer pulls pixels through NextPixel and hands encoded bytes to WriteToFile,
 * and both callbacks share one PixelSource. For reading, the loader takes bytes through
 * ReadFromFile and RestartStream over a StreamSource and decodes straight into the locked surface.
 * The surface stays locked only around the encode or decode, and a GafResult becomes an HRESULT on
 * the way out.
 */
#include "Common/SaveControl/ThumbnailPng.h"

#include <algorithm>

#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/PixelFormatInfo.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/Utilitys/Gaf004Utility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/user/gaf004/PngLoader.h"
#include "Lib/user/gaf004/PngWriter.h"
#include "Platform/Kernel/Kernel.h"

namespace {

HRESULT Refuse(const SourceLocation& where, const HRESULT hr)
{
    ReportMessage(where, REPORT_ERROR, "error");
    return hr;
}

// The context of both writer callbacks. bits and pitch hold only while the surface is locked;
// masks, position and shift run in the order red, green, blue.
struct PixelSource {
    HANDLE file;
    const BYTE* bits;
    LONG pitch;
    UINT bytesPerPixel;
    DWORD masks[3];
    BYTE position[3];
    BYTE shift[3];
    // Where the next pixel is read; NextPixel sets it at the start of a row and moves it on.
    const BYTE* at;
};

GafResult WriteToFile(const BYTE* const buffer, const UINT count, UINT, void* const context)
{
    DWORD written = 0;
    // WriteFile can succeed with fewer bytes than asked for, so the count is checked as well.
    if (!WriteFile(static_cast<PixelSource*>(context)->file, buffer, count, &written, nullptr) || written != count)
        return ReportGafError(SRC_LOC, GAF_E_WRITE);
    return GAF_OK;
}

void NextPixel(PngWriterPixel& pixel, void* const context)
{
    PixelSource& source = *static_cast<PixelSource*>(context);
    // The address is worked out only at the start of a row, so the pixels of a row must be asked
    // for from left to right. With top 10, y 2, left 4, a pitch of 256 and 4 bytes per pixel, it
    // is 12 * 256 + 4 * 4 = 3088 bytes in. The 64-bit product also allows a negative pitch.
    if (pixel.x == 0)
        source.at = source.bits + LONGLONG(pixel.top + LONG(pixel.y)) * source.pitch +
                    size_t(pixel.left) * source.bytesPerPixel;
    const DWORD value = LoadLeN(source.at, source.bytesPerPixel);
    // Brings the channel down to bit 0, then up to the top of a byte. A red mask of 0xF800 with
    // position 11 and shift 3 turns full red into 31 and then 248, not 255.
    for (int c = 0; c < 3; ++c)
        pixel.channels[c] = static_cast<BYTE>(((value & source.masks[c]) >> source.position[c]) << source.shift[c]);
    pixel.channels[3] = 255;
    source.at += source.bytesPerPixel;
}

struct StreamSource {
    HANDLE file;
    // The PNG need not begin at the start of the file, so a restart goes back to this absolute
    // position.
    ULONGLONG start;
};

GafResult ReadFromFile(BYTE* const buffer, const UINT count, UINT, void* const context)
{
    DWORD read = 0;
    // At the end of a file ReadFile succeeds with a short count, which here means a cut-off
    // picture.
    if (!ReadFile(static_cast<StreamSource*>(context)->file, buffer, count, &read, nullptr) || read != count)
        return ReportGafError(SRC_LOC, GAF_E_READ);
    return GAF_OK;
}

GafResult RestartStream(void* const context)
{
    const StreamSource& source = *static_cast<StreamSource*>(context);
    LARGE_INTEGER offset{};
    offset.QuadPart = static_cast<LONGLONG>(source.start);
    if (!SetFilePointerEx(source.file, offset, nullptr, FILE_BEGIN))
        return ReportGafError(SRC_LOC, GAF_E_SEEK);
    return GAF_OK;
}

HRESULT Mapped(const SourceLocation& where, const GafResult code)
{
    return ReportHResult(GafResultToHResult(code), where, REPORT_ERROR, "error");
}

}  // namespace

HRESULT WriteSurfacePng(const HANDLE file, CSurface* const surface, const RECT* const rectangle)
{
    if (file == INVALID_HANDLE_VALUE || !file || !surface)
        return Refuse(SRC_LOC, E_INVALIDARG);
    RECT area{0, 0, LONG(surface->GetWidth()), LONG(surface->GetHeight())};
    if (rectangle) {
        // On a 640x480 surface, {-10, 20, 700, 100} becomes {0, 20, 640, 100}. A rectangle wholly
        // to the right, with left 700, gets right 640 and falls to the next test.
        area.left = std::max(rectangle->left, area.left);
        area.top = std::max(rectangle->top, area.top);
        area.right = std::min(rectangle->right, area.right);
        area.bottom = std::min(rectangle->bottom, area.bottom);
    }
    if (area.left >= area.right || area.top >= area.bottom)
        return Refuse(SRC_LOC, E_INVALID_DATA);
    PixelFormatInfo info;
    if (!GetPixelFormatInfo(surface->GetFormat(), &info))
        return Refuse(SRC_LOC, E_INVALID_DATA);
    PixelSource source{file, nullptr, 0, info.bytesPerPixel, {info.redMask, info.greenMask, info.blueMask}, {}, {},
                       nullptr};
    for (int c = 0; c < 3; ++c)
        AnalyzeChannelMask(source.masks[c], info.bytesPerPixel, &source.shift[c], &source.position[c], nullptr);

    IPngWriter* writer = nullptr;
    GafResult code = CreatePngWriter(GAF_INTERFACE_VERSION, &writer);
    if (code != GAF_OK)
        return Mapped(SRC_LOC, code);
    code = writer->SetCallbacks(WriteToFile, &source);
    HRESULT hr = S_OK;
    void* bits = nullptr;
    INT pitch = 0;
    if (code == GAF_OK) {
        // The whole surface is locked, not the area, because NextPixel adds the area's left and
        // top itself.
        hr = surface->LockRect(nullptr, 0, &bits, &pitch);
        if (SUCCEEDED(hr)) {
            source.bits = static_cast<const BYTE*>(bits);
            source.pitch = pitch;
            code = writer->Write(&area, NextPixel, &source, GAF_PNG_RGBA);
            const HRESULT unlocked = surface->UnlockRect();
            // An encode error outranks the result of the unlock, which counts only after a good
            // encode.
            if (code == GAF_OK)
                hr = unlocked;
        }
    }
    ReleaseGafInterface(writer);
    // When the lock failed, code is still GAF_OK and the failure is in hr.
    if (code != GAF_OK)
        return Mapped(SRC_LOC, code);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT ReadSurfacePng(CSurface* const surface, const HANDLE file)
{
    if (!surface || file == INVALID_HANDLE_VALUE || !file)
        return Refuse(SRC_LOC, E_INVALIDARG);
    StreamSource stream{file, 0};
    HRESULT hr = GetHandleFilePosition(file, &stream.start);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CPngLoader loader;
    GafResult code = loader.SetCallbacks(ReadFromFile, RestartStream, &stream);
    if (code == GAF_OK)
        code = loader.ReadHeader();
    if (code != GAF_OK)
        return Mapped(SRC_LOC, code);
    // Nothing set in the row destination tells the loader how large the surface is, so the sizes
    // are compared before any row is decoded.
    if (surface->GetWidth() < loader.GetWidth() || surface->GetHeight() < loader.GetHeight())
        return Refuse(SRC_LOC, E_INVALID_DATA);
    PixelFormatInfo info;
    if (!GetPixelFormatInfo(surface->GetFormat(), &info))
        return Refuse(SRC_LOC, E_FAIL);

    void* bits = nullptr;
    INT pitch = 0;
    hr = surface->LockRect(nullptr, 0, &bits, &pitch);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    GafRowDestination row{};
    row.size = GAF_ROW_DESTINATION_SIZE;
    row.bits = static_cast<BYTE*>(bits);
    row.pitch = pitch;
    row.kind = GAF_ROW_MASKED;
    row.bytesPerPixel = info.bytesPerPixel;
    row.masks[GAF_RED] = info.redMask;
    row.masks[GAF_GREEN] = info.greenMask;
    row.masks[GAF_BLUE] = info.blueMask;
    row.masks[GAF_ALPHA] = info.alphaMask;
    row.alphaSource = -1;
    code = loader.DecodeRows(&row, 1, nullptr, nullptr);
    // Unlocked before the decode result is looked at, so a broken picture does not leave the
    // surface locked.
    hr = surface->UnlockRect();
    if (code != GAF_OK)
        return Mapped(SRC_LOC, code);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}
