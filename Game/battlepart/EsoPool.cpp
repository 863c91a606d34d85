/*
 * Holds the state shared by all effect players and hands out its textures and sounds by index. The
 * pool memory belongs to the caller, who passes it in through SetEsoSharedPools after the globals
 * are initialised and must clear it here before freeing it. Loading a picture or sound looks for
 * the name first, so repeated requests share one slot, and failures give -1. Content comes from an
 * archive when it is found there and otherwise from a loose file.
 */
#include "Game/battlepart/EsoPool.h"

#include <string>

#include "Common/AppFolders.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/Report.h"

EsoSharedState g_EsoShared;

namespace {

constexpr LPCSTR DEFAULT_PICTURE_ARCHIVE = "EG\\EsoGraph.zpak";
constexpr LPCSTR DEFAULT_EFFECT_FOLDER = "Info10\\";
constexpr LPCSTR SOUND_ARCHIVE = "BtlSe.zpak";
constexpr LPCSTR SOUND_FOLDER = "BtlSe\\";
constexpr LPCSTR SHADOW_PICTURES[ESO_SHADOW_PICTURES] = {"影１.png", "影２.png", "影３.png"};

// Decodes the sound into the first player: the archive's content, else the loose file.
bool OpenEsoSound(COVStatic& player, LPCSTR name)
{
    const std::string fileName = std::string(name) + ".ogg";
    CArchiveReader content;
    if (SUCCEEDED(OpenArchiveContent(&content, SOUND_ARCHIVE, fileName.c_str(), nullptr, ARCHIVE_ACCESS_ARCHIVE))) {
        ULONGLONG size = 0;
        // OpenHandle takes a 32-bit size, so larger content is refused. Once the archive has the
        // sound, a failure here does not fall back to the loose file.
        return SUCCEEDED(content.GetSize64(&size)) && size <= 0xFFFFFFFFu &&
               player.OpenHandle(content.GetHandle(), static_cast<DWORD>(size), TRUE) == 0;
    }
    // A name from an effect file must stay inside the sound folder.
    if (!IsAcceptedLooseName(fileName.c_str()))
        return false;
    const std::string path = std::string(GetAppFolder(AppFolder::HdData)) + SOUND_FOLDER + fileName;
    return player.OpenFile(path.c_str()) == 0;
}

}  // namespace

// Leaves playerCount alone, because a player is already counted by its constructor before its
// Startup comes here.
void InitEsoPlayerGlobals()
{
    g_EsoShared.textureCount = 0;
    g_EsoShared.root = nullptr;
    g_EsoShared.pictureArchive = DEFAULT_PICTURE_ARCHIVE;
    g_EsoShared.effectFolder = DEFAULT_EFFECT_FOLDER;
    g_EsoShared.soundCount = 0;
    for (int i = 0; i < ESO_SHADOW_PICTURES; ++i) {
        g_EsoShared.shadowPictures[i] = -1;
        g_EsoShared.shadowTextures[i] = nullptr;
    }
}

void SetEsoSharedPools(CTest3DObject* objects, CTestTexture* textures, EsoSoundEntry* sounds, bool withShadows)
{
    g_EsoShared.objects = objects;
    g_EsoShared.textures = textures;
    g_EsoShared.sounds = sounds;
    // The first object of the pool serves as the root of the whole tree.
    g_EsoShared.root = objects;
    if (!withShadows)
        return;
    for (int i = 0; i < ESO_SHADOW_PICTURES; ++i) {
        // The texture pool must be set before this, as LoadEsoTexture reads it from g_EsoShared. A
        // picture that fails keeps the index -1 and the others are still tried.
        const int index = LoadEsoTexture(SHADOW_PICTURES[i], -1, nullptr);
        g_EsoShared.shadowPictures[i] = index;
        if (index < 0)
            continue;
        CTestTexture* const texture = GetEsoTexture(index);
        if (SUCCEEDED(texture->CreateDeviceTexture(&g_EsoShared.shadowTextures[i])))
            texture->UploadDeviceTexture(&g_EsoShared.shadowTextures[i]);
    }
}

void InitEsoObjectPool()
{
    CTest3DObject* const pool = g_EsoShared.objects;
    if (!pool)
        return;
    for (int i = 0; i < ESO_OBJECT_POOL_SIZE; ++i) {
        pool[i].Reset();
        pool[i].SetInUse(false);
        pool[i].SetPoolIndex(i);
    }
    // Slot 0 is marked as used so that it is not taken for an ordinary object; it is the shared
    // root.
    pool[0].SetInUse(true);
    g_EsoShared.root = pool;
}

// Releases the shadows' device textures but only forgets the pools, whose memory the caller still
// has to free.
void ClearEsoSharedPools()
{
    for (int i = 0; i < ESO_SHADOW_PICTURES; ++i) {
        if (g_EsoShared.shadowTextures[i])
            g_Graphics.ReleaseTexture(g_EsoShared.shadowTextures[i]);
        g_EsoShared.shadowTextures[i] = nullptr;
        g_EsoShared.shadowPictures[i] = -1;
    }
    g_EsoShared.objects = nullptr;
    g_EsoShared.textures = nullptr;
    g_EsoShared.sounds = nullptr;
    g_EsoShared.root = nullptr;
    g_EsoShared.textureCount = 0;
    g_EsoShared.soundCount = 0;
}

