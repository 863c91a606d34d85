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
// and the game by the title's exit. When thirty seconds of clicks (ninety on the
// way to a place) have not ended the game, it closes the main window. Every message box is written to
// the standard output as "message box: caption: text".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Common/GameConstString.h"
#include "Common/main.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/HeadlessInput.h"
#include "Platform/Window/Message.h"
#include "Platform/Window/VirtualKeys.h"
#include "Platform/Window/Window.h"
#include "fixtures/LogReader.h"
#include "HelperGame.h"

namespace {

constexpr DWORD kLookEvery = 50;
constexpr int kLooks = 600;
// A longer road takes longer on a busy machine.
constexpr int kRoadLooks = 1800;

// The two choices' bars and the tray's configuration button over the scene; the title's load
// button, the load screen's first row and the yes of its question.
constexpr POINT kFirstChoice{400, 265};
constexpr POINT kSecondChoice{400, 327};
constexpr POINT kTraySettings{773, 546};
constexpr POINT kLoad{389, 555};
constexpr POINT kFirstRow{188, 102};
constexpr POINT kQueryYes{290, 343};
constexpr char kUnreadSlot[] = "セーブファイルの読み込みに失敗しました。";

struct Click {
    POINT at;
    BYTE button = VK_LBUTTON;
};

// The clicks made in turn until the log holds `until`, then the `then` clicks in turn.
struct Road {
    std::vector<Click> clicks;
    const char* until = nullptr;
    std::vector<Click> then;
    int looks = kRoadLooks;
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
    } places[] = {{"status", kFirstChoice}, {"config", kTraySettings}, {"map", kSecondChoice}};
    for (const auto& known : places)
        if (std::strcmp(known.name, place) == 0)
            return Clicking({{kNewGame}, {known.point}});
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
        const Click click = clicks[made++ % clicks.size()];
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
