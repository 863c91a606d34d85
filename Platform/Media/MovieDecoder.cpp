/*
 * Decodes a movie with FFmpeg on its own thread into two bounded queues: pictures scaled to the
 * output size, and 16-bit stereo samples at the mixer's rate. Open prepares the file and codecs,
 * Seek sets the range, Start runs Stream on the thread, and the player takes pictures with TakeDue
 * and sound with ReadAudio. The queues and state flags are shared under m_lock, and m_changed
 * wakes whichever side waits. The FFmpeg objects have no lock: they belong to the thread while it
 * runs, so Seek and the destructor join it first. Times are in units of 100 ns from the stream's
 * start.
 */
#include "Platform/Media/MovieDecoder.h"

#include <algorithm>
#include <limits>

#include "Platform/DSound/SoundMixer.h"
#include "Platform/Media/DShow.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// The thread pauses once either queue reaches its limit. The limit is looked at between packets,
// so one packet's output may go past it.
constexpr size_t kQueuedFrames = 24;
// Two seconds of sound, counted in single samples and not in stereo pairs.
constexpr size_t kQueuedSamples = MIXER_RATE * MIXER_CHANNELS * 2;
constexpr LONGLONG kUnitsPerSecond = 10000000;
// FFmpeg gives container lengths in microseconds, so this is 10.
constexpr LONGLONG kUnitsPerMicrosecond = kUnitsPerSecond / AV_TIME_BASE;

// Gives null when there is no decoder or it does not open: avcodec_free_context also clears the
// pointer it is given. The caller owns the result.
AVCodecContext* OpenCodec(const AVStream& stream)
{
    const AVCodec* const codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, stream.codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

// These errors cost only the packet or frame at hand, so decoding goes on after them.
bool IsSkippable(int error) { return error == AVERROR(EAGAIN) || error == AVERROR_INVALIDDATA; }

}  // namespace

// Sets `out` only on success. On an early return the half-built decoder goes out of scope, and its
// destructor frees what was opened so far.
HRESULT MovieDecoder::Open(const std::string& hostPath, bool withAudio, std::unique_ptr<MovieDecoder>& out)
{
    // Damaged movies are the game's to announce; FFmpeg's own notes only clutter the output.
    av_log_set_level(AV_LOG_FATAL);
    std::unique_ptr<MovieDecoder> decoder(new MovieDecoder());
    AVFormatContext* format = nullptr;
    const int opened = avformat_open_input(&format, hostPath.c_str(), nullptr, nullptr);
    // Only unreadable content counts as an unknown type; other failures to open are reported as
    // not found.
    if (opened < 0)
        return opened == AVERROR_INVALIDDATA ? VFW_E_UNKNOWN_FILE_TYPE : VFW_E_NOT_FOUND;
    decoder->m_format = format;
    if (avformat_find_stream_info(format, nullptr) < 0)
        return VFW_E_UNKNOWN_FILE_TYPE;
    decoder->m_videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (decoder->m_videoIndex < 0)
        return VFW_E_CANNOT_RENDER;
    const AVStream& video = *format->streams[decoder->m_videoIndex];
    decoder->m_video = OpenCodec(video);
    if (!decoder->m_video || decoder->m_video->width <= 0 || decoder->m_video->height <= 0)
        return VFW_E_CANNOT_RENDER;
    if (withAudio) {
        // Naming the video stream makes FFmpeg prefer the sound that belongs to the same
        // programme.
        decoder->m_audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, decoder->m_videoIndex, nullptr, 0);
        if (decoder->m_audioIndex >= 0)
            decoder->m_audio = OpenCodec(*format->streams[decoder->m_audioIndex]);
        // From here on a null m_audio means a silent movie. A missing or unusable sound track does
        // not make Open fail, and neither does a resampler that cannot be set up.
        if (decoder->m_audio) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&decoder->m_resampler, &stereo, AV_SAMPLE_FMT_S16, MIXER_RATE,
                                    &decoder->m_audio->ch_layout, decoder->m_audio->sample_fmt,
                                    decoder->m_audio->sample_rate, 0, nullptr) < 0 ||
                swr_init(decoder->m_resampler) < 0)
                avcodec_free_context(&decoder->m_audio);
        }
    }
    // A length the clock's units cannot hold counts as unknown, as a missing one does.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0 &&
        format->duration <= std::numeric_limits<LONGLONG>::max() / kUnitsPerMicrosecond)
        decoder->m_duration = format->duration * kUnitsPerMicrosecond;
    const AVRational rate = av_guess_frame_rate(format, format->streams[decoder->m_videoIndex], nullptr);
    // At 25 frames a second this gives 10000000 * 1 / 25 = 400000 units. Without a usable rate the
    // member keeps its initial value.
    if (rate.num > 0 && rate.den > 0)
        decoder->m_frameDuration = kUnitsPerSecond * rate.den / rate.num;
    decoder->m_outWidth = decoder->m_video->width;
    decoder->m_outHeight = decoder->m_video->height;
    // DrainVideo takes a stop of 0 or less as no stop at all.
    decoder->m_stop = decoder->m_duration;
    decoder->m_frame = av_frame_alloc();
    decoder->m_converted = av_frame_alloc();
    decoder->m_packet = av_packet_alloc();
    if (!decoder->m_frame || !decoder->m_converted || !decoder->m_packet)
        return E_OUTOFMEMORY;
    out = std::move(decoder);
    return S_OK;
}

