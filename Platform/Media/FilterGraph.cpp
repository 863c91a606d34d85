// The filter graph: one object behind every interface of DShow.h, its clock,
// its event queue and its video window. The game's thread drives it; the
// streaming thread lives in the decoder and the mixer pulls the sound.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "Platform/D3D9/WindowPicture.h"
#include "Platform/DSound/SoundMixer.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Media/DShow.h"
#include "Platform/Media/MediaTesting.h"
#include "Platform/Media/MovieDecoder.h"
#include "Platform/Text/Text.h"

namespace {

constexpr LONGLONG kUnitsPerSecond = 10000000;
constexpr size_t kMaxPath = 260;

// A hand-driven clock in 100 ns units that moves only through MediaAdvanceClock. A graph reads the
// use flag once, at construction.
struct SteppedClock {
    std::mutex lock;
    bool use = false;
    LONGLONG now = 0;
};

SteppedClock& Stepped()
{
    static SteppedClock clock;
    return clock;
}

class FilterGraph;

// Plain pointers that own nothing: a graph enters itself when constructed and leaves in its
// destructor, both under the lock. When the newest graph goes, no older one takes its place.
struct GraphRegistry {
    std::mutex lock;
    std::set<FilterGraph*> graphs;
    FilterGraph* newest = nullptr;
};

GraphRegistry& Registry()
{
    static GraphRegistry registry;
    return registry;
}

std::atomic<DWORD> g_eventLooks{0};

// The movie's sound as one more stream of the mixer; its frames played are the clock.
class MovieSound final : public SoundStream {
public:
    // Keeps a reference only, so the decoder must outlive the stream; the graph declares its
    // decoder first and so destroys it last.
    explicit MovieSound(MovieDecoder& decoder) : m_decoder(decoder) {}

    // Adds to sums instead of overwriting them, since other streams share the buffer. Samples are
    // interleaved by channel, hence the gain chosen by i % MIXER_CHANNELS.
    void MixInto(float* sums, DWORD frames, const float gain[2]) override
    {
        if (!running)
            return;
        m_block.resize(static_cast<size_t>(frames) * MIXER_CHANNELS);
        const size_t copied = m_decoder.ReadAudio(m_block.data(), frames);
        const float level = AttenuationGain(volume);
        for (size_t i = 0; i < copied * MIXER_CHANNELS; ++i)
            sums[i] += m_block[i] * level * gain[i % MIXER_CHANNELS];
        {
            // Short reads count only what was copied unless the sound has ended: for 512 frames
            // asked and 200 copied the clock moves 200 in mid-movie, so the picture waits for late
            // sound, and 512 after the end. The lock keeps WaitPlayed from missing the change
            // between its test and its sleep.
            const std::lock_guard guard(m_clockLock);
            // Past the end of the sound the clock runs on in silence.
            played += copied < frames && m_decoder.SoundEnded() ? frames : copied;
        }
        m_clockMoved.notify_all();
    }

    // Waits until `frames` have been played, or until `until`.
    void WaitPlayed(LONGLONG frames, std::chrono::steady_clock::time_point until)
    {
        std::unique_lock lock(m_clockLock);
        m_clockMoved.wait_until(lock, until, [this, frames] { return played >= frames; });
    }

