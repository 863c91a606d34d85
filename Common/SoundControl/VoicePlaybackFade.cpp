/*
 * Lowers the music while voices are listed and raises it again afterwards. VoicePlaybackFadeTick
 * drops finished voices, then moves BgmLowerAmount towards BgmLowerLength or back to 0 by the
 * elapsed time. DuckBgmVolume turns the ratio of the two into a level.
 */
#include "Common/SoundControl/VoicePlaybackFade.h"

#include <algorithm>

#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundManager.h"
#include "Lib/app/Report.h"

VoicePlaybackFadeListType VoicePlaybackFadeList;
LONG BgmLowerAmount = 0;
LONG BgmLowerLength = 0;

namespace {

// Keeps the time step positive as a LONG and far from overflowing the sum with the amount.
constexpr DWORD kElapsedLimit = 100000;

VoicePlaybackFadeListType::Node* FindEntry(DWORD voiceId)
{
    for (auto* node = VoicePlaybackFadeList.First(); node != VoicePlaybackFadeList.End(); node = node->Next())
        if (node->Key() == voiceId)
            return node;
    return nullptr;
}

}  // namespace

bool AddVoicePlaybackFade(DWORD voiceId)
{
    if (!g_SystemInf.IsVoiceEnabled())
        return true;
    if (FindEntry(voiceId)) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "warning");
        return false;
    }
    if (!VoicePlaybackFadeList.Insert(voiceId, VPFVS_REGISTERED))
        return ReportError(SRC_LOC, false);
    return true;
}

bool SetVoicePlaybackFadeState(DWORD voiceId, DWORD state)
{
    auto* const node = FindEntry(voiceId);
    if (!node)
        return false;
    node->Value() = state;
    return true;
}

bool RemoveVoicePlaybackFade(DWORD voiceId)
{
    if (auto* const node = FindEntry(voiceId))
        VoicePlaybackFadeList.Erase(node);
    return false;
}

bool VoicePlaybackFadeTick(DWORD elapsed)
{
    if (!SoundAvailable)
        return true;
    elapsed = std::min(elapsed, kElapsedLimit);
    const LONG configured = g_SystemInf.GetBgmFadeTime();
    // A changed length rescales the amount so the music keeps its relative position: 500 of 1000
    // becomes 200 of 400. The product is taken in 64 bits.
    if (configured != BgmLowerLength) {
        if (BgmLowerLength > 0)
            BgmLowerAmount =
                static_cast<LONG>(static_cast<LONGLONG>(BgmLowerAmount) * configured / BgmLowerLength);
        BgmLowerLength = configured;
    }
    if (BgmLowerLength <= 0)
        return true;
    // Only entries marked to drop are checked against their voice; registered ones stay. Erase
    // yields the following node, so the loop must not advance again.
    for (auto* node = VoicePlaybackFadeList.First(); node != VoicePlaybackFadeList.End();) {
        if (node->Value() == VPFVS_DROP_WHEN_DONE && !IsVoicePlaying(static_cast<int>(VoiceIdToNumber(node->Key()))))
            node = VoicePlaybackFadeList.Erase(node);
        else
            node = node->Next();
    }
    const LONG before = BgmLowerAmount;
    const LONG step = static_cast<LONG>(elapsed);
    if (VoicePlaybackFadeList.First() != VoicePlaybackFadeList.End())
        BgmLowerAmount = std::min(BgmLowerAmount + step, BgmLowerLength);
    else
        BgmLowerAmount = std::max(BgmLowerAmount - step, 0);
    // Volumes are applied again only when the amount moved, not on idle frames.
    if (BgmLowerAmount != before && !GlobalSoundManager.ApplyVolumeToAll())
        return ReportError(SRC_LOC, false);
    return true;
}

int DuckBgmVolume(int level)
{
    if (!g_SystemInf.IsBgmFadeOnVoice() || BgmLowerLength <= 0)
        return level;
    // The ratio is held in 1024ths. Level 200 with the lowered volume at 51 has a target of 40 and
    // a difference of -160; at 500 of 1000 the ratio is 512, which gives 200 - 80 = 120.
    const LONGLONG lowered = static_cast<LONGLONG>(BgmLowerAmount) * 1024 / BgmLowerLength;
    const LONGLONG difference = level * g_SystemInf.GetVolume(4) / 255 - level;
    return level + static_cast<int>((lowered * difference) >> 10);
}
