/*
 * Wraps vorbisfile for the players: one function reads signed 16-bit PCM past damaged spots, the
 * other describes that PCM to DirectSound.
 */
#include "Lib/dx/OggRead.h"

#include "Lib/app/Report.h"

long ReadOggPcm(OggVorbis_File& decoder, BYTE* into, int bytes)
{
    // Only failures in a row count, since the counter starts afresh with each call; a 0 at the end
    // of the stream is a result, not a failure.
    for (int failures = 0; failures < OGG_ERROR_RUN_LIMIT; ++failures) {
        int section = 0;
        const long got = ov_read(&decoder, reinterpret_cast<char*>(into), bytes, 0, 2, 1, &section);
        if (got >= 0)
            return got;
    }
    ReportMessage(SRC_LOC, REPORT_ERROR, "error : the stream keeps failing to decode");
    return -1;
}

bool ReadOggOutputFormat(OggVorbis_File& decoder, WAVEFORMATEX* format)
{
    const vorbis_info* const info = ov_info(&decoder, -1);
    if (!info)
        return false;
    if (info->rate != static_cast<long>(SOUND_RATE)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : stream at %ld Hz, not %u Hz", info->rate, SOUND_RATE);
        return false;
    }
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = static_cast<WORD>(info->channels);
    format->nSamplesPerSec = SOUND_RATE;
    format->wBitsPerSample = 16;
    // Stereo gives 4 bytes a block and 176400 bytes a second.
    format->nBlockAlign = static_cast<WORD>(info->channels * 2);
    format->nAvgBytesPerSec = SOUND_RATE * format->nBlockAlign;
    return true;
}
