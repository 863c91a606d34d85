/*
 * Runs CItem::FindNextFocus over small item trees and compares the item found, and the number of
 * error reports, with tables. The sibling test goes through Check with ids under one parent, while
 * the group test holds item pointers because its ids repeat from group to group. A code carries
 * its mode from bit 8 upwards and its check flags in the low bits, so 0x403 asks for the next
 * sibling that is both visible and selectable.
 */
#include <gtest/gtest.h>

#include "Common/UserInterface/UIFItem.h"
#include "support/UIFTestTree.h"

namespace {

using namespace uif_test;
using GsUIF::CItem;

constexpr DWORD F = GsUIF::STYLE_FOCUSABLE;
constexpr DWORD HIDDEN = GsUIF::STYLE_HIDDEN;
constexpr DWORD HEAD = GsUIF::STYLE_GROUP_HEAD;
constexpr DWORD ENTRY = GsUIF::STYLE_GROUP_ENTRY;
constexpr DWORD NONE = 0xFFFFFFFF;
// Lies outside the range of WORD, so it cannot collide with a real id, not even 0 or 0xFFFF.
constexpr int kNoTarget = -1;

class UIFItemTest : public ::testing::Test, public UIFTestTree {
protected:
    struct ItemRow {
        WORD id;
        DWORD style;
        std::array<DWORD, 4> navigation;
    };

    // EXPECT_NE is used because the ASSERT macros return without a value and would not compile in
    // a function that returns an item.
    CItem* AddRow(CItem* parent, const ItemRow& row)
    {
        CItem* const item = Make(parent, Desc(row.id, row.style, 0, 0, 10, 10, row.navigation));
        EXPECT_NE(item, nullptr);
        return item;
    }

    struct Case {
        WORD origin;
        DWORD code;
        int target;  // an id under the same parent, or kNoTarget
        size_t errors;
    };

    void Check(CItem* parent, const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            // Reports pile up over the whole test, so each case is judged by the difference its
            // own lookup makes.
            const size_t before = reports.Count("error");
            CItem* const found = CItem::FindNextFocus(parent->FindChild(c.origin), c.code);
            const std::string what = std::to_string(c.origin) + " code 0x" + ToHex(c.code);
            if (c.target == kNoTarget)
                EXPECT_EQ(found, nullptr) << what;
            else
                EXPECT_EQ(found, parent->FindChild(static_cast<WORD>(c.target))) << what;
            EXPECT_EQ(reports.Count("error") - before, c.errors) << what;
        }
    }

    static std::string ToHex(DWORD value)
    {
        // A 32-bit value needs at most eight hex digits and the terminator, so 16 characters are
        // enough.
        char text[16];
        std::snprintf(text, sizeof text, "%x", value);
        return text;
    }
};

TEST_F(UIFItemTest, NavigationWordsAndSiblingWalks)
{
    // A word names the sibling to go to, and a target that fails the checks passes the search on
    // to its own word for the same direction. Down from 1 meets hidden 2, whose word leads to 3.
    // Items 10 and 11 are not focusable and point up at each other, so going up from 8 would
    // circle for good; that lookup must end with no target and one error.
    CItem* const row = Make(nullptr, Desc(100, 0, 0, 0, 800, 600));
    // up, down, left, right
    const ItemRow rows[] = {
        {1, F, {GsUIF::NAV_STAY, 2, 99, GsUIF::NAV_NEXT_SIBLING}},
        {2, F | HIDDEN, {NONE, 3, NONE, NONE}},
        {3, F, {NONE, 12, NONE, GsUIF::NAV_PREV_SIBLING}},
        {4, F, {0x10005, 5, 0x20002, 0x20006}},
        {5, 0, {NONE, 4, 7, NONE}},
        {6, F, {0x2FFFF, NONE, 7, 0x20003}},
        {7, 0, {NONE, NONE, GsUIF::NAV_NEXT_SIBLING, NONE}},
        {8, F, {10, NONE, NONE, 0x30001}},
        {10, 0, {11, NONE, NONE, NONE}},
        {11, 0, {10, NONE, NONE, NONE}},
        {12, F, {NONE, 1, NONE, NONE}},
    };
    for (const ItemRow& r : rows)
        AddRow(row, r);
    // Takes 12 out of the selectable items while it stays visible. Down from 3 therefore stops at
    // 12 when only visibility is checked, but with both checks goes on through 12 to 1.
    row->FindChild(12)->SetGroup(5);

    const DWORD usable = GsUIF::NAV_CHECK_SELECTABLE | GsUIF::NAV_CHECK_VISIBLE;
    const DWORD visible = GsUIF::NAV_CHECK_VISIBLE;
    // Next from 8 passes 10, 11 and 12, none of them selectable, and wraps to 1; with this flag
    // the same walk finds nothing.
    const DWORD noWrap = GsUIF::NAV_NO_WRAP;
    Check(row, {
                   // Sibling chains.
                   {1, 0x000 | usable, 1, 0},
                   {1, 0x100 | usable, 3, 0},
                   {1, 0x100, 2, 0},
                   {1, 0x200 | usable, kNoTarget, 0},
                   {3, 0x100 | usable, 1, 0},
                   {3, 0x100 | visible, 12, 0},
                   {4, 0x100 | usable, 4, 0},
                   {6, 0x100 | usable, kNoTarget, 0},
                   {6, 0x200 | usable, 6, 0},
                   {6, 0x200 | usable | noWrap, kNoTarget, 0},
                   {8, 0x000 | usable, kNoTarget, 1},
                   // Words that turn into the sibling modes.
                   {1, 0x300 | usable, 3, 0},
                   {3, 0x300 | usable, 1, 0},
                   // Invalid and empty words.
                   {4, 0x000 | usable, kNoTarget, 1},
                   {4, 0x200 | usable, kNoTarget, 1},
                   {4, 0x300 | usable, kNoTarget, 1},
                   {6, 0x000 | usable, kNoTarget, 1},
                   {6, 0x300 | usable, kNoTarget, 1},
                   {8, 0x300 | usable, kNoTarget, 0},
                   // Next and previous sibling, wrapping unless told not to.
                   {8, 0x400 | usable, 1, 0},
                   {8, 0x400 | usable | noWrap, kNoTarget, 0},
                   {1, 0x500 | usable, 8, 0},
                   {1, 0x500 | usable | noWrap, kNoTarget, 0},
                   {3, 0x400, 4, 0},
                   {3, 0x500 | usable, 1, 0},
                   // Modes beyond the eight.
                   {1, 0x800 | usable, kNoTarget, 0},
                   {1, 0xF00, kNoTarget, 0},
               });

    // With every other sibling hidden the walk comes back to the origin.
    CItem* const lone = Make(nullptr, Desc(101, 0, 0, 0, 10, 10));
    // The empty braces make all four words 0, not NONE. That has no bearing here, as the codes
    // below ask for sibling modes and not for directions.
    AddRow(lone, {1, F, {}});
    AddRow(lone, {2, F | HIDDEN, {}});
    AddRow(lone, {3, F | HIDDEN, {}});
    // From 1, code 0x403 passes hidden 2 and 3 and wraps to 1 itself, while 0x407 adds the no-wrap
    // flag and gives nothing. A hidden item can still be the origin: 0x503 from 2 finds 1.
    Check(lone, {{1, 0x403, 1, 0}, {1, 0x407, kNoTarget, 0}, {2, 0x503, 1, 0}});

    // The root has no siblings to walk, and a null origin is accepted too; both give null.
    EXPECT_EQ(CItem::FindNextFocus(control.RootItem(), 0x403), nullptr);
    EXPECT_EQ(CItem::FindNextFocus(nullptr, 0x403), nullptr);
}

