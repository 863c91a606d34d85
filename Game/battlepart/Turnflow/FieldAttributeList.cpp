/*
 * Keeps the field's colour changes as a list of timed entries and caches their sums. Changes to
 * the entries are followed by Sum, which adds them up again from the oldest. The sign of a skill's
 * opponent duration picks its phase: zero or negative acts in ApplyBefore, positive in ApplyAfter,
 * and zero is also taken back in ApplyAfter.
 */
#include "Game/battlepart/Turnflow/FieldAttributeList.h"

#include <algorithm>

#include "Game/datachara/SkillInfo.h"

void CFieldAttributeList::Clear()
{
    m_entries.clear();
    std::fill(std::begin(m_sums), std::end(m_sums), 0);
}

void CFieldAttributeList::Sum()
{
    std::fill(std::begin(m_sums), std::end(m_sums), 0);
    // Entry order matters: 80, +40, -40 is held at 99 and ends at 59, not 80.
    for (const Entry& entry : m_entries)
        for (int n = 0; n < BATTLE_COLOUR_COUNT; ++n)
            m_sums[n] = std::clamp(m_sums[n] + entry.values[n], -FIELD_ATTRIBUTE_LIMIT, FIELD_ATTRIBUTE_LIMIT);
}

void CFieldAttributeList::AddValues(const int (&values)[BATTLE_COLOUR_COUNT], int duration)
{
    Entry& entry = m_entries.emplace_back();
    entry.duration = duration;
    std::copy(std::begin(values), std::end(values), entry.values);
    Sum();
}

void CFieldAttributeList::AddFromSkill(const CSkillInfo& skill)
{
    int values[BATTLE_COLOUR_COUNT] = {};
    skill.GetFieldAttributes(values);
    AddValues(values, DurationOf(skill.opponent));
}

void CFieldAttributeList::ClearByMask(const CSkillInfo& skill)
{
    const DWORD mask = skill.fieldClearMask & 0x1F;
    if (mask == 0)
        return;
    // Entries are zeroed but not removed, so they keep their duration and still count for
    // RemoveNewest.
    for (Entry& entry : m_entries)
        for (int n = 0; n < BATTLE_COLOUR_COUNT; ++n)
            if (mask & (1u << n))
                entry.values[n] = 0;
    Sum();
}

void CFieldAttributeList::RemoveNewest()
{
    if (!m_entries.empty())
        m_entries.pop_back();
    Sum();
}

void CFieldAttributeList::Expire()
{
    std::erase_if(m_entries, [](Entry& entry) { return ExpireOneTurn(entry.duration); });
    Sum();
}

void CFieldAttributeList::ApplyAfter(const CSkillInfo& skill)
{
    const int duration = skill.opponent.duration;
    if (duration > 0) {
        if (skill.GetFieldAttributes())
            AddFromSkill(skill);
        ClearByMask(skill);
    } else if (duration == 0 && skill.GetFieldAttributes()) {
        // Takes back the entry that ApplyBeforeOne added for the same skill. It removes whatever
        // is newest, so nothing else may be added in between.
        RemoveNewest();
    }
}

void CFieldAttributeList::ApplyBeforeOne(const CSkillInfo& skill)
{
    if (skill.opponent.duration > 0)
        return;
    if (skill.GetFieldAttributes())
        AddFromSkill(skill);
    ClearByMask(skill);
}

void CFieldAttributeList::ApplyBefore(const CSkillInfo& skill, const CSkillInfo* defending)
{
    ApplyBeforeOne(skill);
    if (defending)
        ApplyBeforeOne(*defending);
}

void CFieldAttributeList::ApplyAction(const CSkillInfo& skill, const CSkillInfo* defending)
{
    // The guard goes first, the reverse of ApplyBefore, so two skills of duration 0 remove their
    // entries last in, first out.
    if (defending)
        ApplyAfter(*defending);
    ApplyAfter(skill);
}
