#pragma once
// What every strategy work shares while the map screen runs: the common, move
// effect and building effect picture lists, the effect player, and their release.

#include "Game/sazamiutility/HoshizueTextureList.h"

class CEsoPlayer;
struct SMMUnitIPInfo;

constexpr DWORD SLG_COMMON_TEXTURES = 14;
constexpr DWORD SLG_MOVE_EFFECT_TEXTURES = 22;
constexpr DWORD SLG_ARTIFACT_EFFECT_TEXTURES = 45;

CHoshizueTextureList& SLGCommonTextures();
CHoshizueTextureList& SLGMoveEffectTextures();
CHoshizueTextureList& SLGArtifactEffectTextures();

// The loose "SIt.4ag" of the data folder, in the background; the first failure.
HRESULT SLGCommonTextureStartup();
HRESULT SLGMoveEffectTextureStartup();
HRESULT SLGArtifactEffectTextureStartup();
// From "WED.arc": at once when synchronous, else in the background.
HRESULT SLGMoveEffectTextureLoad(BOOL synchronous);
HRESULT SLGArtifactEffectTextureLoad(BOOL synchronous);
// Null while the common list loads.
CTexture* SLGGetCommonTexture(DWORD index);

// A previous player goes first.
HRESULT SLGEsoPlayerCreate();
// E_FAIL without a player.
HRESULT SLGEsoPlayerSetup();
void SLGEsoPlayerDestroy();
CEsoPlayer* SLGEsoPlayer();

// The units' gauge entries the main screen rebuilds and the gauges read.
SMMUnitIPInfo*& SLGUnitIPInfo();
int& SLGUnitIPInfoCount();

// The task table, the gauge entries and the common list; the effect lists go with their owners.
void SLGCommonRelease();
