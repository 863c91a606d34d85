#pragma once
// Where a message's characters change face, size and colours, block "FONT".
// Font records carry no shown mark: every record is written.

#include <vector>

#include "Platform/Win32Types.h"

class CTextField;

// Size codes: 1..7 a percentage of the base size.
constexpr WORD TEXT_SIZE_BASE = 0xFFFE;
constexpr WORD TEXT_SIZE_CURRENT = 0xFFFD;
constexpr WORD TEXT_SIZE_KEEP = 0xFFFF;
// Colour codes: up to 0xFFFFFF a colour 0x00BBGGRR.
constexpr DWORD TEXT_COLOUR_KEEP = 0xFF000000;
constexpr DWORD TEXT_COLOUR_BASE = 0xFF000001;
constexpr DWORD TEXT_COLOUR_CURRENT = 0xFF000002;
constexpr DWORD TEXT_FACE_KEEP = 0xFFFFFFFF;

struct STextFontInfo {
    DWORD faceId;  // TEXT_FACE_KEEP keeps the face
    WORD textLine;
    WORD column;
    WORD count;
    WORD sizeCode;
    DWORD colourCode;
    DWORD shadowColourCode;
};

class CTextFontInfoBuffer {
public:
    CTextFontInfoBuffer() = default;
    virtual ~CTextFontInfoBuffer() = default;
    CTextFontInfoBuffer(const CTextFontInfoBuffer&) = default;
    CTextFontInfoBuffer& operator=(const CTextFontInfoBuffer&) = default;
    CTextFontInfoBuffer(CTextFontInfoBuffer&&) = default;
    CTextFontInfoBuffer& operator=(CTextFontInfoBuffer&&) = default;

    HRESULT Add(const STextFontInfo* record);
    void Clear() { m_records.clear(); }
    HRESULT WriteBlock(HANDLE file, DWORD* byteCount) const;
    // A failed read keeps the records there were.
    HRESULT ReadBlock(HANDLE file, DWORD* byteCount);
    // Every record from (textLine, column) on becomes an attribute change of the
    // field; an invalid size or colour code fails with E_FAIL at its record.
    HRESULT Apply(CTextField* field, WORD textLine, WORD column, BYTE quality, WORD baseSize, WORD currentSize,
                  DWORD baseColour, DWORD currentColour, DWORD baseShadowColour, DWORD currentShadowColour) const;

    // The size of a code, 0 for no change; false for an invalid code.
    static bool ResolveSize(WORD code, WORD baseSize, WORD currentSize, WORD* size);
    // The colour of a code, TEXT_NO_COLOUR for no change; false for an invalid code.
    static bool ResolveColour(DWORD code, DWORD baseColour, DWORD currentColour, DWORD* colour);

    const std::vector<STextFontInfo>& Records() const { return m_records; }

private:
    std::vector<STextFontInfo> m_records;
};
