#include "Game/sazamiutility/RenderScene.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Common/AppFolders.h"
#include "Common/Initial.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/StringUtility.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace {

// The name the failure texts give as their source.
constexpr char kSource[] = "Game/sazamiutility/CRenderScene";
// At most this many characters of a failure text are kept.
constexpr size_t kMessageLength = 2044;

float FloatAt(const SceneProjection& projection, size_t offset)
{
    const DWORD bits = LoadLe32(projection.bytes + offset);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

CRenderScene::CRenderScene()
{
    InitCameraMatrices(m_camera);
    m_fog.vertexFog = 1;
    m_fog.colour = 0xFFFFFFFF;
    m_fog.mode = D3DFOG_LINEAR;
    m_fog.start = 1000.0f;
    m_fog.end = 1200.0f;
    m_fog.density = 1.0f;
    m_scene.SetLogSink([](int, LPCSTR, int, int) { return 1; });
}

CRenderScene::~CRenderScene()
{
    CloseFile();
    Release();
}

HRESULT CRenderScene::Fail(const SourceLocation& where, LPCSTR operation, HRESULT hr, LPCSTR format, ...)
{
    const int prefix = std::snprintf(m_lastMessage, kMessageLength + 1, "File : %s (%d) - %s() : ", kSource,
                                     static_cast<int>(where.line), operation);
    if (prefix >= 0 && static_cast<size_t>(prefix) < kMessageLength) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(m_lastMessage + prefix, kMessageLength + 1 - prefix, format, arguments);
        va_end(arguments);
    }
    m_lastError = hr;
    ReportMessage(where, REPORT_ERROR, "%s", m_lastMessage);
    return hr;
}

HRESULT CRenderScene::Fail(HRESULT hr)
{
    m_lastError = hr;
    return hr;
}

HRESULT CRenderScene::OpenFile(LPCSTR archivePath, LPCSTR contentName)
{
    static const char kOperation[] = "CRenderScene::OpenFile";
    Release();
    CloseFile();
    m_archivePath.reset();
    m_contentName.reset();
    if (!contentName)
        return Fail(ReportError(SRC_LOC, E_INVALIDARG));

    if (archivePath) {
        // "<archive name>\<content>" in the data folder stands in for the content.
        const LPCSTR archiveName = GetFileNamePart(archivePath);
        const std::string loose = std::string(archiveName, FindExtension(archiveName)) + "\\" + contentName;
        char path[LOOSE_FILE_PATH_SIZE];
        if (IsAcceptedLooseName(loose.c_str()) &&
            JoinPath(path, sizeof path, GetAppFolder(AppFolder::HdData), loose.c_str()) == JOIN_PATH_OK &&
            FileExists(path))
            return OpenFile(nullptr, loose.c_str());
    }
    HRESULT hr = archivePath ? OpenInArchive(archivePath, contentName) : OpenLoose(contentName);
    if (FAILED(hr))
        return hr;
    DWORD length = 0;
    hr = m_archive ? m_archive->GetSize32(&length) : S_OK;
    if (!m_archive) {
        ULONGLONG size = 0;
        hr = GetHandleFileSize(m_file, &size);
        // The chunk lists count in 32 bits.
        if (SUCCEEDED(hr) && size > 0xFFFFFFFF)
            hr = E_DAMAGED_DATA;
        length = static_cast<DWORD>(size);
    }

    m_contentName = contentName;
    if (FAILED(hr) || !m_scene.OpenChunks(m_file, length)) {
        // A scene that failed to open keeps no file, so nothing reads it unchecked.
        CloseFile();
        return Fail(SRC_LOC, kOperation, E_FAIL, "シーンファイルのオープンに失敗しました。");
    }
    if (!m_scene.TopLevel().Has(ChankTag("MD5 "))) {
        CloseFile();
        return Fail(SRC_LOC, kOperation, E_FAIL, "シーンファイルに MD5 が保存されていません。");
    }
    return S_OK;
}

