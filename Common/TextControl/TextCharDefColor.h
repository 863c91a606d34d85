#pragma once
// The characters of a message that take a colour definition, block "CDCl".

#include <vector>

#include "Platform/Win32Types.h"

class CTextField;

struct STextCharDefColorInfo {
    WORD textLine;
    WORD column;
    DWORD definition;
    bool shown;
};

class CTextCharDefColorInfoBuffer {
public:
    CTextCharDefColorInfoBuffer() = default;
    virtual ~CTextCharDefColorInfoBuffer() = default;
    CTextCharDefColorInfoBuffer(const CTextCharDefColorInfoBuffer&) = default;
    CTextCharDefColorInfoBuffer& operator=(const CTextCharDefColorInfoBuffer&) = default;
    CTextCharDefColorInfoBuffer(CTextCharDefColorInfoBuffer&&) = default;
    CTextCharDefColorInfoBuffer& operator=(CTextCharDefColorInfoBuffer&&) = default;

    HRESULT Add(WORD textLine, WORD column, DWORD definition);
    void Clear() { m_records.clear(); }
    void SetAllShown();
    // Only the shown records.
    HRESULT WriteBlock(HANDLE file, DWORD* byteCount) const;
    // A failed read keeps the records there were.
    HRESULT ReadBlock(HANDLE file, DWORD* byteCount);
    // Every record from (textLine, column) on becomes one of the field's colour definitions.
    HRESULT Apply(CTextField* field, WORD textLine, WORD column) const;

    const std::vector<STextCharDefColorInfo>& Records() const { return m_records; }

private:
    std::vector<STextCharDefColorInfo> m_records;
};
