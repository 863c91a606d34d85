// The game as a person plays it on the sample installation, driven from a
// second thread: input goes in as the SDL events a display sends, pictures
// come out of the window at each Present, and sound out of the mixer, whose
// output a third thread moves in real time. Each thing the driver looks at is
// printed as "check: NAME: ok" or "check: NAME: FAILED: WHY"; the driver ends
// the game through the title's exit button and prints "driver: done". After the
// first battle the driver loads the choice again and takes the second one into the
// mission's map, reading the places' points and the units' icons from the game's
// model while the map waits for the player. Every
// message box is printed as "message box: caption: text". With
// PLAYING_GAME_TO_THE_BATTLE set, the driver takes the shortest way into the
// battle and then only clicks on until the game ends or its title is back.
// On the map the driver saves into slot 1 from the system menu, the comment
// dialog answered through the dialog layer's modal driver. With
// PLAYING_GAME_SECOND_START set, the driver plays a second start of the same
// installation: the title's load screen loads slot 1 back onto the map, the
// configuration screen moves the music bar by keys, applies it and discards a
// second move, and the map's system menu leads back to the title.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/GameConstString.h"
#include "Common/Menu/MenuWork.h"
#include "Common/SaveControl/AutoSave.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/SaveCommentDialog.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SystemOption/SettingSheet.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Common/main.h"
#include "Game/Construction/ConstructionWnd.h"
#include "Game/Training/TrainingWnd.h"
#include "Game/battlepart/BattleCockpitPictures.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/missionresult/MissionResult.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGPlaceDraw.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGStatePanel.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/File.h"
#include "Lib/dx/Wave2.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/DSound/DSoundTesting.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/HeadlessInput.h"
#include "Platform/Window/Letterbox.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/Window.h"
#include "fixtures/LogReader.h"
#include "HelperGame.h"
#include "fixtures/PlaceMarkerScene.h"
#include "fixtures/SystemSettingsFile.h"
#include "sample/SampleBattle.h"
#include "sample/SampleBuildings.h"
#include "sample/SampleCharacters.h"
#include "sample/SampleMap.h"
#include "sample/SampleStrategy.h"
#include "sample/SamplePictures.h"
#include "sample/SampleTitle.h"
#include "sample/SampleWaitLogo.h"
#include "support/ConfigScreenDriver.h"
#include "support/MapPopupEntry.h"
#include "support/SaveScreenDriver.h"
#include "support/SlotPictures.h"
#include "support/TitleLayout.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr DWORD kSampleRate = 44100;
// The drones under the title music and under BGM 1.
constexpr double kTitleDrone = 130.8;
constexpr double kSceneDrone = 196.0;
// The overtone of SE 6 (no note of BGM 1) and the tone of system sound 1.
constexpr double kSeHarmonic = 784.0;
constexpr double kDecideTone = 1046.5;
// Where the scene shows its parts: the sky beside the bust-up and below the
// message window, the bust-up's face and body, the two windows' text and the
// two choice bars.
constexpr RECT kSkyLeft{10, 210, 240, 330};
constexpr RECT kSkyRight{570, 240, 790, 330};
constexpr RECT kFace{385, 250, 415, 290};
constexpr RECT kBody{300, 460, 500, 560};
constexpr RECT kMessageText{90, 70, 740, 190};
constexpr RECT kNameText{100, 10, 390, 40};
constexpr RECT kFirstChoice{180, 250, 620, 280};
constexpr RECT kSecondChoice{180, 310, 620, 344};
constexpr RECT kChoices{170, 240, 630, 354};
// The adventure menu as it opens over the scene's middle: some of its rows,
// the auto-save item's row, the submenu's rows, and the yes of the game's question.
constexpr RECT kMenuRows{670, 305, 790, 410};
constexpr RECT kMenuLabels{672, 308, 790, 400};
// The system tray at the lower right and its history button.
constexpr RECT kTray{674, 415, 800, 600};
constexpr POINT kTrayHistory{773, 484};
// The title's sky, which its buttons leave alone.
constexpr RECT kTitleSky{0, 0, 800, 420};
constexpr int kAutoSaveRow = 3;
constexpr RECT kNewestAutoSave{540, 358, 630, 374};
constexpr RECT kOlderAutoSave{540, 378, 630, 394};
constexpr POINT kQueryYes{290, 343};
constexpr RECT kQuestionText{180, 250, 620, 290};
// Where the menu, its submenu and the question stand, away from the blinking wait icon.
constexpr RECT kMenuArea{520, 220, 800, 600};
constexpr RECT kQuestionArea{150, 230, 650, 380};
// The wait icon's cell and the time its four cells take.
constexpr LONG kIconCell = 16;
constexpr DWORD kIconCycle = 600;
// The battle's cockpit from this line down, a strip of its base panel that nothing covers, and
// the drone under BGM 2.
constexpr LONG kCockpitTop = 425;
constexpr RECT kWholeScreen{0, 0, kWidth, kHeight};
constexpr RECT kCockpitStrip{300, 585, 500, 598};
constexpr double kBattleDrone = 146.85;
// The battle's sky and ground between the fighters, the cockpit's name rows, the face and text of the
// battle message window, and the first fighter's figure as it strikes: the spark and its body.
constexpr RECT kBattleSky{330, 110, 470, 220};
constexpr RECT kBattleGround{0, 370, 800, 420};
constexpr size_t kBattleRows = 3;
constexpr LONG kNameRowLeft = 5;
constexpr LONG kNameRowRight = 699;
constexpr LONG kNameRowTop = 467;
constexpr LONG kNameRowStep = 44;
constexpr LONG kNameRowWidth = 95;
constexpr LONG kNameRowHeight = 24;
constexpr RECT kBattleFace{11, 16, 131, 91};
constexpr RECT kBattleText{150, 20, 750, 60};
// The message window's frame from (0, 8), and a strip of it below the text.
constexpr POINT kBattleFrameAt{0, 8};
constexpr RECT kBattleFrameStrip{150, 64, 790, 82};
// Where the enemy's role slots stand, and the box over one in which a struck figure and its number popup show.
constexpr LONG kEnemyPlaces[] = {500, 600, 700};
constexpr LONG kTargetBoxHalfWidth = 40;
constexpr LONG kTargetBoxTop = 240;
constexpr LONG kTargetBoxBottom = 340;
constexpr DWORD kStruckColour = 0xF0E060;
constexpr POINT kFirstFighterAt{368, 238};
constexpr RECT kFirstFighterSpark{417, 285, 428, 295};
constexpr RECT kFirstFighterBody{394, 290, 406, 318};
// The party information window's OK, and how often the driver clicks it while the battle lasts.
constexpr POINT kPartyWindowOk{200, 470};
constexpr DWORD kPartyWindowClicks = 700;
// The map's ground between its panels, the drone under BGM 3, how far above its place's point a marker
// shows its colour, where markers are looked for, and the message window over the map.
constexpr RECT kMapGround{60, 220, 740, 460};
constexpr RECT kStatePanelStrip{270, 34, 450, 48};
constexpr RECT kTimePanelStrip{520, 34, 760, 48};
constexpr double kMapDrone = 110.0;
constexpr LONG kMarkerLift = 8;
constexpr RECT kMarkerBand{20, 20, 780, 470};
constexpr RECT kMessageWindow{66, 50, 768, 200};
// The unit command menu's rows from its anchor: the header, then the move and stay rows, and the rows' colour.
constexpr LONG kMenuRowLeft = 10;
constexpr LONG kMenuRowRight = 120;
constexpr LONG kMenuRowHeight = 14;
constexpr LONG kMenuHeaderTop = 13;
constexpr LONG kMoveRow = 43;
constexpr LONG kStayRow = 63;
// The battle unit window's labels of its two sides' panels, their colours, and its OK.
constexpr RECT kOwnPanelLabel{170, 45, 220, 57};
constexpr RECT kFoePanelLabel{565, 45, 615, 57};
constexpr POINT kBattleWindowOk{137, 468};
// The mission result's rank mark and its MVP's face and body.
constexpr RECT kRankMark{458, 242, 498, 266};
constexpr RECT kMvpFace{570, 360, 610, 400};
constexpr RECT kMvpBody{550, 450, 630, 510};
// The status sheet's picture of the current character, the sheet's skill tab, and the skill screen's nine
// rows: three types of three slots from the top right, each row's top edge in the bars' frame colour right of
// the types' headers.
constexpr POINT kStatusPictureAt{41, 48};
constexpr POINT kSkillTab{467, 585};
constexpr int kSkillRows = 9;
constexpr LONG kSkillRowLeft = 600;
constexpr LONG kSkillRowRight = 770;
constexpr LONG kFirstSkillRow = 58;
constexpr LONG kSkillTypeStep = 164;
constexpr LONG kSkillSlotStep = 48;
// A longer bar stands a few lines higher than its slot.
constexpr LONG kSkillRowRise = 6;
// The mission's mana stock and the cost of rin's lessons.
constexpr int kSampleStock = 300;
constexpr int kLessonCost = 50;
// Where the state panel's stock stands: its right end and its digits' top.
constexpr LONG kStockRight = 299;
constexpr LONG kStockTop = 9;
// The construction window waiting for its decision, the training window for its trainer and its trainee.
constexpr int kConstructionInput = 9;
constexpr int kTrainers = 11;
constexpr int kTrainees = 13;
// A question's dialog waiting for its answer.
constexpr UINT kQueryWaiting = 4;
// How near an icon's inside comes to the sheet's colours, the number on it and the scaling blurring them.
constexpr double kIconTolerance = 30.0;
// What a box of nothing unites from.
constexpr RECT kNoBox{kWidth, kHeight, 0, 0};
// What the save from the map types into the comment dialog, and the night's caption in sample/main.txt.
constexpr char kComment[] = "by the harbour";
constexpr char kCaption[] = "The night road";
// Where the pointer rests on the map: clear of the places, the panels and the gauge band.
constexpr POINT kMapRest{700, 300};
// How far a thumbnail's quarter may be from the frame it was made of, per channel, and from the
// thumbnail as the load screen shows it.
constexpr double kQuarterTolerance = 12.0;
constexpr double kShownQuarterTolerance = 6.0;
// The first row's thumbnail and text on the save/load screen; the last-saved mark covers the
// thumbnail's lower right quarter.
constexpr RECT kFirstRowThumbnail{11, 64, 111, 139};
constexpr size_t kUncoveredQuarters = 3;
constexpr RECT kFirstRowText{122, 68, 372, 140};
// Steps of the music bar, one a key press, and how far the mixer's level may be from the volume's
// ratio: the music's peaks differ a little from one half second to the next.
constexpr int kQuieter = 20;
constexpr int kLouder = 5;
constexpr double kLevelTolerance = 0.08;
// The settings file's field of the music's volume.
constexpr UINT kBgmVolumeField = 24;
const POINT kTitleLoad{title_layout::kButtons[1].x + title_layout::kButtons[1].width / 2,
                       title_layout::kButtons[1].y + title_layout::kButtons[1].height / 2};
// The input a held action of the screen drivers stands for: a key, or a mouse button when the key is 0.
struct HeldInput {
    DWORD action;
    BYTE key;
    BYTE button;
};
constexpr HeldInput kHeldInputs[] = {
    {uif_test::kLeftClick, 0, VK_LBUTTON}, {uif_test::kRightClick, 0, VK_RBUTTON}, {uif_test::kUp, VK_UP, 0},
    {uif_test::kDown, VK_DOWN, 0},         {uif_test::kLeft, VK_LEFT, 0},          {uif_test::kRight, VK_RIGHT, 0},
    {uif_test::kDecide, VK_RETURN, 0},     {uif_test::kCancel, VK_ESCAPE, 0}};

struct Frame {
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFF; }
};

struct Colour {
    double r, g, b;
};

// The unit command menu's rows over the map.
constexpr Colour kMenuRowColour{41.7, 49.1, 63.9};
constexpr Colour kStatePanelColour{31, 46, 54};
constexpr Colour kMvpFaceColour{240, 208, 176};
constexpr Colour kMvpBodyColour{96, 136, 208};
constexpr Colour kOwnPanelColour{105, 135, 181};
constexpr Colour kFoePanelColour{179, 75, 75};
constexpr Colour kSkillRowEdge{128, 144, 176};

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