MovieDecoder::~MovieDecoder()
{
    {
        // Setting the flag under the lock keeps the thread from testing it just before the change
        // and then sleeping through the notice.
        const std::lock_guard guard(m_lock);
        m_quit = true;
    }
    m_changed.notify_all();
    // Stream uses everything freed below, so the thread must be gone first.
    if (m_thread.joinable())
        m_thread.join();
    av_packet_free(&m_packet);
    av_frame_free(&m_converted);
    av_frame_free(&m_frame);
    swr_free(&m_resampler);
    sws_freeContext(m_scaler);
    avcodec_free_context(&m_audio);
    avcodec_free_context(&m_video);
    avformat_close_input(&m_format);
}

int MovieDecoder::NativeWidth() const { return m_video->width; }
int MovieDecoder::NativeHeight() const { return m_video->height; }

// A size below 1 becomes 1, so the scaler and the pixel buffer are not asked for an empty picture.
// Pictures already queued keep the size they were converted to.
void MovieDecoder::SetOutputSize(int width, int height)
{
    m_outWidth = std::max(width, 1);
    m_outHeight = std::max(height, 1);
}

// Stops the thread, empties both queues and notes the new range. It neither moves the file nor
// starts decoding: Stream does the actual seek once Start has been called again.
void MovieDecoder::Seek(LONGLONG position, LONGLONG stop)
{
    {
        const std::lock_guard guard(m_lock);
        m_quit = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard guard(m_lock);
    m_quit = false;
    m_ended = false;
    m_failed = false;
    m_idle = false;
    m_soundRanOut = false;
    m_frames.clear();
    m_samples.clear();
    m_from = std::max<LONGLONG>(position, 0);
    m_stop = stop;
    // A first run from 0 finds the file where Open left it and needs no seek. After an earlier run
    // packets have been used up, so even a return to 0 needs one.
    m_seekPending = m_from > 0 || m_streamed;
}

void MovieDecoder::Start()
{
    // A thread that has finished but was not joined is still joinable, so a second Start does
    // nothing until Seek has joined it and cleared the end mark.
    if (m_thread.joinable() || Ended())
        return;
    m_streamed = true;
    m_thread = std::thread([this] { Stream(); });
}

// Gives -1 for a frame without a time stamp. Otherwise the stream's own start is taken off: with a
// time base of 1/90000 and a start of 9000, a stamp of 99000 becomes 90000 ticks, which is
// 10000000 units or one second.
LONGLONG MovieDecoder::FrameTime(const AVFrame& frame, int streamIndex) const
{
    const AVStream& stream = *m_format->streams[streamIndex];
    int64_t stamp = frame.best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = frame.pts;
    if (stamp == AV_NOPTS_VALUE)
        return -1;
    if (stream.start_time != AV_NOPTS_VALUE)
        stamp -= stream.start_time;
    return av_rescale_q(stamp, stream.time_base, AVRational{1, static_cast<int>(kUnitsPerSecond)});
}

// The caller must hold m_lock. One full queue is enough, even when the other is empty.
bool MovieDecoder::Full() const
{
    return m_frames.size() >= kQueuedFrames || m_samples.size() >= kQueuedSamples;
}

void MovieDecoder::ConvertFrame(MovieFrame& frame)
{
    // The cached scaler is kept while sizes and format stay the same and rebuilt when they change,
    // so a movie may change its picture size midway.
    m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height,
                                    static_cast<AVPixelFormat>(m_frame->format), m_outWidth, m_outHeight,
                                    AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    frame.width = m_outWidth;
    frame.height = m_outHeight;
    frame.pixels.resize(static_cast<size_t>(m_outWidth) * m_outHeight);
    uint8_t* const planes[1] = {reinterpret_cast<uint8_t*>(frame.pixels.data())};
    const int strides[1] = {m_outWidth * 4};
    if (!m_scaler ||
        sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides) != m_outHeight) {
        // A picture that cannot be scaled becomes opaque black, and so still takes its place in
        // the timing.
        std::fill(frame.pixels.begin(), frame.pixels.end(), 0xFF000000u);
        return;
    }
    // From a picture without alpha the scaler writes it opaque already.
    const AVPixFmtDescriptor* const source = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(m_frame->format));
    if (source && (source->flags & AV_PIX_FMT_FLAG_ALPHA))
        for (DWORD& pixel : frame.pixels)
            pixel |= 0xFF000000u;
}

