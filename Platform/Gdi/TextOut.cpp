// Text on a device context, laid out by Pango and drawn by cairo straight
// into the context's bitmap.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

#include "Platform/Gdi/DcState.h"
#include "Platform/Gdi/FontEngine.h"
#include "Platform/Text/Text.h"

namespace {

// The release function is a template argument, so the deleters carry no state and the handles
// below can be constructed from a bare pointer.
template <class Object, void (*Release)(Object*)>
struct Releaser {
    void operator()(Object* object) const { Release(object); }
};
using Surface = std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Releaser<cairo_t, cairo_destroy>>;
using FontDescription = std::unique_ptr<PangoFontDescription, Releaser<PangoFontDescription, pango_font_description_free>>;

// g_object_unref takes an untyped pointer, so this wrapper supplies the signature Releaser
// expects.
void UnrefLayout(PangoLayout* layout)
{
    g_object_unref(layout);
}
using Layout = std::unique_ptr<PangoLayout, Releaser<PangoLayout, UnrefLayout>>;

// The face the glyph calls choose for the font, at its em height.
FontDescription DescriptionOf(const LOGFONTA& font)
{
    // The lock is taken here and released on return, so a caller must not already hold it.
    const auto lock = LockFontEngine();
    const std::shared_ptr<FontInstance> chosen = FontFor(font);
    FontDescription description(pango_font_description_new());
    if (chosen) {
        pango_font_description_set_family(description.get(), chosen->Family().c_str());
        // An absolute size is in device units times PANGO_SCALE, not points: an em of 12 pixels
        // becomes 12288. Without a chosen face, family and size stay unset and Pango's defaults
        // apply.
        pango_font_description_set_absolute_size(description.get(), chosen->EmPixels() * PANGO_SCALE);
    }
    // Both sides use the same weight scale, with 400 normal and 700 bold, so the number passes
    // straight through. 0 means no preference.
    if (font.lfWeight != 0)
        pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(font.lfWeight));
    if (font.lfItalic != 0)
        pango_font_description_set_style(description.get(), PANGO_STYLE_ITALIC);
    return description;
}

void SetSource(cairo_t* cairo, COLORREF colour)
{
    cairo_set_source_rgb(cairo, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0);
}

}  // namespace

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (dc == nullptr || text == nullptr || length < 0)
        return FALSE;
    // Nothing to draw counts as success, and no surface is made for an empty bitmap.
    if (length == 0 || dc->width == 0 || dc->height == 0)
        return TRUE;
    // A handle that is no longer in the table, or is not a font, falls back to a zeroed
    // description.
    const LOGFONTA font = FindGdiObjectOf<LOGFONTA>(dc->font).value_or(LOGFONTA{});
    // The surface draws on the context's own memory without a copy, so the pixel vector must not
    // be resized while it lives. A row is exactly width times 4 bytes.
    const Surface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(dc->pixels.data()),
                                                              CAIRO_FORMAT_RGB24, dc->width, dc->height,
                                                              dc->width * static_cast<int>(sizeof(DWORD))));
    const Cairo cairo(cairo_create(surface.get()));
    const Layout layout(pango_cairo_create_layout(cairo.get()));
    const FontDescription description = DescriptionOf(font);
    pango_layout_set_font_description(layout.get(), description.get());
    // The text is taken by length and needs no terminator. Its UTF-8 form can have a different
    // byte count, hence utf8.size() below.
    const std::string utf8 = Cp932ToUtf8(std::string(text, static_cast<size_t>(length)));
    pango_layout_set_text(layout.get(), utf8.c_str(), static_cast<int>(utf8.size()));
    // The background covers the layout's logical box and is filled first, or it would hide the
    // text.
    if (dc->backMode == OPAQUE) {
        int width = 0;
        int height = 0;
        pango_layout_get_pixel_size(layout.get(), &width, &height);
        SetSource(cairo.get(), dc->backColour);
        cairo_rectangle(cairo.get(), x, y, width, height);
        cairo_fill(cairo.get());
    }
    SetSource(cairo.get(), dc->textColour);
    // Pango places the layout's top-left corner at the current point, so y is the top of the text
    // and not its base line.
    cairo_move_to(cairo.get(), x, y);
    pango_cairo_show_layout(cairo.get(), layout.get());
    // Completes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface.get());
    return TRUE;
}
