/*
 * Opens a content of an archive in the HdData folder as a CPartialFile window, addressed by name
 * or by number, from the archive or from a loose file replacing it. The access mode picks the
 * source: archive only, loose only, or loose first with the archive as fallback. A loose path is
 * the archive's path with its extension cut off, used as a folder, plus the content name; it is
 * checked to stay inside that folder before a file is opened through it. The record table loaders
 * at the end use the same opening path and then read one record from the window.
 */
#include "Common/Utilitys/ArchiveContent.h"

#include <cstring>

#include "Common/AppFolders.h"
#include "Common/Utilitys/StringUtility.h"
#include "Common/Utilitys/Utility.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/Report.h"
#include "Lib/app/Zpak.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

namespace {

// Exclusive limit: 268,435,455 bytes still pass and 268,435,456 do not, so an accepted size fits
// the LONG that Open takes.
constexpr ULONGLONG kLargestWholeFile = 0x10000000;

// A content asked for by name, or by number when the name is null.
struct ContentRef {
    // A null name selects the number, so entry points taking a name must refuse null first;
    // otherwise the call would quietly mean content 0.
    LPCSTR name;
    DWORD number;
};

void ReportContent(const SourceLocation& where, LPCSTR file, const ContentRef& content)
{
    if (content.name)
        ReportMessage(where, REPORT_ERROR, "file=\"%s\", content=\"%s\"", file, content.name);
    else
        ReportMessage(where, REPORT_ERROR, "file=\"%s\", content=%u", file, content.number);
}

// Taking the array by reference keeps sizeof at the full 261 bytes. A path that does not fit ends
// in E_FAIL instead of naming a shortened, different file.
HRESULT MakeArchiveFilePath(LPCSTR archivePath, char (&path)[MAX_PATH + 1])
{
    if (FAILED(StringCchPrintfA(path, sizeof path, "%s%s", GetAppFolder(AppFolder::HdData), archivePath)))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// Answers a Zpak code, not an HRESULT: 0 is success, and callers convert the rest with
// ZpakErrorToHResult.
int OpenInArchive(HANDLE* handle, LPCSTR archiveFile, const ContentRef& content, ZpakContentInfo* info)
{
    return content.name ? ZpakOpenByName(handle, archiveFile, content.name, nullptr, info)
                        : ZpakOpenByNumber(handle, archiveFile, content.number, nullptr, info);
}

HRESULT OpenFromArchive(CPartialFile* file, LPCSTR archivePath, const ContentRef& content)
{
    char archiveFile[MAX_PATH + 1];
    HRESULT hr = MakeArchiveFilePath(archivePath, archiveFile);
    if (FAILED(hr))
        return hr;
    HANDLE handle = INVALID_HANDLE_VALUE;
    ZpakContentInfo info{};
    if (const int xr = OpenInArchive(&handle, archiveFile, content, &info)) {
        ReportContent(SRC_LOC, archiveFile, content);
        return ZpakErrorToHResult(xr);
    }
    // The window keeps a duplicate of the handle.
    const COwnedHandle owned(handle);
    hr = file->Open(handle, static_cast<LONG>(info.size));
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

}  // namespace

// Refuses rooted names, drive prefixes, control characters, forward slashes and ".." segments. An
// empty name passes here; MakeLooseFilePath refuses it later because the joined path is then the
// folder itself.
bool IsAcceptedLooseName(LPCSTR name)
{
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name[0] == '\\' || (isLetter(name[0]) && name[1] == ':'))
        return false;
    for (LPCSTR c = name; *c != '\0'; ++c) {
        // Compared unsigned, since bytes from 0x80 up would be negative as signed char and count
        // as control characters, refusing double-byte names.
        const BYTE byte = static_cast<BYTE>(*c);
        if (byte < 0x20 || byte == 0x7F || byte == '/')
            return false;
    }
    LPCSTR segment = name;
    // Steps by character because the second byte of a double-byte character can equal a backslash.
    // Only a whole segment of two dots is refused: "a\..\b" fails, while "a\..b" passes because
    // its segment has three characters.
    for (LPCSTR c = name;; c = CharNextA(c)) {
        if (*c == '\\' || *c == '\0') {
            if (c - segment == 2 && std::strncmp(segment, "..", 2) == 0)
                return false;
            if (*c == '\0')
                return true;
            segment = c + 1;
        }
    }
}

namespace {

bool EndsWithSeparator(LPCSTR text)
{
    // CharPrevA finds where the last character starts, so a trailing byte 0x5C that is half of a
    // double-byte character is not taken for a separator.
    const size_t length = std::strlen(text);
    return length > 0 && CharPrevA(text, text + length) == text + length - 1 && text[length - 1] == '\\';
}

// Whether the path lies strictly inside the folder.
bool IsInsideFolder(LPCSTR path, LPCSTR folder)
{
    const size_t length = std::strlen(folder);
    if (std::strncmp(path, folder, length) != 0)
        return false;
    // A matching prefix is not enough: for folder "d\bg", the path "d\bg2\a" leaves "2\a" and is
    // refused, while "d\bg\a" leaves "\a" and passes.
    LPCSTR rest = path + length;
    if (!EndsWithSeparator(folder)) {
        if (*rest != '\\')
            return false;
        ++rest;
    }
    return *rest != '\0';
}

// By number, the archive is opened to learn the content's name, so even the loose-only mode needs
// the archive then.
HRESULT MakeLoosePath(LPCSTR archivePath, const ContentRef& content, LPSTR path, size_t size)
{
    return content.name ? MakeLooseFilePath(archivePath, content.name, path, size)
                        : MakeLooseFilePathByNumber(archivePath, content.number, path, size);
}

HRESULT OpenContent(CPartialFile* file, LPCSTR archivePath, const ContentRef& content, bool* fromArchive, UINT mode)
{
    if (!file || !archivePath)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Closed before the mode is checked, so a failed call does not leave the previous content
    // open.
    file->Close();
    if (mode != ARCHIVE_ACCESS_ARCHIVE && mode != ARCHIVE_ACCESS_LOOSE && mode != ARCHIVE_ACCESS_LOOSE_FIRST)
        return ReportError(SRC_LOC, E_FAIL);

    char loosePath[LOOSE_FILE_PATH_SIZE];
    // A name refused here fails the call in the loose-first mode too; the archive is not tried.
    if (mode != ARCHIVE_ACCESS_ARCHIVE) {
        const HRESULT hr = MakeLoosePath(archivePath, content, loosePath, sizeof loosePath);
        if (FAILED(hr))
            return hr;
    }
    // Only a missing loose file leads to the archive. One that exists but cannot be opened is an
    // error.
    if (mode == ARCHIVE_ACCESS_ARCHIVE || (mode == ARCHIVE_ACCESS_LOOSE_FIRST && !FileExists(loosePath))) {
        const HRESULT hr = OpenFromArchive(file, archivePath, content);
        if (SUCCEEDED(hr) && fromArchive)
            *fromArchive = true;
        return hr;
    }
    const HRESULT hr = OpenWholeFile(loosePath, file);
    if (FAILED(hr)) {
        if (mode == ARCHIVE_ACCESS_LOOSE)
            ReportMessage(SRC_LOC, REPORT_ERROR, "file=\"%s\"", loosePath);
        else if (content.name)
            ReportMessage(SRC_LOC, REPORT_ERROR, "file=\"%s\". content=\"%s\"", loosePath, content.name);
        else
            ReportMessage(SRC_LOC, REPORT_ERROR, "file=\"%s\". content=%u", loosePath, content.number);
        return hr;
    }
    if (fromArchive)
        *fromArchive = false;
    return hr;
}

}  // namespace

HRESULT OpenArchiveContent(CPartialFile* file, LPCSTR archivePath, LPCSTR contentName, bool* fromArchive, UINT mode)
{
    if (!contentName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return OpenContent(file, archivePath, ContentRef{contentName, 0}, fromArchive, mode);
}

HRESULT OpenArchiveContentByIndex(CPartialFile* file, LPCSTR archivePath, DWORD contentNumber, bool* fromArchive,
                                  UINT mode)
{
    return OpenContent(file, archivePath, ContentRef{nullptr, contentNumber}, fromArchive, mode);
}

// inArchive names the place searched last and is set even when the answer is E_NOT_FOUND, unlike
// the open functions, which write their flag only on success.
HRESULT ArchiveContentExists(LPCSTR archivePath, LPCSTR contentName, bool* inArchive, UINT mode)
{
    if (!archivePath || !contentName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (mode != ARCHIVE_ACCESS_ARCHIVE && mode != ARCHIVE_ACCESS_LOOSE && mode != ARCHIVE_ACCESS_LOOSE_FIRST)
        return ReportError(SRC_LOC, E_FAIL);
    if (mode != ARCHIVE_ACCESS_ARCHIVE) {
        char loosePath[LOOSE_FILE_PATH_SIZE];
        const HRESULT hr = MakeLooseFilePath(archivePath, contentName, loosePath, sizeof loosePath);
        if (FAILED(hr))
            return hr;
        const bool exists = FileExists(loosePath);
        if (mode == ARCHIVE_ACCESS_LOOSE || exists) {
            if (inArchive)
                *inArchive = false;
            return exists ? S_OK : E_NOT_FOUND;
        }
    }
    if (inArchive)
        *inArchive = true;
    char archiveFile[MAX_PATH + 1];
    const HRESULT hr = MakeArchiveFilePath(archivePath, archiveFile);
    if (FAILED(hr))
        return hr;
    const int xr = ZpakContains(archiveFile, contentName);
    // A missing archive file or folder counts as a missing content and is not reported; other Zpak
    // errors are reported and converted.
    switch (xr) {
    case ZPAK_OK:
        return S_OK;
    case ZPAK_E_NOT_FOUND:
    case ZPAK_E_FILE_NOT_FOUND:
    case ZPAK_E_PATH_NOT_FOUND:
        return E_NOT_FOUND;
    default:
        ReportContent(SRC_LOC, archiveFile, ContentRef{contentName, 0});
        return ZpakErrorToHResult(xr);
    }
}

HRESULT OpenWholeFile(LPCSTR path, CPartialFile* file)
{
    if (!path || !file)
        return ReportError(SRC_LOC, E_INVALIDARG);
    HANDLE handle = INVALID_HANDLE_VALUE;
    HRESULT hr = OpenFileHandle(&handle, path, true, false, false);
    if (FAILED(hr))
        return hr;
    const COwnedHandle whole(handle);
    ULONGLONG size = 0;
    hr = GetHandleFileSize(handle, &size);
    if (FAILED(hr))
        return hr;
    if (size >= kLargestWholeFile)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    return file->Open(handle, static_cast<LONG>(size));
}

HRESULT MakeLooseFilePath(LPCSTR archivePath, LPCSTR contentName, LPSTR path, size_t size)
{
    if (!archivePath || !contentName || !path)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!IsAcceptedLooseName(contentName)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : refused content name \"%s\"", contentName);
        return E_INVALID_DATA;
    }
    // One more byte than an archive path: the backslash may go after its last character.
    char folder[MAX_PATH + 2];
    if (FAILED(StringCchPrintfA(folder, MAX_PATH + 1, "%s%s", GetAppFolder(AppFolder::HdData), archivePath)))
        return ReportError(SRC_LOC, E_FAIL);
    char* const cut = folder + (FindExtension(folder) - folder);
    // The text holds at most 260 characters, so the cut is at index 260 at the latest and the
    // terminator at 261, the last byte of the buffer.
    cut[0] = '\\';
    cut[1] = '\0';
    if (JoinPath(path, size, folder, contentName) != JOIN_PATH_OK)
        return ReportError(SRC_LOC, E_FAIL);

    // The folder goes through JoinPath as well, so both sides of the byte-by-byte, case-sensitive
    // comparison are built alike. On refusal the path is emptied, leaving the caller nothing to
    // open.
    char normalFolder[MAX_PATH + 2];
    if (JoinPath(normalFolder, sizeof normalFolder, folder, "") != JOIN_PATH_OK ||
        !IsInsideFolder(path, normalFolder)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : \"%s\" is not inside \"%s\"", path, folder);
        path[0] = '\0';
        return E_INVALID_DATA;
    }
    return S_OK;
}

