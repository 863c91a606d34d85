/*
 * Loads the system sounds into lists of duplicated players and plays them, either directly or
 * through a single pending request. LoadStaticSe builds the lists aside and publishes them in
 * StaticSeLists at the end, so the play and stop functions see null or a finished set.
 * RequestSystemSound only notes an index; PlayRequestedSystemSound plays and clears it later.
 */
#include "Common/SoundControl/StaticSe.h"

#include "Common/AppFolders.h"
#include "Common/GameConstString.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

std::unique_ptr<CWavelistOV[]> StaticSeLists;
int SystemSoundRequest = -1;

CWavelistOV::~CWavelistOV()
{
    // The players share the decoder's samples, so they are freed before it.
    Free();
    ReleaseDecoder();
}

// Needs a preceding Alloc, since a list without players answers 0. The decoder is copied to player
// 0, and DuplicateFirst spreads that to the others.
BOOL CWavelistOV::LoadFromPack(LPCSTR path, DWORD entry)
{
    if (Count() == 0)
        return 0;
    ReleaseDecoder();
    if (m_decoder.Open(path, entry) != 0)
        return 0;
    // Set before the duplication, so that ReleaseDecoder still releases the decoder if a later
    // step fails.
    m_loaded = true;
    if (!Player(0).DuplicateFrom(m_decoder))
        return 0;
    return DuplicateFirst();
}

void CWavelistOV::ReleaseDecoder()
{
    if (m_loaded)
        m_decoder.Release();
    m_loaded = false;
}

bool LoadStaticSe()
{
    if (!SoundAvailable)
        return true;
    // The old lists go first; if loading then fails, StaticSeLists stays null.
    ReleaseStaticSe();
    std::unique_ptr<CWavelistOV[]> lists(new (std::nothrow) CWavelistOV[SYSTEM_SOUND_COUNT]);
    if (!lists)
        return ReportError(SRC_LOC, false);
    char path[MAX_PATH];
    wsprintfA(path, GetGameConstString(GCS_SYSTEM_SOUND_LIST), GetAppFolder(AppFolder::HdData));
    for (int i = 0; i < SYSTEM_SOUND_COUNT; ++i) {
        if (!lists[i].Alloc(SYSTEM_SOUND_PLAYERS))
            return ReportError(SRC_LOC, false);
        // One sound that cannot be loaded is logged and emptied, and the remaining ones still
        // load.
        if (!lists[i].LoadFromPack(path, static_cast<DWORD>(i))) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "load failed : static se %u", i);
            lists[i].Free();
            lists[i].ReleaseDecoder();
        }
    }
    StaticSeLists = std::move(lists);
    return true;
}

void ReleaseStaticSe()
{
    if (!StaticSeLists)
        return;
    StopSystemSound(-1);
    for (int i = 0; i < SYSTEM_SOUND_COUNT; ++i) {
        StaticSeLists[i].Free();
        StaticSeLists[i].ReleaseDecoder();
    }
    StaticSeLists.reset();
}

void StopSystemSound(int index)
{
    if (!SoundAvailable || !StaticSeLists)
        return;
    if (index < -1 || index >= SYSTEM_SOUND_COUNT) {
        ReportError(SRC_LOC);
        return;
    }
    for (int i = 0; i < SYSTEM_SOUND_COUNT; ++i)
        if ((index == -1 || index == i) && StaticSeLists[i].IsFirstPlaying())
            StaticSeLists[i].StopAll();
}

bool PlaySystemSound(int index)
{
    if (index < 0 || index >= SYSTEM_SOUND_COUNT)
        return ReportError(SRC_LOC, false);
    // Missing output, a switched-off setting and unloaded lists count as success, so callers need
    // not check them.
    if (!SoundAvailable || !g_SystemInf.IsSystemSeEnabled() || !StaticSeLists)
        return true;
    StaticSeLists[index].PlayNext(VolumeToDecibels(g_SystemInf.GetVolume(3)));
    return true;
}

bool RequestSystemSound(int index)
{
    if (index < 0 || index >= SYSTEM_SOUND_COUNT)
        return ReportError(SRC_LOC, false);
    if (SystemSoundRequest < 0)
        SystemSoundRequest = index;
    return true;
}

bool PlayRequestedSystemSound()
{
    if (SystemSoundRequest >= 0) {
        if (!PlaySystemSound(SystemSoundRequest))
            ReportError(SRC_LOC);
        // Cleared even after a failure, so a bad index is not tried again on the next call.
        SystemSoundRequest = -1;
    }
    return true;
}
