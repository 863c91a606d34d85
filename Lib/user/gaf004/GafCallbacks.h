#pragma once
// Callbacks through which the plane decoders reach their source and their
// caller. None of them may throw.

#include "Lib/user/gaf004/GafPixelWriter.h"

// Positions the source at the first byte of the stream.
using GafRestartCallback = GafResult (*)(void* context);
// PNG source: must deliver exactly `count` bytes. `state` is 1 while a header
// is read, 2 while a picture is decoded.
using GafPngReadCallback = GafResult (*)(BYTE* buffer, UINT count, UINT state, void* context);
// JPEG source: *size holds the room on entry and the bytes delivered on return,
// 0 at the end of the stream.
using GafJpegReadCallback = GafResult (*)(BYTE* buffer, UINT* size, void* context);
// PNG sink of the writer.
using GafPngWriteCallback = GafResult (*)(const BYTE* buffer, UINT count, UINT state, void* context);

// Every pixel of a per-pixel decode.
using GafPixelConsumer = void (*)(const GafPixel& pixel, void* context);
// Polled once per row by the row decodes; non-zero stops the decode with 20.
using GafCancelPoll = BOOL (*)(void* context);

// What a decoder's library session reads its stream through.
template <class Read>
struct GafSource {
    Read read = nullptr;
    GafRestartCallback restart = nullptr;
    void* context = nullptr;

    // Both callbacks are needed; a refusal is reported at `where` and keeps the source.
    GafResult Set(const SourceLocation& where, Read newRead, GafRestartCallback newRestart, void* newContext)
    {
        if (!newRead || !newRestart)
            return ReportError(where, GAF_E_ARGUMENT);
        *this = {newRead, newRestart, newContext};
        return GAF_OK;
    }

    // A decode needs the callbacks set; their absence is reported at `where`.
    GafResult Ready(const SourceLocation& where) const
    {
        return read ? GAF_OK : ReportError(where, GAF_E_NO_CALLBACKS);
    }

    // A per-pixel decode needs the callbacks and a consumer.
    GafResult ReadyForPixels(const SourceLocation& where, GafPixelConsumer consumer) const
    {
        if (const GafResult result = Ready(where))
            return result;
        return consumer ? GAF_OK : ReportError(where, GAF_E_ARGUMENT);
    }
};

constexpr UINT GAF_STATE_IDLE = 0;
constexpr UINT GAF_STATE_HEADER = 1;
constexpr UINT GAF_STATE_DECODE = 2;

// Polls the callback (null means never) and reports a cancellation.
inline bool GafCancelled(GafCancelPoll cancel, void* context, const SourceLocation& where)
{
    if (!cancel || !cancel(context))
        return false;
    ReportGafResult(where, GAF_E_CANCELLED);
    return true;
}