    // Set by the graph and read by the mixer; while false the stream adds nothing and its clock
    // stands still.
    std::atomic<bool> running{false};
    std::atomic<LONG> volume{0};
    // Frames since the graph's m_base, not since the start of the movie; it goes back to 0
    // whenever that base moves.
    std::atomic<LONGLONG> played{0};

private:
    MovieDecoder& m_decoder;
    std::vector<SHORT> m_block;
    std::mutex m_clockLock;
    std::condition_variable m_clockMoved;
};

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEvent,
                          public IMediaSeeking,
                          public IVideoWindow,
                          public IBasicAudio {
public:
    FilterGraph() : m_stepped(UseStepped())
    {
        GraphRegistry& registry = Registry();
        const std::lock_guard guard(registry.lock);
        registry.graphs.insert(this);
        registry.newest = this;
    }

    ~FilterGraph() override
    {
        {
            // Leaves the registry before anything is torn down, so PresentVideoWindows cannot
            // reach a graph that is half destroyed.
            GraphRegistry& registry = Registry();
            const std::lock_guard guard(registry.lock);
            registry.graphs.erase(this);
            if (registry.newest == this)
                registry.newest = nullptr;
        }
        // The mixer must let go of the stream before the decoder that the stream reads from is
        // destroyed.
        if (m_mixer && m_sound)
            m_mixer->RemoveStream(m_sound.get());
    }

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // Kept in a local because the members are gone after the delete.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT QueryInterface(REFIID id, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Each base has its own address inside the object, so the cast has to name the interface
        // asked for; a plain this would hand out the wrong table of methods.
        if (id == IID_IGraphBuilder)
            *out = static_cast<IGraphBuilder*>(this);
        else if (id == IID_IMediaControl)
            *out = static_cast<IMediaControl*>(this);
        else if (id == IID_IMediaEvent)
            *out = static_cast<IMediaEvent*>(this);
        else if (id == IID_IMediaSeeking)
            *out = static_cast<IMediaSeeking*>(this);
        else if (id == IID_IVideoWindow)
            *out = static_cast<IVideoWindow*>(this);
        // A graph without a sound renderer has no audio interface; before
        // RenderFile it is not known yet and answers as if it had one.
        else if (id == IID_IBasicAudio && (!m_decoder || m_sound) && CurrentSoundMixer())
            *out = static_cast<IBasicAudio*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    HRESULT RenderFile(LPCWSTR file, LPCWSTR) override
    {
        if (!file)
            return E_POINTER;
        // A graph takes one file in its life. A failed open leaves m_decoder null, so another file
        // may still be tried.
        if (m_decoder)
            return VFW_E_WRONG_STATE;
        // Leaves two bytes for each of 260 characters plus the terminator, 521 in all, as a
        // double-byte code page needs.
        char path[kMaxPath * 2 + 1] = {};
        if (WideCharToMultiByte(CP_ACP, 0, file, -1, path, sizeof path, nullptr, nullptr) <= 0)
            return VFW_E_NOT_FOUND;
        // Fetched once, so the decoder's choice to decode sound and the stream added below rest on
        // the same mixer.
        std::shared_ptr<SoundMixer> mixer = CurrentSoundMixer();
        std::unique_ptr<MovieDecoder> decoder;
        const HRESULT hr = MovieDecoder::Open(HostPathFromGamePath(path), mixer != nullptr, decoder);
        if (FAILED(hr))
            return hr;
        m_decoder = std::move(decoder);
        m_stop = m_decoder->Duration();
        // Without a sound stream m_sound stays null, and Position then follows the system clock.
        if (m_decoder->HasAudio()) {
            m_mixer = std::move(mixer);
            m_sound = std::make_shared<MovieSound>(*m_decoder);
            m_mixer->AddStream(m_sound);
        }
        return S_OK;
    }

    HRESULT Run() override
    {
        if (!m_decoder)
            return VFW_E_NOT_CONNECTED;
        if (m_state == State_Running)
            return S_OK;
        // Seeks only if SetPositions has not done so already; a run after a stop carries on from
        // where the decoder stands.
        if (!m_started) {
            if (m_shownWidth > 0)
                m_decoder->SetOutputSize(m_shownWidth, m_shownHeight);
            m_decoder->Seek(m_base, m_stop);
            m_started = true;
        }
        m_decoder->Start();
        // The start time is taken before the state changes, because Position counts from it as
        // soon as the graph is running.
        m_runFrom = Now();
        m_state = State_Running;
        if (m_sound)
            m_sound->running = true;
        return S_OK;
    }

    HRESULT StopWhenReady() override
    {
        if (m_state == State_Running) {
            // Must come before the reset of played and the change of state, as Position needs
            // both. Two seconds played from base 0 make the base 20000000, and the next run counts
            // on from there with played at 0.
            m_base = Position();
            if (m_sound) {
                m_sound->running = false;
                m_sound->played = 0;
            }
        }
        m_state = State_Stopped;
        return S_OK;
    }

    HRESULT GetState(LONG, OAFilterState* state) override
    {
        if (!state)
            return E_POINTER;
        // Asking for the state also moves the movie on, so a caller that only polls still gets its
        // frames. The end of the movie does not change the state; it is told by an event.
        Update();
        *state = m_state;
        return S_OK;
    }

    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override
    {
        if (!code || !param1 || !param2)
            return E_POINTER;
        // Negative waits count as 0. Even then the loop updates and looks at the queue once before
        // it gives up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<LONG>(msTimeout, 0));
        for (;;) {
            ++g_eventLooks;
            Update();
            if (!m_events.empty()) {
                *code = m_events.front();
                m_events.pop_front();
                *param1 = 0;
                *param2 = 0;
                return S_OK;
            }
            // The stepped clock cannot move while the game's thread waits here.
            if (m_stepped || !m_decoder || std::chrono::steady_clock::now() >= deadline)
                return E_ABORT;
            // Sleeps until something may have changed, then the loop updates and tests again;
            // waking early does no harm.
            WaitForChange(deadline);
        }
    }

    // Both parameters of an event are 0, so there is nothing to free.
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }

    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override
    {
        if (!m_decoder)
            return VFW_E_NOT_CONNECTED;
        if (earliest)
            *earliest = 0;
        if (latest)
            *latest = m_decoder->Duration();
        return S_OK;
    }

    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override
    {
        if (!m_decoder)
            return VFW_E_NOT_CONNECTED;
        if (current)
            *current = Position();
        if (stop)
            *stop = m_stop;
        return S_OK;
    }

    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override
    {
        if (!m_decoder)
            return VFW_E_NOT_CONNECTED;
        // Both pointers are tested before anything changes, so a rejected call leaves the graph as
        // it was.
        if ((currentFlags & AM_SEEKING_AbsolutePositioning) && !current)
            return E_POINTER;
        if ((stopFlags & AM_SEEKING_AbsolutePositioning) && !stop)
            return E_POINTER;
        // The stop is set first because the new position is limited by it: with the stop moved to
        // 50, a position of 80 becomes 50.
        if (stopFlags & AM_SEEKING_AbsolutePositioning)
            m_stop = std::clamp<LONGLONG>(*stop, 0, m_decoder->Duration());
        if (currentFlags & AM_SEEKING_AbsolutePositioning) {
            m_base = std::clamp<LONGLONG>(*current, 0, m_stop);
            // Restarts both clocks from the new base, the system time here and the frames played
            // below; otherwise the time already run would be added to it.
            m_runFrom = Now();
            if (m_sound)
                m_sound->played = 0;
        }
        // Forgets the end of the frame shown before the seek, which after a jump back would hold
        // up completion and raise the limit in Position.
        m_lastShownEnd = m_base;
        if (m_shownWidth > 0)
            m_decoder->SetOutputSize(m_shownWidth, m_shownHeight);
        m_decoder->Seek(m_base, m_stop);
        m_started = true;
        // Lets Update work again after the end, so a movie that is rewound can post a second
        // completion.
        m_ended = false;
        // Run returns at once while the graph is running, so the decoder has to be started again
        // here.
        if (m_state == State_Running)
            m_decoder->Start();
        return S_OK;
    }

