#pragma once
// The lowering of the background music while voices play: the voices that
// hold it down, the amount that moves towards the configured time or back to
// 0 every frame, and the BGM level that results.

#include <functional>

#include "Lib/app/LinkList.h"
#include "Platform/Win32Types.h"

// The states of an entry.
constexpr DWORD VPFVS_REGISTERED = 1;      // holds the music down until removed or changed
constexpr DWORD VPFVS_DROP_WHEN_DONE = 2;  // dropped as soon as its voice no longer plays

using VoicePlaybackFadeListType = CLinkList<DWORD, DWORD, std::less<DWORD>>;
extern VoicePlaybackFadeListType VoicePlaybackFadeList;
// Milliseconds, 0..BgmLowerLength.
extern LONG BgmLowerAmount;
// Follows the lowering time of the settings.
extern LONG BgmLowerLength;

// A voice id packs speaker x 100000 + voice number.
inline DWORD VoiceIdToCharacter(DWORD id)
{
    return id / 100000;
}
inline DWORD VoiceIdToNumber(DWORD id)
{
    return id % 100000;
}

// Nothing while the voice switch is off; a second entry for an id is a warning (false).
bool AddVoicePlaybackFade(DWORD voiceId);
// False when the id is not in the list.
bool SetVoicePlaybackFadeState(DWORD voiceId, DWORD state);
// Always false: the answer carries nothing.
bool RemoveVoicePlaybackFade(DWORD voiceId);

// Once per frame before the tasks run, with the frame's time step. Answers
// false only when the volumes could not be refreshed.
bool VoicePlaybackFadeTick(DWORD elapsed);
// The BGM level actually used for a level 0..255.
int DuckBgmVolume(int level);
