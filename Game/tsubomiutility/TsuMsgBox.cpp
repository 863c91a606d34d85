/*
 * Shows a message box made of two window frames drawn over each other, with lines of text on top.
 * Init sets the skins, the size and the top offset that placing the lines needs, so it comes
 * before Draw; SetText splits the message at line feeds into one renderer per line. A visible box
 * copies its position, scale and opacity to frames and lines at each Draw, so changes to param
 * show at the next one.
 */
#include "Game/tsubomiutility/TsuMsgBox.h"

#include <cstring>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/WindowControl/QueryDialog.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

// The bytes up to the next line feed or the end, stepping by characters; a
// lead byte before the terminator is dropped.
size_t LineLength(LPCSTR text)
{
    size_t at = 0;
    while (text[at] && text[at] != '\n') {
        if (!IsDBCSLeadByte(static_cast<BYTE>(text[at])))
            ++at;
        else if (text[at + 1])
            at += 2;
        else
            break;
    }
    return at;
}

}  // namespace

CTsuMsgBox::~CTsuMsgBox()
{
    Release();
}

HRESULT CTsuMsgBox::Init(int boxWidth, int boxHeight)
{
    QueryDialogParams skins{};
    if (const HRESULT hr = InitQueryDialogParams(&skins); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    for (UINT i = 0; i < 2; ++i) {
        if (const HRESULT hr = m_frames[i].SetSkin(&skins.bodySkins[i]); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        m_frames[i].SetPosition(0, 0);
        m_frames[i].SetSize(boxWidth, boxHeight);
    }
    m_topOffset = skins.bodySkins[0].insets.top;
    width = boxWidth;
    height = boxHeight;
    return S_OK;
}

HRESULT CTsuMsgBox::SetText(LPCSTR text, WORD size, WORD weight)
{
    // The old text goes before the new one is read, so the argument must not point into this box's
    // own copies. Null counts as empty and gives one blank line.
    FreeLines();
    const LPCSTR source = text ? text : "";
    const size_t length = std::strlen(source);
    m_text.reset(new (std::nothrow) char[length + 1]);
    if (!m_text)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    std::memcpy(m_text.get(), source, length + 1);
    UINT lines = 1;
    // A text that ends in a line feed gets an empty last line. The loop below splits with the same
    // LineLength, which keeps the two counts in step.
    for (size_t at = LineLength(source); source[at] == '\n'; at += 1 + LineLength(source + at + 1))
        ++lines;
    m_lines.reset(new (std::nothrow) TsuMsgBoxLine[lines]);
    if (!m_lines) {
        FreeLines();
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    textSize = size;
    LPCSTR at = source;
    for (UINT i = 0; i < lines; ++i) {
        const size_t bytes = LineLength(at);
        TsuMsgBoxLine& line = m_lines[i];
        line.text.reset(new (std::nothrow) char[bytes + 1]);
        line.render.reset(new (std::nothrow) CTsuTextRender);
        if (!line.text || !line.render) {
            FreeLines();
            return ReportError(SRC_LOC, E_OUTOFMEMORY);
        }
        std::memcpy(line.text.get(), at, bytes);
        line.text[bytes] = '\0';
        line.render->SetText(line.text.get(), size, weight);
        at += bytes + (at[bytes] == '\n' ? 1 : 0);
        m_lineCount = i + 1;
    }
    return S_OK;
}

HRESULT CTsuMsgBox::Draw()
{
    if (!param.visible)
        return S_OK;
    const BYTE opacity = static_cast<BYTE>(param.colour >> 24);
    for (CPolyWindow& frame : m_frames) {
        frame.SetPosition(param.x, param.y);
        frame.SetPivot(static_cast<float>(param.pivotX), static_cast<float>(param.pivotY));
        frame.SetAlpha(opacity);
        frame.SetScale(param.scaleX, param.scaleY);
        if (const HRESULT hr = frame.Draw(&g_Graphics, nullptr); FAILED(hr))
            return hr;
    }
    for (UINT i = 0; i < m_lineCount; ++i) {
        CTsuTextRender& render = *m_lines[i].render;
        PlaceLine(render, i);
        // Only the alpha byte comes from the box; the line keeps its own red, green and blue.
        render.param.colour = (render.param.colour & 0x00FFFFFF) | (static_cast<D3DCOLOR>(opacity) << 24);
        render.ApplyColor();
        render.Draw();
    }
    return S_OK;
}

void CTsuMsgBox::PlaceLine(CTsuTextRender& render, UINT line) const
{
    int w = 0;
    int h = 0;
    render.Measure(&w, &h);
    const int index = static_cast<int>(line);
    render.param.x = param.x;
    render.param.y = param.y;
    render.param.pivotX = w / 2 - width / 2 + param.pivotX;
    if (layoutMode == 0)
        render.param.pivotY = param.pivotY - index * h - m_topOffset;
    else if (layoutMode == 1)
        render.param.pivotY = param.pivotY - height / 2 - index * h + h / 2;
    render.param.scaleX = param.scaleX;
    render.param.scaleY = param.scaleY;
}

void CTsuMsgBox::FreeLines()
{
    m_lines.reset();
    m_lineCount = 0;
    m_text.reset();
}

void CTsuMsgBox::Release()
{
    FreeLines();
    for (CPolyWindow& frame : m_frames)
        frame.FreeBuffers();
}