    HRESULT put_Owner(OAHWND owner) override
    {
        m_owner = owner;
        return S_OK;
    }
    HRESULT put_WindowStyle(LONG style) override
    {
        m_style = style;
        return S_OK;
    }
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override
    {
        if (width <= 0 || height <= 0)
            return E_INVALIDARG;
        m_window = RECT{left, top, left + width, top + height};
        // The size is worked out only between RenderFile and the first seek, and handed to the
        // decoder at that seek. Later calls move the window rectangle but keep the decoded size.
        if (m_decoder && !m_started) {
            // Scaled into the rectangle keeping the movie's proportions.
            const LONGLONG nativeW = m_decoder->NativeWidth(), nativeH = m_decoder->NativeHeight();
            // A 640 x 480 movie in an 800 x 480 rectangle gets min(800, 640) by min(480, 600), so
            // 640 x 480. The products are 64-bit and cannot overflow.
            m_shownWidth = static_cast<int>(std::min<LONGLONG>(width, height * nativeW / nativeH));
            m_shownHeight = static_cast<int>(std::min<LONGLONG>(height, width * nativeH / nativeW));
        }
        return S_OK;
    }

    HRESULT put_Volume(LONG volume) override
    {
        if (volume < -10000 || volume > 0)
            return E_INVALIDARG;
        // Before RenderFile, or for a movie without sound, there is no stream to hold a volume.
        if (!m_sound)
            return E_NOTIMPL;
        m_sound->volume = volume;
        return S_OK;
    }
    HRESULT get_Volume(LONG* volume) override
    {
        if (!volume)
            return E_POINTER;
        if (!m_sound)
            return E_NOTIMPL;
        *volume = m_sound->volume;
        return S_OK;
    }

