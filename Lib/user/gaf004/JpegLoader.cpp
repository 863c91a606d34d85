/*
 * Decodes JPEG streams through libjpeg, pulling bytes from the owner's callbacks and giving out
 * either single pixels or whole rows. The three public operations each build a zeroed session in
 * their own frame, let one function set the jump target and run the library, then destroy the
 * decompressor on success and failure alike. During the run libjpeg calls back into the source
 * functions, which restart the stream and refill a small buffer. A library error or a failed read
 * comes back through the jump as the single code 33, while the read callback's own code is only
 * logged.
 */
#include "Lib/user/gaf004/JpegLoader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "Platform/Kernel/Kernel.h"

// libjpeg leaves a failed call through error_exit, which jumps back to the
// operation. The frames it jumps over (the library and the source callbacks
// below) hold no C++ objects with destructors.

namespace {

constexpr UINT kSourceBufferSize = 4096;

// The library knows only `base`; ErrorExit casts that pointer back to reach `jump`, so `base` has
// to stay the first member.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Here too `base` must stay first, because SourceOf casts info->src back to this type. The buffer
// comes from libjpeg's permanent pool and goes away with the decompressor.
struct SourceManager {
    jpeg_source_mgr base;
    CJpegLoader::Source callbacks;
    JOCTET* buffer;
    bool anythingRead;
};

// One decompressor with its managers; it lives in the frame that calls the
// setjmp function, so nothing of it is lost by the jump.
struct Session {
    jpeg_decompress_struct info;
    ErrorManager error;
    SourceManager source;
};

SourceManager& SourceOf(j_decompress_ptr info)
{
    return *reinterpret_cast<SourceManager*>(info->src);
}

// Replaces libjpeg's printing to stderr. The 16 spare characters cover the ten of the prefix, the
// newline and the terminator, so a message of full length still fits.
void OutputMessage(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    char line[JMSG_LENGTH_MAX + 16];
    std::snprintf(line, sizeof line, "libjpeg : %s\n", message);
    OutputDebugStringA(line);
}

// The library expects this handler not to return. The value 1 makes setjmp answer non-zero, which
// selects the failure branch in the Run functions.
[[noreturn]] void ErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// libjpeg calls this when it starts reading the header. Leaving zero bytes in the buffer forces a
// FillInputBuffer call before the first byte is used, so nothing is read ahead of the restart.
void InitSource(j_decompress_ptr info)
{
    SourceManager& source = SourceOf(info);
    source.anythingRead = false;
    source.base.next_input_byte = source.buffer;
    source.base.bytes_in_buffer = 0;
    const GafResult result = source.callbacks.restart(source.callbacks.context);
    if (result != GAF_OK) {
        ReportGafResult(SRC_LOC, result);
        ERREXIT(info, JERR_FILE_READ);
    }
}

boolean FillInputBuffer(j_decompress_ptr info)
{
    SourceManager& source = SourceOf(info);
    // The size goes in as the buffer's capacity and comes back as the number of bytes delivered;
    // zero means the end of the stream.
    UINT size = kSourceBufferSize;
    const GafResult result = source.callbacks.read(source.buffer, &size, source.callbacks.context);
    if (result != GAF_OK) {
        ReportGafResult(SRC_LOC, result);
        ERREXIT(info, JERR_FILE_READ);
    }
    // bytes_in_buffer must not exceed the real buffer, whatever count the callback reports.
    if (size > kSourceBufferSize)
        size = kSourceBufferSize;
    if (size == 0) {
        // An empty stream is an error, but one that ends after some data is only warned about, so
        // the rows decoded so far are kept and the decode can finish.
        if (!source.anythingRead)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // A cut stream ends with the end-of-image marker supplied.
        WARNMS(info, JWRN_JPEG_EOF);
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        size = 2;
    } else {
        source.anythingRead = true;
    }
    source.base.next_input_byte = source.buffer;
    source.base.bytes_in_buffer = size;
    return TRUE;
}

// Skips across buffer borders by refilling. With 1000 bytes buffered and 5000 to skip, the first
// 1000 are used up, a full refill brings 4096, and the pointer moves on by 4000, leaving 96. Past
// the end of the stream each refill still supplies two bytes, so the loop ends.
void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& source = *info->src;
    while (count > static_cast<long>(source.bytes_in_buffer)) {
        count -= static_cast<long>(source.bytes_in_buffer);
        FillInputBuffer(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release here, but jpeg_finish_decompress calls this pointer, so it has to be set.
void TermSource(j_decompress_ptr) {}

// Runs before the setjmp and makes no call that can fail. The error manager must be in place
// first, since jpeg_create_decompress may already report through it.
void PrepareSession(Session& session, const CJpegLoader::Source& callbacks)
{
    session.info.err = jpeg_std_error(&session.error.base);
    session.error.base.error_exit = ErrorExit;
    session.error.base.output_message = OutputMessage;
    session.source.callbacks = callbacks;
}

// Creates the decompressor and reads the header; called after the setjmp.
void StartSession(Session& session)
{
    // This call clears the struct except for the error manager, so the source can be attached only
    // afterwards, and the pool for its buffer does not exist before it.
    jpeg_create_decompress(&session.info);
    SourceManager& source = session.source;
    source.buffer = static_cast<JOCTET*>((*session.info.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&session.info), JPOOL_PERMANENT, kSourceBufferSize));
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillInputBuffer;
    source.base.skip_input_data = SkipInputData;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;
    session.info.src = &source.base;
    jpeg_read_header(&session.info, TRUE);
}


struct HeaderValues {
    UINT width;
    UINT height;
    UINT colorSpace;
    bool progressive;
};

// The values are filled only once the whole header has been read, so after a jump the caller still
// holds the zeros it passed in.
GafResult RunHeader(Session& session, HeaderValues& values)
{
    if (setjmp(session.error.jump))
        return ReportError(SRC_LOC, GAF_E_JPEG_LIBRARY);
    StartSession(session);
    values.width = session.info.image_width;
    values.height = session.info.image_height;
    values.colorSpace = static_cast<UINT>(session.info.out_color_space);
    values.progressive = session.info.progressive_mode != 0;
    return GAF_OK;
}

bool IsGrey(const Session& session)
{
    return session.info.out_color_space == JCS_GRAYSCALE;
}

// Starts decompressing and allocates the one output row; only grey and RGB output can be decoded.
GafResult StartOutput(Session& session, JSAMPROW* row)
{
    // The header read has already chosen the output space: grey stays grey and YCbCr becomes RGB,
    // whereas a CMYK picture stays CMYK and is refused with 31 here.
    if (session.info.out_color_space != JCS_GRAYSCALE && session.info.out_color_space != JCS_RGB)
        return ReportError(SRC_LOC, GAF_E_PLANE_KIND);
    jpeg_start_decompress(&session.info);
    // One row in bytes: an RGB picture 640 wide needs 640 * 3 = 1920. The image pool owns the row,
    // so no path has to free it.
    const JDIMENSION size = session.info.output_width * static_cast<JDIMENSION>(session.info.output_components);
    *row = (*session.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&session.info), JPOOL_IMAGE, size, 1)[0];
    return GAF_OK;
}

struct RowJob {
    GafRowDestination* destinations;
    UINT count;
    GafCancelPoll cancel;
    void* context;
};

// Reads one row at a time and offers it to all destinations before the next. Returning early on
// cancel or a writer failure is fine without jpeg_finish_decompress, because DecodeRows destroys
// the decompressor. Rows written by then stay in the destinations.
GafResult RunRows(Session& session, const RowJob& job)
{
    if (setjmp(session.error.jump))
        return ReportError(SRC_LOC, GAF_E_JPEG_LIBRARY);
    StartSession(session);
    if (GafCancelled(job.cancel, job.context, SRC_LOC))
        return GAF_E_CANCELLED;
    JSAMPROW row = nullptr;
    if (const GafResult result = StartOutput(session, &row))
        return result;
    const GafRowLayout layout = IsGrey(session) ? GafRowLayout::Grey : GafRowLayout::Rgb;
    while (session.info.output_scanline < session.info.output_height) {
        if (GafCancelled(job.cancel, job.context, SRC_LOC))
            return GAF_E_CANCELLED;
        // Taken before the read, since jpeg_read_scanlines advances output_scanline.
        const UINT y = session.info.output_scanline;
        jpeg_read_scanlines(&session.info, &row, 1);
        for (UINT i = 0; i < job.count; ++i) {
            const GafResult result =
                WriteGafRow(layout, job.destinations[i], row, y, session.info.image_width, nullptr);
            if (result != GAF_OK)
                return result;
        }
    }
    jpeg_finish_decompress(&session.info);
    return GAF_OK;
}

struct PixelJob {
    GafPixelConsumer consumer;
    void* context;
};

// Calls the consumer from left to right, top to bottom. JPEG has no alpha, so the 0xFF set at the
// start holds for every pixel.
GafResult RunPixels(Session& session, const PixelJob& job)
{
    if (setjmp(session.error.jump))
        return ReportError(SRC_LOC, GAF_E_JPEG_LIBRARY);
    StartSession(session);
    JSAMPROW row = nullptr;
    if (const GafResult result = StartOutput(session, &row))
        return result;
    GafPixel pixel{session.info.output_width, session.info.output_height, 0, 0, 0, 0, 0, 0xFF};
    const bool grey = IsGrey(session);
    while (session.info.output_scanline < session.info.output_height) {
        pixel.y = session.info.output_scanline;
        jpeg_read_scanlines(&session.info, &row, 1);
        const JSAMPLE* sample = row;
        for (pixel.x = 0; pixel.x < pixel.width; ++pixel.x) {
            pixel.red = sample[0];
            // A grey row has one sample per pixel, which feeds all three colours; an RGB row has
            // three, and the step below matches.
            pixel.green = grey ? sample[0] : sample[1];
            pixel.blue = grey ? sample[0] : sample[2];
            sample += grey ? 1 : 3;
            job.consumer(pixel, job.context);
        }
    }
    jpeg_finish_decompress(&session.info);
    return GAF_OK;
}

}  // namespace

