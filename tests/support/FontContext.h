/*
 * The constructor takes the screen's context, creates the font and selects it, so the text calls
 * made on Dc() use that font until the object ends. FindsJapaneseFace makes such a context for a
 * moment and compares the face really selected with the expected family. Its result carries the
 * advice to print when they differ.
 */
#pragma once
// The screen's device context with a font selected, for the glyph and metric
// calls; and the check that a standard Japanese face name finds its IPA face,
// failing with the Debian package to install when fontconfig finds none.

#include <gtest/gtest.h>

#include <string>

#include "Platform/Gdi/DesktopDC.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/TextMetrics.h"

class FontContext {
public:
    FontContext(const char* faceName, int height, int weight = FW_NORMAL)
        : m_dc(GetDC(nullptr)),
          m_font(CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, faceName)),
          m_previous(SelectObject(m_dc, m_font))
    {
    }
    ~FontContext()
    {
        // The earlier font goes back first, because a font must not be deleted while it is
        // selected into a context.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_font);
        ReleaseDC(nullptr, m_dc);
    }
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;

    HDC Dc() const { return m_dc; }
    HFONT Font() const { return m_font; }
    std::string Face() const
    {
        char face[LF_FACESIZE] = {};
        return GetTextFaceA(m_dc, LF_FACESIZE, face) > 0 ? face : "";
    }
    TEXTMETRICA Metrics() const
    {
        TEXTMETRICA metrics{};
        GetTextMetricsA(m_dc, &metrics);
        return metrics;
    }

private:
    // The order matters: members are initialised as declared, and m_previous needs both the
    // context and the font.
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_previous;
};

struct JapaneseFace {
    const char* faceName;  // CP932
    const char* family;
    const char* package;
};
inline constexpr JapaneseFace kGothic{"ＭＳ ゴシック", "IPAGothic", "fonts-ipafont-gothic"};
inline constexpr JapaneseFace kPGothic{"ＭＳ Ｐゴシック", "IPAPGothic", "fonts-ipafont-gothic"};
inline constexpr JapaneseFace kMincho{"ＭＳ 明朝", "IPAMincho", "fonts-ipafont-mincho"};
inline constexpr JapaneseFace kPMincho{"ＭＳ Ｐ明朝", "IPAPMincho", "fonts-ipafont-mincho"};

inline ::testing::AssertionResult FindsJapaneseFace(const JapaneseFace& face)
{
    const FontContext probe(face.faceName, 24);
    // Font creation succeeds even for a missing face by substituting another, so the name is read
    // back from the context rather than the handle tested.
    if (probe.Face() == face.family)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "fontconfig finds no " << face.family << " but \"" << probe.Face()
                                         << "\": install the Debian package " << face.package;
}
