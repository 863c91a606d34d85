#pragma once
// What the game helpers share: message boxes printed as "message box: caption:
// text" and answered with their default, Yes for a question, and the game run
// with the helper's own arguments as its command line; the title's buttons
// and the log as the helpers look at them.

#include <cstdio>
#include <string>

#include "Platform/Entry/WinMain.h"
#include "fixtures/LogReader.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"

// The centres of the title's new-game and exit buttons.
constexpr POINT kNewGame{287, 554};
constexpr POINT kExit{519, 555};

// How many records of the log hold `text`.
inline size_t LoggedCount(const std::string& logPath, const char* text)
{
    size_t count = 0;
    for (const LogRecord& record : ReadLogFile(logPath).records)
        count += record.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

inline bool Logged(const std::string& logPath, const char* text)
{
    return LoggedCount(logPath, text) > 0;
}

inline void PrintAndAnswerMessageBoxes()
{
    SetMessageBoxHook([](const MessageBoxRequest& request) {
        std::printf("message box: %s: %s\n", request.caption.c_str(), request.text.c_str());
        std::fflush(stdout);
        return (request.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
}

inline int RunGame(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