HRESULT MakeLooseFilePathByNumber(LPCSTR archivePath, DWORD contentNumber, LPSTR path, size_t size)
{
    if (!archivePath || !path)
        return ReportError(SRC_LOC, E_INVALIDARG);
    char archiveFile[MAX_PATH + 1];
    const HRESULT hr = MakeArchiveFilePath(archivePath, archiveFile);
    if (FAILED(hr))
        return hr;
    HANDLE handle = INVALID_HANDLE_VALUE;
    ZpakContentInfo info{};
    // The content is opened only to fill info.name. That name then passes the same checks as one
    // given by a caller.
    if (const int xr = ZpakOpenByNumber(&handle, archiveFile, contentNumber, nullptr, &info)) {
        ReportContent(SRC_LOC, archiveFile, ContentRef{nullptr, contentNumber});
        return ZpakErrorToHResult(xr);
    }
    CloseHandle(handle);
    return MakeLooseFilePath(archivePath, info.name, path, size);
}

// ---- record tables by content name or number ----

namespace {

// The reader is local and ends with this call, so the record has to be read within table.Load.
HRESULT LoadRecordOfContent(ILsBinaryLoader& table, LPCSTR archivePath, const ContentRef& content, DWORD index)
{
    CArchiveReader reader;
    const HRESULT hr = content.name ? OpenArchiveContent(&reader, archivePath, content.name, nullptr)
                                    : OpenArchiveContentByIndex(&reader, archivePath, content.number, nullptr);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return table.Load(reader, index);
}

}  // namespace

HRESULT ILsBinaryLoader::LoadFromArchive(LPCSTR contentName, DWORD index)
{
    if (!contentName)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return LoadRecordOfContent(*this, GetArchiveName(), ContentRef{contentName, 0}, index);
}

// The archive comes from GetArchiveNameByNumber, not GetArchiveName as in the load by name. A null
// archive name from either is refused with E_INVALIDARG when the content is opened.
HRESULT ILsBinaryLoader::LoadFromArchiveByIndex(DWORD contentNumber, DWORD index)
{
    return LoadRecordOfContent(*this, GetArchiveNameByNumber(), ContentRef{nullptr, contentNumber}, index);
}
