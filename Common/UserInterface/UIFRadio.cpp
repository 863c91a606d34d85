/*
 * Turns pointer, wheel and virtual-button input into a highlight and a choice among option
 * rectangles, and reports both to the parent as notifications. One of five states supplies the
 * pointer handler, the wheel permission and the input handler; Procedure records the option under
 * the pointer and calls through them. Focus arrival leads out of the idle state 0, a press takes
 * the capture, and the release gives it back. Input that a handler does not take goes on to
 * DefItemProc. The access functions at the end check the item's form before they touch its user
 * data.
 */
#include "Common/UserInterface/UIFRadio.h"

#include <new>
#include <vector>

#include "Common/GameRes/GameRes.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFFormProc.h"
#include "Lib/app/Report.h"

namespace GsUIF {

namespace {

constexpr int kNone = -1;

struct OptionRect {
    DWORD flags;
    RECT rect;
};

}  // namespace

// The state of one radio group, kept as its item's user data.
class CRadioButtonForm {
public:
    CRadioButtonForm(CItem* item, DWORD options, std::vector<OptionRect> rects)
        : m_item(item), m_options(options), m_rects(std::move(rects))
    {
        SetState(0);
    }
    virtual ~CRadioButtonForm() = default;

    DWORD Procedure(UINT event, void* parameter);

    UINT OptionCount() const { return static_cast<UINT>(m_rects.size()); }
    int Chosen() const { return m_chosen; }
    // Sends no notification, unlike a choice by click or decide button, so a caller that wants the
    // parent to redraw must tell it.
    bool Choose(int option)
    {
        if (option < 0 || option >= Count())
            return false;
        m_chosen = option;
        return true;
    }

private:
    // 0 is idle without focus, 1 focused and waiting for a highlight, 2 highlighted, 3 pressed
    // with the pointer on the option, 4 pressed with the pointer off it. The row order is the
    // state number, so a new row belongs at the end.
    void SetState(UINT state)
    {
        static constexpr FormState<CRadioButtonForm> kStates[] = {
            {&CRadioButtonForm::PointerNone, false, &CRadioButtonForm::InputNone},
            {&CRadioButtonForm::PointerHover, true, &CRadioButtonForm::InputKeys},
            {&CRadioButtonForm::PointerHover, true, &CRadioButtonForm::InputHighlighted},
            {&CRadioButtonForm::PointerLeaveTest, false, &CRadioButtonForm::InputRelease},
            {&CRadioButtonForm::PointerReturnTest, false, &CRadioButtonForm::InputReleaseOutside},
        };
        m_state = state;
        m_handlers = kStates[state];
    }

    void Notify(DWORD code, int option, BYTE flag) { m_item->Notify(code, static_cast<UINT_PTR>(option), flag); }

    int Count() const { return static_cast<int>(m_rects.size()); }
    bool Disabled(int option) const { return (m_rects[option].flags & RADIO_OPTION_DISABLED) != 0; }

