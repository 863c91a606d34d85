#pragma once
// The data of a 3D scene and its reader: the ".wed" file's top-level chunks and
// SCEN's sub-chunks, the digests of the guarded chunks, and the loaders that fill the
// materials, texture names, elements, objects, map points, routes, projection and
// cameras. Every loader answers 1 for success and 0 for failure.

#include <functional>
#include <vector>

#include "Game/sazamiutility/MMChankList.h"
#include "Game/sazamiutility/ReanderSet.h"
#include "Game/sazamiutility/RenderElement.h"
#include "Game/sazamiutility/SceneDrawList.h"
#include "Game/sazamiutility/SceneNameList.h"
#include "Game/sazamiutility/SceneRecords.h"
#include "Platform/D3D9/D3D9.h"

// Receives the loaders' texts: level 0 at the start, 1 per item, 2 at the end, for skips and failures.
using SceneLogSink = std::function<int(int level, LPCSTR text, int item, int count)>;

constexpr DWORD kSceneVersionWithPrefix = 0x00010001;
constexpr int kSceneDigestCount = 8;
// The digest slots of the guarded chunks.
constexpr int kSceneDigestElements = 2;
constexpr int kSceneDigestObjects = 3;
constexpr int kSceneDigestMaterials = 4;
constexpr int kSceneDigestTextures = 5;
constexpr int kSceneDigestMap = 6;
constexpr int kSceneDigestInfo = 7;

class CRenderObjectScene {
public:
    CRenderObjectScene() = default;
    ~CRenderObjectScene();
    CRenderObjectScene(const CRenderObjectScene&) = delete;
    CRenderObjectScene& operator=(const CRenderObjectScene&) = delete;

    int OpenChunks(HANDLE file, DWORD length);
    // Forgets the file and its lists; the handle is the owner's to close.
    void ResetFile();
    // Reads the chunk of the tag, header included, into `list` (the top level before SCEN).
    int LoadChunk(CMMChankCheck& list, DWORD tag);
    // -1 when the tag is absent, else LoadChunk's result.
    int Fetch(CMMChankCheck& list, DWORD tag);
    // Lists the sub-chunks of the payload of the chunk `list` holds, after its first `skip` bytes.
    static bool ParsePayload(const CMMChankCheck& list, DWORD skip, CMMChankCheck& subs);
    int GetDigest(int index, char* text, size_t capacity) const;
    // 1 when the file has "MD5 " and the digest of the index equals the MD5 of the payload of the
    // chunk `list` holds; the stored text must be the lower-case one.
    int CheckChunkDigest(int index, CMMChankCheck& list) const;

    int LoadMaterial(CMMChankCheck& list, SceneMaterialMap* target);
    int LoadTexture(CMMChankCheck& list, SceneTextureNameList* target);
    int LoadElement(IDirect3DDevice9* device, CMMChankCheck& list, std::vector<CRenderElementEx>* target,
                    SceneMaterialMap* materials);
    // The INDX sub-chunks after an element's MESH fields; no index may reach past `vertexCount`.
    int LoadElement_IDX(IDirect3DDevice9* device, CRenderElementEx& element, const BYTE* data, DWORD size,
                        DWORD vertexCount, SceneMaterialMap* materials);
    int LoadObject(CMMChankCheck& list, std::vector<CReanderSet>* target);
    // Over the sub-chunks of "MAP " or INFO.
    int LoadPoints(CMMChankCheck& list);
    int LoadNodes(CMMChankCheck& list);
    int LoadInfo(CMMChankCheck& list);
    int BuildDrawList();

    // Without digests; INVALID_HANDLE_VALUE reads the open file, another handle is opened first.
    int ReadGeometry(IDirect3DDevice9* device, HANDLE file, DWORD length);
    int ReadMapAndInfo(HANDLE file, DWORD length);

    void DestroyObjects();
    void DestroyElements();
    void DestroyMapPoints();
    void DestroyCameras();

    void SetLogSink(SceneLogSink sink) { m_sink = std::move(sink); }

    DWORD Version() const { return m_version; }
    HANDLE File() const { return m_file; }
    CMMChankList& TopLevel() { return m_top; }

    SceneMaterialMap materials;
    SceneTextureNameList textureNames;
    std::vector<CRenderElementEx> elements;
    std::vector<CReanderSet> objects;
    // Every object, by ascending priority.
    SceneDrawList drawList;
    std::vector<ScenePoint> points;
    std::vector<SceneNode> nodes;
    SceneProjection projection;
    bool infoRead = false;
    std::vector<SceneCamera> cameras;

private:
    const SChankEntry* Find(DWORD tag, CMMChankList*& owner);
    bool OpenIfGiven(HANDLE file, DWORD length);
    // The start the counted loaders share: 1 with the count and the sub-chunks after it, 0 for a count
    // of 0 (skipped), -1 when the chunk cannot be read.
    int OpenCounted(CMMChankCheck& list, DWORD tag, const char* name, unsigned address, const char* what,
                    bool announce, const char* parsed, DWORD& count, CMMChankCheck& subs) const;
    void Log(int level, int item, int count, const char* format, ...) const;

    DWORD m_version = 0;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    DWORD m_length = 0;
    CMMChankList m_top;
    CMMChankList m_scen;
    char m_digests[kSceneDigestCount][33] = {};
    bool m_digestPresent[kSceneDigestCount] = {};
    SceneLogSink m_sink;
};
