#pragma once
// The sprite UI control: the one tree of items over the 800x600 screen, the
// focus, the pointer capture and the input groups that isolate modal
// screens. Once a frame, before the tasks move, it turns the input layer's
// pointer, wheel and virtual buttons into events for the items.

#include <memory>

#include "Common/UserInterface/UIFItem.h"

class CInputPlus;

namespace GsUIF {

constexpr UINT FORM_NAME_LENGTH = 260;

struct FormDesc {
    char name[FORM_NAME_LENGTH];
    ItemProc proc;
};

// "root", "Item", "Button", "ScrollBar", "Radio", "Edit", then a null entry.
extern const FormDesc FormTable[];
// Case-sensitive, byte by byte; null when no form has the name.
const FormDesc* FindForm(const char* name);

// The names screens create their items with.
enum FormIndex : UINT { FORM_ITEM, FORM_BUTTON, FORM_SCROLLBAR, FORM_RADIO, FORM_EDIT, FORM_INDEX_COUNT };
extern const char* const FormNames[FORM_INDEX_COUNT];

constexpr LONG ROOT_WIDTH = 800;
constexpr LONG ROOT_HEIGHT = 600;

class CControl : public virtual CDebugHierarchy {
public:
    CControl() = default;
    ~CControl() override;
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    // A new root of form "root" over the screen, without a create event.
    bool InitRoot();
    void DestroyRoot();

    // A null parent means the root. Null when refused.
    CItem* CreateItem(CItem* parent, const char* formName, const ItemDesc* desc, void* createParameter);
    bool DestroyItem(CItem* item);
    // The root or one of its descendants.
    bool IsInTree(const CItem* item) const;

    // The parents and the items involved may veto (notifications 7 and 8,
    // events 6 and 7); an item that is not focusable counts as null.
    bool SetFocus(CItem* item, bool byPointer);

    bool PushGroup();
    bool PopGroup();

    // Only for the focused item.
    bool SetCapture(const CItem* item);
    bool ReleaseCapture(const CItem* item);
    void RequestHoverCheck() { m_hoverCheck = true; }

    // The deepest answer under the point, where a focusable item hides the items inside it.
    CItem* HitTest(CItem* item, LONG x, LONG y);

    // Once a frame: the pointer pass, the wheel, then the virtual buttons.
    bool Update(const CInputPlus* input, const ItemWheelInfo* wheel);

    CItem* RootItem() const { return m_root.get(); }
    CItem* FocusedItem() const { return m_focus; }
    bool IsCaptured() const { return m_capture; }
    int CurrentGroup() const { return m_group; }

private:
    friend class CItem;

    bool Attach(CItem* parent, CItem* child);
    void PointerPass(const CInputPlus& input);
    void DropFocusIfOutsideGroup();
    // A deleted item never stays focused, whatever its parent answered.
    void ForgetFocus(const CItem* item);

    std::unique_ptr<CItem> m_root;
    CItem* m_focus = nullptr;
    bool m_capture = false;
    bool m_hoverCheck = false;
    int m_group = 0;
};

}  // namespace GsUIF

extern GsUIF::CControl g_UIControl;
