#pragma once
// The dialog base units of a font as Windows takes them: the mean width of the
// Latin letters and the cell height, so that the controls of a template grow
// with the font their texts are drawn in.

#include <optional>

#include "Platform/Gdi/Font.h"

struct DialogBaseUnits {
    int x;
    int y;
};

// Nothing for a null font or one that does not open.
std::optional<DialogBaseUnits> MeasureDialogBaseUnits(HFONT font);
