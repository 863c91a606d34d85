#pragma once
// Whether windows can be shown to a person here.

// True when there is an X11 or Wayland display and SDL is not told to use a
// display-less video driver (offscreen or dummy, as the tests run).
bool DisplayUsable();