// Takes out every frame the decoder has ready. True means carry on with the next packet; false
// ends the stream, because the stop was reached or the decoder failed for good.
bool MovieDecoder::DrainVideo(bool keep)
{
    for (;;) {
        const int received = avcodec_receive_frame(m_video, m_frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return IsSkippable(received);
        LONGLONG time = FrameTime(*m_frame, m_videoIndex);
        // Frames the container gives no time (the last one out of the decoder) follow the one before.
        if (time < 0)
            time = m_nextVideoTime;
        // Also the time given to the next frame if it comes without one.
        m_nextVideoTime = time + m_frameDuration;
        // Only the first frame after a seek is checked. For a target of 50000000 and frames of
        // 400000, a first frame at 52000000 lies past 50400000 and causes a rewind.
        if (m_checkSeek) {
            m_checkSeek = false;
            // The seek landed past the target: start over and drop up to it.
            if (time > m_from + m_frameDuration) {
                m_rewind = true;
                av_frame_unref(m_frame);
                return true;
            }
        }
        // The stop is exclusive: a frame that begins exactly there is not shown.
        if (m_stop > 0 && time >= m_stop) {
            av_frame_unref(m_frame);
            return false;
        }
        // Keeps the frame still on show at the start. With a start of 1000000 and frames of
        // 400000, the one at 800000 lasts until 1200000 and stays, while the one at 600000 ends at
        // 1000000 and is dropped.
        if (time + m_frameDuration > m_from && keep) {
            MovieFrame frame;
            frame.time = std::max<LONGLONG>(time, 0);
            ConvertFrame(frame);
            {
                // The scaling is done before the lock is taken, so the player does not wait for
                // it.
                const std::lock_guard guard(m_lock);
                m_frames.push_back(std::move(frame));
            }
            m_changed.notify_all();
        }
        av_frame_unref(m_frame);
    }
}

// Converts m_frame into m_converted and gives the number of stereo pairs, or a negative error.
// Unreferencing wipes the output frame's fields, so layout, format and rate must be set again each
// time; the resampler then allocates the buffer itself.
int MovieDecoder::ConvertSound()
{
    av_frame_unref(m_converted);
    m_converted->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    m_converted->format = AV_SAMPLE_FMT_S16;
    m_converted->sample_rate = MIXER_RATE;
    // The resampler takes an unordered layout as the default one for its channel
    // count and would then see every block as changed.
    if (m_frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&m_frame->ch_layout, m_frame->ch_layout.nb_channels);
    int result = swr_convert_frame(m_resampler, m_converted, m_frame);
    // MP2 may change its channel mode from one frame to the next.
    if (result == AVERROR_INPUT_CHANGED) {
        // Taking over the new input format leaves the resampler closed, so it must be initialised
        // again before the block is tried a second time.
        result = swr_config_frame(m_resampler, m_converted, m_frame);
        if (result >= 0)
            result = swr_init(m_resampler);
        if (result >= 0)
            result = swr_convert_frame(m_resampler, m_converted, m_frame);
    }
    return result < 0 ? result : m_converted->nb_samples;
}

bool MovieDecoder::DrainAudio()
{
    for (;;) {
        const int received = avcodec_receive_frame(m_audio, m_frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return IsSkippable(received);
        const LONGLONG time = FrameTime(*m_frame, m_audioIndex);
        const int converted = ConvertSound();
        av_frame_unref(m_frame);
        // A block that failed costs only its own sound, and 0 means the resampler is still holding
        // the samples back.
        if (converted <= 0)
            continue;
        size_t first = 0;
        // Cuts the part before the start off a block that spans it. A block that begins 100000
        // units early loses a hundredth of MIXER_RATE pairs. A block without a time is kept whole.
        if (time >= 0 && time < m_from)
            first = std::min<size_t>(static_cast<size_t>((m_from - time) * MIXER_RATE / kUnitsPerSecond),
                                     static_cast<size_t>(converted));
        // A block wholly before the start brings no sound.
        if (first == static_cast<size_t>(converted))
            continue;
        const SHORT* const block = reinterpret_cast<const SHORT*>(m_converted->data[0]);
        const std::lock_guard guard(m_lock);
        m_samples.insert(m_samples.end(), block + first * MIXER_CHANNELS,
                         block + static_cast<size_t>(converted) * MIXER_CHANNELS);
        // New sound disproves ReadAudio's conclusion that the track had ended.
        m_soundRanOut = false;
    }
}

// The thread's body: an optional seek, then one packet a round until the end, the stop, an error
// or a request to quit.
void MovieDecoder::Stream()
{
    if (m_seekPending) {
        m_seekPending = false;
        const AVStream& video = *m_format->streams[m_videoIndex];
        const int64_t start = video.start_time != AV_NOPTS_VALUE ? video.start_time : 0;
        // Adds back the stream start that FrameTime takes off, since the file is searched by its
        // own stamps.
        const int64_t target =
            start + av_rescale_q(m_from, AVRational{1, static_cast<int>(kUnitsPerSecond)}, video.time_base);
        // Decoding can only begin at a key frame, so the seek goes to one at or before the target
        // and DrainVideo drops the pictures in between. If the seek fails, the movie is read again
        // from the beginning.
        m_rewind = av_seek_frame(m_format, m_videoIndex, target, AVSEEK_FLAG_BACKWARD) < 0;
        m_checkSeek = !m_rewind;
        // Without this the decoders would still give out frames from the old position.
        FlushCodecs();
    }
    bool failed = false;
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            // Marked and announced before sleeping, so that WaitIdle can see that the queues are
            // full.
            m_idle = Full();
            if (m_idle)
                m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_quit || !Full(); });
            m_idle = false;
            // Leaves without setting m_ended: a stream that was told to quit has not reached its
            // end.
            if (m_quit)
                return;
        }
        const int read = av_read_frame(m_format, m_packet);
        if (read == AVERROR_EOF) {
            // An empty packet tells the decoder that no more will come, and it then gives out the
            // frames it was holding back.
            avcodec_send_packet(m_video, nullptr);
            DrainVideo(true);
            if (m_audio) {
                avcodec_send_packet(m_audio, nullptr);
                DrainAudio();
            }
            break;
        }
        if (read < 0) {
            failed = true;
            break;
        }
        bool go = true;
        if (m_packet->stream_index == m_videoIndex) {
            const int sent = avcodec_send_packet(m_video, m_packet);
            // Each packet is drained straight after it is sent, which makes room for the next one.
            // Reaching the stop clears `go` but leaves `failed` false, so it counts as a normal
            // end.
            go = (sent >= 0 || IsSkippable(sent)) && DrainVideo(true);
            failed = sent < 0 && !IsSkippable(sent);
        } else if (m_audio && m_packet->stream_index == m_audioIndex) {
            const int sent = avcodec_send_packet(m_audio, m_packet);
            go = (sent >= 0 || IsSkippable(sent)) && DrainAudio();
            failed = sent < 0 && !IsSkippable(sent);
        }
        // Comes before the test of `go`, so that the packet is released on the way out too.
        av_packet_unref(m_packet);
        if (!go)
            break;
        // Runs at most once a seek, because m_checkSeek is already false by now. Sound queued from
        // the wrong place is dropped, as it would otherwise come ahead of the right sound.
        if (m_rewind) {
            m_rewind = false;
            av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BYTE);
            FlushCodecs();
            const std::lock_guard guard(m_lock);
            m_samples.clear();
        }
    }
    // The flags change together under the lock, so whoever sees the end also sees whether it was a
    // failure.
    const std::lock_guard guard(m_lock);
    m_ended = true;
    m_failed = failed;
    m_idle = true;
    m_changed.notify_all();
}

