// The game as a player runs it, with a watcher thread: once the game's log shows
// the hand-over to the title part, the watcher closes the main window as the
// window's close button does, and answers the quit question with Yes. It gives up
// after thirty seconds. With CLOSING_GAME_STAYS_OPEN set in the environment it
// leaves the window open, for a test that ends the game from outside. With
// CLOSING_GAME_FROM_TITLE set, once the log shows the title part the watcher
// clicks the title's exit button again and again
// (a click before the menu is shown does nothing); with CLOSING_GAME_NEW_GAME
// set it clicks the new-game button so. CLOSING_GAME_TO names a place further on,
// reached by clicking the new-game button and the place's own point in turn:
// "status" takes the story's first choice, whose line leads to the speaker's
// status screen; "config" clicks the scene's tray button of the configuration
// screen; "map" takes the second choice, whose mission opens the strategy map;
// "load" opens the title's load screen and loads slot 1, and once the log holds
// the box of a slot that does not read, leaves the screen by the right button
// and the game by the title's exit; "training" goes on from the map as "map" does, and
// there takes the STAY row of every unit whose command menu has no TRAIN row and the TRAIN
// row of the trainer's unit, pressing Return while no menu shows (it ends the map's message);
// "mission-result" plays the mission from the map on: unit 1 moves to the Keep and on to the
// Ridge, the other units stay, and the battle there is answered with its windows' OK until the
// mission result, after which the title's exit ends the game. On the map the rows and places are found where the game shows them, looked
// at on the game's thread between two frames. When thirty seconds of clicks (ninety on the
// way to a place, three minutes through the mission) have not ended the game, it closes the
// main window. Every message box is written to
// the standard output as "message box: caption: text".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Common/GameConstString.h"
#include "Common/main.h"
#include "Game/slgpart/SLGMain.h"
#include "Game/slgpart/SLGMainMenu.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/HeadlessInput.h"
#include "Platform/Window/Message.h"
#include "Platform/Window/Timer.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/Window.h"
#include "fixtures/LogReader.h"
#include "HelperGame.h"
#include "support/MapPopupEntry.h"

