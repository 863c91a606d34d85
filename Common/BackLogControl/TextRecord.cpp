#include "Common/BackLogControl/TextRecord.h"

#include <algorithm>

CTextRecord g_TextRecord;

void CTextRecord::TrimTo(UINT lines)
{
    m_lines = std::min(m_lines, std::max(lines, 4u));
}

void ClearTextHistory()
{
    g_TextRecord.Clear();
}
