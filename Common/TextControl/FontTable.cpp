/*
 * Keeps the fonts the text engine may use, keyed by face id, and creates GDI fonts from them.
 * RegisterFontRows empties the table, then takes the rows in order; for a private font it fetches
 * the expected digest from g_EudcDatabase, so the external-character definitions must be loaded
 * first. CFontTable::Register checks the file, gives it to GDI and probes which face GDI really
 * selects before storing the record. CreateFaceFont later works only from stored records.
 */
#include "Common/TextControl/FontTable.h"

#include <cstring>
#include <new>

#include "Common/FileMd5.h"
#include "Common/TextControl/Eudc.h"
#include "Lib/app/Report.h"
#include "Platform/Gdi/DesktopDC.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/FontResource.h"
#include "Platform/Gdi/TextMetrics.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

CFontTable g_FontTable;

// The private fonts are the game's own files, made with these family names.
const SFontTableEntry g_BuiltInFontTable[7] = {
    {0, "ＭＳ ゴシック", "", SHIFTJIS_CHARSET, FIXED_PITCH},
    {1, "ＭＳ Ｐゴシック", "", SHIFTJIS_CHARSET, VARIABLE_PITCH},
    {2, "ＭＳ 明朝", "", SHIFTJIS_CHARSET, FIXED_PITCH},
    {3, "ＭＳ Ｐ明朝", "", SHIFTJIS_CHARSET, VARIABLE_PITCH},
    {EUDC_FACE_SINGLE_BYTE, "HoshizueEudc1", "eudc1.bin", DEFAULT_CHARSET, VARIABLE_PITCH},
    {EUDC_FACE_DOUBLE_BYTE, "HoshizueEudc2", "eudc2.bin", DEFAULT_CHARSET, DEFAULT_PITCH},
    {FACE_ID_END, "", "", 0, 0},
};

namespace {

constexpr DWORD kProbeHeight = 10;
// Kinds 0 (standard face), 1 and 2 (private fonts) are valid.
constexpr DWORD kKindLimit = 3;

using AddFontResourceExProc = int (*)(LPCSTR, DWORD, void*);

DWORD KindOf(DWORD faceId)
{
    // The kind is the top byte: 0x2000000 gives 2, and the standard ids 0..3 give 0.
    return faceId >> FACE_KIND_SHIFT;
}

// Through the private form when GDI offers it.
int AddPrivateFont(LPCSTR path)
{
    // Clears any older error, so that the code Register prints after a failure is not left over
    // from an unrelated call.
    SetLastError(ERROR_SUCCESS);
    const HMODULE gdi = GetModuleHandleA("gdi32");
    // Looked up at run time, so the program also starts where gdi32 lacks the function. The cast
    // goes through a plain function pointer because the types do not match directly.
    const FARPROC addEx = gdi ? GetProcAddress(gdi, "AddFontResourceExA") : nullptr;
    if (addEx)
        return reinterpret_cast<AddFontResourceExProc>(reinterpret_cast<void (*)()>(addEx))(path, FR_PRIVATE, nullptr);
    return AddFontResourceA(path);
}

HRESULT ProbeFailed(const SourceLocation& where)
{
    // The system error goes to the report, but the caller gets the row failure code, which lets
    // RegisterFontRows go on with the next row.
    ReportErrorHResult(where, HResultFromLastError());
    return E_FONT_ROW_FAILED;
}

// The face GDI chooses for the record, on the screen's context.
HRESULT ChosenFace(const SFontTableEntry& record, char chosen[LF_FACESIZE])
{
    const HDC dc = GetDC(nullptr);
    if (!dc)
        return ProbeFailed(SRC_LOC);
    // CreateFontA succeeds even for a face that is not installed, since GDI maps the request to
    // the nearest font. Only GetTextFaceA on the selected font tells which one it took.
    const HFONT probe = CreateFontA(kProbeHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, record.charSet,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, record.pitchAndFamily,
                                    record.faceName);
    if (!probe) {
        ReleaseDC(nullptr, dc);
        return ProbeFailed(SRC_LOC);
    }
    const HGDIOBJ previous = SelectObject(dc, probe);
    const int length = GetTextFaceA(dc, LF_FACESIZE, chosen);
    // Kept before the clean-up, whose calls may overwrite it, and put back below for ProbeFailed
    // to read.
    const DWORD error = GetLastError();
    // The probe must be out of the context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(probe);
    ReleaseDC(nullptr, dc);
    if (length == 0) {
        SetLastError(error);
        return ProbeFailed(SRC_LOC);
    }
    return S_OK;
}

// A private font must come back under its own name; a standard face may be substituted.
HRESULT CheckFace(const SFontTableEntry& record)
{
    char chosen[LF_FACESIZE] = {};
    const HRESULT hr = ChosenFace(record, chosen);
    if (FAILED(hr))
        return hr;
    if (CompareStringA(LOCALE_USER_DEFAULT, 0, record.faceName, -1, chosen, -1) == CSTR_EQUAL)
        return S_OK;
    ReportMessage(SRC_LOC, REPORT_INFO, "異なるフォントが選択されました\nid=0x%08x\nrequest=\"%s\"\nresult =\"%s\"",
                  record.faceId, record.faceName, chosen);
    // Characters mapped to a private font have codes that mean something only in that font, so
    // another face is no substitute.
    if (KindOf(record.faceId) != 0)
        return ReportError(SRC_LOC, E_FONT_ROW_FAILED);
    ReportMessage(SRC_LOC, REPORT_WARNING, "標準フォントは代替フォントを使用します。");
    return S_OK;
}

}  // namespace

CFontTable::~CFontTable()
{
    Release();
}