// Set once the game has returned: the driver and the sound tap stop.
std::atomic<bool> g_gameEnded{false};
// Set once the modal driver has typed the save's comment.
std::atomic<bool> g_commentTyped{false};
std::atomic<int> g_sheetsShown{0};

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
    // Goertzel power of the left channel at `frequency` over the frames from `from` up to `to`.
    double Power(size_t from, double frequency, size_t to = SIZE_MAX) const
    {
        const std::lock_guard lock(m_lock);
        const double k = 2 * std::cos(2 * M_PI * frequency / kSampleRate);
        double previous = 0, before = 0;
        for (size_t frame = from; frame < std::min(to, m_samples.size() / 2); ++frame) {
            const double value = m_samples[frame * 2] / 32768.0 + k * previous - before;
            before = previous;
            previous = value;
        }
        return previous * previous + before * before - k * previous * before;
    }

    // The median of the loudest left samples of five half seconds from `from`, so that a sound effect
    // in one of them does not count.
    int Level(size_t from) const
    {
        const std::lock_guard lock(m_lock);
        std::vector<int> loudest;
        for (size_t half = 0; half < 5; ++half) {
            int peak = 0;
            const size_t end = std::min(from + (half + 1) * kSampleRate / 2, m_samples.size() / 2);
            for (size_t frame = from + half * kSampleRate / 2; frame < end; ++frame)
                peak = std::max(peak, std::abs(static_cast<int>(m_samples[frame * 2])));
            loudest.push_back(peak);
        }
        std::sort(loudest.begin(), loudest.end());
        return loudest[2];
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
        m_pictures = D3D9WindowPictures(g_Graphics.GetDevice());
        InjectFocus(g_MainWindow, true);
        const bool second = std::getenv("PLAYING_GAME_SECOND_START") != nullptr;
        if (second)
            Windowed();
        Logo();
        if (std::getenv("PLAYING_GAME_TO_THE_BATTLE")) {
            ToTheBattle();
            AwaitTheEnd();
        } else if (second) {
            Title();
            LoadFromTheTitle();
        } else {
            Title();
            Scene();
        }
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

    static bool Within(int milliseconds, const std::function<bool()>& done)
    {
        const DWORD start = GetTickCount();
        while (!g_gameEnded && GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
            if (done())
                return true;
            Sleep(10);
        }
        return false;
    }

    bool Await(const std::string& what, int milliseconds, const std::function<bool()>& done)
    {
        if (Within(milliseconds, done))
            return true;
        Check("wait for " + what, false,
              g_gameEnded ? "the game ended" : "not within " + std::to_string(milliseconds) + " ms");
        return false;
    }

    // The next picture the window shows.
    Frame NextFrame()
    {
        const DWORD start = GetTickCount();
        while (!g_gameEnded && GetTickCount() - start < 5000) {
            D3D9WindowPicture picture = m_pictures->Last();
            if (picture.shown > m_lastShown && picture.width == kWidth && picture.height == kHeight) {
                m_lastShown = picture.shown;
                return {std::move(picture.pixels)};
            }
            Sleep(2);
        }
        return {};
    }

    // The first picture that `matches`, within the time; empty when none did.
    Frame AwaitFrame(int milliseconds, const std::function<bool(const Frame&)>& matches)
    {
        const DWORD start = GetTickCount();
        while (!g_gameEnded && GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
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

    void Key(BYTE key)
    {
        InjectKey(g_MainWindow, key, true);
        Sleep(60);
        InjectKey(g_MainWindow, key, false);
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
        Await("the logo part", 30000, [this] {
            Click({400, 300});
            Sleep(100);
            return Logged(m_logPath, "logo part : start") || Logged(m_logPath, "ExitErrorReprot entry");
        });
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
        const bool ended = Await("the title part", 4000, [this] { return Logged(m_logPath, "title part : start"); });
        const DWORD after = GetTickCount() - clicked;
        Check("a click ends the whole logo", ended && after < 2000,
              "the title part came after " + std::to_string(after) + " ms");
    }

    void Title()
    {
        if (!Await("the title part", 15000, [this] { return Logged(m_logPath, "title part : start"); }))
            return;
        const size_t musicFrom = m_sound.Frames();
        const std::vector<DWORD> layout = title_layout::Layout(TitlePictures().front(), {0, 0, 0});
        Frame expected{layout};
        const RECT areas[] = {kTitleSky, {0, 420, 800, 540}, {23, 17, 203, 53}, {294, 432, 506, 472},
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

    // The frame's pixels of `area` against those of the picture.
    static bool Shows(const Frame& frame, const Frame& picture, const RECT& area, double tolerance, std::string* why)
    {
        const Colour got = MeanColour(frame, area);
        const Colour want = MeanColour(picture, area);
        if (Near(got, want, tolerance))
            return true;
        *why = Describe(got) + " for " + Describe(want);
        return false;
    }

    // Brighter than any of the scene's pictures: text.
    static bool IsText(const DWORD pixel)
    {
        return ((pixel >> 16) & 0xFF) > 215 && ((pixel >> 8) & 0xFF) > 215 && (pixel & 0xFF) > 215;
    }

    // The pixels within 40 a channel of `colour`.
    static int PixelsNear(const Frame& frame, const RECT& area, const DWORD colour)
    {
        const auto channel = [](const DWORD pixel, const int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
        int count = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x) {
                const DWORD pixel = frame.At(x, y);
                bool near = true;
                for (const int shift : {0, 8, 16})
                    near = near && std::abs(channel(pixel, shift) - channel(colour, shift)) <= 40;
                count += near ? 1 : 0;
            }
        return count;
    }

    static int TextPixels(const Frame& frame, const RECT& area)
    {
        int count = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x) {
                count += IsText(frame.At(x, y)) ? 1 : 0;
            }
        return count;
    }

    // The canvas from `from` on, placed at `at` and cut at the screen's edges.
    static Frame Picture(const CSampleCanvas& canvas, POINT at = {0, 0}, POINT from = {0, 0})
    {
        Frame frame{std::vector<DWORD>(static_cast<size_t>(kWidth) * kHeight)};
        for (int y = from.y; y < canvas.Height() && y - from.y + at.y < kHeight; ++y)
            for (int x = from.x; x < canvas.Width() && x - from.x + at.x < kWidth; ++x)
                frame.pixels[static_cast<size_t>(y - from.y + at.y) * kWidth + x - from.x + at.x] = canvas.Pixel(x, y);
        return frame;
    }

    // The background awaited in the sky beside the bust-up, below the message window.
    bool AwaitBackground(const std::string& name, int n, int milliseconds)
    {
        const Frame picture = Picture(BackgroundPicture(n));
        std::string why;
        const Frame frame = AwaitFrame(milliseconds, [&](const Frame& candidate) {
            return Shows(candidate, picture, kSkyLeft, 4.0, &why) && Shows(candidate, picture, kSkyRight, 4.0, &why);
        });
        Check(name, !frame.pixels.empty(), why);
        if (frame.pixels.empty())
            Keep(name, m_lastSeen);
        return !frame.pixels.empty();
    }

    // The message window holds text, the name window the name when `named`.
    bool AwaitMessage(const std::string& name, bool named, int milliseconds)
    {
        const Frame background = Picture(BackgroundPicture(1));
        std::string why;
        const Frame frame = AwaitFrame(milliseconds, [&](const Frame& candidate) {
            const Colour window = MeanColour(candidate, kMessageText);
            const Colour bare = MeanColour(background, kMessageText);
            why = "window " + Describe(window) + " over " + Describe(bare) + ", text pixels " +
                  std::to_string(TextPixels(candidate, kMessageText)) + ", name pixels " +
                  std::to_string(TextPixels(candidate, kNameText));
            return !Near(window, bare, 8.0) && TextPixels(candidate, kMessageText) > 300 &&
                   (TextPixels(candidate, kNameText) > 30) == named;
        });
        Check(name, !frame.pixels.empty(), why);
        if (frame.pixels.empty())
            Keep(name, m_lastSeen);
        return !frame.pixels.empty();
    }

    // Once the page waits for it, a click ends the page. The sound's frame count at the click.
    size_t EndPage()
    {
        AwaitWaitIcon();
        const size_t at = m_sound.Frames();
        Click({400, 300});
        return at;
    }

    // The page waits for a click once its wait icon blinks: over a whole
    // cycle of the icon, the text pixels that change from frame to frame fit
    // one icon cell. The icon's box; empty when none came.
    RECT AwaitWaitIcon(Frame* last = nullptr)
    {
        struct Change {
            DWORD at;
            RECT box;
        };
        std::vector<Change> changes;
        Frame before;
        RECT found{};
        Await("the wait icon", 15000, [&] {
            Frame frame = NextFrame();
            if (frame.pixels.empty())
                return false;
            const DWORD now = GetTickCount();
            if (!before.pixels.empty())
                changes.push_back({now, ChangedBox(before, frame, kMessageText)});
            before = std::move(frame);
            std::erase_if(changes, [now](const Change& change) { return now - change.at > kIconCycle; });
            RECT box = kNoBox;
            for (const Change& change : changes)
                box = Unite(box, change.box);
            if (changes.size() < 4 || now - changes.front().at < kIconCycle * 3 / 4 || box.right <= box.left)
                return false;
            if (box.right - box.left > kIconCell || box.bottom - box.top > kIconCell)
                return false;
            found = box;
            return true;
        });
        if (last)
            *last = std::move(before);
        return found;
    }

    // Return while the text types shows the whole page at once; the next Return turns it.
    void KeyThroughPage()
    {
        const Frame typing = NextFrame();
        Key(VK_RETURN);
        Sleep(150);
        // The frame after the next: the one drawing when the key came may predate it.
        NextFrame();
        const Frame shown = NextFrame();
        Frame whole;
        AwaitWaitIcon(&whole);
        // The blinking icon alone may tell the frames apart.
        const int most = TextPixels(whole, kMessageText) - kIconCell * kIconCell;
        Check("Return shows the whole page at once",
              TextPixels(typing, kMessageText) < most && TextPixels(shown, kMessageText) >= most,
              std::to_string(TextPixels(typing, kMessageText)) + " text pixels while typing, " +
                  std::to_string(TextPixels(shown, kMessageText)) + " after Return, " +
                  std::to_string(TextPixels(whole, kMessageText)) + " whole");
        Key(VK_RETURN);
    }

    // A screen hears its input once its opening, or a cursor's move, has ended: the picture in
    // `area` has stood still for some frames after `from`.
    void AwaitStill(const Frame& from, const RECT& area)
    {
        if (from.pixels.empty())
            return;
        Colour last = MeanColour(from, area);
        int still = 0;
        AwaitFrame(5000, [&](const Frame& candidate) {
            const Colour now = MeanColour(candidate, area);
            still = Near(now, last, 0.5) ? still + 1 : 0;
            last = now;
            return still >= 4;
        });
    }

    // The menu keys act once the frame after them has stood still.
    void MenuKey(BYTE key)
    {
        Key(key);
        AwaitStill(NextFrame(), kMenuArea);
    }

    static void RightClick()
    {
        InjectMouseMove(g_MainWindow, 400, 300);
        InjectMouseButton(g_MainWindow, VK_RBUTTON, true, 400, 300);
        Sleep(60);
        InjectMouseButton(g_MainWindow, VK_RBUTTON, false, 400, 300);
    }

    // `open` makes a screen appear over the scene in `area`; the right button takes it away again.
    void OpensAndClosesByTheRightButton(const std::string& name, const Frame& scene, const RECT& area,
                                        const std::function<void()>& open)
    {
        AwaitWaitIcon();
        open();
        const Frame shown = AwaitFrame(3000, [&](const Frame& candidate) {
            return !Near(MeanColour(candidate, area), MeanColour(scene, area), 8.0);
        });
        const bool opened = !shown.pixels.empty();
        if (opened)
            AwaitStill(shown, area);
        RightClick();
        std::string why;
        const bool closed = opened && !AwaitFrame(3000, [&](const Frame& candidate) {
                                           return Shows(candidate, scene, area, 4.0, &why);
                                       }).pixels.empty();
        Check(name, opened && closed, opened ? "it stays open: " + why : "no frame with it open");
    }

    // The icon stands just after the page's last character, on its line.
    void WaitIconAtTheTextsEnd()
    {
        Frame frame;
        const RECT icon = AwaitWaitIcon(&frame);
        LONG textEnd = -1;
        if (icon.right > icon.left)
            for (LONG y = icon.top - kIconCell / 2; y < icon.bottom; ++y)
                for (LONG x = kMessageText.left; x < icon.left; ++x)
                    if (IsText(frame.At(x, y)))
                        textEnd = std::max(textEnd, x + 1);
        const LONG gap = icon.left - textEnd;
        Check("the wait icon shows at the page end", icon.right > icon.left && textEnd >= 0 && gap >= 0 && gap <= 12,
              icon.right > icon.left ? "the icon " + std::to_string(gap) + " px after the text" : "no icon blinks");
    }

    // Where the text pixels of two frames differ.
    static RECT ChangedBox(const Frame& a, const Frame& b, const RECT& area)
    {
        RECT box = kNoBox;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                if (IsText(a.At(x, y)) != IsText(b.At(x, y)))
                    box = Unite(box, {x, y, x + 1, y + 1});
        return box;
    }

    static RECT Unite(const RECT& a, const RECT& b)
    {
        return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    }

    // Goertzel power at `frequency` over `seconds` from `from`, against the same span before it.
    // The tone over `seconds` from `from`, against the same span up to `quietUntil` (by default `from`).
    void Sounded(const std::string& name, size_t from, double frequency, double seconds, size_t quietUntil = SIZE_MAX)
    {
        const auto span = static_cast<size_t>(seconds * kSampleRate);
        quietUntil = std::min(quietUntil, from);
        Await("the sound of " + name, static_cast<int>(seconds * 1000) + 3000,
              [&] { return m_sound.Frames() >= from + span; });
        const double after = m_sound.Power(from, frequency, from + span);
        const double before = m_sound.Power(quietUntil > span ? quietUntil - span : 0, frequency, quietUntil);
        Check(name, after > 100.0 && after > 10 * before,
              "power " + std::to_string(after) + " after, " + std::to_string(before) + " before");
    }

    void Scene()
    {
        Click(kNewGame);
        if (!AwaitBackground("the first background fills the screen", 1, 10000))
            return;
        const Frame bustup = Picture(BustupPicture(), {250, 100});
        std::string why;
        const bool standing = !AwaitFrame(3000, [&](const Frame& candidate) {
                                   return Shows(candidate, bustup, kFace, 6.0, &why) &&
                                          Shows(candidate, bustup, kBody, 6.0, &why);
                               }).pixels.empty();
        Check("the bust-up stands at its place", standing, why);
        if (!AwaitMessage("the message window holds the name and the text", true, 10000))
            return;
        WaitIconAtTheTextsEnd();
        OpensAndClosesByTheRightButton("the wheel opens the back log and the right button closes it",
                                       Picture(BackgroundPicture(1)), kSkyLeft, [] {
                                           InjectMouseMove(g_MainWindow, 400, 300);
                                           InjectMouseWheel(g_MainWindow, 1);
                                       });
        OpensAndClosesByTheRightButton("the tray's history button opens the back log and the right button closes it",
                                       Picture(BackgroundPicture(1)), kSkyLeft, [this] {
                                           InjectMouseMove(g_MainWindow, kTrayHistory.x, kTrayHistory.y);
                                           AwaitStill(NextFrame(), kTray);
                                           Click(kTrayHistory);
                                       });
        const size_t seFrom = EndPage();
        Sounded("the sound effect reaches the mixer", seFrom, kSeHarmonic, 0.6);
        if (!AwaitMessage("the second message is shown", false, 10000))
            return;
        KeyThroughPage();
        const Frame offered = AwaitFrame(5000, [&](const Frame& candidate) {
            return TextPixels(candidate, kFirstChoice) > 100 && TextPixels(candidate, kSecondChoice) > 100;
        });
        const bool choices = !offered.pixels.empty();
        Check("the choice window shows two choices", choices, "no frame with the two choices' texts");
        if (!choices)
            return Keep("choices", m_lastSeen);
        AwaitStill(offered, kChoices);
        const size_t pickFrom = m_sound.Frames();
        Click({400, 327});
        Sounded("taking a choice plays system sound 1", pickFrom, kDecideTone, 0.3);
        if (!AwaitMessage("the second choice shows its line", false, 5000))
            return;
        ExpectAutoSaves();
        EndPage();
        const Frame first = Picture(BackgroundPicture(1));
        const Frame third = Picture(BackgroundPicture(3));
        const bool between = !AwaitFrame(3000, [&](const Frame& candidate) {
                                  const Colour got = MeanColour(candidate, kSkyLeft);
                                  const Colour from = MeanColour(first, kSkyLeft);
                                  const Colour to = MeanColour(third, kSkyLeft);
                                  const auto inside = [](double v, double a, double b) {
                                      return v > std::min(a, b) + 10 && v < std::max(a, b) - 10;
                                  };
                                  return inside(got.r, from.r, to.r) && inside(got.b, from.b, to.b);
                              }).pixels.empty();
        Check("a frame in the middle of the cross-fade lies between the backgrounds", between,
              "no frame between the two");
        if (!AwaitBackground("then the third background shows", 3, 5000))
            return;
        LoadTheChoice();
        if (!TakeTheLoadedChoice({400, 265}))
            return;
        if (!AwaitMessage("the first choice shows its line", false, 5000))
            return;
        EndPage();
        if (!CloseTheStatusScreen() || !EditTheParty())
            return;
        if (!AwaitBackground("the first choice leads to the second background", 2, 5000) || !FightTheBattle())
            return;
        OpensAndClosesByTheRightButton("the right button opens the adventure menu and closes it",
                                       Picture(BackgroundPicture(2)), kMenuRows, RightClick);
        if (!PlayTheMission())
            return Leave();
        const size_t titles = LoggedCount(m_logPath, "title part : start");
        AwaitWaitIcon();
        Key(VK_RETURN);
        const bool ended = Await("the title again", 10000, [&] { return LoggedCount(m_logPath, "title part : start") > titles; });
        Check("one press on the last page ends the scene at the title", ended);
        if (!ended)
            return Keep("the end", NextFrame());
        ClickExitInFullScreen();
    }

    // Over the second background the script makes the party and the enemy and starts the battle,
    // whose cockpit stands at the screen's foot with BGM 2 while it lasts. The opening and the first
    // actor's strike are watched at the battle's own pace; Ctrl, the fast-forward, is held from then on.
    // The scene comes back with the win line, named, and BGM 1.
    bool FightTheBattle()
    {
        const Frame cockpit = Picture(SampleCockpitPicture(), {0, kCockpitTop}, {1, 1});
        std::string why;
        const Frame opened = AwaitFrame(15000, [&](const Frame& candidate) {
            return Shows(candidate, cockpit, kCockpitStrip, 2.0, &why);
        });
        Check("the battle's cockpit stands at the screen's foot", !opened.pixels.empty(), why);
        if (opened.pixels.empty()) {
            Keep("the battle", m_lastSeen);
            return false;
        }
        const size_t from = m_sound.Frames();
        if (!OpenTheBattle())
            return false;
        InjectKey(g_MainWindow, VK_CONTROL, true);
        // Between turns the party information window, opening over a black screen, waits for its OK;
        // elsewhere a click changes nothing. Ctrl goes up at the first black screen: held on, it would
        // skip the scene's pages after the battle.
        const Frame second = Picture(BackgroundPicture(2));
        bool held = true;
        DWORD clicked = GetTickCount();
        const bool closed = !AwaitFrame(60000, [&](const Frame& candidate) {
                               if (held && Near(MeanColour(candidate, kWholeScreen), {0, 0, 0}, 4.0)) {
                                   InjectKey(g_MainWindow, VK_CONTROL, false);
                                   held = false;
                               }
                               if (GetTickCount() - clicked > kPartyWindowClicks) {
                                   Click(kPartyWindowOk);
                                   clicked = GetTickCount();
                               }
                               return Shows(candidate, second, kCockpitStrip, 4.0, &why) &&
                                      Shows(candidate, second, kSkyLeft, 4.0, &why) &&
                                      Shows(candidate, second, kSkyRight, 4.0, &why);
                           }).pixels.empty();
        if (held)
            InjectKey(g_MainWindow, VK_CONTROL, false);
        const size_t to = m_sound.Frames();
        const double battle = m_sound.Power(from, kBattleDrone, to);
        const double scene = m_sound.Power(from, kSceneDrone, to);
        Check("the battle plays BGM 2", battle > 100.0 && battle > 10 * scene,
              "power " + std::to_string(battle) + " at its drone, " + std::to_string(scene) + " at BGM 1's");
        Check("the battle closes on the second background", closed, why);
        if (!closed)
            Keep("the battle's end", m_lastSeen);
        if (!closed || !AwaitMessage("the battle comes back to the scene with the win line", true, 10000))
            return false;
        const size_t back = m_sound.Frames();
        Await("a second of sound", 3000, [&] { return m_sound.Frames() >= back + kSampleRate; });
        const double again = m_sound.Power(back, kSceneDrone, back + kSampleRate);
        const double after = m_sound.Power(back, kBattleDrone, back + kSampleRate);
        Check("BGM 1 plays again after the battle", again > 100.0 && again > 10 * after,
              "power " + std::to_string(again) + " at its drone, " + std::to_string(after) + " at BGM 2's");
        EndPage();
        return true;
    }

    // The shortest way into the battle: a new game, its two pages, the first choice, its line and both screens.
    void ToTheBattle()
    {
        DWORD clicked = 0;
        const Frame first = Picture(BackgroundPicture(1));
        std::string why;
        // A click before the title's menu shows does nothing.
        if (AwaitFrame(30000, [&](const Frame& candidate) {
                if (GetTickCount() - clicked > 500) {
                    Click(kNewGame);
                    clicked = GetTickCount();
                }
                return Shows(candidate, first, kSkyLeft, 4.0, &why);
            }).pixels.empty())
            return;
        if (!AwaitMessage("the message window holds the name and the text", true, 10000))
            return;
        EndPage();
        if (!AwaitMessage("the second message is shown", false, 10000))
            return;
        EndPage();
        const Frame offered = AwaitFrame(10000, [&](const Frame& candidate) {
            return TextPixels(candidate, kFirstChoice) > 100 && TextPixels(candidate, kSecondChoice) > 100;
        });
        AwaitStill(offered, kChoices);
        InjectMouseMove(g_MainWindow, 400, 265);
        AwaitStill(NextFrame(), kChoices);
        Click({400, 265});
        if (AwaitMessage("the first choice shows its line", false, 5000)) {
            EndPage();
            if (CloseTheStatusScreen())
                EditTheParty();
        }
    }

    // Until the game ends or is back at its title: the party information window's OK and the scene's
    // pages after the battle are clicked through.
    void AwaitTheEnd()
    {
        const size_t titles = LoggedCount(m_logPath, "title part : start");
        DWORD clicked = GetTickCount();
        Await("the end", 120000, [&] {
            if (GetTickCount() - clicked > kPartyWindowClicks) {
                Click(kPartyWindowOk);
                clicked = GetTickCount();
            }
            return LoggedCount(m_logPath, "title part : start") > titles;
        });
    }

    // The battle fades in on the meadow's sky and ground, the cockpit's rows carry the fighters' names,
    // the first fighter greets with its face and words in the message window's frame, then strikes from
    // the field's middle: its striking figure, spark and all, stands there, and a number popup shows over
    // a struck figure at an enemy role slot's place.
    bool OpenTheBattle()
    {
        const CSampleCanvas meadow = SampleMeadowPicture();
        const Colour sky = MeanColour(Picture(meadow), {0, 0, meadow.Width(), meadow.Height() / 2});
        const Colour ground = MeanColour(Picture(meadow), {0, meadow.Height() / 2, meadow.Width(), meadow.Height()});
        const bool fadedIn = !AwaitFrame(10000, [&](const Frame& candidate) {
                                 return Near(MeanColour(candidate, kBattleSky), sky, 2.0) &&
                                        Near(MeanColour(candidate, kBattleGround), ground, 2.0);
                             }).pixels.empty();
        Check("the battle's ground and sky fill the upper screen after the fade-in", fadedIn,
              "sky " + Describe(MeanColour(m_lastSeen, kBattleSky)) + ", ground " +
                  Describe(MeanColour(m_lastSeen, kBattleGround)));
        if (!fadedIn) {
            Keep("the battle's fade-in", m_lastSeen);
            return false;
        }
        std::string why;
        const bool named = !AwaitFrame(5000, [&](const Frame& candidate) {
                               for (size_t fighter = 0; fighter < 2 * kBattleRows; ++fighter) {
                                   const POINT at = NameRowAt(fighter);
                                   const RECT inside{at.x + 2, at.y + 2, at.x + kNameRowWidth - 2,
                                                     at.y + kNameRowHeight - 2};
                                   if (!Shows(candidate, Picture(SampleBattleNamePicture(fighter), at), inside, 4.0,
                                              &why))
                                       return false;
                               }
                               return true;
                           }).pixels.empty();
        Check("the cockpit's six name rows hold their pictures", named, why);
        if (!named)
            Keep("the battle's name rows", m_lastSeen);
        const Frame face = Picture(SampleBattleFacePicture(0), {kBattleFace.left, kBattleFace.top});
        const Frame greeting = AwaitFrame(10000, [&](const Frame& candidate) {
            return Shows(candidate, face, kBattleFace, 4.0, &why) && TextPixels(candidate, kBattleText) > 100;
        });
        const bool greeted = !greeting.pixels.empty();
        Check("the battle message window greets with the speaker's face and words", greeted,
              why + ", text pixels " + std::to_string(TextPixels(m_lastSeen, kBattleText)));
        if (!greeted)
            Keep("the battle's greeting", m_lastSeen);
        const RECT frameSource = kCockpitMessageFrame.Rect();
        const Frame frame = Picture(SampleCockpitPicture(), kBattleFrameAt, {frameSource.left, frameSource.top});
        const bool framed = greeted && Shows(greeting, frame, kBattleFrameStrip, 4.0, &why);
        Check("the greeting stands in the message window's frame at the top", framed, why);
        if (greeted && !framed)
            Keep("the battle message window's frame", greeting);
        const Frame striking = Picture(SampleBattleStrikingPicture(0), kFirstFighterAt);
        const bool struck = !AwaitFrame(20000, [&](const Frame& candidate) {
                                return Shows(candidate, striking, kFirstFighterSpark, 4.0, &why) &&
                                       Shows(candidate, striking, kFirstFighterBody, 4.0, &why);
                            }).pixels.empty();
        Check("the first actor's effect shows its colours at its place", struck, why);
        if (!struck)
            Keep("the first actor's effect", m_lastSeen);
        const bool popped = !AwaitFrame(10000, [&](const Frame& candidate) {
                                return std::any_of(std::begin(kEnemyPlaces), std::end(kEnemyPlaces), [&](LONG x) {
                                    const RECT box{x - kTargetBoxHalfWidth, kTargetBoxTop, x + kTargetBoxHalfWidth,
                                                   kTargetBoxBottom};
                                    return PixelsNear(candidate, box, kStruckColour) > 80 &&
                                           PixelsNear(candidate, box, SampleBattlePopupColour()) > 80;
                                });
                            }).pixels.empty();
        Check("during the first turn a number popup shows over its struck target", popped,
              "no enemy place with both the struck figure and the popup's colour");
        if (!popped)
            Keep("the first turn's popup", m_lastSeen);
        return true;
    }

    // Where the cockpit's name row of a fighter stands: the player's down the left, the enemy's down the right.
    static POINT NameRowAt(const size_t fighter)
    {
        const LONG row = static_cast<LONG>(fighter % kBattleRows);
        return {fighter < kBattleRows ? kNameRowLeft : kNameRowRight, kNameRowTop + kNameRowStep * row};
    }

    // After the first choice's line the script opens the speaker's status screen: its
    // bottom strip shows, then the status banner slides in over it; the right button closes it.
    bool CloseTheStatusScreen()
    {
        constexpr RECT kStrip{250, 582, 340, 598};
        constexpr RECT kBanner{20, 556, 220, 570};
        const Colour strip{12, 20, 36};
        const Frame shown = AwaitFrame(10000, [&](const Frame& candidate) {
            return Near(MeanColour(candidate, kStrip), strip, 8.0) && !Near(MeanColour(candidate, kBanner), strip, 12.0);
        });
        Check("the speaker's status screen opens after the first choice's line", !shown.pixels.empty(),
              "no frame with the screens' strip and the status banner");
        if (shown.pixels.empty()) {
            Keep("the status screen", m_lastSeen);
            return false;
        }
        AwaitStill(shown, kBanner);
        // The screen takes input once its own fade-in is over; until then a click is not heard.
        for (int attempt = 0; attempt < 10; ++attempt) {
            RightClick();
            const Frame left = AwaitFrame(1000, [&](const Frame& candidate) {
                return !Near(MeanColour(candidate, kStrip), strip, 8.0);
            });
            if (!left.pixels.empty())
                return true;
        }
        Check("the right button closes the status screen", false);
        Keep("the status screen after the right button", m_lastSeen);
        return false;
    }

    // Then the script opens the party edit screen: the first pool character is
    // picked and dropped on the first unit's first slot, and the right button closes it.
    bool EditTheParty()
    {
        constexpr RECT kPanel{205, 90, 250, 120};
        constexpr RECT kFirstSlot{40, 10, 190, 60};
        const Colour panel{48, 40, 64};
        const Frame shown = AwaitFrame(10000, [&](const Frame& candidate) {
            return Near(MeanColour(candidate, kPanel), panel, 6.0);
        });
        Check("the party edit screen opens after the status screen", !shown.pixels.empty(),
              "no frame with the first unit's panel");
        if (shown.pixels.empty()) {
            Keep("the party edit screen", m_lastSeen);
            return false;
        }
        AwaitStill(shown, kPanel);
        // The screen hears the mouse once its opening is over.
        bool filled = false;
        for (int attempt = 0; attempt < 10 && !filled; ++attempt) {
            Click({714, 61});
            Sleep(150);
            Click({100, 30});
            filled = !AwaitFrame(1000, [&](const Frame& candidate) {
                          return !Near(MeanColour(candidate, kFirstSlot), panel, 6.0);
                      }).pixels.empty();
        }
        Check("a pool character dropped on the first unit's slot shows there", filled);
        if (!filled) {
            Keep("the party edit screen after the drop", m_lastSeen);
            return false;
        }
        for (int attempt = 0; attempt < 10; ++attempt) {
            RightClick();
            const Frame left = AwaitFrame(1000, [&](const Frame& candidate) {
                return !Near(MeanColour(candidate, kPanel), panel, 6.0);
            });
            if (!left.pixels.empty())
                return true;
        }
        Check("the right button closes the party edit screen", false);
        Keep("the party edit screen after the right button", m_lastSeen);
        return false;
    }

    // Alt+Enter letterboxes the title over the display; a click where the
    // exit button shows, in the display's own pixels, ends the game.
    void ClickExitInFullScreen()
    {
        const std::vector<DWORD> layout = title_layout::Layout(TitlePictures().front(), {0, 0, 0});
        AwaitStill(AwaitFrame(5000, [&](const Frame& candidate) {
                       return Near(MeanColour(candidate, kTitleSky), MeanColour(Frame{layout}, kTitleSky), 3.0);
                   }),
                   kTitleSky);
        InjectKey(g_MainWindow, VK_MENU, true);
        Key(VK_RETURN);
        InjectKey(g_MainWindow, VK_MENU, false);
        SIZE host{};
        if (!Await("full screen", 5000, [&] {
                host = HostWindowSize(g_MainWindow);
                return host.cx != kWidth || host.cy != kHeight;
            }))
            return;
        // The title stands letterboxed once some pictures of the display's size have come.
        D3D9WindowPicture shown;
        int pictures = 0;
        Await("pictures in full screen", 5000, [&] {
            D3D9WindowPicture picture = m_pictures->Last();
            if (picture.shown > m_lastShown && picture.width != kWidth) {
                m_lastShown = picture.shown;
                shown = std::move(picture);
                ++pictures;
            }
            return pictures >= 10;
        });
        if (pictures < 10)
            return;
        const Letterbox placed = FitCentred({kWidth, kHeight}, {shown.width, shown.height});
        const int hostX = static_cast<int>(placed.AreaX(kExit.x) * host.cx / shown.width);
        const int hostY = static_cast<int>(placed.AreaY(kExit.y) * host.cy / shown.height);
        InjectHostMouseButton(g_MainWindow, VK_LBUTTON, true, hostX, hostY);
        Sleep(60);
        InjectHostMouseButton(g_MainWindow, VK_LBUTTON, false, hostX, hostY);
        const DWORD start = GetTickCount();
        while (!g_gameEnded && GetTickCount() - start < 10000)
            Sleep(10);
        Check("a click in full screen hits the button under the pointer", g_gameEnded,
              "the game goes on after a click at (" + std::to_string(hostX) + ", " + std::to_string(hostY) +
                  ") of a display of " + std::to_string(host.cx) + " x " + std::to_string(host.cy));
    }

    void ExpectAutoSaves()
    {
        bool files = true;
        for (const UINT slot : {51u, 52u}) {
            char path[MAX_PATH] = {};
            files = files && MakeLocalSaveFileName(path, slot) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
        }
        AutoSaveEntry newest{};
        AutoSaveEntry before{};
        const bool ranked = GetAutoSaveEntry(0, &newest) == S_OK && GetAutoSaveEntry(1, &before) == S_OK &&
                            newest.situation == AUTO_SAVE_SITUATION_CHOICE &&
                            before.situation == AUTO_SAVE_SITUATION_START;
        Check("the save folder holds the auto-saves of the start and the choice", files && ranked,
              files ? "the ring does not hold the start and then the choice" : "slot 51 or 52 missing");
    }

    // Space opens the adventure menu; Down walks to its auto-save item, whose
    // submenu opens beside it with the newest entry first, Right goes into the
    // submenu and Return takes the entry; the game's question is answered yes.
    void LoadTheChoice()
    {
        AwaitWaitIcon();
        const Frame scene = NextFrame();
        Key(VK_SPACE);
        AwaitStill(AwaitFrame(3000, [&](const Frame& candidate) {
                       return !Near(MeanColour(candidate, kMenuRows), MeanColour(scene, kMenuRows), 8.0);
                   }),
                   kMenuArea);
        MenuLabelled(NextFrame());
        for (int row = 0; row < kAutoSaveRow; ++row)
            MenuKey(VK_DOWN);
        const bool listed = !AwaitFrame(3000, [](const Frame& candidate) {
                                 return TextPixels(candidate, kNewestAutoSave) > 50 &&
                                        TextPixels(candidate, kOlderAutoSave) > 50;
                             }).pixels.empty();
        Check("the auto-save submenu lists both saves", listed, "no frame with its two rows");
        if (!listed)
            Keep("auto-save submenu", m_lastSeen);
        MenuKey(VK_RIGHT);
        Key(VK_RETURN);
        // The question opens with a motion; its buttons hear the mouse once it stands.
        const Frame question = AwaitFrame(3000, [](const Frame& candidate) {
            return TextPixels(candidate, kQuestionText) > 100;
        });
        Check("the newest auto-save asks to go back to the choice", !question.pixels.empty(),
              "no frame with the question");
        AwaitStill(question, kQuestionArea);
        InjectMouseMove(g_MainWindow, kQueryYes.x, kQueryYes.y);
        AwaitStill(NextFrame(), kQuestionArea);
        Click(kQueryYes);
        // Answered yes, the scene fades out before it comes back.
        AwaitFrame(5000, [](const Frame& candidate) {
            return MeanColour(candidate, {0, 0, kWidth, kHeight}).r < 8.0 && TextPixels(candidate, kQuestionText) == 0;
        });
    }

    // The menu's rows carry their words: text pixels inside the rows, away from their lit sides.
    void MenuLabelled(const Frame& menu)
    {
        const int pixels = TextPixels(menu, kMenuLabels);
        Check("a menu item's label has text pixels", pixels > 150, std::to_string(pixels) + " text pixels in the rows");
        if (pixels <= 150)
            Keep("menu", menu);
    }

    // The newest auto-save loaded, the choice offered again is taken at `at`.
    bool TakeTheLoadedChoice(const POINT at)
    {
        const Frame offered = AwaitFrame(15000, [&](const Frame& candidate) {
            return TextPixels(candidate, kFirstChoice) > 100 && TextPixels(candidate, kSecondChoice) > 100;
        });
        const bool back = !offered.pixels.empty();
        Check("the newest auto-save brings the scene back at the choice", back, "no frame with the two choices");
        if (!back) {
            Keep("back at the choice", m_lastSeen);
            return false;
        }
        // The load fades in before the choices hear the mouse.
        AwaitStill(offered, kChoices);
        ClickStill(at, kChoices);
        return true;
    }

    // The choice again, the second one this time: its pages lead to the map, where the mission plays;
    // true once it has come back to the scene's last page.
    bool PlayTheMission()
    {
        LoadTheChoice();
        if (!TakeTheLoadedChoice({400, 327}) ||
            !AwaitMessage("the second choice leads on into the night", false, 5000))
            return false;
        EndPage();
        if (!AwaitBackground("the night's background shows before the map", 3, 5000) ||
            !AwaitMessage("the night's page tells of the lanterns", false, 10000))
            return false;
        return OpenTheMap(EndPage());
    }

    // A place of the map by its name; null when the map has none.
    static const CSLGPlace* MapPlace(const char* name)
    {
        const CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
        for (int i = 0; places && i < g_SLGPlaceCtrl.GetPlaceCount(); ++i)
            if (std::strcmp(places[i].GetName(), name) == 0)
                return &places[i];
        return nullptr;
    }

    static POINT PointOf(const CSLGPlace& place) { return {place.screen.x, place.screen.y}; }

    // The unit's icon where the map last drew it.
    static RECT IconOf(const CSLGUnit& unit)
    {
        int width = 0;
        int height = 0;
        GetUnitIconSize(&width, &height, GetUnitIconKind(&unit, unit.IsEnemy()), &unit, unit.IconScale());
        return {unit.ScreenX(), unit.ScreenY(), unit.ScreenX() + width, unit.ScreenY() + height};
    }

    // The ground's green fills the map between the panels.
    static bool ShowsTheGround(const Frame& frame)
    {
        const Colour ground = MeanColour(frame, kMapGround);
        return ground.g > ground.r + 30 && ground.g > ground.b + 30;
    }

    // The ground and the state panel.
    static bool ShowsTheMap(const Frame& frame)
    {
        return ShowsTheGround(frame) && Near(MeanColour(frame, kStatePanelStrip), kStatePanelColour, 12.0);
    }

    // The map fades in with BGM 3 and stands still; the IT event's line shows over it and Return ends it.
    bool OpenTheMap(const size_t pageEnded)
    {
        const Frame shown = AwaitFrame(20000, ShowsTheGround);
        Check("the map fades in on its ground", !shown.pixels.empty(),
              "the ground " + Describe(MeanColour(m_lastSeen, kMapGround)));
        if (shown.pixels.empty()) {
            Keep("the map's fade-in", m_lastSeen);
            return false;
        }
        // Measured from the fade-in, however long the map took to load, against the scene before it.
        Sounded("the map plays BGM 3", m_sound.Frames(), kMapDrone, 3.0, pageEnded);
        const Frame message = AwaitFrame(10000, [](const Frame& candidate) {
            return ShowsTheGround(candidate) && TextPixels(candidate, kMessageText) > 200;
        });
        Check("the IT event's line shows over the map", !message.pixels.empty());
        if (message.pixels.empty()) {
            Keep("the IT event's line", m_lastSeen);
            return false;
        }
        Frame waiting;
        AwaitWaitIcon(&waiting);
        MarkersAtTheirPoints(waiting);
        // The page hears Return once the map waits for it; the first unit's command menu follows.
        const CSLGUnit* acting = nullptr;
        for (int attempt = 0; attempt < 10 && !acting && !g_gameEnded; ++attempt) {
            Key(VK_RETURN);
            acting = AwaitCommandMenu(2000);
        }
        Check("Return ends the IT event's line and a unit's command menu opens", acting != nullptr);
        if (!acting) {
            Keep("the command menu after the IT event", m_lastSeen);
            return false;
        }
        const Frame menu = NextFrame();
        MenuRowsAtTheAnchor(menu, *acting);
        return DriveTheCommands(acting) && MoveUnitOne(nullptr) && ArriveAtTheRidge();
    }

    // Each place's marker, where its point shows clear of the message window, has its colour just above the point.
    void MarkersAtTheirPoints(const Frame& frame)
    {
        int seen = 0;
        std::string why;
        for (const char* const name : SAMPLE_MAP_PLACES) {
            const CSLGPlace* const place = MapPlace(name);
            const POINT at{place ? place->screen.x : -1, place ? place->screen.y - kMarkerLift : -1};
            if (!place || !place->screen.onScreen || !Inside(kMarkerBand, at) || Inside(kMessageWindow, at))
                continue;
            ++seen;
            const DWORD want = PlaceMarkerColour(static_cast<int>(PlaceMarkerObject(*place))) & 0xFFFFFF;
            const DWORD got = frame.At(at.x, at.y);
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)) > 24) {
                    char text[80];
                    std::snprintf(text, sizeof text, "%s shows %06x for %06x; ", name, static_cast<unsigned>(got),
                                  static_cast<unsigned>(want));
                    why += text;
                    break;
                }
        }
        Check("each place marker shows its colour at its projected point", seen >= 2 && why.empty(),
              std::to_string(seen) + " markers in view; " + why);
        if (seen < 2 || !why.empty())
            Keep("the markers", frame);
    }

    static bool Inside(const RECT& area, const POINT at)
    {
        return at.x >= area.left && at.x < area.right && at.y >= area.top && at.y < area.bottom;
    }

    // The acting unit once its command menu's header stands at its anchor; null when none came.
    const CSLGUnit* AwaitCommandMenu(const int milliseconds)
    {
        const CSLGUnit* acting = nullptr;
        const Frame menu = AwaitFrame(milliseconds, [&](const Frame& candidate) {
            acting = g_SLGCtrl.GetActiveUnit();
            return acting && ShowsMenuRow(candidate, *acting, kMenuHeaderTop);
        });
        if (menu.pixels.empty())
            return nullptr;
        AwaitStill(menu, kMapGround);
        return acting;
    }

    // The menu opens below and right of the unit's icon.
    static RECT MenuRow(const CSLGUnit& unit, const LONG top)
    {
        const RECT icon = IconOf(unit);
        return {icon.right + kMenuRowLeft, icon.bottom + top, icon.right + kMenuRowRight,
                icon.bottom + top + kMenuRowHeight};
    }

    static bool ShowsMenuRow(const Frame& frame, const CSLGUnit& unit, const LONG top)
    {
        const RECT row = MenuRow(unit, top);
        return row.left >= 0 && row.top >= 0 && row.right <= kWidth && row.bottom <= kHeight &&
               Near(MeanColour(frame, row), kMenuRowColour, 12.0) && TextPixels(frame, row) > 10;
    }

    void MenuRowsAtTheAnchor(const Frame& menu, const CSLGUnit& acting)
    {
        const bool rows = ShowsMenuRow(menu, acting, kMenuHeaderTop) && ShowsMenuRow(menu, acting, kMoveRow) &&
                          ShowsMenuRow(menu, acting, kStayRow);
        Check("the unit command menu's rows stand at its anchor", rows,
              "the move row " + Describe(MeanColour(menu, MenuRow(acting, kMoveRow))));
        if (!rows)
            Keep("the command menu's rows", menu);
    }

    // The open map menu's row of the command, where its popup laid it out; empty while no menu shows it.
    static RECT CommandRow(const DWORD code)
    {
        CTaskInfo* const slot = SlgTaskTable.tasks[SLG_SLOT_MENU];
        const auto* const menu = slot ? dynamic_cast<const CWork_MainMenu*>(slot->Work()) : nullptr;
        const auto* const popup =
            menu && menu->popupTask ? dynamic_cast<const GsMenu::CTWork_PopupMenu*>(menu->popupTask->Work()) : nullptr;
        if (!popup)
            return {};
        const GsUIF::CItem* const top = popup->TopItem();
        for (UINT i = 0; top && i < top->ChildCount(); ++i) {
            const GsUIF::CItem* const item = top->GetChildAt(i);
            const auto* const cell = reinterpret_cast<const GsMenu::PopupMenuCell*>(item->UserWord());
            if (cell && cell->depth == 0 && cell->entry.code == code && !(cell->entry.flags & GsMenu::MENU_SEPARATOR))
                return AreaOf(*item);
        }
        return {};
    }

    // The pointer comes onto the command's row before the button goes down; false without the row.
    bool ClickCommand(const DWORD code, const std::string& name)
    {
        const RECT row = CommandRow(code);
        if (row.right <= row.left) {
            Check("the command menu has the " + name + " row", false);
            Keep("the command menu without the " + name + " row", NextFrame());
            return false;
        }
        ClickStill(Middle(row), kMapGround);
        return true;
    }

    // Where an item of the game's interface stands on the screen.
    static RECT AreaOf(const GsUIF::CItem& item)
    {
        return {static_cast<LONG>(item.ScreenX()), static_cast<LONG>(item.ScreenY()),
                static_cast<LONG>(item.ScreenX() + item.Width()), static_cast<LONG>(item.ScreenY() + item.Height())};
    }

    static POINT Middle(const RECT& area) { return {(area.left + area.right) / 2, (area.top + area.bottom) / 2}; }

    static POINT MiddleOf(const GsUIF::CItem& item) { return Middle(AreaOf(item)); }

    // The pointer rests on the point, the area still under it, before the button goes down.
    void ClickStill(const POINT at, const RECT& still = kWholeScreen)
    {
        InjectMouseMove(g_MainWindow, at.x, at.y);
        AwaitStill(NextFrame(), still);
        Click(at);
    }

    // The window of the map's slot once its work is in the state; null when it did not come.
    template <class Window>
    Window* AwaitWindow(const std::string& what, const SlgTaskSlot slot, const int state)
    {
        Window* window = nullptr;
        Await(what, 10000, [&] {
            CTaskInfo* const task = SlgTaskTable.tasks[slot];
            window = task ? dynamic_cast<Window*>(task->Work()) : nullptr;
            return window && window->state == state;
        });
        return window && window->state == state ? window : nullptr;
    }

    // The panel's stock, right-aligned at its place: each digit's cell shows the ink of its glyph in the digits
    // picture, and the cell before the first digit none.
    static bool ShowsStock(const Frame& frame, const int value, std::string* why)
    {
        static const CSampleCanvas digits = StrategyCommonPictures()[SLG_PANEL_DIGITS_PICTURE];
        const DigitGlyphTable& glyphs = SLGPanelGlyphs();
        int rest = value;
        int mismatched = 0;
        for (int place = 0; place < 5; ++place, rest /= 10) {
            const bool blank = rest == 0 && place > 0;
            const RECT& cell = glyphs.rects[rest % 10];
            const LONG left = kStockRight - glyphs.advances[0] * (place + 1);
            // The first and last columns are shared with the neighbours' cells.
            for (LONG y = 0; y < cell.bottom - cell.top; ++y)
                for (LONG x = 1; x < glyphs.advances[0]; ++x) {
                    const DWORD ink = digits.Pixel(cell.left + x, cell.top + y);
                    const bool want = !blank && (ink >> 24) > 128 && (ink & 0xFF) > 160;
                    const DWORD got = frame.At(left + x, kStockTop + y);
                    const bool shown = ((got >> 16) & 0xFF) > 160 && ((got >> 8) & 0xFF) > 160 && (got & 0xFF) > 160;
                    mismatched += want != shown ? 1 : 0;
                }
        }
        *why = std::to_string(mismatched) + " pixels differ from " + std::to_string(value) + "'s glyphs";
        return mismatched <= 4;
    }

    void StockDigits(const std::string& name, const int value)
    {
        std::string why;
        const Frame shown =
            AwaitFrame(10000, [&](const Frame& candidate) { return ShowsStock(candidate, value, &why); });
        Check(name, !shown.pixels.empty(), why);
        if (shown.pixels.empty())
            Keep(name, m_lastSeen);
    }

    static int Stock()
    {
        int stock = 0;
        g_SLGCtrl.GetMana(nullptr, &stock, nullptr);
        return stock;
    }

    // The yes of the window's question once it waits for its answer, clicked.
    bool AnswerYes(const std::string& what, CTaskInfo* const& query)
    {
        POINT yes{};
        const bool asked = Await(what, 10000, [&] {
            if (!query)
                return false;
            const CChain& children = query->ChildList();
            for (const CChain* node = children.Next(); node != &children; node = node->Next())
                if (const auto* const dialog =
                        dynamic_cast<const CTWork_QueryDialog*>(CTaskInfo::FromNode(node)->Work());
                    dialog && dialog->State() == kQueryWaiting) {
                    yes = MiddleOf(*dialog->GetButton(CTWork_QueryDialog::kYes).item);
                    return true;
                }
            return false;
        });
        if (asked)
            ClickStill(yes);
        return asked;
    }

    // Unit 2's architect builds the watchtower in the Harbour's empty slot: the window's decision, then yes.
    bool Build()
    {
        if (!ClickCommand(SLG_MENU_CONSTRUCTION, "BUILD"))
            return false;
        const auto* const window = AwaitWindow<CTWork_ConstructionWnd>("the construction window",
                                                                       SLG_SLOT_CONSTRUCTION_WND, kConstructionInput);
        if (!window)
            return false;
        ClickStill(MiddleOf(*window->buttons[CONSTRUCTION_BUTTON_DECIDE].item));
        if (!AnswerYes("the construction's question", window->dialogTask))
            return false;
        const CSLGPlace* const harbour = MapPlace("Harbour");
        const bool built =
            Await("the Harbour under construction", 10000, [&] { return harbour->IsUnderConstruction(0); });
        int level = 0;
        int type = 0;
        const DWORD building = harbour->GetBuilding(0, &level, &type) & ~SLG_BUILDING_UNDER_CONSTRUCTION;
        Check("unit 2's architect builds the watchtower in the Harbour's empty slot", built && building == 1,
              "building " + std::to_string(building));
        if (!built)
            Keep("the construction", m_lastSeen);
        return built;
    }

    // Unit 1's trainer mira trains rin: the trainer's row, the trainee's row, then yes.
    bool Train()
    {
        if (!ClickCommand(SLG_MENU_TRAINING, "TRAIN"))
            return false;
        const auto* const window =
            AwaitWindow<CTWork_TrainingWnd>("the training window", SLG_SLOT_TRAINING_WND, kTrainers);
        if (!window)
            return false;
        ClickStill(MiddleOf(*window->buttons[TRAINING_FIRST_ROW].item));
        if (!AwaitWindow<CTWork_TrainingWnd>("the trainees", SLG_SLOT_TRAINING_WND, kTrainees))
            return false;
        const CSLGCharacter* rin = nullptr;
        int row = -1;
        for (UINT i = 0; i < window->traineeCount; ++i)
            if (std::strcmp(window->trainees[i].character->GetSubName(), "rin") == 0) {
                rin = static_cast<const CSLGCharacter*>(window->trainees[i].character);
                row = static_cast<int>(i) - window->scroll;
            }
        if (!rin || row < 0 || row >= TRAINING_ROWS)
            return false;
        ClickStill(MiddleOf(*window->buttons[TRAINING_FIRST_ROW + row].item));
        if (!AnswerYes("the training's question", window->dialogTask))
            return false;
        const bool training =
            Await("rin in training", 10000, [&] { return (rin->GetSLGFlags() & CHARA_FLAG_IN_TRAINING) != 0; });
        Check("unit 1's trainer mira trains rin, who is in training", training);
        if (!training)
            Keep("the training", m_lastSeen);
        // The window stays for further lessons; the right button closes it.
        for (int attempt = 0; attempt < 10 && SlgTaskTable.tasks[SLG_SLOT_TRAINING_WND] && !g_gameEnded; ++attempt) {
            RightClick();
            AwaitFrame(1000, [](const Frame&) { return !SlgTaskTable.tasks[SLG_SLOT_TRAINING_WND]; });
        }
        return training && !SlgTaskTable.tasks[SLG_SLOT_TRAINING_WND];
    }

    // The status picture stands at its place: its frame's top and sides in the frame's colour, and about as many
    // pixels of its name's ink inside as the picture holds (its last lines blend with the ones below).
    static bool ShowsStatusPicture(const Frame& frame, const CSampleCanvas& picture, std::string* why)
    {
        const LONG left = kStatusPictureAt.x;
        const LONG top = kStatusPictureAt.y;
        const LONG right = left + picture.Width();
        const LONG bottom = top + picture.Height();
        const DWORD edge = picture.Pixel(0, 0);
        const Colour colour{static_cast<double>((edge >> 16) & 0xFF), static_cast<double>((edge >> 8) & 0xFF),
                            static_cast<double>(edge & 0xFF)};
        const RECT strips[] = {{left, top, right, top + 2}, {left, top, left + 2, bottom - 4},
                               {right - 2, top, right, bottom - 4}};
        *why = "";
        bool framed = true;
        for (const RECT& strip : strips)
            if (!Near(MeanColour(frame, strip), colour, 12.0)) {
                framed = false;
                *why += Describe(MeanColour(frame, strip)) + " for " + Describe(colour) + "; ";
            }
        int inked = 0;
        int shown = 0;
        for (LONG y = 2; y < picture.Height() - 2; ++y)
            for (LONG x = 2; x < picture.Width() - 2; ++x) {
                inked += (picture.Pixel(x, y) >> 24) == 0xFF ? 1 : 0;
                shown += (frame.At(left + x, top + y) & 0xFF) > 200 ? 1 : 0;
            }
        *why += std::to_string(shown) + " ink pixels for " + std::to_string(inked);
        return framed && inked > 0 && std::abs(shown - inked) * 10 <= inked * 3;
    }

    // Each of the nine slots shows a bar whose top edge lies across the row.
    static bool ShowsSkillRows(const Frame& frame, std::string* why)
    {
        int shown = 0;
        for (int n = 0; n < kSkillRows; ++n) {
            const LONG top = kFirstSkillRow + kSkillTypeStep * (n / 3) + kSkillSlotStep * (n % 3);
            for (LONG y = top - kSkillRowRise; y <= top; ++y)
                if (Near(MeanColour(frame, {kSkillRowLeft, y, kSkillRowRight, y + 1}), kSkillRowEdge, 10.0)) {
                    ++shown;
                    break;
                }
        }
        *why = std::to_string(shown) + " of the nine rows show their bars";
        return shown == kSkillRows;
    }

    // The acting unit's status screen from its command menu shows the first member's status picture; its skill
    // tab leads on to the skill screen's nine rows, and the right button there brings the unit's command menu back.
    const CSLGUnit* ShowTheStatusAndTheSkills(const CSLGUnit& acting)
    {
        if (!ClickCommand(SLG_MENU_CHARACTER, "STATUS"))
            return nullptr;
        const CSampleCanvas picture = SampleStatusPicture(acting.GetChara(0)->key);
        std::string why;
        const Frame status = AwaitFrame(10000, [&](const Frame& candidate) {
            return ShowsStatusPicture(candidate, picture, &why);
        });
        Check("the status screen shows the acting unit's first member's sheet picture", !status.pixels.empty(), why);
        if (status.pixels.empty()) {
            Keep("the status screen", m_lastSeen);
            return nullptr;
        }
        // The tab hears the mouse once the screen's opening is over.
        InjectMouseMove(g_MainWindow, kSkillTab.x, kSkillTab.y);
        AwaitStill(NextFrame(), kWholeScreen);
        Frame skills;
        for (int attempt = 0; attempt < 10 && skills.pixels.empty() && !g_gameEnded; ++attempt) {
            Click(kSkillTab);
            skills = AwaitFrame(1000, [&](const Frame& candidate) { return ShowsSkillRows(candidate, &why); });
        }
        Check("the status screen's skill tab shows the skill screen's nine rows", !skills.pixels.empty(), why);
        if (skills.pixels.empty()) {
            Keep("the skill screen", m_lastSeen);
            return nullptr;
        }
        // One right button more than the screen needs would cancel the command menu that follows it.
        for (int attempt = 0; attempt < 10 && SlgTaskTable.tasks[SLG_SLOT_CHARA_SCREEN] && !g_gameEnded; ++attempt) {
            RightClick();
            AwaitFrame(1000, [](const Frame&) { return !SlgTaskTable.tasks[SLG_SLOT_CHARA_SCREEN]; });
        }
        const CSLGUnit* const back = AwaitCommandMenu(10000);
        Check("the right button leaves the skill screen for the acting unit's command menu", back == &acting);
        if (back != &acting)
            Keep("the map after the skill screen", m_lastSeen);
        return back == &acting ? back : nullptr;
    }

    // From the first command menu the status and skill screens; then unit 2 builds and unit 1 trains, both paid
    // from the stock, whose digits the state panel shows before and after.
    bool DriveTheCommands(const CSLGUnit* acting)
    {
        const CSLGUnit* const first = g_SLGUnitCtrl.GetPlayerUnit(1);
        const CSLGUnit* const second = g_SLGUnitCtrl.GetPlayerUnit(2);
        acting = ShowTheStatusAndTheSkills(*acting);
        if (!acting)
            return false;
        StockDigits("the state panel's stock digits show the mission's 300 mana", kSampleStock);
        bool built = false;
        bool trained = false;
        for (int turn = 0; turn < 6 && acting && !(built && trained); ++turn) {
            if (acting == second && !built) {
                if (!Build())
                    return false;
                built = true;
            } else if (acting == first && !trained) {
                if (!Train())
                    return false;
                trained = true;
            } else {
                ClickMenuRow(*acting, kStayRow);
            }
            if (built && trained)
                break;
            acting = AwaitCommandMenu(20000);
        }
        const int left = kSampleStock - kLessonCost - SAMPLE_WATCHTOWER_COST;
        Check("the mana stock is lowered by the lesson's and the watchtower's costs", Stock() == left,
              std::to_string(Stock()) + " mana");
        StockDigits("the state panel's stock digits show the mana left after both costs", left);
        return built && trained;
    }

    // Unit 2 stays whenever it acts; unit 1 moves from the Harbour to the Keep, then on to the Ridge.
    bool MoveUnitOne(const CSLGUnit* acting)
    {
        const CSLGUnit* const first = g_SLGUnitCtrl.GetPlayerUnit(1);
        const char* from = "Harbour";
        for (const char* const to : {"Keep", "Ridge"}) {
            if (!acting)
                acting = AwaitCommandMenu(20000);
            for (int turn = 0; turn < 8 && acting && acting != first; ++turn) {
                ClickMenuRow(*acting, kStayRow);
                acting = AwaitCommandMenu(20000);
            }
            Check(std::string("unit 1's command menu opens for the move to the ") + to, acting && acting == first);
            if (!acting || acting != first) {
                Keep("the command menu", m_lastSeen);
                return false;
            }
            ClickMenuRow(*acting, kMoveRow);
            if (!ChooseThePlace(*first, from, to))
                return false;
            from = to;
            acting = std::strcmp(to, "Keep") == 0 ? SaveFromTheMap() : nullptr;
            if (std::strcmp(to, "Keep") == 0 && !acting)
                return false;
        }
        return true;
    }

    // One frame of the screen drivers as a person gives it: the pointer at (x, y), the held actions down
    // and the others up, for two pictures, so that the game's input has read them.
    void Step(const DWORD held, const LONG x, const LONG y)
    {
        InjectMouseMove(g_MainWindow, x, y);
        for (const HeldInput& input : kHeldInputs) {
            const bool down = (held & input.action) != 0;
            if (down == ((m_held & input.action) != 0))
                continue;
            if (input.key)
                InjectKey(g_MainWindow, input.key, down);
            else
                InjectMouseButton(g_MainWindow, input.button, down, x, y);
        }
        m_held = held;
        NextFrame();
        NextFrame();
    }

    SaveScreenDriver::FrameFunction Steps()
    {
        return [this](const DWORD held, const LONG x, const LONG y) { Step(held, x, y); };
    }

    static bool InPlayerControl()
    {
        const CTaskInfo* const map = SlgTaskTable.tasks[SLG_SLOT_MAIN];
        return map && map->Function() == TMvSlgMain_PlayerControl;
    }

    // Escape takes a unit's command menu away until the map waits for the player; the map's picture then,
    // still, with the pointer resting clear of the places. Empty when the map never waited.
    Frame ToPlayerControl()
    {
        InjectMouseMove(g_MainWindow, kMapRest.x, kMapRest.y);
        DWORD pressed = 0;
        if (!Await("the map's player control", 20000, [&] {
                if (InPlayerControl())
                    return true;
                if (MapPopupEntry(SLG_MENU_STAY) && GetTickCount() - pressed > 500) {
                    Key(VK_ESCAPE);
                    pressed = GetTickCount();
                }
                return false;
            }))
            return {};
        AwaitStill(NextFrame(), kMapGround);
        return NextFrame();
    }

    // Escape in player control opens the map's system menu; once its entry of the code stands still, a
    // click on it, until the menu has closed.
    bool ChooseFromTheSystemMenu(const DWORD code)
    {
        Key(VK_ESCAPE);
        RECT row{};
        int still = 0;
        const bool standing = Await("the map's system menu", 5000, [&] {
            const GsUIF::CItem* const entry = MapPopupEntry(code);
            const RECT now = entry ? AreaOf(*entry) : RECT{};
            still = entry && std::memcmp(&now, &row, sizeof now) == 0 ? still + 1 : 0;
            row = now;
            NextFrame();
            return still >= 4;
        });
        if (!standing)
            return false;
        const POINT at = Middle(row);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt == 0)
                ClickStill(at, row);
            else
                Click(at);
            if (Within(2000, [code] { return MapPopupEntry(code) == nullptr; }))
                return true;
        }
        return false;
    }

    // The mean colours of the area's quarters.
    static std::vector<double> Quarters(const Frame& frame, const RECT& area)
    {
        const auto width = static_cast<UINT>(area.right - area.left);
        const auto height = static_cast<UINT>(area.bottom - area.top);
        const DWORD* const corner = &frame.pixels[static_cast<size_t>(area.top) * kWidth + area.left];
        return QuarterMeans(LockedPixels(corner, kWidth * 4, width, height), width, height);
    }

    static std::string SlotPath(const UINT n)
    {
        char path[MAX_PATH] = {};
        return MakeLocalSaveFileName(path, n) ? path : "";
    }

    // The settings file's bytes, read through the game's file calls, which take its paths; empty when unread.
    static std::vector<BYTE> SettingsFile()
    {
        const std::string path = std::string(GetAppFolder(AppFolder::Save)) + GetGameConstString(GCS_SETTINGS_FILE);
        CRWFile file;
        ULONGLONG size = 0;
        if (FAILED(file.Open(path.c_str(), true, false, false)) || FAILED(file.GetSize64(&size)))
            return {};
        std::vector<BYTE> bytes(static_cast<size_t>(size));
        return SUCCEEDED(file.Read(bytes.data(), static_cast<DWORD>(bytes.size()))) ? bytes : std::vector<BYTE>{};
    }

    // After the move to the Keep the next unit's command menu opens; in player control the system menu's
    // save goes into slot 1 with the comment the modal driver types, and the slot verifies and holds the
    // caption, the comment and the frame before the menu. A click on the acting unit brings its command
    // menu back: the acting unit, null when the save went wrong.
    const CSLGUnit* SaveFromTheMap()
    {
        if (!AwaitCommandMenu(20000))
            return nullptr;
        const Frame before = ToPlayerControl();
        const CSLGUnit* const acting = g_SLGCtrl.GetActiveUnit();
        if (before.pixels.empty() || !acting || !ChooseFromTheSystemMenu(SLG_MENU_SAVE))
            return nullptr;
        const std::string path = SlotPath(1);
        const SaveScreenDriver save(Steps());
        const bool written = save.Choose(0) && Await("slot 1 written", 10000, [&path] {
            return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES && SaveScreen() &&
                   SaveScreen()->StepIndex() == 9;
        });
        Check("the save's comment dialog is answered through the modal driver", g_commentTyped);
        const bool closed = save.Close();
        Check("the save from the map's system menu writes slot 1, which verifies",
              written && VerifyLocalSaveFile(path.c_str()) == S_OK);
        const SlotPictures slot = ReadSlotPictures(&g_Graphics, path.c_str());
        Check("slot 1 holds the scene's caption and the comment",
              slot.read == S_OK && std::strcmp(slot.header.title, kCaption) == 0 &&
                  std::strcmp(slot.header.comment, kComment) == 0,
              "\"" + std::string(slot.header.title) + "\", \"" + slot.header.comment + "\"");
        const std::vector<double> frame = Quarters(before, kWholeScreen);
        const double large = QuarterDistance(slot.large, frame);
        const double small = QuarterDistance(slot.small, frame);
        Check("slot 1's thumbnails hold the frame before the system menu",
              slot.read == S_OK && large <= kQuarterTolerance && small <= kQuarterTolerance,
              "the large one " + std::to_string(large) + " off, the small one " + std::to_string(small));
        if (!closed || ToPlayerControl().pixels.empty())
            return nullptr;
        ClickStill(Middle(IconOf(*acting)), kMapGround);
        const CSLGUnit* const back = AwaitCommandMenu(5000);
        Check("after the save a click on the acting unit brings its command menu back", back == acting);
        return back == acting ? back : nullptr;
    }

    // The second start: the title's load screen shows slot 1's thumbnail and description, and loading it
    // brings the map back with the units where they stood; then the configuration screen, and the title.
    void LoadFromTheTitle()
    {
        // The title's buttons hear the mouse once they wait.
        DWORD clicked = 0;
        if (!Await("the title's load screen", 15000, [&] {
                if (GetTickCount() - clicked > 1500) {
                    Click(kTitleLoad);
                    clicked = GetTickCount();
                }
                return SaveScreen() && !SaveScreen()->IsSaveMode();
            }))
            return;
        const SaveScreenDriver load(Steps());
        const bool listed = load.WaitForInput() && Await("slot 1's row", 5000, [] {
            const CSaveDataInfo* const entry = SaveScreen() ? &SaveScreen()->Entry(0) : nullptr;
            return entry && !entry->needsReading && entry->textReady;
        });
        if (!listed)
            return;
        const Frame shown = NextFrame();
        AwaitStill(shown, kWholeScreen);
        const Frame row = NextFrame();
        const SlotPictures slot = ReadSlotPictures(&g_Graphics, SlotPath(1).c_str());
        const double off = QuarterDistance(Quarters(row, kFirstRowThumbnail), slot.small, kUncoveredQuarters);
        Check("the title's load screen shows slot 1's thumbnail in its first row",
              slot.read == S_OK && off <= kShownQuarterTolerance, std::to_string(off) + " off the slot's thumbnail");
        const CSaveDataInfo& entry = SaveScreen()->Entry(0);
        const int text = TextPixels(row, kFirstRowText);
        Check("the first row describes slot 1 by its caption and comment",
              entry.hasData && !entry.damaged && entry.description.find(kCaption) != std::string::npos &&
                  entry.description.find(kComment) != std::string::npos && text > 50,
              "\"" + entry.description + "\", " + std::to_string(text) + " text pixels");
        if (!load.Choose(0))
            return;
        // The acting unit's windows may cover the ground and the state panel's middle, not its time.
        const Frame map = AwaitFrame(30000, [](const Frame& candidate) {
            return SlgTaskTable.tasks[SLG_SLOT_MAIN] &&
                   Near(MeanColour(candidate, kTimePanelStrip), kStatePanelColour, 12.0);
        });
        Check("loading slot 1 brings the map back", !map.pixels.empty());
        if (map.pixels.empty())
            return Keep("the loaded map", m_lastSeen);
        if (ToPlayerControl().pixels.empty())
            return;
        const CSLGUnit* const first = g_SLGUnitCtrl.GetPlayerUnit(1);
        const CSLGUnit* const second = g_SLGUnitCtrl.GetPlayerUnit(2);
        const std::string at = std::string(first && first->place ? first->place->GetName() : "nowhere") + " and " +
                               (second && second->place ? second->place->GetName() : "nowhere");
        Check("the loaded map has unit 1 on the Keep and unit 2 on the Harbour", at == "Keep and Harbour", at);
        if (ConfigureTheMusic() && OpenTheDetailedSheet())
            LeaveToTheTitle();
    }

    // The music's level over two and a half seconds from now.
    int LevelFromNow()
    {
        const size_t from = m_sound.Frames();
        Await("the map's music", 6000, [&] { return m_sound.Frames() >= from + 5 * kSampleRate / 2; });
        return m_sound.Level(from);
    }

    bool OpenTheConfigurationScreen()
    {
        const bool open = ChooseFromTheSystemMenu(SLG_MENU_CONFIG) && ConfigScreenDriver(Steps()).UntilStep(5);
        Check("the map's system menu opens the configuration screen", open);
        return open;
    }

    // With the pointer on the music bar, which takes the focus, the key pressed `times` over.
    void MoveTheMusicBar(const ConfigScreenDriver& config, const DWORD key, const int times)
    {
        const GsUIF::CItem* const bar = config.Item(config_screen::kBgmVolume);
        const POINT at = MiddleOf(*bar);
        Step(0, at.x, at.y);
        Step(0, at.x, at.y);
        for (int i = 0; i < times; ++i) {
            Step(key, at.x, at.y);
            Step(0, at.x, at.y);
        }
    }

    // The screen's question answered yes, and the map waiting for the player again.
    bool CloseTheConfigurationScreen(const ConfigScreenDriver& config)
    {
        const bool asked = config.Question() != nullptr;
        if (asked)
            config.Answer(true);
        const bool back = asked && !ToPlayerControl().pixels.empty();
        Check("the configuration screen asks and gives the map back", back);
        return back;
    }

    // The music bar moved by keys and applied writes its volume into the settings file and changes the
    // mixer's level; moved again and discarded, it leaves the file as it was.
    bool ConfigureTheMusic()
    {
        const LONG opening = g_SystemInf.GetVolume(0);
        const LONG applied = opening - kQuieter;
        const int openingLevel = LevelFromNow();
        if (!OpenTheConfigurationScreen())
            return false;
        const ConfigScreenDriver config(Steps());
        MoveTheMusicBar(config, uif_test::kLeft, kQuieter);
        Check("the configuration screen's BGM bar moves by keys", g_SystemInf.GetVolume(0) == applied,
              "the volume " + std::to_string(g_SystemInf.GetVolume(0)) + " for " + std::to_string(applied));
        config.Click(CONFIG_BUTTON_APPLY);
        if (!CloseTheConfigurationScreen(config))
            return false;
        const std::vector<BYTE> written = SettingsFile();
        const DWORD field = written.size() == SETTINGS_FILE_DEFAULT_SIZE ? GetSettingsField(written, kBgmVolumeField, 0) : 0;
        Check("applied, the BGM bar's volume is written into the settings file", field == static_cast<DWORD>(applied),
              std::to_string(written.size()) + " bytes, the field " + std::to_string(field));
        const double expected = std::pow(10.0, (VolumeToDecibels(applied) - VolumeToDecibels(opening)) / 2000.0);
        const int level = LevelFromNow();
        const double ratio = openingLevel > 0 ? static_cast<double>(level) / openingLevel : 0;
        Check("applied, the BGM bar changes the mixer's level", std::abs(ratio - expected) <= kLevelTolerance,
              "the level " + std::to_string(level) + " after " + std::to_string(openingLevel) + ", for a ratio of " +
                  std::to_string(expected));
        if (!OpenTheConfigurationScreen())
            return false;
        MoveTheMusicBar(config, uif_test::kRight, kLouder);
        const bool moved = g_SystemInf.GetVolume(0) == applied + kLouder;
        Step(uif_test::kCancel, ConfigScreenDriver::kRestX, ConfigScreenDriver::kRestY);
        Step(0, ConfigScreenDriver::kRestX, ConfigScreenDriver::kRestY);
        if (!CloseTheConfigurationScreen(config))
            return false;
        Check("discarded, the BGM bar leaves the settings file and the volume as they were",
              moved && SettingsFile() == written && g_SystemInf.GetVolume(0) == applied,
              moved ? "the file or the volume changed" : "the bar did not move");
        return true;
    }

    // The configuration screen's detail button runs the settings sheet, which the modal driver answers with OK;
    // the screen comes back and, nothing changed, closes without a question.
    bool OpenTheDetailedSheet()
    {
        if (!OpenTheConfigurationScreen())
            return false;
        const ConfigScreenDriver config(Steps());
        const int shown = g_sheetsShown;
        config.Click(CONFIG_BUTTON_DETAIL);
        const bool back = config.UntilStep(5, 600);
        Check("the configuration screen opens the settings sheet, answered through the modal driver, and comes back",
              g_sheetsShown == shown + 1 && back, std::to_string(g_sheetsShown - shown) + " sheets shown");
        if (!back)
            return false;
        Step(uif_test::kCancel, ConfigScreenDriver::kRestX, ConfigScreenDriver::kRestY);
        Step(0, ConfigScreenDriver::kRestX, ConfigScreenDriver::kRestY);
        const bool closed = !ToPlayerControl().pixels.empty();
        Check("after the sheet the configuration screen closes without a question and gives the map back", closed);
        return closed;
    }

    // The map's system menu leads back to the title, whose exit ends the game.
    void LeaveToTheTitle()
    {
        const size_t titles = LoggedCount(m_logPath, "title part : start");
        const bool back = ChooseFromTheSystemMenu(SLG_MENU_TITLE_REQUEST) &&
                          Await("the title again", 15000, [&] { return LoggedCount(m_logPath, "title part : start") > titles; });
        Check("the map's system menu leads back to the title", back);
    }

    // The first start ended in full screen, which the settings keep; Alt+Enter brings the window back.
    void Windowed()
    {
        const auto windowed = [] {
            const SIZE host = HostWindowSize(g_MainWindow);
            return host.cx == kWidth && host.cy == kHeight;
        };
        if (windowed())
            return;
        InjectKey(g_MainWindow, VK_MENU, true);
        Key(VK_RETURN);
        InjectKey(g_MainWindow, VK_MENU, false);
        Await("the window", 5000, windowed);
    }

    // Once the move row is taken the map waits for the next place: the icons stand in their rectangles,
    // and a click on the place's point starts the move, whose display carries the icon between the two points.
    bool ChooseThePlace(const CSLGUnit& unit, const char* from, const char* to)
    {
        const CSLGPlace* const start = MapPlace(from);
        const CSLGPlace* const end = MapPlace(to);
        const Frame choosing = AwaitFrame(5000, [&](const Frame& candidate) {
            return ShowsTheGround(candidate) && !ShowsMenuRow(candidate, unit, kMenuHeaderTop);
        });
        AwaitStill(choosing, kMapGround);
        if (std::strcmp(from, "Harbour") == 0)
            IconsInTheirRectangles(NextFrame());
        ClickStill({end->screen.x, end->screen.y - 2}, kMapGround);
        // Each picture is looked at as the game puts it, beside the model it was drawn from: on a busy machine
        // the move may take few pictures, and a reader on this thread could miss them or read a later place.
        std::atomic<bool> halfway = false;
        D3D9WatchWindowPictures(g_Graphics.GetDevice(), [&](const D3D9WindowPicture& picture) {
            if (halfway || picture.width != kWidth || picture.height != kHeight)
                return;
            const Frame frame{picture.pixels};
            const RECT icon = IconOf(unit);
            const double t = Along(PointOf(*start), PointOf(*end), Middle(icon));
            halfway = t > 0.25 && t < 0.75 && Near(MeanColour(frame, Inset(icon)), IconColour(unit), kIconTolerance);
        });
        Within(5000, [&] { return halfway.load(); });
        D3D9WatchWindowPictures(g_Graphics.GetDevice(), nullptr);
        Check(std::string("the move display carries unit 1's icon halfway to the ") + to, halfway);
        if (!halfway)
            Keep(std::string("the move to the ") + to, NextFrame());
        return halfway;
    }

    // Where `at` falls along the line from `a` to `b`: 0 at a, 1 at b; -1 when it stands far off the line.
    static double Along(const POINT a, const POINT b, const POINT at)
    {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        if (length < 1)
            return -1;
        const double t = ((at.x - a.x) * dx + (at.y - a.y) * dy) / length;
        const double offX = a.x + t * dx - at.x;
        const double offY = a.y + t * dy - at.y;
        return offX * offX + offY * offY < 30.0 * 30.0 ? t : -1;
    }

    static RECT Inset(const RECT& r) { return {r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}; }

    // The icon sheet's colours of the unit's icon, the acting unit's own for the acting unit.
    static Colour IconColour(const CSLGUnit& unit)
    {
        static const CSampleCanvas sheet = StrategyCommonPictures().front();
        const RECT& cell = GetUnitIconRect(GetUnitIconKind(&unit, unit.IsEnemy()), &unit == g_SLGCtrl.GetActiveUnit());
        return MeanColour(Picture(sheet), Inset(cell));
    }

    // Each unit whose icon shows whole between the panels has the sheet's colours inside its rectangle.
    void IconsInTheirRectangles(const Frame& frame)
    {
        int seen = 0;
        std::string why;
        for (const CSLGUnit* const unit : {g_SLGUnitCtrl.GetPlayerUnit(1), g_SLGUnitCtrl.GetPlayerUnit(2)}) {
            const RECT icon = unit ? IconOf(*unit) : RECT{};
            if (!unit || !unit->IsOnScreen() || !Inside(kMarkerBand, {icon.left, icon.top}) ||
                !Inside(kMarkerBand, {icon.right, icon.bottom}))
                continue;
            ++seen;
            if (!Near(MeanColour(frame, Inset(icon)), IconColour(*unit), kIconTolerance))
                why += Describe(MeanColour(frame, Inset(icon))) + " for " + Describe(IconColour(*unit)) + "; ";
        }
        Check("the player's unit icons show their colours inside their rectangles", seen == 2 && why.empty(),
              std::to_string(seen) + " icons in view; " + why);
        if (seen != 2 || !why.empty())
            Keep("the unit icons", frame);
    }

    // The pointer comes onto the row before the button goes down.
    void ClickMenuRow(const CSLGUnit& unit, const LONG top)
    {
        ClickStill(Middle(MenuRow(unit, top)), kMapGround);
    }

    // On the Ridge the battle unit window opens with both sides' panels; its OK starts the battle. The map
    // comes back without the defeated enemy and with BGM 3.
    bool ArriveAtTheRidge()
    {
        const Frame window = AwaitFrame(10000, [](const Frame& candidate) {
            return Near(MeanColour(candidate, kOwnPanelLabel), kOwnPanelColour, 20.0) &&
                   Near(MeanColour(candidate, kFoePanelLabel), kFoePanelColour, 20.0);
        });
        Check("the battle unit window shows its own side's and its foe's panels", !window.pixels.empty(),
              "own " + Describe(MeanColour(m_lastSeen, kOwnPanelLabel)) + ", foe " +
                  Describe(MeanColour(m_lastSeen, kFoePanelLabel)));
        if (window.pixels.empty()) {
            Keep("the battle unit window", m_lastSeen);
            return false;
        }
        const CSLGUnit* const enemy = g_SLGUnitCtrl.FindEnemyUnit("shades");
        const CSLGPlace* const ridge = MapPlace("Ridge");
        if (!enemy || !ridge)
            return false;
        const RECT icon = IconOf(*enemy);
        const POINT at = PointOf(*ridge);
        const RECT enemyIcon{icon.left - at.x, icon.top - at.y, icon.right - at.x, icon.bottom - at.y};
        const Colour enemyColour = IconColour(*enemy);
        AwaitStill(window, kWholeScreen);
        InjectMouseMove(g_MainWindow, kBattleWindowOk.x, kBattleWindowOk.y);
        AwaitStill(NextFrame(), kWholeScreen);
        Click(kBattleWindowOk);
        return FightOnTheMap(enemyIcon, enemyColour) && EndTheMission();
    }

    // The battle's opening watched, then Ctrl through it, the party information window's OK clicked between
    // turns, until the map shows again; where the enemy's icon stood (from the Ridge's point) its colours are gone.
    bool FightOnTheMap(const RECT& enemyIcon, const Colour& enemyColour)
    {
        const Frame cockpit = Picture(SampleCockpitPicture(), {0, kCockpitTop}, {1, 1});
        std::string why;
        const Frame opened = AwaitFrame(15000, [&](const Frame& candidate) {
            return Shows(candidate, cockpit, kCockpitStrip, 2.0, &why);
        });
        Check("the mission's battle opens with its cockpit", !opened.pixels.empty(), why);
        if (opened.pixels.empty()) {
            Keep("the mission's battle", m_lastSeen);
            return false;
        }
        const size_t from = m_sound.Frames();
        const CSampleCanvas meadow = SampleMeadowPicture();
        const Colour sky = MeanColour(Picture(meadow), {0, 0, meadow.Width(), meadow.Height() / 2});
        const Colour ground = MeanColour(Picture(meadow), {0, meadow.Height() / 2, meadow.Width(), meadow.Height()});
        const bool fadedIn = !AwaitFrame(10000, [&](const Frame& candidate) {
                                 return Near(MeanColour(candidate, kBattleSky), sky, 2.0) &&
                                        Near(MeanColour(candidate, kBattleGround), ground, 2.0);
                             }).pixels.empty();
        Check("the mission's battle fades in on its ground and sky", fadedIn,
              "sky " + Describe(MeanColour(m_lastSeen, kBattleSky)) + ", ground " +
                  Describe(MeanColour(m_lastSeen, kBattleGround)));
        if (!fadedIn) {
            Keep("the mission's battle fade-in", m_lastSeen);
            return false;
        }
        // Ctrl goes up at the first black screen: held on, it would skip the map's events after the battle.
        InjectKey(g_MainWindow, VK_CONTROL, true);
        bool held = true;
        DWORD clicked = GetTickCount();
        const Frame back = AwaitFrame(60000, [&](const Frame& candidate) {
            if (held && Near(MeanColour(candidate, kWholeScreen), {0, 0, 0}, 4.0)) {
                InjectKey(g_MainWindow, VK_CONTROL, false);
                held = false;
            }
            if (GetTickCount() - clicked > kPartyWindowClicks) {
                Click(kPartyWindowOk);
                clicked = GetTickCount();
            }
            return ShowsTheMap(candidate);
        });
        if (held)
            InjectKey(g_MainWindow, VK_CONTROL, false);
        // The battle's first seconds: by the map's return its music is back.
        const size_t to = from + 2 * kSampleRate;
        const double battle = m_sound.Power(from, kBattleDrone, to);
        const double map = m_sound.Power(from, kMapDrone, to);
        Check("the mission's battle plays BGM 2", battle > 100.0 && battle > 10 * map,
              "power " + std::to_string(battle) + " at its drone, " + std::to_string(map) + " at BGM 3's");
        Check("the map comes back after the battle", !back.pixels.empty());
        if (back.pixels.empty()) {
            Keep("the map after the battle", m_lastSeen);
            return false;
        }
        const CSLGPlace* const ridge = MapPlace("Ridge");
        const POINT at = ridge ? PointOf(*ridge) : POINT{};
        const RECT where{at.x + enemyIcon.left, at.y + enemyIcon.top, at.x + enemyIcon.right, at.y + enemyIcon.bottom};
        const bool gone = ridge && !ridge->enemyUnits[0] &&
                          Inside(kWholeScreen, {where.left, where.top}) && Inside(kWholeScreen, {where.right, where.bottom}) &&
                          !Near(MeanColour(back, Inset(where)), enemyColour, kIconTolerance);
        Check("the map fades in again without the defeated enemy on the Ridge", gone,
              "where its icon stood " + Describe(MeanColour(back, Inset(where))));
        if (!gone)
            Keep("the Ridge after the battle", back);
        const size_t returned = m_sound.Frames();
        Await("a second of the map's sound", 3000, [&] { return m_sound.Frames() >= returned + kSampleRate; });
        const double again = m_sound.Power(returned, kMapDrone, returned + kSampleRate);
        const double after = m_sound.Power(returned, kBattleDrone, returned + kSampleRate);
        Check("BGM 3 plays again after the battle", again > 100.0 && again > 10 * after,
              "power " + std::to_string(again) + " at its drone, " + std::to_string(after) + " at BGM 2's");
        return true;
    }

    // The arrival's event speaks over the map; after its line the mission ends with its result, whose
    // rank mark and MVP face show, and clicks lead on to the scene, which comes back with BGM 1 and a line.
    bool EndTheMission()
    {
        const Frame line = AwaitFrame(15000, [](const Frame& candidate) {
            return TextPixels(candidate, kMessageText) > 200 && TextPixels(candidate, kNameText) > 30;
        });
        Check("the arrival event's line shows over the map with its speaker's name", !line.pixels.empty());
        if (line.pixels.empty()) {
            Keep("the arrival event's line", m_lastSeen);
            return false;
        }
        AwaitWaitIcon();
        std::string why;
        const auto result = [&](const Frame& candidate) {
            why = "face " + Describe(MeanColour(candidate, kMvpFace)) + ", body " +
                  Describe(MeanColour(candidate, kMvpBody)) + ", rank mark pixels " +
                  std::to_string(MarkPixels(candidate, kRankMark));
            return Near(MeanColour(candidate, kMvpFace), kMvpFaceColour, 8.0) &&
                   Near(MeanColour(candidate, kMvpBody), kMvpBodyColour, 8.0) && MarkPixels(candidate, kRankMark) > 10;
        };
        Frame shown;
        for (int attempt = 0; attempt < 10 && shown.pixels.empty() && !g_gameEnded; ++attempt) {
            Key(VK_RETURN);
            shown = AwaitFrame(2000, result);
        }
        Check("the mission result shows its rank mark and the MVP's face", !shown.pixels.empty(), why);
        if (shown.pixels.empty()) {
            Keep("the mission result", m_lastSeen);
            return false;
        }
        DWORD missionIT = 0;
        g_SLGCtrl.GetIT(&missionIT, nullptr);
        int rank = -1;
        int reward = 0;
        CWork_MissionResult::GetRunk(&rank, &reward, g_SLGCtrl.GetMissionID(), missionIT);
        Check("the mission's IT steps, the training and the building included, give the first rank", rank == 0,
              std::to_string(missionIT) + " IT steps give rank " + std::to_string(rank));
        const Frame night = Picture(BackgroundPicture(3));
        DWORD clicked = GetTickCount();
        const Frame scene = AwaitFrame(20000, [&](const Frame& candidate) {
            if (GetTickCount() - clicked > kPartyWindowClicks) {
                Click(kPartyWindowOk);
                clicked = GetTickCount();
            }
            return Shows(candidate, night, kSkyLeft, 4.0, &why);
        });
        Check("the mission result leads back to the night's background", !scene.pixels.empty(), why);
        if (scene.pixels.empty()) {
            Keep("the scene after the mission", m_lastSeen);
            return false;
        }
        const size_t back = m_sound.Frames();
        if (!AwaitMessage("the scene's line after the mission is shown", false, 10000))
            return false;
        Await("a second of the scene's sound", 3000, [&] { return m_sound.Frames() >= back + kSampleRate; });
        const double scene1 = m_sound.Power(back, kSceneDrone, back + kSampleRate);
        const double map = m_sound.Power(back, kMapDrone, back + kSampleRate);
        Check("BGM 1 plays again after the mission", scene1 > 100.0 && scene1 > 10 * map,
              "power " + std::to_string(scene1) + " at its drone, " + std::to_string(map) + " at BGM 3's");
        EndPage();
        return true;
    }

    // The rank mark's letter: yellow on the result's dark box.
    static int MarkPixels(const Frame& frame, const RECT& area)
    {
        int count = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x) {
                const DWORD pixel = frame.At(x, y);
                count += ((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 150 && (pixel & 0xFF) < 150 ? 1 : 0;
            }
        return count;
    }

    // A run that cannot go on ends by the window's close button, the quit question answered yes.
    static void Leave()
    {
        InjectClose(g_MainWindow);
        const DWORD start = GetTickCount();
        while (!g_gameEnded && GetTickCount() - start < 20000)
            Sleep(10);
    }

    void Finish()
    {
        std::printf("driver: done\n");
        std::fflush(stdout);
        for (int attempt = 0; attempt < 200 && !g_gameEnded; ++attempt) {
            Click(kExit);
            Sleep(100);
        }
        if (g_gameEnded)
            return;
        std::printf("driver: the game did not end\n");
        std::fflush(stdout);
        std::_Exit(3);
    }

    const CSoundTap& m_sound;
    const std::string m_logPath = std::string(kProgramName) + ".log";
    // Held, not asked of the device each time: the game may end it while we look.
    std::shared_ptr<const D3D9WindowPictureStore> m_pictures;
    UINT m_lastShown = 0;
    // The actions the screen drivers' last frame held.
    DWORD m_held = 0;
    // The last picture that did not match what a check awaited.
    Frame m_lastSeen;
};

}  // namespace

int main(int argc, char** argv)
{
    PrintAndAnswerMessageBoxes();
    SetModalDialogDriver([](const HWND dialog, const WORD id) {
        if (id == IDD_SETTING_SHEET) {
            ++g_sheetsShown;
            UserClick(GetDlgItem(dialog, IDOK));
            return;
        }
        if (id != IDD_SAVE_COMMENT)
            return;
        UserType(GetDlgItem(dialog, IDC_SAVE_COMMENT), kComment);
        UserClick(GetDlgItem(dialog, IDOK));
        g_commentTyped = true;
    });
    DSoundUseNullOutput(true);
    CSoundTap sound;
    std::thread tap(&CSoundTap::Run, &sound, std::cref(g_gameEnded));
    std::thread driver([&sound] { CDriver(sound).Play(); });
    const int code = RunGame(argc, argv);
    // Both threads stop before the game's statics go.
    g_gameEnded = true;
    driver.join();
    tap.join();
    return code;
}
