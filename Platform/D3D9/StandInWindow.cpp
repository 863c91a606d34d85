/*
 * Makes hidden SDL windows and passes them around as HWND values by a plain cast, so only handles
 * made this way may be converted back. Each window holds one count on SDL's video subsystem,
 * returned when it is destroyed.
 */
#include "Platform/D3D9/StandInWindow.h"

#include <SDL.h>

#include "Platform/D3D9/SdlWindow.h"

HWND CreateStandInWindow(int width, int height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    SDL_Window* window = SDL_CreateWindow("Hoshizue", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // Gives back the count taken above.
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return reinterpret_cast<HWND>(window);
}

void DestroyStandInWindow(HWND window)
{
    if (!window)
        return;
    SDL_DestroyWindow(reinterpret_cast<SDL_Window*>(window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* SdlWindowFromHwnd(HWND window)
{
    return reinterpret_cast<SDL_Window*>(window);
}
