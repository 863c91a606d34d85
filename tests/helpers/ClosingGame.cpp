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
// screen; "map" takes the second choice, whose mission opens the strategy map. When thirty seconds of clicks have not ended the game, it closes the
// main window. Every message box is written to the standard output as
// "message box: caption: text".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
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

// The two choices' bars and the tray's configuration button over the scene.
constexpr POINT kFirstChoice{400, 265};
constexpr POINT kSecondChoice{400, 327};
constexpr POINT kTraySettings{773, 546};

struct Place {
    const char* name;
    POINT point;
};
constexpr Place kPlaces[] = {{"status", kFirstChoice}, {"config", kTraySettings}, {"map", kSecondChoice}};

// The buttons clicked in turn from the title on.
std::vector<POINT> Clicks(const bool newGame, const char* place)
{
    if (place)
        for (const Place& known : kPlaces)
            if (std::strcmp(known.name, place) == 0)
                return {kNewGame, known.point};
    return {newGame ? kNewGame : kExit};
}

void ClickUntilTheEnd(const std::vector<POINT>& buttons)
{
    InjectFocus(g_MainWindow, true);
    for (int look = 0; look < kLooks; look += 2) {
        const POINT button = buttons[static_cast<size_t>(look / 2) % buttons.size()];
        InjectMouseMove(g_MainWindow, button.x, button.y);
        InjectMouseButton(g_MainWindow, VK_LBUTTON, true, button.x, button.y);
        Sleep(kLookEvery);
        InjectMouseButton(g_MainWindow, VK_LBUTTON, false, button.x, button.y);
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
                    ClickUntilTheEnd(Clicks(newGame, place));
                else
                    PostMessageA(g_MainWindow, WM_CLOSE, 0, 0);
                return;
            }
        });
        watcher.detach();
    }
    return RunGame(argc, argv);
}
