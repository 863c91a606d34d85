/*
 * Logs a failed step and passes its code through, so callers can report and return at once.
 */
#include "Lib/user/gaf004/GafResult.h"

GafResult ReportGafResult(const SourceLocation& where, GafResult code)
{
    if (code == GAF_E_CANCELLED)
        ReportMessage(where, REPORT_NOTICE, "cancel");
    else
        ReportMessage(where, REPORT_ERROR, "gr=%u", code);
    return code;
}
