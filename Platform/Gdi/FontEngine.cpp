/*
 * Opens font files through FreeType and turns character codes into glyph images, widths and GDI
 * text metrics. A font description is looked up among the opened instances by a text key; on a
 * miss a face is chosen, opened and kept. Each instance owns its face and remembers its last glyph
 * and the widths it has measured. Only LockFontEngine takes the engine's lock, so a caller must
 * hold it across its use of the fonts and instances.
 */
#include "Platform/Gdi/FontEngine.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <map>

#include "Platform/Gdi/DcState.h"
#include "Platform/Text/Codec.h"
#include "Platform/Text/Text.h"

namespace {

// Used as an em height when a font asks for height 0.
constexpr LONG kDefaultEmHeight = 12;
constexpr size_t kOpenedFontLimit = 64;
constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set for a variable-pitch face, as GDI has it
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr LONG kScreenDpi = 96;
// Takes (x, y) to (-y, x), with y pointing up as in FreeType outlines.
constexpr FT_Matrix kQuarterTurnLeft{0, -0x10000, 0x10000, 0};
// A glyph's black box spans at most this many times the font's size along
// each axis; a damaged font's glyph beyond it would ask for a bitmap of any size.
constexpr double kMostGlyphSizes = 4.0;
constexpr FT_Matrix kIdentity{0x10000, 0, 0, 0x10000};
constexpr size_t kKeptWidthsLimit = 4096;

struct Engine {
    Engine() { FT_Init_FreeType(&library); }
    ~Engine()
    {
        // Instances release their faces through the library, so they must go before it is shut
        // down.
        opened.clear();
        FT_Done_FreeType(library);
    }
    std::mutex lock;
    FT_Library library = nullptr;
    std::map<std::string, std::shared_ptr<FontInstance>> opened;
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

// The sign of the height and a leading "@" stay in the key, as both change the instance: a height
// of -16 at weight 400 gives "-16/400/0/IPAGothic".
std::string KeyOf(const LOGFONTA& font)
{
    const char* face = font.lfFaceName;
    return std::to_string(font.lfHeight) + "/" + std::to_string(font.lfWeight) + "/" +
           std::to_string(font.lfItalic) + "/" + std::string(face, strnlen(face, LF_FACESIZE));
}

int PixelsOf(FT_Pos value)
{
    // FreeType positions count 64ths of a pixel; adding 32 rounds to the nearest: 95 gives 1 and
    // 96 gives 2.
    return static_cast<int>((value + 32) >> 6);
}

bool SameMatrix(const FT_Matrix& a, const FT_Matrix& b)
{
    return a.xx == b.xx && a.xy == b.xy && a.yx == b.yx && a.yy == b.yy;
}

// The largest factor by which the matrix stretches an axis, at most.
double Stretch(const FT_Matrix& matrix)
{
    // Summing all four entries gives an upper bound without working out the true stretch: the
    // identity gives 2.
    return (std::abs(static_cast<double>(matrix.xx)) + std::abs(static_cast<double>(matrix.xy)) +
            std::abs(static_cast<double>(matrix.yx)) + std::abs(static_cast<double>(matrix.yy))) /
           0x10000;
}

}  // namespace

std::unique_lock<std::mutex> LockFontEngine()
{
    return std::unique_lock<std::mutex>(TheEngine().lock);
}

FT_Library FontLibrary()
{
    return TheEngine().library;
}

// Takes over the face, which the destructor releases. Font units are scaled to pixels here once,
// and the size set on the face stays for every later glyph.
FontInstance::FontInstance(FT_Face face, const FaceChoice& choice, const LOGFONTA& font)
    : m_face(face), m_choice(choice), m_vertical(font.lfFaceName[0] == '@')
{
    const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000.0;
    double ascender = face->ascender;
    double descender = -face->descender;
    double averageWidth = 0;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        // The Windows ascent and descent set the cell height when the font has them; otherwise the
        // face's general values stand.
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascender = os2->usWinAscent;
            descender = os2->usWinDescent;
        }
        averageWidth = os2->xAvgCharWidth;
    }
    const double cellUnits = ascender + descender > 0 ? ascender + descender : unitsPerEm;
    const LONG height = font.lfHeight != 0 ? font.lfHeight : -kDefaultEmHeight;
    m_sizePixels = std::abs(static_cast<double>(height));
    // A positive height is the whole cell. With 1000 units per em, ascent 900 and descent 300,
    // height 24 gives an em of 20, ascent 18 and descent 6; height -20 gives the same figures from
    // the em side.
    if (height > 0) {
        m_emPixels = height * unitsPerEm / cellUnits;
        m_metrics.tmAscent = std::lround(height * ascender / cellUnits);
        // Taken as the remainder, so that rounding can't make the cell differ from the height
        // asked for.
        m_metrics.tmDescent = height - m_metrics.tmAscent;
    } else {
        m_emPixels = -static_cast<double>(height);
        m_metrics.tmAscent = std::lround(m_emPixels * ascender / unitsPerEm);
        m_metrics.tmDescent = std::lround(m_emPixels * descender / unitsPerEm);
    }
    // The size is in 64ths of a point, and at 72 dpi a point is one pixel. A width of 0 means the
    // same as the height.
    FT_Set_Char_Size(face, 0, std::lround(m_emPixels * 64), 72, 72);
    m_metrics.tmHeight = m_metrics.tmAscent + m_metrics.tmDescent;
    m_metrics.tmInternalLeading = m_metrics.tmHeight - std::lround(m_emPixels);
    m_metrics.tmAveCharWidth = std::lround(averageWidth * m_emPixels / unitsPerEm);
    m_metrics.tmMaxCharWidth = std::lround(face->max_advance_width * m_emPixels / unitsPerEm);
    m_metrics.tmWeight = font.lfWeight != 0 ? font.lfWeight : FW_NORMAL;
    m_metrics.tmDigitizedAspectX = kScreenDpi;
    m_metrics.tmDigitizedAspectY = kScreenDpi;
    m_metrics.tmFirstChar = 0x20;
    m_metrics.tmLastChar = 0xFF;
    m_metrics.tmDefaultChar = 0x1F;
    m_metrics.tmBreakChar = 0x20;
    m_metrics.tmItalic = font.lfItalic;
    m_metrics.tmUnderlined = font.lfUnderline;
    m_metrics.tmStruckOut = font.lfStrikeOut;
    m_metrics.tmPitchAndFamily = static_cast<BYTE>((font.lfPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE |
                                                   (FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH));
    m_metrics.tmCharSet = font.lfCharSet;
    // Reports the family actually found, not the one asked for, with the "@" put back for a
    // vertical font.
    m_faceName = (m_vertical ? "@" : "") + Utf8ToCp932(choice.family);
}

