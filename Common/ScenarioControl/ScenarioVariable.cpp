/*
 * Stores script integers in a zeroed slot array, with a separate map from names to slot indexes.
 * Create must succeed before names can be defined or blocks moved. Saving writes name and value
 * pairs rather than indexes, and loading looks each name up again, so values follow their names
 * even if the slots were renumbered in between. Slot pointers handed out last until the next
 * Release or successful Create.
 */
#include "Common/ScenarioControl/ScenarioVariable.h"

#include <new>
#include <vector>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Lib/app/SaveBlockIo.h"

namespace {

// Used on both sides of a save: 'A' (0x41) is stored as 0x87, and a second pass gives 0x41 again.
void MaskName(std::string& name)
{
    for (char& c : name)
        c = static_cast<char>(c ^ SvarFormat::kNameMask);
}

// The position where a block starts, once its writer or reader took the handle.
HRESULT StartBlock(HRESULT opened, HANDLE file, ULONGLONG* start)
{
    const HRESULT hr = SUCCEEDED(opened) ? GetHandleFilePosition(file, start) : opened;
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

// The block's result, then the bytes it took.
HRESULT FinishBlock(HRESULT result, HANDLE file, ULONGLONG start, DWORD* byteCount)
{
    // The byte count is filled in only after success; a failed block leaves the caller's variable
    // as it was.
    const HRESULT hr = SUCCEEDED(result) ? GetHandleBytesSince(file, start, byteCount) : result;
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

}  // namespace

HRESULT CScenarioVariable::Create(DWORD count)
{
    // The upper limit keeps every index positive as a LONG, which leaves -1 free to mean "not
    // found". A refused count returns before Release, so the existing space survives.
    if (count < 1 || count > SCENARIO_VARIABLE_MAX_COUNT)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Release();
    m_names.reset(new (std::nothrow) std::map<std::string, DWORD>());
    // The trailing parentheses zero the slots. Either allocation may yield null, and then both are
    // released, so the space is never half built.
    m_slots.reset(new (std::nothrow) LONG[count]());
    if (!m_names || !m_slots) {
        Release();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    m_count = count;
    return S_OK;
}

void CScenarioVariable::Release()
{
    m_names.reset();
    m_slots.reset();
    m_count = 0;
}

void CScenarioVariable::Clear()
{
    for (DWORD i = 0; i < m_count; ++i)
        m_slots[i] = 0;
}

HRESULT CScenarioVariable::DefineName(const char* name, DWORD index)
{
    if (!m_names || !name || index >= m_count)
        return ReportError(SRC_LOC, E_INVALIDARG);
    try {
        // A name already present keeps its first slot and the call fails. Two different names may
        // share one slot, since only names are checked.
        if (!m_names->emplace(name, index).second)
            return ReportError(SRC_LOC, E_FAIL);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    return S_OK;
}

LONG CScenarioVariable::IndexOf(const char* name) const
{
    if (!m_names)
        return ReportError(SRC_LOC, -1);
    if (!name) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "シナリオ変数名が無効です。");
        return -1;
    }
    const auto found = m_names->find(name);
    if (found == m_names->end()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "シナリオ変数 ix=\"%s\" は存在していません。", name);
        return -1;
    }
    return static_cast<LONG>(found->second);
}

LONG* CScenarioVariable::FindSlot(const char* name)
{
    const LONG index = IndexOf(name);
    if (index < 0)
        return ReportError(SRC_LOC, nullptr);
    return &m_slots[index];
}

bool CScenarioVariable::HasName(const char* name) const
{
    return m_names && name && m_names->count(name);
}

const char* CScenarioVariable::NameOf(DWORD index) const
{
    if (!m_names)
        return nullptr;
    // The map is keyed by name, so this walks all entries until one matches. If several names
    // share the slot, the first in byte order is returned.
    for (const auto& [name, slot] : *m_names)
        if (slot == index)
            return name.c_str();
    return nullptr;
}

LONG CScenarioVariable::IndexOfSlot(const LONG* slot) const
{
    if (!m_slots)
        return ReportError(SRC_LOC, -1);
    // The address one past the last slot is excluded: with 4 slots, the fourth gives 3 and the
    // next address gives -1.
    if (slot < m_slots.get() || slot >= m_slots.get() + m_count)
        return -1;
    return static_cast<LONG>(slot - m_slots.get());
}

HRESULT CScenarioVariable::WriteSvarBlock(HANDLE file, DWORD* byteCount) const
{
    if (!m_names)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (m_names->empty())
        return ReportError(SRC_LOC, E_INVALID_DATA);
    CSaveBlockWriter block(file);
    ULONGLONG start = 0;
    const HRESULT hr = StartBlock(block.Result(), file, &start);
    if (FAILED(hr))
        return hr;
    block.Write(SvarFormat::kTag, sizeof SvarFormat::kTag);
    block.WriteDword(static_cast<DWORD>(m_names->size()));
    // The reader calls Begin at the same point, after the tag and count; the two must stay
    // aligned.
    block.Begin();
    for (const auto& [name, index] : *m_names) {
        // Map keys are const, so a copy is masked. The stored length excludes the terminator:
        // "abc" takes 4 bytes of length, 3 of name and 4 of value.
        std::string masked = name;
        MaskName(masked);
        block.WriteDword(static_cast<DWORD>(masked.size()));
        block.Write(masked.data(), static_cast<DWORD>(masked.size()));
        block.WriteDword(static_cast<DWORD>(m_slots[index]));
    }
    block.WriteCrc();
    return FinishBlock(block.Result(), file, start, byteCount);
}

HRESULT CScenarioVariable::ReadSvarBlock(HANDLE file, DWORD* byteCount)
{
    if (!m_names)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    CSaveBlockReader block(file);
    ULONGLONG start = 0;
    const HRESULT hr = StartBlock(block.Result(), file, &start);
    if (FAILED(hr))
        return hr;
    block.Expect(SvarFormat::kTag, sizeof SvarFormat::kTag);
    DWORD count = 0;
    block.ReadDword(&count);
    if (block.Ok() && count >= SvarFormat::kCountLimit)
        block.Damage();
    block.Begin();
    for (DWORD i = 0; i < count && block.Ok(); ++i) {
        DWORD length = 0;
        block.ReadDword(&length);
        // Checked before the string is allocated, so a damaged length cannot request a huge
        // buffer.
        if (block.Ok() && length > SvarFormat::kMaxNameLength) {
            block.Damage();
            break;
        }
        std::string name(length, '\0');
        block.Read(name.data(), length);
        DWORD value = 0;
        block.ReadDword(&value);
        if (!block.Ok())
            break;
        MaskName(name);
        // A name this space does not define counts as damage. Defined names that the block lacks
        // keep their current values.
        LONG* slot = FindSlot(name.c_str());
        if (!slot) {
            block.Damage();
            break;
        }
        *slot = static_cast<LONG>(value);
    }
    block.CheckCrc();
    return FinishBlock(block.Result(), file, start, byteCount);
}
