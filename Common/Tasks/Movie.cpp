#include "Common/Tasks/Movie.h"

// Movies cannot be played yet, so there is never a player to drive.

bool IsMoviePlaying()
{
    return false;
}

void PlayMovieIfStopped() {}

void StopMovieIfPlaying() {}

void SuspendMovie() {}

HRESULT ResumeMovie()
{
    return S_OK;
}

void CloseMovie() {}
