// The game as a person plays it on the sample installation, driven from a
// second thread: input goes in as the SDL events a display sends, pictures
// come out of the window at each Present, and sound out of the mixer, whose
// output a third thread moves in real time. Each thing the driver looks at is
// printed as "check: NAME: ok" or "check: NAME: FAILED: WHY"; the driver ends
// the game through the title's exit button and prints "driver: done". Every
// message box is printed as "message box: caption: text".
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/GameConstString.h"
#include "Common/main.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/DSound/DSoundTesting.h"
#include "Platform/Entry/WinMain.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/HeadlessInput.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/Window.h"
#include "fixtures/LogReader.h"
#include "sample/SampleTitle.h"
#include "sample/SampleWaitLogo.h"
#include "support/TitleLayout.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr DWORD kSampleRate = 44100;
constexpr POINT kNewGame{287, 554};
constexpr POINT kExit{519, 555};
// The drones under the title music and under BGM 1.
constexpr double kTitleDrone = 130.8;
constexpr double kSceneDrone = 196.0;

struct Frame {
    UINT shown = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF; }
};

struct Colour {
    double r, g, b;
};

Colour MeanColour(const Frame& frame, const RECT& area)
{
    double r = 0, g = 0, b = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) {
            const DWORD pixel = frame.At(x, y);
            r += (pixel >> 16) & 0xFF;
            g += (pixel >> 8) & 0xFF;
            b += pixel & 0xFF;
        }
    const double count = static_cast<double>((area.right - area.left) * (area.bottom - area.top));
    return {r / count, g / count, b / count};
}

bool Near(const Colour& a, const Colour& b, double tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(const Colour& c)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", c.r, c.g, c.b);
    return text;
}

// The mixer's output, moved on in real time and kept whole.
class CSoundTap {
public:
    void Run(const std::atomic<bool>& stop)
    {
        const DWORD start = GetTickCount();
        DWORD moved = 0;
        while (!stop) {
            Sleep(5);
            const DWORD due = static_cast<DWORD>((GetTickCount() - start) * (kSampleRate / 1000.0));
            if (due > moved && DSoundAdvance(due - moved)) {
                const std::vector<SHORT> taken = DSoundTakeCapture();
                const std::lock_guard lock(m_lock);
                m_samples.insert(m_samples.end(), taken.begin(), taken.end());
            }
            moved = due;
        }
    }
    size_t Frames() const
    {
        const std::lock_guard lock(m_lock);
        return m_samples.size() / 2;
    }
    // Goertzel power of the left channel at `frequency` over the frames from `from` on.
    double Power(size_t from, double frequency) const
    {
        const std::lock_guard lock(m_lock);
        const double k = 2 * std::cos(2 * M_PI * frequency / kSampleRate);
        double previous = 0, before = 0;
        for (size_t frame = from; frame < m_samples.size() / 2; ++frame) {
            const double value = m_samples[frame * 2] / 32768.0 + k * previous - before;
            before = previous;
            previous = value;
        }
        return previous * previous + before * before - k * previous * before;
    }

private:
    mutable std::mutex m_lock;
    std::vector<SHORT> m_samples;
};

class CDriver {
public:
    explicit CDriver(const CSoundTap& sound) : m_sound(sound) {}

    void Play()
    {
        if (!Await("the main window", 30000, [] { return g_MainWindow && g_Graphics.GetDevice(); }))
            return Finish();
        D3D9KeepWindowPictures(g_Graphics.GetDevice(), true);
        InjectFocus(g_MainWindow, true);
        Logo();
        Title();
        Finish();
    }

private:
    void Check(const std::string& name, bool ok, const std::string& why = "")
    {
        if (ok)
            std::printf("check: %s: ok\n", name.c_str());
        else
            std::printf("check: %s: FAILED: %s\n", name.c_str(), why.c_str());
        std::fflush(stdout);
    }

