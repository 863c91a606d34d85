/*
 * Draws text in two ways: as a row of quads with a texture page per character, or as one laid-out
 * text field. For the quads, SetText splits the string into characters, renders them through a
 * temporary field, hands their pages to the quads and narrows the source rectangles to the ink;
 * Draw then steps along the row. The pages belong to the string resource, so they must outlive the
 * quads that point at them. The field variant needs Attach before SetText, because its field works
 * with a page buffer registered there.
 */
#include "Game/tsubomiutility/TsuTextRender.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr DWORD kTextFace = 2;
constexpr WORD kTextSize = 16;
constexpr WORD kBasicTextSize = 18;
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kDecorationA = 0x20000;
constexpr DWORD kDecorationB = 0x10000;
constexpr LONG kFieldWidth = 800;
constexpr LONG kFieldHeight = 600;
constexpr UINT kBasicPageEdge = 512;

// Registers the field with the page buffer last, once its area is set; the first failing step
// skips the rest. The caller has to take the field out of the buffer again before either of them
// goes away.
HRESULT InitField(CTextField& field, CTextFieldCharTextureBuffer& pages)
{
    HRESULT hr = field.Init(&g_Graphics, nullptr, nullptr, 0);
    if (SUCCEEDED(hr))
        hr = field.SetPosition(0, 0);
    if (SUCCEEDED(hr))
        hr = field.SetSize(kFieldWidth, kFieldHeight);
    if (SUCCEEDED(hr))
        hr = pages.AddTextField(&field);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

std::unique_ptr<char[]> CopyText(LPCSTR text)
{
    const size_t length = std::strlen(text);
    // The result is null when memory runs out, which callers must test. The extra byte carries the
    // terminator.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (copy)
        std::memcpy(copy.get(), text, length + 1);
    return copy;
}

// The bytes of the character at text: 2 for a lead byte with its trail, 0 for
// a lead byte before the terminator (not a character).
size_t CharacterLength(LPCSTR text)
{
    if (!IsDBCSLeadByte(static_cast<BYTE>(text[0])))
        return 1;
    return text[1] ? 2 : 0;
}

// Turns positions in the field into offsets inside the cell: a cell at x 10 whose ink starts at x
// 12 gives offsetX 2.
TsuGlyphInfo GlyphOf(const STextSprite& sprite)
{
    return TsuGlyphInfo{sprite.advance,
                        sprite.cellHeight,
                        sprite.glyph.x - sprite.x,
                        sprite.glyph.y - sprite.y,
                        sprite.glyph.width,
                        sprite.glyph.height,
                        sprite.glyph.textureX,
                        sprite.glyph.textureY};
}

}  // namespace

// The text pointer is left null and must be filled in before use. The antialias level is read at
// the time of the call, so a style made earlier keeps the level it was made with.
STextAppendInfo TsuDefaultTextStyle(WORD size)
{
    STextCharAttr attribute{};
    attribute.colour = kWhite;
    attribute.decoration = 0;
    attribute.quality = static_cast<BYTE>(CSystemInf::GetAntialiasLevel());
    attribute.shadowX = 1;
    attribute.shadowY = 1;
    attribute.shadowColour = 0;
    attribute.shadowAlpha = 256;
    attribute.outlineX = 1;
    attribute.outlineY = 1;
    attribute.outlineColour = 0;
    attribute.outlineAlpha = 256;
    attribute.fixedCellHeight = 0;
    return STextAppendInfo{nullptr, kTextFace, size, 0, attribute, TEXT_DEFAULT_RUN_FLAGS};
}

// ---- one character ----

