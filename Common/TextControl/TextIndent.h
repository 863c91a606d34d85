#pragma once
// Where the continuation lines of a message's text lines are indented, block "INDT".

#include <vector>

#include "Platform/Win32Types.h"

class CTextField;

struct STextIndentInfo {
    WORD textLine;
    WORD indentColumn;
    bool shown;
};

class CTextIndentInfoBuffer {
public:
    CTextIndentInfoBuffer() = default;
    virtual ~CTextIndentInfoBuffer() = default;
    CTextIndentInfoBuffer(const CTextIndentInfoBuffer&) = default;
    CTextIndentInfoBuffer& operator=(const CTextIndentInfoBuffer&) = default;
    CTextIndentInfoBuffer(CTextIndentInfoBuffer&&) = default;
    CTextIndentInfoBuffer& operator=(CTextIndentInfoBuffer&&) = default;

    HRESULT Add(WORD textLine, WORD indentColumn);
    void Clear() { m_records.clear(); }
    void SetAllShown();
    // Only the shown records.
    HRESULT WriteBlock(HANDLE file, DWORD* byteCount) const;
    // A failed read keeps the records there were.
    HRESULT ReadBlock(HANDLE file, DWORD* byteCount);
    // Every record at or after (textLine, column) becomes one of the field's indents.
    HRESULT Apply(CTextField* field, WORD textLine, WORD column) const;

    const std::vector<STextIndentInfo>& Records() const { return m_records; }

private:
    std::vector<STextIndentInfo> m_records;
};
