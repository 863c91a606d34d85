/*
 * Checks the drawing of owner-drawn list items and buttons into pictures in memory. The fixture
 * creates a modeless dialog whose procedure, OwnerProc, records every WM_DRAWITEM in g_drawn and
 * paints a simple pattern. A test calls DrawOwnerDrawnListItem or DrawOwnerDrawnButton, then
 * compares the returned pixels with that pattern and the records with the expected item state. The
 * records add up across calls, so a test clears them before it counts again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/OwnerDraw.h"
#include "Platform/Gdi/DeviceContext.h"

namespace {

constexpr WORD kTemplate = 9511;
constexpr int kList = 1187;
constexpr int kButton = 1267;
constexpr int kItemHeight = 10;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DialogItemTemplate kItems[] = {
    {WC_LISTBOXA, "", kList, 0, 0, 80, 60, kChild | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED},
    {WC_BUTTONA, "", kButton, 90, 0, 40, 14, kChild | WS_TABSTOP | BS_OWNERDRAW},
};
constexpr DialogTemplate kDialog{"owner", WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 140, 70, 9, "MS UI Gothic", kItems};

// A copy of the request, since the structure behind lParam belongs to the sender. The hDC in it
// serves for comparison only.
struct Drawn {
    DRAWITEMSTRUCT item;
    HGDIOBJ font;  // what the control had selected into the context
};
std::vector<Drawn> g_drawn;

// Picture pixels have red in the highest of the three bytes, so RGB(0x30, 0x20, 0x10) reads as
// 0x302010, although the COLORREF itself is 0x102030.
constexpr DWORD kItemPixel = 0x302010;

// Fills the item in a colour of its own, red when selected, and marks the focus, as the game's pages do.
INT_PTR OwnerProc(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kItemHeight;
        return TRUE;
    }
    if (message != WM_DRAWITEM)
        return message == WM_INITDIALOG;
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // SelectObject answers the font that was selected before, so a stock font is put in to learn
    // it and the next line restores it.
    const HGDIOBJ font = SelectObject(item->hDC, GetStockObject(SYSTEM_FONT));
    SelectObject(item->hDC, font);
    g_drawn.push_back({*item, font});
    // A focus request comes on top of the finished item, so it adds the focus rectangle and must
    // not fill again.
    if (item->itemAction == ODA_FOCUS) {
        DrawFocusRect(item->hDC, &item->rcItem);
        return TRUE;
    }
    RECT inner = item->rcItem;
    // Leaves a border of one pixel unpainted, so pixel (0, 0) shows the background that the
    // control prepared.
    InflateRect(&inner, -1, -1);
    const HBRUSH brush = CreateSolidBrush((item->itemState & ODS_SELECTED) != 0 ? RGB(255, 0, 0) : RGB(0x30, 0x20, 0x10));
    FillRect(item->hDC, &inner, brush);
    DeleteObject(brush);
    return TRUE;
}

class OwnerDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialogTemplate(kTemplate, &kDialog);
        g_drawn.clear();
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, OwnerProc, 0);
        ASSERT_NE(dialog, nullptr);
        list = GetDlgItem(dialog, kList);
        button = GetDlgItem(dialog, kButton);
        // The list keeps no strings, so these values become the data of items 0 and 1.
        for (const LPARAM data : {LPARAM{0x51}, LPARAM{0x52}})
            SendMessageA(list, LB_ADDSTRING, 0, data);
    }
    void TearDown() override { DestroyWindow(dialog); }

    static DWORD At(const OwnerDrawnPicture& picture, int x, int y)
    {
        // Rows are stored one after another without padding. The caller keeps x and y inside the
        // picture, as nothing is checked here.
        return picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)];
    }

    HWND dialog = nullptr;
    HWND list = nullptr;
    HWND button = nullptr;
};

TEST_F(OwnerDrawTest, AListItemIsDrawnByTheOwnerOverTheWindowColour)
{
    RECT client{};
    GetClientRect(list, &client);
    const OwnerDrawnPicture picture = DrawOwnerDrawnListItem(list, 1);
    ASSERT_EQ(picture.width, client.right);
    ASSERT_EQ(picture.height, kItemHeight);
    EXPECT_EQ(At(picture, 0, 0), 0xFFFFFFu) << "the owner left the border to the list's background";
    EXPECT_EQ(At(picture, 1, 1), kItemPixel);
    ASSERT_EQ(g_drawn.size(), 1u);
    const DRAWITEMSTRUCT& item = g_drawn[0].item;
    EXPECT_EQ(item.CtlType, ODT_LISTBOX);
    EXPECT_EQ(item.CtlID, static_cast<UINT>(kList));
    EXPECT_EQ(item.itemID, 1u);
    EXPECT_EQ(item.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(item.itemState, 0u);
    EXPECT_EQ(item.hwndItem, list);
    // Item 1 is the second one added, with data 0x52.
    EXPECT_EQ(item.itemData, 0x52u);
    EXPECT_EQ(g_drawn[0].font, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)))
        << "the list's font is selected";
    // Index 2 is one past the last item: the picture is empty and the owner is not asked to draw.
    EXPECT_TRUE(DrawOwnerDrawnListItem(list, 2).pixels.empty());
    EXPECT_EQ(g_drawn.size(), 1u) << "no item 2";
}

TEST_F(OwnerDrawTest, TheSelectedItemOfAFocusedListGetsItsFocusDrawingAfterTheItem)
{
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // Moves the focus away from the list, so the selected item is drawn without ODS_FOCUS and with
    // no second request.
    SetFocus(button);
    DrawOwnerDrawnListItem(list, 0);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].item.itemState, ODS_SELECTED) << "no focus mark without the focus";

    g_drawn.clear();
    SetFocus(list);
    ASSERT_EQ(GetFocus(), list);
    const OwnerDrawnPicture picture = DrawOwnerDrawnListItem(list, 0);
    // With the focus in the list there are two requests, first the whole item and then the focus
    // mark.
    ASSERT_EQ(g_drawn.size(), 2u);
    EXPECT_EQ(g_drawn[0].item.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(g_drawn[0].item.itemState, ODS_SELECTED | ODS_FOCUS);
    EXPECT_EQ(g_drawn[1].item.itemAction, ODA_FOCUS);
    EXPECT_EQ(g_drawn[0].item.hDC, g_drawn[1].item.hDC) << "both on one bitmap";
    // DrawFocusRect inverts what it covers, so the white corner turns black. Pixel (2, 2) lies
    // inside the frame and keeps the red of the selection.
    EXPECT_EQ(At(picture, 0, 0), 0x000000u) << "the focus mark inverted the background";
    EXPECT_EQ(At(picture, 2, 2), 0xFF0000u);

    g_drawn.clear();
    // Item 1 is not selected, so it gets neither state flag although the list still has the focus.
    DrawOwnerDrawnListItem(list, 1);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].item.itemState, 0u) << "the focus stays with the selected item";
}

TEST_F(OwnerDrawTest, AButtonIsDrawnOverItsClientAreaWithItsState)
{
    RECT client{};
    GetClientRect(button, &client);
    OwnerDrawnPicture picture = DrawOwnerDrawnButton(button);
    ASSERT_EQ(picture.width, client.right);
    ASSERT_EQ(picture.height, client.bottom);
    EXPECT_EQ(At(picture, 0, 0), 0xD4D0C8u) << "the button face under the owner's drawing";
    EXPECT_EQ(At(picture, 1, 1), kItemPixel);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].item.CtlType, ODT_BUTTON);
    EXPECT_EQ(g_drawn[0].item.CtlID, static_cast<UINT>(kButton));
    EXPECT_EQ(g_drawn[0].item.rcItem.right, client.right);
    EXPECT_EQ(g_drawn[0].item.itemState, 0u);

    g_drawn.clear();
    // BM_SETSTATE marks the button as pressed, which the owner sees as ODS_SELECTED and paints
    // red; disabling it adds ODS_DISABLED to the same request.
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    EnableWindow(button, FALSE);
    picture = DrawOwnerDrawnButton(button);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].item.itemState, ODS_SELECTED | ODS_DISABLED);
    EXPECT_EQ(At(picture, 1, 1), 0xFF0000u);
}

}  // namespace
