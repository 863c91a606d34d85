/*
 * Plays one sound through its own streaming player, steps the modules attached to it, and converts
 * both to and from the bytes of a state image. The play request is a bit in m_flags: Play sets it,
 * Stop clears it, and Update, called from the task's move callback, ends the task once the request
 * or a one-shot's stream is gone. The task's release callback then has the manager delete the
 * object. Modules act back through their owner pointer. To load, set the manager, then call
 * ReadRecord for the fields and module count, ReadModules for the modules, and Refresh to start
 * them.
 */
#include "Common/SoundControl/SoundObject.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Common/FrameTimer.h"
#include "Common/GameConstString.h"
#include "Common/main.h"
#include "Common/SoundControl/SoundManager.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/BoundedReader.h"
#include "Lib/app/CRC.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/SaveBlockIo.h"
#include "Platform/Window/MessageBox.h"

namespace AdvSound {

namespace {

constexpr BYTE kObjectTag[4] = {'O', 'B', 'J', 'C'};
constexpr BYTE kModuleTag[4] = {'O', 'M', 'o', 'd'};
constexpr BYTE kModuleBodyTag[4] = {'M', 'o', 'd', 'l'};

bool WriteDword(ImageWriter& image, DWORD value, WORD* crc)
{
    BYTE bytes[4];
    StoreLe32(bytes, value);
    return WriteToMemory(&image.cursor, &image.remaining, bytes, 4, crc);
}

bool ReadDword(CBoundedReader& image, DWORD* value, WORD* crc)
{
    BYTE bytes[4];
    if (!ReadFromMemory(image, bytes, 4, crc))
        return false;
    *value = LoadLe32(bytes);
    return true;
}

// The checksum bytes are written with a null crc, which keeps them out of the running value.
bool WriteCrc(ImageWriter& image, WORD crc)
{
    BYTE bytes[2];
    StoreBlockCrc(bytes, crc);
    return WriteToMemory(&image.cursor, &image.remaining, bytes, 2, nullptr);
}

// Folds the two stored CRC bytes in; an intact record leaves 0.
bool CheckCrc(CBoundedReader& image, WORD* crc)
{
    BYTE bytes[2];
    return ReadFromMemory(image, bytes, 2, crc) && *crc == 0;
}

int* SoundObjectMove(int* result, CTaskInfo* task)
{
    CSndObject* object = nullptr;
    if (SUCCEEDED(GetTaskWorkAs(task, &object)))
        object->Update(g_FrameTimer.timeStep);
    return TaskAnswer(result, 0);
}

// Both links between task and object are cut before the deletion, so neither points at the other
// while the manager destroys the object. The object must not be touched after DeleteObject
// succeeds.
int* SoundObjectRelease(int* result, CTaskInfo* task)
{
    CSndObject* object = nullptr;
    if (FAILED(GetTaskWorkAs(task, &object)))
        return TaskAnswer(result, 0);
    task->SetWork(nullptr);
    object->ForgetTask();
    CSndManager* const manager = object->Manager();
    if (!manager || !manager->DeleteObject(object))
        ReportError(SRC_LOC);
    return TaskAnswer(result, 0);
}

}  // namespace

bool CSndModule::Update(DWORD)
{
    return true;
}

// Ends the module's life, so it must already be detached with RemoveModule; otherwise the owner's
// maps keep a dangling pointer. Without a creator the module is deleted directly.
void CSndModule::DeleteSelf()
{
    const Creator made = std::exchange(creator, nullptr);
    if (made)
        made(this);
    else
        delete this;
}

// The four values are assigned only after all of them were read, so a short image leaves the fade
// unchanged. Progress is not stored: a loaded fade runs from its begin volume again once Start is
// called.
bool CSndModule_FX_Fade::LoadState(CBoundedReader& image, WORD* crc)
{
    DWORD fields[4];
    for (DWORD& field : fields)
        if (!ReadDword(image, &field, crc))
            return false;
    begin = static_cast<LONG>(fields[0]);
    end = static_cast<LONG>(fields[1]);
    time = fields[2];
    options = fields[3];
    return true;
}

bool CSndModule_FX_Fade::SaveState(ImageWriter& image, WORD* crc) const
{
    return WriteDword(image, static_cast<DWORD>(begin), crc) && WriteDword(image, static_cast<DWORD>(end), crc) &&
           WriteDword(image, time, crc) && WriteDword(image, options, crc);
}

HRESULT CSndModule_FX_Fade::Start()
{
    if (!owner)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    progress = 0;
    stateFlags = 0;
    owner->SetVolume(begin);
    return S_OK;
}

bool CSndModule_FX_Fade::Describe(char* buffer, size_t size) const
{
    if (!buffer)
        return ReportError(SRC_LOC, false);
    std::snprintf(buffer, size, "Begin=%d, End=%d, Time=%u, Progress=%u", begin, end, time, progress);
    return true;
}

bool CSndModule_FX_Fade::Update(DWORD elapsed)
{
    if (!owner)
        return ReportError(SRC_LOC, false);
    const DWORD t = progress + elapsed;
    // A time of 0 never enters this branch, which keeps the division below from dividing by zero;
    // such a fade jumps to its end volume on the first update.
    if (t < time) {
        progress = t;
        // The elapsed part in 256ths, multiplied in 64 bits so that long times don't overflow.
        // With begin 256, end 0, time 1000 and t 500, share is 128 and the volume is ((128 * -256)
        // >> 8) + 256 = 128.
        const LONG share = static_cast<LONG>(static_cast<ULONGLONG>(t) * 256 / time);
        owner->SetVolume(((share * (end - begin)) >> 8) + begin);
        return true;
    }
    // The share above stays below 256, so the exact end volume has to be set here. The finished
    // flag makes CSndObject::Update detach and delete this module.
    owner->SetVolume(end);
    stateFlags |= SND_MODULE_FINISHED;
    // Doesn't wait for the player's thread, because this runs inside the task's update.
    if (options & OPTION_STOP)
        owner->Stop(false);
    return true;
}

void SoundObjectMessageBox(const char* text, void*)
{
    // The text goes through "%s" so that a percent sign in a file name is not taken as a format.
    ReportMessage(SRC_LOC, REPORT_ERROR, "%s\n", text);
    char caption[256];
    std::snprintf(caption, sizeof caption, "%s : adv sound", GetGameConstString(GCS_GAME_TITLE));
    MainWindowMessageBox(SRC_LOC, g_MainWindow, MB_OK, caption, "%s\n", text);
}

CSndObject::CSndObject()
{
    SetLabel(nullptr);
}

// The player's thread must have ended before the player is released, hence the waiting stop.
CSndObject::~CSndObject()
{
    DeleteAllModules();
    Stop(true);
    m_player.Release();
}

void CSndObject::SetLabel(const char* label)
{
    m_label = label ? label : "unknown";
}

// Stopping also clears the play request, so the new file is heard only after another Play, which
// opens it.
HRESULT CSndObject::SetFileId(DWORD fileId)
{
    Stop(true);
    m_fileId = fileId;
    return S_OK;
}

// The parameter selects the kind volume in ApplyVolume; a new value takes effect at the next Play
// or volume change.
HRESULT CSndObject::SetParam(DWORD param)
{
    Stop(true);
    m_param = param;
    return S_OK;
}

// Looping is handed to the player when the file is opened, so the player is released and the next
// Play opens it anew.
HRESULT CSndObject::SetLoop(bool loop)
{
    Stop(true);
    m_player.Release();
    m_flags = loop ? (m_flags | SND_FLAG_LOOP) : (m_flags & ~SND_FLAG_LOOP);
    return S_OK;
}

bool CSndObject::SetVolume(LONG volume)
{
    m_volume = std::clamp<LONG>(volume, 0, 256);
    return ApplyVolume();
}

bool CSndObject::SetPan(LONG pan)
{
    m_pan = pan;
    if (IsPlayRequested())
        m_player.SetPan(pan);
    return true;
}

// Needs the manager, which supplies the volume of the sound's kind. The attenuation is stored even
// when no play is requested, and Play hands it to the player later.
bool CSndObject::ApplyVolume()
{
    if (!m_manager)
        return ReportError(SRC_LOC, false);
    // The sound's own volume runs to 256, meaning unchanged: kind volume 255 with 256 gives 255,
    // with 128 gives 127.
    const int level = (m_manager->GetKindVolume(GetKind(), m_param) * m_volume) >> 8;
    m_attenuation = VolumeToDecibels(level);
    if (IsPlayRequested())
        m_player.SetVolume(m_attenuation);
    return true;
}

HRESULT CSndObject::Open()
{
    if (m_fileId == SND_FILE_NONE)
        return ReportError(SRC_LOC, E_INVALID_DATA);
    if (!m_manager)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const HRESULT hr = m_manager->OpenByBank(m_fileId, &m_player, IsLoop(), m_description);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        ShowMessage("ファイル \"%s\" を開けませんでした。", m_description);
    }
    return hr;
}

