#include "Platform/Entry/WinMain.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