    bool Await(const std::string& what, int milliseconds, const std::function<bool()>& done)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
            if (done())
                return true;
            Sleep(10);
        }
        Check("wait for " + what, false, "not within " + std::to_string(milliseconds) + " ms");
        return false;
    }

    bool Logged(const char* text) const
    {
        for (const LogRecord& record : ReadLogFile(m_logPath).records)
            if (record.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The next picture the window shows.
    Frame NextFrame()
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 5000) {
            D3D9WindowPicture picture = D3D9LastWindowPicture(g_Graphics.GetDevice());
            if (picture.shown > m_lastShown && picture.width == kWidth && picture.height == kHeight) {
                m_lastShown = picture.shown;
                return {picture.shown, std::move(picture.pixels)};
            }
            Sleep(2);
        }
        return {};
    }

    // The first picture that `matches`, within the time; empty when none did.
    Frame AwaitFrame(int milliseconds, const std::function<bool(const Frame&)>& matches)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
            Frame frame = NextFrame();
            if (!frame.pixels.empty() && matches(frame))
                return frame;
            if (!frame.pixels.empty())
                m_lastSeen = std::move(frame);
        }
        return {};
    }

    // With PLAYING_GAME_FRAMES naming a folder, a frame a check failed on is kept there as NAME.ppm.
    static void Keep(const std::string& name, const Frame& frame)
    {
        const char* const folder = std::getenv("PLAYING_GAME_FRAMES");
        if (!folder || frame.pixels.empty())
            return;
        FILE* const file = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
        if (!file)
            return;
        std::fprintf(file, "P6 %d %d 255\n", kWidth, kHeight);
        for (const DWORD pixel : frame.pixels) {
            const unsigned char rgb[] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                         static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, 3, file);
        }
        std::fclose(file);
    }

    void Click(POINT at)
    {
        InjectMouseMove(g_MainWindow, at.x, at.y);
        InjectMouseButton(g_MainWindow, VK_LBUTTON, true, at.x, at.y);
        Sleep(60);
        InjectMouseButton(g_MainWindow, VK_LBUTTON, false, at.x, at.y);
    }

    // Clicks while the wait screen is up count for nothing; once the logo is
    // whole, a click ends it well before its 3 s hold would.
    void Logo()
    {
        while (!Logged("logo part : start") && !Logged("ExitErrorReprot entry")) {
            Click({400, 300});
            Sleep(100);
        }
        const CSampleCanvas logo = LogoPicture();
        const auto whole = [&logo](const Frame& frame) {
            for (int y = 2; y < kHeight; y += 7)
                for (int x = 3; x < kWidth; x += 7) {
                    const DWORD want = logo.Pixel(x, y) & 0xFFFFFF;
                    const DWORD got = frame.At(x, y);
                    for (int shift = 0; shift < 24; shift += 8)
                        if (std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)) >
                            2)
                            return false;
                }
            return true;
        };
        const bool shown = !AwaitFrame(6000, whole).pixels.empty();
        Check("logo shown whole after clicks on the wait screen", shown, "no frame equals logo.png");
        if (!shown)
            Keep("logo", m_lastSeen);
        if (!shown)
            return;
        const DWORD clicked = GetTickCount();
        Click({400, 300});
        const bool ended = Await("the title part", 4000, [this] { return Logged("title part : start"); });
        const DWORD after = GetTickCount() - clicked;
        Check("a click ends the whole logo", ended && after < 2000,
              "the title part came after " + std::to_string(after) + " ms");
    }

    void Title()
    {
        if (!Await("the title part", 15000, [this] { return Logged("title part : start"); }))
            return;
        const size_t musicFrom = m_sound.Frames();
        const std::vector<DWORD> layout = title_layout::Layout(TitlePictures().front(), {0, 0, 0});
        Frame expected{0, layout};
        const RECT areas[] = {{0, 0, 800, 420}, {0, 420, 800, 540}, {23, 17, 203, 53}, {294, 432, 506, 472},
                              {0, 543, 800, 568}};
        std::string why;
        const Frame frame = AwaitFrame(5000, [&](const Frame& candidate) {
            why.clear();
            for (const RECT& area : areas) {
                const Colour got = MeanColour(candidate, area);
                const Colour want = MeanColour(expected, area);
                if (!Near(got, want, 3.0))
                    why += Describe(got) + " for " + Describe(want) + "; ";
            }
            return why.empty();
        });
        Check("the title after its fade-in is its layout", !frame.pixels.empty(), why);
        if (frame.pixels.empty())
            Keep("title", m_lastSeen);
        Sleep(1500);
        const double title = m_sound.Power(musicFrom, kTitleDrone);
        const double other = m_sound.Power(musicFrom, kSceneDrone);
        Check("the title music plays", title > 100.0 && title > 10 * other,
              "power " + std::to_string(title) + " at the title's drone, " + std::to_string(other) + " elsewhere");
    }

    void Finish()
    {
        std::printf("driver: done\n");
        std::fflush(stdout);
        for (int attempt = 0; attempt < 200; ++attempt) {
            Click(kExit);
            Sleep(100);
        }
        std::printf("driver: the game did not end\n");
        std::fflush(stdout);
        std::_Exit(3);
    }

    const CSoundTap& m_sound;
    const std::string m_logPath = std::string(kProgramName) + ".log";
    UINT m_lastShown = 0;
    // The last picture that did not match what a check awaited.
    Frame m_lastSeen;
};

}  // namespace

int main(int argc, char** argv)
{
    SetMessageBoxHook([](const MessageBoxRequest& request) {
        std::printf("message box: %s: %s\n", request.caption.c_str(), request.text.c_str());
        std::fflush(stdout);
        return (request.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
    DSoundUseNullOutput(true);
    static std::atomic<bool> stop{false};
    static CSoundTap sound;
    std::thread(&CSoundTap::Run, &sound, std::cref(stop)).detach();
    std::thread([] { CDriver(sound).Play(); }).detach();
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
    stop = true;
    return code;
}