void MovieDecoder::FlushCodecs()
{
    avcodec_flush_buffers(m_video);
    if (m_audio)
        avcodec_flush_buffers(m_audio);
    m_nextVideoTime = 0;
}

// Takes every picture due by `position` but hands over only the newest, so a late player skips
// ahead. With pictures at 0, 400000 and 800000, a position of 500000 gives the second and leaves
// the third queued. When nothing is due, `frame` is left alone.
bool MovieDecoder::TakeDue(LONGLONG position, MovieFrame& frame)
{
    bool taken = false;
    {
        const std::lock_guard guard(m_lock);
        while (!m_frames.empty() && m_frames.front().time <= position) {
            frame = std::move(m_frames.front());
            m_frames.pop_front();
            taken = true;
        }
    }
    if (taken)
        m_changed.notify_all();
    return taken;
}

// `frames` counts stereo pairs. With 600 samples queued, a request for 512 copies 300 pairs and
// returns 300; the rest of `out` is not written, so the caller must fill it.
size_t MovieDecoder::ReadAudio(SHORT* out, size_t frames)
{
    size_t copied = 0;
    {
        const std::lock_guard guard(m_lock);
        copied = std::min(frames, m_samples.size() / MIXER_CHANNELS);
        const auto end = m_samples.begin() + static_cast<ptrdiff_t>(copied * MIXER_CHANNELS);
        std::copy(m_samples.begin(), end, out);
        m_samples.erase(m_samples.begin(), end);
        // A full queue of pictures and no sound behind them: the sound has ended first.
        if (copied < frames && m_idle && Full())
            m_soundRanOut = true;
    }
    if (copied > 0)
        m_changed.notify_all();
    return copied;
}