HRESULT CTsuCharTexResource::Render(const STextAppendInfo& style, const char* text, size_t length)
{
    // The buffer holds three bytes, so length may be at most 2, the largest value CharacterLength
    // yields, to leave room for the terminator.
    std::memcpy(character, text, length);
    character[length] = '\0';
    size = style.height;
    // A height of 18 gives a page edge of 32, while 16 stays 16.
    const UINT edge = RoundUpPowerOfTwo(style.height);
    if (const HRESULT hr = pages.Create(&g_Graphics, 1, &edge); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    CTextField field;
    HRESULT hr = InitField(field, pages);
    STextAppendInfo one = style;
    one.text = character;
    if (SUCCEEDED(hr))
        hr = field.SetText(&one);
    if (SUCCEEDED(hr))
        hr = field.UpdateGlyphs(true);
    STextSprite sprite{};
    // Room for one sprite, matching the single record passed below; if the count comes back as 0,
    // glyph keeps its former value.
    UINT count = 1;
    if (SUCCEEDED(hr))
        hr = field.GetLineSprites(0, &count, &sprite, nullptr, nullptr);
    if (SUCCEEDED(hr) && count)
        glyph = GlyphOf(sprite);
    // The field is local, so it leaves the buffer before it dies. The buffer itself stays, as Page
    // hands out its texture later.
    pages.RemoveTextField(&field);
    field.Release();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

CVTexture* CTsuCharTexResource::Page() const
{
    return pages.GetPageCount() ? pages.GetPageTexture(0) : nullptr;
}

HRESULT CTsuStrTexResource::Build(const STextAppendInfo& style, LPCSTR source)
{
    size = style.height;
    text = CopyText(source);
    const size_t length = std::strlen(source);
    // A string has at most as many characters as bytes, so the byte length is a sufficient bound;
    // count holds the real number.
    characters.reset(new (std::nothrow) CTsuCharTexResource[length + 1]);
    if (!text || !characters)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    count = 0;
    // For a one-byte character followed by a two-byte one, the offset runs 0, 1, 3. A lead byte
    // right before the terminator ends the loop, since stepping two bytes would pass the end of
    // the string.
    for (size_t at = 0; source[at];) {
        const size_t bytes = CharacterLength(source + at);
        if (!bytes)
            break;
        characters[count].Render(style, source + at, bytes);
        ++count;
        at += bytes;
    }
    return S_OK;
}

// ---- a string of quads ----

CTsuTextRender::CTsuTextRender()
{
    Init();
}

CTsuTextRender::~CTsuTextRender()
{
    Release();
}

void CTsuTextRender::Init()
{
    style = TsuDefaultTextStyle(kTextSize);
    param = SquareRenderParam{};
    param.blendMode = 0;
    param.pivotIsOrigin = 0;
}

HRESULT CTsuTextRender::SetText(LPCSTR text, WORD size, WORD weight)
{
    // Release frees the former copy first, so text must not point at this object's own style.text.
    // Init also resets param, so position, colour and rotation have to be set after this call.
    Release();
    Init();
    style.height = size;
    style.weight = weight;
    style.text = text ? text : "";
    return Build();
}

HRESULT CTsuTextRender::Build()
{
    m_resource.reset(new (std::nothrow) CTsuStrTexResource);
    if (!m_resource)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    if (const HRESULT hr = m_resource->Build(style, style.text); FAILED(hr)) {
        m_resource.reset();
        return hr;
    }
    m_quads.reset(new (std::nothrow) CTsuCharRender[m_resource->count + 1]);
    if (!m_quads) {
        m_resource.reset();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    for (UINT i = 0; i < m_resource->count; ++i) {
        // SetTexture selects the whole page as the source, so SetSourceRects has to run after this
        // loop.
        m_quads[i].SetTexture(m_resource->characters[i].Page());
        m_quads[i].glyph = m_resource->characters[i].glyph;
    }
    SetSourceRects();
    // Up to here style.text was the caller's pointer; from now on it is the resource's copy, which
    // lasts until Release.
    style.text = m_resource->text.get();
    return S_OK;
}

void CTsuTextRender::SetSourceRects()
{
    for (UINT i = 0; i < Count(); ++i) {
        const TsuGlyphInfo& g = m_quads[i].glyph;
        m_quads[i].SetSrcRectValues(g.sourceX, g.sourceY, g.sourceX + g.inkWidth, g.sourceY + g.inkHeight);
    }
}

// Copies the string's colour into the quads' vertices. Draw does not do this, so a changed
// param.colour shows after this call.
void CTsuTextRender::ApplyColor()
{
    for (UINT i = 0; i < Count(); ++i) {
        m_quads[i].param.colour = param.colour;
        m_quads[i].ApplyColor();
    }
}

void CTsuTextRender::Measure(int* width, int* height) const
{
    int w = 0;
    int h = 0;
    for (UINT i = 0; i < Count(); ++i) {
        const TsuGlyphInfo& g = m_quads[i].glyph;
        // The step is the advance end less the left offset of the ink: 14 and 2 add 12. Draw steps
        // by the same amount, and the two must stay alike for the width to match the picture.
        w += g.advanceEnd - g.offsetX;
        h = std::max(h, g.bottom - g.offsetY);
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void CTsuTextRender::Draw()
{
    int advance = 0;
    for (UINT i = 0; i < Count(); ++i) {
        CTsuCharRender& quad = m_quads[i];
        // The running advance is passed as the part's offset, so the characters turn and scale
        // about one pivot. TsuPlacePart leaves the rotation alone, and SetRotation then takes the
        // string's value in degrees.
        TsuPlacePart(quad.param, param, advance, quad.glyph.offsetY);
        quad.SetRotation(param.rotation);
        quad.RenderTransformed();
        advance += quad.glyph.advanceEnd - quad.glyph.offsetX;
    }
}

void CTsuTextRender::Release()
{
    // The quads go first because they point at textures held by the resource.
    m_quads.reset();
    m_resource.reset();
    style.text = nullptr;
}

// ---- the basic render ----

CTsuTextRenderBasic::CTsuTextRenderBasic()
{
    Init();
}

CTsuTextRenderBasic::~CTsuTextRenderBasic()
{
    Release();
}

void CTsuTextRenderBasic::Init()
{
    style = TsuDefaultTextStyle(kBasicTextSize);
    opacity = 255;
}

HRESULT CTsuTextRenderBasic::Attach()
{
    // Makes a repeated Attach start again with a new page buffer and no text.
    Release();
    m_pages.reset(new (std::nothrow) CTextFieldCharTextureBuffer);
    if (!m_pages)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    if (const HRESULT hr = m_pages->Create(&g_Graphics, 1, &kBasicPageEdge); FAILED(hr)) {
        m_pages.reset();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return InitField(field, *m_pages);
}

void CTsuTextRenderBasic::SetStyle(const STextAppendInfo& newStyle)
{
    style = newStyle;
}

HRESULT CTsuTextRenderBasic::SetText(LPCSTR text, WORD size, WORD weight, DWORD runFlags, bool flagA, bool flagB)
{
    if (!m_pages)
        return ReportError(SRC_LOC, E_FAIL);
    // The new copy is made before the old one is freed, so the current text may be passed back in.
    m_text = CopyText(text ? text : "");
    if (!m_text)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    style = TsuDefaultTextStyle(size);
    style.weight = weight;
    style.runFlags = runFlags;
    // Both flags together give 0x30000.
    style.attribute.decoration = (flagA ? kDecorationA : 0) | (flagB ? kDecorationB : 0);
    style.text = m_text.get();
    HRESULT hr = field.SetText(&style);
    if (SUCCEEDED(hr))
        hr = field.UpdateGlyphs(true);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTsuTextRenderBasic::Draw()
{
    if (!m_pages)
        return S_OK;
    // An opacity of 300 draws as 255 and one of -5 as 0.
    return field.Draw(static_cast<UINT>(std::clamp(opacity, 0, 255)));
}

void CTsuTextRenderBasic::Release()
{
    if (m_pages) {
        // The field leaves the buffer before the buffer is destroyed; the text it was given is
        // freed last, after the field has let go.
        m_pages->RemoveTextField(&field);
        m_pages->Release();
        m_pages.reset();
    }
    field.Release();
    m_text.reset();
}

RECT TsuRectFromFloats(const TsuRectF& rect)
{
    // The casts cut toward zero: 2.9 becomes 2 and -1.5 becomes -1.
    return RECT{static_cast<LONG>(rect.left), static_cast<LONG>(rect.top), static_cast<LONG>(rect.right),
                static_cast<LONG>(rect.bottom)};
}
