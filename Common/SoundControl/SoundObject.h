#pragma once
// One adventure sound: a BGM track, a sound effect or a voice with its own
// streaming player, run by a hidden task of its own; and the modules that
// behave on it (the volume fade, and the module that does nothing).

#include <map>
#include <string>

#include "Common/TaskSystem/TaskWork.h"
#include "Lib/dx/OV.h"

class CBoundedReader;
class CTaskInfo;

namespace AdvSound {

class CSndManager;
class CSndObject;

// Sound kinds, the top byte of an object id.
enum SoundKind : DWORD {
    SOUND_KIND_BGM = 0,
    SOUND_KIND_SE = 1,
    SOUND_KIND_VOICE = 2,
    SOUND_KIND_CGVOICE = 3,
};

constexpr DWORD SND_FLAG_LOOP = 0x1;
constexpr DWORD SND_FLAG_KEEP = 0x2;
constexpr DWORD SND_FLAG_PLAY = 0x4;
constexpr DWORD SND_MODULE_FINISHED = 0x10;
constexpr DWORD SND_FILE_NONE = 0xFFFFFFFFu;

// The bytes of an object record in a state image.
constexpr DWORD SOUND_OBJECT_RECORD_SIZE = 66;
// What a module reserves besides its own state size.
constexpr DWORD SOUND_MODULE_RESERVE = 25;
constexpr size_t SOUND_LABEL_SIZE = 32;

// A cursor over a state image being written and the bytes left behind it;
// an image is read through a CBoundedReader.
struct ImageWriter {
    BYTE* cursor;
    DWORD remaining;
};

class CSndModule {
public:
    // The creator of every module class: makes a T, or deletes the module it is given.
    template <class T>
    static CSndModule* CreateOrDelete(CSndModule* module)
    {
        if (module) {
            delete module;
            return nullptr;
        }
        return new (std::nothrow) T;
    }

    // Called with null it makes a module; with a module it deletes it and answers null.
    using Creator = CSndModule* (*)(CSndModule* module);

    virtual ~CSndModule() = default;
    virtual DWORD GetStateSize() const = 0;
    virtual bool LoadState(CBoundedReader& image, WORD* crc) = 0;
    virtual bool SaveState(ImageWriter& image, WORD* crc) const = 0;
    virtual HRESULT Start() = 0;
    virtual bool Describe(char* buffer, size_t size) const = 0;
    virtual BYTE GetKindLetter() const = 0;
    virtual const char* GetName() const = 0;
    virtual DWORD GetFlags() const = 0;
    virtual bool IsRunning() const = 0;
    virtual bool Update(DWORD elapsed);

    // Through the creator that made it.
    void DeleteSelf();

    DWORD stateFlags = 0;
    DWORD key = 0;
    DWORD order = 0;
    Creator creator = nullptr;
    CSndObject* owner = nullptr;
};

// Letter 100: slides the owner's volume from begin to end over time.
class CSndModule_FX_Fade : public CSndModule {
public:
    static constexpr BYTE KIND_LETTER = 100;
    // Option bit 0: stop the sound at the end.
    static constexpr DWORD OPTION_STOP = 0x1;

    static CSndModule* Create(CSndModule* module) { return CreateOrDelete<CSndModule_FX_Fade>(module); }

    DWORD GetStateSize() const override { return 12; }
    bool LoadState(CBoundedReader& image, WORD* crc) override;
    bool SaveState(ImageWriter& image, WORD* crc) const override;
    HRESULT Start() override;
    bool Describe(char* buffer, size_t size) const override;
    BYTE GetKindLetter() const override { return KIND_LETTER; }
    const char* GetName() const override { return "FX_Fade"; }
    DWORD GetFlags() const override { return options & OPTION_STOP; }
    bool IsRunning() const override { return progress < time; }
    bool Update(DWORD elapsed) override;

    LONG begin = 0;
    LONG end = 0;
    DWORD time = 0;
    DWORD options = 0;
    DWORD progress = 0;
};

// Letter 0: does nothing.
class CSndModule_Null : public CSndModule {
public:
    static constexpr BYTE KIND_LETTER = 0;
    static CSndModule* Create(CSndModule* module) { return CreateOrDelete<CSndModule_Null>(module); }

