#include "Common/TextControl/FontTable.h"

#include "Lib/app/Report.h"

CFontTable g_FontTable;

// The built-in font list holds no private fonts yet, so the table only marks itself built.
HRESULT BuildFontTable(LPCSTR dataFolder)
{
    if (!dataFolder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    g_FontTable.SetBuilt();
    return S_OK;
}

void ReleaseFontTable()
{
    g_FontTable.Clear();
}
