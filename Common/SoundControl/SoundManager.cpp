/*
 * Holds the adventure's sound objects and presets by id and turns them into a byte image and back.
 * A manager with a controller is live: its objects run as tasks. One without a controller is just
 * a saved image. TransferState moves state between the two sorts, and CSoundStack uses it to push
 * the live manager into a level and pop it back through SoundRestoreFilter. Restoring parses the
 * whole image first, then applies presets, then objects; restored objects stay paused until
 * ResumeAll. Register banks, types and creators before opening files or building modules.
 */
#include "Common/SoundControl/SoundManager.h"

#include <cstdio>
#include <cstring>

#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/SoundObjectScript.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/BoundedReader.h"
#include "Lib/app/CRC.h"
#include "Lib/app/File.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/SaveBlockIo.h"

AdvSound::CSndManager GlobalSoundManager;
AdvSound::CSoundStack g_SoundStack;

namespace AdvSound {

namespace {

// An image is a presets section followed by an objects section; the third tag heads the file block
// that carries one whole image.
constexpr BYTE kPresetsTag[4] = {'A', 'd', 'P', 'r'};
constexpr BYTE kObjectsTag[4] = {'A', 'd', 'v', 'O'};
constexpr BYTE kBlockTag[4] = {'A', 'd', 'v', 'M'};
// The kind is the top byte of a file id, which leaves room for 0 to 255.
constexpr DWORD kMaxKind = 256;

// A null name is made up from the pattern, so bank kind 3 becomes "Bank3". A given name must leave
// room for its terminator or it is refused.
bool CopyName(char* out, const char* name, const char* pattern, DWORD kind)
{
    if (!name) {
        std::snprintf(out, SOUND_REGISTRY_NAME_SIZE, pattern, kind);
        return true;
    }
    if (std::strlen(name) >= SOUND_REGISTRY_NAME_SIZE)
        return false;
    std::strcpy(out, name);
    return true;
}

// Advances the writer past the head, so calls must come in image order: presets head, preset
// records, objects head, object records.
bool WriteHeader(ImageWriter& image, const BYTE tag[4], DWORD count)
{
    BYTE bytes[SAVE_HEAD_SIZE];
    StoreBlockHead(bytes, tag, count);
    return WriteToMemory(&image.cursor, &image.remaining, bytes, SAVE_HEAD_SIZE, nullptr);
}

// The release of a task whose work is gone already.
int* ReleaseNothing(int* result, CTaskInfo*)
{
    return TaskAnswer(result, 0);
}

// The flag holds until ResumeAll clears it; an object without a task is left alone.
void Pause(CSndObject& object)
{
    if (CTaskInfo* const task = object.Task())
        task->SetFlags(task->Flags() | TASK_FLAG_PAUSED);
}

}  // namespace

// Owns what was parsed until the apply step moves it out; whatever is not taken over is freed with
// it.
struct CSndManager::ParsedImage {
    std::vector<std::unique_ptr<CSndObject>> presets;
    std::vector<std::unique_ptr<CSndObject>> objects;
};

CSndManager::~CSndManager()
{
    Release();
}

// A kind can be registered once; a second try is refused until Release empties the registry.
bool CSndManager::RegisterBank(DWORD kind, const char* name, BankOpenFunction open)
{
    SImageBankInfo info{};
    if (kind >= kMaxKind || !open || m_banks.count(kind) || !CopyName(info.name, name, "Bank%u", kind))
        return ReportError(SRC_LOC, false);
    info.open = open;
    m_banks.emplace(kind, info);
    return true;
}

bool CSndManager::RegisterType(DWORD kind, const char* name, StateFunction state)
{
    SSysStateInterfaceInfo info{};
    if (kind >= kMaxKind || !state || m_types.count(kind) || !CopyName(info.name, name, "Type%u", kind))
        return ReportError(SRC_LOC, false);
    info.state = state;
    m_types.emplace(kind, info);
    return true;
}

bool CSndManager::RegisterModuleCreator(BYTE letter, CSndModule::Creator creator)
{
    if (!creator || m_creators.count(letter))
        return ReportError(SRC_LOC, false);
    m_creators.emplace(letter, creator);
    return true;
}

const SImageBankInfo* CSndManager::FindBank(DWORD kind) const
{
    const auto found = m_banks.find(kind);
    return found != m_banks.end() ? &found->second : nullptr;
}

const SSysStateInterfaceInfo* CSndManager::FindType(DWORD kind) const
{
    const auto found = m_types.find(kind);
    return found != m_types.end() ? &found->second : nullptr;
}

const char* CSndManager::GetBankName(DWORD kind) const
{
    const SImageBankInfo* const bank = FindBank(kind);
    return bank ? bank->name : "not registered";
}

const char* CSndManager::GetTypeName(DWORD kind) const
{
    const SSysStateInterfaceInfo* const type = FindType(kind);
    return type ? type->name : "not registered";
}

// The state function takes a request code first: 0 asks the volume, 1 whether the kind is
// silenced, 2 sets the mute. An unregistered kind answers false here even when the machine has no
// sound.
bool CSndManager::IsKindSilenced(DWORD kind) const
{
    const SSysStateInterfaceInfo* const type = FindType(kind);
    if (!type)
        return false;
    return !SoundAvailable || type->state(1, 0) != 0;
}

void CSndManager::SetKindMute(DWORD kind, bool mute) const
{
    if (const SSysStateInterfaceInfo* const type = FindType(kind))
        type->state(2, mute ? 1 : 0);
}

int CSndManager::GetKindVolume(DWORD kind, DWORD param) const
{
    const SSysStateInterfaceInfo* const type = FindType(kind);
    return type ? type->state(0, param) : 0;
}

// Splits the file id into bank and number: 0x02000005 asks bank 2 for sound 5. The player is
// handed over stopped, with its loop request already set when the bank opens it.
HRESULT CSndManager::OpenByBank(DWORD fileId, COV* player, bool loop, char* description) const
{
    // Filled in first, so the caller has a printable text even if the bank is missing.
    if (description)
        std::strcpy(description, "???");
    if (!player)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A player still running has to finish its thread before the bank opens another sound on it.
    if (player->IsThreadRunning()) {
        player->Stop();
        player->WaitForThread();
    }
    const SImageBankInfo* const bank = FindBank(fileId >> 24);
    if (!bank)
        return ReportError(SRC_LOC, E_NOT_FOUND);
    player->SetLoopRequest(loop);
    const HRESULT hr = bank->open(fileId & 0xFFFFFF, player, description);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

CSndModule* CSndManager::CreateModule(BYTE letter) const
{
    const auto found = m_creators.find(letter);
    CSndModule* const module = found != m_creators.end() ? found->second(nullptr) : nullptr;
    if (!module)
        return ReportError(SRC_LOC, nullptr);
    // Stored on the module so that the function that made it can be found again from the module
    // itself.
    module->creator = found->second;
    return module;
}

std::string CSndManager::MakeTaskName(DWORD id, const std::string& label)
{
    char name[96];
    // A long label is cut so that the name fits 95 characters and the terminator.
    std::snprintf(name, sizeof name, "AdvSound-%u[\"%s\"]", id, label.c_str());
    return name;
}

// The object stays in the unique_ptr until AddObject succeeds, so a failure frees it. After the
// release the manager owns it, and DeleteObjectNow is what deletes it.
CSndObject* CSndManager::CreateObject(DWORD id, const char* label)
{
    if (!m_controller || m_objects.count(id))
        return ReportError(SRC_LOC, nullptr);
    auto object = std::make_unique<CSndObject>();
    object->SetId(id);
    object->SetLabel(label);
    if (FAILED(AddObject(object.get())))
        return nullptr;
    return object.release();
}

// Takes ownership only when it answers S_OK; on failure the caller still owns the object. The id
// must be free beforehand, because the map entry is overwritten without deleting an earlier
// object: CreateObject checks this, and ApplyObjects removes the live one first.
HRESULT CSndManager::AddObject(CSndObject* object)
{
    if (!object)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!m_controller)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    object->SetManager(this);
    const HRESULT hr = object->CreateTask(MakeTaskName(object->GetId(), object->GetLabel()).c_str());
    if (FAILED(hr))
        return hr;
    m_objects[object->GetId()] = object;
    // Ends a walk in progress: GetNextObject answers null until GetFirstObject starts again.
    m_cursorSet = false;
    CTaskInfo* const task = object->Task();
    HideTask(task);
    task->SetFlags(task->Flags() | TASK_FLAG_PERSISTENT);
    if (!m_controller->AddTask(nullptr, task)) {
        // Takes the entry back out, so the map does not point to an object the caller is about to
        // free.
        m_objects.erase(object->GetId());
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

CSndObject* CSndManager::FindObject(DWORD id) const
{
    const auto found = m_objects.find(id);
    return found != m_objects.end() ? found->second : nullptr;
}

CSndObject* CSndManager::GetFirstObject()
{
    m_cursorSet = !m_objects.empty();
    if (!m_cursorSet)
        return nullptr;
    // The cursor remembers an id rather than an iterator, so it cannot dangle when the map
    // changes.
    m_cursor = m_objects.begin()->first;
    return m_objects.begin()->second;
}

CSndObject* CSndManager::GetNextObject()
{
    if (!m_cursorSet)
        return nullptr;
    // Finds the first id above the cursor: with objects 3, 7 and 9 and the cursor at 3, this gives
    // 7.
    const auto next = m_objects.upper_bound(m_cursor);
    m_cursorSet = next != m_objects.end();
    if (!m_cursorSet)
        return nullptr;
    m_cursor = next->first;
    return next->second;
}

bool CSndManager::DeleteObject(CSndObject* object)
{
    // Comparing the pointer as well as the id refuses an object that merely shares its id with a
    // registered one.
    if (!object || FindObject(object->GetId()) != object)
        return false;
    DeleteObjectNow(object);
    return true;
}

void CSndManager::DeleteObjectNow(CSndObject* object)
{
    if (CTaskInfo* const task = object->Task()) {
        // The task is cut loose from the object before it ends. Otherwise its own release could
        // still reach the object that is deleted below.
        task->SetReleaseFunc(ReleaseNothing);
        task->SetWork(nullptr);
        EndTaskDetach(task);
    }
    // Another object may be registered under the same id; its entry has to stay.
    if (FindObject(object->GetId()) == object)
        m_objects.erase(object->GetId());
    m_cursorSet = false;
    delete object;
}

void CSndManager::DeleteAllObjects()
{
    // Starts from the beginning each time, because the call erases the entry and would invalidate
    // an iterator held here.
    while (!m_objects.empty())
        DeleteObjectNow(m_objects.begin()->second);
}

void CSndManager::DeleteAllPresets()
{
    m_presets.clear();
}

// Stops at the first failure, so later objects keep their former volume.
bool CSndManager::ApplyVolumeToAll()
{
    for (const auto& [id, object] : m_objects)
        if (!object->ApplyVolume())
            return ReportError(SRC_LOC, false);
    return true;
}

bool CSndManager::RestartPlayingObjects()
{
    for (const auto& [id, object] : m_objects)
        if (object->IsPlayRequested() && FAILED(object->Play()))
            return false;
    return true;
}

// A failed refresh does not stop the loop: the remaining objects are still refreshed and unpaused,
// and the first error is the one answered.
HRESULT CSndManager::ResumeAll()
{
    HRESULT first = S_OK;
    for (const auto& [id, object] : m_objects) {
        const HRESULT hr = object->Refresh();
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
        if (CTaskInfo* const task = object->Task())
            task->SetFlags(task->Flags() & ~TASK_FLAG_PAUSED);
    }
    return first;
}

// The tests let Initialize run again, since RegisterModuleCreator reports a letter that is already
// taken.
void CSndManager::RegisterBuiltInCreators()
{
    if (!m_creators.count(CSndModule_Null::KIND_LETTER))
        RegisterModuleCreator(CSndModule_Null::KIND_LETTER, CSndModule_Null::Create);
    if (!m_creators.count(CSndModule_FX_Fade::KIND_LETTER))
        RegisterModuleCreator(CSndModule_FX_Fade::KIND_LETTER, CSndModule_FX_Fade::Create);
}

// With `live` false the manager becomes a plain saved state holding an empty image, and the
// controller argument is ignored. With it true a controller is required.
HRESULT CSndManager::Initialize(CTaskController* controller, bool live)
{
    m_cursorSet = false;
    if (!live) {
        m_controller = nullptr;
        return ClearSavedState();
    }
    if (!controller)
        return ReportError(SRC_LOC, E_INVALIDARG);
    RegisterBuiltInCreators();
    m_controller = controller;
    return S_OK;
}

// A saved state hands out a copy of its image. A live manager measures first, then writes into a
// buffer of that size, so the size functions must not answer less than the write functions
// produce.
HRESULT CSndManager::SaveImage(std::vector<BYTE>* image)
{
    if (!m_controller) {
        *image = m_image;
        return S_OK;
    }
    DWORD size = SOUND_EMPTY_IMAGE_SIZE;
    DWORD saved = 0;
    for (const auto& [id, preset] : m_presets)
        size += preset->GetStateSize();
    for (const auto& [id, object] : m_objects)
        if (object->IsSaveable()) {
            size += object->GetStateSize();
            // This count goes into the objects head, so the loop that writes the records has to
            // apply the same IsSaveable test.
            ++saved;
        }
    image->assign(size, 0);
    ImageWriter writer{image->data(), size};
    bool ok = WriteHeader(writer, kPresetsTag, static_cast<DWORD>(m_presets.size()));
    for (const auto& [id, preset] : m_presets)
        ok = ok && preset->WriteRecord(writer) && preset->WriteModules(writer);
    ok = ok && WriteHeader(writer, kObjectsTag, saved);
    for (const auto& [id, object] : m_objects)
        if (object->IsSaveable())
            ok = ok && object->WriteRecord(writer) && object->WriteModules(writer);
    if (!ok)
        return ReportError(SRC_LOC, E_FAIL);
    // Cuts off what the records did not use: 500 bytes measured with 20 remaining leaves an image
    // of 480.
    image->resize(size - writer.remaining);
    return S_OK;
}

// Reads one head and its records into `out`. A failure may leave some records there, but they
// belong to the parsed copy and not to the manager.
HRESULT CSndManager::ParseSection(CBoundedReader& reader, const BYTE tag[4], bool presets, bool checkIds,
                                  std::vector<std::unique_ptr<CSndObject>>* out)
{
    WORD crc = 0;
    BYTE header[8];
    if (!ReadFromMemory(reader, header, 8, &crc))
        return ReportError(SRC_LOC, E_FAIL);
    BYTE stored[2];
    if (!ReadFromMemory(reader, stored, 2, &crc))
        return ReportError(SRC_LOC, E_FAIL);
    // The stored CRC was folded in after the 8 bytes it covers, so an intact head brings the sum
    // to 0.
    if (std::memcmp(header, tag, 4) != 0 || crc != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // With 660 bytes left, a count of 10 passes the test below and 11 is refused.
    const DWORD count = LoadLe32(header + 4);
    // Every record takes at least its 66 bytes: a count beyond them is damage.
    if (count > reader.Left() / SOUND_OBJECT_RECORD_SIZE)
        return ReportError(SRC_LOC, E_INVALID_DATA);
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CSndObject> object =
            presets ? std::make_unique<CPresetModuleSet>() : std::make_unique<CSndObject>();
        object->SetManager(this);
        DWORD modules = 0;
        HRESULT hr = object->ReadRecord(reader, &modules);
        if (SUCCEEDED(hr))
            hr = object->ReadModules(reader, modules);
        if (FAILED(hr))
            return hr;
        // Needed when no filter is given, since the objects are then added by id straight after
        // one another. The test compares within one section, so a preset and an object may share
        // an id.
        if (checkIds) {
            for (const std::unique_ptr<CSndObject>& earlier : *out)
                if (earlier->GetId() == object->GetId())
                    return ReportError(SRC_LOC, E_INVALID_DATA);
        }
        out->push_back(std::move(object));
    }
    return S_OK;
}

HRESULT CSndManager::ParseImage(const std::vector<BYTE>& image, bool checkIds, ParsedImage* parsed)
{
    // A section head takes 10 bytes, so a shorter image cannot hold even the first one.
    if (image.size() <= 9)
        return ReportError(SRC_LOC, E_INVALID_DATA);
    CBoundedReader reader(image.data(), static_cast<DWORD>(image.size()));
    HRESULT hr = ParseSection(reader, kPresetsTag, true, checkIds, &parsed->presets);
    if (SUCCEEDED(hr))
        hr = ParseSection(reader, kObjectsTag, false, checkIds, &parsed->objects);
    return hr;
}

// Without a filter the stored presets replace the old ones. With one, the filter gets the live and
// the stored preset of an id and answers which to keep; null drops both. Live presets without a
// stored twin are offered afterwards with a null `stored`.
void CSndManager::ApplyPresets(std::vector<std::unique_ptr<CSndObject>>& parsed, RestoreFilter filter, void* user)
{
    if (!filter) {
        m_presets.clear();
        for (std::unique_ptr<CSndObject>& preset : parsed)
            m_presets[preset->GetId()] = std::move(preset);
        return;
    }
    for (auto& [id, preset] : m_presets)
        preset->mark = false;
    for (std::unique_ptr<CSndObject>& stored : parsed) {
        const auto found = m_presets.find(stored->GetId());
        CSndObject* const live = found != m_presets.end() ? found->second.get() : nullptr;
        CSndObject* const kept = filter(this, 0, live, stored.get(), user);
        if (kept && kept == live) {
            live->mark = true;
        } else if (kept && kept == stored.get()) {
            stored->mark = true;
            // Moving into the map slot also destroys the live preset that had this id.
            m_presets[stored->GetId()] = std::move(stored);
        } else if (live) {
            m_presets.erase(found);
        }
    }
    // The mark means already decided, so marked presets skip the second filter call. Marks are
    // cleared here for the next restore.
    for (auto it = m_presets.begin(); it != m_presets.end();) {
        if (!it->second->mark && !filter(this, 0, it->second.get(), nullptr, user))
            it = m_presets.erase(it);
        else
            (it++)->second->mark = false;
    }
}

// Follows the same filter rules as ApplyPresets, but each object also has a task to create or end.
// A failure part of the way through returns at once and leaves the changes made so far.
HRESULT CSndManager::ApplyObjects(std::vector<std::unique_ptr<CSndObject>>& parsed, RestoreFilter filter, void* user)
{
    if (!filter) {
        DeleteAllObjects();
        for (std::unique_ptr<CSndObject>& stored : parsed) {
            const HRESULT hr = AddObject(stored.get());
            if (FAILED(hr))
                return hr;
            // The map already holds the object, so the unique_ptr lets go of it here; keeping it
            // would delete the object twice.
            Pause(*stored.release());
        }
        return S_OK;
    }
    for (auto& [id, object] : m_objects)
        object->mark = false;
    for (std::unique_ptr<CSndObject>& stored : parsed) {
        CSndObject* const live = FindObject(stored->GetId());
        CSndObject* const kept = filter(this, 1, live, stored.get(), user);
        if (kept && kept == live) {
            live->mark = true;
        } else if (kept && kept == stored.get()) {
            // The live twin goes first, because AddObject needs the id to be free.
            if (live)
                DeleteObjectNow(live);
            const HRESULT hr = AddObject(stored.get());
            if (FAILED(hr))
                return hr;
            stored.release()->mark = true;
        } else if (live) {
            DeleteObjectNow(live);
        }
    }
    // Collected before deleting, since DeleteObjectNow erases from the map this loop walks
    // through.
    std::vector<CSndObject*> unmarked;
    for (const auto& [id, object] : m_objects)
        if (!object->mark)
            unmarked.push_back(object);
    for (CSndObject* const object : unmarked)
        if (!filter(this, 1, object, nullptr, user))
            DeleteObjectNow(object);
    for (const auto& [id, object] : m_objects) {
        // Kept objects are paused along with the restored ones, so that ResumeAll can start them
        // together.
        Pause(*object);
        object->mark = false;
    }
    return S_OK;
}

HRESULT CSndManager::ApplyImage(ParsedImage& parsed, RestoreFilter filter, void* user)
{
    ApplyPresets(parsed.presets, filter, user);
    return ApplyObjects(parsed.objects, filter, user);
}

// A saved state keeps the bytes as they come; they are parsed when a live manager takes them over.
HRESULT CSndManager::LoadImage(const std::vector<BYTE>& image, RestoreFilter filter, void* user)
{
    if (!m_controller) {
        m_image = image;
        return S_OK;
    }
    // The whole image is read and checked before anything live changes.
    ParsedImage parsed;
    const HRESULT hr = ParseImage(image, filter == nullptr, &parsed);
    if (FAILED(hr))
        return hr;
    return ApplyImage(parsed, filter, user);
}

// Builds the smallest valid image, two heads with a count of 0. A live manager is refused, as its
// state is in its objects.
HRESULT CSndManager::ClearSavedState()
{
    if (m_controller)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    m_image.assign(SOUND_EMPTY_IMAGE_SIZE, 0);
    ImageWriter writer{m_image.data(), SOUND_EMPTY_IMAGE_SIZE};
    WriteHeader(writer, kPresetsTag, 0);
    WriteHeader(writer, kObjectsTag, 0);
    return S_OK;
}

// One side has to be live and the other a saved state. A live manager loads the other's image,
// with or without a filter; a saved state takes an image of the other and allows no filter. Two of
// the same sort are refused.
HRESULT CSndManager::TransferState(CSndManager* other, RestoreFilter filter, void* user)
{
    if (!other || other == this)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (m_controller) {
        if (other->m_controller)
            return ReportError(SRC_LOC, E_FAIL);
        return LoadImage(other->m_image, filter, user);
    }
    if (filter || !other->m_controller)
        return ReportError(SRC_LOC, E_FAIL);
    return other->SaveImage(&m_image);
}

// Writes a head with the image size, the image, and a CRC over the tag and the image. The size is
// not in that second CRC because the head carries its own.
HRESULT CSndManager::WriteAdvmBlock(IRWFile* file)
{
    std::vector<BYTE> image;
    HRESULT hr = SaveImage(&image);
    if (FAILED(hr))
        return hr;
    BYTE header[SAVE_HEAD_SIZE];
    StoreBlockHead(header, kBlockTag, static_cast<DWORD>(image.size()));
    WORD crc = 0;
    Crc16(kBlockTag, 4, &crc);
    Crc16(image.data(), image.size(), &crc);
    BYTE tail[2];
    StoreBlockCrc(tail, crc);
    hr = file->Write(header, sizeof header);
    if (SUCCEEDED(hr) && !image.empty())
        hr = file->Write(image.data(), static_cast<DWORD>(image.size()));
    if (SUCCEEDED(hr))
        hr = file->Write(tail, sizeof tail);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return S_OK;
}

HRESULT CSndManager::ReadAdvmBlock(IRFile* file, RestoreFilter filter, void* user)
{
    // A filter compares with live objects, and a saved state has none.
    if (!m_controller && filter)
        return ReportError(SRC_LOC, E_FAIL);
    BYTE header[SAVE_HEAD_SIZE];
    HRESULT hr = file->Read(header, sizeof header);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    if (std::memcmp(header, kBlockTag, 4) != 0 || Crc16(header, sizeof header, nullptr) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    const DWORD length = LoadLe32(header + 4);
    ULONGLONG size = 0;
    ULONGLONG position = 0;
    // Checked before the buffer is allocated, so a damaged length cannot ask for more than the
    // file holds. At position 100, a length of 50 needs a file of 152 bytes, the last two being
    // the CRC. The sum is 64-bit and cannot wrap.
    if (FAILED(file->GetSize(&size)) || FAILED(file->GetPosition(&position)) || position + length + 2 > size)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    std::vector<BYTE> image(length);
    BYTE tail[2];
    if (length > 0)
        hr = file->Read(image.data(), length);
    if (SUCCEEDED(hr))
        hr = file->Read(tail, sizeof tail);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    WORD crc = 0;
    Crc16(kBlockTag, 4, &crc);
    Crc16(image.data(), image.size(), &crc);
    // Folding the stored CRC into the sum gives 0 when tag and image are intact.
    if (Crc16(tail, 2, &crc) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    if (!m_controller) {
        DeleteAllObjects();
        DeleteAllPresets();
        m_image = std::move(image);
        return S_OK;
    }
    // Damage anywhere in the block leaves the running sounds as they were.
    ParsedImage parsed;
    hr = ParseImage(image, filter == nullptr, &parsed);
    if (FAILED(hr))
        return hr;
    // The old sounds are gone before the filter runs, so unlike in LoadImage it is not offered any
    // sound that was playing.
    DeleteAllObjects();
    DeleteAllPresets();
    return ApplyImage(parsed, filter, user);
}

void CSndManager::ReleaseImage()
{
    m_image.clear();
    // Clearing alone keeps the capacity; this asks for the memory back.
    m_image.shrink_to_fit();
}

// Empties the registries too. Initialize brings back just the two built-in creators, so banks,
// types and other creators have to be registered again.
void CSndManager::Release()
{
    DeleteAllPresets();
    DeleteAllObjects();
    ReleaseImage();
    m_types.clear();
    m_banks.clear();
    m_creators.clear();
    m_controller = nullptr;
}

namespace {

constexpr BYTE kStackTag[4] = {'A', 'S', 'S', 'k'};

// Picks the sound that survives a restore and sets its volume on the way. A live sound that is
// playing wins over its stored twin and plays on untouched.
CSndObject* SoundRestoreChoose(DWORD time, CSndManager* manager, CSndObject* live, CSndObject* stored, DWORD keep)
{
    // A stopped sound only waits for its task to end it: its stored twin comes back in its place.
    if (live && stored && !live->IsPlayRequested())
        live = nullptr;
    if (live) {
        if (!stored && !keep) {
            // Without a time the sound stops at once rather than playing on.
            if (time == 0 || FAILED(FadeSoundTo(manager, live, time, 0, true)))
                live->Stop(false);
        }
        // Returned even when it is fading out or stopped; a null would make ApplyObjects delete it
        // before the fade could be heard.
        return live;
    }
    if (stored) {
        // Without a time the restored sound starts at the full level.
        if (time == 0 || FAILED(FadeSoundTo(manager, stored, time, 256, false)))
            stored->SetVolume(256);
        return stored;
    }
    return nullptr;
}

}  // namespace

// Decides for BGM and SE objects whose restore flag is set. Presets, voices and kinds not asked
// for get null, so they are dropped from the live manager and not brought back.
CSndObject* SoundRestoreFilter(CSndManager* manager, int section, CSndObject* live, CSndObject* stored, void* user)
{
    if (!live && !stored)
        return ReportError(SRC_LOC, nullptr);
    if (section != 1)
        return nullptr;
    const auto* const request = static_cast<const SoundRestoreRequest*>(user);
    const DWORD kind = (live ? live : stored)->GetKind();
    if (kind == SOUND_KIND_BGM && (request->flags & (SOUND_RESTORE_BGM | SOUND_RESTORE_BOTH)))
        return SoundRestoreChoose(request->time, manager, live, stored,
                                  request->flags & (SOUND_KEEP_BGM | SOUND_KEEP_BOTH));
    if (kind == SOUND_KIND_SE && (request->flags & (SOUND_RESTORE_SE | SOUND_RESTORE_BOTH)))
        return SoundRestoreChoose(request->time, manager, live, stored,
                                  request->flags & (SOUND_KEEP_SE | SOUND_KEEP_BOTH));
    // BGM and SE have already returned when this flag is set, so just another kind gets here.
    if (request->flags & SOUND_RESTORE_BOTH)
        ReportError(SRC_LOC);
    return nullptr;
}

// The level managers are made once and kept; Clear empties them without destroying them.
CSoundStack::CSoundStack()
{
    for (std::unique_ptr<CSndManager>& level : m_levels)
        level = std::make_unique<CSndManager>();
}

CSoundStack::~CSoundStack()
{
    Release();
}

// Turns each level into a saved state. The manager pointer is borrowed: the stack does not delete
// it.
HRESULT CSoundStack::Initialize(CSndManager* manager)
{
    if (!manager)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (std::unique_ptr<CSndManager>& level : m_levels) {
        const HRESULT hr = level->Initialize(nullptr, false);
        if (FAILED(hr))
            return ReportError(SRC_LOC, hr);
    }
    m_depth = 0;
    m_manager = manager;
    return S_OK;
}

// Copies the state of the manager, which goes on playing. At depth 2 the copy goes to m_levels[2]
// and the depth becomes 3; a failure leaves the depth as it was.
HRESULT CSoundStack::Push()
{
    if (!m_manager)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (m_depth >= MAX_DEPTH)
        return ReportError(SRC_LOC, E_FAIL);
    const HRESULT hr = m_levels[m_depth]->TransferState(m_manager, nullptr, nullptr);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    ++m_depth;
    return S_OK;
}

HRESULT CSoundStack::Pop(DWORD flags, DWORD time)
{
    if (!m_manager)
        return E_OBJECT_MISSING;
    if (m_depth == 0)
        return ReportError(SRC_LOC, E_NO_MORE_ITEMS);
    SoundRestoreRequest request{flags, time};
    // Reads the top level, at index m_depth - 1, and lets the flags choose which kinds come back.
    HRESULT hr = m_manager->TransferState(m_levels[m_depth - 1].get(), SoundRestoreFilter, &request);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    // Lowered after the transfer has succeeded, so a failed transfer leaves the level on the
    // stack.
    --m_depth;
    if (m_manager->IsLive()) {
        // The restore left the objects paused; without this call they would stay silent.
        hr = m_manager->ResumeAll();
        if (FAILED(hr))
            return ReportError(SRC_LOC, hr);
    }
    return S_OK;
}

// Frees the images as well as the depth, so the levels hold no saved state until a Push or Read
// fills them.
void CSoundStack::Clear()
{
    for (std::unique_ptr<CSndManager>& level : m_levels) {
        level->DeleteAllPresets();
        level->DeleteAllObjects();
        level->ReleaseImage();
    }
    m_depth = 0;
}

void CSoundStack::Release()
{
    Clear();
}

// Writes the depth and then the used levels from the bottom up, the order in which Read expects
// them. The first failure ends the loop.
HRESULT CSoundStack::Write(HANDLE handle)
{
    CRWFile file(handle);
    BYTE header[SAVE_HEAD_SIZE];
    StoreBlockHead(header, kStackTag, m_depth);
    HRESULT hr = file.Write(header, sizeof header);
    for (DWORD i = 0; SUCCEEDED(hr) && i < m_depth; ++i)
        hr = m_levels[i]->WriteAdvmBlock(&file);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    return S_OK;
}

HRESULT CSoundStack::Read(HANDLE handle)
{
    CRWFile file(handle);
    BYTE header[SAVE_HEAD_SIZE];
    HRESULT hr = file.Read(header, sizeof header);
    if (FAILED(hr))
        return ReportError(SRC_LOC, hr);
    const DWORD depth = LoadLe32(header + 4);
    // The depth limit keeps the level index below inside its array.
    if (std::memcmp(header, kStackTag, 4) != 0 || depth > MAX_DEPTH || Crc16(header, sizeof header, nullptr) != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // The levels are read aside and swapped in whole, so that a damaged level changes nothing.
    std::unique_ptr<CSndManager> levels[MAX_DEPTH];
    for (DWORD i = 0; i < MAX_DEPTH; ++i) {
        levels[i] = std::make_unique<CSndManager>();
        // Gives the levels above the stored depth an empty image, and makes the used ones saved
        // states before their block is read.
        levels[i]->Initialize(nullptr, false);
        if (i < depth && FAILED(levels[i]->ReadAdvmBlock(&file, nullptr, nullptr)))
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
    }
    for (DWORD i = 0; i < MAX_DEPTH; ++i)
        m_levels[i] = std::move(levels[i]);
    m_depth = depth;
    return S_OK;
}

}  // namespace AdvSound
