/*
 * Registers the dialog class and the window classes of the controls, binding each control's class
 * name to its own instance of ControlWindowProc. The name a window is created with thereby decides
 * which C++ type WM_NCCREATE builds.
 */
#include "Platform/Dialog/ControlClasses.h"

#include "Platform/Dialog/ButtonControl.h"
#include "Platform/Dialog/ComboBoxControl.h"
#include "Platform/Dialog/DialogManager.h"
#include "Platform/Dialog/EditControl.h"
#include "Platform/Dialog/ListBoxControl.h"
#include "Platform/Dialog/ListViewControl.h"
#include "Platform/Dialog/StaticControl.h"
#include "Platform/Dialog/ToolTipControl.h"
#include "Platform/Dialog/TrackbarControl.h"
#include "Platform/Dialog/TreeViewControl.h"
#include "Platform/Window/SystemClass.h"

namespace {

template <class T>
void RegisterControl(const char* name)
{
    // The extra window bytes hold one pointer: ControlWindowProc stores the control at offset 0
    // and reads it back for later messages. Without CS_DBLCLKS the controls would get no
    // double-click messages.
    const WNDCLASSA control{CS_DBLCLKS, ControlWindowProc<T>, 0, static_cast<int>(sizeof(void*)), nullptr,
                            nullptr,    nullptr,              nullptr, nullptr, name};
    RegisterSystemClassA(&control);
}

}  // namespace

void RegisterControlClasses()
{
    RegisterDialogClass();
    RegisterControl<StaticControl>(WC_STATICA);
    RegisterControl<ButtonControl>(WC_BUTTONA);
    RegisterControl<EditControl>(WC_EDITA);
    RegisterControl<ComboBoxControl>(WC_COMBOBOXA);
    RegisterControl<ListBoxControl>(WC_LISTBOXA);
    RegisterControl<TrackbarControl>(TRACKBAR_CLASSA);
    RegisterControl<ListViewControl>(WC_LISTVIEWA);
    RegisterControl<HeaderControl>(WC_HEADERA);
    RegisterControl<TreeViewControl>(WC_TREEVIEWA);
    RegisterControl<ToolTipControl>(TOOLTIPS_CLASSA);
}

// The control classes are there from the first window on, as the system's are.
void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    // dwICC is not looked at, since registration does not depend on it; null or a wrong dwSize is
    // refused.
    return init != nullptr && init->dwSize == sizeof(INITCOMMONCONTROLSEX);
}
