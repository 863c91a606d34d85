#pragma once
// A strategy map scene of "WED.arc" with its map points and routes read, for
// the model to build places from; closed and released when it goes.

#include "Game/sazamiutility/RenderScene.h"

constexpr char SLG_SCENE_ARCHIVE[] = "WED.arc";

class CSLGScene {
public:
    CSLGScene() = default;
    ~CSLGScene();
    CSLGScene(const CSLGScene&) = delete;
    CSLGScene& operator=(const CSLGScene&) = delete;

    // Opens the scene of that name and loads its map points; the first failure is returned.
    HRESULT Open(LPCSTR sceneName);
    CRenderScene& Scene() { return m_scene; }

private:
    CRenderScene m_scene;
};
