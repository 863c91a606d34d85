/*
 * Opens a scene file, loose or inside an archive, fills a scene from its chunks, and draws it
 * through Direct3D 9. OpenFile picks the source and lists the chunks; the chunk loaders then read
 * through ReadVerified, which checks a digest before anything is parsed, while ReadScene loads
 * geometry, map and info in one go without digests. AttachDevice stores the device that geometry
 * loading and drawing use, so it comes before both. Textures follow their own path:
 * ReadTextureInfo gets the names, LoadTexture starts the load, and UpdateTexture is polled until
 * the textures reach the materials. The draw calls share DrawFrame, which sets state, camera and
 * fog before the nodes are drawn.
 */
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
#include "Game/sazamiutility/D3DStateCache.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace {

// At most this many characters of a failure text are kept.
constexpr size_t kMessageLength = 2044;

// Reads a little-endian float from the raw projection record; bytes 00 00 80 3F give the bits
// 0x3F800000, which is 1.0. The copy through memcpy avoids an unaligned or type-punned read. The
// caller must keep offset + 4 inside the record.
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
    InitCameraMatrices(m_camera.block);
    m_fog.vertexFog = 1;
    m_fog.colour = 0xFFFFFFFF;
    m_fog.mode = D3DFOG_LINEAR;
    m_fog.start = 1000.0f;
    m_fog.end = 1200.0f;
    m_fog.density = 1.0f;
    // Drops the loaders' texts; failures reach the caller through the loaders' results instead.
    m_scene.SetLogSink([](int, LPCSTR, int, int) { return 1; });
}

CRenderScene::~CRenderScene()
{
    CloseFile();
    Release();
}

// Builds "File : source (line) - operation() : text" in m_lastMessage, stores the code and reports
// the message, then hands the code back so callers can return it directly. The code may be S_OK,
// as LoadTexture passes for a skipped step.
HRESULT CRenderScene::Fail(const SourceLocation& where, LPCSTR operation, HRESULT hr, LPCSTR format, ...)
{
    const int prefix = std::snprintf(m_lastMessage, kMessageLength + 1, "File : %s (%d) - %s() : ", kSceneReportSource,
                                     static_cast<int>(where.line), operation);
    // snprintf returns the length it wanted, not what it wrote, so a prefix that did not fit must
    // not be used as an offset. With a prefix of 60, the text gets 2045 - 60 = 1985 bytes,
    // terminator included.
    if (prefix >= 0 && static_cast<size_t>(prefix) < kMessageLength) {
        va_list arguments;
        va_start(arguments, format);
        FormatReportText(m_lastMessage + prefix, kMessageLength + 1 - prefix, format, arguments);
        va_end(arguments);
    }
    m_lastError = hr;
    // The message goes in as an argument, not as the format, so a percent sign in a file name is
    // printed rather than interpreted.
    ReportMessage(where, REPORT_ERROR, "%s", m_lastMessage);
    return hr;
}

// Stores the code only; m_lastMessage keeps the text of an earlier failure.
HRESULT CRenderScene::Fail(HRESULT hr)
{
    m_lastError = hr;
    return hr;
}

// Drops the old scene and file first, so a failed open does not leave the previous scene loaded. A
// content name is required; the archive path may be null, which means a loose file in the data
// folder.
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
        // For archive "scene.pak" and content "a.wed" this looks for a.wed in a folder named after
        // the archive. If it exists, the call repeats with a null archive path, which ends the
        // recursion after one step. m_archivePath then stays empty and m_contentName holds the
        // loose name, so LoadTexture looks for loose textures too.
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
    // The size check comes first, so OpenChunks never runs with a length that could not be
    // determined or was cut to 32 bits.
    if (FAILED(hr) || !m_scene.OpenChunks(m_file, length)) {
        // A scene that failed to open keeps no file, so nothing reads it unchecked.
        CloseFile();
        return Fail(SRC_LOC, kOperation, E_FAIL, "シーンファイルのオープンに失敗しました。");
    }
    // ReadVerified compares chunks with the digests stored here, so a file without them is refused
    // at once instead of failing at the first loader.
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
    // Stays the result when the name is rejected or the path does not fit; otherwise the
    // CreateFileA outcome replaces it.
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
    // m_looseFile owns the handle and closes it; m_file is only a copy for reading.
    m_looseFile.Reset(handle);
    m_file = handle;
    return S_OK;
}

