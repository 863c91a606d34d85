#pragma once
// The faces of the text engine by face id: the four standard Japanese faces
// and the game's two private font files, registered for this process after
// their digests are checked against the external-character database.

#include <map>

#include "Lib/app/GameResult.h"
#include "Platform/Gdi/Font.h"

constexpr DWORD FACE_ID_END = 0xFFFFFFFF;
constexpr DWORD FACE_KIND_SHIFT = 24;
constexpr DWORD FACE_NUMBER_MASK = 0xFFFFFF;
// A row that could not be registered; the other rows still are.
constexpr HRESULT E_FONT_ROW_FAILED = E_WRONG_THREAD;

struct SFontTableEntry {
    DWORD faceId;
    char faceName[LF_FACESIZE];  // CP932
    char fontFile[MAX_PATH];     // built-in rows: the file in the data folder; registered: its full path
    DWORD charSet;
    DWORD pitchAndFamily;
};

// The six rows, then FACE_ID_END.
extern const SFontTableEntry g_BuiltInFontTable[7];

class CFontTable {
public:
    CFontTable() = default;
    virtual ~CFontTable();
    CFontTable(const CFontTable&) = delete;
    CFontTable& operator=(const CFontTable&) = delete;

    // A private font (kind 1 or 2) must match the digest, be taken by GDI and
    // come back under its face name; a standard face may be substituted.
    HRESULT Register(const SFontTableEntry* record, const BYTE* digest);
    const SFontTableEntry* Find(DWORD faceId) const;
    // Removes the private font files from GDI and empties the table.
    void Release();

private:
    std::map<DWORD, SFontTableEntry> m_entries;
};

extern CFontTable g_FontTable;

// The built-in rows with their files in the data folder. 0 when every row
// registered, E_FONT_ROW_FAILED when some did not, any other failure at once.
HRESULT RegisterFonts(LPCSTR dataFolder);
// The same for a table of rows ending with FACE_ID_END.
HRESULT RegisterFontRows(LPCSTR dataFolder, const SFontTableEntry* rows);
void ReleaseFonts();
// The caller deletes the font; null (reported) for an unknown face id. The
// vertical form asks for the face name with "@" in front.
HFONT CreateFaceFont(DWORD faceId, int height, BYTE vertical, int weight);
// 0x8007049C when the file's digest differs; file errors as they come.
HRESULT VerifyFileMd5(LPCSTR path, const BYTE digest[16]);
