#pragma once
// Plays effect animations: the time line of a composition (or of the entries
// of a control file), the objects its commands make in the shared pools, the
// pictures and sound effects they name, and the draw through the effect camera.

#include <string>
#include <vector>

#include "Game/battlepart/EsoFileRead.h"
#include "Game/battlepart/EsoPool.h"

class CThreadJob_LoadPngSetForSTexture;

// The object map: entry x 31000 + block x 1000 + id.
constexpr int ESO_MAP_ENTRIES = 10;
constexpr int ESO_MAP_BLOCKS = 31;
constexpr int ESO_MAP_IDS = 1000;
constexpr int ESO_MAP_ENTRY_SPAN = ESO_MAP_BLOCKS * ESO_MAP_IDS;
constexpr int ESO_MAP_SIZE = ESO_MAP_ENTRIES * ESO_MAP_ENTRY_SPAN + 100;
constexpr int ESO_ENTRY_MAX = 100;
constexpr int ESO_INSTANCE_MAX = 100;
constexpr int ESO_FOLLOWER_COUNT = 5;

struct EsoPlacement {
    float position[3];
    float scale[3];
    int objectA;  // under the player's root
    int objectB;  // under the global root
};

// A running instance of a referenced composition.
struct EsoInstance {
    int localFrame;
    int startFrame;
    int endFrame;
    int offsetFrame;
    int holder;
    int composition;
    int number;  // its block of the object map
};

struct EsoEntryFlags {
    bool hold;      // an ended entry keeps its objects as they are
    bool finished;
    bool keepShown;  // an ended entry's objects are not hidden
    bool stop;
    bool hidden;
    bool started;  // its section runs in this frame
};

constexpr int ESO_OVERLAY_COUNT = 2;

// One record of a control file; it runs from start to start + length.
struct EsoControlRecord {
    int type = 0;
    int start = 0;
    int length = 0;
    // The first value (sound slot, overlay, entry, header value), then colour or amplitudes.
    int values[5] = {};
    std::string fileName;
    std::string compositionName;
    int position[3] = {};
    int mirror = 0;
    int entry = -1;  // the effect entry it made
    std::string searchWords;
    std::string replacementWords;
    std::string soundName;
    std::string texts[3];
};

class CTestESOPlay {
public:
    CTestESOPlay();
    // A stand-in for another player: the pictures it loads count as that player's.
    explicit CTestESOPlay(int playerId);
    virtual ~CTestESOPlay();
    CTestESOPlay(const CTestESOPlay&) = delete;
    CTestESOPlay& operator=(const CTestESOPlay&) = delete;

    int FileRead(LPCSTR fileName, LPCSTR compositionName);
    void FileRelease();

    int GetNewObject();
    void UnUseObject(CTest3DObject* object);
    void ResetObjects();

    // The pause flag after a step; 0 when nothing advanced.
    int AdvanceTimeline();
    bool TogglePause();
    void RequestStep() { m_stepRequest = true; }
    void JumpToMarker(int marker);
    bool GetFrameEventFlag() const { return m_frameEvent; }
    int GetAnchorObjectIndex() const { return m_lastVisible; }
    void SetAuxPosition(float x, float y, float z);
    void SetAuxRotation(float x, float y, float z);
    void SetVariant(int variant) { m_variant = variant; }
    int GetVariant() const { return m_variant; }
    void SetLinkMask(int mask) { m_linkMask = mask; }

    int LoadTexture(LPCSTR fileName, int owner, bool* deferred);
    HRESULT LoadTextures(bool shared, bool asynchronous, DWORD* jobId);
    HRESULT LoadTexturesAsync(DWORD* jobId, bool shared);
    // 1 while the job runs, else its result; on success every listed picture has its size.
    HRESULT PollTextureJob(DWORD jobId);
    int CancelTextureLoad(DWORD jobId);
    void ReleaseTextures();
    int AudioLoad(LPCSTR name);

    void DrawAll();
    void SetEntryVisible(int entry, bool visible);

    // Releases what is loaded and makes way for a control file: both control
    // values -1, no records and no entries.
    void BeginControlFile();
    std::vector<EsoControlRecord>& ControlRecords() { return m_controls; }
    const std::vector<EsoControlRecord>& ControlRecords() const { return m_controls; }
    std::vector<EsoFileData>& Entries() { return m_entries; }
    const std::vector<EsoFileData>& Entries() const { return m_entries; }
    // Control values 1 and 2.
    int GetControlValue(int which) const { return m_controlValues[which - 1]; }
    void SetControlValue(int which, int value) { m_controlValues[which - 1] = value; }
    CTest3DObject& GetOverlay(int index) { return m_overlays[index]; }
    // R, G, B, A at the start of the overlay's colour fade.
    const BYTE* GetOverlayFadeStart(int index) const { return m_fadeStart[index]; }
    const EsoEntryFlags& GetEntryFlags(int entry) const { return m_entryFlags[entry]; }

