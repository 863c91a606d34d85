#pragma once
// A line or block of text drawn at a screen position with an alpha, on a text
// field whose glyphs live in a character-texture buffer of its own or a shared one.

#include <memory>

#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"

class CGraphics;

constexpr size_t kTextLabelBytes = 512;

struct TextLabelUpdate {
    LONG x;
    LONG y;
    // Null keeps the label's text.
    LPCSTR text;
    // Clamped to 0..255.
    int alpha;
    // 0x00BBGGRR.
    DWORD colour;
};

struct TextLabel {
    TextLabel();
    ~TextLabel();
    TextLabel(const TextLabel&) = delete;
    TextLabel& operator=(const TextLabel&) = delete;

    CGraphics* graphics = nullptr;
    // The label draws through a buffer it does not own.
    bool sharedBuffer = false;
    std::unique_ptr<CTextFieldCharTextureBuffer> buffer;
    CTextField field;
    char text[kTextLabelBytes] = {};
    STextAppendInfo settings;
};

// With pages, a buffer of the label's own with that many glyph pages of those sizes; without them the label
// would draw through a shared buffer, which it has none of: E_FAIL.
HRESULT SetupTextLabel(TextLabel& label, CGraphics* graphics, UINT pageCount, const UINT* pageSizes);
// Null lays the label's text out again; a longer text is cut to 511 bytes on a character boundary.
HRESULT SetTextLabelText(TextLabel& label, LPCSTR text);
// A new text or colour is laid out first; then the label is drawn at the place.
HRESULT UpdateTextLabel(TextLabel& label, const TextLabelUpdate& update);
// The label can be set up again.
void ReleaseTextLabel(TextLabel& label);
