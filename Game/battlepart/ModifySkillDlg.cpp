#include "Game/battlepart/ModifySkillDlg.h"

#include "Lib/app/Report.h"

HRESULT OpenChangeRoleDlg(int, CFlowChar* (&)[3])
{
    ReportMessage(SRC_LOC, REPORT_INFO, "CChangeRoleDlg : no dialog; the roles stay");
    return S_OK;
}
