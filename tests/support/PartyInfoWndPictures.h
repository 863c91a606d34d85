#pragma once
// The unit information window's pictures for a test's "gd.arc": the two
// sheets of "PartyInfo.4ag" in flat colours with the count box and the
// training bar marked, a face sheet of two columns of ten faces and the name
// strips of characters 1 to 14.

#include <string>
#include <vector>

#include "Game/PartyInfoWnd/PartyInfoWnd.h"
#include "fixtures/Gaf004Writer.h"
#include "fixtures/ZpakWriter.h"
#include "support/PictureLoadTest.h"

struct PartyInfoTestColour {
    BYTE r, g, b;
};
inline constexpr PartyInfoTestColour kPartyInfoSheet0{40, 60, 80};
inline constexpr PartyInfoTestColour kPartyInfoSheet1{80, 60, 40};
inline constexpr PartyInfoTestColour kPartyInfoCountBox{0, 200, 0};
inline constexpr PartyInfoTestColour kPartyInfoBar{255, 0, 0};
inline constexpr PartyInfoTestColour kPartyInfoFace{200, 120, 90};

inline TestPng PartyInfoSheet(const PartyInfoTestColour base, const RECT& mark, const PartyInfoTestColour marked)
{
    TestPng png = SolidTestPng(512, 512, base.r, base.g, base.b);
    for (LONG y = mark.top; y < mark.bottom; ++y)
        for (LONG x = mark.left; x < mark.right; ++x) {
            auto* const pixel = &png.samples[(static_cast<size_t>(y) * png.width + static_cast<size_t>(x)) * 4];
            pixel[0] = marked.r;
            pixel[1] = marked.g;
            pixel[2] = marked.b;
        }
    return png;
}

inline std::vector<ZpakContent> PartyInfoWndPictures()
{
    GafContainer sheets;
    sheets.pictures.push_back(PngPicture(PartyInfoSheet(kPartyInfoSheet0, {1, 425, 97, 447}, kPartyInfoCountBox)));
    sheets.pictures.push_back(PngPicture(PartyInfoSheet(kPartyInfoSheet1, {237, 370, 371, 373}, kPartyInfoBar)));
    GafContainer faces;
    faces.pictures.push_back(PngPicture(SolidTestPng(164, 510, kPartyInfoFace.r, kPartyInfoFace.g, kPartyInfoFace.b)));
    GafContainer names;
    for (int n = 1; n <= 14; ++n)
        names.pictures.push_back(PngPicture(SolidTestPng(40 + static_cast<UINT>(n), 20, 250, 250, 250)));
    return {{PARTY_INFO_PICTURE_SET, WriteGafContainer(sheets, PARTY_INFO_PICTURE_SET).bytes},
            {PARTY_INFO_FACE_PICTURES, WriteGafContainer(faces, PARTY_INFO_FACE_PICTURES).bytes},
            {PARTY_WND_NAME_PICTURES, WriteGafContainer(names, PARTY_WND_NAME_PICTURES).bytes}};
}