// A call while the stream is already playing only renews volume and pan. S_FALSE means the sound
// could not be started and its kind was switched off; it still passes a FAILED test as success.
HRESULT CSndObject::Play()
{
    if (m_fileId == SND_FILE_NONE)
        return ReportError(SRC_LOC, E_INVALID_DATA);
    m_flags |= SND_FLAG_PLAY;
    ApplyVolume();
    m_player.SetVolume(m_attenuation);
    m_player.SetPan(m_pan);
    // The play flag stays set for a silenced kind, so a silenced loop still counts as requested
    // and Update keeps its task alive.
    if (!m_manager || m_manager->IsKindSilenced(GetKind())) {
        if (m_player.IsThreadRunning())
            m_player.Stop();
        return S_OK;
    }
    if (m_player.IsThreadRunning() && m_player.IsPlaying())
        return S_OK;
    // A player stopped a moment ago still has its thread, which is about to release it.
    m_player.WaitForThread();
    if (SUCCEEDED(Open())) {
        // Set again because Open may have prepared the player afresh since the values were first
        // passed.
        m_player.SetVolume(m_attenuation);
        m_player.SetPan(m_pan);
        if (m_player.Play() == 0)
            return S_OK;
        ShowMessage("ファイル \"%s\" の再生を開始できませんでした。", m_description);
        ReportError(SRC_LOC);
    }
    ShowMessage("%s をミュートにします。", m_manager->GetTypeName(GetKind()));
    m_manager->SetKindMute(GetKind(), true);
    return S_FALSE;
}

