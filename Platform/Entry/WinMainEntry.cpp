// The host entry: builds the Windows command line (CP932, words joined by
// blanks, without the program name) and calls WinMain.
#include <string>

#include "Platform/Entry/WinMain.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += Utf8ToCp932(argv[i]);
    }
    constexpr int SW_SHOWNORMAL = 1;
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
