#pragma once
// The ruby texts over a message's characters, block "RUBY". A record with base
// count 0 is a reset marker: appended to another buffer it first removes that
// buffer's records of its owner, or all of them for a null owner.

#include <vector>

#include "Platform/Win32Types.h"

class CTextField;
struct STextCharAttr;

struct STextRubyInfo {
    DWORD owner;
    WORD textLine;
    WORD column;
    WORD baseCount;
    WORD rubyFlags;  // bits 0..1 the alignment over the base
    std::vector<BYTE> text;
    bool shown;
};

class CTextRubyInfoBuffer {
public:
    CTextRubyInfoBuffer() = default;
    virtual ~CTextRubyInfoBuffer() = default;
    CTextRubyInfoBuffer(const CTextRubyInfoBuffer&) = default;
    CTextRubyInfoBuffer& operator=(const CTextRubyInfoBuffer&) = default;
    CTextRubyInfoBuffer(CTextRubyInfoBuffer&&) = default;
    CTextRubyInfoBuffer& operator=(CTextRubyInfoBuffer&&) = default;

    // The text block is a 32-bit length and the bytes; a marker takes none.
    HRESULT AddRuby(DWORD owner, WORD textLine, WORD column, WORD baseCount, WORD rubyFlags, const BYTE* textBlock);
    void Clear() { m_records.clear(); }
    void SetAllShown();
    // Only the shown records.
    HRESULT WriteBlock(HANDLE file, DWORD* byteCount) const;
    // A failed read keeps the records there were.
    HRESULT ReadBlock(HANDLE file, DWORD* byteCount);
    // Every ruby from (textLine, column) on goes to the field in the colours of its base.
    HRESULT Apply(CTextField* field, WORD textLine, WORD column, DWORD faceId, WORD height, WORD weight,
                  const STextCharAttr* attribute) const;

    HRESULT Assign(const CTextRubyInfoBuffer* other);
    void Shift(int lineShift, int columnShift);
    void RemoveOwner(DWORD owner);
    // Applies the other's reset markers, then appends all its records moved by
    // the shifts (the column only on the other's line 0).
    HRESULT AppendShifted(const CTextRubyInfoBuffer* other, int lineShift, int columnShift);

    const std::vector<STextRubyInfo>& Records() const { return m_records; }

private:
    std::vector<STextRubyInfo> m_records;
};
