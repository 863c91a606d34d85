#include "Platform/Window/Sdl.h"

#include <mutex>
#include <vector>

#include "Platform/Window/EndSignals.h"

namespace {

struct HandlerRange {
    Uint32 firstType;
    Uint32 lastType;
    SdlEventHandler handler;
};

struct Handlers {
    std::mutex lock;
    std::vector<HandlerRange> ranges;
};

Handlers& EventHandlers()
{
    static Handlers handlers;
    return handlers;
}

int FilterEvent(void*, SDL_Event* event)
{
    Handlers& handlers = EventHandlers();
    const std::lock_guard guard(handlers.lock);
    for (const HandlerRange& range : handlers.ranges)
        if (event->type >= range.firstType && event->type <= range.lastType)
            range.handler(*event);
    return 0;
}

}  // namespace

bool StartSdl(Uint32 subsystems)
{
    static std::once_flag hinted;
    std::call_once(hinted, [] {
        // The end signals are ours: they close the windows, SDL's would only queue a quit.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        InstallEndSignals();
        // Whether a pad may be read while the window is in the back is the
        // cooperative level's business, not SDL's.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The screen saver stays the host's unless the game holds it off.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetEventFilter(FilterEvent, nullptr);
    });
    return SDL_InitSubSystem(subsystems) == 0;
}

void StopSdl(Uint32 subsystems)
{
    SDL_QuitSubSystem(subsystems);
}

void AddSdlEventHandler(Uint32 firstType, Uint32 lastType, SdlEventHandler handler)
{
    Handlers& handlers = EventHandlers();
    const std::lock_guard guard(handlers.lock);
    handlers.ranges.push_back({firstType, lastType, handler});
}
