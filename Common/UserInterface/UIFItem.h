#pragma once
// An item of the sprite UI: a rectangle in the control's tree, keyed by a
// 16-bit id among its siblings, that takes pointer, wheel and virtual-button
// input as events through the procedure of its form. It draws nothing.

#include <map>

#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

namespace GsUIF {

class CControl;
class CItem;
struct FormDesc;

// Event codes of an item procedure.
constexpr UINT EV_CREATE = 1;
constexpr UINT EV_DESTROY = 2;
constexpr UINT EV_INPUT = 3;
constexpr UINT EV_POINTER = 4;
constexpr UINT EV_WHEEL = 5;
constexpr UINT EV_FOCUS_LEAVING = 6;
constexpr UINT EV_FOCUS_ARRIVING = 7;
constexpr UINT EV_HIT_TEST = 8;
constexpr UINT EV_NOTIFY = 9;
constexpr UINT EV_ENTRY_PROPOSAL = 12;
constexpr UINT EV_NAV_QUERY = 13;

// Notification codes (event 9, sent to the parent of the sender).
constexpr DWORD NT_FOCUS_BY_POINTER = 2;
constexpr DWORD NT_FOCUS_OTHERWISE = 3;
constexpr DWORD NT_PRESSED = 4;
constexpr DWORD NT_LEFT_WHILE_PRESSED = 5;
constexpr DWORD NT_FOCUS_LOST = 6;
constexpr DWORD NT_FOCUS_GAINING = 7;
constexpr DWORD NT_FOCUS_LOSING = 8;
constexpr DWORD NT_CLICKED = 9;
constexpr DWORD NT_DECIDE = 10;
constexpr DWORD NT_CANCEL = 14;
constexpr DWORD NT_PART_ACTIVE = 15;
constexpr DWORD NT_PART_PRESSED = 16;
constexpr DWORD NT_PART_LEFT = 17;
constexpr DWORD NT_PART_INACTIVE = 18;
constexpr DWORD NT_POSITION_CHANGED = 19;
constexpr DWORD NT_OPTION_HIGHLIGHTED = 21;
constexpr DWORD NT_OPTION_PRESSED = 22;
constexpr DWORD NT_OPTION_LEFT = 23;
constexpr DWORD NT_OPTION_UNHIGHLIGHTED = 24;
constexpr DWORD NT_OPTION_CLICKED = 25;
constexpr DWORD NT_OPTION_DECIDED = 26;

// Style bits of the descriptor.
constexpr DWORD STYLE_FOCUSABLE = 0x1;
constexpr DWORD STYLE_GROUP_HEAD = 0x2;
constexpr DWORD STYLE_GROUP_ENTRY = 0x4;
constexpr DWORD STYLE_HIDDEN = 0x10;
constexpr DWORD STYLE_OWNER_BIT8 = 0x100;
constexpr DWORD STYLE_OWNER_BIT9 = 0x200;

// Indices of the four navigation words.
constexpr UINT NAV_UP = 0;
constexpr UINT NAV_DOWN = 1;
constexpr UINT NAV_LEFT = 2;
constexpr UINT NAV_RIGHT = 3;
constexpr UINT NAV_WORD_COUNT = 4;

// Navigation words beyond the sibling ids.
constexpr DWORD NAV_NEXT_SIBLING = 0x20000;
constexpr DWORD NAV_PREV_SIBLING = 0x20001;
constexpr DWORD NAV_NEXT_GROUP = 0x20004;
constexpr DWORD NAV_PREV_GROUP = 0x20005;
constexpr DWORD NAV_STAY = 0x30000;
constexpr DWORD NAV_NONE = 0xFFFFFFFF;

// Navigation codes of FindNextFocus: the mode in bits 8-11 and three check bits.
constexpr DWORD NAV_CHECK_SELECTABLE = 0x1;
constexpr DWORD NAV_CHECK_VISIBLE = 0x2;
constexpr DWORD NAV_NO_WRAP = 0x4;
constexpr DWORD NAV_MODE_NEXT_SIBLING = 4;
constexpr DWORD NAV_MODE_PREV_SIBLING = 5;
constexpr DWORD NAV_MODE_NEXT_GROUP = 6;
constexpr DWORD NAV_MODE_PREV_GROUP = 7;
constexpr DWORD NavCode(DWORD mode, DWORD checks)
{
    return mode << 8 | checks;
}

struct ItemDesc {
    WORD id;
    DWORD style;
    LONG x;
    LONG y;
    LONG width;
    LONG height;
    DWORD navigation[NAV_WORD_COUNT];
    UINT_PTR userWord;   // the creator's, never read here
    UINT_PTR debugWord;  // the creator's debug node; only stored
};

// Parameters of the events.
struct ItemInputInfo {
    DWORD held;
    DWORD pressed;
    DWORD repeated;
    DWORD released;
};

// What a form does in one of its states: its pointer handler, whether it
// takes the wheel, its input handler (true when it takes the input).
template <class Form>
struct FormState {
    void (Form::*pointer)();
    bool wheel;
    bool (Form::*input)(const ItemInputInfo&);
};

struct ItemMouseInfo {
    LONG x;
    LONG y;
    BYTE inside;
};

struct ItemWheelInfo {
    LONG notches;
    DWORD lines;
};

struct ItemFocusInfo {
    CItem* previous;
    BYTE byPointer;
};

struct ItemPoint {
    LONG x;
    LONG y;
};

struct ItemNotifyInfo {
    DWORD code;
    CItem* sender;
    UINT_PTR value;  // an index, a position or another item
    BYTE flag;
};

struct ItemEntryInfo {
    BYTE fromEnd;
    CItem* candidate;
};

struct ItemNavQuery {
    DWORD direction;
    CItem* target;
    CItem* origin;
};

using ItemProc = DWORD (*)(CItem* item, UINT event, void* parameter, void* userData);

class CItem : public virtual CDebugHierarchy {
public:
    CItem(const FormDesc* form, const ItemDesc& desc);
    // Drops the focus, sends event 2, deletes the children and leaves the parent.
    ~CItem() override;
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    // Null installs DefItemProc.
    void SetEventProc(ItemProc proc);
    void SetUserData(void* data) { m_userData = data; }
    void SetGroup(int group) { m_group = group; }
    // Relative to the parent; the subtree's screen positions follow.
    bool SetPosition(LONG x, LONG y);
    // A negative size is refused.
    bool SetSize(LONG width, LONG height);
    // Hiding drops the focus held in the subtree; showing does not bring it back.
    bool Show(bool show);

