#pragma once
// One 3D scene as the game shows it: its ".wed" file, loose or inside an archive,
// the data read from it with or without the stored digests, the textures of its
// picture set, its camera and fog, and the frame that animates and draws it.
// Failures leave their text in the last message and their code as the last error.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Game/battlepart/FogSetting.h"
#include "Game/sazamiutility/HoshizueTextureList.h"
#include "Game/sazamiutility/RenderObjectScene.h"
#include "Game/sazamiutility/SceneCameraMotion.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/Report.h"

constexpr size_t kRenderSceneMessageBytes = 2048;

// What the scene hands its owner of INFO's projection record.
struct SceneProjectionInfo {
    float values[4];
    DWORD fogOn;
    D3DCOLOR fogColour;
    float fogFar;
    float fogNear;
    DWORD flag;
    DWORD words[3];
    DWORD extra;
};

class CRenderScene {
public:
    CRenderScene();
    ~CRenderScene();
    CRenderScene(const CRenderScene&) = delete;
    CRenderScene& operator=(const CRenderScene&) = delete;

    // Lighting off, the depth test less-or-equal, the state cache attached. E_FAIL for a null argument or a
    // cache that cannot be attached.
    HRESULT AttachDevice(const D3DCAPS9* caps, IDirect3DDevice9* device);

    // The loose file "<archive name>\<content>" in the data folder wins over the archive's content.
    HRESULT OpenFile(LPCSTR archivePath, LPCSTR contentName);
    // The loaded data stays.
    void CloseFile();
    // Without digests: E_FAIL without a file, 0x8007049C when a read fails.
    HRESULT ReadScene();
    // With digests: E_FAIL without a file or for a digest that does not match, 0x8007049C when a loader fails.
    // 1 with a draw list, 0 without elements.
    HRESULT LoadGeometry();
    HRESULT ReadTextureInfo();
    // The whole "MAP " payload, whatever the version.
    HRESULT LoadMapPoints();
    // Then the projection and the fog of the file (or their defaults).
    HRESULT LoadSceneInfo();
    int CheckChunkDigest(int index, CMMChankCheck& list) const { return m_scene.CheckChunkDigest(index, list); }
    void Release();

    // The picture set "<content folder><content name>0000.4ag" beside the scene (inside its archive when it
    // came from one), decoded at once or by worker jobs.
    HRESULT LoadTexture(BOOL synchronous);
    // 0x80040203 while the pictures load; then the textures are uploaded (or restored) and bound.
    HRESULT UpdateTexture();
    HRESULT RestorTexture();
    void ReleaseTextures();
    // The video textures go now, or at the graphics object's next safe point.
    void SurrenderRelease() { m_textures.SurrenderRelease(); }
    void SurrenderReleaseOrder() { m_textures.SurrenderReleaseOrder(); }

    void SetCamPosition(float x, float y, float z);
    void SetCamLookAt(float x, float y, float z);
    // The field of view in degrees; the next draw takes the projection.
    void SetProjection(float fieldOfView, float aspect, float nearPlane, float farPlane);
    // The fog's colour and linear range for the next draws.
    void SetFogRange(D3DCOLOR colour, float start, float end);
    HRESULT GetProjectionInfo(SceneProjectionInfo* info) const;
    // Null without objects or for an index past them.
    CReanderSet* GetObjectRecord(DWORD index);

    // Nothing for 0 ms.
    void UpdateTextureAnimation(DWORD milliseconds);
    void UpdateObjectAnimation(DWORD milliseconds);
    // The state block, camera and fog, the animations, every node, the block captured again. E_FAIL when a
    // node fails to draw. `extra` follows the world matrix of objects that ask for it.
    HRESULT UpdateAndDraw(DWORD milliseconds, const D3DXMATRIX* extra);
    // The same with the on-screen triangles only; a failure's own code.
    HRESULT UpdateAndDrawForced(BOOL force, DWORD milliseconds, const D3DXMATRIX* extra);
    // Without animating, the nodes whose element's name carries the tag.
    HRESULT DrawTagged(LPCSTR tag, BOOL culled, BOOL force, const D3DXMATRIX* extra);

    // The camera's projection from INFO: its field of view, near and far, else the defaults.
    HRESULT ApplyProjectionInfo();
    HRESULT ApplyFogInfo();

    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    CRenderObjectScene& Data() { return m_scene; }
    const SceneCameraBlock& Camera() const { return m_camera.block; }
    SceneCameraState& CameraState() { return m_camera; }
    CHoshizueTextureList& Textures() { return m_textures; }
    const FogRecord& Fog() const { return m_fog; }
    DWORD FogOn() const { return m_fogOn; }
    const std::optional<std::string>& ArchivePath() const { return m_archivePath; }
    const std::optional<std::string>& ContentName() const { return m_contentName; }
    HRESULT LastError() const { return m_lastError; }
    LPCSTR LastMessage() const { return m_lastMessage; }

private:
    HRESULT OpenLoose(LPCSTR contentName);
    HRESULT OpenInArchive(LPCSTR archivePath, LPCSTR contentName);
    // Reads the chunk of the tag into `list` and checks its digest: S_OK when read, S_FALSE when absent.
    HRESULT ReadVerified(CMMChankCheck& list, DWORD tag, int index);
    // Formats the text after "File : <source> (<line>) - <operation>() : " into the last message.
    HRESULT Fail(const SourceLocation& where, LPCSTR operation, HRESULT hr, LPCSTR format, ...)
        __attribute__((format(printf, 5, 6)));
    // Keeps the code of a failure without a text of its own.
    HRESULT Fail(HRESULT hr);
    // The state block, camera and fog, the animations when asked, the draw, the block captured again.
    HRESULT DrawFrame(DWORD milliseconds, bool animate, const std::function<HRESULT()>& draw);

    HANDLE m_file = INVALID_HANDLE_VALUE;
    COwnedHandle m_looseFile;
    std::unique_ptr<CArchiveReader> m_archive;
    std::optional<std::string> m_archivePath;
    std::optional<std::string> m_contentName;
    CRenderObjectScene m_scene;
    CHoshizueTextureList m_textures;
    SceneCameraState m_camera;
    DWORD m_fogOn = 0;
    FogRecord m_fog;
    HRESULT m_lastError = S_OK;
    char m_lastMessage[kRenderSceneMessageBytes] = {};
};
