/*
 * Reads PNG headers and decodes PNG pictures through libpng, handing out single pixels to a
 * consumer or whole rows to prepared destinations. The three public operations share one pattern:
 * open a session in their own frame, run one function that sets the jump target, and close the
 * session whatever the result. Before any row is read, samples are brought to 8 bits, so the loops
 * meet just five layouts. The session carries the state passed to the read callback, the palette
 * copy and the error code that survives a jump.
 */
#include "Lib/user/gaf004/PngLoader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "Platform/Kernel/Kernel.h"

// libpng leaves a failed call through the error handler, which must not return:
// it jumps back to the operation with png_longjmp. The frames it jumps over
// (the library, the read function and the handler) hold no C++ objects with
// destructors; everything that needs freeing lives in the session, which
// belongs to the frame that calls the setjmp function.

namespace {

// What a stream may ask of memory before a row is decoded: a picture side no
// texture or surface of the game comes near, ancillary chunks of libpng's own
// default bound and a short list of them. A text chunk that declares 2 GB is
// refused before anything is allocated for it.
constexpr png_uint_32 kLargestSide = 16384;
// In bytes; it bounds the memory libpng may allocate for a single chunk.
constexpr png_alloc_size_t kLargestChunk = 8000000;
constexpr png_uint_32 kMostCachedChunks = 128;

// Must start zeroed: CloseSession decides by the null pointers what there is to free, and a
// palette count of zero means no palette was found.
struct Session {
    png_structp png;
    png_infop info;
    BYTE* row;
    CPngLoader::Source source;
    UINT state;
    GafResult error;  // code of the last libpng error or read failure
    BYTE palette[256 * 3];
    UINT paletteCount;
};

// Entries are tried in table order and their texts must be lower case, because the message is
// lowered before the search.
struct MessageCode {
    const char* text;
    GafResult code;
};

// The first text that a lower-cased library message contains gives the code.
constexpr MessageCode kMessageCodes[] = {
    {"oversubscribed", GAF_E_DAMAGED},
    {"crc error", GAF_E_DAMAGED},
    {"not a png file", GAF_E_DAMAGED},
    {"invalid chunk length", GAF_E_DAMAGED},
    // How libpng 1.6 words a chunk length above 2^31 - 1.
    {"unsigned integer out of range", GAF_E_DAMAGED},
    {"incorrect data check", GAF_E_DAMAGED},
    {"chunk data is too large", GAF_E_DAMAGED},
    {"read error", GAF_E_READ},
    {"write error", GAF_E_WRITE},
};

// Searches for parts of the message because libpng may put a chunk name in front: "IDAT: CRC
// error" contains "crc error" and gives 9. Only the first 512 characters are looked at, and a
// message without a match gives 18.
GafResult CodeOfMessage(const char* message)
{
    char lowered[513];
    size_t length = 0;
    for (; message[length] && length < sizeof lowered - 1; ++length) {
        const char c = message[length];
        lowered[length] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    lowered[length] = '\0';
    for (const MessageCode& entry : kMessageCodes)
        if (std::strstr(lowered, entry.text))
            return entry.code;
    return GAF_E_PNG_LIBRARY;
}

// Both library pointers lead to the same session. The error pointer is set when the read struct is
// created, the io pointer only later by png_set_read_fn, so the error handler has to use the
// former.
Session& SessionOf(png_structp png, bool io)
{
    return *static_cast<Session*>(io ? png_get_io_ptr(png) : png_get_error_ptr(png));
}

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    Session& session = SessionOf(png, false);
    ReportError(SRC_LOC);
    // A failed read has already stored the callback's own code, which is more exact than anything
    // derived from the text, so it is kept.
    if (session.error == GAF_OK)
        session.error = CodeOfMessage(message);
    ReportMessage(SRC_LOC, REPORT_ERROR, "CPngLoader : PngError : \"%s\"", message);
    png_longjmp(png, 1);
}

// Warnings do not change the result. A message too long for the line is cut by snprintf.
void OnWarning(png_structp, png_const_charp message)
{
    char line[600];
    std::snprintf(line, sizeof line, "CPngLoader : PngWarning : \"%s\"\n", message);
    OutputDebugStringA(line);
}

// libpng wants exactly `length` bytes. The length is passed by value and no count comes back, so
// success from the callback has to mean that all of them arrived.
void ReadData(png_structp png, png_bytep data, size_t length)
{
    Session& session = SessionOf(png, true);
    // The callback takes a 32-bit length, so a larger request fails instead of being cut by the
    // cast.
    const GafResult result = length > 0xFFFFFFFFu
                                 ? GAF_E_READ
                                 : session.source.read(data, static_cast<UINT>(length), session.state,
                                                       session.source.context);
    if (result != GAF_OK) {
        ReportGafResult(SRC_LOC, result);
        // Stored before png_error, which does not return; OnError then leaves this code alone.
        session.error = result;
        png_error(png, "read error");
    }
}

// May stop half way, with the read struct or the info struct still null. The caller runs
// CloseSession in that case too.
GafResult OpenSession(Session& session, const CPngLoader::Source& source)
{
    session.source = source;
    if (const GafResult result = source.restart(source.context))
        return ReportGafResult(SRC_LOC, result);
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
    if (!session.png)
        return ReportError(SRC_LOC, GAF_E_PNG_READER);
    session.info = png_create_info_struct(session.png);
    if (!session.info)
        return ReportError(SRC_LOC, GAF_E_PNG_INFO);
    png_set_read_fn(session.png, &session, ReadData);
    // These limits have to be set before the header is read, because libpng checks them against
    // it: a side of 16384 passes, 16385 is an error.
    png_set_user_limits(session.png, kLargestSide, kLargestSide);
    png_set_chunk_malloc_max(session.png, kLargestChunk);
    png_set_chunk_cache_max(session.png, kMostCachedChunks);
    // A chunk over the bound is an error, not a warning after which the stream is read on.
    png_set_benign_errors(session.png, 0);
    return GAF_OK;
}

// Used after success, after a failure and after a jump, so it copes with any part of the session
// being absent. The row is the session's own malloc block, which libpng does not know about.
void CloseSession(Session& session)
{
    session.state = GAF_STATE_IDLE;
    std::free(session.row);
    session.row = nullptr;
    if (session.png)
        png_destroy_read_struct(&session.png, session.info ? &session.info : nullptr, nullptr);
}

// The failure of the operation that the handler jumped out of.
GafResult JumpedOut(const Session& session)
{
    // The fallback guarantees that a jump is never answered with success.
    return session.error != GAF_OK ? session.error : GAF_E_PNG_LIBRARY;
}

// Reads everything up to the picture data. The header gets the values as the stream declares them,
// before any conversion, and PrepareRows depends on that to choose its conversions.
void ReadInfo(Session& session, CPngLoader::Header& header)
{
    png_read_info(session.png, session.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    int compression = 0;
    int filter = 0;
    png_get_IHDR(session.png, session.info, &width, &height, &bitDepth, &colorType, &interlace, &compression,
                 &filter);
    header = {width,
              height,
              static_cast<UINT>(bitDepth),
              static_cast<UINT>(colorType),
              static_cast<UINT>(interlace),
              static_cast<UINT>(compression),
              static_cast<UINT>(filter)};
}

// Reduces every stream to 8 bits per sample, one byte per palette index, and
// allocates the row. A colour type the decodes do not know is 8.
GafResult PrepareRows(Session& session, const CPngLoader::Header& header)
{
    // The decode loops read each row once, in a single pass, while an interlaced picture arrives
    // in several.
    if (header.interlace != PNG_INTERLACE_NONE)
        return ReportError(SRC_LOC, GAF_E_UNSUPPORTED_PNG);
    const UINT bytesPerPixel = GafPngBytesPerPixel(header.colorType);
    if (!bytesPerPixel)
        return ReportError(SRC_LOC, GAF_E_UNSUPPORTED_PNG);
    if (header.bitDepth == 16)
        png_set_strip_16(session.png);
    // Grey samples must be scaled to the full range, so a 2-bit 2 becomes 170. Palette indices
    // must keep their value, so a 2-bit 2 is only unpacked into a byte holding 2.
    if (header.bitDepth < 8) {
        if (header.colorType == GAF_PNG_GREY)
            png_set_expand_gray_1_2_4_to_8(session.png);
        else
            png_set_packing(session.png);
    }
    // Has to follow the conversions requested above; only then does png_get_rowbytes answer for
    // the converted row.
    png_read_update_info(session.png, session.info);
    const size_t rowBytes = png_get_rowbytes(session.png, session.info);
    // Guards the loops, which step through width * bytesPerPixel bytes: an RGBA picture 100 wide
    // needs at least 400.
    if (rowBytes < static_cast<size_t>(header.width) * bytesPerPixel)
        return ReportError(SRC_LOC, GAF_E_UNSUPPORTED_PNG);
    // Kept in the session at once, so CloseSession frees it even when a later row read jumps out.
    session.row = static_cast<BYTE*>(std::malloc(rowBytes));
    if (!session.row)
        return ReportError(SRC_LOC, GAF_E_OUTOFMEMORY);
    // Copied as packed red, green, blue triples, the form GafPalette expects. Without a palette
    // chunk the count stays zero.
    if (header.colorType == GAF_PNG_PALETTE) {
        png_colorp colors = nullptr;
        int count = 0;
        if (png_get_PLTE(session.png, session.info, &colors, &count) & PNG_INFO_PLTE) {
            session.paletteCount = count > 256 ? 256 : static_cast<UINT>(count);
            for (UINT i = 0; i < session.paletteCount; ++i) {
                session.palette[3 * i] = colors[i].red;
                session.palette[3 * i + 1] = colors[i].green;
                session.palette[3 * i + 2] = colors[i].blue;
            }
        }
    }
    return GAF_OK;
}

GafRowLayout LayoutOf(UINT colorType)
{
    switch (colorType) {
    case GAF_PNG_GREY:
        return GafRowLayout::Grey;
    case GAF_PNG_RGB:
        return GafRowLayout::Rgb;
    case GAF_PNG_PALETTE:
        return GafRowLayout::PaletteIndex;
    case GAF_PNG_GREY_ALPHA:
        return GafRowLayout::GreyAlpha;
    // Only RGBA gets here, since PrepareRows has already refused unknown colour types.
    default:
        return GafRowLayout::Rgba;
    }
}

GafResult RunHeader(Session& session, CPngLoader::Header& header)
{
    if (setjmp(png_jmpbuf(session.png)))
        return JumpedOut(session);
    // Set before the first read, because ReadData passes it to the callback with each request.
    session.state = GAF_STATE_HEADER;
    ReadInfo(session, header);
    return GAF_OK;
}

struct RowJob {
    GafRowDestination* destinations;
    UINT count;
    GafCancelPoll cancel;
    void* context;
};

// The palette pass: kind-8 destinations get the palette as the pixels of their
// first row, as many as the picture is wide.
GafResult WritePalettes(const Session& session, const RowJob& job, UINT width)
{
    // Limited by both sides: 256 colours and a picture 16 wide write 16 pixels, 16 colours and a
    // picture 256 wide also write 16. Pictures without a palette give zero, which leaves kind-8
    // destinations untouched.
    const UINT entries = session.paletteCount < width ? session.paletteCount : width;
    for (UINT i = 0; i < job.count; ++i) {
        const GafRowDestination& destination = job.destinations[i];
        // Tested ahead of the palette condition, so a kind-9 destination fails the decode for
        // every colour type and before any picture row is written.
        if (destination.kind == GAF_ROW_UNIMPLEMENTED)
            return ReportError(SRC_LOC, GAF_E_NOT_IMPLEMENTED);
        if (destination.kind != GAF_ROW_PALETTE || !entries)
            continue;
        // Rows of the picture leave a palette destination alone (index 0); the palette goes in by its pixel size.
        GafRowDestination first = destination;
        // Changed in a copy, so the caller's destination keeps its index 0 for the rows that
        // follow.
        first.writerIndex = destination.bytesPerPixel;
        if (const GafResult result =
                WriteGafRow(GafRowLayout::PaletteWriter, first, session.palette, 0, entries, nullptr))
            return result;
    }
    return GAF_OK;
}

GafResult RunRows(Session& session, const RowJob& job)
{
    // After a jump only the session is consulted. Locals changed since the setjmp have
    // indeterminate values, whereas the session lies in the caller's frame.
    if (setjmp(png_jmpbuf(session.png)))
        return JumpedOut(session);
    // Polled between all the steps and before each row, so a cancel waits for one step at most.
    // Rows already written stay as they are.
    if (GafCancelled(job.cancel, job.context, SRC_LOC))
        return GAF_E_CANCELLED;
    session.state = GAF_STATE_DECODE;
    CPngLoader::Header header;
    ReadInfo(session, header);
    if (GafCancelled(job.cancel, job.context, SRC_LOC))
        return GAF_E_CANCELLED;
    if (const GafResult result = PrepareRows(session, header))
        return result;
    if (GafCancelled(job.cancel, job.context, SRC_LOC))
        return GAF_E_CANCELLED;
    if (const GafResult result = WritePalettes(session, job, header.width))
        return result;
    if (GafCancelled(job.cancel, job.context, SRC_LOC))
        return GAF_E_CANCELLED;
    const GafRowLayout layout = LayoutOf(header.colorType);
    const GafPalette palette{session.palette, session.paletteCount};
    for (UINT y = 0; y < header.height; ++y) {
        if (GafCancelled(job.cancel, job.context, SRC_LOC))
            return GAF_E_CANCELLED;
        png_read_row(session.png, session.row, nullptr);
        // All destinations receive the row before the next read overwrites the buffer. The first
        // writer failure ends the whole decode, including the other destinations.
        for (UINT i = 0; i < job.count; ++i)
            if (const GafResult result =
                    WriteGafRow(layout, job.destinations[i], session.row, y, header.width, &palette))
                return result;
    }
    if (GafCancelled(job.cancel, job.context, SRC_LOC))
        return GAF_E_CANCELLED;
    // Reads the chunks after the picture data, so damage there still fails the decode although all
    // rows have been written.
    png_read_end(session.png, nullptr);
    return GAF_OK;
}

struct PixelJob {
    GafPixelConsumer consumer;
    void* context;
};

// Unlike the row decode it has no cancel poll, and the consumer's calls cannot stop it; it ends
// early only on an error.
GafResult RunPixels(Session& session, const PixelJob& job)
{
    if (setjmp(png_jmpbuf(session.png)))
        return JumpedOut(session);
    session.state = GAF_STATE_DECODE;
    CPngLoader::Header header;
    ReadInfo(session, header);
    if (const GafResult result = PrepareRows(session, header))
        return result;
    // Alpha starts opaque and is overwritten only by the two layouts that carry it, so grey, RGB
    // and palette pixels all arrive with 0xFF.
    GafPixel pixel{header.width, header.height, 0, 0, 0, 0, 0, 0xFF};
    for (pixel.y = 0; pixel.y < header.height; ++pixel.y) {
        png_read_row(session.png, session.row, nullptr);
        const BYTE* sample = session.row;
        for (pixel.x = 0; pixel.x < header.width; ++pixel.x) {
            switch (header.colorType) {
            case GAF_PNG_GREY:
                pixel.red = pixel.green = pixel.blue = *sample++;
                break;
            case GAF_PNG_GREY_ALPHA:
                pixel.red = pixel.green = pixel.blue = *sample++;
                pixel.alpha = *sample++;
                break;
            case GAF_PNG_PALETTE: {
                const UINT index = *sample++;
                // An index past the palette counts as damaged data. Index 5 needs at least six
                // entries and reads bytes 15 to 17 of the copy.
                if (index >= session.paletteCount)
                    return ReportError(SRC_LOC, GAF_E_DAMAGED);
                pixel.red = session.palette[3 * index];
                pixel.green = session.palette[3 * index + 1];
                pixel.blue = session.palette[3 * index + 2];
                break;
            }
            default:
                pixel.red = *sample++;
                pixel.green = *sample++;
                pixel.blue = *sample++;
                // RGB and RGBA share this branch; the fourth byte is consumed only for RGBA, which
                // keeps `sample` in step with the row.
                if (header.colorType == GAF_PNG_RGBA)
                    pixel.alpha = *sample++;
                break;
            }
            job.consumer(pixel, job.context);
        }
    }
    png_read_end(session.png, nullptr);
    return GAF_OK;
}

}  // namespace

// Counts the bytes after the reduction to 8 bits per sample, not those of the stream. Zero marks a
// colour type the decodes do not know.
UINT GafPngBytesPerPixel(UINT colorType)
{
    switch (colorType) {
    case GAF_PNG_GREY:
    case GAF_PNG_PALETTE:
        return 1;
    case GAF_PNG_GREY_ALPHA:
        return 2;
    case GAF_PNG_RGB:
        return 3;
    case GAF_PNG_RGBA:
        return 4;
    default:
        return 0;
    }
}

GafResult CPngLoader::SetCallbacks(GafPngReadCallback read, GafRestartCallback restart, void* context)
{
    return m_source.Set(SRC_LOC, read, restart, context);
}

GafResult CPngLoader::ReadHeader()
{
    if (const GafResult result = m_source.Ready(SRC_LOC))
        return result;
    // Cleared once the source is known to be ready, so a failed read leaves zeros and not the
    // previous picture's header.
    m_header = {};
    Session session{};
    GafResult result = OpenSession(session, m_source);
    if (result == GAF_OK)
        result = RunHeader(session, m_header);
    CloseSession(session);
    return result;
}

GafResult CPngLoader::DecodePixels(GafPixelConsumer consumer, void* context)
{
    if (const GafResult result = m_source.ReadyForPixels(SRC_LOC, consumer))
        return result;
    Session session{};
    GafResult result = OpenSession(session, m_source);
    if (result == GAF_OK)
        result = RunPixels(session, PixelJob{consumer, context});
    CloseSession(session);
    return result;
}

GafResult CPngLoader::DecodeRows(GafRowDestination* destinations, UINT count, GafCancelPoll cancel, void* context)
{
    if (const GafResult result = m_source.Ready(SRC_LOC))
        return result;
    // An empty list is refused as well, unlike in the JPEG loader.
    if (!destinations || !count)
        return ReportError(SRC_LOC, GAF_E_ARGUMENT);
    // Fills the shifts and writer indices that WriteGafRow needs, and rejects a bad destination
    // before the stream is restarted.
    if (const GafResult result = PrepareGafRowDestinations(destinations, count, GafRowSource::Png))
        return result;
    Session session{};
    GafResult result = OpenSession(session, m_source);
    if (result == GAF_OK)
        result = RunRows(session, RowJob{destinations, count, cancel, context});
    CloseSession(session);
    return result;
}