// The request is cleared first, so it is gone even when the player fails to stop. Without the wait
// the thread may still be running on return; Play waits for it before reopening.
HRESULT CSndObject::Stop(bool wait)
{
    m_flags &= ~SND_FLAG_PLAY;
    if (!m_player.Stop())
        return ReportError(SRC_LOC, E_FAIL);
    if (wait)
        m_player.WaitForThread();
    return S_OK;
}

// Modules start before playback, so a fade has already set its begin volume when the stream opens.
// A module that fails ends the call before anything plays, while a failed Play is only reported.
HRESULT CSndObject::Refresh()
{
    for (const auto& [moduleKey, module] : m_modulesByKey) {
        const HRESULT hr = module->Start();
        if (FAILED(hr))
            return ReportError(SRC_LOC, hr);
    }
    // Both bits are required: a one-shot sound is not played again.
    if ((m_flags & (SND_FLAG_LOOP | SND_FLAG_PLAY)) == (SND_FLAG_LOOP | SND_FLAG_PLAY)) {
        const HRESULT hr = Play();
        if (FAILED(hr))
            ReportError(SRC_LOC, hr);
    }
    return S_OK;
}

HRESULT CSndObject::CreateTask(const char* name)
{
    if (m_task) {
        m_task->SetName(name);
        return S_OK;
    }
    // Not the task's owner slot: the object keeps its task until the task's
    // release, so that deleting the object can always take its work back.
    m_task = CreateTaskInfo(SRC_LOC, nullptr, name);
    if (!m_task)
        return ReportError(SRC_LOC, E_FAIL);
    m_task->SetWork(this);
    m_task->SetMoveFunc(SoundObjectMove, nullptr);
    m_task->SetReleaseFunc(SoundObjectRelease);
    m_task->SetMvPrio(1);
    m_task->SetDrPrio(0);
    return S_OK;
}