HRESULT CRenderScene::OpenLoose(LPCSTR contentName)
{
    char path[LOOSE_FILE_PATH_SIZE];
    HANDLE handle = INVALID_HANDLE_VALUE;
    HRESULT hr = E_INVALID_DATA;
    // A name that could leave the data folder is never opened.
    if (IsAcceptedLooseName(contentName) &&
        JoinPath(path, sizeof path, GetAppFolder(AppFolder::HdData), contentName) == JOIN_PATH_OK) {
        handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
        hr = handle == INVALID_HANDLE_VALUE ? HResultFromLastError() : S_OK;
    }
    if (FAILED(hr)) {
        Fail(SRC_LOC, "CRenderScene::OpenFile", hr, "シーンファイルの CreateFile に失敗しました。[%s]", contentName);
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    m_looseFile.Reset(handle);
    m_file = handle;
    return S_OK;
}

HRESULT CRenderScene::OpenInArchive(LPCSTR archivePath, LPCSTR contentName)
{
    m_archive = std::make_unique<CArchiveReader>();
    HRESULT hr = OpenArchiveContent(m_archive.get(), archivePath, contentName, nullptr, ARCHIVE_ACCESS_ARCHIVE);
    if (SUCCEEDED(hr))
        hr = m_archive->Seek64(0, FILE_BEGIN);
    if (FAILED(hr)) {
        m_archive.reset();
        Fail(SRC_LOC, "CRenderScene::OpenFile", hr,
             "アーカイブファイル [%s] が見つからなかったか、コンテンツ [%s] が見つからなかった。", archivePath,
             contentName);
        SetExitErrorHr(SRC_LOC, hr);
        return hr;
    }
    m_file = m_archive->GetHandle();
    m_archivePath = archivePath;
    return S_OK;
}

void CRenderScene::CloseFile()
{
    m_archive.reset();
    m_looseFile.Reset();
    m_scene.ResetFile();
    m_file = INVALID_HANDLE_VALUE;
}

void CRenderScene::Release()
{
    m_scene.DestroyCameras();
    m_scene.DestroyMapPoints();
    m_scene.DestroyObjects();
    m_scene.DestroyElements();
    ClearMaterials(m_scene.materials);
    ClearTextureNames(m_scene.textureNames);
}

HRESULT CRenderScene::ReadScene()
{
    static const char kOperation[] = "CRenderScene::ReadScene";
    if (!IsOpen())
        return Fail(ReportError(SRC_LOC, E_FAIL));
    Release();
    if (!m_scene.ReadGeometry(m_camera.device, INVALID_HANDLE_VALUE, 0))
        return Fail(SRC_LOC, kOperation, E_DAMAGED_DATA, "シーンファイルのオブジェクトのロードに失敗しました。");
    if (!m_scene.ReadMapAndInfo(INVALID_HANDLE_VALUE, 0))
        return Fail(SRC_LOC, kOperation, E_DAMAGED_DATA, "シーンファイルの拠点データのロードに失敗しました。");
    return S_OK;
}

HRESULT CRenderScene::ReadVerified(CMMChankCheck& list, DWORD tag, int index)
{
    const int found = m_scene.Fetch(list, tag);
    if (found == -1)
        return S_FALSE;
    if (found == 0)
        return E_DAMAGED_DATA;
    return CheckChunkDigest(index, list) ? S_OK : E_FAIL;
}

HRESULT CRenderScene::LoadGeometry()
{
    if (!IsOpen())
        return Fail(ReportError(SRC_LOC, E_FAIL));
    const auto drop = [this] {
        m_scene.DestroyObjects();
        m_scene.DestroyElements();
        ClearMaterials(m_scene.materials);
    };
    drop();
    CMMChankCheck list;
    HRESULT hr = ReadVerified(list, ChankTag("SURF"), kSceneDigestMaterials);
    if (hr == S_OK && !m_scene.LoadMaterial(list, nullptr))
        hr = E_DAMAGED_DATA;
    if (SUCCEEDED(hr)) {
        hr = ReadVerified(list, ChankTag("ELEM"), kSceneDigestElements);
        if (hr == S_OK && !m_scene.LoadElement(m_camera.device, list, nullptr, nullptr))
            hr = E_DAMAGED_DATA;
    }
    if (SUCCEEDED(hr) && m_scene.elements.empty())
        return S_OK;
    if (SUCCEEDED(hr)) {
        hr = ReadVerified(list, ChankTag("OBJ "), kSceneDigestObjects);
        if (hr == S_OK && !m_scene.LoadObject(list, nullptr))
            hr = E_DAMAGED_DATA;
    }
    if (FAILED(hr)) {
        // Nothing half-loaded stays.
        drop();
        return Fail(ReportError(SRC_LOC, hr));
    }
    return m_scene.BuildDrawList();
}

HRESULT CRenderScene::ReadTextureInfo()
{
    if (!IsOpen())
        return Fail(ReportError(SRC_LOC, E_FAIL));
    ClearTextureNames(m_scene.textureNames);
    CMMChankCheck list;
    HRESULT hr = ReadVerified(list, ChankTag("TXTR"), kSceneDigestTextures);
    if (hr == S_OK && !m_scene.LoadTexture(list, nullptr))
        hr = E_DAMAGED_DATA;
    if (FAILED(hr)) {
        ClearTextureNames(m_scene.textureNames);
        return Fail(ReportError(SRC_LOC, hr));
    }
    return S_OK;
}

HRESULT CRenderScene::LoadMapPoints()
{
    if (!IsOpen())
        return Fail(ReportError(SRC_LOC, E_FAIL));
    m_scene.DestroyMapPoints();
    CMMChankCheck list;
    CMMChankCheck subs;
    HRESULT hr = ReadVerified(list, ChankTag("MAP "), kSceneDigestMap);
    if (hr == S_OK && !(CRenderObjectScene::ParsePayload(list, 0, subs) && m_scene.LoadPoints(subs) &&
                        m_scene.LoadNodes(subs)))
        hr = E_DAMAGED_DATA;
    if (FAILED(hr)) {
        m_scene.DestroyMapPoints();
        return Fail(ReportError(SRC_LOC, hr));
    }
    return S_OK;
}

HRESULT CRenderScene::LoadSceneInfo()
{
    if (!IsOpen())
        return Fail(ReportError(SRC_LOC, E_FAIL));
    m_scene.DestroyCameras();
    CMMChankCheck list;
    CMMChankCheck subs;
    HRESULT hr = ReadVerified(list, ChankTag("INFO"), kSceneDigestInfo);
    if (hr == S_OK && !CRenderObjectScene::ParsePayload(list, 0, subs))
        hr = E_DAMAGED_DATA;
    else if (hr == S_OK && !m_scene.LoadInfo(subs))
        hr = E_FAIL;
    if (FAILED(hr)) {
        m_scene.DestroyCameras();
        return Fail(ReportError(SRC_LOC, hr));
    }
    ApplyProjectionInfo();
    return ApplyFogInfo();
}

HRESULT CRenderScene::ApplyProjectionInfo()
{
    if (m_scene.infoRead) {
        m_camera.fieldOfView = FloatAt(m_scene.projection, 0) * 0.017453289f;
        m_camera.nearPlane = FloatAt(m_scene.projection, 4);
        m_camera.farPlane = FloatAt(m_scene.projection, 8);
    } else {
        m_camera.fieldOfView = 0.75974166f;
        m_camera.nearPlane = 50.0f;
        m_camera.farPlane = 6000.0f;
    }
    m_camera.aspect = 4.0f / 3.0f;
    m_camera.depthRange = m_camera.farPlane - m_camera.nearPlane;
    return S_OK;
}

HRESULT CRenderScene::ApplyFogInfo()
{
    if (!m_scene.infoRead) {
        m_fogOn = 0;
        return S_OK;
    }
    const float first = FloatAt(m_scene.projection, 36);
    const float second = FloatAt(m_scene.projection, 40);
    m_fog.mode = D3DFOG_LINEAR;
    m_fog.colour = LoadLe32(m_scene.projection.bytes + 32);
    m_fog.start = std::min(first, second);
    m_fog.end = std::max(first, second);
    m_fogOn = LoadLe32(m_scene.projection.bytes + 28) != 0 ? 1 : 0;
    return S_OK;
}
