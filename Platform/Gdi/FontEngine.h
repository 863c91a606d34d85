#pragma once
// The fonts behind the GDI font objects, for the calls of this folder: the
// face fontconfig chooses for a font's description, opened by FreeType at the
// asked size, and its glyphs. Every use holds the engine's lock.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Gdi/TextMetrics.h"

std::unique_lock<std::mutex> LockFontEngine();
FT_Library FontLibrary();

// fontconfig's choice for a face name (CP932, "@" already taken off), the
// weight and italic of a description.
struct FaceChoice {
    std::string file;  // host path
    int index = 0;
    std::string family;  // UTF-8: the asked name when the face carries it, else its first family
    bool privateFace = false;
    bool embolden = false;  // bold asked of a face without a bold form
};
FaceChoice ChooseFace(const std::string& faceName, LONG weight, bool italic);
// The four standard Japanese face names of the game and the dialogs' face map to the IPA faces.
std::string FamilyForFaceName(const std::string& faceName);

// Whether a font file (canonical host path) was added by this process.
bool IsPrivateFontFile(const std::string& hostPath);
// The host path resolved to its canonical form; as given when it does not exist.
std::string CanonicalFontPath(const std::string& hostPath);

// One glyph turned by a matrix: its coverage (0..255; 0 or 255 when mono),
// black box, origin (y up) and cell increments (y down).
struct GlyphImage {
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    int cellIncX = 0;
    int cellIncY = 0;
    int advance = 0;  // along the line, untransformed
    std::vector<BYTE> coverage;
};

class FontInstance {
public:
    FontInstance(FT_Face face, const FaceChoice& choice, const LOGFONTA& font);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const TEXTMETRICA& Metrics() const { return m_metrics; }
    // CP932, as GetTextFaceA gives it.
    const std::string& FaceName() const { return m_faceName; }
    const std::string& Family() const { return m_choice.family; }
    double EmPixels() const { return m_emPixels; }
    // False for a glyph FreeType cannot load or draw, or whose black box is
    // several times the font's size.
    bool Render(UINT code, const FT_Matrix& matrix, bool mono, GlyphImage* image);
    // The ABC widths of a glyph drawn upright, kept per code as GDI keeps them: laying
    // text out asks for them character by character, again at every layout.
    bool Widths(UINT code, ABC* widths);

private:
    FT_UInt GlyphIndex(UINT code) const;
    bool Draw(UINT code, const FT_Matrix& matrix, bool mono, GlyphImage* image);

    FT_Face m_face;
    FaceChoice m_choice;
    bool m_vertical;
    double m_emPixels = 0;
    // The asked cell or em height.
    double m_sizePixels = 0;
    TEXTMETRICA m_metrics{};
    std::string m_faceName;
    // The last glyph drawn: a size query is followed by the same call with a buffer.
    struct LastGlyph {
        UINT code;
        FT_Matrix matrix;
        bool mono;
        GlyphImage image;
    };
    std::unique_ptr<LastGlyph> m_last;
    std::unordered_map<UINT, ABC> m_widths;
};

// The font selected into the context, opened once per description; null without one.
std::shared_ptr<FontInstance> SelectedFont(HDC dc);
// The opened fonts of a description; null when no face opens.
std::shared_ptr<FontInstance> FontFor(const LOGFONTA& font);
// After the private fonts changed, faces are chosen anew.
void ForgetOpenedFonts();
