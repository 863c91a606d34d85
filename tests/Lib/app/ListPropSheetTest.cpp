/*
 * Runs a CListPropSheet inside a real owner dialog and checks how its tree of page titles and its
 * one visible page work together. SetUp registers the templates, creates the owner and lets the
 * sheet replace two placeholder controls. The owner's procedure offers each message to the sheet
 * first. Pages and owner log what reaches them in the shared SheetState, and its refusal settings
 * let either one veto a switch. The tests select pages through the tree or the sheet's own calls,
 * then compare the log, the window handles and the current page id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib/app/ListPropSheet.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr WORD kOwnerTemplate = 9101;
constexpr WORD kBlankTemplate = 9102;
constexpr WORD kPageTemplate = 9103;
// The ids of the two static controls in the owner template. Their rectangles decide where the tree
// and the pages go.
constexpr int kTreePlaceholder = 1142;
constexpr int kFramePlaceholder = 1143;
constexpr int kPageCheck = 2001;
// The message number handed to Create; switch notices arrive at the page and the owner under it.
constexpr UINT kNotify = WM_APP;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DialogItemTemplate kOwnerItems[] = {
    {WC_STATICA, "", kTreePlaceholder, 4, 4, 89, 197, kChild},
    {WC_STATICA, "", kFramePlaceholder, 97, 18, 226, 184, kChild},
    {WC_BUTTONA, "OK", IDOK, 226, 209, 42, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
constexpr DialogTemplate kOwner{"sheet", WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 330, 227, 10,
                                "MS UI Gothic", kOwnerItems};
constexpr DialogTemplate kBlank{nullptr, WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 219, 168, 9, "MS UI Gothic", {}};
constexpr DialogItemTemplate kPageItems[] = {
    {WC_BUTTONA, "check", kPageCheck, 6, 6, 80, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
};
constexpr DialogTemplate kPage{nullptr, WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 227, 201, 9, "MS UI Gothic",
                               kPageItems};

// One logged message. The code and the two ids are filled in for kNotify only and are 0 otherwise.
struct Event {
    int page;  // -1: the owner
    UINT message;
    int code;
    int newId;
    int oldId;
    // The lParam of a logged message other than kNotify, for which it is 0.
    LPARAM user;
};

struct SheetState {
    CListPropSheet sheet;
    std::vector<Event> events;
    int refusingPage = -1;
    bool ownerRefuses = false;
};

// The dialog procedures are plain functions and reach the running test through this pointer. It
// must be set before the first window is created and stay set until the last one is destroyed,
// since both procedures use it without a check.
SheetState* g_state = nullptr;

// Page() uses the page id as the user value, and the sheet puts that value in DWLP_USER, so the
// window can be traced back to its page.
int PageIdOf(HWND page)
{
    return static_cast<int>(GetWindowLongPtrA(page, DWLP_USER));
}

INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    const int id = PageIdOf(page);
    if (message == WM_INITDIALOG || message == WM_DESTROY || message == WM_ACTIVATE)
        g_state->events.push_back({id, message, 0, 0, 0, lParam});
    if (message == kNotify) {
        const auto* notice = reinterpret_cast<const ListPropSwitch*>(lParam);
        g_state->events.push_back({id, message, notice->code, notice->newId, notice->oldId, 0});
        // A dialog procedure returns TRUE for a handled message and leaves the real answer in
        // DWLP_MSGRESULT. Here 1 refuses the switch and 0 allows it.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, id == g_state->refusingPage ? 1 : 0);
        return TRUE;
    }
    // The activation test expects this 77 back from HandleMessage, so both numbers must change
    // together.
    return message == WM_ACTIVATE ? 77 : FALSE;
}

INT_PTR OwnerProc(HWND owner, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The sheet comes first because tree selection and activation reach it through its owner. What
    // it handles is not looked at again below.
    if (g_state->sheet.HandleMessage(owner, message, wParam, lParam, &result)) {
        SetWindowLongPtrA(owner, DWLP_MSGRESULT, result);
        return TRUE;
    }
    if (message == kNotify) {
        const auto* notice = reinterpret_cast<const ListPropSwitch*>(lParam);
        g_state->events.push_back({-1, message, notice->code, notice->newId, notice->oldId, 0});
        // Only the notice before a switch can be refused; the one after it gets 0 even while
        // ownerRefuses is set.
        SetWindowLongPtrA(owner, DWLP_MSGRESULT, g_state->ownerRefuses && notice->code == LIST_PROP_BEFORE_SWITCH);
        return TRUE;
    }
    return FALSE;
}

// The title pointer is passed on as it is, so the string must live at least until AddPage has
// returned. A null title goes with length 0.
ListPropPage Page(int id, int parent, const char* title)
{
    return ListPropPage{id, parent, title, title != nullptr ? static_cast<int>(std::string(title).size()) : 0,
                        kPageTemplate, PageProc, id, 0};
}

std::string ItemText(HWND tree, HTREEITEM item)
{
    // Holds more than the 63 bytes that a title keeps, so the cut seen in a test is the sheet's
    // own. The zeroed buffer gives an empty string if the query fails.
    char text[128] = {};
    TVITEMA query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    return text;
}

// Searches depth first: an item, then its children, then its next sibling. A null start means the
// root items. The first match wins, so titles within a test should differ; null means no match.
HTREEITEM FindItem(HWND tree, const std::string& text, HTREEITEM from = nullptr)
{
    for (HTREEITEM item = reinterpret_cast<HTREEITEM>(
             SendMessageA(tree, TVM_GETNEXTITEM, from == nullptr ? TVGN_ROOT : TVGN_CHILD, reinterpret_cast<LPARAM>(from)));
         item != nullptr;
         item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        if (ItemText(tree, item) == text)
            return item;
        if (HTREEITEM inner = FindItem(tree, text, item))
            return inner;
    }
    return nullptr;
}

class ListPropSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialogTemplate(kOwnerTemplate, &kOwner);
        RegisterDialogTemplate(kBlankTemplate, &kBlank);
        RegisterDialogTemplate(kPageTemplate, &kPage);
        // Must come before CreateDialogParamA, which already sends messages to OwnerProc while it
        // runs.
        g_state = &state;
        owner = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kOwnerTemplate), nullptr, OwnerProc, 0);
        ASSERT_NE(owner, nullptr);
        ASSERT_TRUE(state.sheet.Create(owner, kTreePlaceholder, kFramePlaceholder, kBlankTemplate, kNotify));
    }
    void TearDown() override
    {
        // The owner takes its child windows with it, so Destroy has to cope with windows that are
        // already gone. The pointer is cleared last because pages still log their WM_DESTROY.
        DestroyWindow(owner);
        state.sheet.Destroy();
        g_state = nullptr;
    }

    void AddPages(std::initializer_list<ListPropPage> pages)
    {
        // Adds in the given order, so a parent has to be listed before its children.
        for (const ListPropPage& page : pages)
            ASSERT_TRUE(state.sheet.AddPage(&page));
    }

    std::vector<Event> Events(UINT message) const
    {
        std::vector<Event> found;
        for (const Event& event : state.events) {
            if (event.message == message)
                found.push_back(event);
        }
        return found;
    }

    SheetState state;
    HWND owner = nullptr;
};

TEST_F(ListPropSheetTest, TheTreeAndTheBlankPageTakeThePlaceholdersPlaces)
{
    // The frame placeholder is gone, while the tree has taken over the id of its own placeholder.
    EXPECT_EQ(GetDlgItem(owner, kFramePlaceholder), nullptr);
    const HWND tree = state.sheet.TreeWindow();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(GetDlgItem(owner, kTreePlaceholder), tree);
    // Position and size convert separately, as a template's do.
    RECT origin{97, 18, 97, 18};
    RECT size{0, 0, 226, 184};
    MapDialogRect(owner, &origin);
    MapDialogRect(owner, &size);
    RECT page;
    GetWindowRect(state.sheet.PageWindow(), &page);
    // GetWindowRect gives screen coordinates; treating the rectangle as two points converts both
    // corners to the owner's client area.
    MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&page), 2);
    EXPECT_EQ(page.left, origin.left);
    EXPECT_EQ(page.top, origin.top);
    EXPECT_EQ(page.right - page.left, size.right);
    EXPECT_EQ(page.bottom - page.top, size.bottom);
    EXPECT_TRUE(IsWindowVisible(state.sheet.PageWindow()));
    // The blank page is visible but is not one of the added pages, hence -1.
    EXPECT_EQ(state.sheet.CurrentPage(), -1);
}

TEST_F(ListPropSheetTest, ParentsMustComeFirstAndIdsStayBelowTheLimit)
{
    const ListPropPage orphan = Page(5, 1, "child");
    EXPECT_FALSE(state.sheet.AddPage(&orphan));
    const ListPropPage tooLarge = Page(0x10000, -1, "big");
    EXPECT_FALSE(state.sheet.AddPage(&tooLarge));
    EXPECT_FALSE(state.sheet.AddPage(nullptr));
    // Id 5 was refused above for want of its parent and is accepted now, so a refusal does not use
    // up the id.
    AddPages({Page(1, -1, "parent"), Page(5, 1, "child")});
    const ListPropPage again = Page(1, -1, "again");
    EXPECT_FALSE(state.sheet.AddPage(&again));
    const HWND tree = state.sheet.TreeWindow();
    const HTREEITEM parent = FindItem(tree, "parent");
    const HTREEITEM child = FindItem(tree, "child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(child))),
              parent);
    // Two items after six attempts: the refused pages left nothing in the tree.
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2);
}

TEST_F(ListPropSheetTest, TitlesAreCutTo63BytesAndAPageWithoutOneIsNamedByItsId)
{
    const std::string longTitle(100, 'x');
    AddPages({Page(3, -1, longTitle.c_str()), Page(4, -1, nullptr)});
    const HWND tree = state.sheet.TreeWindow();
    // The 100-byte title keeps its first 63 bytes, both in the tree and in the copy that GetPage
    // hands out.
    EXPECT_NE(FindItem(tree, std::string(63, 'x')), nullptr);
    EXPECT_NE(FindItem(tree, "item 4"), nullptr);
    ListPropPage copy{};
    ASSERT_TRUE(state.sheet.GetPage(3, &copy));
    EXPECT_EQ(std::string(copy.title), std::string(63, 'x'));
    EXPECT_EQ(copy.user, 3);
    EXPECT_FALSE(state.sheet.GetPage(9, &copy));
    EXPECT_FALSE(state.sheet.GetPage(3, nullptr));
}

TEST_F(ListPropSheetTest, SelectingMinusOneShowsTheSmallestIdNotTheFirstAdded)
{
    AddPages({Page(8, -1, "mouse"), Page(1, -1, "sound"), Page(13, -1, "character")});
    ASSERT_TRUE(state.sheet.SelectPage(-1));
    EXPECT_EQ(state.sheet.CurrentPage(), 1);
    EXPECT_EQ(PageIdOf(state.sheet.PageWindow()), 1);
    // No page has id 2. Only -1 stands for a choice made by the sheet.
    EXPECT_FALSE(state.sheet.SelectPage(2));
}

TEST_F(ListPropSheetTest, SelectingWithNoPagesFails)
{
    EXPECT_FALSE(state.sheet.SelectPage(-1));
}

TEST_F(ListPropSheetTest, ASwitchIsAnnouncedToThePageAndTheOwnerBeforeAndToTheOwnerAfter)
{
    AddPages({Page(1, -1, "sound"), Page(2, -1, "text")});
    state.sheet.SelectPage(1);
    // Drops the notices of the first selection so that only the switch from 1 to 2 is counted.
    state.events.clear();
    ASSERT_TRUE(UserSelectTreeItem(state.sheet.TreeWindow(), FindItem(state.sheet.TreeWindow(), "text")));
    const std::vector<Event> notices = Events(kNotify);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].page, 1);
    EXPECT_EQ(notices[0].code, LIST_PROP_BEFORE_SWITCH);
    EXPECT_EQ(notices[0].newId, 2);
    EXPECT_EQ(notices[0].oldId, 1);
    EXPECT_EQ(notices[1].page, -1);
    EXPECT_EQ(notices[1].code, LIST_PROP_BEFORE_SWITCH);
    EXPECT_EQ(notices[2].page, -1);
    EXPECT_EQ(notices[2].code, LIST_PROP_AFTER_SWITCH);
    EXPECT_EQ(notices[2].newId, 2);
    EXPECT_EQ(notices[2].oldId, 1);
    EXPECT_EQ(state.sheet.CurrentPage(), 2);
    // The page gets its user value in DWL_USER and WM_INITDIALOG with lParam 0.
    const std::vector<Event> inits = Events(WM_INITDIALOG);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].page, 2);
    EXPECT_EQ(inits[0].user, 0);
}

TEST_F(ListPropSheetTest, ARefusalKeepsThePage)
{
    AddPages({Page(1, -1, "sound"), Page(2, -1, "text")});
    state.sheet.SelectPage(1);
    const HWND shown = state.sheet.PageWindow();
    state.refusingPage = 1;
    UserSelectTreeItem(state.sheet.TreeWindow(), FindItem(state.sheet.TreeWindow(), "text"));
    EXPECT_EQ(state.sheet.CurrentPage(), 1);
    // The same live handle shows that the old page was kept, not destroyed and built again.
    EXPECT_EQ(state.sheet.PageWindow(), shown);
    EXPECT_TRUE(IsWindow(shown));
    state.refusingPage = -1;
    state.ownerRefuses = true;
    EXPECT_FALSE(state.sheet.ShowPage(2, false));
    EXPECT_EQ(state.sheet.PageWindow(), shown);
    state.ownerRefuses = false;
    EXPECT_TRUE(state.sheet.ShowPage(2, false));
    EXPECT_EQ(state.sheet.CurrentPage(), 2);
}

TEST_F(ListPropSheetTest, ShowingTheCurrentPageDoesNothingUnlessForced)
{
    AddPages({Page(1, -1, "sound")});
    state.sheet.SelectPage(1);
    // The check mark exists only in the window. It would survive a call that does nothing, and a
    // rebuilt page starts without it.
    CheckDlgButton(state.sheet.PageWindow(), kPageCheck, BST_CHECKED);
    state.events.clear();
    EXPECT_TRUE(state.sheet.ShowPage(1, false));
    EXPECT_TRUE(state.events.empty());
    EXPECT_TRUE(state.sheet.RefreshPage());
    ASSERT_EQ(Events(WM_DESTROY).size(), 1u);
    ASSERT_EQ(Events(WM_INITDIALOG).size(), 1u);
    EXPECT_EQ(IsDlgButtonChecked(state.sheet.PageWindow(), kPageCheck), BST_UNCHECKED);
    EXPECT_FALSE(state.sheet.ShowPage(77, false));
}

TEST_F(ListPropSheetTest, ActivationGoesToTheShownPage)
{
    AddPages({Page(1, -1, "sound")});
    LRESULT result = 0;
    // Only the blank page is shown so far, so the message is left to the owner.
    EXPECT_FALSE(state.sheet.HandleMessage(owner, WM_ACTIVATE, WA_ACTIVE, 0, &result));
    state.sheet.SelectPage(1);
    EXPECT_TRUE(state.sheet.HandleMessage(owner, WM_ACTIVATE, WA_ACTIVE, 0, &result));
    EXPECT_EQ(result, 77);
    EXPECT_EQ(Events(WM_ACTIVATE).size(), 1u);
}

TEST_F(ListPropSheetTest, DestroyTakesTheTreeAndThePageAway)
{
    AddPages({Page(1, -1, "sound")});
    state.sheet.SelectPage(1);
    const HWND tree = state.sheet.TreeWindow();
    const HWND page = state.sheet.PageWindow();
    // TearDown calls Destroy once more, so a second call must do no harm.
    state.sheet.Destroy();
    EXPECT_FALSE(IsWindow(tree));
    EXPECT_FALSE(IsWindow(page));
    EXPECT_EQ(state.sheet.CurrentPage(), -1);
    EXPECT_FALSE(state.sheet.GetPage(1, nullptr));
}

}  // namespace