    // Shows the frame due and posts the end or an abort; the game's thread only.
    void Update()
    {
        // m_ended makes this post one end event per seek, however often it is called afterwards.
        if (!m_decoder || m_state != State_Running || m_ended)
            return;
        const LONGLONG position = Position();
        MovieFrame frame;
        // The position is read once, so the choice of frame and the test for the end below agree
        // on the time.
        if (m_decoder->TakeDue(position, frame))
            Show(std::move(frame));
        if (!m_decoder->Ended())
            return;
        if (m_decoder->Failed()) {
            // A decoding error is reported at once, without waiting for what is still queued.
            m_ended = true;
            m_events.push_back(EC_ERRORABORT);
        } else if (!m_decoder->VideoQueued() && !(m_sound && m_decoder->AudioQueued()) && position >= m_lastShownEnd) {
            // Complete only when no frame is queued, the sound, if there is one, is used up, and
            // the last frame has had its full time on screen.
            m_ended = true;
            m_events.push_back(EC_COMPLETE);
        }
    }

    MediaShownFrame Shown()
    {
        // Copies under a lock of its own, because Show may be replacing the picture on another
        // thread.
        const std::lock_guard guard(m_shownLock);
        return m_shown;
    }

    MovieDecoder* Decoder() const { return m_decoder.get(); }

private:
    // Until Update may have something new to do: the decoder queuing a frame or
    // ending, or the clock reaching the next frame due or the end.
    void WaitForChange(std::chrono::steady_clock::time_point until) const
    {
        // Nothing new can arise in these states, so the whole wait is slept through.
        if (m_state != State_Running || m_ended) {
            std::this_thread::sleep_until(until);
            return;
        }
        // Answers the time of the next frame, or a negative value when none is queued.
        const LONGLONG next = m_decoder->WaitForFrame(until);
        if (next >= 0) {
            WaitForPosition(next, until);
        } else if (m_decoder->Ended()) {
            // Past the last frame the end waits for the sound still queued.
            const LONGLONG position = Position();
            // Waits out the last frame first. Once it is over, steps on by one frame's duration at
            // a time so that the sound queue is looked at again.
            WaitForPosition(m_lastShownEnd > position ? m_lastShownEnd : position + m_decoder->FrameDuration(), until);
        }
    }

    // Until the clock that leads reaches `position`, or until `until`.
    void WaitForPosition(LONGLONG position, std::chrono::steady_clock::time_point until) const
    {
        const LONGLONG ahead = position - Position();
        if (ahead <= 0)
            return;
        if (m_sound) {
            // Turns 100 ns units into sound frames, rounded up: one unit past the base asks for 1
            // frame, where rounding down would ask for 0 and return before the position was
            // reached.
            m_sound->WaitPlayed(((position - m_base) * MIXER_RATE + kUnitsPerSecond - 1) / kUnitsPerSecond, until);
        } else {
            std::this_thread::sleep_until(
                std::min(until, std::chrono::steady_clock::now() + std::chrono::nanoseconds(ahead * 100)));
        }
    }

    static bool UseStepped()
    {
        SteppedClock& clock = Stepped();
        const std::lock_guard guard(clock.lock);
        return clock.use;
    }

    LONGLONG Now() const
    {
        if (m_stepped) {
            SteppedClock& clock = Stepped();
            const std::lock_guard guard(clock.lock);
            return clock.now;
        }
        // Nanoseconds divided by 100 give the same units as the stepped clock and the seeking
        // interface.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count() /
               100;
    }

    // The audio clock leads when there is sound, the system clock otherwise.
    LONGLONG Position() const
    {
        if (m_state != State_Running)
            return m_base;
        // With sound, MIXER_RATE frames played make 10000000 units, one second; late sound
        // therefore holds the picture back with it.
        const LONGLONG run = m_sound ? m_sound->played * kUnitsPerSecond / MIXER_RATE : Now() - m_runFrom;
        // The limit may pass the stop so that the last frame can run out: with a stop of 100 and a
        // frame from 95 to 105, a limit of 100 would never satisfy the end test in Update. A stop
        // of 0 sets no limit.
        return m_stop > 0 ? std::min(m_base + run, std::max(m_stop, m_lastShownEnd)) : m_base + run;
    }

