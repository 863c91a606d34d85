// The sample scene: the game's own start-up on the installation beside the
// program, then the sample scene where the game starts the logo part.
#include <string>

#include "Common/InitialTask.h"
#include "Platform/Entry/WinMain.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/Window.h"
#include "sample/SampleScene.h"

int main(int argc, char** argv)
{
    g_FirstPartEntry = TMakeSampleScene;
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
