/*
 * Opens the place a mixer's sound goes to and drives the mixer from there. With SDL, the audio
 * thread pulls samples through a callback. With the null output nothing moves until a test asks
 * for frames, and the mixed samples pile up until the test collects them. A registry guarded by
 * its own lock decides the kind at the time of opening and remembers a null output, so that the
 * test functions can reach it.
 */
#include "Platform/DSound/SoundOutput.h"

#include <mutex>
#include <utility>

#include "Platform/DSound/DSoundTesting.h"
#include "Platform/Window/Sdl.h"

namespace {

// About 20 ms a period.
constexpr Uint16 kPeriodFrames = 1024;

class SdlOutput final : public SoundOutput {
public:
    explicit SdlOutput(std::shared_ptr<SoundMixer> mixer) : m_mixer(std::move(mixer)) {}
    ~SdlOutput() override
    {
        // The device closes first because its callback uses this object and its mixer; SDL runs no
        // more callbacks once the close returns. The two checks let a half-opened output be
        // destroyed.
        if (m_device != 0)
            SDL_CloseAudioDevice(m_device);
        if (m_started)
            StopSdl(SDL_INIT_AUDIO);
    }

    bool Open()
    {
        // Kept in a member before the device is tried, so that the destructor undoes the start
        // when the device does not open.
        m_started = StartSdl(SDL_INIT_AUDIO);
        if (!m_started)
            return false;
        SDL_AudioSpec wanted{};
        wanted.freq = MIXER_RATE;
        wanted.format = AUDIO_S16LSB;
        wanted.channels = MIXER_CHANNELS;
        wanted.samples = kPeriodFrames;
        wanted.callback = Fill;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // With no changes allowed, SDL converts for the hardware itself, so Fill can count on
        // 16-bit stereo at the mixer's rate.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (m_device == 0)
            return false;
        // SDL opens a device paused; Fill is first called after this.
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

private:
    static void Fill(void* user, Uint8* stream, int length)
    {
        auto* const output = static_cast<SdlOutput*>(user);
        // The length is in bytes and a stereo frame takes 4, so 4096 bytes are 1024 frames.
        output->m_mixer->Mix(reinterpret_cast<SHORT*>(stream), static_cast<DWORD>(length) / (MIXER_CHANNELS * 2));
    }

    const std::shared_ptr<SoundMixer> m_mixer;
    bool m_started = false;
    SDL_AudioDeviceID m_device = 0;
};

class NullOutput final : public SoundOutput {
public:
    explicit NullOutput(std::shared_ptr<SoundMixer> mixer) : m_mixer(std::move(mixer)) {}

    void Advance(DWORD frames)
    {
        std::vector<SHORT> block(static_cast<size_t>(frames) * MIXER_CHANNELS);
        m_mixer->Mix(block.data(), frames);
        // Taken after the mix, so TakeCapture waits for the append alone.
        const std::lock_guard guard(m_captureLock);
        m_capture.insert(m_capture.end(), block.begin(), block.end());
    }
    std::vector<SHORT> TakeCapture()
    {
        const std::lock_guard guard(m_captureLock);
        return std::exchange(m_capture, {});
    }

private:
    const std::shared_ptr<SoundMixer> m_mixer;
    std::mutex m_captureLock;
    std::vector<SHORT> m_capture;
};

struct TestState {
    std::mutex lock;
    bool useNull = false;
    bool failOutput = false;
    // The newest device's null output; kept alive while a test steps it.
    std::shared_ptr<NullOutput> newest;
};

TestState& Testing()
{
    static TestState state;
    return state;
}

// The device owns the output; the test registry keeps a second reference.
class SharedNullOutput final : public SoundOutput {
public:
    explicit SharedNullOutput(std::shared_ptr<NullOutput> output) : m_output(std::move(output)) {}
    ~SharedNullOutput() override
    {
        TestState& testing = Testing();
        const std::lock_guard guard(testing.lock);
        // Another device may have registered its own output since; that registration must stay.
        if (testing.newest == m_output)
            testing.newest.reset();
    }

private:
    const std::shared_ptr<NullOutput> m_output;
};

}  // namespace

std::unique_ptr<SoundOutput> OpenSoundOutput(const std::shared_ptr<SoundMixer>& mixer)
{
    TestState& testing = Testing();
    {
        const std::lock_guard guard(testing.lock);
        // Failure wins when a test has set both switches.
        if (testing.failOutput)
            return nullptr;
        if (testing.useNull) {
            testing.newest = std::make_shared<NullOutput>(mixer);
            return std::make_unique<SharedNullOutput>(testing.newest);
        }
    }
    auto output = std::make_unique<SdlOutput>(mixer);
    if (!output->Open())
        return nullptr;
    return output;
}

bool CanOpenSoundOutput()
{
    return OpenSoundOutput(std::make_shared<SoundMixer>()) != nullptr;
}

void DSoundUseNullOutput(bool use)
{
    TestState& testing = Testing();
    const std::lock_guard guard(testing.lock);
    testing.useNull = use;
}

bool DSoundAdvance(DWORD frames)
{
    std::shared_ptr<NullOutput> output;
    {
        TestState& testing = Testing();
        const std::lock_guard guard(testing.lock);
        // The copy keeps the output alive once the lock is dropped, so the mix does not hold up an
        // open or a close.
        output = testing.newest;
    }
    if (!output)
        return false;
    output->Advance(frames);
    return true;
}

std::vector<SHORT> DSoundTakeCapture()
{
    std::shared_ptr<NullOutput> output;
    {
        TestState& testing = Testing();
        const std::lock_guard guard(testing.lock);
        output = testing.newest;
    }
    return output ? output->TakeCapture() : std::vector<SHORT>{};
}

void DSoundFailOutput(bool fail)
{
    TestState& testing = Testing();
    const std::lock_guard guard(testing.lock);
    testing.failOutput = fail;
}
