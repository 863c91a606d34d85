#include "Game/slgpart/SLGScene.h"

#include "Lib/app/Report.h"

CSLGScene::~CSLGScene()
{
    m_scene.CloseFile();
    m_scene.Release();
}

HRESULT CSLGScene::Open(LPCSTR sceneName)
{
    HRESULT hr = m_scene.OpenFile(SLG_SCENE_ARCHIVE, sceneName);
    if (SUCCEEDED(hr))
        hr = m_scene.LoadMapPoints();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}
