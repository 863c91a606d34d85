#pragma once
// The host's requests to end the program (SIGTERM at logout or from a desktop's
// close, SIGHUP, SIGINT from Ctrl+C) become the program's ordinary end, as a
// close by the system: its main windows are destroyed without their
// WM_CLOSE, so the game's own shutdown runs. A second signal while that runs
// ends the process at once.

// Installed once, when SDL first starts.
void InstallEndSignals();

// On the video thread, while it reads the host's events: destroys the thread's
// shown, unowned top-level windows once after a signal came.
void EndOnSignal();
