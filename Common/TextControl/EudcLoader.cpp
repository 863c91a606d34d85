/*
 * Fills and empties the shared external-character database: the folder is formatted into a file
 * stem, the stem resolved to a text or compiled definition, and that file loaded. The first step
 * to fail decides the result, and the later ones are skipped.
 */
#include "Common/TextControl/EudcLoader.h"

#include "Common/GameConstString.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

CEudcDatabase g_EudcDatabase;

HRESULT LoadEudcDatabase(LPCSTR dataFolder)
{
    if (!dataFolder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char stem[MAX_PATH + 1];
    char path[DEFINITION_FILE_PATH_SIZE];
    bool compiled = false;
    HRESULT hr = StringCchPrintfA(stem, sizeof stem, GetGameConstString(GCS_EUDC_DEFINITION), dataFolder);
    if (SUCCEEDED(hr))
        hr = ResolveDefinitionFile(path, stem, &compiled);
    if (SUCCEEDED(hr))
        hr = g_EudcDatabase.LoadFile(path, compiled);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

void ReleaseEudcDatabase()
{
    g_EudcDatabase.Clear();
}
