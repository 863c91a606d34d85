#pragma once
// Text drawn as screen quads: each character rendered once into a glyph page
// of its own through a temporary text field, then drawn as one quad, so the
// whole string moves, scales, turns and fades like a picture. And the basic
// render: one laid-out text field drawn by the text engine.

#include <memory>

#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Game/tsubomiutility/TsuSquareRender.h"

// A character's glyph: the advance end and bottom of its cell, and its ink
// inside the cell and inside the glyph texture.
struct TsuGlyphInfo {
    int advanceEnd;
    int bottom;
    int offsetX;
    int offsetY;
    int inkWidth;
    int inkHeight;
    int sourceX;
    int sourceY;
};

// The text field's style record with the character screens' defaults (font 2, white).
STextAppendInfo TsuDefaultTextStyle(WORD size);

class CTsuCharTexResource {
public:
    CTsuCharTexResource() = default;
    CTsuCharTexResource(const CTsuCharTexResource&) = delete;
    CTsuCharTexResource& operator=(const CTsuCharTexResource&) = delete;

    // One character (one or two bytes) in the style, on a page of its own.
    HRESULT Render(const STextAppendInfo& style, const char* character, size_t length);
    CVTexture* Page() const;

    WORD size = 0;
    CTextFieldCharTextureBuffer pages;
    TsuGlyphInfo glyph{};
    char character[3] = {};
};

class CTsuStrTexResource {
public:
    // Splits the text into characters: a lead byte with its trail byte is one;
    // a lead byte before the terminator is dropped.
    HRESULT Build(const STextAppendInfo& style, LPCSTR text);

    WORD size = 0;
    UINT count = 0;
    std::unique_ptr<CTsuCharTexResource[]> characters;
    std::unique_ptr<char[]> text;
};

class CTsuCharRender : public CTsuTLSquareRender {
public:
    TsuGlyphInfo glyph{};
};

class CTsuTextRender {
public:
    CTsuTextRender();
    virtual ~CTsuTextRender();
    CTsuTextRender(const CTsuTextRender&) = delete;
    CTsuTextRender& operator=(const CTsuTextRender&) = delete;

    void Init();
    HRESULT SetText(LPCSTR text, WORD size, WORD weight);
    void ApplyColor();
    void Measure(int* width, int* height) const;
    // Every character about the string's one pivot; the visible field is not consulted.
    void Draw();
    void Release();

    UINT Count() const { return m_resource ? m_resource->count : 0; }
    const CTsuCharRender* Quad(UINT n) const { return n < Count() ? &m_quads[n] : nullptr; }

    STextAppendInfo style;
    SquareRenderParam param;  // rotation in degrees

private:
    HRESULT Build();
    void SetSourceRects();

    std::unique_ptr<CTsuCharRender[]> m_quads;
    std::unique_ptr<CTsuStrTexResource> m_resource;
};

class CTsuTextRenderBasic {
public:
    CTsuTextRenderBasic();
    virtual ~CTsuTextRenderBasic();
    CTsuTextRenderBasic(const CTsuTextRenderBasic&) = delete;
    CTsuTextRenderBasic& operator=(const CTsuTextRenderBasic&) = delete;

    void Init();
    HRESULT Attach();
    void SetStyle(const STextAppendInfo& style);
    // Flag A sets the decoration bit 0x20000, flag B 0x10000.
    HRESULT SetText(LPCSTR text, WORD size, WORD weight, DWORD runFlags, bool flagA, bool flagB);
    HRESULT Draw();
    void Release();

    CTextField field;
    STextAppendInfo style;
    int opacity = 255;

private:
    std::unique_ptr<CTextFieldCharTextureBuffer> m_pages;
    std::unique_ptr<char[]> m_text;
};

// Each bound truncated.
RECT TsuRectFromFloats(const TsuRectF& rect);
