/*
 * Hands out 32-bit handles over a fixed table of slots and checks each handle before use. Alloc
 * packs slot index and generation into the handle; Free and Lookup both go through InUseSlot,
 * which accepts a handle only while its slot is in use under that generation. Init has to come
 * first: without slots Alloc fails and no handle matches.
 */
#include "Lib/app/Handle.h"

#include "Lib/app/Report.h"

namespace {

constexpr DWORD kInUse = 0x80000000u;
constexpr DWORD kGenerationMask = 0x7FFFFFFFu;
constexpr DWORD kIndexBits = 12;
constexpr DWORD kIndexMask = (1u << kIndexBits) - 1;
constexpr DWORD kFirstGeneration = 1;
// Fits the 20 bits left above the index. Alloc wraps to 1, not 0, so handle 0 cannot occur.
constexpr DWORD kLastGeneration = 0xFFFFE;

}  // namespace

bool CHandleList::Init(DWORD count)
{
    if (count == 0 || count > kMaxCount) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : count=%u", count);
        return false;
    }
    m_slots.assign(count, Slot{0, kFirstGeneration});
    m_cursor = 0;
    return true;
}

DWORD CHandleList::Alloc(DWORD userValue)
{
    const DWORD count = static_cast<DWORD>(m_slots.size());
    for (DWORD tried = 0; tried < count; ++tried) {
        const DWORD index = (m_cursor + tried) % count;
        Slot& slot = m_slots[index];
        if (slot.state & kInUse)
            continue;
        // A fresh slot 0 steps from generation 1 to 2, so its first handle is 0 | 2 << 12 =
        // 0x2000.
        DWORD generation = (slot.state & kGenerationMask) + 1;
        if (generation > kLastGeneration)
            generation = kFirstGeneration;
        slot.userValue = userValue;
        slot.state = kInUse | generation;
        // The cursor moves on from where it stood, so a freed slot is taken
        // again only after the others had their turn.
        m_cursor = (m_cursor + 1) % count;
        return index | generation << kIndexBits;
    }
    return ReportError(SRC_LOC, kInvalidHandle);
}

const CHandleList::Slot* CHandleList::InUseSlot(DWORD handle) const
{
    const DWORD index = handle & kIndexMask;
    if (index >= m_slots.size())
        return nullptr;
    const Slot& slot = m_slots[index];
    // One comparison checks both the in-use bit and the generation (the shift binds before the
    // or), so a freed slot fails too.
    return slot.state == (kInUse | handle >> kIndexBits) ? &slot : nullptr;
}

bool CHandleList::Free(DWORD handle)
{
    const Slot* const slot = InUseSlot(handle);
    if (!slot) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : handle=0x%08x", handle);
        return false;
    }
    m_slots[handle & kIndexMask].state &= kGenerationMask;
    return true;
}

bool CHandleList::Lookup(DWORD handle, DWORD* userValue) const
{
    const Slot* const slot = InUseSlot(handle);
    if (slot && userValue)
        *userValue = slot->userValue;
    return slot != nullptr;
}

void CHandleList::Reset()
{
    for (Slot& slot : m_slots)
        slot.state &= kGenerationMask;
}

void CHandleList::Release()
{
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_cursor = 0;
}
