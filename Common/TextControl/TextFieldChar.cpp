/*
 * Keeps a character's own base colour apart from the colour its image is drawn with.
 * ApplyAttribute and Rebuild resolve colourDefinition through the owning field before handing the
 * attribute to the image class, and fall back on the base colour when the definition is -1 or
 * yields no colour. GetAttribute puts the base colour back, so reading an attribute and applying
 * it again does not make a resolved colour permanent.
 */
#include "Common/TextControl/TextFieldChar.h"

#include <algorithm>

#include "Lib/app/Report.h"

bool CTextField::CChar::GetAttribute(STextCharAttr* attribute) const
{
    if (!attribute)
        return ReportError(SRC_LOC, false);
    *attribute = Attribute();
    attribute->colour = baseColour;
    return true;
}

DWORD CTextField::CChar::EffectiveColour() const
{
    if (colourDefinition == -1)
        return baseColour;
    const DWORD colour = m_field->ResolveColour(static_cast<DWORD>(colourDefinition));
    return colour == TEXT_NO_COLOUR ? baseColour : colour;
}

bool CTextField::CChar::ApplyAttribute(const STextCharAttr* attribute, bool* changed)
{
    STextCharAttr applied{};
    if (attribute) {
        // Stored before EffectiveColour runs below, since that may return it.
        baseColour = attribute->colour;
        applied = *attribute;
    } else {
        GetAttribute(&applied);
    }
    applied.colour = EffectiveColour();
    return UpdateAttributes(&applied, changed);
}

bool CTextField::CChar::Rebuild(HFONT font, const TEXTMETRICA* metrics, const STextCharAttr& attribute)
{
    STextCharAttr built = attribute;
    if (colourDefinition != -1) {
        const DWORD colour = m_field->ResolveColour(static_cast<DWORD>(colourDefinition));
        built.colour = colour == TEXT_NO_COLOUR ? baseColour : colour;
    }
    return Build(font, metrics, built);
}

bool CTextField::CChar::GetBounds(RECT* rect) const
{
    if (!GetImageRect(rect))
        return false;
    if (!link)
        return true;
    RECT cell{};
    GetCellRect(&cell);
    const LONG shadow = (Attribute().decoration & TEXT_DECO_SHADOW) != 0 ? Attribute().shadowY : 0;
    rect->left = std::min(rect->left, cell.left);
    rect->right = std::max(rect->right, cell.right);
    rect->top = std::min(rect->top, cell.bottom);
    // With a cell bottom of 20 and a shadow offset of 2 the rectangle reaches at least 23.
    rect->bottom = std::max(rect->bottom, cell.bottom + 1 + shadow);
    return true;
}
