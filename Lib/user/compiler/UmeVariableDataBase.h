#pragma once
// The scenario variable definitions read from the variable definition file:
// an id and a name each, kept in the byte order of the names.

#include <set>

#include "Platform/Win32Types.h"

constexpr WORD UME_VARIABLE_LOCAL = 0x8000;  // the id's bit of the local space
constexpr size_t UME_VARIABLE_NAME_SIZE = 66;
constexpr size_t UME_VARIABLE_NAME_MAX = 64;

struct UmeVariableDefinition {
    WORD id;
    char name[UME_VARIABLE_NAME_SIZE];  // NUL-terminated
};

class CUmeVariableDataBase {
public:
    CUmeVariableDataBase() = default;
    virtual ~CUmeVariableDataBase() = default;
    CUmeVariableDataBase(const CUmeVariableDataBase&) = delete;
    CUmeVariableDataBase& operator=(const CUmeVariableDataBase&) = delete;

    // A copy of the record; 0x80071392 when its name is already present. The
    // iteration moves to the end.
    HRESULT Add(const UmeVariableDefinition* record);
    // The record with exactly this name, or null.
    const UmeVariableDefinition* Find(const char* name) const;
    // Copy the first or the next record in name order; false at the end.
    bool GetFirst(UmeVariableDefinition* record);
    bool GetNext(UmeVariableDefinition* record);
    void Clear();
    size_t GetCount() const { return m_records.size(); }

private:
    struct ByName {
        using is_transparent = void;
        bool operator()(const UmeVariableDefinition& a, const UmeVariableDefinition& b) const;
        bool operator()(const UmeVariableDefinition& a, const char* b) const;
        bool operator()(const char* a, const UmeVariableDefinition& b) const;
    };

    std::set<UmeVariableDefinition, ByName> m_records;
    std::set<UmeVariableDefinition, ByName>::const_iterator m_position = m_records.end();
};