// Creates the reader and positions it at the start of the content, since the chunk reader works on
// the raw handle. On failure the reader is dropped again, because OpenFile and CloseFile take a
// non-null m_archive to mean an archive source.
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
    // Borrowed from the reader, so it is valid only while m_archive lives and must not be closed
    // separately.
    m_file = m_archive->GetHandle();
    m_archivePath = archivePath;
    return S_OK;
}

// Closes through whichever owner holds the handle, then forgets the copies in m_scene and m_file.
// Loaded data and the stored names stay, so a loaded scene can still be drawn and LoadTexture can
// still build its paths.
void CRenderScene::CloseFile()
{
    m_archive.reset();
    m_looseFile.Reset();
    m_scene.ResetFile();
    m_file = INVALID_HANDLE_VALUE;
}

// Empties the loaded scene but leaves the file open, so ReadScene can call it just before reading.
// Materials go before the textures they point to.
void CRenderScene::Release()
{
    m_scene.DestroyCameras();
    ClearCameraMotion(m_camera);
    m_scene.DestroyMapPoints();
    m_scene.DestroyObjects();
    m_scene.DestroyElements();
    ClearMaterials(m_scene.materials);
    m_textures.Release();
    ClearTextureNames(m_scene.textureNames);
}

// Loads without comparing digests, unlike the separate loaders. Release also drops the textures,
// so they have to be loaded again afterwards. The projection and fog read here are not copied to
// the camera and fog settings; LoadSceneInfo does that.
HRESULT CRenderScene::ReadScene()
{
    static const char kOperation[] = "CRenderScene::ReadScene";
    if (!IsOpen())
        return Fail(ReportError(SRC_LOC, E_FAIL));
    Release();
    if (!m_scene.ReadGeometry(m_camera.block.device, INVALID_HANDLE_VALUE, 0))
        return Fail(SRC_LOC, kOperation, E_DAMAGED_DATA, "シーンファイルのオブジェクトのロードに失敗しました。");
    if (!m_scene.ReadMapAndInfo(INVALID_HANDLE_VALUE, 0))
        return Fail(SRC_LOC, kOperation, E_DAMAGED_DATA, "シーンファイルの拠点データのロードに失敗しました。");
    return S_OK;
}

// Reads one chunk and checks it before a loader may parse it. S_FALSE means the tag is absent,
// E_DAMAGED_DATA that the chunk could not be read, E_FAIL that the digest check failed. Callers
// therefore parse only on S_OK but go on with SUCCEEDED, so a missing chunk counts as an empty
// list and not as an error.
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
    // Used both before loading and after a failure; objects go first, then elements, then
    // materials, the same order as in Release.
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
        if (hr == S_OK && !m_scene.LoadElement(m_camera.block.device, list, nullptr, nullptr))
            hr = E_DAMAGED_DATA;
    }
    // Without elements there is nothing to draw, so OBJ is not read and no draw list is built.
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

// Releases the current textures first, which also clears the materials' pointers to them. This
// fills only the names; LoadTexture loads the images.
HRESULT CRenderScene::ReadTextureInfo()
{
    if (!IsOpen())
        return Fail(ReportError(SRC_LOC, E_FAIL));
    ReleaseTextures();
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
    // Points and nodes come from sub-chunks of the same payload, so one parse serves both. If
    // either fails, both lists are emptied below; a missing chunk leaves them empty and still
    // succeeds.
    if (hr == S_OK && !(CRenderObjectScene::ParsePayload(list, 0, subs) && m_scene.LoadPoints(subs) &&
                        m_scene.LoadNodes(subs)))
        hr = E_DAMAGED_DATA;
    if (FAILED(hr)) {
        m_scene.DestroyMapPoints();
        return Fail(ReportError(SRC_LOC, hr));
    }
    return S_OK;
}

