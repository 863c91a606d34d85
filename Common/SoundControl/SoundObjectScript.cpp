/*
 * Turns sound numbers into pack files and entries, answers on/off and volume questions for four
 * sound kinds, and plays, stops and fades sound objects. The Open and SettingsState functions are
 * callbacks that RegisterSoundBanks and RegisterSoundTypes hand to the manager. PlaySound finds or
 * creates the object for an id, brings it up to date, sets its volume at once or through
 * FadeSoundTo, and then starts it. StopSound and StopSoundKind stop an object at once or let a
 * fade to 0 do it. A fade is a module under SOUND_FADE_KEY, so removing that key ends it.
 */
#include "Common/SoundControl/SoundObjectScript.h"

#include <cstdio>

#include "Common/AppFolders.h"
#include "Common/GameConstString.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/VoicePlaybackFade.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Platform/Kernel/HostPath.h"

namespace AdvSound {

namespace {

// Flag numbers in the system settings. CG voices have no flag of their own and use the voice one.
constexpr UINT kBgmSwitch = 0;
constexpr UINT kSeSwitch = 1;
constexpr UINT kVoiceSwitch = 2;

// Builds the path from the folder and the pattern, describes it and opens the entry.
HRESULT OpenPackEntry(COV* player, char* description, LPCSTR folder, LPCSTR pattern, int fileNumber,
                      DWORD entry, DWORD described, HRESULT failure)
{
    if (!player)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char path[MAX_PATH];
    // The pattern receives the folder first and the file number second. A pattern with a single
    // conversion, such as the one for CG voices, ignores the number, which is why its callers pass
    // 0.
    std::snprintf(path, sizeof path, pattern, folder, fileNumber);
    // The boxes and the log show the path as the system spells it.
    if (description)
        std::snprintf(description, SOUND_DESCRIPTION_SIZE, "%s(%u)", ShownPathFromGamePath(path).c_str(), described);
    if (player->Open(path, entry) != 0)
        return ReportError(SRC_LOC, failure);
    return S_OK;
}

// The stored flag means "off": operation 1 answers 1 when it is clear, and operation 2 sets it for
// argument 0 and clears it for anything else. Operation 0 hands back the volume the caller has
// worked out, without looking at the flag.
int SwitchState(UINT bit, int operation, DWORD argument, int volume)
{
    switch (operation) {
    case 0:
        return volume;
    case 1:
        return g_SystemInf.IsSoundFlagSet(bit) ? 0 : 1;
    case 2:
        g_SystemInf.SetSoundFlag(bit, argument == 0);
        return 0;
    default:
        return 0;
    }
}

}  // namespace

HRESULT OpenBgmFile(DWORD selector, COV* player, char* description)
{
    return OpenPackEntry(player, description, GetAppFolder(AppFolder::HdData), GetGameConstString(GCS_SOUND_LIST), 0,
                         selector, selector, E_FAIL);
}

HRESULT OpenSeFile(DWORD selector, COV* player, char* description)
{
    // The selector holds the file number above the low 8 bits and the entry in them: 0x0305 opens
    // entry 5 of file 3. The description then shows 3, the file, not the entry.
    return OpenPackEntry(player, description, GetAppFolder(AppFolder::HdData),
                         GetGameConstString(GCS_NUMBERED_SOUND_LIST), static_cast<int>(selector >> 8),
                         selector & 0xFF, selector >> 8, E_FAIL);
}

HRESULT OpenVoiceFile(DWORD selector, COV* player, char* description)
{
    return OpenPackEntry(player, description, GetAppFolder(AppFolder::CdVoice), GetGameConstString(GCS_VOICE_FOLDER),
                         static_cast<int>(selector >> 8), selector & 0xFF, selector >> 8, E_FAIL);
}

HRESULT OpenCgVoiceFile(DWORD selector, COV* player, char* description)
{
    return OpenPackEntry(player, description, GetAppFolder(AppFolder::HdData), "%scgv.bin", 0, selector, selector,
                         E_FAIL);
}

int BgmSettingsState(int operation, DWORD argument)
{
    // The level is lowered here while voices hold the music down, so whoever asks for the BGM
    // volume gets the ducked value.
    const int volume = operation == 0 ? DuckBgmVolume(g_SystemInf.GetVolume(0)) : 0;
    return SwitchState(kBgmSwitch, operation, argument, volume);
}

int SeSettingsState(int operation, DWORD argument)
{
    return SwitchState(kSeSwitch, operation, argument, operation == 0 ? g_SystemInf.GetVolume(1) : 0);
}

int VoiceSettingsState(int operation, DWORD argument)
{
    int volume = 0;
    // For operation 0 the argument is a character, for operation 2 it is the new switch state. The
    // character's volume scales the voice volume: 200 with a character at 128 gives 200 * 128 /
    // 255 = 100. A character that is switched off gives 0.
    if (operation == 0 && g_SystemInf.IsCharacterVoiceEnabled(argument))
        volume = g_SystemInf.GetVolume(2) * g_SystemInf.GetCharacterVolume(argument) / 255;
    return SwitchState(kVoiceSwitch, operation, argument, volume);
}

// Shares the voice switch, so operation 2 here also changes what VoiceSettingsState answers. No
// character scaling is applied.
int CgVoiceSettingsState(int operation, DWORD argument)
{
    return SwitchState(kVoiceSwitch, operation, argument, operation == 0 ? g_SystemInf.GetVolume(2) : 0);
}

// Starts from the volume the object has now, so a fade that replaces a running one goes on without
// a jump. A time of 0 is refused; callers that want an immediate change set the volume or stop the
// object themselves.
HRESULT FadeSoundTo(CSndManager* manager, CSndObject* object, DWORD time, LONG volume, bool stopAtEnd)
{
    if (!manager || !object || time == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The old fade has to go first, or it would still occupy the key and drive the same volume.
    object->RemoveModuleByKey(SOUND_FADE_KEY);
    CSndModule* const module = manager->CreateModule(CSndModule_FX_Fade::KIND_LETTER);
    if (!module)
        return ReportError(SRC_LOC, E_FAIL);
    if (!object->AddModule(SOUND_FADE_KEY, module)) {
        // The object did not take the module, so it still belongs to this function and must be
        // deleted here.
        module->DeleteSelf();
        return ReportError(SRC_LOC, E_FAIL);
    }
    // The cast holds because the module was created with this class's own KIND_LETTER.
    auto* const fade = static_cast<CSndModule_FX_Fade*>(module);
    fade->begin = object->GetVolume();
    fade->end = volume;
    fade->time = time;
    fade->options = stopAtEnd ? CSndModule_FX_Fade::OPTION_STOP : 0;
    return fade->Start();
}

bool HasSoundFade(CSndManager* manager, CSndObject* object)
{
    if (!manager || !object)
        return ReportError(SRC_LOC, false);
    return object->FindModule(SOUND_FADE_KEY) != nullptr;
}

HRESULT PlaySound(CSndManager* manager, DWORD id, DWORD fileId, DWORD param, DWORD time, LONG volume, bool loop)
{
    if (!manager)
        return ReportError(SRC_LOC, 0);
    // Only the upper end is limited: 300 becomes 256, a negative value passes through.
    volume = std::min<LONG>(volume, 256);
    CSndObject* object = manager->FindObject(id);
    // An object whose task has ended goes with that task's release: a new one plays instead.
    if (object && !IsTaskActive(object->Task())) {
        manager->DeleteObject(object);
        object = nullptr;
    }
    // Setters run only for values that differ, so repeating a call with the same arguments touches
    // just the volume and the playback.
    if (object) {
        if (object->GetFileId() != fileId)
            object->SetFileId(fileId);
        if (object->GetParam() != param)
            object->SetParam(param);
        if (object->IsLoop() != loop)
            object->SetLoop(loop);
    } else {
        char label[64];
        // The top byte of the id is the kind, the rest the number minus one: MakeSoundId(2, 6) is
        // 0x02000005 and is labelled with the bank name and 5.
        std::snprintf(label, sizeof label, "%s-%u", manager->GetBankName(id >> 24), id & 0xFFFFFF);
        object = manager->CreateObject(id, label);
        if (!object)
            return ReportError(SRC_LOC, 0);
        object->SetFileId(fileId);
        object->SetParam(param);
        object->SetLoop(loop);
        // A new object starts silent, because FadeSoundTo takes the current volume as its starting
        // point.
        object->SetVolume(0);
        object->SetPan(0);
        const HRESULT hr = object->Refresh();
        if (FAILED(hr))
            return hr;
    }
    if (time != 0) {
        const HRESULT hr = FadeSoundTo(manager, object, time, volume, false);
        if (FAILED(hr))
            return hr;
    } else {
        // A fade still running would overwrite the volume set on the next line.
        object->RemoveModuleByKey(SOUND_FADE_KEY);
        object->SetVolume(volume);
    }
    return object->Play();
}

HRESULT StopSound(CSndManager* manager, DWORD id, DWORD time)
{
    if (!manager)
        return ReportError(SRC_LOC, 0);
    CSndObject* const object = manager->FindObject(id);
    // An id without an object answers 1 like a completed stop, so FAILED() does not fire for a
    // sound that is not there.
    if (!object)
        return 1;
    if (time != 0) {
        const HRESULT hr = FadeSoundTo(manager, object, time, 0, true);
        if (FAILED(hr))
            return hr;
    } else {
        object->Stop(false);
    }
    return 1;
}

HRESULT StopSoundKind(CSndManager* manager, DWORD kind, DWORD time)
{
    if (!manager)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The manager remembers the position of this walk, since GetNextObject takes no argument. Code
    // added to the loop must not start another walk on the same manager.
    for (CSndObject* object = manager->GetFirstObject(); object; object = manager->GetNextObject()) {
        if (object->GetKind() != kind)
            continue;
        if (time == 0) {
            object->Stop(false);
        } else {
            const HRESULT hr = FadeSoundTo(manager, object, time, 0, true);
            // The first fade that fails ends the walk, and objects after it are left as they were.
            if (FAILED(hr))
                return ReportError(SRC_LOC, hr);
        }
    }
    return S_OK;
}

}  // namespace AdvSound

bool RegisterSoundBanks(AdvSound::CSndManager* manager)
{
    using namespace AdvSound;
    if (!manager)
        return ReportError(SRC_LOC, false);
    // The chain stops at the first refusal; banks registered before it are not withdrawn here.
    if (!manager->RegisterBank(SOUND_KIND_BGM, "BGM", OpenBgmFile) ||
        !manager->RegisterBank(SOUND_KIND_SE, "SE", OpenSeFile) ||
        !manager->RegisterBank(SOUND_KIND_VOICE, "Voice", OpenVoiceFile) ||
        !manager->RegisterBank(SOUND_KIND_CGVOICE, "CgVoice", OpenCgVoiceFile)) {
        return ReportError(SRC_LOC, false);
    }
    return true;
}

bool RegisterSoundTypes(AdvSound::CSndManager* manager)
{
    using namespace AdvSound;
    if (!manager)
        return ReportError(SRC_LOC, false);
    // Uses the same kinds and names as the banks, but supplies the switch and volume callbacks
    // instead of the openers.
    if (!manager->RegisterType(SOUND_KIND_BGM, "BGM", BgmSettingsState) ||
        !manager->RegisterType(SOUND_KIND_SE, "SE", SeSettingsState) ||
        !manager->RegisterType(SOUND_KIND_VOICE, "Voice", VoiceSettingsState) ||
        !manager->RegisterType(SOUND_KIND_CGVOICE, "CgVoice", CgVoiceSettingsState)) {
        return ReportError(SRC_LOC, false);
    }
    return true;
}
