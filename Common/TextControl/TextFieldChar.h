#pragma once
// The characters of a text field and of its ruby texts: character images with
// their layout position, font, colour definition and place in the glyph pages.

#include "Common/TextControl/TextField.h"

struct STextLinkInfo;

// Where a character's image set lies in the glyph pages.
struct SCharPlacement {
    SCharImageSet set;
    UINT page;
    POINT position;
};

class CTextField::CChar : public CTextCharaImage {
public:
    explicit CChar(CTextField* field) : m_field(field) {}

    // The stored attribute with the base colour in its colour field.
    bool GetAttribute(STextCharAttr* attribute) const;
    // With a record its colour becomes the base colour; without one the stored
    // attribute is applied again. The colour is resolved through the field.
    bool ApplyAttribute(const STextCharAttr* attribute, bool* changed);
    // New images for a new font or quality; the base colour stays.
    bool Rebuild(HFONT font, const TEXTMETRICA* metrics, const STextCharAttr& attribute);
    // The image rectangle, for a linked character widened to its cell and one row below it.
    bool GetBounds(RECT* rect) const;
    // The colour of the definition in force, or the base colour.
    DWORD EffectiveColour() const;

    SHORT x = 0;
    SHORT y = 0;
    DWORD faceId = 0;
    SHORT height = 0;
    SHORT weight = 0;
    DWORD runFlags = 0;
    SHORT advanceH = 0;
    SHORT advanceV = 0;
    const STextLinkInfo* link = nullptr;
    UINT linkItem = 0;
    int colourDefinition = -1;
    DWORD baseColour = 0;
    SCharPlacement placement{};
    int mark = 0;

private:
    CTextField* m_field;
};

class CTextField::CRubyChar : public CTextCharaImage {
public:
    SHORT x = 0;
    SHORT y = 0;
    CChar* base = nullptr;
    size_t group = 0;
    SCharPlacement placement{};
};
