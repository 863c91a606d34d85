/*
 * Wraps the scene renderer for one map: a scene file is opened, its parts are loaded step by step,
 * and the result is updated and drawn. Open covers just the file and the map points; objects,
 * textures and scene info are separate calls for the caller to make. A count of living scenes
 * decides when the shared state block is released.
 */
#include "Game/slgpart/SLGScene.h"

#include <new>

#include "Game/sazamiutility/D3DStateCache.h"
#include "Lib/app/Report.h"

namespace {

int g_liveScenes = 0;

}  // namespace

CSLGScene::CSLGScene()
{
    ++g_liveScenes;
}

CSLGScene::~CSLGScene()
{
    // Done by hand because the members' own destructors run only after this body, when the shared
    // block may already be gone.
    Release();
    if (--g_liveScenes <= 0)
        ReleaseSceneStateBlock();
}

int CSLGScene::LiveCount()
{
    return g_liveScenes;
}

// Passes the result through unchanged, so a step can be logged and returned in one expression. The
// scene may have no name yet, and an empty one is printed then.
HRESULT CSLGScene::Logged(const LPCSTR step, const HRESULT hr) const
{
    if (FAILED(hr)) {
        const auto& name = m_scene.ContentName();
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s : %s failed (0x%08x)", name ? name->c_str() : "", step,
                      static_cast<DWORD>(hr));
    }
    return hr;
}

HRESULT CSLGScene::Open(const LPCSTR sceneName)
{
    const HRESULT hr = OpenFile(SLG_SCENE_ARCHIVE, sceneName);
    return FAILED(hr) ? hr : LoadMapPoints();
}

void CSLGScene::Release()
{
    m_scene.CloseFile();
    m_scene.Release();
    // The table points at the scene's object records, so it must not outlive them. Clearing alone
    // keeps the vector's memory; the next line asks for that back too.
    m_objects.clear();
    m_objects.shrink_to_fit();
}

HRESULT CSLGScene::OpenFile(const LPCSTR archivePath, const LPCSTR fileName)
{
    m_scene.CloseFile();
    const HRESULT hr = m_scene.OpenFile(archivePath, fileName);
    if (FAILED(hr))
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s : OpenFile failed (0x%08x)", fileName ? fileName : "",
                      static_cast<DWORD>(hr));
    return hr;
}

HRESULT CSLGScene::LoadObjects()
{
    const HRESULT hr = m_scene.LoadGeometry();
    if (FAILED(hr))
        return Logged("LoadGeometry", hr);
    const size_t count = m_scene.Data().objects.size();
    m_objects.clear();
    try {
        // Reserving first puts the allocation inside the try, so the additions below need no more
        // memory. On failure the table is empty while the geometry stays loaded.
        m_objects.reserve(count);
    } catch (const std::bad_alloc&) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "オブジェクト情報を保存するためのメモリの確保失敗しました。");
        return E_OUTOFMEMORY;
    }
    // Entry i is the scene's object i, so an index means the same in both.
    for (size_t i = 0; i < count; ++i)
        m_objects.push_back(m_scene.GetObjectRecord(static_cast<DWORD>(i)));
    return hr;
}

HRESULT CSLGScene::LoadTextures(const BOOL synchronous)
{
    const HRESULT hr = m_scene.ReadTextureInfo();
    if (FAILED(hr))
        return Logged("ReadTextureInfo", hr);
    return Logged("LoadTexture", m_scene.LoadTexture(synchronous));
}

HRESULT CSLGScene::LoadInfo()
{
    return Logged("LoadSceneInfo", m_scene.LoadSceneInfo());
}

HRESULT CSLGScene::LoadMapPoints()
{
    return Logged("LoadMapPoints", m_scene.LoadMapPoints());
}

HRESULT CSLGScene::UpdateTexture()
{
    HRESULT loading = S_OK;
    // Unfinished loading counts as success, so this can be called every frame until the textures
    // are there.
    if (!m_scene.Textures().IsLoadingFinished(&loading))
        return S_OK;
    return Logged("UpdateTexture", m_scene.UpdateTexture());
}

HRESULT CSLGScene::Draw(const DWORD milliseconds)
{
    return Logged("UpdateAndDraw", m_scene.UpdateAndDraw(milliseconds, nullptr));
}

HRESULT CSLGScene::DrawForced(const DWORD milliseconds, const BOOL force)
{
    return Logged("UpdateAndDrawForced", m_scene.UpdateAndDrawForced(force, milliseconds, nullptr));
}
