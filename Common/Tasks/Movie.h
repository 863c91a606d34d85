#pragma once
// The movie task and the one global movie player, as the main window and the
// main loop reach it.

#include "Common/TaskSystem/TaskWork.h"
#include "Platform/Win32Types.h"

class CDShowRender;
class CTaskInfo;

// The player of the movie task, null while none plays.
extern CDShowRender* g_MoviePlayer;

// While true the frame leaves the screen to the movie and does not present.
bool IsMoviePlaying();
// When the window gains or loses the focus and the game pauses while inactive.
void PlayMovieIfStopped();
void StopMovieIfPlaying();
// Around a window/full-screen switch.
void SuspendMovie();
HRESULT ResumeMovie();
// Stops, releases and deletes the global player (also on quitting).
void CloseMovie();

class CTWork_Movie : public ITaskWork {
public:
    UINT number = 0;
    BYTE skippable = 0;
};

// Plays movie file `number` of the HD data folder over the client area; an
// advance input ends it when `skippable`. The task ends itself afterwards.
HRESULT TMakeMovie(CTaskInfo** ownerSlot, CTaskInfo* parent, UINT number, bool skippable);
