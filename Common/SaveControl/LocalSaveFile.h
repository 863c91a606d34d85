#pragma once
// The slot file "HoshizueTrial%03u.bin": the save header, the "LoCL" block with
// the body offset, the description block "HDR_", the two PNG thumbnails, the
// body word, the running part's blocks and an MD5 digest of everything before it.

#include "Platform/Win32Types.h"

class CSurface;
class CSSurface;

constexpr size_t SAVE_TITLE_SIZE = 36;
constexpr size_t SAVE_COMMENT_SIZE = 64;
constexpr DWORD LOCAL_SAVE_VERSION = 0x00010000;
// Three hours short of a thousand: 999 hours.
constexpr ULONGLONG SAVE_PLAY_TIME_MAX = 3596400000ull;
constexpr UINT SAVE_SMALL_THUMBNAIL_WIDTH = 100;
constexpr UINT SAVE_SMALL_THUMBNAIL_HEIGHT = 75;
constexpr UINT SAVE_LARGE_THUMBNAIL_WIDTH = 400;
constexpr UINT SAVE_LARGE_THUMBNAIL_HEIGHT = 300;

// The description of a game position that the save/load screen shows. The
// texts are zero-filled and end with a terminator in memory that is not saved.
struct SaveDataHeader {
    // The fields of "HDR_" in order: 8, 8, 8, 1, 4, 36 and 64 bytes.
    static constexpr DWORD kRecordSize = 129;

    ULONGLONG reserved;
    FILETIME saveTime;      // local time
    ULONGLONG playTime;     // milliseconds, at most SAVE_PLAY_TIME_MAX
    BYTE autoSaveSituation;  // 0 start position, 1 choice, 2 mission
    DWORD reserved2;
    char title[SAVE_TITLE_SIZE + 1];
    char comment[SAVE_COMMENT_SIZE + 1];
};

// Writes the whole slot file: the header with both pictures, the body word, the
// running part's blocks through the task controller, and the digest. It goes to
// a temporary file that is renamed over the path only once complete, so a failed
// save leaves the file that was there. No task controller: 0x80040203.
HRESULT WriteLocalSaveFile(LPCSTR path, const SaveDataHeader* description, CSurface* small, CSurface* large);
// The save header, "LoCL", "HDR_" and (withPictures) the two thumbnails; the
// file is left at the body offset.
HRESULT WriteLocalSaveHeader(HANDLE file, const SaveDataHeader* description, bool withPictures, CSurface* small,
                             CSurface* large);
// A 4-byte length and the PNG stream of the picture's (0, 0, width, height).
HRESULT WriteSaveThumbnail(HANDLE file, CSurface* picture, UINT width, UINT height);

// Checks and reads the header into the description (title and comment cleared
// first) and, withPictures, decodes the thumbnails into the pictures (either
// may be null: skipped). Damage: 0x8007049C.
HRESULT ReadLocalSave(HANDLE file, SaveDataHeader* description, bool withPictures, CSSurface* small, CSSurface* large,
                      ULONGLONG* bodyOffset);
// Reads the length, decodes into the picture when one is given and moves past the element.
HRESULT ReadSaveThumbnail(CSSurface* picture, HANDLE file);
// Reads and checks the body word at the file's position; the file is left at the first part block.
HRESULT ReadLocalSaveBodyWord(HANDLE file);

// The digest at the end must be the MD5 of every byte before it, and the header must check.
HRESULT VerifyLocalSaveFile(LPCSTR path);
