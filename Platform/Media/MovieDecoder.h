#pragma once
// A movie file opened by libavformat from its content, decoded on a streaming
// thread into a short queue of video frames (already scaled to the size shown)
// and a buffer of 16-bit stereo sound at the mixer's rate. Times are in 100 ns
// units from the start of the movie.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Win32Types.h"

struct AVFormatContext;
struct AVCodecContext;
struct SwsContext;
struct SwrContext;
struct AVFrame;
struct AVPacket;

// Pixels the scaler writes whole: made without zeroing them first.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <typename U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using MoviePixels = std::vector<DWORD, UninitialisedAllocator<DWORD>>;

struct MovieFrame {
    LONGLONG time = 0;
    int width = 0;
    int height = 0;
    // X8R8G8B8, rows top down.
    MoviePixels pixels;
};

class MovieDecoder {
public:
    // VFW_E_NOT_FOUND for a file that cannot be read, VFW_E_UNKNOWN_FILE_TYPE for
    // content no demuxer recognises, VFW_E_CANNOT_RENDER without a decodable video stream.
    static HRESULT Open(const std::string& hostPath, bool withAudio, std::unique_ptr<MovieDecoder>& out);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    LONGLONG Duration() const { return m_duration; }
    LONGLONG FrameDuration() const { return m_frameDuration; }
    bool HasAudio() const { return m_audio != nullptr; }
    int NativeWidth() const;
    int NativeHeight() const;

    // The size frames are scaled to; only before the streaming thread starts.
    void SetOutputSize(int width, int height);
    // Streaming starts from `position` (earlier frames and samples are dropped)
    // and ends at `stop`; the streaming thread is stopped first and the queues emptied.
    void Seek(LONGLONG position, LONGLONG stop);
    void Start();

    // The newest queued frame due at `position`, older ones dropped; false when none is due.
    bool TakeDue(LONGLONG position, MovieFrame& frame);
    // Copies up to `frames` stereo frames of sound; the count copied.
    size_t ReadAudio(SHORT* out, size_t frames);
    // No more sound is to come: streaming ended, or a read found the sound used up
    // while the streaming thread waited for room with pictures only (the sound
    // stream ended before them).
    bool SoundEnded() const;

    // The streaming thread reached the end (of the file or the stop position).
    bool Ended() const;
    // Reading or decoding failed; streaming has ended.
    bool Failed() const;
    bool VideoQueued() const;
    bool AudioQueued() const;
    // Waits until streaming has filled the queues or ended.
    bool WaitIdle(DWORD msTimeout) const;
    // The time of the first queued frame, waiting until `until` for one; -1 when
    // streaming ended without one or the wait ran out.
    LONGLONG WaitForFrame(std::chrono::steady_clock::time_point until) const;

    // The whole file decoded and converted as fast as it goes, without queues or
    // sound; the number of frames (for measuring).
    int DecodeAll();

private:
    MovieDecoder() = default;
    void Stream();
    // Decodes what the codec has; false when streaming must end.
    bool DrainVideo(bool keep);
    bool DrainAudio();
    // The decoded sound block into m_converted; the frames converted, or an error.
    int ConvertSound();
    void ConvertFrame(MovieFrame& frame);
    void FlushCodecs();
    LONGLONG FrameTime(const AVFrame& frame, int streamIndex) const;
    bool Full() const;

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    SwsContext* m_scaler = nullptr;
    SwrContext* m_resampler = nullptr;
    AVFrame* m_frame = nullptr;
    AVFrame* m_converted = nullptr;
    AVPacket* m_packet = nullptr;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    LONGLONG m_duration = 0;
    LONGLONG m_frameDuration = 400000;
    int m_outWidth = 0;
    int m_outHeight = 0;
    LONGLONG m_from = 0;
    LONGLONG m_stop = 0;
    bool m_seekPending = false;
    bool m_streamed = false;
    // The first frame after a seek is checked against the target.
    bool m_checkSeek = false;
    bool m_rewind = false;
    LONGLONG m_nextVideoTime = 0;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::deque<MovieFrame> m_frames;
    std::deque<SHORT> m_samples;
    bool m_quit = false;
    bool m_ended = false;
    bool m_failed = false;
    bool m_idle = false;
    bool m_soundRanOut = false;
    std::thread m_thread;
};
