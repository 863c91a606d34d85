/*
 * Judges whether windows can be seen: SDL's running driver, or the hinted one before video starts,
 * must not be display-less, and a display variable must be non-empty.
 */
#include "Platform/Window/Display.h"

#include <SDL.h>

namespace {

bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayUsable()
{
    const char* driver =
        SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (IsSet(driver) && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0))
        return false;
    return IsSet(SDL_getenv("DISPLAY")) || IsSet(SDL_getenv("WAYLAND_DISPLAY"));
}