GafResult CJpegLoader::SetCallbacks(GafJpegReadCallback read, GafRestartCallback restart, void* context)
{
    return m_source.Set(SRC_LOC, read, restart, context);
}

GafResult CJpegLoader::ReadHeader()
{
    if (const GafResult result = m_source.Ready(SRC_LOC))
        return result;
    Session session{};
    PrepareSession(session, m_source);
    HeaderValues values{};
    const GafResult result = RunHeader(session, values);
    jpeg_destroy_decompress(&session.info);
    // Stored on failure as well, so a failed read replaces the earlier picture's values with
    // zeros.
    m_width = values.width;
    m_height = values.height;
    m_colorSpace = values.colorSpace;
    m_progressive = values.progressive;
    return result;
}

GafResult CJpegLoader::DecodePixels(GafPixelConsumer consumer, void* context)
{
    if (const GafResult result = m_source.ReadyForPixels(SRC_LOC, consumer))
        return result;
    Session session{};
    PrepareSession(session, m_source);
    const GafResult result = RunPixels(session, PixelJob{consumer, context});
    jpeg_destroy_decompress(&session.info);
    return result;
}

GafResult CJpegLoader::DecodeRows(GafRowDestination* destinations, UINT count, GafCancelPoll cancel, void* context)
{
    if (const GafResult result = m_source.Ready(SRC_LOC))
        return result;
    // A null array is accepted with a count of zero; the stream is then decoded without writing
    // anything.
    if (!destinations && count)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    // Has to come before the decode, as WriteGafRow works from the writer index and shifts filled
    // here. A bad destination thus fails before the stream is touched.
    if (const GafResult result = PrepareGafRowDestinations(destinations, count, GafRowSource::Jpeg))
        return result;
    Session session{};
    PrepareSession(session, m_source);
    const GafResult result = RunRows(session, RowJob{destinations, count, cancel, context});
    jpeg_destroy_decompress(&session.info);
    return result;
}
