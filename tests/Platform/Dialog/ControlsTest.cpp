/*
 * Checks the list view, tree view and tooltip controls through the messages and notifications an
 * application would use. The fixture creates a dialog with a list of three columns and two rows
 * beside an empty tree. User input is simulated with UserSelect and UserSelectTreeItem, and the
 * controls report to the dialog procedure, which answers them and records what arrived. That
 * record and the switch for refusing tree changes are globals, because the procedure is a plain
 * function; each SetUp resets them before it creates the dialog.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/ListViewControl.h"
#include "Platform/Dialog/ToolTipControl.h"
#include "Platform/Dialog/UserInput.h"
#include "support/HeaderTool.h"

namespace {

constexpr WORD kTemplate = 9501;
constexpr int kList = 1266;
constexpr int kTree = 1142;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DialogItemTemplate kItems[] = {
    {WC_LISTVIEWA, "", kList, 0, 0, 120, 100, kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
    {WC_TREEVIEWA, "", kTree, 130, 0, 80, 100, kChild | TVS_HASLINES},
};
constexpr DialogTemplate kDialog{"controls", WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 220, 110, 9, "MS UI Gothic",
                                 kItems};

// One recorded notification. The item is the row for list notifications and 0 for tree ones, and
// the state is filled in only for LVN_ITEMCHANGED.
struct Notice {
    UINT code;
    int item;
    UINT newState;
};
std::vector<Notice> g_notices;
bool g_refuseTreeChange = false;
constexpr COLORREF kCellColour = 0x00336699;

// Colours column 1 of row 0 and refuses tree changes when told to, as the game's pages do.
INT_PTR ControlsProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY)
        return message == WM_INITDIALOG;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    LRESULT result = 0;
    if (header->code == NM_CUSTOMDRAW) {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        // Custom drawing goes down one level at a time: the answer to the first stage asks for
        // rows, and the answer to a row asks for its cells. Without both answers the cell stage
        // that sets the colour would not be reached.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT || draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            result = CDRF_NOTIFYITEMDRAW;
        else if (draw->iSubItem == 1 && draw->nmcd.dwItemSpec == 0)
            draw->clrTextBk = kCellColour;
    } else if (header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        g_notices.push_back({header->code, change->iItem, change->uNewState});
    } else if (header->code == NM_CLICK) {
        g_notices.push_back({header->code, reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem, 0});
    } else if (header->code == TVN_SELCHANGING) {
        // A nonzero result to TVN_SELCHANGING refuses the change, and the tree keeps its old
        // selection.
        result = g_refuseTreeChange;
    } else if (header->code == TVN_SELCHANGED) {
        g_notices.push_back({header->code, 0, 0});
    }
    // The return value of a dialog procedure only says that the message was handled. The actual
    // answer to a notification has to be stored in DWLP_MSGRESULT, or the control would not see
    // it.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The template is registered first because CreateDialogParamA looks it up by its number.
        RegisterDialogTemplate(kTemplate, &kDialog);
        g_notices.clear();
        g_refuseTreeChange = false;
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, ControlsProc, 0);
        ASSERT_NE(dialog, nullptr);
        list = GetDlgItem(dialog, kList);
        tree = GetDlgItem(dialog, kTree);
        char names[3][4] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            // Each column is 50 wide, so they cover 0 to 50, 50 to 100 and 100 to 150. The tooltip
            // test depends on these edges.
            LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, LVCFMT_LEFT, 50, names[i], 0, 0};
            SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
        }
        for (int i = 0; i < 2; ++i) {
            LVITEMA row{};
            row.mask = LVIF_PARAM;
            row.iItem = i;
            row.lParam = 100 + i;
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
        }
    }
    // Destroying the dialog destroys its child controls too, so the list and tree handles need no
    // cleanup of their own.
    void TearDown() override { DestroyWindow(dialog); }

    // Appends an item at the root level, so repeated calls keep their order. The returned handle
    // belongs to the tree.
    HTREEITEM AddTreeItem(const char* text)
    {
        TVINSERTSTRUCTA insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<LPSTR>(text);
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    HWND dialog = nullptr;
    HWND list = nullptr;
    HWND tree = nullptr;
};

TEST_F(ControlsTest, SingleSelectionMovesTheMarkWithNotices)
{
    ASSERT_TRUE(UserSelect(list, 0));
    // The list allows a single selection, so choosing row 1 must also take the mark from row 0.
    ASSERT_TRUE(UserSelect(list, 1));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    // A start of -1 searches from the first row, so the result is the index of the selected row.
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    // A click below the rows takes the selection away and reports row -1.
    ASSERT_TRUE(UserSelect(list, -1));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    ASSERT_FALSE(g_notices.empty());
    EXPECT_EQ(g_notices.back().code, NM_CLICK);
    EXPECT_EQ(g_notices.back().item, -1);
    int selections = 0;
    // Losing a selection also changes a row's state, so only notices whose new state contains
    // LVIS_SELECTED count: one for row 0 and one for row 1.
    for (const Notice& notice : g_notices)
        selections += notice.code == LVN_ITEMCHANGED && (notice.newState & LVIS_SELECTED) != 0;
    EXPECT_EQ(selections, 2);
}

TEST_F(ControlsTest, ACellTakesTheColourItsParentDrawsIt)
{
    ListViewControl* control = ControlOf<ListViewControl>(list, WC_LISTVIEWA);
    ASSERT_NE(control, nullptr);
    // The colour comes from the dialog procedure's answer for row 0, column 1. The two neighbours
    // differ from it in one coordinate each, so they show that neither the row nor the column
    // alone decides, and that the colour does not carry over.
    EXPECT_EQ(control->QueryCellColours(0, 1).background, kCellColour);
    EXPECT_EQ(control->QueryCellColours(0, 2).background, CLR_DEFAULT);
    EXPECT_EQ(control->QueryCellColours(1, 1).background, CLR_DEFAULT);
}

TEST_F(ControlsTest, AColumnOrderMustBeAPermutationOfEveryColumn)
{
    const int good[3] = {2, 0, 1};
    const int repeated[3] = {0, 0, 1};
    // The first call names two of the three columns and the second names column 0 twice. Both must
    // be refused before the full permutation is accepted.
    EXPECT_FALSE(SendMessageA(list, LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(good)));
    EXPECT_FALSE(SendMessageA(list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(repeated)));
    EXPECT_TRUE(SendMessageA(list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(good)));
    int order[3] = {};
    SendMessageA(list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
    // Entry n names the column shown at place n, so column 2 comes first and its header rectangle
    // must start at 0.
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{2, 0, 1}));
    // The header places the columns in that order.
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT first;
    SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&first));
    EXPECT_EQ(first.left, 0);
}

TEST_F(ControlsTest, ATreeSelectionCanBeRefusedByTheParent)
{
    const HTREEITEM first = AddTreeItem("first");
    const HTREEITEM second = AddTreeItem("second");
    ASSERT_TRUE(UserSelectTreeItem(tree, first));
    g_refuseTreeChange = true;
    // The simulated choice returns TRUE although the parent refuses it, so the caret has to be
    // read to learn the outcome. TVM_SELECTITEM reports the refusal itself by returning FALSE.
    EXPECT_TRUE(UserSelectTreeItem(tree, second));
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), first);
    EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second)));
    g_refuseTreeChange = false;
    EXPECT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second)));
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), second);
    // Only completed changes send TVN_SELCHANGED: the first item, and the second once it is
    // allowed. The two refused attempts add nothing.
    int changes = 0;
    for (const Notice& notice : g_notices)
        changes += notice.code == TVN_SELCHANGED;
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, ToolTipsTakeRecordsOfTheStatedSizesOnly)
{
    const HWND tips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dialog, nullptr,
                                      nullptr, nullptr);
    ASSERT_NE(tips, nullptr);
    char text[] = "設定の一覧です。";
    TOOLINFOA tool{};
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = list;
    tool.lpszText = text;
    // A record size that is not recognised is refused, so the count of 1 below comes from the
    // second attempt alone.
    tool.cbSize = 12;
    EXPECT_FALSE(SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    EXPECT_TRUE(SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(ToolTipTextFor(list), text);
    EXPECT_EQ(ToolTipTextFor(tree), "");
    // The message returns the previous maximum width, and -1 means that none was set.
    EXPECT_EQ(SendMessageA(tips, TTM_SETMAXTIPWIDTH, 0, 800), -1);
    DestroyWindow(tips);
    // Once the tooltip window is gone, the text it supplied for the list must no longer be found.
    EXPECT_EQ(ToolTipTextFor(list), "");
}

// The debug windows register one rectangle tool per header column and move them when columns change.
TEST_F(ControlsTest, HeaderColumnTipsAreFoundByTheirRectangles)
{
    const HWND tips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dialog, nullptr,
                                      nullptr, nullptr);
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    char texts[3][16] = {"名前", "色", "音声"};
    for (int column = 0; column < 3; ++column) {
        TOOLINFOA tool = HeaderColumnTool(header, column, texts[column]);
        ASSERT_TRUE(SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    }
    // With 50 for each column, x 75 lies in the second, 149 is the last position of the third, and
    // 150 is already outside because a rectangle excludes its right edge.
    EXPECT_EQ(ToolTipTextAt(header, POINT{75, 5}), "色");
    EXPECT_EQ(ToolTipTextAt(header, POINT{149, 5}), "音声");
    EXPECT_EQ(ToolTipTextAt(header, POINT{150, 5}), "") << "right of the last column";
    EXPECT_EQ(ToolTipTextAt(list, POINT{75, 5}), "") << "the tools belong to the header";
    // Widening the first column to 90 puts x 75 inside it. The loop sends each tool its new
    // rectangle, so the same point must now find the first column's text.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(90, 0));
    for (int column = 0; column < 3; ++column) {
        TOOLINFOA tool = HeaderColumnTool(header, column, texts[column]);
        SendMessageA(tips, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    EXPECT_EQ(ToolTipTextAt(header, POINT{75, 5}), "名前");
    DestroyWindow(tips);
}

}  // namespace
