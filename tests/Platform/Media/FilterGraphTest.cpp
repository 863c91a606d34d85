/*
 * Plays small generated movies through the DirectShow-style filter graph and checks the pictures,
 * sound, events and positions that come out. Write makes a file, Render builds a graph for it, and
 * Step moves time by one frame and presents the result. With a sound device open the mixer's
 * output is the clock, otherwise the stepped clock is, so tests that want sound open the device
 * before Render. Pictures carry their frame number as bars, which BarsOf reads back to tell which
 * frame is on show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "Lib/app/LittleEndian.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/DSound/DSound.h"
#include "Platform/DSound/DSoundTesting.h"
#include "Platform/Media/DShow.h"
#include "Platform/Media/MediaTesting.h"
#include "Platform/Text/Text.h"
#include "fixtures/MovieWriter.h"
#include "support/ComPtr.h"
#include "support/D3D9TestDevice.h"
#include "support/TempFolder.h"

namespace {

// In units of 100 ns, so 400000 are 40 ms.
constexpr LONGLONG kFrame = 400000;  // 25 frames a second
// The samples per channel in one frame: 44100 a second * 0.04 s = 1764.
constexpr DWORD kFrameSamples = 1764;

std::u16string Wide(const std::string& gamePath)
{
    // A CP932 text never needs more UTF-16 units than it has bytes, so its size plus one for the
    // terminator is enough. The returned length counts the terminator, which the resize drops; a
    // failed conversion gives an empty string.
    std::u16string wide(gamePath.size() + 1, u'\0');
    const int length = MultiByteToWideChar(CP_ACP, 0, gamePath.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? length - 1 : 0);
    return wide;
}

// The frame number the bars along the bottom of a shown frame spell, or -1.
int BarsOf(const MediaShownFrame& shown, LONG left, LONG width, LONG height)
{
    // Guards the pixel reads below against a picture that is missing or too small.
    if (shown.pixels.size() < static_cast<size_t>(width) * height || shown.width < left + width)
        return -1;
    int number = 0;
    for (int bit = 0; bit < 5; ++bit) {
        // Samples the middle of each of five equal bars. With left 20 and width 160 the columns
        // are 36, 68, 100, 132 and 164, and at height 120 the row is 105.
        const LONG x = left + width * (2 * bit + 1) / 10;
        const LONG y = height * 7 / 8;
        const DWORD pixel = shown.pixels[static_cast<size_t>(y) * shown.width + x];
        // The green byte decides whether a bar is lit, and the leftmost bar is the highest bit:
        // dark, lit, dark, lit, dark reads as 01010, frame 10.
        number = number * 2 + (((pixel >> 8) & 0xFF) > 128 ? 1 : 0);
    }
    return number;
}

double Rms(const std::vector<SHORT>& samples)
{
    double sum = 0;
    for (const SHORT sample : samples)
        sum += static_cast<double>(sample) * sample;
    // No samples count as silence, which also avoids a division by zero.
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// Keeps one graph and at most one sound device for a test, with time that moves when the test says
// so. A test that plays several movies must reset the graph and release the device itself between
// them.
class FilterGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MediaUseSteppedClock(true);
        DSoundUseNullOutput(true);
    }
    // Drops the graph before the sound device it may be playing through, and both before the test
    // modes are switched back.
    void TearDown() override
    {
        graph.Reset();
        if (sound)
            sound->Release();
        DSoundUseNullOutput(false);
        MediaUseSteppedClock(false);
    }

    void OpenSoundDevice() { ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK); }

    // Writes through the host path but returns the game path, the form Render takes.
    std::string Write(const MovieSpec& spec, const std::string& name = "mv0001.bin")
    {
        EXPECT_TRUE(WriteMovie(folder.Host(name), spec));
        return folder.Game(name);
    }

    // Returns the result of RenderFile unchecked, so that tests can also expect a failure. The
    // tests reset `graph` before they call this again.
    HRESULT Render(const std::string& gamePath)
    {
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(graph.Out())),
                  S_OK);
        const std::u16string path = Wide(gamePath);
        return graph->RenderFile(path.c_str(), nullptr);
    }

    // Expects the interface to be there. A test for a missing one asks the graph directly.
    template <class T>
    ComPtr<T> Query(REFIID id)
    {
        ComPtr<T> out;
        EXPECT_EQ(graph->QueryInterface(id, reinterpret_cast<void**>(out.Out())), S_OK);
        return out;
    }

    // One frame's time on the clock that leads: the mixer's output or the stepped clock.
    void Step()
    {
        // Moving the clock before the decoders have caught up would make the frame shown depend on
        // their speed.
        ASSERT_TRUE(MediaWaitForDecoders(5000));
        if (sound)
            DSoundAdvance(kFrameSamples);
        else
            MediaAdvanceClock(kFrame);
        // Comes after the clock has moved, so the windows show the frame due at the new time.
        PresentVideoWindows();
    }

    // Runs the graph and steps it until it completes: the steps taken, `limit` when it never does.
    int StepsToComplete(int limit)
    {
        auto control = Query<IMediaControl>(IID_IMediaControl);
        auto events = Query<IMediaEvent>(IID_IMediaEvent);
        EXPECT_EQ(control->Run(), S_OK);
        int step = 0;
        // The event is looked for before each step, so the step that brings the end is counted and
        // no further one is taken.
        for (; step < limit && !Complete(*events); ++step)
            Step();
        return step;
    }

    // Takes one event without waiting. An event other than EC_COMPLETE gives false, and the
    // caller's loop asks again after its next step.
    bool Complete(IMediaEvent& events)
    {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        return events.GetEvent(&code, &p1, &p2, 0) == S_OK && code == EC_COMPLETE;
    }

    TempFolder folder;
    // Owned by the fixture. A test that releases it early must set it to null, or TearDown
    // releases it a second time.
    IDirectSound* sound = nullptr;
    ComPtr<IGraphBuilder> graph;
};

TEST_F(FilterGraphTest, BothContainersPlayTheirFramesInOrderWithTheToneAtTheVolumeSet)
{
    struct Case {
        MovieContainer container;
        LONG volume;
    };
    // Volume is in hundredths of a decibel: 0 is full and -2000 is 20 dB down, a tenth of the
    // amplitude.
    for (const Case& c : {Case{MovieContainer::MpegProgram, 0}, Case{MovieContainer::Avi, -2000}}) {
        SCOPED_TRACE(static_cast<int>(c.container));
        OpenSoundDevice();
        ASSERT_EQ(Render(Write(MovieSpec{.container = c.container})), S_OK);
        auto window = Query<IVideoWindow>(IID_IVideoWindow);
        // A 4:3 movie in a wider rectangle: black bars left and right.
        ASSERT_EQ(window->SetWindowPosition(0, 0, 200, 120), S_OK);
        auto audio = Query<IBasicAudio>(IID_IBasicAudio);
        ASSERT_EQ(audio->put_Volume(c.volume), S_OK);
        auto control = Query<IMediaControl>(IID_IMediaControl);
        auto events = Query<IMediaEvent>(IID_IMediaEvent);
        ASSERT_EQ(control->Run(), S_OK);
        // The result is dropped so that the capture measured after the loop holds just this run.
        DSoundTakeCapture();
        int step = 0;
        for (; step < 40 && !Complete(*events); ++step) {
            Step();
            const MediaShownFrame shown = MediaLastShownFrame();
            ASSERT_EQ(shown.width, 200);
            // Column 5 of row 60 lies in the left black bar, which must be opaque as well.
            EXPECT_EQ(shown.pixels[60 * 200 + 5], 0xFF000000u);
            // At 4:3 a height of 120 gives a width of 160, which leaves 20 columns on either side
            // of the 200.
            const int number = BarsOf(shown, 20, 160, 120);
            // The first step already moves the clock to frame 1, and the number stays at 24, the
            // last of 25 frames.
            EXPECT_NEAR(number, std::min(step + 1, 24), 1);
            // The time reported must belong to the frame whose bars are visible.
            EXPECT_NEAR(static_cast<double>(shown.time), number * kFrame, kFrame / 2);
            if (step == 10) {
                EXPECT_TRUE(std::all_of(shown.pixels.begin(), shown.pixels.end(),
                                        [](DWORD pixel) { return pixel >> 24 == 0xFF; }))
                    << "a movie's pixels are opaque";
                // Column 100 is the middle of the picture and row 40 is well above the bars, so
                // this is the frame's plain colour.
                const DWORD centre = shown.pixels[40 * 200 + 100] & 0xFFFFFF;
                const uint32_t expected = MovieFrameColour(number);
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(static_cast<int>((centre >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF),
                                12);
            }
        }
        EXPECT_NEAR(step, 26, 4);
        const std::vector<SHORT> capture = DSoundTakeCapture();
        // A sine of amplitude 8000 has an RMS of 8000/sqrt(2).
        const double expected = 8000 / std::sqrt(2.0) * std::pow(10.0, c.volume / 2000.0);
        // Full volume expects about 5657. At -2000 the factor is 10^-1, so about 566 is expected.
        // The margin scales with the value, so the quiet case is held as strictly as the loud one.
        EXPECT_NEAR(Rms(capture), expected, expected * 0.12);
        // Clears the way for the next container, which opens a device of its own.
        graph.Reset();
        sound->Release();
        sound = nullptr;
    }
}

TEST_F(FilterGraphTest, ASoundTurningMonoMidStreamPlaysOnInBothChannels)
{
    OpenSoundDevice();
    ASSERT_EQ(Render(Write(MovieSpec{.monoFrom = 10})), S_OK);
    DSoundTakeCapture();
    EXPECT_NEAR(StepsToComplete(40), 26, 4);
    const std::vector<SHORT> capture = DSoundTakeCapture();
    // Two values per sample, left then right, so 22 frames need 2 * 22 * 1764 = 77616 values. The
    // loops below read no further than that.
    ASSERT_GE(capture.size(), 2u * 22 * kFrameSamples);
    for (const size_t channel : {0u, 1u}) {
        SCOPED_TRACE(channel);
        std::vector<SHORT> stereo, mono;
        // Frames 2 to 8 for stereo and 12 to 22 for mono keep clear of the start and of the change
        // at frame 10.
        for (size_t i = 2 * kFrameSamples; i < 8 * kFrameSamples; ++i)
            stereo.push_back(capture[2 * i + channel]);
        for (size_t i = 12 * kFrameSamples; i < 22 * kFrameSamples; ++i)
            mono.push_back(capture[2 * i + channel]);
        EXPECT_NEAR(Rms(stereo), 8000 / std::sqrt(2.0), 700);
        // Spread over both channels, no more than 3 dB under the stereo tone.
        EXPECT_GT(Rms(mono), Rms(stereo) * 0.68);
        // 3 dB down is a factor of about 0.71, so the 0.68 above leaves a little room; this upper
        // bound catches a mono tone that comes out louder.
        EXPECT_LT(Rms(mono), Rms(stereo) * 1.05);
    }
}

TEST_F(FilterGraphTest, PicturesGoOnInSilenceAfterTheSoundEndsAndTheMovieCompletes)
{
    for (const MovieContainer container : {MovieContainer::MpegProgram, MovieContainer::Avi}) {
        SCOPED_TRACE(static_cast<int>(container));
        OpenSoundDevice();
        ASSERT_EQ(Render(Write(MovieSpec{.container = container, .frames = 100, .soundFrames = 10})), S_OK);
        // The sound is over after 10 frames, so a clock that stopped with it would run into the
        // limit of 140.
        EXPECT_NEAR(StepsToComplete(140), 101, 3);
        // Frames count from 0, so the last of 100 starts at 99 * kFrame and stays on show after
        // the end.
        EXPECT_EQ(MediaLastShownFrame().time, 99 * kFrame);
        graph.Reset();
        sound->Release();
        sound = nullptr;
    }
}

// Graphs on the system clock that wait for their events; the sound clock still moves only when stepped.
class FilterGraphEventWaitTest : public FilterGraphTest {
protected:
    void SetUp() override
    {
        // The base switches the stepped clock on, so it has to run before the next line switches
        // it off.
        FilterGraphTest::SetUp();
        MediaUseSteppedClock(false);
        OpenSoundDevice();
    }

    HRESULT Wait(IMediaEvent& events, LONG msTimeout, LONG& code)
    {
        LONG_PTR p1 = 0, p2 = 0;
        return events.GetEvent(&code, &p1, &p2, msTimeout);
    }
};

TEST_F(FilterGraphEventWaitTest, AWaitWhileTheClockStandsLooksOnlyAtItsStartAndEnd)
{
    ASSERT_EQ(Render(Write(MovieSpec{})), S_OK);
    auto events = Query<IMediaEvent>(IID_IMediaEvent);
    ASSERT_EQ(Query<IMediaControl>(IID_IMediaControl)->Run(), S_OK);
    ASSERT_TRUE(MediaWaitForDecoders(5000));
    // The counter may already have moved, so the test compares differences.
    const DWORD before = MediaEventLooks();
    LONG code = 0;
    EXPECT_EQ(Wait(*events, 30, code), E_ABORT);
    // The first look shows the first frame; the second comes when the wait runs out.
    EXPECT_EQ(MediaEventLooks() - before, 2u);
    EXPECT_EQ(MediaLastShownFrame().time, 0);
}

TEST_F(FilterGraphEventWaitTest, AWaitWakesAsTheSoundPlaysAndReturnsTheEnd)
{
    ASSERT_EQ(Render(Write(MovieSpec{.frames = 10})), S_OK);
    auto events = Query<IMediaEvent>(IID_IMediaEvent);
    ASSERT_EQ(Query<IMediaControl>(IID_IMediaControl)->Run(), S_OK);
    std::atomic<bool> done{false};
    // Plays the part of the sound output while the test thread is blocked in Wait. It stops after
    // 30 steps at the latest, so the join below ends even if the movie never completes.
    std::thread output([&done] {
        for (int step = 0; step < 30 && !done; ++step) {
            MediaWaitForDecoders(5000);
            DSoundAdvance(kFrameSamples);
        }
    });
    LONG code = 0;
    // An EXPECT and not an ASSERT: returning early would destroy a thread that has not been
    // joined, which ends the program.
    EXPECT_EQ(Wait(*events, 10000, code), S_OK);
    done = true;
    output.join();
    EXPECT_EQ(code, EC_COMPLETE);
    // Nothing here calls PresentVideoWindows, so the wait itself must have shown the frames up to
    // the last one.
    EXPECT_EQ(MediaLastShownFrame().time, 9 * kFrame);
}

TEST_F(FilterGraphTest, TheVideoWindowShowsEachFrameInItsRectangleOfTheOwnerWindow)
{
    D3D9TestDevice device;
    ASSERT_EQ(device.Result(), D3D_OK);
    D3D9KeepWindowPictures(device.Get(), true);
    ASSERT_EQ(Render(Write(MovieSpec{.frames = 8, .sound = false})), S_OK);
    auto window = Query<IVideoWindow>(IID_IVideoWindow);
    ASSERT_EQ(window->put_Owner(reinterpret_cast<OAHWND>(device.Window())), S_OK);
    // The 4:3 movie is 400 x 300 in a 480 x 300 rectangle: bars of 40 left and right.
    const RECT where{100, 50, 580, 350};
    // The position is relative to the owner window: 100 + 480 = 580 and 50 + 300 = 350, the edges
    // in `where`.
    ASSERT_EQ(window->SetWindowPosition(where.left, where.top, 480, 300), S_OK);
    auto control = Query<IMediaControl>(IID_IMediaControl);
    ASSERT_EQ(control->Run(), S_OK);

    for (UINT step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        Step();
        const D3D9WindowPicture picture = D3D9LastWindowPicture(device.Get());
        // One step must present exactly one picture.
        ASSERT_EQ(picture.shown, step);
        ASSERT_EQ(picture.width, 800);
        ASSERT_EQ(picture.height, 600);
        const MediaShownFrame shown = MediaLastShownFrame();
        ASSERT_EQ(shown.width, 480);
        ASSERT_EQ(shown.height, 300);
        // Inside the rectangle the window holds the frame as the video window placed it, black elsewhere.
        MediaShownFrame onScreen;
        onScreen.width = 480;
        onScreen.height = 300;
        // Counted and checked once, so a fault does not report up to 336000 pixels one by one.
        int outsideLit = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // The scan goes row by row, so the pixels inside the rectangle are collected in
                // the same order as in `shown.pixels`.
                const DWORD pixel = picture.pixels[static_cast<size_t>(y) * picture.width + x];
                if (x >= where.left && x < where.right && y >= where.top && y < where.bottom)
                    onScreen.pixels.push_back(pixel);
                else if ((pixel & 0xFFFFFF) != 0)
                    ++outsideLit;
            }
        }
        EXPECT_EQ(outsideLit, 0);
        EXPECT_TRUE(onScreen.pixels == shown.pixels);
        // Columns 20 and 460 are the middles of the two black bars, 0 to 39 and 440 to 479.
        EXPECT_EQ(onScreen.pixels[150 * 480 + 20] & 0xFFFFFF, 0u);
        EXPECT_EQ(onScreen.pixels[150 * 480 + 460] & 0xFFFFFF, 0u);
        const int number = BarsOf(onScreen, 40, 400, 300);
        EXPECT_NEAR(number, static_cast<int>(step), 1);
        const DWORD centre = onScreen.pixels[100 * 480 + 240];
        const uint32_t expected = MovieFrameColour(number);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((centre >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 12);
    }

    // A minimised window shows nothing; restored, it shows the next frame.
    ShowWindow(device.Window(), SW_MINIMIZE);
    Step();
    EXPECT_EQ(D3D9LastWindowPicture(device.Get()).shown, 4u);
    ShowWindow(device.Window(), SW_RESTORE);
    Step();
    EXPECT_EQ(D3D9LastWindowPicture(device.Get()).shown, 5u);
    // `device` is a local and is gone before TearDown runs, so the graph that draws into its
    // window has to go first.
    graph.Reset();
}

TEST_F(FilterGraphTest, WithoutASoundDeviceItPlaysSilentOnTheSystemClock)
{
    ASSERT_EQ(Render(Write(MovieSpec{.frames = 5})), S_OK);
    ComPtr<IBasicAudio> audio;
    // Asked directly because Query would report the missing interface as a failure.
    EXPECT_EQ(graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(audio.Out())), E_NOINTERFACE);
    EXPECT_NEAR(StepsToComplete(20), 5, 1);
}

TEST_F(FilterGraphTest, StopKeepsThePositionAndSeekingStartsThere)
{
    OpenSoundDevice();
    ASSERT_EQ(Render(Write(MovieSpec{})), S_OK);
    auto control = Query<IMediaControl>(IID_IMediaControl);
    auto seeking = Query<IMediaSeeking>(IID_IMediaSeeking);
    LONGLONG earliest = -1, latest = -1;
    ASSERT_EQ(seeking->GetAvailable(&earliest, &latest), S_OK);
    EXPECT_EQ(earliest, 0);
    EXPECT_NEAR(static_cast<double>(latest), 25 * kFrame, kFrame);

    ASSERT_EQ(control->Run(), S_OK);
    for (int i = 0; i < 10; ++i)
        Step();
    // The state starts at -1, which is no filter state, so a GetState that writes nothing would be
    // noticed.
    ASSERT_EQ(control->StopWhenReady(), S_OK);
    OAFilterState state = -1;
    ASSERT_EQ(control->GetState(25, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    LONGLONG current = 0, stop = 0;
    ASSERT_EQ(seeking->GetPositions(&current, &stop), S_OK);
    // Ten steps of 400000 units make 4000000, or 400 ms.
    EXPECT_EQ(current, 10 * kFrame);
    // A step after the stop must leave the position where it was.
    Step();
    ASSERT_EQ(seeking->GetPositions(&current, &stop), S_OK);
    EXPECT_EQ(current, 10 * kFrame);

    // A new graph set to that position shows the frame there first.
    graph.Reset();
    ASSERT_EQ(Render(folder.Game("mv0001.bin")), S_OK);
    auto again = Query<IMediaSeeking>(IID_IMediaSeeking);
    ASSERT_EQ(again->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &stop, AM_SEEKING_AbsolutePositioning),
              S_OK);
    ASSERT_EQ(Query<IMediaControl>(IID_IMediaControl)->Run(), S_OK);
    Step();
    const MediaShownFrame shown = MediaLastShownFrame();
    // No window position was set, so the picture has its own size of 160 x 120 without black bars.
    // The step has moved the clock on from frame 10, hence the margin of one.
    EXPECT_NEAR(BarsOf(shown, 0, 160, 120), 10, 1);
}

TEST_F(FilterGraphTest, FilesThatCannotBeRenderedFail)
{
    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(7);
    std::vector<char> noise(20000);
    for (char& byte : noise)
        byte = static_cast<char>(random());
    std::ofstream(folder.Host("mv0002.bin"), std::ios::binary).write(noise.data(), noise.size());
    const std::string soundOnly = Write(MovieSpec{.container = MovieContainer::Avi, .video = false}, "mv0003.bin");
    // A file that was never written, one of random bytes, and a movie with sound but no video.
    for (const std::string& path : {folder.Game("mv0009.bin"), folder.Game("mv0002.bin"), soundOnly}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(FAILED(Render(path)));
        graph.Reset();
    }
}

TEST_F(FilterGraphTest, ALengthPastTheClocksRangeCountsAsUnknownAndTheMoviePlays)
{
    const std::string path = Write(MovieSpec{.container = MovieContainer::Avi, .frames = 6, .sound = false});
    std::string bytes;
    {
        // The block closes the file before it is written again below.
        std::ifstream in(folder.Host("mv0001.bin"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The video stream's header claims 2^32 - 1 frames of 1000 seconds each: 4 * 10^18 microseconds.
    const size_t type = bytes.find("vids");
    ASSERT_NE(type, std::string::npos);
    // In the AVI stream header the scale is 20 bytes after the type, the rate 24 and the length
    // 32. Scale / rate is the time of one frame, here 1000 / 1 seconds. In 100 ns units the whole
    // length is about 4.3 * 10^19, more than a LONGLONG holds.
    StoreLe32(reinterpret_cast<BYTE*>(bytes.data() + type + 20), 1000);
    StoreLe32(reinterpret_cast<BYTE*>(bytes.data() + type + 24), 1);
    StoreLe32(reinterpret_cast<BYTE*>(bytes.data() + type + 32), 0xFFFFFFFF);
    std::ofstream(folder.Host("mv0001.bin"), std::ios::binary).write(bytes.data(), bytes.size());

    ASSERT_EQ(Render(path), S_OK);
    LONGLONG earliest = -1, latest = -1;
    ASSERT_EQ(Query<IMediaSeeking>(IID_IMediaSeeking)->GetAvailable(&earliest, &latest), S_OK);
    EXPECT_EQ(latest, 0);
    ASSERT_EQ(Query<IMediaControl>(IID_IMediaControl)->Run(), S_OK);
    Step();
    // A frame now lasts 1000 seconds, so a step of 40 ms stays on frame 0.
    EXPECT_EQ(BarsOf(MediaLastShownFrame(), 0, 160, 120), 0);
}

TEST_F(FilterGraphTest, AFileCutInTheMiddlePlaysToTheCutAndCompletes)
{
    const std::string path = Write(MovieSpec{.container = MovieContainer::Avi, .sound = false});
    std::filesystem::resize_file(folder.Host("mv0001.bin"), std::filesystem::file_size(folder.Host("mv0001.bin")) / 2);
    ASSERT_EQ(Render(path), S_OK);
    const int step = StepsToComplete(40);
    EXPECT_GT(step, 3);
    // The whole movie has 25 frames. Half the bytes need not be exactly half the frames, so the
    // bounds are wide but still rule out both an immediate end and a full run.
    EXPECT_LT(step, 20);
}

}  // namespace