    int GetPlayerId() const { return m_playerId; }
    int GetRootIndex() const { return m_rootIndex; }
    // The placement's object under the global root, -1 before one is made.
    int GetSecondParentIndex() const { return m_parentB; }
    CTest3DObject* GetRoot() const { return m_root; }
    bool IsPlaying() const { return m_playing; }
    void SetPlaying(bool playing) { m_playing = playing; }
    bool IsAllDone() const { return m_allDone; }
    DWORD GetFrame() const { return m_frame; }
    DWORD GetFrameRate() const { return m_frameRate; }
    int GetSection() const { return m_section; }
    const EsoFileData& GetSingleFile() const { return m_single; }
    // Pool index of an object id of an entry's block, -1 when none is mapped.
    int GetMappedObject(int entry, int block, int id) const;
    int GetSoundSlot(int entry, int id) const;
    int GetInstanceCount(int entry) const { return m_instanceCounts[entry]; }
    const EsoInstance& GetInstance(int entry, int index) const
    {
        return m_instances[static_cast<size_t>(entry * ESO_INSTANCE_MAX + index)];
    }
    const EsoPlacement& GetPlacement(int entry) const { return m_placements[entry]; }
    int GetFollower(int index) const { return m_followers[index]; }
    const std::vector<int>& GetLoadedTextures() const { return m_loadedTextures; }

private:
    void ClearState();
    void FreeControlData();
    void ReleaseAllObjects();
    void CreatePlacement(int entry);
    void StepEntry(int entry, EsoFileData& file, int frame);
    void StepInstance(int entry, EsoFileData& file, EsoInstance& instance, int frame);
    void TakeFrameRate(const EsoComposition& composition);
    int Frames(float seconds) const;
    // The pool index mapped to an id, made on first use; -1 for an id the map cannot hold.
    int MapObject(int entry, int block, int id);
    void ReleaseObject(int& index);
    void CreateShadow(int holder);
    void LoadCompositionPictures(const EsoComposition& composition, int owner, CThreadJob_LoadPngSetForSTexture* job);

    // The operations of the command types.
    // target: the pool object, or the sound slot of types 22 to 25.
    void RunCommand(EsoCommand& command, int target, int start, int end);
    float Progress() const;
    D3DXVECTOR3 ScreenToWorld(const D3DXVECTOR3& point) const;
    D3DXVECTOR3 LerpVector(const EsoCommand& command) const;
    float LerpScalar(const EsoCommand& command) const;
    D3DXVECTOR3 CurvePoint(const EsoCommand& command, CTest3DObject& object, int record) const;
    void SetupObject(EsoCommand& command, CTest3DObject& object);
    void SetupAnchor(const EsoCommand& command, CTest3DObject& object, INT flags);
    void SetupComposition(const EsoCommand& command, CTest3DObject& object);
    bool IsLinkedUnderA(INT flags) const;
    void ShowPicture(const EsoCommand& command, CTest3DObject& object);
    void MoveObject(CTest3DObject& object, const D3DXVECTOR3& point);
    void RotateObject(CTest3DObject& object, int axis, float angle);
    void SetVisibility(const EsoCommand& command, CTest3DObject& object);
    void SetPivot(CTest3DObject& object, const D3DXVECTOR3& point);
    void MoveCamera(int type, const EsoCommand& command);
    void StartShake(const EsoCommand& command);

    // The control-file time line.
    void StepControlFile(int frame);
    void RunControlRecord(const EsoControlRecord& record, int frame, int start, int end);
    void FadeOverlay(const EsoControlRecord& record, int frame);

    // Control-file data.
    std::vector<EsoControlRecord> m_controls;
    std::vector<EsoFileData> m_entries;
    int m_controlValues[2];
    std::vector<int> m_controlSounds;  // by control sound slot
    CTest3DObject m_overlays[ESO_OVERLAY_COUNT];
    BYTE m_fadeStart[ESO_OVERLAY_COUNT][4];
    // Single-file play.
    EsoFileData m_single;
    bool m_singleFile;
    bool m_pause;
    bool m_stepRequest;
    bool m_playing;
    bool m_instanceEnd;

    DWORD m_frameRate;
    DWORD m_frame;
    int m_firstVisible;  // smallest elapsed count of a visibility command since the instance end
    int m_currentEntry;
    int m_currentFrame;
    EsoFileData* m_currentFile;

    std::vector<int> m_objectMap;
    std::vector<int> m_soundSlots;

    int m_currentObject;
    int m_commandStart;
    int m_commandEnd;

    int m_instanceCounts[ESO_ENTRY_MAX];
    EsoPlacement m_placements[ESO_ENTRY_MAX];
    std::vector<EsoInstance> m_instances;  // ESO_INSTANCE_MAX per entry

    bool m_instanceMode;
    float m_halfWidth;
    float m_halfHeight;
    EsoInstance* m_currentInstance;
    float m_entryPosition[3];
    float m_entryScale[3];
    bool m_mirror;
    EsoEntryFlags m_entryFlags[ESO_ENTRY_MAX];

    bool m_allDone;
    int m_section;
    bool m_jumpPending;
    bool m_frameEvent;
    int m_variant;
    int m_linkMask;

    CTest3DObject* m_root;
    int m_rootIndex;
    int m_parentA;
    int m_parentB;
    int m_anchor;
    int m_followers[ESO_FOLLOWER_COUNT];
    bool m_anchorPresent;

    int m_playerId;
    int m_lastVisible;
    std::vector<int> m_loadedTextures;
};
