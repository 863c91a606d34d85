#include <gtest/gtest.h>

#include "Common/UserInterface/UIFItemFocus.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "support/UIFTestTree.h"

namespace {

using namespace uif_test;
using GsUIF::CItem;
using Events = std::vector<std::string>;

constexpr DWORD F = GsUIF::STYLE_FOCUSABLE;
constexpr DWORD HEAD = GsUIF::STYLE_GROUP_HEAD;
constexpr DWORD ENTRY = GsUIF::STYLE_GROUP_ENTRY;
constexpr DWORD NONE = 0xFFFFFFFF;
// The pointer rests where no item lies.
constexpr LONG kAway = 790;

class UIFItemProcTest : public ::testing::Test, public UIFTestTree {
protected:
    CItem* Add(CItem* parent, WORD id, DWORD style, std::array<DWORD, 4> navigation = {NONE, NONE, NONE, NONE})
    {
        CItem* const item = Make(parent, Desc(id, style, 0, 0, 10, 10, navigation));
        EXPECT_NE(item, nullptr);
        return item;
    }

    // A press and a release of the keys with the pointer still.
    void Press(DWORD keys)
    {
        Frame(keys, kAway, kAway);
        Frame(0, kAway, kAway);
    }
};

TEST_F(UIFItemProcTest, DirectionKeysFollowTheWordsAndAskTheParent)
{
    CItem* const row = Add(nullptr, 50, 0);
    Add(row, 0, F | HEAD);
    CItem* const centre = Add(row, 1, F, {2, 3, 4, 5});
    for (const WORD id : {2, 3, 4, 5})
        Add(row, id, F);
    Add(row, 6, F | HEAD);
    Frame(0, kAway, kAway);

    struct Case {
        DWORD keys;
        WORD focus;
        const char* query;
    } const cases[] = {
        {kUp, 2, "50 e13 d0"},        {kDown, 3, "50 e13 d100"},      {kLeft, 4, "50 e13 d200"},
        {kRight, 5, "50 e13 d300"},   {kNextGroup, 6, "50 e13 d600"}, {kPrevGroup, 0, "50 e13 d700"},
        {kDown | kUp, 2, "50 e13 d0"}, {kDecide, 1, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(centre->SetFocus(false));
        events.clear();
        Press(c.keys);
        ASSERT_NE(control.FocusedItem(), nullptr) << std::hex << c.keys;
        EXPECT_EQ(control.FocusedItem()->Id(), c.focus) << std::hex << c.keys;
        EXPECT_EQ(Only("e13"), c.query ? Events{c.query} : Events{}) << std::hex << c.keys;
    }

    // No target clears the focus unless the parent names one.
    CItem* const end = row->FindChild(2);
    ASSERT_TRUE(end->SetFocus(false));
    Press(kDown);
    EXPECT_EQ(control.FocusedItem(), nullptr);
    ASSERT_TRUE(end->SetFocus(false));
    replacements[row] = row->FindChild(4);
    Press(kDown);
    EXPECT_EQ(control.FocusedItem(), row->FindChild(4));
}

TEST_F(UIFItemProcTest, RepeatedKeysMoveTheFocusAsTheInputLayerRepeats)
{
    CItem* const column = Add(nullptr, 50, 0);
    for (WORD id = 1; id <= 6; ++id)
        Add(column, id, F, {NONE, GsUIF::NAV_NEXT_SIBLING, NONE, NONE});
    Frame(0, kAway, kAway);
    ASSERT_TRUE(column->FindChild(1)->SetFocus(false));

    std::vector<int> moves;
    const CItem* focus = control.FocusedItem();
    for (int frame = 0; frame < 21; ++frame) {
        Frame(kDown, kAway, kAway);
        if (control.FocusedItem() != focus)
            moves.push_back(frame);
        focus = control.FocusedItem();
    }
    // The press, the first repeat after 400 ms, then one every 200 ms.
    EXPECT_EQ(moves, (std::vector<int>{0, 13, 20}));
    EXPECT_EQ(focus, column->FindChild(4));
}

TEST_F(UIFItemProcTest, DefaultProcedureAnswers)
{
    RecordRoot();
    CItem* const parent = Make(nullptr, Desc(1, 0, 100, 200, 50, 50));
    const GsUIF::ItemDesc desc = Desc(2, F, 10, 20, 30, 40);
    CItem* const item = control.CreateItem(parent, "Item", &desc, nullptr);
    ASSERT_NE(item, nullptr);
    struct Point {
        LONG x, y;
        DWORD inside;
    } const points[] = {{110, 220, 1}, {139, 259, 1}, {140, 230, 0}, {120, 260, 0}, {109, 230, 0}, {120, 219, 0}};
    for (const Point& p : points) {
        GsUIF::ItemPoint point{p.x, p.y};
        EXPECT_EQ(item->SendEvent(GsUIF::EV_HIT_TEST, &point), p.inside) << p.x << "," << p.y;
    }
    EXPECT_EQ(item->SendEvent(GsUIF::EV_CREATE, nullptr), 1u);
    EXPECT_EQ(item->SendEvent(GsUIF::EV_WHEEL, nullptr), 0u);

    // Notifications, entry proposals and queries go up; the parent's answer comes back.
    GsUIF::ItemNotifyInfo notify{GsUIF::NT_CLICKED, item, 0, 0};
    Answer(parent, GsUIF::EV_NOTIFY, GsUIF::NT_CLICKED, 7);
    EXPECT_EQ(item->SendEvent(GsUIF::EV_NOTIFY, &notify), 7u);
    GsUIF::ItemEntryInfo entry{0, item};
    EXPECT_EQ(item->SendEvent(GsUIF::EV_ENTRY_PROPOSAL, &entry), 0u);
    GsUIF::ItemNavQuery query{0x100, nullptr, item};
    EXPECT_EQ(item->SendEvent(GsUIF::EV_NAV_QUERY, &query), 0u);
    EXPECT_EQ(events, (Events{"1 n9 2", "1 e12 2", "0 e12 2", "1 e13 d100", "0 e13 d100"}));
    EXPECT_EQ(control.RootItem()->NotifyParent(GsUIF::EV_NOTIFY, &notify), 0u);
}

// Two head containers under the root, members inside.
class UIFRootProcTest : public UIFItemProcTest {
protected:
    UIFRootProcTest()
    {
        h1 = Add(nullptr, 1, HEAD);
        a1 = Add(h1, 1, F | ENTRY);
        a2 = Add(h1, 2, F);
        h2 = Add(nullptr, 2, HEAD);
        b1 = Add(h2, 1, F | ENTRY);
        b2 = Add(h2, 2, F);
        RecordRoot();
        Frame(0, kAway, kAway);
    }

    // The item nothing-focused input gives, and the log of proposals.
    const CItem* FirstFocus(DWORD keys)
    {
        control.SetFocus(nullptr, false);
        events.clear();
        Press(keys);
        return control.FocusedItem();
    }

    CItem* h1;
    CItem* a1;
    CItem* a2;
    CItem* h2;
    CItem* b1;
    CItem* b2;
};

TEST_F(UIFRootProcTest, FirstFocusFromTheKeys)
{
    // The proposal goes to the candidate and up through its containers.
    const Events fromA1{"1 e12 1", "1 e12 1", "0 e12 1"};
    const Events fromA2{"2 e12 2", "1 e12 2", "0 e12 2"};
    const Events fromB1{"1 e12 1", "2 e12 1", "0 e12 1"};
    struct Case {
        DWORD keys;
        const CItem* focus;
        Events proposals;
    } const cases[] = {
        {kDown, a1, fromA1}, {kRight, a1, fromA1},    {kNextGroup, a1, fromA1}, {kUp, a2, fromA2},
        {kLeft, a2, fromA2}, {kPrevGroup, b1, fromB1}, {kDecide, nullptr, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstFocus(c.keys), c.focus) << std::hex << c.keys;
        EXPECT_EQ(Only("e12"), c.proposals) << std::hex << c.keys;
    }

    // A container proposes the item it wants entered first.
    replacements[h1] = a2;
    EXPECT_EQ(FirstFocus(kDown), a2);
    replacements.clear();

    // A selectable first child is taken as it is.
    h1->Show(false);
    CItem* const plain = Add(nullptr, 0, F);
    EXPECT_EQ(FirstFocus(kDown), plain);
    // Up takes the last usable sibling of the first child, which is itself here.
    EXPECT_EQ(FirstFocus(kUp), plain);
    // A selectable group head at the end stays the candidate.
    CItem* const tail = Add(nullptr, 9, F | HEAD);
    EXPECT_EQ(FirstFocus(kPrevGroup), tail);
    // A hidden last item: the previous group from it.
    tail->Show(false);
    b2->Show(false);
    EXPECT_EQ(FirstFocus(kPrevGroup), b1);
}

TEST_F(UIFRootProcTest, PreviousGroupKeepsALastItemOfAnotherGroupOrDoesNothing)
{
    // The last item's previous group lies under another parent: the last item stays.
    CItem* const last = Add(nullptr, 3, F);
    EXPECT_EQ(FirstFocus(kPrevGroup), last);

    // Alone under the root, the last item has no previous group: nothing happens.
    control.RootItem()->DestroyChildren();
    Add(nullptr, 1, F);
    EXPECT_EQ(FirstFocus(kPrevGroup), nullptr);
    EXPECT_TRUE(Only("e12").empty());

    control.RootItem()->DestroyChildren();
    EXPECT_EQ(FirstFocus(kDown), nullptr);
}

TEST_F(UIFRootProcTest, KeysReachTheRootOnlyWhileNothingHasTheFocus)
{
    ASSERT_TRUE(b2->SetFocus(false));
    events.clear();
    Press(kDecide);
    EXPECT_TRUE(Only("0 e3").empty());
    EXPECT_EQ(control.FocusedItem(), b2);
}

TEST(UIFItemFocus, LockKeepsTheRememberedId)
{
    GsUIF::CItemFocus focus;
    EXPECT_FALSE(focus.IsSet());
    focus.SetIfUnlocked(0xFFFF);
    EXPECT_TRUE(focus.IsSet());
    EXPECT_EQ(focus.GetId(), 0xFFFF);
    focus.SetFlag();
    EXPECT_TRUE(focus.IsLocked());
    focus.SetIfUnlocked(3);
    focus.ClearIfUnlocked();
    EXPECT_EQ(focus.GetId(), 0xFFFF);
    focus.ClearFlag();
    focus.SetIfUnlocked(3);
    EXPECT_EQ(focus.GetId(), 3);
    focus.ClearIfUnlocked();
    EXPECT_FALSE(focus.IsSet());
}

}  // namespace
