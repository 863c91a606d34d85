#pragma once
// The adventure's sound objects by id with their registries (banks that open
// a kind's files, the settings interface of each kind, the creators of
// modules), live on the task controller or stored as a state image; and the
// stack of stored states.

#include <map>
#include <memory>
#include <vector>

#include "Common/SoundControl/SoundObject.h"

class CTaskController;
class IRFile;
class IRWFile;

namespace AdvSound {

class CSndManager;

constexpr size_t SOUND_REGISTRY_NAME_SIZE = 16;
constexpr size_t SOUND_DESCRIPTION_SIZE = MAX_PATH + 16;
// The image of a manager without objects: the two section headers.
constexpr DWORD SOUND_EMPTY_IMAGE_SIZE = 20;

// Opens the file of a file selector (file id & 0xFFFFFF) on the player and
// writes "%s(%u)" into the description.
using BankOpenFunction = HRESULT (*)(DWORD selector, COV* player, char* description);
// Operation 0: the volume 0..255 for the argument; 1: nonzero when the kind is
// switched off; 2: switches it off when the argument is nonzero, on otherwise.
using StateFunction = int (*)(int operation, DWORD argument);

struct SImageBankInfo {
    char name[SOUND_REGISTRY_NAME_SIZE];
    BankOpenFunction open;
};
struct SSysStateInterfaceInfo {
    char name[SOUND_REGISTRY_NAME_SIZE];
    StateFunction state;
};

// Decides, object by object, what survives a load over live objects: the live
// object, the stored one (which the manager registers), or null for neither.
// Section 0 holds presets, 1 objects.
using RestoreFilter = CSndObject* (*)(CSndManager* manager, int section, CSndObject* live, CSndObject* stored,
                                      void* user);

// Kept only while an image that holds presets is loaded; never played.
class CPresetModuleSet : public CSndObject {
public:
    ~CPresetModuleSet() override = default;
};

class CSndManager {
public:
    CSndManager() = default;
    virtual ~CSndManager();
    CSndManager(const CSndManager&) = delete;
    CSndManager& operator=(const CSndManager&) = delete;

    bool RegisterBank(DWORD kind, const char* name, BankOpenFunction open);
    bool RegisterType(DWORD kind, const char* name, StateFunction state);
    bool RegisterModuleCreator(BYTE letter, CSndModule::Creator creator);
    const SImageBankInfo* FindBank(DWORD kind) const;
    const SSysStateInterfaceInfo* FindType(DWORD kind) const;
    const char* GetBankName(DWORD kind) const;
    const char* GetTypeName(DWORD kind) const;
    bool IsKindSilenced(DWORD kind) const;
    void SetKindMute(DWORD kind, bool mute) const;
    int GetKindVolume(DWORD kind, DWORD param) const;
    HRESULT OpenByBank(DWORD fileId, COV* player, bool loop, char* description) const;
    CSndModule* CreateModule(BYTE letter) const;

    CSndObject* CreateObject(DWORD id, const char* label);
    HRESULT AddObject(CSndObject* object);
    CSndObject* FindObject(DWORD id) const;
    CSndObject* GetFirstObject();
    CSndObject* GetNextObject();
    bool DeleteObject(CSndObject* object);
    void DeleteObjectNow(CSndObject* object);
    void DeleteAllObjects();
    void DeleteAllPresets();
    bool ApplyVolumeToAll();
    bool RestartPlayingObjects();
    HRESULT ResumeAll();

    HRESULT Initialize(CTaskController* controller, bool live);
    bool IsLive() const { return m_controller != nullptr; }
    HRESULT SaveImage(std::vector<BYTE>* image);
    HRESULT LoadImage(const std::vector<BYTE>& image, RestoreFilter filter, void* user);
    HRESULT ClearSavedState();
    HRESULT TransferState(CSndManager* other, RestoreFilter filter, void* user);
    HRESULT WriteAdvmBlock(IRWFile* file);
    HRESULT ReadAdvmBlock(IRFile* file, RestoreFilter filter, void* user);
    void Release();
    // Frees the stored image: the manager holds no image until it is given one.
    void ReleaseImage();

