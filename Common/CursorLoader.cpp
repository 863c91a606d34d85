/*
 * Fills the cursor table in order: the arrow, the program cursor, then the animated files. A
 * cursor that fails to load is replaced by the arrow and lowers the result to partial, while
 * trouble with the digest list or a digest ends the load with an error and leaves the later
 * entries as they were.
 */
#include "Common/CursorLoader.h"

#include <cstring>

#include "Common/AppFolders.h"
#include "Common/FileMd5.h"
#include "Common/Utilitys/ExternalMD5List.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/Cursor.h"

namespace {

constexpr UINT kFirstAnimatedEntry = 2;
// Entries 0 and 1 are taken, so three animated cursors use 2 to 4 and fill the table of five; a
// higher count needs a larger table.
constexpr UINT kAnimatedCursorCount = 3;

}  // namespace

HRESULT LoadCursors(HINSTANCE instance, HCURSOR table[CURSOR_TABLE_SIZE])
{
    HRESULT result = S_OK;
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    table[0] = arrow;
    table[1] = LoadCursorA(instance, MAKEINTRESOURCEA(IDC_PROGRAM_CURSOR));
    if (!table[1]) {
        table[1] = arrow;
        result = CURSORS_PARTIAL;
    }

    const LPCSTR data = GetAppFolder(AppFolder::HdData);
    char stem[MAX_PATH + 1];
    char listPath[DEFINITION_FILE_PATH_SIZE];
    bool compiled = false;
    CExternalMD5List list;
    HRESULT hr = StringCchPrintfA(stem, sizeof stem, "%scur\\cur", data);
    if (SUCCEEDED(hr))
        hr = ResolveDefinitionFile(listPath, stem, &compiled);
    if (SUCCEEDED(hr))
        hr = list.LoadFile(listPath, compiled);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);

    // Counting from 1 matches the file names: n = 1 checks cur01.ani and fills entry 2, n = 3
    // fills entry 4.
    for (UINT n = 1; n <= kAnimatedCursorCount; ++n) {
        char name[16];
        char path[MAX_PATH + 1];
        StringCchPrintfA(name, sizeof name, "cur%02u.ani", n);
        if (FAILED(hr = StringCchPrintfA(path, sizeof path, "%scur\\%s", data, name)))
            return ReportErrorHResult(SRC_LOC, hr);
        const ExternalMD5Record* const listed = list.Find(name);
        BYTE digest[16];
        // The null test must come first, because the last test reads the listed digest.
        if (!listed || FAILED(ComputeFileMd5(path, digest)) || std::memcmp(digest, listed->digest, 16) != 0)
            return ReportError(SRC_LOC, E_DAMAGED_DATA);
        HCURSOR& entry = table[kFirstAnimatedEntry + n - 1];
        entry = LoadCursorFromFileA(path);
        if (!entry) {
            ReportMessage(SRC_LOC, REPORT_WARNING, "カーソルをロードできませんでした。:file=%s", path);
            entry = arrow;
            result = CURSORS_PARTIAL;
        }
    }
    return result;
}
