#pragma once
// The textures of a scene, or of any fixed set a screen loads from one ".4ag"
// picture set: each element names a picture by its number, decoded into a
// system-memory texture at once or by a worker job, then uploaded into a video
// texture. Around a device reset the video textures are released and later
// restored from the system-memory copies without decoding again.

#include <memory>
#include <string>
#include <vector>

#include "Common/DirectGraphics/Texture.h"
#include "Game/sazamiutility/SceneNameList.h"

// The source the scene's and the texture list's failure texts name.
constexpr char kSceneReportSource[] = "Game/sazamiutility/CRenderScene";
constexpr size_t kTextureElementNameBytes = 128;
constexpr DWORD kNoTextureJob = 0xFFFFFFFFu;
// While the list is loading.
constexpr HRESULT E_TEXTURES_LOADING = static_cast<HRESULT>(0x80040203);

struct HoshizueTextureElement {
    // -1: empty.
    int picture = -1;
    // Cut to 127 bytes.
    std::string name;
    DWORD jobId = kNoTextureJob;
    std::unique_ptr<CSTexture> source;
    CVTexture* device = nullptr;

    bool IsLoaded() const { return source && source->GetTexture(); }
};

class CHoshizueTextureList {
public:
    CHoshizueTextureList() = default;
    ~CHoshizueTextureList() { Release(); }
    CHoshizueTextureList(const CHoshizueTextureList&) = delete;
    CHoshizueTextureList& operator=(const CHoshizueTextureList&) = delete;

    // `count` empty elements; 0 leaves the list empty.
    HRESULT Startup(DWORD count);
    HRESULT SetTextureParam(DWORD index, int picture, LPCSTR name);
    // One element per name in the list's order, the picture its id (or its alias's).
    HRESULT SetupFromNames(SceneTextureNameList* names);
    // At once: `count` elements from the first one not loaded (0: all). With an archive path the set is the
    // content named by the set's file name in the archive named by the archive path's file name.
    HRESULT LoadTexture(LPCSTR archivePath, LPCSTR setPath, DWORD count = 0);
    // One worker job per element.
    HRESULT LoadTextureAS(LPCSTR archivePath, LPCSTR setPath);
    // 1 when every element is loaded or empty and no job is pending. `code` receives a failed or cancelled
    // job's failure, else 0.
    BOOL IsLoadingFinished(HRESULT* code);
    // Creates, restores or fills each element's video texture.
    HRESULT UpdateTexture();
    // Writes each video texture into the name entry of the element's name.
    HRESULT BindToNames();
    // Null while the element's job is pending, before its upload, and for an empty element.
    CVTexture* GetTexture(DWORD index) const;
    void SurrenderRelease();
    void SurrenderReleaseOrder();
    // The video textures go; the elements and their system-memory textures stay.
    void ReleaseTextures();
    // Cancels the jobs (waiting for a running one), then frees everything.
    void Release();

    DWORD Count() const { return static_cast<DWORD>(m_elements.size()); }
    const HoshizueTextureElement& Element(DWORD index) const { return m_elements[index]; }

private:
    HRESULT LoadTextureCommon(HANDLE file, LPCSTR contentName, DWORD first, DWORD count);
    HRESULT LoadTextureASCommon(DWORD index, HANDLE file, LPCSTR contentName);
    HRESULT UploadElement(DWORD index);

    SceneTextureNameList* m_names = nullptr;
    std::vector<HoshizueTextureElement> m_elements;
    // A failed or cancelled job; the list then never finishes.
    HRESULT m_jobFailure = S_OK;
};
