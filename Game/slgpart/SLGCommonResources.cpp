/*
 * Owns the resources shared by the map works as file-level objects and hands them out through
 * accessor functions. The picture lists must be sized by their startup function before loading;
 * the common list does both in one call, while the effect lists have separate load calls. The
 * effect player has its own create, setup and destroy calls, and SLGCommonRelease does not touch
 * it.
 */
#include "Game/slgpart/SLGCommonResources.h"

#include <cstdio>
#include <new>

#include "Common/AppFolders.h"
#include "Game/battlepart/EsoPlayer.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/SLGUnitIPInfo.h"
#include "Lib/app/Report.h"

SlgTaskTables SlgTaskTable{};

namespace {

constexpr char kEffectArchive[] = "WED.arc";

CHoshizueTextureList g_commonTextures;
CHoshizueTextureList g_moveEffectTextures;
CHoshizueTextureList g_artifactEffectTextures;
CEsoPlayer* g_esoPlayer = nullptr;
SMMUnitIPInfo* g_unitIPInfo = nullptr;
int g_unitIPInfoCount = 0;

// Each element its own picture of the set.
HRESULT StartupList(CHoshizueTextureList& list, const DWORD count)
{
    // A failure here skips the loop, and a failing element stops it, so the first error is
    // returned.
    HRESULT hr = list.Startup(count);
    for (DWORD i = 0; i < count && SUCCEEDED(hr); ++i)
        hr = list.SetTextureParam(i, static_cast<int>(i), nullptr);
    return hr;
}

HRESULT LoadEffectList(CHoshizueTextureList& list, const LPCSTR setName, const BOOL synchronous)
{
    const LPCSTR folder = GetAppFolder(AppFolder::HdData);
    char archive[260];
    char setPath[260];
    std::snprintf(archive, sizeof archive, "%s%s", folder, kEffectArchive);
    std::snprintf(setPath, sizeof setPath, "%s%s", folder, setName);
    // Both path buffers are locals that end with this call, also when the load goes on in the
    // background.
    return synchronous ? list.LoadTexture(archive, setPath) : list.LoadTextureAS(archive, setPath);
}

}  // namespace

CHoshizueTextureList& SLGCommonTextures()
{
    return g_commonTextures;
}

CHoshizueTextureList& SLGMoveEffectTextures()
{
    return g_moveEffectTextures;
}

CHoshizueTextureList& SLGArtifactEffectTextures()
{
    return g_artifactEffectTextures;
}

HRESULT SLGCommonTextureStartup()
{
    if (const HRESULT hr = StartupList(g_commonTextures, SLG_COMMON_TEXTURES); FAILED(hr))
        return hr;
    char path[260];
    std::snprintf(path, sizeof path, "%sSIt.4ag", GetAppFolder(AppFolder::HdData));
    return g_commonTextures.LoadTextureAS(nullptr, path);
}

HRESULT SLGMoveEffectTextureStartup()
{
    return StartupList(g_moveEffectTextures, SLG_MOVE_EFFECT_TEXTURES);
}

HRESULT SLGArtifactEffectTextureStartup()
{
    return StartupList(g_artifactEffectTextures, SLG_ARTIFACT_EFFECT_TEXTURES);
}

HRESULT SLGMoveEffectTextureLoad(const BOOL synchronous)
{
    return LoadEffectList(g_moveEffectTextures, "MoveEF0000.4ag", synchronous);
}

HRESULT SLGArtifactEffectTextureLoad(const BOOL synchronous)
{
    return LoadEffectList(g_artifactEffectTextures, "ArtifactEF0000.4ag", synchronous);
}

CTexture* SLGGetCommonTexture(const DWORD index)
{
    HRESULT code = S_OK;
    // Callers have to ask again later rather than keep a null as the final answer.
    if (!g_commonTextures.IsLoadingFinished(&code))
        return nullptr;
    return g_commonTextures.GetTexture(index);
}

HRESULT SLGEsoPlayerCreate()
{
    // Pointers obtained earlier from SLGEsoPlayer are dead after this, so users should fetch the
    // player anew.
    SLGEsoPlayerDestroy();
    g_esoPlayer = new (std::nothrow) CEsoPlayer;
    if (!g_esoPlayer)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    g_esoPlayer->Startup();
    return S_OK;
}

HRESULT SLGEsoPlayerSetup()
{
    if (!g_esoPlayer)
        return ReportError(SRC_LOC, E_FAIL);
    // Sets the source files and a neutral placement but opens nothing; TMakeSlgEsoPlayer calls
    // this before it opens a composition.
    CEsoPlayer::SetFilePath("SEsoG.zpak", "SEso");
    g_esoPlayer->SetScale(1, 1, 1);
    g_esoPlayer->SetPosition(0, 0, 0);
    return S_OK;
}

void SLGEsoPlayerDestroy()
{
    if (!g_esoPlayer)
        return;
    // Closed before deletion and nulled after it, so a second call simply returns.
    g_esoPlayer->Close();
    delete g_esoPlayer;
    g_esoPlayer = nullptr;
}

CEsoPlayer* SLGEsoPlayer()
{
    return g_esoPlayer;
}

SMMUnitIPInfo*& SLGUnitIPInfo()
{
    // Returned by reference so the caller can replace the array. It must come from new[], since
    // SLGCommonRelease frees it with delete[], and the count has to be updated along with it.
    return g_unitIPInfo;
}

int& SLGUnitIPInfoCount()
{
    return g_unitIPInfoCount;
}

void SLGCommonRelease()
{
    SlgTaskTable = {};
    delete[] g_unitIPInfo;
    // Pointer and count are cleared together, so no reader sees a count without its array and a
    // repeated release is harmless.
    g_unitIPInfo = nullptr;
    g_unitIPInfoCount = 0;
    g_commonTextures.Release();
}
