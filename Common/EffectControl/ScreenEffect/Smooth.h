#pragma once
// The smoothing effect: the screen redrawn as faint shifted copies; its
// parameter record, and the blurred background a modal screen draws.

#include "Platform/Win32Types.h"

// The fields in the order and widths of the "SMTH" block.
struct SmoothParam {
    DWORD level;     // copy pairs per direction, 1..10
    LONG step;       // pixels between neighbouring copies
    DWORD strength;  // opacity of the nearest copies (low 16 bits, at most 255)
};

// A blurred copy of the screen behind a modal screen. This least form draws
// nothing, so that the interrupt background shows through unblurred.
class CSmooth {
public:
    CSmooth() = default;
    virtual ~CSmooth() = default;

    void Initialize(UINT level) { m_level = level; }
    // Mode 1 draws the background at the strength (0..256).
    HRESULT Render(UINT mode, UINT strength) const;
    UINT Level() const { return m_level; }

private:
    UINT m_level = 0;
};
