/*
 * Encodes a rectangle as an 8-bit, non-interlaced PNG through libpng, asking one callback for each
 * pixel and sending the encoded bytes to another. Write checks its arguments, turns the rectangle
 * into a WriteJob, creates the libpng structures and leaves the encoding to RunWrite. Both work on
 * a Session in Write's frame, so Write can free the row and the structures whether RunWrite ends
 * normally or through the error jump. SetCallbacks must succeed before Write is called.
 */
#include "Lib/user/gaf004/PngWriter.h"

#include <cstdio>
#include <cstdlib>

#include <png.h>

#include "Lib/user/gaf004/PngLoader.h"
#include "Platform/Kernel/Kernel.h"

// As in the loader, the error handler leaves through png_longjmp and the frames
// it jumps over hold no C++ objects with destructors.

namespace {

// Lives outside the frame that calls setjmp, so `row` and `error` still hold their latest values
// after a jump.
struct Session {
    png_structp png;
    png_infop info;
    BYTE* row;
    CPngWriter::Sink sink;
    GafResult error;  // a failure of the write callback
};

void Debug(const char* format, png_const_charp message)
{
    char line[600];
    std::snprintf(line, sizeof line, format, message);
    OutputDebugStringA(line);
}

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    Debug("CPngWriter : PngError : \"%s\"\n", message);
    // libpng does not allow an error handler to return; the jump lands at the setjmp in RunWrite.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp message)
{
    Debug("CPngWriter : PngWarning : \"%s\"\n", message);
}

// libpng's write hook has no result to return, so the failure is stored before png_error jumps
// away, and RunWrite can return the callback's own code.
void WriteData(png_structp png, png_bytep data, size_t length)
{
    Session& session = *static_cast<Session*>(png_get_io_ptr(png));
    // The callback takes a UINT length: a longer block would be cut by the cast, so it fails
    // without a call.
    const GafResult result = length > 0xFFFFFFFFu ? GAF_E_WRITE
                                                  : session.sink.write(data, static_cast<UINT>(length),
                                                                       GAF_STATE_IDLE, session.sink.context);
    if (result != GAF_OK) {
        ReportGafResult(SRC_LOC, result);
        session.error = result;
        png_error(png, "write error");
    }
}

// Nothing is buffered on this side.
void FlushData(png_structp) {}

struct WriteJob {
    LONG left;
    LONG top;
    UINT width;
    UINT height;
    UINT colorType;
    UINT bytesPerPixel;
    PngPixelSource source;
    void* context;
};

GafResult RunWrite(Session& session, const WriteJob& job)
{
    // A stored callback failure was already reported by WriteData; otherwise libpng itself raised
    // the error and it is reported here.
    if (setjmp(png_jmpbuf(session.png)))
        return session.error != GAF_OK ? session.error : ReportError(SRC_LOC, GAF_E_PNG_LIBRARY);
    png_set_write_fn(session.png, &session, WriteData, FlushData);
    png_set_IHDR(session.png, session.info, job.width, job.height, 8, static_cast<int>(job.colorType),
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One unpadded row: 160 RGB pixels take 480 bytes. It is kept in the session because a jump
    // skips the rest of this function.
    session.row = static_cast<BYTE*>(std::malloc(static_cast<size_t>(job.width) * job.bytesPerPixel));
    if (!session.row)
        return ReportError(SRC_LOC, GAF_E_OUTOFMEMORY);
    png_write_info(session.png, session.info);
    // The source gets the loop's own counters by reference, so it must leave x and y as they are.
    // They count from 0 inside the rectangle.
    PngWriterPixel pixel{job.width, job.height, 0, 0, job.left, job.top, {0, 0, 0, 0}};
    for (pixel.y = 0; pixel.y < job.height; ++pixel.y) {
        BYTE* out = session.row;
        for (pixel.x = 0; pixel.x < job.width; ++pixel.x) {
            job.source(pixel, job.context);
            for (UINT c = 0; c < job.bytesPerPixel; ++c)
                *out++ = pixel.channels[c];
        }
        png_write_row(session.png, session.row);
    }
    png_write_end(session.png, nullptr);
    return GAF_OK;
}

}  // namespace

GafResult CPngWriter::SetCallbacks(GafPngWriteCallback write, void* context)
{
    if (!write)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    m_sink = {write, context};
    return GAF_OK;
}

GafResult CPngWriter::Write(const RECT* rectangle, PngPixelSource source, void* context, UINT colorType)
{
    if (!m_sink.write)
        return ReportError(SRC_LOC, GAF_E_NO_CALLBACKS);
    if (!rectangle || !source)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    // A palette image would need a palette chunk, which is not written here, so it is refused like
    // an unknown type.
    const UINT bytesPerPixel = colorType == GAF_PNG_PALETTE ? 0 : GafPngBytesPerPixel(colorType);
    if (!bytesPerPixel)
        return ReportError(SRC_LOC, GAF_E_UNSUPPORTED_PNG);
    if (rectangle->left >= rectangle->right || rectangle->top >= rectangle->bottom)
        return ReportError(SRC_LOC, GAF_E_EMPTY_RECT);
    // Widened before subtracting: from -2000000000 to 2000000000 is 4000000000, too much for a
    // LONG but not for a UINT.
    const WriteJob job{rectangle->left,
                       rectangle->top,
                       static_cast<UINT>(static_cast<LONGLONG>(rectangle->right) - rectangle->left),
                       static_cast<UINT>(static_cast<LONGLONG>(rectangle->bottom) - rectangle->top),
                       colorType,
                       bytesPerPixel,
                       source,
                       context};
    Session session{};
    session.sink = m_sink;
    session.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    if (!session.png)
        return ReportError(SRC_LOC, GAF_E_PNG_WRITER);
    session.info = png_create_info_struct(session.png);
    const GafResult result = session.info ? RunWrite(session, job) : ReportError(SRC_LOC, GAF_E_PNG_INFO);
    // Still null when RunWrite did not get as far as the allocation; free accepts that.
    std::free(session.row);
    png_destroy_write_struct(&session.png, session.info ? &session.info : nullptr);
    return result;
}

GafResult CreatePngWriter(DWORD version, IPngWriter** writer)
{
    return CreateGafObject<CPngWriter>(version, writer);
}