// Reads INFO and then carries its projection and fog into the camera and fog settings, overwriting
// values set earlier through SetProjection or SetFogRange. A missing chunk is no failure: the two
// Apply methods choose their values by infoRead.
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
        // The record holds degrees and the camera wants radians, hence the factor pi / 180. The
        // fallback 0.75974166 below is about 43.5 degrees.
        m_camera.block.fieldOfView = FloatAt(m_scene.projection, 0) * 0.017453289f;
        m_camera.block.nearPlane = FloatAt(m_scene.projection, 4);
        m_camera.block.farPlane = FloatAt(m_scene.projection, 8);
    } else {
        m_camera.block.fieldOfView = 0.75974166f;
        m_camera.block.nearPlane = 50.0f;
        m_camera.block.farPlane = 6000.0f;
    }
    m_camera.block.aspect = 4.0f / 3.0f;
    // Derived from both planes, so it must be recomputed whenever either changes; the fallback
    // planes give 6000 - 50 = 5950.
    m_camera.block.depthRange = m_camera.block.farPlane - m_camera.block.nearPlane;
    return S_OK;
}

// Without INFO fog is only switched off, and its colour and range keep their old values.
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
    // The record may hold the two distances in either order; 2500 and 500 become start 500 and end
    // 2500.
    m_fog.start = std::min(first, second);
    m_fog.end = std::max(first, second);
    m_fogOn = LoadLe32(m_scene.projection.bytes + 28) != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CRenderScene::AttachDevice(const D3DCAPS9* caps, IDirect3DDevice9* device)
{
    if (!caps || !device)
        return Fail(ReportError(SRC_LOC, E_FAIL));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    if (FAILED(AttachStateCache(caps, device)))
        return Fail(ReportError(SRC_LOC, E_FAIL));
    // Stored only once the state cache is attached, so a failure leaves the previous device in
    // place.
    m_camera.block.device = device;
    m_fog.device = device;
    return S_OK;
}

// Needs the names from ReadTextureInfo and the content name from OpenFile, but no open file. With
// synchronous false it only queues the work, and UpdateTexture must be polled to finish it.
HRESULT CRenderScene::LoadTexture(BOOL synchronous)
{
    static const char kOperation[] = "CRenderScene::LoadTexture";
    // An empty name list is not an error: a message is recorded, but the result is S_OK.
    if (m_scene.textureNames.names.empty())
        return Fail(SRC_LOC, kOperation, S_OK, "テクスチャ情報がありません。処理はスキップされます。");
    if (!m_contentName)
        return Fail(SRC_LOC, kOperation, E_INVALIDARG, "ファイルがまだオープンされていません。");

    const LPCSTR content = m_contentName->c_str();
    const LPCSTR fileName = GetFileNamePart(content);
    const LPCSTR dataFolder = GetAppFolder(AppFolder::HdData);
    char setPath[LOOSE_FILE_PATH_SIZE];
    char archive[LOOSE_FILE_PATH_SIZE];
    // The texture set sits beside the scene: for "map\town.wed" the path is the data folder,
    // "map\", the name up to its extension, then "0000.4ag".
    std::snprintf(setPath, sizeof setPath, "%s%.*s%.*s0000.4ag", dataFolder, static_cast<int>(fileName - content),
                  content, static_cast<int>(FindExtension(fileName) - fileName), fileName);
    // Only the file name of the stored path is kept and placed in the data folder. The buffer
    // stays unset for a loose scene, so null is passed instead.
    if (m_archivePath)
        std::snprintf(archive, sizeof archive, "%s%s", dataFolder, GetFileNamePart(m_archivePath->c_str()));

    if (const HRESULT hr = m_textures.SetupFromNames(&m_scene.textureNames); FAILED(hr))
        return Fail(SRC_LOC, kOperation, hr, "テクスチャリストのセットアップに失敗しました。");
    const LPCSTR archivePath = m_archivePath ? archive : nullptr;
    if (synchronous) {
        if (const HRESULT hr = m_textures.LoadTexture(archivePath, setPath); FAILED(hr))
            return Fail(SRC_LOC, kOperation, hr, "テクスチャの同期ロードに失敗しました。");
    } else if (const HRESULT hr = m_textures.LoadTextureAS(archivePath, setPath); FAILED(hr)) {
        return Fail(SRC_LOC, kOperation, hr, "テクスチャの非同期ロードのワーカー登録に失敗しました。");
    }
    return S_OK;
}