namespace {

constexpr DWORD kLookEvery = 50;
constexpr int kLooks = 600;
// A longer road takes longer on a busy machine.
constexpr int kRoadLooks = 1800;
constexpr int kMissionLooks = 3600;

// The two choices' bars and the tray's configuration button over the scene; the title's load
// button, the load screen's first row and the yes of its question.
constexpr POINT kFirstChoice{400, 265};
constexpr POINT kSecondChoice{400, 327};
constexpr POINT kTraySettings{773, 546};
constexpr POINT kLoad{389, 555};
constexpr POINT kFirstRow{188, 102};
constexpr POINT kQueryYes{290, 343};
// The OK of the party information window between a battle's turns, and of the battle unit window
// at the arrival.
constexpr POINT kPartyWindowOk{200, 470};
constexpr POINT kBattleUnitOk{137, 469};
constexpr char kUnreadSlot[] = "セーブファイルの読み込みに失敗しました。";

// A button of the mouse pressed at `at`, a key, or with no button a look's pause.
struct Click {
    POINT at;
    BYTE button = VK_LBUTTON;
};

constexpr Click kPause{{0, 0}, 0};

// Where the game's state leads the next click; none while it leads nowhere yet. Runs on the game's thread.
using Aim = std::optional<Click> (*)();

// The clicks made in turn until the log holds `until`, then the `then` clicks in turn; once `aim`
// gives a click, it goes in place of the list's.
struct Road {
    std::vector<Click> clicks;
    const char* until = nullptr;
    std::vector<Click> then;
    int looks = kRoadLooks;
    Aim aim = nullptr;
};

bool IsMouseButton(const BYTE button)
{
    return button == VK_LBUTTON || button == VK_RBUTTON;
}

std::optional<Click> CentreOf(const GsUIF::CItem* const item)
{
    if (!item)
        return std::nullopt;
    return Click{{item->ScreenX() + item->Width() / 2, item->ScreenY() + item->Height() / 2}};
}

// On the map: the TRAIN row, else the STAY row, else Return, which ends the map's message; a ready
// unit's command menu opens by itself.
std::optional<Click> TrainingAim()
{
    if (!SlgTaskTable.tasks[SLG_SLOT_MAIN])
        return std::nullopt;
    for (const DWORD code : {SLG_MENU_TRAINING, SLG_MENU_STAY})
        if (const std::optional<Click> row = CentreOf(MapPopupEntry(code)))
            return row;
    return Click{{0, 0}, VK_RETURN};
}

// On the map: unit 1 moves from the Harbour to the Keep and on to the Ridge, every other unit stays, the
// battle's party information window is answered with its OK, and Return ends the map's messages. Once the
// map has gone, clicks at the title's exit button leave the mission result and the scene after it, and the
// game at the title, instead of starting it again.
std::optional<Click> MissionAim()
{
    static bool mapSeen = false;
    CTaskInfo* const map = SlgTaskTable.tasks[SLG_SLOT_MAIN];
    if (!map)
        return mapSeen ? std::optional<Click>(Click{kExit}) : std::nullopt;
    mapSeen = true;
    const CSLGUnit* const first = g_SLGUnitCtrl.GetPlayerUnit(1);
    if (SlgTaskTable.tasks[SLG_SLOT_MENU]) {
        const DWORD row = first && g_SLGCtrl.GetActiveUnit() == first ? SLG_MENU_DESTINATION : SLG_MENU_STAY;
        const std::optional<Click> at = CentreOf(MapPopupEntry(row));
        // The menu shows its rows once it has opened.
        return at ? *at : kPause;
    }
    // A unit left without its menu waits for a click on its icon.
    if (const CSLGUnit* const acting = g_SLGCtrl.GetActiveUnit(); acting && map->Function() == TMvSlgMain_PlayerControl) {
        int width = 0;
        int height = 0;
        GetUnitIconSize(&width, &height, GetUnitIconKind(acting, acting->IsEnemy()), acting, acting->IconScale());
        return Click{{acting->ScreenX() + width / 2, acting->ScreenY() + height / 2}};
    }
    if (map->Function() == TMvSlgMain_ChooseNextPlaceWait && first && first->place) {
        const char* const next = std::strcmp(first->place->GetName(), "Harbour") == 0 ? "Keep" : "Ridge";
        const CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
        for (int i = 0; places && i < g_SLGPlaceCtrl.GetPlaceCount(); ++i)
            if (std::strcmp(places[i].GetName(), next) == 0)
                return Click{{places[i].screen.x, places[i].screen.y - 2}};
    }
    if (SlgTaskTable.tasks[SLG_SLOT_BATTLE])
        return Click{kPartyWindowOk};
    if (SlgTaskTable.tasks[SLG_SLOT_PARTY_INFO_WND])
        return Click{kBattleUnitOk};
    return Click{{0, 0}, VK_RETURN};
}

// The aim's answer, taken on the game's thread: a timer's message with a procedure, posted to the
// main window, has the message loop call the procedure between two frames.
class GameThreadLook {
public:
    // False when the game has not come to the look within a second.
    static bool Take(const Aim aim, std::optional<Click>* const answer)
    {
        {
            const std::lock_guard<std::mutex> lock(s_mutex);
            s_aim = aim;
            s_answered = false;
        }
        PostMessageA(g_MainWindow, WM_TIMER, 0, reinterpret_cast<LPARAM>(&Look));
        for (int wait = 0; wait < kAnswerWaits; ++wait) {
            {
                const std::lock_guard<std::mutex> lock(s_mutex);
                if (s_answered) {
                    *answer = s_answer;
                    return true;
                }
            }
            Sleep(kLookEvery / 5);
        }
        return false;
    }

private:
    static constexpr int kAnswerWaits = 100;

    static void Look(HWND, UINT, UINT_PTR, DWORD)
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        if (s_answered || !s_aim)
            return;
        s_answer = s_aim();
        s_answered = true;
    }

