#include "Lib/app/InputPlus.h"

#include "Lib/app/Report.h"

CInputPlus g_InputPlus;

bool CInputPlus::AssignKey(DWORD action, const InputSource* source)
{
    if (!source || source->source >= INPUT_SOURCE_LIMIT) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    m_assignments.emplace(action, *source);
    return true;
}

bool CInputPlus::AssignKeyCode(DWORD action, BYTE source, BYTE code)
{
    const InputSource input{source, code};
    return AssignKey(action, &input);
}

void CInputPlus::ClearAssignments()
{
    m_assignments.clear();
}
