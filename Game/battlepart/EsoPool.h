#pragma once
// The pools every effect-animation player shares: objects (element 0 is the
// global root every player's root hangs under), pictures and sound effects,
// with the archive and folder names they are loaded from.

#include <string>

#include "Game/battlepart/EsoObject.h"
#include "Game/battlepart/EsoTexture.h"
#include "Lib/dx/OVStatic.h"

constexpr int ESO_OBJECT_POOL_SIZE = 0x4000;
constexpr int ESO_TEXTURE_POOL_SIZE = 2048;
constexpr int ESO_SOUND_TABLE_SIZE = 256;
constexpr int ESO_SOUND_PLAYERS = 3;
constexpr int ESO_SHADOW_PICTURES = 3;

struct EsoSoundEntry {
    COVlist players;
    std::string name;
};

struct EsoSharedState {
    CTest3DObject* objects = nullptr;
    CTestTexture* textures = nullptr;
    EsoSoundEntry* sounds = nullptr;
    int textureCount = 0;
    int soundCount = 0;
    CTest3DObject* root = nullptr;  // the global root
    std::string pictureArchive;
    std::string effectFolder;
    int shadowPictures[ESO_SHADOW_PICTURES] = {-1, -1, -1};
    CVTexture* shadowTextures[ESO_SHADOW_PICTURES] = {};
    int playerCount = 0;  // live CEsoPlayer objects
    bool initialised = false;
};

extern EsoSharedState g_EsoShared;

void InitEsoPlayerGlobals();
// The pools are the caller's; with shadows the three shadow pictures are loaded and put on the device.
void SetEsoSharedPools(CTest3DObject* objects, CTestTexture* textures, EsoSoundEntry* sounds, bool withShadows);
void InitEsoObjectPool();
// Releases the shadow pictures' device textures and forgets the pools.
void ClearEsoSharedPools();
CTestTexture* GetEsoTexture(int index);
// Around a device reset: the device textures of every pool object in use.
void SurrenderReleaseEsoObjects();
void SurrenderRestoreEsoObjects();

// The pool index of a picture: an element of the same name in use, else a
// new one (owner -1 is shared). Deferred: only the name is kept, for a worker
// job to load. -1 when the pool is full or the picture does not load.
int LoadEsoTexture(LPCSTR fileName, int owner, bool* deferred);
// A sound effect of "BtlSe.zpak" or the loose "BtlSe\" folder on three players; -1 without one.
int LoadEsoSound(LPCSTR name);
void PlayEsoSound(int index);
