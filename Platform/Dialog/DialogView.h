#pragma once
// The dialog manager's side of the view that shows dialogs to a person.

#include "Platform/Window/Window.h"

class IDialogView {
public:
    virtual ~IDialogView() = default;
    // Shows a modal dialog and feeds the person's actions to it until it ends.
    virtual void RunModal(HWND dialog) = 0;
};

// The view when a display can show dialogs (it is opened on first use), else
// null: then dialogs run headless and GTK is never touched.
IDialogView* ActiveDialogView();
