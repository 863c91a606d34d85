/*
 * Formats a failure, reports it, and records and returns its HRESULT.
 */
#include "Game/missionresult/MissionResultFailure.h"

#include <cstdarg>

#include "Common/Initial.h"

HRESULT MissionResultFail(const SourceLocation& where, const HRESULT hr, const char* const format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    FormatReportText(text, sizeof text, format, arguments);
    va_end(arguments);
    // Passed through "%s" so percent signs in the text stay literal.
    ReportHResult(hr, where, REPORT_ERROR, "%s", text);
    SetExitErrorHr(where, hr);
    return hr;
}