    // The earlier option wins where rectangles overlap, and a disabled one lets the point through
    // to those after it.
    int OptionAt(LONG x, LONG y) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (!Disabled(i) && PtInRect(&m_rects[i].rect, POINT{x, y}))
                return i;
        }
        return kNone;
    }

    // The old option is reported unhighlighted before the new one is highlighted, so the parent
    // does not see two at once. With force an unchanged option is reported again and the state
    // returns to 2, which InputRelease needs after a click.
    void Hover(int index, bool force)
    {
        if (index != m_highlighted) {
            if (m_highlighted != kNone)
                Notify(NT_OPTION_UNHIGHLIGHTED, m_highlighted, 1);
            m_highlighted = index;
            if (index != kNone)
                Notify(NT_OPTION_HIGHLIGHTED, index, 1);
            SetState(m_highlighted != kNone ? 2 : 1);
        } else if (index != kNone && force) {
            Notify(NT_OPTION_HIGHLIGHTED, index, 1);
            SetState(2);
        }
    }

    // Steps around the ring and skips disabled options: with three options, forward from 2 gives
    // (2 + 1) % 3 = 0 and back from 0 gives (0 + 3 - 1) % 3 = 2. Without a highlight it starts at
    // the first or last option.
    bool Move(bool forward)
    {
        int candidate = m_highlighted;
        int tries = 0;
        do {
            if (candidate == kNone)
                candidate = forward ? 0 : Count() - 1;
            else
                candidate = forward ? (candidate + 1) % Count() : (candidate + Count() - 1) % Count();
            // Count() steps visit the whole ring once; one more means that every option is
            // disabled and the loop would not end.
            if (++tries > Count())
                return false;
        } while (Disabled(candidate));
        if (candidate != m_highlighted) {
            if (m_highlighted != kNone)
                Notify(NT_OPTION_UNHIGHLIGHTED, m_highlighted, 0);
            Notify(NT_OPTION_HIGHLIGHTED, candidate, 0);
            m_highlighted = candidate;
        }
        Notify(NT_OPTION_HIGHLIGHTED, m_highlighted, 0);
        return true;
    }

    void PointerNone() {}
    void PointerHover() { Hover(m_underPointer, false); }

    // m_highlighted keeps naming the pressed option while the button is down; the state tells
    // whether the pointer is still on it.
    void PointerLeaveTest()
    {
        if (m_underPointer != m_highlighted) {
            Notify(NT_OPTION_LEFT, m_highlighted, 1);
            SetState(4);
        }
    }

    void PointerReturnTest()
    {
        if (m_underPointer == m_highlighted) {
            Notify(NT_OPTION_PRESSED, m_highlighted, 1);
            SetState(3);
        }
    }

    bool InputNone(const ItemInputInfo&) { return true; }

    // Up wins over Down and Left over Right. False, also from a Move that found no enabled option,
    // lets DefItemProc use the key to move the focus to another item.
    bool InputKeys(const ItemInputInfo& input)
    {
        const DWORD keys = input.repeated;
        if ((m_options & RADIO_KEYS_UP_DOWN) && (keys & (INPUT_SELECT_UP | INPUT_SELECT_DOWN)))
            return Move((keys & INPUT_SELECT_UP) == 0);
        if ((m_options & RADIO_KEYS_LEFT_RIGHT) && (keys & (INPUT_SELECT_LEFT | INPUT_SELECT_RIGHT)))
            return Move((keys & INPUT_SELECT_LEFT) == 0);
        return false;
    }

    bool InputHighlighted(const ItemInputInfo& input)
    {
        if (InputKeys(input))
            return true;
        if (m_highlighted == kNone)
            return false;
        if (input.pressed & INPUT_LEFT_CLICK) {
            Notify(NT_OPTION_PRESSED, m_highlighted, 1);
            m_item->SetCapture();
            SetState(3);
            return true;
        }
        if ((input.pressed & INPUT_DECIDE) && m_chosen != m_highlighted) {
            m_chosen = m_highlighted;
            Notify(NT_OPTION_DECIDED, m_chosen, 0);
        }
        return false;
    }

    bool InputRelease(const ItemInputInfo& input)
    {
        if (input.held & INPUT_LEFT_CLICK)
            return true;
        if (m_chosen != m_highlighted) {
            m_chosen = m_highlighted;
            Notify(NT_OPTION_CLICKED, m_chosen, 1);
        }
        m_item->ReleaseCapture();
        m_item->RequestHoverCheck();
        // The pointer is normally still on the highlighted option here, so without force Hover
        // would change nothing and the form would stay in state 3.
        Hover(m_underPointer, true);
        return true;
    }

    bool InputReleaseOutside(const ItemInputInfo& input)
    {
        if (input.held & INPUT_LEFT_CLICK)
            return true;
        // The highlight has gone with notification 24, so the hover below does not send it again.
        Notify(NT_OPTION_UNHIGHLIGHTED, m_highlighted, 1);
        m_highlighted = kNone;
        // Set before the hover, which does nothing when the pointer is over no option and would
        // leave state 4 in place.
        SetState(1);
        m_item->ReleaseCapture();
        m_item->RequestHoverCheck();
        Hover(m_underPointer, false);
        return true;
    }

    CItem* m_item;
    DWORD m_options;
    int m_underPointer = kNone;
    int m_highlighted = kNone;
    // Outlives the loss of focus; arrival by keys starts the highlight from it.
    int m_chosen = kNone;
    UINT m_state = 0;
    FormState<CRadioButtonForm> m_handlers{};
    std::vector<OptionRect> m_rects;
    LONG m_lastX = 0;
    LONG m_lastY = 0;
};

