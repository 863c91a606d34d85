/*
 * Runs the input method and the system caret of an edit item as its focus and editing state
 * change. EditProc leaves creation and deletion of the CEditBoxForm to FormProc, which sends the
 * other events to Procedure. A click or decide press on the focused item starts editing and
 * captures the pointer; another such press, or cancel, ends it. Losing the focus shuts down the
 * caret and the input method from either state.
 */
#include "Common/UserInterface/UIFEdit.h"

#include <new>

#include "Common/GameRes/GameRes.h"
#include "Common/UserInterface/UIFFormProc.h"
#include "Common/main.h"
#include "Lib/app/Report.h"
#include "Platform/Window/Caret.h"
#include "Platform/Window/Keyboard.h"

namespace GsUIF {

namespace {

constexpr int kCaretWidth = 2;

}  // namespace

// The state of one edit box, kept as its item's user data.
class CEditBoxForm {
public:
    enum State : UINT { NEVER_FOCUSED, FOCUS_LOST, FOCUSED, EDITING };

    explicit CEditBoxForm(CItem* item) : m_item(item) {}
    virtual ~CEditBoxForm() = default;

    DWORD Procedure(UINT event, void* parameter)
    {
        switch (event) {
        case EV_POINTER: {
            const ItemMouseInfo& mouse = *static_cast<const ItemMouseInfo*>(parameter);
            m_lastX = mouse.x;
            m_lastY = mouse.y;
            // Until the first focus the pointer event is consumed here; later ones are recorded
            // and passed on to DefItemProc.
            if (m_state == NEVER_FOCUSED)
                return 0;
            break;
        }
        case EV_INPUT:
            if (Input(*static_cast<const ItemInputInfo*>(parameter)))
                return 0;
            break;
        case EV_FOCUS_ARRIVING: {
            m_state = FOCUSED;
            const bool byPointer = static_cast<const ItemFocusInfo*>(parameter)->byPointer != 0;
            Notify(byPointer ? NT_FOCUS_BY_POINTER : NT_FOCUS_OTHERWISE);
            return 0;
        }
        case EV_FOCUS_LEAVING:
            // Needed here as well as in Input, because the focus can be taken away in the middle
            // of editing.
            DestroyCaret();
            WINNLSEnableIME(g_MainWindow, FALSE);
            m_state = FOCUS_LOST;
            Notify(NT_FOCUS_LOST);
            return 0;
        default:
            break;
        }
        return DefItemProc(m_item, event, parameter, this);
    }

private:
    void Notify(DWORD code) { m_item->Notify(code, 0, 0); }

    bool Input(const ItemInputInfo& input)
    {
        switch (m_state) {
        case NEVER_FOCUSED:
            return true;
        case FOCUSED:
            if (!(input.pressed & (INPUT_LEFT_CLICK | INPUT_DECIDE)))
                return false;
            // The caret belongs to the window and is created hidden, so it has to be created and
            // placed before ShowCaret.
            WINNLSEnableIME(g_MainWindow, TRUE);
            CreateCaret(g_MainWindow, nullptr, kCaretWidth, m_item->Height());
            // The item's screen coordinates are the window's client coordinates.
            SetCaretPos(m_item->ScreenX(), m_item->ScreenY());
            ShowCaret(g_MainWindow);
            // With the capture held, the pointer pass does not hit test for a new focus, so moving
            // the pointer off the item does not end editing.
            m_item->SetCapture();
            m_state = EDITING;
            return true;
        case EDITING:
            // Editing starts again only after the focus has left and come back.
            if (input.pressed & (INPUT_LEFT_CLICK | INPUT_DECIDE | INPUT_CANCEL)) {
                // m_state stays EDITING, so later input is still consumed; with the capture gone,
                // the pointer pass can move the focus elsewhere.
                DestroyCaret();
                WINNLSEnableIME(g_MainWindow, FALSE);
                m_item->ReleaseCapture();
            }
            return true;
        default:
            return false;
        }
    }

    CItem* m_item;
    State m_state = NEVER_FOCUSED;
    LONG m_lastX = 0;
    LONG m_lastY = 0;
};

DWORD EditProc(CItem* item, UINT event, void* parameter, void* userData)
{
    return FormProc<CEditBoxForm>(item, event, parameter, userData, [item]() -> CEditBoxForm* {
        CEditBoxForm* const created = new (std::nothrow) CEditBoxForm(item);
        // The null result makes FormProc answer 0, and CreateItem then discards the item.
        if (!created)
            ReportError(SRC_LOC, E_OUTOFMEMORY);
        return created;
    });
}

}  // namespace GsUIF
