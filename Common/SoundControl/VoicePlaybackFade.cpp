#include "Common/SoundControl/VoicePlaybackFade.h"

// No voice is played yet, so nothing ever holds the music down.
bool VoicePlaybackFadeTick(DWORD)
{
    return true;
}
