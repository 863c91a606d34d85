#pragma once
// A message box of the skill screens: lines of text quads, each centred in a
// box of two window frames made from the query dialog's skin.

#include <memory>

#include "Common/WindowControl/PolyWindow.h"
#include "Game/tsubomiutility/TsuTextRender.h"

struct TsuMsgBoxLine {
    std::unique_ptr<char[]> text;
    std::unique_ptr<CTsuTextRender> render;
};

class CTsuMsgBox {
public:
    CTsuMsgBox() = default;
    virtual ~CTsuMsgBox();
    CTsuMsgBox(const CTsuMsgBox&) = delete;
    CTsuMsgBox& operator=(const CTsuMsgBox&) = delete;

    HRESULT Init(int width, int height);
    // One line per line feed and one after the last; "error" leaves the box empty.
    HRESULT SetText(LPCSTR text, WORD size, WORD weight);
    // Only while visible; the colour's alpha byte is the box's opacity.
    HRESULT Draw();
    void Release();

    UINT LineCount() const { return m_lineCount; }
    const TsuMsgBoxLine* Line(UINT n) const { return n < m_lineCount ? &m_lines[n] : nullptr; }

    SquareRenderParam param;
    int width = 0;
    int height = 0;
    WORD textSize = 0;
    int layoutMode = 0;  // 0 lines from the top, 1 from the middle

private:
    void FreeLines();
    void PlaceLine(CTsuTextRender& render, UINT line) const;

    UINT m_lineCount = 0;
    std::unique_ptr<TsuMsgBoxLine[]> m_lines;
    std::unique_ptr<char[]> m_text;
    CPolyWindow m_frames[2];
    LONG m_topOffset = 0;
};