DWORD CRadioButtonForm::Procedure(UINT event, void* parameter)
{
    switch (event) {
    case EV_POINTER: {
        const ItemMouseInfo& mouse = *static_cast<const ItemMouseInfo*>(parameter);
        m_underPointer = OptionAt(mouse.x, mouse.y);
        m_lastX = mouse.x;
        m_lastY = mouse.y;
        (this->*m_handlers.pointer)();
        return 0;
    }
    case EV_WHEEL: {
        if (!m_handlers.wheel || !(m_options & RADIO_WHEEL))
            break;
        const LONG notches = static_cast<const ItemWheelInfo*>(parameter)->notches;
        bool moved = false;
        // Move stands before || so that it runs for each notch: -2 notches make two steps forward,
        // even if the first one succeeded.
        for (LONG i = 0; i < (notches > 0 ? notches : -notches); ++i)
            moved = Move(notches < 0) || moved;
        if (moved)
            return 0;
        break;
    }
    case EV_INPUT:
        if ((this->*m_handlers.input)(*static_cast<const ItemInputInfo*>(parameter)))
            return 0;
        break;
    case EV_FOCUS_ARRIVING:
        m_highlighted = kNone;
        m_underPointer = kNone;
        SetState(1);
        if (static_cast<const ItemFocusInfo*>(parameter)->byPointer) {
            Notify(NT_FOCUS_BY_POINTER, 0, 0);
        } else {
            Notify(NT_FOCUS_OTHERWISE, 0, 0);
            // Set without code 21, so the parent has just the focus notification to go by; with
            // nothing chosen the highlight starts at option 0.
            m_highlighted = m_chosen != kNone ? m_chosen : 0;
            SetState(2);
        }
        return 0;
    case EV_FOCUS_LEAVING:
        Hover(kNone, false);
        m_highlighted = kNone;
        m_underPointer = kNone;
        SetState(1);
        Notify(NT_FOCUS_LOST, 0, 0);
        return 0;
    case EV_HIT_TEST:
        if (!(m_options & RADIO_HIT_OPTIONS))
            break;
        {
            const ItemPoint& point = *static_cast<const ItemPoint*>(parameter);
            // Disabled options count as hits here, unlike in OptionAt; the gaps between options do
            // not belong to the item.
            for (const OptionRect& option : m_rects)
                if (PtInRect(&option.rect, POINT{point.x, point.y}))
                    return 1;
        }
        return 0;
    default:
        break;
    }
    return DefItemProc(m_item, event, parameter, this);
}

DWORD RadioProc(CItem* item, UINT event, void* parameter, void* userData)
{
    return FormProc<CRadioButtonForm>(item, event, parameter, userData, [item, parameter]() -> CRadioButtonForm* {
        const RadioCreateInfo* const info = static_cast<const RadioCreateInfo*>(parameter);
        // The lower bound of 2 also keeps the remainders by Count() in Move from dividing by zero.
        if (!item || !info || info->count < 2) {
            ReportError(SRC_LOC, E_INVALIDARG);
            return nullptr;
        }
        if (!info->list) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "no imp.");
            ReportError(SRC_LOC, E_INVALIDARG);
            return nullptr;
        }
        // Fixed at creation: the rectangles do not follow later moves of the item.
        std::vector<OptionRect> rects;
        rects.reserve(info->count);
        for (WORD i = 0; i < info->count; ++i) {
            const RadioOption& o = info->list[i];
            const LONG left = item->ScreenX() + o.x;
            const LONG top = item->ScreenY() + o.y;
            rects.push_back({o.flags, {left, top, left + o.width, top + o.height}});
        }
        CRadioButtonForm* const created = new (std::nothrow) CRadioButtonForm(item, info->options, std::move(rects));
        if (!created)
            ReportError(SRC_LOC, E_OUTOFMEMORY);
        return created;
    });
}

namespace {

// The form of a radio item; null for another item.
CRadioButtonForm* RadioForm(const CItem* item)
{
    // The form is compared before the cast because the user data of another form has another type.
    return item && item->Form() == FindForm(FormNames[FORM_RADIO]) ? static_cast<CRadioButtonForm*>(item->UserData()) : nullptr;
}

}  // namespace

UINT GetRadioOptionCount(const CItem* item)
{
    const CRadioButtonForm* const form = RadioForm(item);
    return form ? form->OptionCount() : 0;
}

int GetRadioSelection(const CItem* item)
{
    const CRadioButtonForm* const form = RadioForm(item);
    return form ? form->Chosen() : kNone;
}

bool SetRadioSelection(CItem* item, int option)
{
    CRadioButtonForm* const form = RadioForm(item);
    if (!form || !form->Choose(option))
        return ReportError(SRC_LOC, false);
    return true;
}

}  // namespace GsUIF