// Three groups under the root: a head container each, members inside.
class UIFItemGroupTest : public UIFItemTest {
protected:
    // The groups differ on purpose. The second has no entry item, so forward walks from the first
    // go past it to c1, while backward walks still stop at b1. The third has two entries with the
    // unfocusable c3 between them, which lets c4 start a group of its own. Adding or reordering
    // members changes the expected targets.
    UIFItemGroupTest()
    {
        CItem* const h1 = AddRow(nullptr, {1, HEAD, {}});
        a1 = AddRow(h1, {1, F | ENTRY, {}});
        a2 = AddRow(h1, {2, F, {NONE, GsUIF::NAV_NEXT_GROUP, NONE, NONE}});
        CItem* const h2 = AddRow(nullptr, {2, HEAD, {}});
        b1 = AddRow(h2, {1, F, {}});
        b2 = AddRow(h2, {2, F | HIDDEN, {}});
        b3 = AddRow(h2, {3, F, {GsUIF::NAV_PREV_GROUP, NONE, NONE, NONE}});
        CItem* const h3 = AddRow(nullptr, {3, HEAD, {}});
        c1 = AddRow(h3, {1, F | ENTRY, {}});
        c2 = AddRow(h3, {2, F, {}});
        c3 = AddRow(h3, {3, 0, {}});
        c4 = AddRow(h3, {4, F | ENTRY, {}});
    }

    CItem* a1;
    CItem* a2;
    CItem* b1;
    CItem* b2;
    CItem* b3;
    CItem* c1;
    CItem* c2;
    CItem* c3;
    CItem* c4;
};

TEST_F(UIFItemGroupTest, GroupWalksInBothDirections)
{
    struct Case {
        CItem* origin;
        DWORD code;
        CItem* target;
    } const cases[] = {
        // Forward: the next head that passes; a head container that does not is entered.
        {a1, 0x603, c1},
        {a2, 0x603, c1},
        {b3, 0x603, c1},
        // An entry after a passed-over leaf sibling starts a group of its own.
        {c1, 0x603, c4},
        {c2, 0x603, c4},
        {c4, 0x603, nullptr},
        // Backward: the start of the current group, else the first usable member of the previous one.
        {a2, 0x703, a1},
        {b3, 0x703, b1},
        {b3, 0x701, b1},
        {b1, 0x703, a1},
        {c1, 0x703, b1},
        {c4, 0x703, c1},
        {a1, 0x703, nullptr},
        // The navigation words reach the same walks.
        {a2, 0x103, c1},
        {b3, 0x003, b1},
    };
    // Group walks do not wrap: forward from c4 and backward from a1 both end in null. The message
    // gives parent and item id, such as 2/3 for b3, since the item id alone would be ambiguous.
    for (const Case& c : cases)
        EXPECT_EQ(CItem::FindNextFocus(c.origin, c.code), c.target)
            << c.origin->Parent()->Id() << "/" << c.origin->Id() << " code 0x" << ToHex(c.code);
    EXPECT_EQ(reports.Count("error"), 0u);
}

}  // namespace