    // The frame goes into the window rectangle with black bars around it, and
    // onto the owner window's screen.
    void Show(MovieFrame frame)
    {
        m_lastShownEnd = frame.time + m_decoder->FrameDuration();
        const LONG width = m_window.right - m_window.left, height = m_window.bottom - m_window.top;
        MediaShownFrame shown;
        shown.time = frame.time;
        // Without a window rectangle the frame is kept at its own size for MediaLastShownFrame and
        // is not presented.
        if (width <= 0 || height <= 0) {
            shown.width = frame.width;
            shown.height = frame.height;
            shown.pixels = std::move(frame.pixels);
        } else {
            shown.width = width;
            shown.height = height;
            shown.pixels.assign(static_cast<size_t>(width) * height, 0xFF000000u);
            // Centres the frame: 640 in a width of 800 leaves 80 on each side. A larger frame gets
            // an offset of 0 and loses its right and lower edges.
            const LONG left = (width - std::min<LONG>(frame.width, width)) / 2;
            const LONG top = (height - std::min<LONG>(frame.height, height)) / 2;
            for (LONG y = 0; y < std::min<LONG>(frame.height, height); ++y)
                std::copy_n(frame.pixels.begin() + static_cast<ptrdiff_t>(y) * frame.width,
                            std::min<LONG>(frame.width, width),
                            shown.pixels.begin() + static_cast<ptrdiff_t>(top + y) * width + left);
            if (m_owner)
                PresentWindowPicture(reinterpret_cast<HWND>(m_owner), shown.pixels.data(), static_cast<UINT>(width),
                                     static_cast<UINT>(height), m_window);
        }
        // Taken only for the exchange, so a reader is not held up while the picture is composed
        // and presented.
        const std::lock_guard guard(m_shownLock);
        m_shown = std::move(shown);
    }

    // Starts at 1 for the creator, which CoCreateInstance gives back.
    std::atomic<ULONG> m_refs{1};
    const bool m_stepped;
    std::unique_ptr<MovieDecoder> m_decoder;
    // Held so that the destructor removes the stream from the very mixer it was added to.
    std::shared_ptr<SoundMixer> m_mixer;
    std::shared_ptr<MovieSound> m_sound;
    OAFilterState m_state = State_Stopped;
    bool m_started = false;
    bool m_ended = false;
    // Movie position at which the current run began; while the graph is not running it is the
    // position itself.
    LONGLONG m_base = 0;
    LONGLONG m_stop = 0;
    LONGLONG m_runFrom = 0;
    // When the frame last shown is over; completion waits for it.
    LONGLONG m_lastShownEnd = 0;
    std::deque<LONG> m_events;
    OAHWND m_owner = 0;
    LONG m_style = 0;
    RECT m_window{};
    int m_shownWidth = 0;
    int m_shownHeight = 0;
    std::mutex m_shownLock;
    MediaShownFrame m_shown;
};

}  // namespace

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID interfaceId, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return E_NOINTERFACE;
    if (classId != CLSID_FilterGraph || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    auto* const graph = new FilterGraph();
    const HRESULT hr = graph->QueryInterface(interfaceId, out);
    // Drops the creator's reference: the count goes 1, 2, 1 when the interface was found, and 1, 0
    // when it was not, which deletes the graph.
    graph->Release();
    return hr;
}

void PresentVideoWindows()
{
    GraphRegistry& registry = Registry();
    // Held for the whole walk so that no graph disappears during it. Code reached from Update must
    // not create or destroy a graph, as both take this lock.
    const std::lock_guard guard(registry.lock);
    for (FilterGraph* graph : registry.graphs)
        graph->Update();
}

void MediaUseSteppedClock(bool use)
{
    SteppedClock& clock = Stepped();
    const std::lock_guard guard(clock.lock);
    // Affects graphs created from now on; existing ones keep the clock they were built with.
    clock.use = use;
}

void MediaAdvanceClock(LONGLONG hundredNs)
{
    SteppedClock& clock = Stepped();
    const std::lock_guard guard(clock.lock);
    clock.now += hundredNs;
}

DWORD MediaEventLooks()
{
    return g_eventLooks;
}

bool MediaWaitForDecoders(DWORD msTimeout)
{
    GraphRegistry& registry = Registry();
    const std::lock_guard guard(registry.lock);
    for (FilterGraph* graph : registry.graphs) {
        // The timeout applies to each decoder in turn, not to the call as a whole; the first one
        // that is not idle in time ends the walk.
        if (graph->Decoder() && !graph->Decoder()->WaitIdle(msTimeout))
            return false;
    }
    return true;
}

MediaShownFrame MediaLastShownFrame()
{
    GraphRegistry& registry = Registry();
    const std::lock_guard guard(registry.lock);
    // Returns a copy, empty when the newest graph is gone or none was made.
    return registry.newest ? registry.newest->Shown() : MediaShownFrame{};
}
