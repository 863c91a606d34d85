/*
 * Keeps variable definitions in a set sorted by name and returns them by exact name or one after
 * another. GetFirst starts a walk and GetNext advances it through m_position, which Add and Clear
 * move to the end.
 */
#include "Lib/user/compiler/UmeVariableDataBase.h"

#include <cstring>
#include <new>

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// strcmp orders by the bytes as unsigned characters.
bool CUmeVariableDataBase::ByName::operator()(const UmeVariableDefinition& a, const UmeVariableDefinition& b) const
{
    return std::strcmp(a.name, b.name) < 0;
}

// With is_transparent, these mixed overloads let Find search by a plain string without building a
// record.
bool CUmeVariableDataBase::ByName::operator()(const UmeVariableDefinition& a, const char* b) const
{
    return std::strcmp(a.name, b) < 0;
}

bool CUmeVariableDataBase::ByName::operator()(const char* a, const UmeVariableDefinition& b) const
{
    return std::strcmp(a, b.name) < 0;
}

HRESULT CUmeVariableDataBase::Add(const UmeVariableDefinition* record)
{
    if (!record)
        return ReportError(SRC_LOC, E_INVALIDARG);
    UmeVariableDefinition copy = *record;
    // Forces an end within the array, since the comparisons use strcmp.
    copy.name[UME_VARIABLE_NAME_SIZE - 1] = '\0';
    // Even an Add refused as a duplicate ends a running walk.
    m_position = m_records.end();
    if (m_records.count(copy.name))
        return E_OBJECT_EXISTS;
    try {
        m_records.insert(copy);
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

const UmeVariableDefinition* CUmeVariableDataBase::Find(const char* name) const
{
    if (!name)
        return nullptr;
    const auto found = m_records.find(name);
    return found == m_records.end() ? nullptr : &*found;
}

bool CUmeVariableDataBase::GetFirst(UmeVariableDefinition* record)
{
    m_position = m_records.begin();
    if (!record || m_position == m_records.end())
        return false;
    *record = *m_position;
    return true;
}

bool CUmeVariableDataBase::GetNext(UmeVariableDefinition* record)
{
    // The end is tested before the increment, because advancing an end iterator is undefined.
    if (!record || m_position == m_records.end() || ++m_position == m_records.end())
        return false;
    *record = *m_position;
    return true;
}

void CUmeVariableDataBase::Clear()
{
    m_records.clear();
    m_position = m_records.end();
}
