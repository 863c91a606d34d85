#pragma once
// The buildings raised on the map's places: the building scene "Artifact.wed"
// and one building task per place, which the drawing task moves and draws
// itself; each building animates its appearance and, while an effect plays,
// drives the effect's own task.

#include <memory>

#include "Game/sazamiutility/Interpolator.h"
#include "Game/sazamiutility/MeshObject.h"
#include "Game/slgpart/SLGCommonWork.h"
#include "Game/slgpart/SLGScene.h"
#include "Lib/dx/OVStatic.h"

class CSLGPlace;

constexpr char SLG_ARTIFACT_SCENE[] = "Artifact.wed";
constexpr DWORD SLG_ARTIFACT_SCENE_OBJECTS = 15;
constexpr DWORD SLG_ARTIFACT_KINDS = 12;
constexpr int SLG_ARTIFACT_OBJECTS = 5;
constexpr int SLG_ARTIFACT_SOUND_LISTS = 4;
// The request the drawing task sends its parent once the scene's textures are ready.
constexpr DWORD SLG_REQUEST_ARTIFACT_READY = 4099;

// Appear modes of a building task; 4 or more asks for the mode of the building's kind.
constexpr int SLG_APPEAR_STATIC = 0;
constexpr int SLG_APPEAR_FAST = 1;
constexpr int SLG_APPEAR_SLOW = 2;
constexpr int SLG_APPEAR_BY_KIND = 4;

class CWork_ArtifactDraw : public CWork_SlgCommonPlace {
public:
    // The building tasks go before the scene whose objects they show.
    ~CWork_ArtifactDraw() override;
    void ReleaseBuildingTasks();

    CSLGScene scene;
    int placeCount = 0;
    std::unique_ptr<CTaskInfo*[]> buildingTasks;
    COVlist soundLists[SLG_ARTIFACT_SOUND_LISTS];
};

class CWork_DrawArtifact : public ITaskWork {
public:
    CWork_DrawArtifact();

    CHoshizueTextureList* effectTextures = nullptr;
    CSLGPlace* place = nullptr;
    int appearMode = SLG_APPEAR_STATIC;
    int objectCount = 0;
    CReanderSet* objects[SLG_ARTIFACT_OBJECTS] = {};
    SceneInterpolator offsetX{};
    SceneInterpolator offsetY{};
    SceneInterpolator offsetZ{};
    SLGRamp alphaRamp{};
    CTaskInfo* effectTask = nullptr;
    COVlist* sound = nullptr;
};

class CWork_DrawArtifactEffect : public ITaskWork {
public:
    // Makes the effect task in the slot when it is empty and starts it at the place; every failure is fatal.
    static HRESULT Init(CTaskInfo** slot, CSLGPlace* place, CHoshizueTextureList* textures, COVlist* sound,
                        TaskFunction firstMove, TaskFunction draw);

    // The delete's three flash groups.
    SLGRamp frameRamps[3]{};
    // The build's picture of the square, or the delete's number of flash groups shown.
    SLGRamp frameRamp{};
    int groupCount = 0;
    SceneMeshObject mesh;
    // The square's material: its picture is set at each draw.
    SceneMaterial material;
    CHoshizueTextureList* textures = nullptr;
    SceneInterpolator scale{};
    COVlist* sound = nullptr;
    CSLGPlace* place = nullptr;
};

HRESULT TMakeArtifactDraw(CTaskInfo* parent, CTaskInfo** slot);
// The place's building appears in the mode of its kind.
HRESULT TCtrlChild_PlaceDraw_ArtifactDraw(CTaskInfo* task, CSLGPlace* place);
// The place's building plays its delete effect.
HRESULT TCtrlChild_PlaceDraw_ArtifactBrakeDraw(CTaskInfo* task, CSLGPlace* place);
HRESULT TCtrlChild_PlaceDraw_ArtifactDelete(CTaskInfo* task, CSLGPlace* place);
// 1 while no building plays an effect.
int TCtrlChild_ArtifactDraw_IsIdle(CTaskInfo* task);
HRESULT TCtrlChild_ArtifactDraw_SurrenderReleaseTesture(CTaskInfo* task);
HRESULT TCtrlChild_ArtifactDraw_SurrenderReleaseTestureOrder(CTaskInfo* task);
HRESULT TCtrlChild_ArtifactDraw_RestorTexture(CTaskInfo* task);

// The building task states the effects drive (their own source file).
int* ArtifactFastBuildStart(int* result, CTaskInfo* task);
int* ArtifactSlowBuildStart(int* result, CTaskInfo* task);
int* ArtifactDeleteStart(int* result, CTaskInfo* task);
// Ends a building's effect task with its release and deletes it.
void ReleaseArtifactEffect(CWork_DrawArtifact& work);