bool CSndObject::Update(DWORD elapsed)
{
    const bool requested = (m_flags & (SND_FLAG_KEEP | SND_FLAG_PLAY)) != 0;
    // A one-shot ends with its thread, even when it has the keep flag. A loop ends only when
    // neither keep nor play is set.
    if (!requested || (!m_player.IsThreadRunning() && !IsLoop()))
        EndTask(m_task);
    for (auto it = m_modulesByOrder.begin(); it != m_modulesByOrder.end();) {
        CSndModule* const module = it->second;
        // The iterator moves on first, because removing a finished module erases its entry from
        // this map.
        ++it;
        module->Update(elapsed);
        if (module->stateFlags & SND_MODULE_FINISHED) {
            RemoveModule(module);
            module->DeleteSelf();
        }
    }
    return true;
}

// On success the object owns the module and will delete it. On null, a key in use or a module that
// has an owner, nothing changes and the caller still owns it. The order must be set beforehand,
// since it places the module in the update sequence.
CSndModule* CSndObject::AddModule(DWORD key, CSndModule* module)
{
    if (!module || m_modulesByKey.count(key) || module->owner)
        return ReportError(SRC_LOC, nullptr);
    m_modulesByKey.emplace(key, module);
    m_modulesByOrder.emplace(module->order, module);
    module->key = key;
    module->owner = this;
    return module;
}

// Only detaches; the caller must then delete the module or keep it.
bool CSndObject::RemoveModule(CSndModule* module)
{
    if (!module || module->owner != this)
        return false;
    m_modulesByKey.erase(module->key);
    // Several modules may share one order, so the entry is found by its pointer.
    for (auto it = m_modulesByOrder.begin(); it != m_modulesByOrder.end(); ++it)
        if (it->second == module) {
            m_modulesByOrder.erase(it);
            break;
        }
    module->owner = nullptr;
    return true;
}

void CSndObject::RemoveModuleByKey(DWORD key)
{
    if (CSndModule* const module = FindModule(key)) {
        RemoveModule(module);
        module->DeleteSelf();
    }
}

CSndModule* CSndObject::FindModule(DWORD key) const
{
    const auto found = m_modulesByKey.find(key);
    return found != m_modulesByKey.end() ? found->second : nullptr;
}

void CSndObject::DeleteAllModules()
{
    while (!m_modulesByKey.empty())
        RemoveModuleByKey(m_modulesByKey.begin()->first);
}

// One-shots without the keep flag are not saved, nor is a sound whose fade will stop it: bit 0 of
// a module's flags is the fade's stop option.
bool CSndObject::IsSaveable() const
{
    if (!(m_flags & (SND_FLAG_LOOP | SND_FLAG_KEEP)))
        return false;
    return std::none_of(m_modulesByKey.begin(), m_modulesByKey.end(),
                        [](const auto& entry) { return (entry.second->GetFlags() & 1) != 0; });
}

// The space to provide for WriteRecord and WriteModules. A fade takes 7 bytes for its kind part,
// 14 around its state and 16 for the state, 37 in all, which equals 12 + 25.
DWORD CSndObject::GetStateSize() const
{
    DWORD size = SOUND_OBJECT_RECORD_SIZE;
    for (const auto& [order, module] : m_modulesByOrder)
        size += module->GetStateSize() + SOUND_MODULE_RESERVE;
    return size;
}

// The layout must match the offsets in ReadRecord: seven 4-byte values, the label at 28, the
// module count at 60 and the CRC at 64, 66 bytes in all. A label of 32 or more characters is cut
// and has no terminator.
bool CSndObject::WriteRecord(ImageWriter& image) const
{
    WORD crc = 0;
    BYTE label[SOUND_LABEL_SIZE] = {};
    std::memcpy(label, m_label.data(), std::min(m_label.size(), SOUND_LABEL_SIZE));
    return WriteToMemory(&image.cursor, &image.remaining, kObjectTag, 4, &crc) && WriteDword(image, m_id, &crc) &&
           WriteDword(image, m_flags, &crc) && WriteDword(image, m_fileId, &crc) && WriteDword(image, m_param, &crc) &&
           WriteDword(image, static_cast<DWORD>(m_volume), &crc) && WriteDword(image, static_cast<DWORD>(m_pan), &crc) &&
           WriteToMemory(&image.cursor, &image.remaining, label, SOUND_LABEL_SIZE, &crc) &&
           WriteDword(image, static_cast<DWORD>(m_modulesByKey.size()), &crc) && WriteCrc(image, crc);
}

