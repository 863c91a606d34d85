/*
 * Exercises CDrawLB, which attaches to an owner-drawn list box and passes its draw and delete
 * notices to callbacks, and CDlgFont, which owns a font. A list box sends these notices to its
 * parent, so OwnerProc forwards them to the list under test, and the callbacks record what they
 * get. Plain functions carry no test state, so g_list and g_calls point at the fixture's members
 * from SetUp to TearDown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Lib/app/DlgFont.h"
#include "Lib/app/DrawLB.h"
#include "Platform/Dialog/Dialog.h"

namespace {

constexpr WORD kTemplate = 9301;
constexpr int kList = 1187;
// Owner drawing without LBS_HASSTRINGS makes the list box keep the added value itself as item
// data, which is how a pointer can be an item.
constexpr DialogItemTemplate kItems[] = {
    {WC_LISTBOXA, "", kList, 4, 4, 100, 60, WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED},
};
constexpr DialogTemplate kDialog{"list", WS_POPUP | DS_SETFONT, 0, 0, 0, 120, 80, 9, "MS UI Gothic", kItems};

struct Calls {
    std::vector<void*> drawn;
    std::vector<LPARAM> users;
    std::vector<void*> deleted;
};
Calls* g_calls = nullptr;

// The user value is the one given to Attach, 9 in this fixture.
void Draw(const DRAWITEMSTRUCT*, LPARAM user, void* item)
{
    g_calls->drawn.push_back(item);
    g_calls->users.push_back(user);
}

void Delete(const DELETEITEMSTRUCT*, void* item)
{
    g_calls->deleted.push_back(item);
}

CDrawLB* g_list = nullptr;

// The owner forwards drawing and deleting, as the game's dialogs do.
INT_PTR OwnerProc(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_DELETEITEM && g_list != nullptr) {
        g_list->DeleteItem(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message == WM_DRAWITEM && g_list != nullptr) {
        g_list->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    return FALSE;
}

class DrawLBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialogTemplate(kTemplate, &kDialog);
        // Both pointers are set before the dialog is created, since its procedure reads g_list.
        g_calls = &calls;
        g_list = &list;
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, OwnerProc, 0);
        ASSERT_NE(dialog, nullptr);
        box = GetDlgItem(dialog, kList);
        // Read before Attach puts its own procedure in place, so the detach test can tell whether
        // this one came back.
        original = GetWindowLongPtrA(box, GWLP_WNDPROC);
        ASSERT_TRUE(list.Attach(box, Delete, Draw, 9));
    }
    void TearDown() override
    {
        // Destroyed while both pointers are still set: items left in the list send delete notices
        // through OwnerProc to Delete, which writes through g_calls.
        DestroyWindow(dialog);
        g_list = nullptr;
        g_calls = nullptr;
    }

    Calls calls;
    CDrawLB list;
    HWND dialog = nullptr;
    HWND box = nullptr;
    LONG_PTR original = 0;
    int items[3] = {1, 2, 3};
};

TEST_F(DrawLBTest, ItemsArePointersHandedToTheCallbacks)
{
    EXPECT_EQ(list.AddItem(&items[0]), 0);
    EXPECT_EQ(list.AddItem(&items[1]), 1);
    EXPECT_EQ(SendMessageA(box, LB_GETITEMDATA, 1, 0), reinterpret_cast<LRESULT>(&items[1]));
    // The message is built by hand, so the check does not wait for painting. The null is the
    // device context, which Draw does not touch.
    DRAWITEMSTRUCT draw{ODT_LISTBOX, kList, 1, ODA_DRAWENTIRE, 0, box, nullptr, RECT{}, reinterpret_cast<ULONG_PTR>(&items[1])};
    SendMessageA(dialog, WM_DRAWITEM, kList, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(calls.drawn, std::vector<void*>{&items[1]});
    EXPECT_EQ(calls.users, std::vector<LPARAM>{9});
    SendMessageA(box, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(calls.deleted, std::vector<void*>{&items[0]});
}

TEST_F(DrawLBTest, DetachEmptiesTheListAndRestoresItsProcedure)
{
    list.AddItem(&items[0]);
    list.AddItem(&items[2]);
    EXPECT_NE(GetWindowLongPtrA(box, GWLP_WNDPROC), original);
    list.Detach();
    EXPECT_EQ(GetWindowLongPtrA(box, GWLP_WNDPROC), original);
    EXPECT_EQ(GetWindowLongPtrA(box, GWLP_USERDATA), 0);
    EXPECT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), 0);
    // The notices arrive from the last item to the first, so items[2] comes before items[0].
    EXPECT_EQ(calls.deleted, (std::vector<void*>{&items[2], &items[0]}));
    EXPECT_EQ(list.Window(), nullptr);
}

TEST_F(DrawLBTest, DestroyingTheListDetachesIt)
{
    list.AddItem(&items[0]);
    // Only the window is destroyed here. The wrapper has to notice, hand the item to Delete and
    // forget the handle.
    DestroyWindow(box);
    EXPECT_EQ(list.Window(), nullptr);
    EXPECT_EQ(calls.deleted, std::vector<void*>{&items[0]});
}

TEST(DlgFontTest, MakesAFixedPitchShiftJisFontAndReplacesIt)
{
    CDlgFont font;
    EXPECT_EQ(font.Font(), nullptr);
    ASSERT_TRUE(font.Create(16, "ＭＳ ゴシック", FW_BOLD));
    const HFONT first = font.Font();
    LOGFONTA made{};
    ASSERT_EQ(GetObjectA(first, sizeof made, &made), static_cast<int>(sizeof made));
    EXPECT_EQ(made.lfHeight, 16);
    EXPECT_EQ(made.lfWeight, FW_BOLD);
    EXPECT_EQ(made.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(made.lfPitchAndFamily, FF_MODERN | FIXED_PITCH);
    EXPECT_STREQ(made.lfFaceName, "ＭＳ ゴシック");
    EXPECT_EQ(font.Height(), 16);
    // One more than the font height, 16 + 1.
    EXPECT_EQ(font.LineHeight(), 17);
    ASSERT_TRUE(font.Create(12, "ＭＳ ゴシック", FW_NORMAL));
    // The second Create deleted the first font, so its handle no longer names an object and
    // GetObjectA returns 0. A handle taken from Font() has to be fetched again after Create.
    EXPECT_EQ(GetObjectA(first, sizeof made, &made), 0);
    font.Delete();
    EXPECT_EQ(font.Font(), nullptr);
}

}  // namespace
