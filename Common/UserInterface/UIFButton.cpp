/*
 * Turns the events of an item into the states of a push button and into notifications for the
 * item's parent. ButtonProc creates a CButtonForm on the create event, keeps it as the item's user
 * data and deletes it on the destroy event. In between it passes focus, input and pointer events
 * to the form, and what the form does not take goes on to DefItemProc. Each state has its own
 * input handler, while pointer events move a pressed button between its inside and outside states.
 */
#include "Common/UserInterface/UIFButton.h"

#include <new>

#include "Common/GameRes/GameRes.h"
#include "Common/UserInterface/UIFItemProc.h"

namespace GsUIF {

// The state of one button, kept as its item's user data.
class CButtonForm {
public:
    enum State : UINT { IDLE, FOCUSED, PRESSED, PRESSED_OUTSIDE };

    CButtonForm(CItem* item, const ButtonCreateInfo& info)
        : m_item(item), m_holdPress(info.holdPress != 0), m_rightClick(info.rightClick != 0)
    {
        // Goes through SetState so that m_input is set as well; OnInput calls through that pointer
        // without a check.
        SetState(IDLE);
    }
    virtual ~CButtonForm() = default;

    void OnFocusArriving(bool byPointer)
    {
        SetState(FOCUSED);
        Notify(byPointer ? NT_FOCUS_BY_POINTER : NT_FOCUS_OTHERWISE);
    }

    void OnFocusLeaving()
    {
        SetState(IDLE);
        Notify(NT_FOCUS_LOST);
    }

    // True when the button takes the input.
    bool OnInput(const ItemInputInfo& input) { return (this->*m_input)(input); }

    // True when the button takes the pointer event.
    bool OnPointer(const ItemMouseInfo& mouse)
    {
        // CControl reports inside as 1 while nothing is captured, so leaving a holdPress button,
        // which takes no capture here, shows up as a focus change and not as this transition.
        if (m_state == PRESSED && !mouse.inside) {
            SetState(PRESSED_OUTSIDE);
            Notify(NT_LEFT_WHILE_PRESSED);
            return true;
        }
        if (m_state == PRESSED_OUTSIDE && mouse.inside) {
            SetState(PRESSED);
            Notify(NT_PRESSED);
            return true;
        }
        return false;
    }

private:
    using InputHandler = bool (CButtonForm::*)(const ItemInputInfo&);

    void SetState(State state)
    {
        // Indexed by State, so the handlers must stay in the order of the enum.
        static constexpr InputHandler kHandlers[] = {&CButtonForm::InputIdle, &CButtonForm::InputFocused,
                                                     &CButtonForm::InputPressed, &CButtonForm::InputPressedOutside};
        m_state = state;
        m_input = kHandlers[state];
    }

    DWORD Notify(DWORD code) { return m_item->Notify(code, 0, 0); }

    DWORD ClickMask() const { return m_rightClick ? INPUT_LEFT_CLICK | INPUT_RIGHT_CLICK : INPUT_LEFT_CLICK; }

    bool InputIdle(const ItemInputInfo&) { return false; }

    bool InputFocused(const ItemInputInfo& input)
    {
        const bool visible = m_item->IsVisible();
        if ((input.pressed & INPUT_DECIDE) && visible) {
            Notify(NT_DECIDE);
            return true;
        }
        if (input.pressed & INPUT_CANCEL) {
            // The cancel button takes the focus away only if the parent answers the notification
            // with a nonzero value.
            if (Notify(NT_CANCEL) != 0)
                m_item->KillFocus();
            return true;
        }
        if (!visible)
            return false;
        // A normal button needs a fresh press. With holdPress the test below accepts a button that
        // is already down, so dragging onto the item presses it.
        if ((input.pressed & ClickMask()) && !m_holdPress) {
            Notify(NT_PRESSED);
            SetState(PRESSED);
            m_item->SetCapture();
            return true;
        }
        if ((input.held & ClickMask()) && m_holdPress) {
            Notify(NT_PRESSED);
            SetState(PRESSED);
            return true;
        }
        return false;
    }

    bool InputPressed(const ItemInputInfo& input)
    {
        // With rightClick set, both click buttons must be up before the press counts as released.
        if (input.held & ClickMask())
            return true;
        Notify(NT_CLICKED);
        SetState(FOCUSED);
        m_item->ReleaseCapture();
        m_item->RequestHoverCheck();
        return true;
    }

    bool InputPressedOutside(const ItemInputInfo& input)
    {
        if (input.held & ClickMask())
            return true;
        // Releasing outside gives no NT_CLICKED. Losing the focus also ends the capture in
        // CControl::SetFocus and brings the form back to IDLE through the focus leaving event.
        m_item->KillFocus();
        m_item->RequestHoverCheck();
        return true;
    }

    CItem* m_item;
    bool m_holdPress;
    bool m_rightClick;
    State m_state = IDLE;
    InputHandler m_input = nullptr;
};

DWORD ButtonProc(CItem* item, UINT event, void* parameter, void* userData)
{
    CButtonForm* const form = static_cast<CButtonForm*>(userData);
    switch (event) {
    case EV_CREATE: {
        const ButtonCreateInfo none{0, 0};
        const ButtonCreateInfo* const info = parameter ? static_cast<const ButtonCreateInfo*>(parameter) : &none;
        CButtonForm* const created = new (std::nothrow) CButtonForm(item, *info);
        item->SetUserData(created);
        // A 0 answer makes CreateItem delete the item; the destroy event that follows finds a null
        // form, which delete accepts.
        return created != nullptr;
    }
    case EV_DESTROY:
        delete form;
        item->SetUserData(nullptr);
        return 0;
    case EV_FOCUS_ARRIVING:
        if (form)
            form->OnFocusArriving(static_cast<const ItemFocusInfo*>(parameter)->byPointer != 0);
        return 0;
    case EV_FOCUS_LEAVING:
        if (form)
            form->OnFocusLeaving();
        return 0;
    case EV_INPUT:
        if (form && form->OnInput(*static_cast<const ItemInputInfo*>(parameter)))
            return 0;
        break;
    case EV_POINTER:
        if (form && form->OnPointer(*static_cast<const ItemMouseInfo*>(parameter)))
            return 0;
        break;
    default:
        break;
    }
    return DefItemProc(item, event, parameter, userData);
}

}  // namespace GsUIF
