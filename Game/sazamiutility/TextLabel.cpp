/*
 * Lays a short CP932 text out on a text field and draws it with a colour and an alpha.
 * SetupTextLabel has to succeed before SetTextLabelText or UpdateTextLabel will work, since both
 * test the graphics pointer that it sets last. UpdateTextLabel lays the text out again only for a
 * changed text or colour, then moves and draws the field.
 */
#include "Game/sazamiutility/TextLabel.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Common/SaveControl/SystemInf.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr DWORD kLabelFace = 2;
constexpr WORD kLabelHeight = 18;
constexpr WORD kLabelWeight = 400;
constexpr LONG kFieldWidth = 800;
constexpr LONG kFieldHeight = 600;

}  // namespace

TextLabel::TextLabel()
{
    STextCharAttr attribute{};
    attribute.colour = 0xFFFFFF;
    attribute.decoration = 0x30000;
    attribute.quality = static_cast<BYTE>(CSystemInf::GetAntialiasLevel());
    attribute.shadowX = 1;
    attribute.shadowY = 1;
    attribute.shadowColour = 0;
    attribute.shadowAlpha = 256;
    // The settings point at the label's own text array, so a copied label would lay out the text
    // of another one.
    settings = STextAppendInfo{text, kLabelFace, kLabelHeight, kLabelWeight, attribute, TEXT_DEFAULT_RUN_FLAGS};
}

TextLabel::~TextLabel()
{
    ReleaseTextLabel(*this);
}

HRESULT SetupTextLabel(TextLabel& label, CGraphics* graphics, UINT pageCount, const UINT* pageSizes)
{
    ReleaseTextLabel(label);
    if (!pageCount || !pageSizes) {
        label.sharedBuffer = true;
        return ReportError(SRC_LOC, E_FAIL);
    }
    label.sharedBuffer = false;
    label.buffer.reset(new (std::nothrow) CTextFieldCharTextureBuffer);
    if (!label.buffer)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    HRESULT hr = label.buffer->Create(graphics, pageCount, pageSizes);
    if (SUCCEEDED(hr))
        hr = label.field.Init(graphics, nullptr, nullptr, 0);
    if (SUCCEEDED(hr))
        hr = label.field.SetPosition(0, 0);
    if (SUCCEEDED(hr))
        hr = label.field.SetSize(kFieldWidth, kFieldHeight);
    if (SUCCEEDED(hr))
        hr = label.buffer->AddTextField(&label.field);
    if (FAILED(hr)) {
        label.buffer.reset();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    label.graphics = graphics;
    return S_OK;
}

HRESULT SetTextLabelText(TextLabel& label, LPCSTR text)
{
    if (!label.graphics)
        return ReportError(SRC_LOC, E_FAIL);
    if (text)
        CopyCp932(label.text, text);
    label.settings.text = label.text;
    HRESULT hr = label.field.SetText(&label.settings);
    if (SUCCEEDED(hr))
        hr = label.field.UpdateGlyphs(true);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT UpdateTextLabel(TextLabel& label, const TextLabelUpdate& update)
{
    if (!label.graphics)
        return ReportError(SRC_LOC, E_FAIL);
    // The comparison ends after 511 bytes, the most the label stores. A 600-byte text of
    // single-byte characters therefore matches its cut copy and is not laid out again.
    const bool newText = update.text && std::strncmp(update.text, label.text, kTextLabelBytes - 1) != 0;
    if (newText || update.colour != label.settings.attribute.colour) {
        // The colour is part of the layout, so it is stored before SetText reads the settings.
        // With a null text the kept text is laid out in the new colour.
        label.settings.attribute.colour = update.colour;
        if (const HRESULT hr = SetTextLabelText(label, update.text); FAILED(hr))
            return hr;
    }
    HRESULT hr = label.field.SetPosition(update.x, update.y);
    if (SUCCEEDED(hr))
        hr = label.field.Draw(static_cast<UINT>(std::clamp(update.alpha, 0, 255)));
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

void ReleaseTextLabel(TextLabel& label)
{
    if (label.buffer) {
        label.buffer->Release();
        // Setup gave the buffer the field's address, so the field is taken out before the buffer
        // goes.
        label.buffer->RemoveTextField(&label.field);
        label.buffer.reset();
    }
    label.field.Release();
    label.graphics = nullptr;
}
