/*
 * Lets an object be painted by a module that lives elsewhere, in a set shared through the manager.
 * The module stores just the set's id and looks the set up again whenever it paints, updates or
 * reports its effects, so a set may come or go in between. Start, Apply and Update also keep the
 * result in m_set, which Update compares with the next lookup to notice a set that has vanished.
 */
#include "Common/AdvObject/AdvPresetModule.h"

#include <cstdio>

#include "Common/AdvObject/AdvObjectManager.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace AdvObject {

// An empty apply list counts as success, and the changed flag is cleared whatever the module
// returned.
bool CPresetModuleSet::ApplyFirst(CVTexture* cells, void* context, const RECT* rect, const SDirtyRects* rects)
{
    bool applied = true;
    if (ApplyList().First() != ApplyList().End())
        applied = ApplyList().First()->Value()->Apply(cells, context, rect, rects);
    ClearStateFlags(OBJECT_STATE_CHANGED);
    return applied;
}

// Null without an owner or manager, so callers need a single test.
CPresetModuleSet* CModule_Preset::LookUpSet() const
{
    CManager* const manager = Owner() ? Owner()->Manager() : nullptr;
    return manager ? manager->FindPreset(m_presetId) : nullptr;
}

// Restores the id alone; m_set keeps its old value until Start, Apply or Update looks the set up.
HRESULT CModule_Preset::LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc)
{
    BYTE bytes[kStateSize];
    if (!ReadFromMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return E_FAIL;
    m_presetId = LoadLe32(bytes);
    return S_OK;
}

HRESULT CModule_Preset::SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const
{
    BYTE bytes[kStateSize];
    StoreLe32(bytes, m_presetId);
    if (!WriteToMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// A missing set is no error here, since Apply and Update search again.
HRESULT CModule_Preset::Start()
{
    if (!Owner() || !Owner()->Manager())
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    m_set = LookUpSet();
    Owner()->InvalidateRect(nullptr);
    return S_OK;
}

void CModule_Preset::Describe(char* buffer, size_t size) const
{
    if (buffer && size > 0)
        std::snprintf(buffer, size, "Preset=%u(%s)", m_presetId, m_set ? "exist" : "not found");
}

// Paint-only holds as long as every module in the update list has it; motion is set as soon as one
// has it. A paint-only module beside one that has just motion gives motion alone. Other flags of
// the set's modules are not passed on.
DWORD CModule_Preset::GetEffectFlags() const
{
    CPresetModuleSet* const set = LookUpSet();
    if (!set)
        return MODULE_EFFECT_PAINT_ONLY;
    DWORD flags = MODULE_EFFECT_PAINT_ONLY;
    for (CObject::ModuleList::Node* node = set->UpdateList().First(); node != set->UpdateList().End();
         node = node->Next()) {
        const DWORD moduleFlags = node->Value()->GetEffectFlags();
        if (!(moduleFlags & MODULE_EFFECT_PAINT_ONLY))
            flags &= ~MODULE_EFFECT_PAINT_ONLY;
        flags |= moduleFlags & MODULE_EFFECT_MOTION;
    }
    return flags;
}

UINT CModule_Preset::GetAffectedRect(RECT*) const
{
    return LookUpSet() ? MODULE_AFFECTS_ALL : MODULE_AFFECTS_NOTHING;
}

// Takes effect with the next lookup; the owner is not invalidated here.
bool CModule_Preset::SetParameters(const void* block, UINT size)
{
    if (!block || size != kParameterSize)
        return ReportError(SRC_LOC, false);
    m_presetId = LoadLe32(static_cast<const BYTE*>(block));
    return true;
}

bool CModule_Preset::GetParameters(void* block, UINT size) const
{
    if (!block || size != kParameterSize)
        return ReportError(SRC_LOC, false);
    StoreLe32(static_cast<BYTE*>(block), m_presetId);
    return true;
}

// Without a set nothing is painted and the call still succeeds.
bool CModule_Preset::Apply(CVTexture* cells, void* context, const RECT* rect, const SDirtyRects* rects)
{
    if (!Owner())
        return ReportError(SRC_LOC, false);
    m_set = LookUpSet();
    return m_set ? m_set->ApplyFirst(cells, context, rect, rects) : true;
}

bool CModule_Preset::Update(DWORD)
{
    if (!Owner())
        return ReportError(SRC_LOC, false);
    // Only tested against null, because the set it pointed to may no longer exist.
    CPresetModuleSet* const previous = m_set;
    m_set = LookUpSet();
    const bool vanished = previous && !m_set;
    if (vanished || (m_set && (m_set->StateFlags() & OBJECT_STATE_RERENDER)))
        Owner()->InvalidateRect(nullptr);
    return true;
}

}  // namespace AdvObject
