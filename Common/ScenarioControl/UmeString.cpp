/*
 * Keeps an owned, terminated copy of a text, checking the arguments before the old copy is
 * dropped.
 */
#include "Common/ScenarioControl/UmeString.h"

#include <cstring>
#include <new>

#include "Lib/app/Report.h"

bool CUmeString::Assign(const char* text, int length)
{
    if (!text || length < 0 || length > UME_STRING_MAX)
        return ReportError(SRC_LOC, false);
    Clear();
    // The extra byte holds the terminator; a failed allocation leaves the string empty.
    m_text.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (!m_text)
        return ReportError(SRC_LOC, false);
    std::memcpy(m_text.get(), text, static_cast<size_t>(length));
    m_text[length] = '\0';
    m_length = length;
    return true;
}

bool CUmeString::AssignCStr(const char* text)
{
    if (!text)
        return ReportError(SRC_LOC, false);
    const size_t length = std::strlen(text);
    // A text of 3000 bytes is passed on as 1025, which Assign refuses.
    return Assign(text, length > static_cast<size_t>(UME_STRING_MAX) ? UME_STRING_MAX + 1 : static_cast<int>(length));
}

void CUmeString::Clear()
{
    m_text.reset();
    m_length = 0;
}
