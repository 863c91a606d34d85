#pragma once
// The only road to an archive content: a file window over the content in its
// archive or, by the archive access mode, over the loose file of the same
// relative name in the data folder. Archive paths are relative to the data
// folder (Common/AppFolders.h). A content named anim\a.dta in "o3d.arc" has
// the loose file o3d\anim\a.dta.

#include <cstddef>

#include "Common/SaveControl/SystemInf.h"
#include "Platform/Win32Types.h"

class CPartialFile;

// Archive access modes.
constexpr UINT ARCHIVE_ACCESS_ARCHIVE = 0;     // always the archive
constexpr UINT ARCHIVE_ACCESS_LOOSE = 1;       // always the loose file
constexpr UINT ARCHIVE_ACCESS_LOOSE_FIRST = 2; // the loose file when one exists, else the archive

constexpr size_t LOOSE_FILE_PATH_SIZE = 520;

// Closes the file object and opens the content in it; *fromArchive (when
// given) tells whether the archive served. A loose-file name that could leave
// its folder (absolute, a drive or server root, "..", "/", a control byte) is
// refused with 0x8007000D.
HRESULT OpenArchiveContent(CPartialFile* file, LPCSTR archivePath, LPCSTR contentName, bool* fromArchive,
                           UINT mode = GetArchiveAccessMode());
// By content number. The loose file's name is the content's name in the
// archive, so the archive must exist even when the loose file serves.
HRESULT OpenArchiveContentByIndex(CPartialFile* file, LPCSTR archivePath, DWORD contentNumber, bool* fromArchive,
                                  UINT mode = GetArchiveAccessMode());
// S_OK when the content exists in the place the mode chooses, 0x80070490 when
// it does not (a missing archive too); *inArchive tells which place was asked.
HRESULT ArchiveContentExists(LPCSTR archivePath, LPCSTR contentName, bool* inArchive,
                             UINT mode = GetArchiveAccessMode());

// Whether a file name taken from data stays below the folder it is looked up
// in: no root, no "..", no slash and no control byte.
bool IsAcceptedLooseName(LPCSTR name);

// A window over the whole file; 0x10000000 bytes or more is 0x8007049C.
HRESULT OpenWholeFile(LPCSTR path, CPartialFile* file);

// The loose file of a content: data folder + archive path with its extension
// replaced by a backslash, joined with the content name. E_FAIL when the path
// cannot be built.
HRESULT MakeLooseFilePath(LPCSTR archivePath, LPCSTR contentName, LPSTR path, size_t size);
HRESULT MakeLooseFilePathByNumber(LPCSTR archivePath, DWORD contentNumber, LPSTR path, size_t size);