// Each module gets two parts with separate CRCs, so a reader can verify the letter and create the
// right class before reading the body.
bool CSndObject::WriteModules(ImageWriter& image) const
{
    for (const auto& [moduleKey, module] : m_modulesByKey) {
        WORD crc = 0;
        const BYTE letter = module->GetKindLetter();
        if (!WriteToMemory(&image.cursor, &image.remaining, kModuleTag, 4, &crc) ||
            !WriteToMemory(&image.cursor, &image.remaining, &letter, 1, &crc) || !WriteCrc(image, crc))
            return false;
        crc = 0;
        if (!WriteToMemory(&image.cursor, &image.remaining, kModuleBodyTag, 4, &crc) ||
            !WriteDword(image, moduleKey, &crc) || !WriteDword(image, module->order, &crc) ||
            !module->SaveState(image, &crc) || !WriteCrc(image, crc))
            return false;
    }
    return true;
}

HRESULT CSndObject::ReadRecord(CBoundedReader& image, DWORD* modules)
{
    const BYTE* record = nullptr;
    if (!image.Take(SOUND_OBJECT_RECORD_SIZE, &record))
        return ReportError(SRC_LOC, E_INVALID_DATA);
    // The CRC covers its own two stored bytes, so an intact record gives 0. It is checked before
    // any field is assigned, leaving the object unchanged on damage.
    if (Crc16(record, SOUND_OBJECT_RECORD_SIZE, nullptr) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    if (std::memcmp(record, kObjectTag, 4) != 0)
        return ReportError(SRC_LOC, E_FAIL);
    m_id = LoadLe32(record + 4);
    m_flags = LoadLe32(record + 8);
    m_fileId = LoadLe32(record + 12);
    m_param = LoadLe32(record + 16);
    m_volume = static_cast<LONG>(LoadLe32(record + 20));
    m_pan = static_cast<LONG>(LoadLe32(record + 24));
    const char* const label = reinterpret_cast<const char*>(record + 28);
    m_label.assign(label, strnlen(label, SOUND_LABEL_SIZE));
    *modules = LoadLe32(record + 60);
    return S_OK;
}

// Modules read before a failure stay attached and are deleted with the object.
HRESULT CSndObject::ReadModules(CBoundedReader& image, DWORD count)
{
    for (DWORD i = 0; i < count; ++i) {
        WORD crc = 0;
        BYTE tag[4];
        BYTE letter = 0;
        if (!ReadFromMemory(image, tag, 4, &crc) || !ReadFromMemory(image, &letter, 1, &crc))
            return ReportError(SRC_LOC, E_FAIL);
        if (std::memcmp(tag, kModuleTag, 4) != 0 || letter > CSndModule_FX_Fade::KIND_LETTER)
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        if (!CheckCrc(image, &crc))
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        if (!m_manager)
            return ReportError(SRC_LOC, E_OBJECT_MISSING);
        CSndModule* const module = m_manager->CreateModule(letter);
        if (!module)
            return ReportError(SRC_LOC, E_FAIL);
        crc = 0;
        DWORD moduleKey = 0;
        bool read = ReadFromMemory(image, tag, 4, &crc) &&
                    std::memcmp(tag, kModuleBodyTag, 4) == 0 && ReadDword(image, &moduleKey, &crc) &&
                    ReadDword(image, &module->order, &crc) && module->LoadState(image, &crc) && CheckCrc(image, &crc);
        // The module isn't attached yet when reading fails or its key is a duplicate, so it must
        // be deleted here.
        if (!read || !AddModule(moduleKey, module)) {
            module->DeleteSelf();
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        }
    }
    return S_OK;
}

void CSndObject::ShowMessage(const char* format, ...)
{
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    FormatReportText(text, sizeof text, format, arguments);
    va_end(arguments);
    if (m_message)
        m_message(text, m_messageUser);
}

}  // namespace AdvSound