    bool SetFocus(bool byPointer);
    void KillFocus();
    bool HasFocus() const;
    bool SetCapture();
    bool ReleaseCapture();
    void RequestHoverCheck();

    // Owner bits; each answers the bit's previous state.
    bool SetFlagBit8(bool on);
    bool SetFlagBit9(bool on);

    bool IsFocusable() const { return (m_desc.style & STYLE_FOCUSABLE) != 0; }
    bool IsVisible() const { return (m_desc.style & STYLE_HIDDEN) == 0 && (m_state & STATE_INHERITED_HIDDEN) == 0; }
    bool IsInActiveGroup() const;
    bool IsSelectable() const;

    CItem* FindChild(WORD id) const;
    // In id order; null out of range.
    CItem* GetChildAt(UINT index) const;
    CItem* GetFirstChild() const;
    CItem* GetLastChild() const;
    UINT ChildCount() const { return static_cast<UINT>(m_children.size()); }
    void DestroyChildren();

    DWORD SendEvent(UINT event, void* parameter);
    // 0 without a parent.
    DWORD NotifyParent(UINT event, void* parameter);
    // The parent's notification (EV_NOTIFY) of `code` from this item.
    DWORD Notify(DWORD code, UINT_PTR value, BYTE flag);

    void SetNavigationUp(DWORD word) { m_desc.navigation[NAV_UP] = word; }
    void SetNavigationDown(DWORD word) { m_desc.navigation[NAV_DOWN] = word; }
    void SetNavigationLeft(DWORD word) { m_desc.navigation[NAV_LEFT] = word; }
    void SetNavigationRight(DWORD word) { m_desc.navigation[NAV_RIGHT] = word; }

    // The next item to focus from the origin by a navigation code; null for none.
    static CItem* FindNextFocus(CItem* origin, DWORD code);
    // Lets the origin's parent replace the target (event 13).
    static void QueryFocusTarget(CItem* origin, CItem** target, DWORD direction);

    CControl* Owner() const { return m_owner; }
    CItem* Parent() const { return m_parent; }
    const FormDesc* Form() const { return m_form; }
    void* UserData() const { return m_userData; }
    ItemProc EventProc() const { return m_proc; }
    UINT_PTR UserWord() const { return m_desc.userWord; }
    UINT_PTR DebugWord() const { return m_desc.debugWord; }
    DWORD Style() const { return m_desc.style; }
    WORD Id() const { return m_desc.id; }
    DWORD NavigationWord(UINT direction) const { return m_desc.navigation[direction]; }
    int Group() const { return m_group; }
    LONG X() const { return m_desc.x; }
    LONG Y() const { return m_desc.y; }
    LONG ScreenX() const { return m_screenX; }
    LONG ScreenY() const { return m_screenY; }
    LONG Width() const { return m_desc.width; }
    LONG Height() const { return m_desc.height; }

private:
    friend class CControl;
    using ChildSet = std::map<WORD, CItem*>;
    static constexpr DWORD STATE_INHERITED_HIDDEN = 0x1;

    bool AddChild(CItem* child);
    void PropagateHidden();
    void UpdateScreenPos();
    bool SetStyleBit(DWORD bit, bool on);

    CItem* FollowNavLink(DWORD code);
    CItem* FindSiblingAfter(DWORD code);
    CItem* FindSiblingBefore(DWORD code);
    // The siblings from after the origin to the end, then (wrapping) from the first up to the origin.
    template <typename Iterator>
    static CItem* FindSibling(Iterator after, Iterator end, Iterator first, Iterator origin, DWORD code);
    CItem* FindNextGroup(DWORD code);
    CItem* FindPrevGroup(DWORD code);

    CControl* m_owner = nullptr;
    CItem* m_parent = nullptr;
    // Valid while the parent is set: the item leaves the parent's set through it.
    ChildSet::iterator m_entry{};
    const FormDesc* m_form;
    ItemDesc m_desc;
    DWORD m_state = 0;
    LONG m_screenX = 0;
    LONG m_screenY = 0;
    ItemProc m_proc;
    void* m_userData = nullptr;
    // The children are owned through this set: each deletes itself out of it.
    ChildSet m_children;
    int m_group = 0;
};

}  // namespace GsUIF