// Meant to be called repeatedly: it gives E_TEXTURES_LOADING while the load runs, or the load's
// own failure code. Once finished, it updates the textures and goes on to bind them.
HRESULT CRenderScene::UpdateTexture()
{
    HRESULT code = S_OK;
    if (!m_textures.IsLoadingFinished(&code))
        return FAILED(code) ? code : E_TEXTURES_LOADING;
    if (const HRESULT hr = m_textures.UpdateTexture(); FAILED(hr))
        return Fail(SRC_LOC, "CRenderScene::UpdateTexture", hr, "テクスチャの Update 更新に失敗しました。");
    return RestorTexture();
}

// Repeats only the binding, without the update step. Names get their textures first because the
// materials take theirs from the name list, so the materials must be loaded by then.
HRESULT CRenderScene::RestorTexture()
{
    HRESULT code = S_OK;
    if (!m_textures.IsLoadingFinished(&code))
        return FAILED(code) ? code : E_TEXTURES_LOADING;
    if (const HRESULT hr = m_textures.BindToNames(); FAILED(hr))
        return Fail(SRC_LOC, "CRenderScene::RestorTexture", hr, "テクスチャの関連づけに失敗しました。");
    BindMaterialTextures(m_scene.materials, m_scene.textureNames);
    return S_OK;
}

void CRenderScene::ReleaseTextures()
{
    m_textures.Release();
    ClearTextureNames(m_scene.textureNames);
    // The materials must not keep the textures just freed.
    for (auto& [name, material] : m_scene.materials.materials)
        material.textures[0] = material.textures[1] = nullptr;
}

void CRenderScene::SetCamPosition(float x, float y, float z)
{
    m_camera.block.eye = D3DXVECTOR3(x, y, z);
    // The view direction depends on both eye and target, so it is recomputed when either one
    // moves.
    UpdateSceneCameraDirection(m_camera.block);
}

void CRenderScene::SetCamLookAt(float x, float y, float z)
{
    m_camera.block.target = D3DXVECTOR3(x, y, z);
    UpdateSceneCameraDirection(m_camera.block);
}

// Takes the field of view in degrees, so 45 is stored as about 0.785. The device sees the change
// at the next DrawFrame.
void CRenderScene::SetProjection(float fieldOfView, float aspect, float nearPlane, float farPlane)
{
    m_camera.block.fieldOfView = fieldOfView * 0.017453289f;
    m_camera.block.aspect = aspect;
    m_camera.block.nearPlane = nearPlane;
    m_camera.block.farPlane = farPlane;
    m_camera.block.depthRange = farPlane - nearPlane;
}

// Leaves the on/off switch, mode and density alone and, unlike ApplyFogInfo, does not sort the
// distances.
void CRenderScene::SetFogRange(D3DCOLOR colour, float start, float end)
{
    m_fog.colour = colour;
    m_fog.start = start;
    m_fog.end = end;
}

// Answers from the file's record, or fixed defaults without one, so changes made through
// SetProjection or SetFogRange do not show here. The fog distances are given as stored, unsorted.
HRESULT CRenderScene::GetProjectionInfo(SceneProjectionInfo* info) const
{
    if (!info)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!m_scene.infoRead) {
        *info = SceneProjectionInfo{{75.0f, 40.0f, 600.0f, 1500.0f}, 0, 0xFFFFFFFF, 2500.0f, 500.0f, 0, {4, 255, 0},
                                    0xFF000000};
        return S_OK;
    }
    const SceneProjection& projection = m_scene.projection;
    for (size_t i = 0; i < 4; ++i)
        info->values[i] = FloatAt(projection, 12 + 4 * i);
    info->fogOn = LoadLe32(projection.bytes + 28);
    info->fogColour = LoadLe32(projection.bytes + 32);
    info->fogFar = FloatAt(projection, 40);
    info->fogNear = FloatAt(projection, 36);
    info->flag = LoadLe32(projection.bytes + 48) != 0 ? 1 : 0;
    for (size_t i = 0; i < 3; ++i)
        info->words[i] = LoadLe16(projection.bytes + 52 + 2 * i);
    info->extra = LoadLe32(projection.bytes + 44);
    return S_OK;
}

