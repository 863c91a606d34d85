#include "Game/battlepart/ModifySkillDlg.h"

HRESULT OpenChangeRoleDlg(int, CFlowChar* (&)[3])
{
    return S_OK;
}
