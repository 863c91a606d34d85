/*
 * Tests the debug list window: its layout, the ownership of row data, its placement file, closing,
 * timer and clicks. Each test creates a concrete window under a plain owner window, acts on it
 * through list view messages or simulated user input, and then looks at the window, the message
 * queue or the stored file. The save folder is pointed at a temporary folder, and the window's
 * name, taken from the running test, also names the placement file. Refresh requests are posted to
 * the owner, so the queue is emptied around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Common/DebugControl/DebugListWindow.h"
#include "Lib/app/CRC.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/UserInput.h"
#include "support/SteppedMessageClock.h"
#include "support/TempFolder.h"

namespace {

// Differs from plain WM_APP, which the window posts to itself after header changes.
constexpr UINT kRefresh = WM_APP + 5;

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// A concrete window whose rows own a heap int each.
class TestWindow : public CDebugListWindow {
public:
    std::vector<LPARAM> freed;

    // Destroys the window here, while the FreeItemData override and `freed` still exist; in the
    // base destructor the virtual call would no longer reach this class.
    ~TestWindow() override { Destroy(); }

    void AddRow(int value)
    {
        LVITEMA row{};
        row.mask = LVIF_PARAM;
        // The index of the closing empty row, so the new row goes in before it. With one data row
        // the new one takes index 1 and the empty row moves to 2.
        row.iItem = DataRowCount();
        // The list takes over the int; FreeItemData deletes it when the row goes.
        row.lParam = reinterpret_cast<LPARAM>(new int(value));
        SendMessageA(List(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
    }
    bool Selectable(int row, int fallback) { return IsSelectableRow(row, fallback); }

protected:
    void FreeItemData(LPARAM itemData) override
    {
        // Recorded only as a value to compare and count; after the next line it must not be
        // dereferenced.
        freed.push_back(itemData);
        delete reinterpret_cast<int*>(itemData);
    }
};

std::vector<LVCOLUMNA> Columns(int count)
{
    // Static, because the columns returned keep pointers to these names. There are eight, so
    // `count` must not exceed 8.
    static char names[8][8] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    std::vector<LVCOLUMNA> columns;
    for (int i = 0; i < count; ++i)
        columns.push_back(LVCOLUMNA{LVCF_TEXT | LVCF_WIDTH, LVCFMT_LEFT, 40 + 10 * i, names[i], 0, i});
    return columns;
}

class DebugListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window class stays registered for the whole process, while SetUp runs before each
        // test; registering the name again would fail.
        static bool registered = false;
        if (!registered) {
            const WNDCLASSA ownerClass{0, OwnerProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "DebugOwner"};
            RegisterClassA(&ownerClass);
            registered = true;
        }
        owner = CreateWindowExA(0, "DebugOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_TRUE(SetAppFolder(AppFolder::Save, folder.Game("").c_str()));
        DrainQueue();
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        SetAppFolder(AppFolder::Save, "");
        DrainQueue();
    }

    // A window named after the test, so that each test has its own file.
    std::string Name() const
    {
        return std::string("Dbg") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // Creates the window with width -1, which asks for a width fitted to the columns, and height
    // 300. Column i is 40 + 10 * i wide.
    bool Make(TestWindow& window, int columns, UINT interval = 0)
    {
        const std::vector<LVCOLUMNA> descriptions = Columns(columns);
        return window.Create(owner, -1, 300, Name().c_str(), descriptions.data(), nullptr, columns, kRefresh, interval);
    }

    std::vector<BYTE> StoredFile() const { return folder.ReadBytes("dbw-" + Name() + ".ini"); }
    void Store(const std::vector<BYTE>& bytes) const { folder.WriteBytes("dbw-" + Name() + ".ini", bytes); }

    static void DrainQueue()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    static bool RefreshPosted(HWND to)
    {
        MSG message;
        bool posted = false;
        // Reads on to the end of the queue instead of stopping at the first match, so the next
        // call reports only what was posted since this one.
        while (PeekMessageA(&message, to, 0, 0, PM_REMOVE))
            posted = posted || message.message == kRefresh;
        return posted;
    }

    TempFolder folder;
    HWND owner = nullptr;
};

TEST_F(DebugListWindowTest, ANegativeWidthFitsTheColumnsAndTheListEndsWithAnEmptyRow)
{
    TestWindow window;
    ASSERT_TRUE(Make(window, 3));
    RECT rect;
    GetWindowRect(window.Window(), &rect);
    // The columns account for 40 + 50 + 60 = 150 of the expected 187.
    EXPECT_EQ(rect.right - rect.left, 4 * 4 + 2 * 2 + 17 + 40 + 50 + 60);
    EXPECT_EQ(SendMessageA(window.List(), LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(window.GetItemData(0), 0);
    char title[64];
    GetWindowTextA(window.Window(), title, sizeof title);
    EXPECT_EQ(Name(), title);
    const DWORD extended = static_cast<DWORD>(SendMessageA(window.List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_EQ(extended, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    // The list fills the client area.
    RECT client;
    RECT list;
    GetClientRect(window.Window(), &client);
    GetWindowRect(window.List(), &list);
    EXPECT_EQ(list.right - list.left, client.right);
}

TEST_F(DebugListWindowTest, CreateRefusesAMissingOwnerOrName)
{
    TestWindow window;
    const std::vector<LVCOLUMNA> columns = Columns(1);
    EXPECT_FALSE(window.Create(nullptr, 100, 100, "DbgNoOwner", columns.data(), nullptr, 1, kRefresh, 0));
    EXPECT_FALSE(window.Create(owner, 100, 100, nullptr, columns.data(), nullptr, 1, kRefresh, 0));
}

TEST_F(DebugListWindowTest, DataRowsFreeTheirItemDataWhenDeletedOrReset)
{
    TestWindow window;
    ASSERT_TRUE(Make(window, 2));
    window.AddRow(1);
    window.AddRow(2);
    window.AddRow(3);
    EXPECT_TRUE(window.Selectable(2, 0));
    // Row 3 is the closing empty row and is never selectable here, whereas -1 takes its answer
    // from the second argument.
    EXPECT_FALSE(window.Selectable(3, 0));
    EXPECT_FALSE(window.Selectable(-1, 0));
    EXPECT_TRUE(window.Selectable(-1, 1));
    const LPARAM second = window.GetItemData(1);
    SendMessageA(window.List(), LVM_DELETEITEM, 1, 0);
    EXPECT_EQ(window.freed, std::vector<LPARAM>{second});
    window.ResetItems();
    // One was freed by the deletion and two by the reset, which leaves the empty row standing.
    EXPECT_EQ(window.freed.size(), 3u);
    EXPECT_EQ(SendMessageA(window.List(), LVM_GETITEMCOUNT, 0, 0), 1);
    window.AddRow(4);
    window.Destroy();
    // The row added after the reset is freed by Destroy, without a reset before it.
    EXPECT_EQ(window.freed.size(), 4u);
    EXPECT_EQ(window.Window(), nullptr);
}

TEST_F(DebugListWindowTest, HeaderDragsAndResizesAskTheHeaderTipsToFollow)
{
    TestWindow window;
    ASSERT_TRUE(Make(window, 2));
    ShowWindow(window.Window(), SW_SHOW);
    MSG message;
    ASSERT_TRUE(UserResizeColumn(window.List(), 0, 90));
    EXPECT_EQ(SendMessageA(window.List(), LVM_GETCOLUMNWIDTH, 0, 0), 90);
    // Taken off the queue, so that the check after the drag cannot be met by the message from the
    // resize.
    ASSERT_TRUE(PeekMessageA(&message, window.Window(), WM_APP, WM_APP, PM_REMOVE));
    DispatchMessageA(&message);
    ASSERT_TRUE(UserDragColumn(window.List(), 1, 0));
    EXPECT_TRUE(PeekMessageA(&message, window.Window(), WM_APP, WM_APP, PM_REMOVE));
}

TEST_F(DebugListWindowTest, APlacementFileRoundTripsItsRectangleWidthsAndOrder)
{
    {
        TestWindow window;
        ASSERT_TRUE(Make(window, 5));
        ShowWindow(window.Window(), SW_SHOW);
        // No file has been stored under this test's name yet.
        EXPECT_FALSE(window.LoadIni());
        MoveWindow(window.Window(), 120, 80, 400, 250, TRUE);
        SendMessageA(window.List(), LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(77, 0));
        // Moves the last column to the front, which gives the order 4, 0, 1, 2, 3 expected after
        // loading.
        ASSERT_TRUE(UserDragColumn(window.List(), 4, 0));
        ASSERT_TRUE(window.SaveIni());
    }
    const std::vector<BYTE> stored = StoredFile();
    // A head of 24 bytes, then five widths and five order entries of 4 bytes each, then a 2-byte
    // CRC: 66 bytes in all.
    ASSERT_EQ(stored.size(), 24u + 8u * 5u + 2u);
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 4), "DBLW");
    // The CRC covers the head alone and is stored high byte first, in the last two bytes.
    EXPECT_EQ(Crc16(stored.data(), 24, nullptr), (stored[64] << 8) | stored[65]);

    TestWindow window;
    ASSERT_TRUE(Make(window, 5));
    ASSERT_TRUE(window.LoadIni());
    RECT rect;
    GetWindowRect(window.Window(), &rect);
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 80);
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 250);
    EXPECT_EQ(SendMessageA(window.List(), LVM_GETCOLUMNWIDTH, 2, 0), 77);
    int order[5] = {};
    SendMessageA(window.List(), LVM_GETCOLUMNORDERARRAY, 5, reinterpret_cast<LPARAM>(order));
    EXPECT_EQ(std::vector<int>(order, order + 5), (std::vector<int>{4, 0, 1, 2, 3}));
}

TEST_F(DebugListWindowTest, TheColumnCountDecidesWhatALoadTakes)
{
    {
        TestWindow window;
        ASSERT_TRUE(Make(window, 5));
        window.LoadIni();
        // Differs from the default of 40, so a load that took this width would show.
        SendMessageA(window.List(), LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(99, 0));
        ASSERT_TRUE(window.SaveIni());
    }
    {
        // More columns than stored: a warning, the widths and the order stay.
        TestWindow window;
        ASSERT_TRUE(Make(window, 6));
        EXPECT_TRUE(window.LoadIni());
        EXPECT_EQ(SendMessageA(window.List(), LVM_GETCOLUMNWIDTH, 0, 0), 40);
    }
    {
        TestWindow window;
        ASSERT_TRUE(Make(window, 4));
        RECT before;
        GetWindowRect(window.Window(), &before);
        // Fewer columns than stored: the load is refused and the window does not move. The
        // rectangle was stored by a window with a fifth column, 80 wide, so applying it would
        // change the right edge.
        EXPECT_FALSE(window.LoadIni());
        RECT after;
        GetWindowRect(window.Window(), &after);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.right, before.right);
    }
}

TEST_F(DebugListWindowTest, OnlyTheHeadIsUnderTheCrc)
{
    {
        TestWindow window;
        ASSERT_TRUE(Make(window, 5));
        window.LoadIni();
        ASSERT_TRUE(window.SaveIni());
    }
    const std::vector<BYTE> stored = StoredFile();
    struct Case {
        size_t offset;
        bool loads;
    };
    // Offset 28 falls among the column widths, behind the 24-byte head, so the change goes
    // unnoticed. Offsets 0, 5 and 21 lie in the head and make the load fail.
    for (const Case c : {Case{24 + 4, true}, Case{5, false}, Case{0, false}, Case{21, false}}) {
        std::vector<BYTE> changed = stored;
        changed[c.offset] ^= 0x01;
        Store(changed);
        TestWindow window;
        ASSERT_TRUE(Make(window, 5));
        EXPECT_EQ(window.LoadIni(), c.loads) << c.offset;
    }
}

TEST_F(DebugListWindowTest, AnOrderThatIsNoPermutationIsNotApplied)
{
    {
        TestWindow window;
        ASSERT_TRUE(Make(window, 3));
        window.LoadIni();
        ASSERT_TRUE(window.SaveIni());
    }
    std::vector<BYTE> stored = StoredFile();
    // The order entries follow the three widths; make them 2, 2, 0.
    const size_t order = 24 + 12;
    // Setting the low byte is enough, as the entries are little-endian and below 256. The CRC
    // needs no update because the order lies outside the head.
    stored[order] = 2;
    stored[order + 4] = 2;
    stored[order + 8] = 0;
    Store(stored);
    TestWindow window;
    ASSERT_TRUE(Make(window, 3));
    // The load still succeeds; only the order, with 2 twice and 1 absent, is passed over, and the
    // columns stay as created.
    EXPECT_TRUE(window.LoadIni());
    int shown[3] = {};
    SendMessageA(window.List(), LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::vector<int>(shown, shown + 3), (std::vector<int>{0, 1, 2}));
}

TEST_F(DebugListWindowTest, ClosingHidesAndSavesAndTheWindowComesBack)
{
    TestWindow window;
    ASSERT_TRUE(Make(window, 2));
    window.LoadIni();
    ShowWindow(window.Window(), SW_SHOW);
    EXPECT_TRUE(window.IsShown());
    // Closing only hides the window: the handle stays valid, the focus goes to the owner and the
    // window can be shown again.
    UserClose(window.Window());
    EXPECT_TRUE(IsWindow(window.Window()));
    EXPECT_FALSE(IsWindowVisible(window.Window()));
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(GetFocus(), owner);
    // SaveIni is not called in this test, so the file can only come from closing.
    EXPECT_FALSE(StoredFile().empty());
    ShowWindow(window.Window(), SW_SHOW);
    EXPECT_TRUE(window.IsShown());
}

TEST_F(DebugListWindowTest, TheTimerAsksForARefreshOnlyWhileTheOwnerHasTheFocus)
{
    // Time moves only by Step, which makes the timer's expiry exact; the clock is set up before
    // the window starts its timer.
    const SteppedMessageClock clock;
    TestWindow window;
    ASSERT_TRUE(Make(window, 1, 250));
    // The window's own messages, its timer among them, as the game's loop dispatches them.
    const auto dispatch = [&window] {
        MSG message;
        while (PeekMessageA(&message, window.Window(), 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    };
    // The interval of 250 runs out while the list has the focus, and no refresh is posted for it.
    SetFocus(window.List());
    clock.Step(250);
    dispatch();
    EXPECT_FALSE(RefreshPosted(owner));
    SetFocus(owner);
    // The next interval counts from that expiry: after 249 nothing is due, and the one further
    // step completes it.
    clock.Step(249);
    dispatch();
    EXPECT_FALSE(RefreshPosted(owner));
    clock.Step(1);
    dispatch();
    EXPECT_TRUE(RefreshPosted(owner));
    // Posts at once, without any time passing.
    window.RequestRefresh();
    EXPECT_TRUE(RefreshPosted(owner));
}

TEST_F(DebugListWindowTest, ALeftClickRecordsTheCell)
{
    TestWindow window;
    ASSERT_TRUE(Make(window, 3));
    ShowWindow(window.Window(), SW_SHOW);
    // Puts a data row at index 0, ahead of the empty one; the click below is on its third cell,
    // counted from 0.
    window.AddRow(5);
    ASSERT_TRUE(UserClickCell(window.List(), 0, 2));
    EXPECT_EQ(window.ClickedRow(), 0);
    EXPECT_EQ(window.ClickedColumn(), 2);
}

}  // namespace