// Null past the end. The pointer leads into the objects vector, so it must not be kept across a
// reload or Release.
CReanderSet* CRenderScene::GetObjectRecord(DWORD index)
{
    return index < m_scene.objects.size() ? &m_scene.objects[index] : nullptr;
}

void CRenderScene::UpdateTextureAnimation(DWORD milliseconds)
{
    if (milliseconds == 0)
        return;
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    for (CRenderElementEx& element : m_scene.elements)
        element.StepTextureAnimation(seconds);
}

void CRenderScene::UpdateObjectAnimation(DWORD milliseconds)
{
    if (milliseconds == 0)
        return;
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    for (CReanderSet& object : m_scene.objects)
        object.StepObjectMotion(seconds);
}

// Frames each draw: restores the scene's states, sets camera and fog, optionally advances the
// animations, then draws. An empty draw list returns before the device is touched, so animations
// stand still as well.
HRESULT CRenderScene::DrawFrame(DWORD milliseconds, bool animate, const std::function<HRESULT()>& draw)
{
    if (m_scene.drawList.empty())
        return S_OK;
    ApplySceneStateBlock();
    ApplySceneCamera(m_camera.block);
    EnableFog(m_fog, m_fogOn, 1);
    // The fog went to the device past the cache: the cache learns it, so the subsets' fog switch compares with
    // what the device holds.
    const auto floatBits = [](float value) {
        DWORD bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    SetCachedRenderState(D3DRS_FOGENABLE, m_fogOn ? TRUE : FALSE);
    SetCachedRenderState(D3DRS_FOGVERTEXMODE, m_fogOn ? static_cast<DWORD>(m_fog.mode) : D3DFOG_NONE);
    if (m_fogOn) {
        SetCachedRenderState(D3DRS_FOGCOLOR, m_fog.colour);
        SetCachedRenderState(D3DRS_FOGSTART, floatBits(m_fog.start));
        SetCachedRenderState(D3DRS_FOGEND, floatBits(m_fog.end));
        SetCachedRenderState(D3DRS_FOGDENSITY, floatBits(m_fog.density));
    }
    // Comes before the draw, so the frame shows the positions for the time just elapsed.
    if (animate) {
        UpdateTextureAnimation(milliseconds);
        UpdateObjectAnimation(milliseconds);
    }
    const HRESULT hr = draw();
    // Whatever the draw did, the block learns the states the cache now holds.
    CaptureSceneStateBlock();
    // Other success codes are folded into S_OK; failures pass through unchanged.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CRenderScene::UpdateAndDraw(DWORD milliseconds, const D3DXMATRIX* extra)
{
    return DrawFrame(milliseconds, true, [&] {
        return FAILED(DrawSceneNodes(m_scene.drawList, extra, nullptr)) ? E_FAIL : S_OK;
    });
}

HRESULT CRenderScene::UpdateAndDrawForced(BOOL force, DWORD milliseconds, const D3DXMATRIX* extra)
{
    return DrawFrame(milliseconds, true,
                     [&] { return DrawSceneNodesCulled(m_scene.drawList, force, extra, nullptr); });
}

// Draws without advancing time, so it can run several times in a frame, once per tag, without
// speeding up the animations.
HRESULT CRenderScene::DrawTagged(LPCSTR tag, BOOL culled, BOOL force, const D3DXMATRIX* extra)
{
    return DrawFrame(0, false,
                     [&] { return DrawSceneNodesTagged(m_scene.drawList, tag, culled, force, extra, nullptr); });
}
