#pragma once
// A face opened by FreeType through fontconfig, for the references the text
// paths are measured against, sized as the text field sizes its glyphs.

#include <benchmark/benchmark.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Text/Text.h"

class PlainFace {
public:
    explicit PlainFace(const char* family)
    {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        FcPatternGetString(match, FC_FILE, 0, &file);
        FT_Init_FreeType(&m_library);
        FT_New_Face(m_library, reinterpret_cast<const char*>(file), 0, &m_face);
        FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    ~PlainFace()
    {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    PlainFace(const PlainFace&) = delete;
    PlainFace& operator=(const PlainFace&) = delete;

    FT_Face Face() const { return m_face; }

    // The glyph indices of a Shift_JIS text, line feeds left out.
    std::vector<FT_UInt> Glyphs(const std::string& text) const
    {
        std::vector<FT_UInt> glyphs;
        for (const char32_t c : Cp932ToUtf32(text))
            if (c != U'\n')
                glyphs.push_back(FT_Get_Char_Index(m_face, c));
        return glyphs;
    }

    // Glyphs as large as the field's of a cell `height` high at quality 6: twice the em
    // that the font's Windows ascent and descent leave in the cell.
    void SizeForCell(int height) const
    {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        const double cell = os2 ? os2->usWinAscent + os2->usWinDescent : m_face->units_per_EM;
        const double em = height * m_face->units_per_EM / cell;
        FT_Set_Char_Size(m_face, 0, std::lround(2 * em * 64), 72, 72);
    }

    // Each glyph loaded and rendered at the size set.
    void Render(const std::vector<FT_UInt>& glyphs) const
    {
        for (const FT_UInt glyph : glyphs) {
            FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_BITMAP);
            benchmark::DoNotOptimize(FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL));
        }
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};
