/*
 * Checks the tree of interface items and the control that owns it: creation and destruction,
 * visibility, focus, capture, hit tests, groups and the handling of each frame's input. The
 * fixture supplies a control with a root, records the events and notifications that items receive,
 * and lets a test set the answers they give. Frame passes pointer, buttons and wheel to the
 * control, which may move the focus before it delivers them. Error reports add up over a whole
 * test, so each expected count includes the earlier ones.
 */
#include <gtest/gtest.h>

#include "Common/UserInterface/UIFControl.h"
#include "support/FailingNew.h"
#include "support/UIFTestTree.h"

namespace {

using namespace uif_test;
using GsUIF::CItem;
using Events = std::vector<std::string>;

constexpr DWORD kFocusable = GsUIF::STYLE_FOCUSABLE;
// For items whose place and size do not matter, such as those made in a second control.
const GsUIF::ItemDesc kBlankDesc = UIFTestTree::Desc(0, 0, 0, 0, 0, 0);
const GsUIF::ItemDesc kFocusableDesc = UIFTestTree::Desc(0, kFocusable, 0, 0, 0, 0);

class UIFControlTest : public ::testing::Test, public UIFTestTree {};

TEST(UIFControlForms, RegistryMatchesNamesExactly)
{
    const char* const names[] = {"root", "Item", "Button", "ScrollBar", "Radio", "Edit"};
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(GsUIF::FindForm(names[i]), &GsUIF::FormTable[i]) << names[i];
    // An entry without a procedure follows the six forms and closes the table.
    EXPECT_EQ(GsUIF::FormTable[std::size(names)].proc, nullptr);
    for (const char* const name : {"item", "Item ", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(GsUIF::FindForm(name), nullptr);
    // The name list has no entry for the root form, so its index i belongs to table entry i + 1.
    for (UINT i = 0; i < GsUIF::FORM_INDEX_COUNT; ++i)
        EXPECT_EQ(GsUIF::FindForm(GsUIF::FormNames[i]), &GsUIF::FormTable[i + 1]);
}

TEST_F(UIFControlTest, RootCoversTheScreenAndIsReplacedWhole)
{
    CItem* const root = control.RootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Form(), GsUIF::FindForm("root"));
    EXPECT_EQ(root->Owner(), &control);
    EXPECT_EQ(root->Width(), 800);
    EXPECT_EQ(root->Height(), 600);
    // The cast matters: the address of a base part may differ from that of the whole control.
    EXPECT_EQ(root->DebugWord(), reinterpret_cast<UINT_PTR>(static_cast<CDebugHierarchy*>(&control)));

    CItem* const child = Make(nullptr, Desc(1, kFocusable, 0, 0, 10, 10));
    ASSERT_TRUE(control.SetFocus(child, false));
    // A second InitRoot destroys the old tree, so the earlier root and child pointers must not be
    // used after it.
    EXPECT_TRUE(control.InitRoot());
    EXPECT_EQ(control.FocusedItem(), nullptr);
    EXPECT_EQ(control.RootItem()->ChildCount(), 0u);

    control.DestroyRoot();
    EXPECT_EQ(control.RootItem(), nullptr);
    EXPECT_EQ(control.CreateItem(nullptr, "Item", &kBlankDesc, nullptr), nullptr);
    EXPECT_EQ(reports.Count("error"), 1u);

    // Makes the next non-throwing allocation fail, so that no new root can be made.
    FailNothrowNew(1);
    EXPECT_FALSE(control.InitRoot());
    EXPECT_EQ(reports.Count("error"), 2u);
}

TEST_F(UIFControlTest, RefusedCreationsReportAndLeaveTheTreeAlone)
{
    CItem* const parent = Make(nullptr, Desc(1, 0, 0, 0, 100, 100));
    // The one child that must remain after each refusal; its id also serves the duplicate case.
    Make(parent, Desc(7, 0, 0, 0, 10, 10));
    GsUIF::CControl other;
    other.InitRoot();
    CItem* const stranger = other.CreateItem(nullptr, "Item", &kBlankDesc, nullptr);
    ASSERT_NE(stranger, nullptr);

    const GsUIF::ItemDesc fresh = Desc(8, 0, 0, 0, 10, 10);
    const GsUIF::ItemDesc duplicate = Desc(7, 0, 0, 0, 10, 10);
    struct Case {
        const char* what;
        CItem* parent;
        const char* form;
        const GsUIF::ItemDesc* desc;
        // Which non-throwing allocation fails, counted from the creation call; 0 lets them all
        // succeed. For a button the first makes the item and the second its state.
        int failingAllocation;
    } const cases[] = {
        {"null descriptor", parent, "Item", nullptr, 0},
        {"unknown form", parent, "Label", &fresh, 0},
        {"duplicate sibling id", parent, "Item", &duplicate, 0},
        {"parent of another control", stranger, "Item", &fresh, 0},
        {"no memory for the item", parent, "Item", &fresh, 1},
        // The button's state cannot be made: its create event answers 0.
        {"create event answering 0", parent, "Button", &fresh, 2},
    };
    for (const Case& c : cases) {
        const size_t before = reports.Count("error");
        FailNothrowNew(c.failingAllocation);
        EXPECT_EQ(control.CreateItem(c.parent, c.form, c.desc, nullptr), nullptr) << c.what;
        // Switched off before the checks, so that a failure meant for CreateItem cannot hit later
        // code.
        FailNothrowNew(0);
        EXPECT_EQ(reports.Count("error"), before + 1) << c.what;
        EXPECT_EQ(parent->ChildCount(), 1u) << c.what;
        EXPECT_EQ(stranger->ChildCount(), 0u) << c.what;
    }
}

TEST_F(UIFControlTest, IdsAreUniqueAmongSiblingsOnlyAndKeptInOrder)
{
    CItem* const a = Make(nullptr, Desc(2, 0, 100, 50, 300, 300));
    CItem* const b = Make(nullptr, Desc(1, 0, 0, 0, 300, 300));
    // Added as 30, 10, 20 but found as 10, 20, 30: children are ordered by id, not by creation.
    for (const WORD id : {30, 10, 20})
        ASSERT_NE(Make(a, Desc(id, 0, 5, 6, 10, 10)), nullptr);
    EXPECT_NE(Make(b, Desc(10, 0, 0, 0, 10, 10)), nullptr);
    EXPECT_EQ(Make(a, Desc(20, 0, 0, 0, 10, 10)), nullptr);

    EXPECT_EQ(control.RootItem()->GetFirstChild(), b);
    EXPECT_EQ(control.RootItem()->GetLastChild(), a);
    ASSERT_EQ(a->ChildCount(), 3u);
    EXPECT_EQ(a->GetChildAt(0)->Id(), 10);
    EXPECT_EQ(a->GetChildAt(1)->Id(), 20);
    EXPECT_EQ(a->GetChildAt(2)->Id(), 30);
    EXPECT_EQ(a->GetChildAt(3), nullptr);
    EXPECT_EQ(a->FindChild(20), a->GetChildAt(1));
    EXPECT_EQ(b->GetFirstChild(), b->GetLastChild());
    EXPECT_EQ(b->GetFirstChild()->GetFirstChild(), nullptr);

    CItem* const grandchild = Make(a->FindChild(30), Desc(1, 0, 1, 2, 3, 3));
    // Positions add up along the parents: 100 + 5 + 1 = 106 and 50 + 6 + 2 = 58. Moving the top
    // item later moves the grandchild without any call on it.
    EXPECT_EQ(grandchild->ScreenX(), 106);
    EXPECT_EQ(grandchild->ScreenY(), 58);
    EXPECT_TRUE(a->SetPosition(200, 0));
    EXPECT_EQ(grandchild->ScreenX(), 206);
    EXPECT_EQ(grandchild->ScreenY(), 8);

    // A negative size is refused and changes nothing, while 0 is allowed. This is the second
    // report, after the duplicate id.
    EXPECT_FALSE(a->SetSize(-1, 5));
    EXPECT_EQ(a->Width(), 300);
    EXPECT_TRUE(a->SetSize(0, 5));
    EXPECT_EQ(reports.Count("error"), 2u);

    // These setters return the previous state of the bit, so false here means that it was clear,
    // not that the call failed.
    EXPECT_FALSE(a->SetFlagBit8(true));
    EXPECT_TRUE(a->SetFlagBit8(false));
    EXPECT_FALSE(a->SetFlagBit9(true));
    EXPECT_EQ(a->Style(), GsUIF::STYLE_OWNER_BIT9);
}

TEST_F(UIFControlTest, DestroyingAnItemDestroysItsSubtreeAndItsFocus)
{
    CItem* const top = Make(nullptr, Desc(1, 0, 0, 0, 100, 100));
    CItem* const middle = Make(top, Desc(2, 0, 0, 0, 100, 100));
    CItem* const leaf = Make(middle, Desc(3, kFocusable, 0, 0, 10, 10));
    Make(top, Desc(4, 0, 0, 0, 10, 10));
    ASSERT_TRUE(leaf->SetFocus(false));
    // A veto from above cannot keep a deleted item focused.
    Answer(top, GsUIF::EV_NOTIFY, GsUIF::NT_FOCUS_LOSING, 1);
    events.clear();

    EXPECT_TRUE(control.DestroyItem(middle));
    EXPECT_EQ(control.FocusedItem(), nullptr);
    // The parent hears of its destruction before its child does.
    EXPECT_EQ(Only(" e2"), (Events{"2 e2", "3 e2"}));
    ASSERT_EQ(top->ChildCount(), 1u);
    EXPECT_EQ(top->GetFirstChild()->Id(), 4);

    GsUIF::CControl other;
    other.InitRoot();
    CItem* const stranger = other.CreateItem(nullptr, "Item", &kBlankDesc, nullptr);
    // Null is refused without a report, an item of another control with one.
    EXPECT_FALSE(control.DestroyItem(nullptr));
    EXPECT_EQ(reports.Count("error"), 0u);
    EXPECT_FALSE(control.DestroyItem(stranger));
    EXPECT_EQ(reports.Count("error"), 1u);
    EXPECT_EQ(other.RootItem()->ChildCount(), 1u);

    top->DestroyChildren();
    EXPECT_EQ(top->ChildCount(), 0u);
    EXPECT_TRUE(control.DestroyItem(control.RootItem()));
    EXPECT_EQ(control.RootItem(), nullptr);
}

TEST_F(UIFControlTest, HidingAnAncestorDropsTheFocusAndShowingDoesNotRestoreIt)
{
    CItem* const top = Make(nullptr, Desc(1, 0, 0, 0, 100, 100));
    CItem* const middle = Make(top, Desc(2, 0, 0, 0, 100, 100));
    CItem* const leaf = Make(middle, Desc(3, kFocusable, 0, 0, 10, 10));
    // Carries its own hidden style, so showing its ancestors does not make it visible.
    CItem* const hiddenLeaf = Make(middle, Desc(4, kFocusable | GsUIF::STYLE_HIDDEN, 0, 0, 10, 10));
    ASSERT_TRUE(leaf->SetFocus(false));

    EXPECT_TRUE(top->Show(false));
    EXPECT_EQ(control.FocusedItem(), nullptr);
    EXPECT_FALSE(middle->IsVisible());
    EXPECT_FALSE(leaf->IsVisible());
    EXPECT_FALSE(leaf->IsSelectable());
    // An item created below a hidden ancestor starts out not visible, and appears with the others
    // once that ancestor is shown.
    CItem* const late = Make(middle, Desc(5, kFocusable, 0, 0, 10, 10));
    EXPECT_FALSE(late->IsVisible());

    EXPECT_TRUE(top->Show(true));
    EXPECT_EQ(control.FocusedItem(), nullptr);
    EXPECT_TRUE(leaf->IsVisible());
    EXPECT_TRUE(late->IsVisible());
    EXPECT_FALSE(hiddenLeaf->IsVisible());
    // Shown again below an ancestor that stays hidden: still hidden.
    middle->Show(false);
    top->Show(false);
    top->Show(true);
    EXPECT_FALSE(leaf->IsVisible());
    middle->Show(true);
    EXPECT_TRUE(leaf->IsSelectable());

    ASSERT_TRUE(leaf->SetFocus(false));
    leaf->Show(false);
    EXPECT_FALSE(leaf->HasFocus());
}

TEST_F(UIFControlTest, FocusChangesAskParentsAndItemsInOrder)
{
    RecordRoot();
    CItem* const left = Make(nullptr, Desc(1, 0, 0, 0, 100, 100));
    CItem* const right = Make(nullptr, Desc(2, 0, 100, 0, 100, 100));
    CItem* const a = Make(left, Desc(10, kFocusable, 0, 0, 10, 10));
    CItem* const b = Make(right, Desc(20, kFocusable, 100, 0, 10, 10));
    CItem* const plain = Make(right, Desc(21, 0, 0, 0, 10, 10));
    ASSERT_TRUE(control.SetFocus(a, false));
    events.clear();

    EXPECT_TRUE(control.SetFocus(b, true));
    // The old parent is asked first, then the old item, the new parent and the new item. In "1 n8
    // 10", item 1 is notified with code 8 about item 10; "10 e6" is event 6 sent to item 10.
    EXPECT_EQ(events, (Events{"1 n8 10", "10 e6", "2 n7 20", "20 e7"}));
    // Setting the focus to the item that already has it succeeds.
    EXPECT_TRUE(control.SetFocus(b, false));

    struct Case {
        const char* what;
        CItem* answering;
        UINT event;
        DWORD code;
        CItem* focusAfter;
    } const cases[] = {
        {"old parent vetoes", right, GsUIF::EV_NOTIFY, GsUIF::NT_FOCUS_LOSING, b},
        {"old focus vetoes", b, GsUIF::EV_FOCUS_LEAVING, 0, b},
        {"new parent refuses", left, GsUIF::EV_NOTIFY, GsUIF::NT_FOCUS_GAINING, nullptr},
        {"new item refuses", a, GsUIF::EV_FOCUS_ARRIVING, 0, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(control.SetFocus(b, false));
        answers.clear();
        Answer(c.answering, c.event, c.code, 1);
        EXPECT_FALSE(control.SetFocus(a, false)) << c.what;
        EXPECT_EQ(control.FocusedItem(), c.focusAfter) << c.what;
        // The answers must be gone before the next round, or they would stop b from getting the
        // focus back.
        answers.clear();
    }

    // An item that is not focusable counts as null.
    ASSERT_TRUE(control.SetFocus(b, false));
    // Succeeds, because it amounts to removing the focus.
    EXPECT_TRUE(control.SetFocus(plain, false));
    EXPECT_EQ(control.FocusedItem(), nullptr);

    GsUIF::CControl other;
    other.InitRoot();
    CItem* const stranger = other.CreateItem(nullptr, "Item", &kFocusableDesc, nullptr);
    EXPECT_FALSE(control.SetFocus(stranger, false));
    EXPECT_EQ(reports.Count("error"), 1u);
    EXPECT_FALSE(stranger->HasFocus());
}

TEST_F(UIFControlTest, CaptureBelongsToTheFocusedItem)
{
    CItem* const a = Make(nullptr, Desc(1, kFocusable, 0, 0, 10, 10));
    CItem* const b = Make(nullptr, Desc(2, kFocusable, 20, 0, 10, 10));
    EXPECT_FALSE(a->SetCapture());
    ASSERT_TRUE(a->SetFocus(false));
    EXPECT_FALSE(b->SetCapture());
    EXPECT_TRUE(a->SetCapture());
    EXPECT_TRUE(control.IsCaptured());
    // An item without the capture cannot end that of another.
    EXPECT_FALSE(b->ReleaseCapture());
    EXPECT_TRUE(control.IsCaptured());
    // A focus change ends it.
    ASSERT_TRUE(b->SetFocus(false));
    EXPECT_FALSE(control.IsCaptured());

    // Belongs to no control, so each of the three calls below fails with a report. The refused
    // calls above add none, which is why the count is 3.
    CItem loose(GsUIF::FindForm("Item"), kBlankDesc);
    EXPECT_FALSE(loose.SetCapture());
    EXPECT_FALSE(loose.ReleaseCapture());
    EXPECT_FALSE(loose.SetFocus(false));
    EXPECT_EQ(reports.Count("error"), 3u);
}

TEST_F(UIFControlTest, HitTestTakesTheLowestIdAndFocusableItemsHideTheirInsides)
{
    // Two overlapping focusable items: the lower id wins wherever both lie.
    CItem* const low = Make(nullptr, Desc(5, kFocusable, 0, 0, 100, 100));
    CItem* const high = Make(nullptr, Desc(6, kFocusable, 50, 0, 100, 100));
    Make(low, Desc(1, kFocusable, 0, 0, 10, 10));
    // A container that is not focusable yields the item inside it.
    CItem* const box = Make(nullptr, Desc(7, 0, 300, 300, 100, 100));
    CItem* const inner = Make(box, Desc(1, kFocusable, 10, 10, 10, 10));
    // Has the lowest id and covers the whole screen, so it would win each hit test on the root if
    // hidden items took part.
    CItem* const hidden = Make(nullptr, Desc(4, kFocusable | GsUIF::STYLE_HIDDEN, 0, 0, 800, 600));

    CItem* const root = control.RootItem();
    EXPECT_EQ(control.HitTest(root, 60, 50), low);
    // The point also lies in the child of low, but the search stops at a focusable item.
    EXPECT_EQ(control.HitTest(root, 5, 5), low);
    EXPECT_EQ(control.HitTest(root, 120, 50), high);
    // The inner item covers 310 to 319 on the screen. The point 305 lies in the box but outside
    // that item, and the box itself is no hit.
    EXPECT_EQ(control.HitTest(root, 315, 315), inner);
    EXPECT_EQ(control.HitTest(root, 305, 305), nullptr);
    EXPECT_EQ(control.HitTest(root, 700, 500), nullptr);
    EXPECT_EQ(control.HitTest(nullptr, 5, 5), nullptr);

    hidden->Show(true);
    EXPECT_EQ(control.HitTest(root, 60, 50), hidden);
    hidden->Show(false);
    // Leaves the current group 0, so the item no longer takes part and the one beneath is found.
    low->SetGroup(3);
    EXPECT_EQ(control.HitTest(root, 60, 50), high);
}

TEST_F(UIFControlTest, PushedGroupsIsolateTheItemsBelow)
{
    RecordRoot();
    CItem* const below = Make(nullptr, Desc(1, kFocusable, 0, 0, 100, 100));
    ASSERT_TRUE(below->SetFocus(false));
    // Raises the current group to 1. The focused item stays in group 0 and loses the focus.
    ASSERT_TRUE(control.PushGroup());
    EXPECT_EQ(control.FocusedItem(), nullptr);
    // New items take the group that is current when they are made, so the dialog has to be created
    // after the push.
    CItem* const dialog = Make(nullptr, Desc(2, 0, 200, 0, 300, 300));
    CItem* const button = Make(dialog, Desc(9, kFocusable, 200, 0, 50, 50));
    EXPECT_EQ(dialog->Group(), 1);
    EXPECT_EQ(button->Group(), 1);
    EXPECT_FALSE(below->IsSelectable());
    EXPECT_TRUE(button->IsSelectable());

    // The pointer over the item below, a wheel turn and a key reach the root only.
    events.clear();
    Frame(0, 50, 50, 1);
    Frame(kDown, 50, 50);
    EXPECT_EQ(control.FocusedItem(), nullptr);
    EXPECT_TRUE(Only("1 e").empty());
    EXPECT_EQ(Only("0 e"), (Events{"0 e8", "0 e5", "0 e3"}));

    // The item below does not take the keys even when given the focus directly.
    ASSERT_TRUE(below->SetFocus(false));
    events.clear();
    Frame(kDown, 50, 50);
    EXPECT_TRUE(Only("e3").empty());

    ASSERT_TRUE(button->SetFocus(false));
    // The button keeps group 1, so it loses the focus once the current group is back at 0.
    EXPECT_TRUE(control.PopGroup());
    EXPECT_EQ(control.FocusedItem(), nullptr);
    EXPECT_TRUE(below->IsSelectable());
    EXPECT_FALSE(control.PopGroup());
    EXPECT_EQ(control.CurrentGroup(), 0);
    EXPECT_EQ(reports.Count("error"), 1u);
}

TEST_F(UIFControlTest, PointerPassRunsOnMovementHeldClicksOrHoverChecks)
{
    CItem* const a = Make(nullptr, Desc(1, kFocusable, 0, 0, 100, 100));
    CItem* const b = Make(nullptr, Desc(2, kFocusable, 0, 200, 100, 100));

    Frame(0, 50, 50);
    EXPECT_EQ(control.FocusedItem(), a);
    // Moves by a single pixel, which is enough to run the pointer pass and send item 1 a second
    // event.
    Frame(0, 50, 51);
    EXPECT_EQ(Only("1 e4"), (Events{"1 e4 in1", "1 e4 in1"}));
    // Keyboard focus under a still pointer stays.
    ASSERT_TRUE(b->SetFocus(false));
    // Repeats the last position on purpose; a changed one would give the focus back to the item
    // under the pointer.
    Frame(0, 50, 51);
    EXPECT_EQ(control.FocusedItem(), b);
    // A hover check runs the pass once.
    b->RequestHoverCheck();
    Frame(0, 50, 51);
    EXPECT_EQ(control.FocusedItem(), a);
    ASSERT_TRUE(b->SetFocus(false));
    // The request was used up by the frame before, so the focus now stays on b.
    Frame(0, 50, 51);
    EXPECT_EQ(control.FocusedItem(), b);
    // A held click runs it every frame.
    Frame(kLeftClick, 50, 51);
    EXPECT_EQ(control.FocusedItem(), a);
    // Moving over empty space removes the focus.
    Frame(0, 500, 500);
    EXPECT_EQ(control.FocusedItem(), nullptr);
}

TEST_F(UIFControlTest, CaptureKeepsTheFocusWithThePointerOutside)
{
    CItem* const a = Make(nullptr, Desc(1, kFocusable, 0, 0, 100, 100));
    Make(nullptr, Desc(2, kFocusable, 200, 0, 100, 100));
    Frame(0, 50, 50);
    ASSERT_TRUE(a->SetCapture());
    events.clear();
    // The pointer is over the second item, which would take the focus if the first had no capture.
    // The first still gets the event, marked in0 for outside.
    Frame(0, 250, 50);
    Frame(0, 60, 50);
    EXPECT_EQ(control.FocusedItem(), a);
    EXPECT_EQ(Only("e4"), (Events{"1 e4 in0", "1 e4 in1"}));
    EXPECT_TRUE(control.IsCaptured());
}

TEST_F(UIFControlTest, WheelAndButtonsGoToTheFocusOrTheRoot)
{
    RecordRoot();
    CItem* const a = Make(nullptr, Desc(1, kFocusable, 0, 0, 100, 100));
    Frame(0, 500, 500, -2);
    EXPECT_EQ(Only("e5"), (Events{"0 e5"}));
    Frame(kDecide, 500, 500);
    Frame(0, 500, 500);
    // The frame with the button down and the one that releases it each send an event to the root,
    // which has id 0 in the records.
    EXPECT_EQ(Only("e3"), (Events{"0 e3", "0 e3"}));

    // The pointer stays at (500, 500) in all these frames. Moving it over empty space would take
    // this focus away again.
    ASSERT_TRUE(a->SetFocus(false));
    events.clear();
    Frame(0, 500, 500, 3);
    Frame(0, 500, 500);
    Frame(kDecide, 500, 500);
    Frame(0, 500, 500);
    EXPECT_EQ(Only("e5"), (Events{"1 e5"}));
    // Held, then released: two frames of buttons, none without.
    EXPECT_EQ(Only("e3"), (Events{"1 e3", "1 e3"}));

    // A valid wheel record, so that in each of the two calls one null argument alone causes the
    // refusal and its report.
    const GsUIF::ItemWheelInfo wheel{1, 3};
    EXPECT_FALSE(control.Update(nullptr, &wheel));
    EXPECT_FALSE(control.Update(&input, nullptr));
    EXPECT_EQ(reports.Count("error"), 2u);
}

}  // namespace