FontInstance::~FontInstance()
{
    FT_Done_Face(m_face);
}

// Standard faces take CP932 codes; the private ones are made with code points.
FT_UInt FontInstance::GlyphIndex(UINT code) const
{
    if (m_choice.privateFace)
        return FT_Get_Char_Index(m_face, code);
    std::string bytes;
    // Codes above 0xFF carry the lead byte on top: 0x82A0 becomes the bytes 82 A0 and decodes to
    // U+3042.
    if (code > 0xFF)
        bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    const std::u32string decoded = DecodeCp932(bytes);
    // Glyph 0 is the font's missing-character glyph, so a code that can't be decoded still draws
    // something.
    if (decoded.size() != 1 || decoded[0] == 0xFFFD)
        return 0;
    return FT_Get_Char_Index(m_face, decoded[0]);
}

bool FontInstance::Render(UINT code, const FT_Matrix& matrix, bool mono, GlyphImage* image)
{
    // Only the latest glyph is kept, which saves a second rendering when a caller asks for the
    // same one again. A changed matrix or mode counts as another glyph.
    if (m_last && m_last->code == code && m_last->mono == mono && SameMatrix(m_last->matrix, matrix)) {
        *image = m_last->image;
        return true;
    }
    if (!Draw(code, matrix, mono, image))
        return false;
    m_last = std::make_unique<LastGlyph>(LastGlyph{code, matrix, mono, *image});
    return true;
}

bool FontInstance::Widths(UINT code, ABC* widths)
{
    const auto kept = m_widths.find(code);
    if (kept != m_widths.end()) {
        *widths = kept->second;
        return true;
    }
    GlyphImage glyph;
    if (!Render(code, kIdentity, false, &glyph))
        return false;
    // The three widths add up to the advance: left 1, width 8 and advance 10 give 1, 8 and 1. The
    // last is negative when the glyph reaches past its advance, and a blank glyph has its whole
    // advance there.
    const int a = glyph.width > 0 ? glyph.left : 0;
    *widths = ABC{a, static_cast<UINT>(glyph.width), glyph.advance - a - glyph.width};
    if (m_widths.size() >= kKeptWidthsLimit)
        m_widths.clear();
    m_widths.emplace(code, *widths);
    return true;
}

