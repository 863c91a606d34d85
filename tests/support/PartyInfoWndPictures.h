#pragma once
// The unit information window's pictures for a test's "gd.arc": the two
// sheets of "PartyInfo.4ag" in flat colours with the count box, the glows and
// the training bar marked, a face sheet of two columns of ten faces and the name
// strips of characters 1 to 14.

#include <string>
#include <vector>

#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/ZpakWriter.h"
#include "support/PictureLoadTest.h"

struct PartyInfoTestColour {
    BYTE r, g, b, a = 255;
};
inline constexpr PartyInfoTestColour kPartyInfoSheet0{40, 60, 80};
inline constexpr PartyInfoTestColour kPartyInfoSheet1{80, 60, 40};
inline constexpr PartyInfoTestColour kPartyInfoCountBox{0, 200, 0};
inline constexpr PartyInfoTestColour kPartyInfoBar{255, 0, 0};
inline constexpr PartyInfoTestColour kPartyInfoFace{200, 120, 90};

struct PartyInfoTestMark {
    RECT rect;
    PartyInfoTestColour colour;
};

inline TestPng PartyInfoSheet(const PartyInfoTestColour base, const std::vector<PartyInfoTestMark>& marks)
{
    TestPng png = SolidTestPng(512, 512, base.r, base.g, base.b);
    const auto paint = [&](const RECT& rect, const PartyInfoTestColour colour) {
        for (LONG y = rect.top; y < rect.bottom; ++y)
            for (LONG x = rect.left; x < rect.right; ++x) {
                auto* const pixel = &png.samples[(static_cast<size_t>(y) * png.width + static_cast<size_t>(x)) * 4];
                pixel[0] = colour.r;
                pixel[1] = colour.g;
                pixel[2] = colour.b;
                pixel[3] = colour.a;
            }
    };
    paint({0, 0, 512, 512}, base);
    for (const PartyInfoTestMark& mark : marks)
        paint(mark.rect, mark.colour);
    return png;
}

inline std::vector<ZpakContent> PartyInfoWndPictures()
{
    GafContainer sheets;
    sheets.pictures.push_back(PngPicture(PartyInfoSheet(kPartyInfoSheet0, {{{1, 425, 97, 447}, kPartyInfoCountBox}})));
    // The slot sheet is clear but for the glows and the training bar, so that faces show through.
    PartyInfoTestColour clear = kPartyInfoSheet1;
    clear.a = 0;
    sheets.pictures.push_back(PngPicture(PartyInfoSheet(
        clear, {{{114, 203, 220, 233}, kPartyInfoSheet1}, {{237, 370, 371, 373}, kPartyInfoBar}})));
    GafContainer faces;
    faces.pictures.push_back(PngPicture(SolidTestPng(164, 510, kPartyInfoFace.r, kPartyInfoFace.g, kPartyInfoFace.b)));
    GafContainer names;
    for (int n = 1; n <= 14; ++n)
        names.pictures.push_back(PngPicture(SolidTestPng(40 + static_cast<UINT>(n), 20, 250, 250, 250)));
    return {{PARTY_INFO_PICTURE_SET, WriteGafContainer(sheets, PARTY_INFO_PICTURE_SET).bytes},
            {PARTY_INFO_FACE_PICTURES, WriteGafContainer(faces, PARTY_INFO_FACE_PICTURES).bytes},
            {PARTY_WND_NAME_PICTURES, WriteGafContainer(names, PARTY_WND_NAME_PICTURES).bytes}};
}