HRESULT CFontTable::Register(const SFontTableEntry* record, const BYTE* digest)
{
    // Bad kinds and duplicate ids are refused before any file or GDI work, so there is nothing to
    // undo for them.
    if (!record || KindOf(record->faceId) >= kKindLimit)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (m_entries.count(record->faceId))
        return ReportError(SRC_LOC, E_OBJECT_EXISTS);
    const bool privateFont = KindOf(record->faceId) != 0;
    if (privateFont) {
        // The digest is checked before GDI sees the file. A null digest is refused here; for a
        // standard face the digest is not looked at.
        const HRESULT hr = VerifyFileMd5(record->fontFile, digest);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        if (AddPrivateFont(record->fontFile) < 1) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : code=%u", GetLastError());
            return E_FONT_ROW_FAILED;
        }
    }
    HRESULT hr = CheckFace(*record);
    if (SUCCEEDED(hr)) {
        // Running out of memory becomes an error code, so the handling of a failed private font
        // below is still reached.
        try {
            m_entries.emplace(record->faceId, *record);
        } catch (const std::bad_alloc&) {
            hr = ReportError(SRC_LOC, E_FAIL);
        }
    }
    if (FAILED(hr) && privateFont)
        RemoveFontResourceA(record->fontFile);
    return hr;
}

const SFontTableEntry* CFontTable::Find(DWORD faceId) const
{
    const auto found = m_entries.find(faceId);
    // The pointer stays valid while further faces are registered, as map entries do not move, but
    // not after Release.
    return found == m_entries.end() ? nullptr : &found->second;
}

void CFontTable::Release()
{
    for (const auto& [faceId, entry] : m_entries)
        if (KindOf(faceId) != 0)
            RemoveFontResourceA(entry.fontFile);
    m_entries.clear();
}

HRESULT RegisterFonts(LPCSTR dataFolder)
{
    return RegisterFontRows(dataFolder, g_BuiltInFontTable);
}

// A row the table cannot take, or whose private font the database does not
// know, is a failed row: the others are still registered.
HRESULT RegisterFontRows(LPCSTR dataFolder, const SFontTableEntry* rows)
{
    if (!dataFolder || !rows)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Starting from an empty table lets the fonts be registered again without running into
    // E_OBJECT_EXISTS.
    g_FontTable.Release();
    HRESULT result = S_OK;
    for (const SFontTableEntry* row = rows; row->faceId != FACE_ID_END; ++row) {
        const DWORD kind = KindOf(row->faceId);
        const BYTE* digest = nullptr;
        // Tested here as well as in Register, whose E_INVALIDARG would end the whole loop instead
        // of failing one row.
        if (kind >= kKindLimit) {
            ReportError(SRC_LOC);
            result = E_FONT_ROW_FAILED;
            continue;
        }
        // A copy, because the full path replaces the bare file name while the row itself is
        // constant.
        SFontTableEntry record = *row;
        if (kind != 0) {
            const DWORD number = row->faceId & FACE_NUMBER_MASK;
            // The database counts the font kinds from 0, so kind 1 is asked for as 0. A number
            // above 0xFF is treated as unknown; narrowed to a byte, 0x100 would pass for font 0.
            const EudcFontEntry* const font =
                number <= 0xFF ? g_EudcDatabase.FindFont(static_cast<BYTE>(kind - 1), static_cast<BYTE>(number))
                               : nullptr;
            if (!font) {
                ReportError(SRC_LOC);
                result = E_FONT_ROW_FAILED;
                continue;
            }
            digest = font->md5;
            // Nothing is put between the two parts, so the folder must end with its separator.
            const HRESULT hr = StringCchPrintfA(record.fontFile, sizeof record.fontFile, "%s%s", dataFolder, row->fontFile);
            if (FAILED(hr))
                return ReportErrorHResult(SRC_LOC, hr);
        }
        const HRESULT hr = g_FontTable.Register(&record, digest);
        if (FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "フォントの登録に失敗 : id=0x%08x, face=\"%s\", code=0x%08x", row->faceId,
                          row->faceName, static_cast<DWORD>(hr));
            ReportErrorHResult(SRC_LOC, hr);
            // Other errors, such as a duplicate id or a digest that differs, stop the loop; the
            // rows registered so far stay in the table.
            if (hr != E_FONT_ROW_FAILED)
                return hr;
            result = hr;
        }
    }
    return result;
}

void ReleaseFonts()
{
    g_FontTable.Release();
}

HFONT CreateFaceFont(DWORD faceId, int height, BYTE vertical, int weight)
{
    const SFontTableEntry* const entry = g_FontTable.Find(faceId);
    if (!entry) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "not found : face=0x%08x", faceId);
        return nullptr;
    }
    // One more than a face name can hold, to leave room for the "@" that asks GDI for the vertical
    // variant.
    char faceName[LF_FACESIZE + 1];
    StringCchPrintfA(faceName, sizeof faceName, vertical ? "@%s" : "%s", entry->faceName);
    const HFONT font = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, entry->charSet, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, entry->pitchAndFamily, faceName);
    if (!font)
        ReportMessage(SRC_LOC, REPORT_ERROR, "font create failed : face=0x%08x, v=%s", faceId, vertical ? "yes" : "no");
    return font;
}

HRESULT VerifyFileMd5(LPCSTR path, const BYTE digest[16])
{
    if (!path || !digest)
        return ReportError(SRC_LOC, E_INVALIDARG);
    BYTE actual[16];
    const HRESULT hr = ComputeFileMd5(path, actual);
    if (FAILED(hr))
        return hr;
    // All 16 bytes must match; a file that could not be read has already returned its own error.
    return std::memcmp(actual, digest, sizeof actual) == 0 ? S_OK : E_DAMAGED_DATA;
}
