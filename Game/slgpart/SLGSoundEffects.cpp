/*
 * Finds a map sound by number in a fixed name table, opens it in the archive, decodes it into a
 * list's first voice and copies that to the others. Playing then takes the next voice of the list.
 * A content that does not decode leaves the list freed, and the play function takes a list without
 * voices as silence.
 */
#include "Game/slgpart/SLGSoundEffects.h"

#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/Report.h"
#include "Lib/dx/OVStatic.h"

namespace {

// The position is the effect's number, so entries must keep their places: SLG_SE_ARTIFACT_DROP is
// 15 and has to meet "map_03_ArtifactDrop.ogg".
constexpr LPCSTR kSoundEffectNames[SLG_SOUND_EFFECTS] = {
    "map_01_Appear.ogg",          "map_01_ArtifactCreate.ogg", "map_01_ArtifactRelease.ogg",
    "map_01_BattleStart.ogg",     "map_01_EJump.ogg",          "map_01_EnemyEscape.ogg",
    "map_01_EWarp.ogg",           "map_01_LevelUp.ogg",        "map_01_Point.ogg",
    "map_01_Walk.ogg",            "map_01_WalkDamage.ogg",     "map_01_Window.ogg",
    "map_02_MR_Cash.ogg",         "map_02_MR_Exelent.ogg",     "map_02_MR_Runk.ogg",
    "map_03_ArtifactDrop.ogg",    "map_03_ArtifactBuild.ogg",  "map_03_ArtifactFlash.ogg",
    "map_03_ArtifactBreak.ogg",
};

}  // namespace

LPCSTR SLGSoundEffectName(const DWORD number)
{
    return number < SLG_SOUND_EFFECTS ? kSoundEffectNames[number] : nullptr;
}

HRESULT SLGLoadSLGSE(COVlist* const list, const int voices, const DWORD number)
{
    const LPCSTR name = SLGSoundEffectName(number);
    if (!list || !name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CArchiveReader content;
    if (const HRESULT hr = OpenArchiveContent(&content, SLG_SOUND_ARCHIVE, name, nullptr); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "File Open Error. (%s:%s)", SLG_SOUND_ARCHIVE, name);
        return hr;
    }
    // Reached only once the content is open, so an unknown number or a missing content leaves the
    // list's earlier voices as they were.
    list->Free();
    if (!list->Alloc(voices)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "COVlist::Create() に失敗。[count = %d]", voices);
        return E_FAIL;
    }
    // OpenHandle takes a 32-bit length; a larger size is treated like undecodable data, since the
    // cast would cut it short.
    ULONGLONG size = 0;
    if (FAILED(content.GetSize64(&size)) || size > 0xFFFFFFFFu ||
        list->Player(0).OpenHandle(content.GetHandle(), static_cast<DWORD>(size), TRUE) != 0) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "%s:%s does not decode; the list stays silent", SLG_SOUND_ARCHIVE,
                      name);
        list->Free();
        return S_OK;
    }
    if (!list->DuplicateFirst()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "COVlist::Load() に失敗しました。");
        list->Free();
        return E_FAIL;
    }
    return S_OK;
}

void SLGPlayListSE(COVlist* const list)
{
    if (!list || !SoundAvailable || !g_SystemInf.IsSeEnabled() || list->Count() == 0)
        return;
    if (!list->PlayNext(VolumeToDecibels(static_cast<int>(g_SystemInf.GetVolume(1))), FALSE))
        ReportError(SRC_LOC);
}
