/*
 * Reads a god beast's skill list so that one damaged entry does not cost the others: it is
 * replaced by an empty record and the load still succeeds.
 */
#include "Game/datachara/PermanentWill.h"

SourceLocation CPermanentWill::Source()
{
    return SRC_LOC;
}

SourceLocation CSkillPermanentWill::Source()
{
    return SRC_LOC;
}

HRESULT CSkillPermanentWillList::ReadTable(IRFile& file)
{
    const HRESULT hr = Allocate(file);
    if (FAILED(hr))
        return hr;
    for (DWORD i = 0; i < GetCount(); ++i) {
        if (FAILED(ReadOne(file, i))) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : damaged permanent will %u", i);
            *GetRecord(i) = CSkillPermanentWill();
        }
    }
    return S_OK;
}
