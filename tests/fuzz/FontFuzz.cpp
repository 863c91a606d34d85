// The game's private font files: checked against the digest their definition
// declares, added for the process, chosen by their family name and drawn
// glyph by glyph as the text code draws them.
#include <array>

#include "Common/TextControl/FontTable.h"
#include "Common/TextControl/TextCharaImage.h"
#include "Lib/app/MD5.h"
#include "Platform/Gdi/GdiObjects.h"
#include "Platform/Text/Text.h"
#include "fixtures/EudcFontFiles.h"
#include "fixtures/TrueTypeWriter.h"
#include "fuzz/FuzzTarget.h"

namespace {

using Digest = std::array<BYTE, 16>;

// The single-byte font's row; its external character is 'A'.
const SFontTableEntry& FontRow()
{
    return g_BuiltInFontTable[4];
}

Digest DigestOf(const BYTE* data, size_t size)
{
    CMD5 md5;
    md5.Init();
    md5.Update(data, static_cast<DWORD>(size));
    Digest digest;
    md5.Final(digest.data());
    return digest;
}

// What the definition of the shipped font declares.
const Digest& ShippedDigest()
{
    static const Digest digest = [] {
        const std::vector<BYTE> bytes = GamePrivateFonts()[0].bytes;
        return DigestOf(bytes.data(), bytes.size());
    }();
    return digest;
}

STextCharAttr Attribute(BYTE quality, DWORD decoration)
{
    STextCharAttr attribute{};
    attribute.decoration = decoration;
    attribute.quality = quality;
    attribute.shadowAlpha = 255;
    attribute.outlineX = 2;
    attribute.outlineY = 2;
    attribute.outlineAlpha = 255;
    return attribute;
}

// Text sizes and faces of the game's windows, upright and vertical.
void DrawGlyphs(DWORD faceId)
{
    const struct {
        int height;
        BYTE vertical;
        int weight;
        STextCharAttr attribute;
    } faces[] = {
        {24, 0, FW_NORMAL, Attribute(3, TEXT_DECO_OUTLINE)},
        {12, 0, FW_BOLD, Attribute(6, 0)},
        {20, 1, FW_NORMAL, Attribute(0, TEXT_DECO_VERTICAL)},
    };
    for (const auto& face : faces) {
        const HFONT font = CreateFaceFont(faceId, face.height, face.vertical, face.weight);
        if (!font)
            continue;
        for (const int code : {int{'A'}, int{' '}, 0xE000, 0x8140}) {
            CTextCharaImage image;
            image.Create(code, font, nullptr, face.attribute);
        }
        DeleteObject(font);
    }
}

void RegisterAndDraw(const BYTE* data, size_t size, const Digest& declared)
{
    const CFuzzFile file(data, size, FontRow().fontFile);
    SFontTableEntry record = FontRow();
    StringCchCopyA(record.fontFile, sizeof record.fontFile, file.GamePath().c_str());
    if (FAILED(g_FontTable.Register(&record, declared.data())))
        return;
    DrawGlyphs(record.faceId);
    g_FontTable.Release();
}

void RunPrivateFont(const BYTE* data, size_t size)
{
    RegisterAndDraw(data, size, ShippedDigest());
}

// Declared with the digest of the changed bytes, as a definition written for them would be.
void RunPrivateFontResealed(const BYTE* data, size_t size)
{
    RegisterAndDraw(data, size, DigestOf(data, size));
}

std::vector<std::vector<BYTE>> PrivateFontSeeds()
{
    return {GamePrivateFonts()[0].bytes, BuildBoxFont(FontRow().faceName, {'A', ' ', 0xE000, 0x3042})};
}

}  // namespace

HOSHIZUE_FUZZ_TARGET(PrivateFont, RunPrivateFont, PrivateFontSeeds);
HOSHIZUE_FUZZ_TARGET(PrivateFontResealed, RunPrivateFontResealed, PrivateFontSeeds);
