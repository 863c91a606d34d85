#pragma once
// SDL as the platform areas share it: its subsystems, started on first use,
// and the one event filter of the process. SDL calls the filter on the thread
// that pushes or pumps an event; each area registers a handler for a range of
// event types, and every event is dropped from SDL's own queue afterwards, so
// that nothing piles up there.

#include <SDL.h>

// Starts the subsystems (SDL_INIT_VIDEO, SDL_INIT_JOYSTICK); false when SDL
// cannot (SDL_GetError says why). Each successful start is matched by a stop.
bool StartSdl(Uint32 subsystems);
void StopSdl(Uint32 subsystems);

// A handler runs under SDL's event lock: it must neither call into SDL nor
// take a lock that is held around calls into SDL.
using SdlEventHandler = void (*)(const SDL_Event& event);
void AddSdlEventHandler(Uint32 firstType, Uint32 lastType, SdlEventHandler handler);