    static inline std::mutex s_mutex;
    static inline Aim s_aim = nullptr;
    static inline bool s_answered = false;
    static inline std::optional<Click> s_answer;
};

Road Clicking(std::vector<Click> clicks, const int looks = kRoadLooks)
{
    Road road;
    road.clicks = std::move(clicks);
    road.looks = looks;
    return road;
}

Road RoadTo(const bool newGame, const char* place)
{
    if (!place)
        return Clicking({{newGame ? kNewGame : kExit}}, kLooks);
    if (std::strcmp(place, "load") == 0) {
        // A first click on a row selects it, a second loads it: the yes lands on an empty row only
        // to select it. Two right clicks leave the selection and the screen.
        Road road = Clicking({{kLoad}, {kFirstRow}, {kFirstRow}, {kQueryYes}});
        road.until = kUnreadSlot;
        road.then = {{kFirstRow, VK_RBUTTON}, {kFirstRow, VK_RBUTTON}, {kExit}};
        return road;
    }
    const struct {
        const char* name;
        POINT point;
    } places[] = {{"status", kFirstChoice}, {"config", kTraySettings}, {"map", kSecondChoice},
                  {"training", kSecondChoice}, {"mission-result", kSecondChoice}};
    for (const auto& known : places)
        if (std::strcmp(known.name, place) == 0) {
            Road road = Clicking({{kNewGame}, {known.point}});
            if (std::strcmp(place, "training") == 0)
                road.aim = TrainingAim;
            if (std::strcmp(place, "mission-result") == 0) {
                road.aim = MissionAim;
                road.looks = kMissionLooks;
            }
            return road;
        }
    return Clicking({{kExit}}, kLooks);
}

void ClickUntilTheEnd(const std::string& logPath, const Road& road)
{
    InjectFocus(g_MainWindow, true);
    bool arrived = false;
    size_t made = 0;
    for (int look = 0; look < road.looks; look += 2) {
        if (!arrived && road.until && Logged(logPath, road.until)) {
            arrived = true;
            made = 0;
        }
        const std::vector<Click>& clicks = arrived ? road.then : road.clicks;
        std::optional<Click> aimed;
        if (road.aim && !GameThreadLook::Take(road.aim, &aimed))
            continue;
        const Click click = aimed ? *aimed : clicks[made++ % clicks.size()];
        if (click.button == 0) {
            Sleep(2 * kLookEvery);
            continue;
        }
        if (!IsMouseButton(click.button)) {
            InjectKey(g_MainWindow, click.button, true);
            Sleep(kLookEvery);
            InjectKey(g_MainWindow, click.button, false);
            Sleep(kLookEvery);
            continue;
        }
        InjectMouseMove(g_MainWindow, click.at.x, click.at.y);
        InjectMouseButton(g_MainWindow, click.button, true, click.at.x, click.at.y);
        Sleep(kLookEvery);
        InjectMouseButton(g_MainWindow, click.button, false, click.at.x, click.at.y);
        Sleep(kLookEvery);
    }
    PostMessageA(g_MainWindow, WM_CLOSE, 0, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    PrintAndAnswerMessageBoxes();
    // The program starts in its installation folder, where its log is written.
    const bool fromTitle = std::getenv("CLOSING_GAME_FROM_TITLE") != nullptr;
    const bool newGame = std::getenv("CLOSING_GAME_NEW_GAME") != nullptr;
    const char* const place = std::getenv("CLOSING_GAME_TO");
    if (!std::getenv("CLOSING_GAME_STAYS_OPEN")) {
        std::thread watcher([logPath = std::string(kProgramName) + ".log", fromTitle, newGame, place] {
            for (int look = 0; look < kLooks; ++look) {
                Sleep(kLookEvery);
                if (!Logged(logPath, "title part : start"))
                    continue;
                if (fromTitle || newGame || place)
                    ClickUntilTheEnd(logPath, RoadTo(newGame, place));
                else
                    PostMessageA(g_MainWindow, WM_CLOSE, 0, 0);
                return;
            }
        });
        watcher.detach();
    }
    return RunGame(argc, argv);
}
