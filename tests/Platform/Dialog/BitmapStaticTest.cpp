/*
 * Builds a dialog with two picture statics, one whose bitmap is registered and one whose id is
 * not, and checks the pixels and size of each. MakePicture serves both as the registered source
 * and as the expected result. The template and the bitmap are registered before the dialog is
 * created, because its controls are built from them.
 */
#include <gtest/gtest.h>

#include "Platform/Dialog/BitmapResources.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/StaticControl.h"

namespace {

constexpr WORD kTemplateId = 9611;
constexpr WORD kPictureId = 9612;
constexpr WORD kMissingId = 9613;
constexpr int kPicture = 1301;
constexpr int kMissing = 1302;
constexpr int kWidth = 4;
constexpr int kHeight = 3;

OwnerDrawnPicture MakePicture()
{
    OwnerDrawnPicture picture{kWidth, kHeight, {}};
    // Each of the twelve pixels gets its own value, 0x102030 up to 0x10203B, so swapped rows or
    // columns would show in the comparison.
    for (DWORD i = 0; i < kWidth * kHeight; ++i)
        picture.pixels.push_back(0x102030 + i);
    return picture;
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
const DialogItemTemplate kItems[] = {
    {WC_STATICA, MAKEINTRESOURCEA(kPictureId), kPicture, 5, 5, 40, 40, kChild | SS_BITMAP},
    {WC_STATICA, MAKEINTRESOURCEA(kMissingId), kMissing, 50, 5, 40, 40, kChild | SS_BITMAP},
};
const DialogTemplate kTemplate{"絵", WS_POPUP | DS_SETFONT, 0, 0, 0, 100, 60, 9, "MS UI Gothic", kItems};

RECT PlaceOf(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    // GetWindowRect answers in screen coordinates; the RECT is converted as two points, its
    // top-left and bottom-right corners.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A picture static names its bitmap by id: it shows the picture at its place,
// sized to it as on Windows; a name no bitmap is registered under leaves it
// empty at the template's size.
TEST(BitmapStaticTest, APictureStaticShowsTheBitmapItsTemplateNames)
{
    RegisterDialogTemplate(kTemplateId, &kTemplate);
    RegisterBitmapResource(kPictureId, &MakePicture);
    const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplateId), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);

    const StaticControl* picture = ControlOf<StaticControl>(GetDlgItem(dialog, kPicture), WC_STATICA);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Picture().pixels, MakePicture().pixels);
    // The template's 5, 5, 40, 40 as edges in dialog units. Both statics are 40 units wide, so the
    // mapped width also serves for the empty one below.
    RECT origin{5, 5, 45, 45};
    MapDialogRect(dialog, &origin);
    const RECT place = PlaceOf(dialog, kPicture);
    EXPECT_EQ(place.left, origin.left);
    EXPECT_EQ(place.top, origin.top);
    EXPECT_EQ(place.right - place.left, kWidth);
    EXPECT_EQ(place.bottom - place.top, kHeight);
    EXPECT_EQ(GetWindowTextLengthA(GetDlgItem(dialog, kPicture)), 0);

    const StaticControl* missing = ControlOf<StaticControl>(GetDlgItem(dialog, kMissing), WC_STATICA);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->Picture().pixels.empty());
    EXPECT_EQ(PlaceOf(dialog, kMissing).right - PlaceOf(dialog, kMissing).left, origin.right - origin.left);
    DestroyWindow(dialog);
}

}  // namespace
