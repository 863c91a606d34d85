// The sound packs and their Ogg Vorbis streams, decoded into the buffers of a
// sound device on the null output as the players open them.
#include "Lib/dx/OV.h"
#include "Lib/dx/OVStatic.h"
#include "Platform/DSound/DSoundTesting.h"
#include "Platform/Dialog/Controls.h"
#include "fixtures/SoundPackWriter.h"
#include "fuzz/FuzzTarget.h"

namespace {

// The device for one run. DirectSound only asks for a window to belong to; one
// of a system class needs no display.
class NullSoundDevice {
public:
    NullSoundDevice()
        : m_window(CreateWindowExA(0, WC_STATICA, "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr))
    {
        DSoundUseNullOutput(true);
        m_made = CDS2::CreateDevice(m_window) != 0;
    }
    ~NullSoundDevice()
    {
        CDS2::ReleaseDevice();
        DSoundUseNullOutput(false);
        DestroyWindow(m_window);
    }
    NullSoundDevice(const NullSoundDevice&) = delete;
    NullSoundDevice& operator=(const NullSoundDevice&) = delete;

    bool Made() const { return m_made; }

private:
    HWND m_window;
    bool m_made = false;
};

// Entry `index` of the pack file, decoded as far as opening goes: the whole
// of a short stream, the first two seconds of a long one.
void OpenEntry(const std::string& pack, DWORD index, bool loop)
{
    COV player;
    player.SetLoopRequest(loop);
    player.Open(pack.c_str(), index);
}

// The first entries as music (looping) and as a sound effect (once).
void RunSoundPack(const BYTE* data, size_t size)
{
    const NullSoundDevice device;
    if (!device.Made())
        return;
    const CFuzzFile file(data, size, "pack.bin");
    for (DWORD index = 0; index < 2; ++index) {
        OpenEntry(file.GamePath(), index, true);
        OpenEntry(file.GamePath(), index, false);
    }
}

std::vector<std::vector<BYTE>> SoundPackSeeds()
{
    const std::vector<BYTE> stereo = EncodeTone({44100, 2, 3000, 440.0, 0.5});
    const std::vector<BYTE> mono = EncodeTone({44100, 1, 2000, 300.0, 0.4});
    return {BuildSoundPack({{stereo, 1000}, {mono}}), BuildSoundPack({{mono, 0, 1500}})};
}

// One stream decoded whole from its file, as the battle's sound effects are,
// then played from a pack of its own as looping music.
void RunOggStream(const BYTE* data, size_t size)
{
    const NullSoundDevice device;
    if (!device.Made())
        return;
    {
        const CFuzzFile file(data, size, "effect.ogg");
        COVStatic effect;
        effect.OpenHandle(file.Handle(), static_cast<DWORD>(size), TRUE);
    }
    const std::vector<BYTE> pack = BuildSoundPack({{std::vector<BYTE>(data, data + size), 500}});
    const CFuzzFile file(pack.data(), pack.size(), "pack.bin");
    OpenEntry(file.GamePath(), 0, true);
}

std::vector<std::vector<BYTE>> OggStreamSeeds()
{
    return {EncodeTone({44100, 2, 4000, 440.0, 0.5}), EncodeTone({44100, 1, 92610, 200.0, 0.3}),
            EncodeTone({22050, 1, 1000, 440.0, 0.5})};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(SoundPack, RunSoundPack, SoundPackSeeds);
HOSHIZUE_FUZZ_TARGET(OggStream, RunOggStream, OggStreamSeeds);
