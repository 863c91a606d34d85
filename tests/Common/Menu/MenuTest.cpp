/*
 * Checks CMenu, an ordered list of entries that can be reached by index or by code. Entry builds
 * the items, and Codes reads the order back through GetItem. An accepted entry hands its submenu
 * over to the menu, so the tests free only a submenu whose insertion was refused.
 */
#include <gtest/gtest.h>

#include "Common/Menu/Menu.h"
#include "support/ReportRecorder.h"

namespace {

using GsMenu::CMenu;
using GsMenu::MenuItemInfo;

// The HRESULT form of the Windows error ERROR_NOT_FOUND.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490);

MenuItemInfo Entry(DWORD code, DWORD flags = 0, CMenu* submenu = nullptr)
{
    // The braces zero the whole item, so fields not set here, such as the label, stay empty.
    MenuItemInfo item{};
    item.code = code;
    item.flags = flags;
    item.submenu = submenu;
    return item;
}

// Counts its deletions, to see which submenus the menu frees.
class CountedMenu : public CMenu {
public:
    // The counter must outlive the menu that owns this object, which is why the test declares it
    // first.
    explicit CountedMenu(int* deleted) : m_deleted(deleted) {}
    ~CountedMenu() override { ++*m_deleted; }

private:
    int* m_deleted;
};

std::vector<DWORD> Codes(const CMenu& menu)
{
    std::vector<DWORD> codes;
    for (UINT i = 0; i < menu.Count(); ++i) {
        MenuItemInfo item{};
        menu.GetItem(i, &item);
        codes.push_back(item.code);
    }
    return codes;
}

TEST(MenuTest, InsertPastTheEndAppends)
{
    CMenu menu;
    const MenuItemInfo a = Entry(1);
    const MenuItemInfo b = Entry(2);
    const MenuItemInfo c = Entry(3);
    EXPECT_EQ(menu.InsertItem(0, &a), S_OK);
    // Index 7 is far past the single entry, so this one lands at index 1. The next insert at 0
    // pushes both back, giving 3, 1, 2.
    EXPECT_EQ(menu.InsertItem(7, &b), S_OK);
    EXPECT_EQ(menu.InsertItem(0, &c), S_OK);
    EXPECT_EQ(Codes(menu), (std::vector<DWORD>{3, 1, 2}));
}

TEST(MenuTest, SetItemKeepsTheSameSubmenuAndDeletesAnother)
{
    int deleted = 0;
    CMenu menu;
    CountedMenu* const first = new CountedMenu(&deleted);
    const MenuItemInfo withFirst = Entry(1, 0, first);
    menu.InsertItem(0, &withFirst);
    // Same submenu pointer, new code: freeing the old submenu here would leave the entry with a
    // dangling pointer.
    const MenuItemInfo again = Entry(5, 0, first);
    EXPECT_EQ(menu.SetItem(0, &again), S_OK);
    EXPECT_EQ(deleted, 0);
    // Replacing the submenu frees the first one, and deleting the entry frees the second, so the
    // count goes 0, 1, 2.
    const MenuItemInfo other = Entry(6, 0, new CountedMenu(&deleted));
    EXPECT_EQ(menu.SetItem(0, &other), S_OK);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(menu.DeleteItem(0), S_OK);
    EXPECT_EQ(deleted, 2);
}

TEST(MenuTest, DeleteItemByCodeTakesTheFirstEntryThatIsNoSeparator)
{
    CMenu menu;
    const MenuItemInfo entries[] = {Entry(7, GsMenu::MENU_SEPARATOR), Entry(3), Entry(7), Entry(7)};
    for (const MenuItemInfo& entry : entries)
        menu.InsertItem(menu.Count(), &entry);
    // Index 0 has code 7 but is a separator, so index 2 goes and 7, 3, 7 remain. A code that
    // matches nothing, like 9 below, also returns S_OK.
    EXPECT_EQ(menu.DeleteItemByCode(7), S_OK);
    EXPECT_EQ(Codes(menu), (std::vector<DWORD>{7, 3, 7}));
    EXPECT_EQ(menu.DeleteItemByCode(9), S_OK);
    EXPECT_EQ(menu.Count(), 3u);
}

TEST(MenuTest, CheckItemMarksOnlyPlainCheckableEntries)
{
    CMenu menu;
    CMenu* sub = nullptr;
    // Only index 0 may get the mark. The others are a separator, an entry that is not checkable,
    // one that is given a submenu below, and one with another code.
    const MenuItemInfo entries[] = {Entry(4, GsMenu::MENU_CHECKABLE), Entry(4, GsMenu::MENU_SEPARATOR | 0x40),
                                    Entry(4), Entry(4, GsMenu::MENU_CHECKABLE), Entry(9, GsMenu::MENU_CHECKABLE)};
    for (const MenuItemInfo& entry : entries)
        menu.InsertItem(menu.Count(), &entry);
    ASSERT_EQ(menu.CreateSubMenu(3, &sub), S_OK);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(menu.CheckItem(4, true), S_OK);
    const bool expected[] = {true, false, false, false, false};
    for (UINT i = 0; i < menu.Count(); ++i) {
        MenuItemInfo item{};
        menu.GetItem(i, &item);
        EXPECT_EQ((item.flags & GsMenu::MENU_CHECKED) != 0, expected[i]) << i;
    }
    // Enabling by code is not limited to checkable entries, so index 2 changes too.
    EXPECT_EQ(menu.EnableItem(4, false), S_OK);
    MenuItemInfo item{};
    menu.GetItem(2, &item);
    EXPECT_NE(item.flags & GsMenu::MENU_DISABLED, 0u);
    EXPECT_EQ(menu.Clear(), 5u);
}

TEST(MenuTest, Refusals)
{
    ReportRecorder reports;
    CMenu menu;
    CMenu* const stray = new CMenu;
    const MenuItemInfo separatorWithSubmenu = Entry(1, GsMenu::MENU_SEPARATOR, stray);
    const MenuItemInfo separator = Entry(0, GsMenu::MENU_SEPARATOR);
    EXPECT_EQ(menu.InsertItem(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(menu.InsertItem(0, &separatorWithSubmenu), E_INVALIDARG);
    // A refused insert does not take the submenu over, so the test still owns it.
    delete stray;
    menu.InsertItem(0, &separator);
    EXPECT_EQ(menu.SetItem(3, &separator), kNotFound);
    EXPECT_EQ(menu.GetItem(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(menu.EnableItemAt(1, true), kNotFound);
    // The menu does hold an entry with code 0, but calls by code refuse it.
    EXPECT_EQ(menu.EnableItem(0, true), E_INVALIDARG);
    EXPECT_EQ(menu.CheckItem(0, true), E_INVALIDARG);
    EXPECT_EQ(menu.CreateSubMenu(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(menu.CreateSubMenu(1, nullptr), kNotFound);
    EXPECT_EQ(menu.DeleteItem(1), S_FALSE);
    // One report for each of the ten refused calls. DeleteItem is among them, although its S_FALSE
    // counts as success.
    EXPECT_EQ(reports.Count("error"), 10u);
}

}  // namespace
