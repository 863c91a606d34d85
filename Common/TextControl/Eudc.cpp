/*
 * Decides which character codes are external characters and translates them to a code and face id
 * of a private font. LoadEudcDefinitions must have filled the shared database before MapEudcChar
 * can find anything; ReleaseEudc empties it again.
 */
#include "Common/TextControl/Eudc.h"

#include "Common/GameConstString.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

CEudcDatabase g_EudcDatabase;

namespace {

constexpr UINT kEudcFirst = 0xF000;
constexpr UINT kEudcLast = 64000;

}  // namespace

bool IsEudcCode(UINT code)
{
    // The lead limit is tighter than the code range above it, so the accepted codes run from
    // 0xF040 to 0xF8FC. The trail test leaves out 0x7F.
    const UINT lead = code >> 8;
    const UINT trail = code & 0xFF;
    return code >= kEudcFirst && code <= kEudcLast && lead >= 0xF0 && lead <= 0xF8 &&
           ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC));
}

HRESULT LoadEudcDefinitions(LPCSTR dataFolder)
{
    if (!dataFolder)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char stem[MAX_PATH + 1];
    char path[DEFINITION_FILE_PATH_SIZE];
    bool compiled = false;
    // A failed step skips those after it, and the first error is the one reported.
    HRESULT hr = StringCchPrintfA(stem, sizeof stem, GetGameConstString(GCS_EUDC_DEFINITION), dataFolder);
    if (SUCCEEDED(hr))
        hr = ResolveDefinitionFile(path, stem, &compiled);
    if (SUCCEEDED(hr))
        hr = g_EudcDatabase.LoadFile(path, compiled);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

void ReleaseEudc()
{
    g_EudcDatabase.Clear();
}

bool MapEudcChar(UINT* code, DWORD* faceId)
{
    if (!code || !faceId)
        return ReportError(SRC_LOC, false);
    // The database is searched by a two-byte string, lead byte first: 0xF040 is looked up as F0
    // 40.
    const char key[3] = {static_cast<char>(*code >> 8), static_cast<char>(*code & 0xFF), '\0'};
    const EudcCharRecord* const found = g_EudcDatabase.FindChar(key);
    if (!found)
        return false;
    switch (found->kind) {
    case EUDC_SINGLE_BYTE_FONT:
        *faceId = EUDC_FACE_SINGLE_BYTE | found->fontId;
        break;
    case EUDC_DOUBLE_BYTE_FONT:
        *faceId = EUDC_FACE_DOUBLE_BYTE | found->fontId;
        break;
    default:
        // An unknown kind leaves before either output has been written.
        return ReportError(SRC_LOC, false);
    }
    *code = found->charCode;
    return true;
}
