#pragma once
// One 3D scene as the game shows it: its ".wed" file, loose or inside an archive,
// the data read from it with or without the stored digests, its camera and fog.
// Failures leave their text in the last message and their code as the last error.

#include <memory>
#include <optional>
#include <string>

#include "Game/battlepart/FogSetting.h"
#include "Game/sazamiutility/RenderObjectScene.h"
#include "Game/sazamiutility/SceneCameraBlock.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/Report.h"

constexpr size_t kRenderSceneMessageBytes = 2048;

class CRenderScene {
public:
    CRenderScene();
    ~CRenderScene();
    CRenderScene(const CRenderScene&) = delete;
    CRenderScene& operator=(const CRenderScene&) = delete;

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

    // The camera's projection from INFO: its field of view, near and far, else the defaults.
    HRESULT ApplyProjectionInfo();
    HRESULT ApplyFogInfo();

    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    CRenderObjectScene& Data() { return m_scene; }
    const SceneCameraBlock& Camera() const { return m_camera; }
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

    HANDLE m_file = INVALID_HANDLE_VALUE;
    COwnedHandle m_looseFile;
    std::unique_ptr<CArchiveReader> m_archive;
    std::optional<std::string> m_archivePath;
    std::optional<std::string> m_contentName;
    CRenderObjectScene m_scene;
    SceneCameraBlock m_camera;
    DWORD m_fogOn = 0;
    FogRecord m_fog;
    HRESULT m_lastError = S_OK;
    char m_lastMessage[kRenderSceneMessageBytes] = {};
};
