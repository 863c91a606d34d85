// The saved state of the display objects: the blob of preset sets and saved
// objects, and the "AdvM" block that carries it in a slot file.

#include "Common/AdvObject/AdvObjectManager.h"

#include <cstring>
#include <memory>
#include <new>

#include "Common/AdvObject/AdvImageBuffer.h"
#include "Common/AdvObject/AdvObject.h"
#include "Common/AdvObject/AdvPresetModule.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"
#include "Platform/Kernel/Kernel.h"

namespace AdvObject {

namespace {

constexpr char kPresetTag[] = "AdPr";
constexpr char kObjectTag[] = "AdvO";
constexpr char kBlockTag[] = "AdvM";
// Four bytes of tag, four of count and two of CRC.
constexpr DWORD kHeaderSize = 10;

// Writes the four tag letters without their terminator, the count in little-endian order and a CRC
// over these eight bytes. A count of 3 is stored as 03 00 00 00.
HRESULT WriteHeader(BYTE** cursor, DWORD* remaining, const char* tag, DWORD count)
{
    BYTE bytes[8];
    std::memcpy(bytes, tag, 4);
    StoreLe32(bytes + 4, count);
    WORD crc = 0;
    if (!WriteToMemory(cursor, remaining, bytes, sizeof bytes, &crc))
        return ReportError(SRC_LOC, E_FAIL);
    return WriteCrcWord(cursor, remaining, crc);
}

// Reads a header: a short read or a wrong tag gives `refusal`, a bad CRC 0x8007049C.
HRESULT ReadHeader(const BYTE** cursor, DWORD* remaining, const char* tag, DWORD* count, HRESULT refusal)
{
    BYTE bytes[8];
    WORD crc = 0;
    if (!ReadFromMemory(cursor, remaining, bytes, sizeof bytes, &crc) || std::memcmp(bytes, tag, 4) != 0)
        return ReportError(SRC_LOC, refusal);
    *count = LoadLe32(bytes + 4);
    // The count has been stored by now even if the CRC turns out wrong, so callers may use it only
    // when this succeeds.
    return CheckCrcWord(cursor, remaining, &crc);
}

// The record goes first because it carries the module count that reading needs before it can load
// the modules.
HRESULT WriteObject(BYTE** cursor, DWORD* remaining, const CObject& object)
{
    if (const HRESULT hr = object.WriteObjcRecord(cursor, remaining); FAILED(hr))
        return hr;
    return object.WriteModules(cursor, remaining);
}

// Reads one object record into a fresh object of type T bound to the manager.
template <class T>
HRESULT ReadObject(const BYTE** cursor, DWORD* remaining, CManager* manager, DWORD stateBits,
                   std::vector<std::unique_ptr<T>>& read)
{
    // The unique_ptr frees the half-read object on each early return below.
    std::unique_ptr<T> object(new (std::nothrow) T);
    if (!object)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    object->SetStateFlags(stateBits);
    DWORD modules = 0;
    if (const HRESULT hr = object->ReadObjcRecord(cursor, remaining, &modules); FAILED(hr))
        return hr;
    // AddPreset and RegisterObject do not compare ids, so duplicates are turned away here. The
    // comparison covers one kind at a time: a preset and an object may have the same id.
    for (const std::unique_ptr<T>& other : read) {
        if (other->GetId() == object->GetId())
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
    }
    // The read cell id belongs to no block of this run; the cells are placed again at the recorded position.
    object->MutableProperties().cellId = CImageBuffer::kNoCells;
    // Bound before LoadModules, so that loading can reach the manager and its module creators
    // through the object.
    object->SetManager(manager);
    if (const HRESULT hr = object->LoadModules(cursor, remaining, modules); FAILED(hr))
        return hr;
    // If push_back cannot allocate, the object still belongs to the local pointer and is freed on
    // return.
    try {
        read.push_back(std::move(object));
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    return S_OK;
}

}  // namespace

// Works in two passes over the lists, adding up sizes and then writing into a buffer of exactly
// that size. The lists must not change in between. With no presets and no saved objects the result
// is the two headers, 20 bytes.
HRESULT CManager::CaptureState(std::vector<BYTE>* blob)
{
    if (!blob)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!IsLive()) {
        // A manager without graphics hands out a copy of its blob; when asked to fill that same
        // blob there is nothing to do.
        if (blob != &m_blob)
            *blob = m_blob;
        return S_OK;
    }
    DWORD size = 2 * kHeaderSize;
    DWORD presets = 0;
    DWORD saved = 0;
    for (ObjectList::Node* node = m_presets.First(); node != m_presets.End(); node = node->Next()) {
        size += node->Value()->GetSaveSize();
        ++presets;
    }
    for (ObjectList::Node* node = m_objects.First(); node != m_objects.End(); node = node->Next()) {
        if (node->Value()->IsSaved()) {
            size += node->Value()->GetSaveSize();
            ++saved;
        }
    }
    std::vector<BYTE> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    BYTE* cursor = bytes.data();
    DWORD remaining = size;
    HRESULT hr = WriteHeader(&cursor, &remaining, kPresetTag, presets);
    // The result is part of the loop condition, so the first failed write ends this loop and skips
    // the later ones.
    for (ObjectList::Node* node = m_presets.First(); SUCCEEDED(hr) && node != m_presets.End(); node = node->Next())
        hr = WriteObject(&cursor, &remaining, *node->Value());
    if (SUCCEEDED(hr))
        hr = WriteHeader(&cursor, &remaining, kObjectTag, saved);
    for (ObjectList::Node* node = m_objects.First(); SUCCEEDED(hr) && node != m_objects.End(); node = node->Next()) {
        if (node->Value()->IsSaved())
            hr = WriteObject(&cursor, &remaining, *node->Value());
    }
    // The caller's blob is assigned after this check, so a failed capture leaves it unchanged.
    if (FAILED(hr))
        return ReportError(SRC_LOC, E_FAIL);
    *blob = std::move(bytes);
    return S_OK;
}

// A manager without graphics stores the bytes unread; they are checked when a live manager
// restores them. A live one parses the whole blob, then deletes its presets and objects, then
// registers the new ones.
HRESULT CManager::RestoreState(const std::vector<BYTE>* blob)
{
    if (!blob)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!IsLive()) {
        if (blob != &m_blob)
            m_blob = *blob;
        return S_OK;
    }
    const BYTE* cursor = blob->data();
    DWORD remaining = static_cast<DWORD>(blob->size());
    // Anything shorter than one header of 10 bytes is refused at once.
    if (remaining <= 9)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    DWORD count = 0;
    if (const HRESULT hr = ReadHeader(&cursor, &remaining, kPresetTag, &count, E_DAMAGED_DATA); FAILED(hr))
        return hr;
    // Everything is read aside first, so a damaged blob leaves the live objects as they were.
    std::vector<std::unique_ptr<CPresetModuleSet>> presets;
    // The count is not used to reserve memory. One that is higher than the data supports ends in a
    // failed read when the bytes run out.
    for (DWORD i = 0; i < count; ++i) {
        if (const HRESULT hr = ReadObject(&cursor, &remaining, this, 0, presets); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    // A missing or wrong object tag gives E_FAIL, whereas the same fault in the preset header
    // gives E_DAMAGED_DATA.
    if (const HRESULT hr = ReadHeader(&cursor, &remaining, kObjectTag, &count, E_FAIL); FAILED(hr))
        return hr;
    std::vector<std::unique_ptr<CObject>> objects;
    for (DWORD i = 0; i < count; ++i) {
        if (const HRESULT hr = ReadObject(&cursor, &remaining, this, OBJECT_STATE_RESTORING, objects); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }

    // The previous state is gone from here on. If a registration below fails, the presets and the
    // objects registered so far stay, and the rest are freed with the vector.
    DeleteAllPresets();
    DeleteAllObjects();
    // AddPreset fails for null alone, and the vector holds no null pointers, so its result needs
    // no check.
    for (std::unique_ptr<CPresetModuleSet>& preset : presets)
        AddPreset(preset.release());
    for (std::unique_ptr<CObject>& object : objects) {
        // Passed with get(), so the vector still owns the object until registration has succeeded;
        // release() then leaves it to the manager.
        if (const HRESULT hr = RegisterObject(object.get()); FAILED(hr)) {
            DiscardUnregistered(object.release());
            return ReportErrorHResult(SRC_LOC, hr);
        }
        object.release();
    }
    return S_OK;
}

HRESULT CManager::ClearSavedState()
{
    // A live manager has no stored blob to clear; its state is the objects themselves.
    if (IsLive())
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // An empty state is two headers with count 0, not an empty vector, because RestoreState
    // refuses fewer than 10 bytes.
    std::vector<BYTE> empty(2 * kHeaderSize);
    BYTE* cursor = empty.data();
    DWORD remaining = 2 * kHeaderSize;
    WriteHeader(&cursor, &remaining, kPresetTag, 0);
    WriteHeader(&cursor, &remaining, kObjectTag, 0);
    m_blob = std::move(empty);
    return S_OK;
}

// State flows from other to this. A manager without graphics captures from other, whether that is
// live or not; a live one restores from the blob of a manager without graphics. Two live managers
// are refused.
HRESULT CManager::TransferState(CManager* other)
{
    if (!other || other == this)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!IsLive())
        return other->CaptureState(&m_blob);
    if (!other->IsLive())
        return RestoreState(&other->m_blob);
    return ReportError(SRC_LOC, E_FAIL);
}

// Block layout: tag, blob size and CRC, then the blob and a second CRC. The 20-byte empty state
// takes 10 + 20 + 2 = 32 bytes.
HRESULT CManager::WriteAdvmBlock(HANDLE file)
{
    std::vector<BYTE> captured;
    if (IsLive()) {
        if (const HRESULT hr = CaptureState(&captured); FAILED(hr))
            return hr;
    }
    // Both operands are lvalues of the same type, so this binds to one of them without copying the
    // blob.
    const std::vector<BYTE>& blob = IsLive() ? captured : m_blob;
    CSaveBlockWriter block(file);
    block.Write(kBlockTag, SAVE_TAG_SIZE);
    block.WriteDword(static_cast<DWORD>(blob.size()));
    block.WriteCrc();
    // Puts the tag into the second checksum without writing it again. ReadAdvmBlock seeds its CRC
    // with the same letters, so the two must change together.
    block.Fold(kBlockTag, SAVE_TAG_SIZE);
    block.Write(blob.data(), static_cast<DWORD>(blob.size()));
    block.WriteCrc();
    // The writer keeps its result across calls, so one check at the end covers the whole block.
    if (FAILED(block.Result()))
        return ReportErrorHResult(SRC_LOC, block.Result());
    return S_OK;
}

HRESULT CManager::ReadAdvmBlock(HANDLE file)
{
    BYTE header[10];
    WORD crc = 0;
    if (!ReadFileCrc(file, header, sizeof header, &crc))
        return ReportErrorHResult(SRC_LOC, FailureFromLastError());
    // The ten bytes include the stored CRC, and a running CRC taken over data and its own checksum
    // comes to 0 when they agree.
    if (std::memcmp(header, kBlockTag, 4) != 0 || crc != 0)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    const DWORD size = LoadLe32(header + 4);
    // The size may not promise more bytes than the file holds.
    LARGE_INTEGER fileSize{};
    LARGE_INTEGER position{};
    // Moving by zero from FILE_CURRENT leaves the position alone and just reports it.
    if (!GetFileSizeEx(file, &fileSize) || !SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT))
        return ReportErrorHResult(SRC_LOC, FailureFromLastError());
    // The 2 stands for the trailing CRC: size 20 needs 22 bytes left. The cast to 64 bits comes
    // first, as 0xFFFFFFFF + 2 would wrap to 1 in a DWORD and pass. It also limits the allocation
    // below to what the file can fill.
    if (static_cast<LONGLONG>(size) + 2 > fileSize.QuadPart - position.QuadPart)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    std::vector<BYTE> blob;
    try {
        blob.resize(size);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    // Starts from the tag, matching the Fold call in WriteAdvmBlock; starting from zero would make
    // an intact block fail.
    crc = Crc16(kBlockTag, 4, nullptr);
    if (!ReadFileCrc(file, blob.data(), size, &crc))
        return ReportErrorHResult(SRC_LOC, FailureFromLastError());
    const HRESULT hr = ReadCrcTrailer(file, &crc);
    if (FAILED(hr))
        return hr;
    // Up to this point the manager's own state is untouched, so a block refused above changes
    // nothing. Without graphics the blob is kept as it is, its inner headers unread.
    if (!IsLive()) {
        m_blob = std::move(blob);
        return S_OK;
    }
    return RestoreState(&blob);
}

}  // namespace AdvObject