// A vertical face lays full-width glyphs a quarter turn to the left, in the
// cell from the pen to the font height and from the descent below the base line.
bool FontInstance::Draw(UINT code, const FT_Matrix& matrix, bool mono, GlyphImage* image)
{
    // Embedded bitmaps are refused because the steps below reshape an outline.
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(m_face, GlyphIndex(code), flags) != 0)
        return false;
    const FT_GlyphSlot slot = m_face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Pos advance = slot->advance.x;
    if (m_choice.embolden) {
        // A 24th of the em, in 64ths of a pixel: an em of 24 pixels gives 64, one pixel. The
        // advance grows by as much, so thickened glyphs don't crowd each other.
        const FT_Pos strength = FT_MulFix(m_face->units_per_EM, m_face->size->metrics.y_scale) / 24;
        FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        advance += strength;
    }
    *image = GlyphImage{};
    image->advance = PixelsOf(advance);
    if (m_vertical && code > 0xFF) {
        FT_Outline_Transform(&slot->outline, &kQuarterTurnLeft);
        // After the turn the glyph's height lies along x, from minus the ascent to the descent.
        // With ascent 18 and descent 6 the shift moves -18 to 6 onto 0 to 24. This has to come
        // before the caller's matrix, which works on the finished cell.
        FT_Outline_Translate(&slot->outline, m_metrics.tmAscent * 64, -m_metrics.tmDescent * 64);
    }
    FT_Outline_Transform(&slot->outline, &matrix);
    FT_Vector increment{static_cast<FT_Pos>(image->advance) * 64, 0};
    FT_Vector_Transform(&increment, &matrix);
    // The pen moves in device space, y down.
    image->cellIncX = PixelsOf(increment.x);
    image->cellIncY = -PixelsOf(increment.y);
    // A blank such as a space succeeds with its advance set and no coverage.
    if (slot->outline.n_contours == 0)
        return true;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // Checked before rendering, as that is when the bitmap is allocated. A 16-pixel font under the
    // identity may span 4 * 16 * 2 = 128 pixels. On failure the image is already partly filled and
    // must not be used.
    const double most = kMostGlyphSizes * m_sizePixels * Stretch(matrix) * 64;
    if (static_cast<double>(box.xMax - box.xMin) > most || static_cast<double>(box.yMax - box.yMin) > most)
        return false;
    if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    image->width = static_cast<int>(bitmap.width);
    image->rows = static_cast<int>(bitmap.rows);
    image->left = slot->bitmap_left;
    image->top = slot->bitmap_top;
    image->coverage.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->rows));
    const size_t pitch = static_cast<size_t>(std::abs(bitmap.pitch));
    for (int y = 0; y < image->rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<size_t>(y) * pitch;
        BYTE* out = image->coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(image->width);
        // Monochrome rows hold eight pixels a byte, highest bit first: x = 10 is bit 0x20 of byte
        // 1. Both modes come out as one byte a pixel, 0 or 0xFF for monochrome.
        for (int x = 0; x < image->width; ++x)
            out[x] = mono ? ((row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 0xFF : 0) : row[x];
    }
    return true;
}

std::shared_ptr<FontInstance> FontFor(const LOGFONTA& font)
{
    Engine& engine = TheEngine();
    const std::string key = KeyOf(font);
    const auto found = engine.opened.find(key);
    if (found != engine.opened.end())
        return found->second;
    // The "@" is GDI's mark and no part of the family name, so the search goes without it.
    const char* name = font.lfFaceName[0] == '@' ? font.lfFaceName + 1 : font.lfFaceName;
    const FaceChoice choice =
        ChooseFace(std::string(name, strnlen(name, LF_FACESIZE)), font.lfWeight, font.lfItalic != 0);
    FT_Face face = nullptr;
    // A failure is not remembered; the next call for the same font tries again.
    if (choice.file.empty() || FT_New_Face(engine.library, choice.file.c_str(), choice.index, &face) != 0)
        return nullptr;
    // Dropping the whole cache is harmless to callers still drawing, since their shared pointers
    // keep their instances alive.
    if (engine.opened.size() >= kOpenedFontLimit)
        engine.opened.clear();
    auto opened = std::make_shared<FontInstance>(face, choice, font);
    engine.opened.emplace(key, opened);
    return opened;
}

std::shared_ptr<FontInstance> SelectedFont(HDC dc)
{
    if (dc == nullptr)
        return nullptr;
    const std::optional<LOGFONTA> font = FindGdiObjectOf<LOGFONTA>(dc->font);
    // Null when the context's font handle names no font or no face could be opened.
    return font ? FontFor(*font) : nullptr;
}

void ForgetOpenedFonts()
{
    // Later calls choose and open their faces anew, while instances still held elsewhere live
    // until released.
    TheEngine().opened.clear();
}