// The limit is the number of slots handed out so far, not the pool size. An index outside it is
// reported and gives null, so callers have to check the result.
CTestTexture* GetEsoTexture(int index)
{
    if (!g_EsoShared.textures || index < 0 || index >= g_EsoShared.textureCount) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "テクスチャインデックスが最大より大きいです。");
        return nullptr;
    }
    return &g_EsoShared.textures[index];
}

// Goes together with SurrenderRestoreEsoObjects, and both visit only the slots in use.
void SurrenderReleaseEsoObjects()
{
    if (!g_EsoShared.objects)
        return;
    for (int i = 0; i < ESO_OBJECT_POOL_SIZE; ++i)
        if (g_EsoShared.objects[i].IsInUse())
            g_EsoShared.objects[i].TempRelease();
}

void SurrenderRestoreEsoObjects()
{
    if (!g_EsoShared.objects)
        return;
    for (int i = 0; i < ESO_OBJECT_POOL_SIZE; ++i)
        if (g_EsoShared.objects[i].IsInUse())
            g_EsoShared.objects[i].EndTempRelease();
}

// Returns the index of a picture, loading it if needed. A name already present keeps its first
// owner, and deferred is then false even if the caller asked to defer.
int LoadEsoTexture(LPCSTR fileName, int owner, bool* deferred)
{
    if (deferred)
        *deferred = false;
    CTestTexture* const pool = g_EsoShared.textures;
    if (!pool || !fileName)
        return ReportError(SRC_LOC, -1);
    for (int i = 0; i < g_EsoShared.textureCount; ++i)
        if (pool[i].IsInUse() && pool[i].GetFileName() == fileName)
            return i;
    // A free slot below the count is used again before the count grows. With a count of 3 and slot
    // 1 free the result is 1 and the count stays 3; with none free it is 3 and the count becomes
    // 4.
    int index = 0;
    while (index < g_EsoShared.textureCount && pool[index].IsInUse())
        ++index;
    if (index == g_EsoShared.textureCount) {
        if (index >= ESO_TEXTURE_POOL_SIZE) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "テクスチャー確保できません。最大を超えました。");
            return -1;
        }
        ++g_EsoShared.textureCount;
    }
    CTestTexture& texture = pool[index];
    texture.SetInUse(true);
    texture.SetOwner(owner);
    // Only the name is recorded here; the true flag tells the caller that the picture itself has
    // not been loaded.
    if (deferred) {
        texture.SetFileName(fileName);
        *deferred = true;
        return index;
    }
    CArchiveReader content;
    const bool inArchive = SUCCEEDED(
        OpenArchiveContent(&content, g_EsoShared.pictureArchive.c_str(), fileName, nullptr, ARCHIVE_ACCESS_ARCHIVE));
    // A picture missing from the archive is passed with a null handle, leaving only the file name
    // to load from.
    if (FAILED(texture.LoadFile(fileName, inArchive ? content.GetHandle() : nullptr))) {
        texture.Release();
        return -1;
    }
    return index;
}

int LoadEsoSound(LPCSTR name)
{
    if (!SoundAvailable || !g_EsoShared.sounds || !name)
        return -1;
    for (int i = 0; i < g_EsoShared.soundCount; ++i)
        if (g_EsoShared.sounds[i].name == name)
            return i;
    if (g_EsoShared.soundCount >= ESO_SOUND_TABLE_SIZE) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "SE load failed : %s", name);
        return -1;
    }
    // The entry behind the last counted one is filled first and counted only on success, so after
    // a failure the next load uses the same slot again.
    EsoSoundEntry& entry = g_EsoShared.sounds[g_EsoShared.soundCount];
    // The sound is decoded once into the first player and the others are made from it, so the
    // three steps depend on this order.
    if (!entry.players.Alloc(ESO_SOUND_PLAYERS) || !OpenEsoSound(entry.players.Player(0), name) ||
        !entry.players.DuplicateFirst()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "SE load failed : %s", name);
        entry.players.Free();
        return -1;
    }
    entry.name = name;
    return g_EsoShared.soundCount++;
}

void PlayEsoSound(int index)
{
    // An index of -1 from a failed load is ignored quietly, so callers can pass on stored indices
    // without checking them.
    if (!g_EsoShared.sounds || index < 0 || index >= g_EsoShared.soundCount)
        return;
    COVlist& players = g_EsoShared.sounds[index].players;
    if (!g_SystemInf.IsSoundFlagSet(1) || players.Count() == 0)
        return;
    if (!players.PlayNext(VolumeToDecibels(static_cast<int>(g_SystemInf.GetVolume(1))), FALSE))
        ReportError(SRC_LOC);
}
