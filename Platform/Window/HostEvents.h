#pragma once
// SDL's window, keyboard and mouse events become the messages of the windows;
// a disabled window gets no key or mouse messages. The event filter only
// queues them; the thread that owns the SDL windows turns them into messages
// when it reads its message queue.

#include <functional>

#include "Platform/Window/HostKeys.h"

// Starts SDL's video once for the process (without a display, headless);
// false when it cannot.
bool StartVideo();
// The SDL windows all belong to the first thread that makes one.
bool ClaimVideoThread();
bool IsVideoThread();
KeyboardLayout VideoKeyboardLayout();
// With the waitable lock held: whether host events wait to be turned into messages.
bool HostEventsWaiting();
// On the video thread: fetches the host's events and delivers them one by one
// until `enough` (called with the waitable lock held) holds, so that the
// keyboard state is the one of the message the thread reads next.
void ProcessHostEvents(const std::function<bool()>& enough);
