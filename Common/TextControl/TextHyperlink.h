#pragma once
// The hyperlinks over a message's characters, block "HYLK". The values a, b
// and c belong to the script and are carried unchanged.

#include <deque>
#include <vector>

#include "Platform/Win32Types.h"

class CTextField;

// Where a hyperlink lies and the script's values.
struct STextHyperlinkTarget {
    DWORD valueA;
    WORD textLine;
    WORD column;
    WORD count;
    DWORD valueB;
    DWORD valueC;
};

// What a hyperlink is added from; the text is copied.
struct STextHyperlinkRecord : STextHyperlinkTarget {
    DWORD textLength;
    const BYTE* text;
};

struct STextHyperlinkInfo : STextHyperlinkTarget {
    std::vector<BYTE> text;
    bool shown;
};

class CTextHyperlinkInfoBuffer {
public:
    CTextHyperlinkInfoBuffer() = default;
    virtual ~CTextHyperlinkInfoBuffer() = default;
    CTextHyperlinkInfoBuffer(const CTextHyperlinkInfoBuffer&) = default;
    CTextHyperlinkInfoBuffer& operator=(const CTextHyperlinkInfoBuffer&) = default;
    CTextHyperlinkInfoBuffer(CTextHyperlinkInfoBuffer&&) = default;
    CTextHyperlinkInfoBuffer& operator=(CTextHyperlinkInfoBuffer&&) = default;

    HRESULT Add(const STextHyperlinkRecord* record);
    void Clear() { m_records.clear(); }
    void SetAllShown();
    // Only the shown records.
    HRESULT WriteBlock(HANDLE file, DWORD* byteCount) const;
    // A failed read keeps the records there were.
    HRESULT ReadBlock(HANDLE file, DWORD* byteCount);
    // Every record from (textLine, column) on becomes a link of the field whose
    // user data is the record.
    HRESULT Apply(CTextField* field, WORD textLine, WORD column) const;

    // Records keep their place while others are added, as the field's links point at them.
    const std::deque<STextHyperlinkInfo>& Records() const { return m_records; }

private:
    std::deque<STextHyperlinkInfo> m_records;
};
