/*
 * Measures a font on a temporary memory DC and gives no value when a step fails, so the caller
 * needs a fallback size.
 */
#include "Platform/Dialog/DialogBaseUnits.h"

#include <array>

#include "Platform/Gdi/DesktopDC.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/TextMetrics.h"

std::optional<DialogBaseUnits> MeasureDialogBaseUnits(HFONT font)
{
    const HDC dc = font != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    if (dc == nullptr)
        return std::nullopt;
    SelectObject(dc, font);
    TEXTMETRICA metrics{};
    std::array<ABC, 52> letters{};
    const bool measured = GetTextMetricsA(dc, &metrics) != FALSE &&
                          GetCharABCWidthsA(dc, 'A', 'Z', letters.data()) != FALSE &&
                          GetCharABCWidthsA(dc, 'a', 'z', letters.data() + 26) != FALSE;
    DeleteDC(dc);
    if (!measured || metrics.tmHeight <= 0)
        return std::nullopt;
    // An extent of 390 gives 390 / 26 = 15, then (15 + 1) / 2 = 8: a mean width of 7.5 rounds up.
    int extent = 0;
    for (const ABC& letter : letters)
        extent += letter.abcA + static_cast<int>(letter.abcB) + letter.abcC;
    // The 52 letters' extent over 26 is twice the mean width; rounded as Windows rounds it.
    return DialogBaseUnits{(extent / 26 + 1) / 2, static_cast<int>(metrics.tmHeight)};
}
