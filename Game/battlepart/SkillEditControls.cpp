/*
 * Gives the skill editor's list and its in-place controls the keys that a dialog would otherwise
 * use itself. The list passes F2 to its parent as WM_APP; the controls pass Enter and Escape to
 * their owner, which decides whether to return the focus, and losing the focus destroys the
 * control's window.
 */
#include "Game/battlepart/SkillEditControls.h"

#include "Platform/Dialog/Dialog.h"
#include "Platform/Window/VirtualKeys.h"

namespace {

// The key of a WM_GETDLGCODE that asks about one.
bool AsksAbout(LPARAM lParam, WPARAM key)
{
    const auto* const message = reinterpret_cast<const MSG*>(lParam);
    return message != nullptr && message->message == WM_KEYDOWN && message->wParam == key;
}

}  // namespace

LRESULT CDrawLBEditor::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE && AsksAbout(lParam, VK_F2))
        return DLGC_WANTALLKEYS;
    if (message == WM_KEYDOWN && wParam == VK_F2) {
        SendMessageA(GetParent(window), WM_APP, 0, 0);
        return 0;
    }
    return CDrawLB::WindowProc(window, message, wParam, lParam);
}

LRESULT CFocusEditor::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Without this answer the dialog would take Enter as its default button and Escape as
        // Cancel, and WM_KEYDOWN would not arrive here.
        if (AsksAbout(lParam, VK_RETURN) || AsksAbout(lParam, VK_ESCAPE))
            return DLGC_WANTALLKEYS | CDlgframeCtrl::WindowProc(window, message, wParam, lParam);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            m_owner.OnEditorEnter();
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            m_owner.OnEditorEscape();
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        // The base class handles the message while the window still exists; its result is kept for
        // after the destruction.
        const LRESULT result = CDlgframeCtrl::WindowProc(window, message, wParam, lParam);
        DestroyWindow(window);
        return result;
    }
    default:
        break;
    }
    return CDlgframeCtrl::WindowProc(window, message, wParam, lParam);
}
