#pragma once
// The history of read message lines that the back log shows.

#include "Platform/Win32Types.h"

class CTextRecord {
public:
    CTextRecord() = default;
    // At least 4 lines remain.
    void TrimTo(UINT lines);
    void SetLimit(UINT lines) { m_limit = lines; }
    void Clear() { m_lines = 0; }
    UINT Lines() const { return m_lines; }
    UINT Limit() const { return m_limit; }

private:
    UINT m_lines = 0;
    UINT m_limit = 0;
};

extern CTextRecord g_TextRecord;

void ClearTextHistory();