    DWORD GetStateSize() const override { return 0; }
    bool LoadState(CBoundedReader&, WORD*) override { return true; }
    bool SaveState(ImageWriter&, WORD*) const override { return true; }
    HRESULT Start() override { return S_OK; }
    bool Describe(char*, size_t) const override { return true; }
    BYTE GetKindLetter() const override { return KIND_LETTER; }
    const char* GetName() const override { return "null"; }
    DWORD GetFlags() const override { return 0; }
    bool IsRunning() const override { return false; }
};

// Receives the texts of open and play failures.
using SoundMessageFunction = void (*)(const char* text, void* user);
void SoundObjectMessageBox(const char* text, void* user);

class CSndObject : public ITaskWork {
public:
    CSndObject();
    // Deletes the modules, stops the player and waits for its thread, releases it.
    ~CSndObject() override;
    CSndObject(const CSndObject&) = delete;
    CSndObject& operator=(const CSndObject&) = delete;

    HRESULT SetFileId(DWORD fileId);
    HRESULT SetParam(DWORD param);
    HRESULT SetLoop(bool loop);
    bool SetVolume(LONG volume);
    bool SetPan(LONG pan);
    bool ApplyVolume();

    DWORD GetId() const { return m_id; }
    DWORD GetKind() const { return m_id >> 24; }
    DWORD GetFileId() const { return m_fileId; }
    DWORD GetFlags() const { return m_flags; }
    DWORD GetParam() const { return m_param; }
    LONG GetVolume() const { return m_volume; }
    LONG GetPan() const { return m_pan; }
    LONG GetAttenuation() const { return m_attenuation; }
    bool IsLoop() const { return (m_flags & SND_FLAG_LOOP) != 0; }
    bool IsPlayRequested() const { return (m_flags & SND_FLAG_PLAY) != 0; }
    const std::string& GetLabel() const { return m_label; }
    const char* GetDescription() const { return m_description; }
    COV& Player() { return m_player; }
    CTaskInfo* Task() const { return m_task; }
    CSndManager* Manager() const { return m_manager; }

    HRESULT Open();
    HRESULT Play();
    HRESULT Stop(bool wait);
    HRESULT Refresh();

    // The task is named; an existing one takes the new name.
    HRESULT CreateTask(const char* name);
    bool Update(DWORD elapsed);

    CSndModule* AddModule(DWORD key, CSndModule* module);
    bool RemoveModule(CSndModule* module);
    void RemoveModuleByKey(DWORD key);
    CSndModule* FindModule(DWORD key) const;
    void DeleteAllModules();

    bool IsSaveable() const;
    DWORD GetStateSize() const;
    bool WriteRecord(ImageWriter& image) const;
    bool WriteModules(ImageWriter& image) const;
    // Tag, id and fields of an object record; the module count read goes to `modules`.
    HRESULT ReadRecord(CBoundedReader& image, DWORD* modules);
    HRESULT ReadModules(CBoundedReader& image, DWORD count);

    void ShowMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetMessageFunction(SoundMessageFunction function, void* user)
    {
        m_message = function;
        m_messageUser = user;
    }

    // Set by the manager.
    void SetId(DWORD id) { m_id = id; }
    void SetLabel(const char* label);
    void SetManager(CSndManager* manager) { m_manager = manager; }
    void ForgetTask() { m_task = nullptr; }
    bool mark = false;

private:
    std::string m_label;
    CSndManager* m_manager = nullptr;
    std::map<DWORD, CSndModule*> m_modulesByKey;
    std::multimap<DWORD, CSndModule*> m_modulesByOrder;
    CTaskInfo* m_task = nullptr;
    DWORD m_id = 0;
    DWORD m_flags = 0;
    DWORD m_fileId = SND_FILE_NONE;
    DWORD m_param = 0;
    LONG m_volume = 0;
    LONG m_pan = 0;
    COV m_player;
    LONG m_attenuation = DSBVOLUME_MIN;
    SoundMessageFunction m_message = SoundObjectMessageBox;
    void* m_messageUser = nullptr;
    char m_description[MAX_PATH + 16] = "???";
};

}  // namespace AdvSound
