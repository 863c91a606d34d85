/*
 * Passes a printf-style message and its variable arguments to DebugMessageBoxV with the main
 * window and the game's title, and returns its answer.
 */
#include "Game/battlepart/DebugMessageBoxTitled.h"

#include <cstdarg>

#include "Common/GameConstString.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/main.h"

int DebugMessageBoxTitled(const SourceLocation& where, UINT style, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int answer = DebugMessageBoxV(where, g_MainWindow, style, GetGameConstString(GCS_GAME_TITLE), format, arguments);
    va_end(arguments);
    return answer;
}
