#pragma once
// The external characters: placeholders of the scenario text that stand for
// glyphs of the game's external fonts. Filled from a definition file whose
// font statements declare each font with the MD5 digest of its file, and
// whose nested "char" statements declare the font's characters.

#include <map>
#include <string>
#include <vector>

#include "Platform/Win32Types.h"

struct DefFileStatementRow;
struct DefStatement;

constexpr BYTE EUDC_SINGLE_BYTE_FONT = 0;
constexpr BYTE EUDC_DOUBLE_BYTE_FONT = 1;
constexpr size_t EUDC_PLACEHOLDER_SIZE = 68;

struct EudcFontEntry {
    BYTE kind;
    BYTE fontId;
    BYTE md5[16];
};

struct EudcCharRecord {
    char placeholder[EUDC_PLACEHOLDER_SIZE];  // NUL-terminated
    DWORD textPlaceholderCode;  // single-byte fonts: the 16-bit code standing for it in text; else 0
    BYTE kind;
    BYTE fontId;
    DWORD charCode;  // the glyph's code in its font
};

class CEudcDatabase {
public:
    CEudcDatabase() = default;
    virtual ~CEudcDatabase() = default;
    CEudcDatabase(const CEudcDatabase&) = delete;
    CEudcDatabase& operator=(const CEudcDatabase&) = delete;

    HRESULT LoadFile(LPCSTR path, bool compiled);
    // `size` bytes of a definition file from the handle's position; a faulty
    // statement is reported and ends the load with 0x8007049C.
    HRESULT Load(HANDLE file, DWORD size, bool compiled);
    // Placeholders compare with the letter case ignored.
    const EudcCharRecord* FindChar(const char* placeholder) const;
    const EudcFontEntry* FindFont(BYTE kind, BYTE fontId) const;
    void Clear();

    size_t GetCharCount() const { return m_chars.size(); }
    // In definition order.
    const std::vector<EudcFontEntry>& GetFonts() const { return m_fonts; }

private:
    struct PlaceholderOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    // The statement table of the definition file and its handlers.
    static const DefFileStatementRow kStatements[];
    static const DefFileStatementRow kSingleByteFontBlock[];
    static const DefFileStatementRow kDoubleByteFontBlock[];
    static HRESULT OnSingleByteFont(const DefStatement& statement, UINT phase, void* user);
    static HRESULT OnDoubleByteFont(const DefStatement& statement, UINT phase, void* user);
    static HRESULT OnSingleByteChar(const DefStatement& statement, UINT phase, void* user);
    static HRESULT OnDoubleByteChar(const DefStatement& statement, UINT phase, void* user);

    HRESULT DefineFont(BYTE kind, const DefStatement& statement);
    HRESULT DefineChar(const DefStatement& statement, bool singleByte);
    // Copies the placeholder into the current record; the messages are those of the font's kind.
    HRESULT TakePlaceholder(const char* placeholder, bool singleByte);
    HRESULT AddCurrentChar(bool singleByte);

    std::map<std::string, EudcCharRecord, PlaceholderOrder> m_chars;
    std::vector<EudcFontEntry> m_fonts;
    // The record the statements fill; the open font block's kind and id live in it.
    EudcCharRecord m_current{};
};
