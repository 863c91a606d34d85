#pragma once
// What the game helpers share: message boxes printed as "message box: caption:
// text" and answered with their default, Yes for a question, and the game run
// with the helper's own arguments as its command line.

#include <cstdio>
#include <string>

#include "Platform/Entry/WinMain.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"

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
