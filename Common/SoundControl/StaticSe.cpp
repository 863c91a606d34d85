#include "Common/SoundControl/StaticSe.h"

int SystemSoundRequest = -1;

// The system sounds are not loaded yet: a request is only taken back.
bool PlayRequestedSystemSound()
{
    SystemSoundRequest = -1;
    return true;
}

// The sound-effect lists come with the sound output; nothing is held yet.
bool LoadStaticSe()
{
    return true;
}

void ReleaseStaticSe()
{
    SystemSoundRequest = -1;
}
