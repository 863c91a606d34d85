#pragma once
// A strategy map scene with the table of its object records. The scenes share
// the scene renderer's device state block, which goes with the last of them.

#include <vector>

#include "Game/sazamiutility/RenderScene.h"

constexpr char SLG_SCENE_ARCHIVE[] = "WED.arc";

class CSLGScene {
public:
    CSLGScene();
    ~CSLGScene();
    CSLGScene(const CSLGScene&) = delete;
    CSLGScene& operator=(const CSLGScene&) = delete;

    // The scene of that name in "WED.arc" with its map points; the first failure is returned.
    HRESULT Open(LPCSTR sceneName);

    // Every step below logs the scene's name with its failure and answers it.
    // The file closed, the scene's data, textures and object table released; the scene stays usable.
    void Release();
    void CloseFile() { m_scene.CloseFile(); }
    // Any open file is closed first.
    HRESULT OpenFile(LPCSTR archivePath, LPCSTR fileName);
    // The geometry, then the table of the scene's object records.
    HRESULT LoadObjects();
    HRESULT LoadTextures(BOOL synchronous);
    HRESULT LoadInfo();
    HRESULT LoadMapPoints();
    // 0 while the pictures still load.
    HRESULT UpdateTexture();
    void SurrenderRelease() { m_scene.SurrenderRelease(); }
    void SurrenderReleaseOrder() { m_scene.SurrenderReleaseOrder(); }
    HRESULT Draw(DWORD milliseconds);
    HRESULT DrawForced(DWORD milliseconds, BOOL force);

    CRenderScene& Scene() { return m_scene; }
    const std::vector<CReanderSet*>& Objects() const { return m_objects; }

    static int LiveCount();

private:
    HRESULT Logged(LPCSTR step, HRESULT hr) const;

    CRenderScene m_scene;
    std::vector<CReanderSet*> m_objects;
};