    // A stored manager's image; empty when it was never given one.
    const std::vector<BYTE>& StoredImage() const { return m_image; }
    size_t ObjectCount() const { return m_objects.size(); }
    size_t PresetCount() const { return m_presets.size(); }

    static std::string MakeTaskName(DWORD id, const std::string& label);

private:
    struct ParsedImage;
    HRESULT ParseImage(const std::vector<BYTE>& image, bool checkIds, ParsedImage* parsed);
    HRESULT ParseSection(CBoundedReader& reader, const BYTE tag[4], bool presets, bool checkIds,
                         std::vector<std::unique_ptr<CSndObject>>* out);
    HRESULT ApplyImage(ParsedImage& parsed, RestoreFilter filter, void* user);
    HRESULT ApplyObjects(std::vector<std::unique_ptr<CSndObject>>& parsed, RestoreFilter filter, void* user);
    void ApplyPresets(std::vector<std::unique_ptr<CSndObject>>& parsed, RestoreFilter filter, void* user);
    void RegisterBuiltInCreators();

    CTaskController* m_controller = nullptr;
    std::map<DWORD, CSndObject*> m_objects;
    std::map<BYTE, CSndModule::Creator> m_creators;
    std::map<DWORD, SImageBankInfo> m_banks;
    std::map<DWORD, SSysStateInterfaceInfo> m_types;
    std::vector<BYTE> m_image;
    std::map<DWORD, std::unique_ptr<CSndObject>> m_presets;
    bool m_cursorSet = false;
    DWORD m_cursor = 0;
};

// What a pop restores, per kind: bits 0x01 BGM, 0x02 SE, 0x04 both (other kinds
// met are then reported); 0x10, 0x20, 0x40 keep a live BGM, SE, or both that
// has no stored twin playing instead of fading it out.
constexpr DWORD SOUND_RESTORE_BGM = 0x01;
constexpr DWORD SOUND_RESTORE_SE = 0x02;
constexpr DWORD SOUND_RESTORE_BOTH = 0x04;
constexpr DWORD SOUND_KEEP_BGM = 0x10;
constexpr DWORD SOUND_KEEP_SE = 0x20;
constexpr DWORD SOUND_KEEP_BOTH = 0x40;

// The user data of SoundRestoreFilter.
struct SoundRestoreRequest {
    DWORD flags;
    DWORD time;
};
CSndObject* SoundRestoreFilter(CSndManager* manager, int section, CSndObject* live, CSndObject* stored, void* user);

// Up to ten stored states of the live manager.
class CSoundStack {
public:
    static constexpr DWORD MAX_DEPTH = 10;

    CSoundStack();
    virtual ~CSoundStack();
    CSoundStack(const CSoundStack&) = delete;
    CSoundStack& operator=(const CSoundStack&) = delete;

    // Every level gets the image of an empty manager; depth 0.
    HRESULT Initialize(CSndManager* manager);
    HRESULT Push();
    HRESULT Pop(DWORD flags, DWORD time);
    void Clear();
    void Release();
    // The "ASSk" block and its levels' "AdvM" blocks at the file's position.
    HRESULT Write(HANDLE file);
    HRESULT Read(HANDLE file);

    DWORD Depth() const { return m_depth; }
    const CSndManager& Level(DWORD index) const { return *m_levels[index]; }

private:
    std::unique_ptr<CSndManager> m_levels[MAX_DEPTH];
    DWORD m_depth = 0;
    CSndManager* m_manager = nullptr;
};

}  // namespace AdvSound

// The one live manager, on which the sound commands work.
extern AdvSound::CSndManager GlobalSoundManager;
extern AdvSound::CSoundStack g_SoundStack;
