#pragma once
// The global movie player as the main window and the main loop reach it.

#include "Platform/Win32Types.h"

// While true the frame leaves the screen to the movie and does not present.
bool IsMoviePlaying();
// When the window gains or loses the focus and the game pauses while inactive.
void PlayMovieIfStopped();
void StopMovieIfPlaying();
// Around a window/full-screen switch.
void SuspendMovie();
HRESULT ResumeMovie();
// Before the window closes.
void CloseMovie();