// Says that nothing more will be queued; pictures and sound may still be waiting to be taken.
bool MovieDecoder::Ended() const
{
    const std::lock_guard guard(m_lock);
    return m_ended;
}

bool MovieDecoder::SoundEnded() const
{
    const std::lock_guard guard(m_lock);
    return m_ended || m_soundRanOut;
}

bool MovieDecoder::Failed() const
{
    const std::lock_guard guard(m_lock);
    return m_failed;
}

bool MovieDecoder::VideoQueued() const
{
    const std::lock_guard guard(m_lock);
    return !m_frames.empty();
}

bool MovieDecoder::AudioQueued() const
{
    const std::lock_guard guard(m_lock);
    return !m_samples.empty();
}

// Also true once the end is reached or when no thread has been started; false only on a timeout.
bool MovieDecoder::WaitIdle(DWORD msTimeout) const
{
    std::unique_lock lock(m_lock);
    // A take since the thread last looked leaves m_idle set until it wakes: only full queues count.
    return m_changed.wait_for(lock, std::chrono::milliseconds(msTimeout),
                              [this] { return (m_idle && Full()) || m_ended || !m_thread.joinable(); });
}

// Gives the time of the next picture without taking it, or -1 if none came by `until` or the
// stream ended with an empty queue.
LONGLONG MovieDecoder::WaitForFrame(std::chrono::steady_clock::time_point until) const
{
    std::unique_lock lock(m_lock);
    m_changed.wait_until(lock, until, [this] { return !m_frames.empty() || m_ended; });
    return m_frames.empty() ? -1 : m_frames.front().time;
}

// Decodes on the caller's thread with the same FFmpeg objects as Stream, so it must not run beside
// a started thread. Pictures are converted into one reused buffer and only counted, and the file
// is left where reading stopped.
int MovieDecoder::DecodeAll()
{
    int count = 0;
    MovieFrame frame;
    while (av_read_frame(m_format, m_packet) >= 0) {
        if (m_packet->stream_index == m_videoIndex && avcodec_send_packet(m_video, m_packet) >= 0) {
            while (avcodec_receive_frame(m_video, m_frame) >= 0) {
                ConvertFrame(frame);
                av_frame_unref(m_frame);
                ++count;
            }
        }
        av_packet_unref(m_packet);
    }
    return count;
}
