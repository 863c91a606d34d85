#pragma once
// The view that shows dialogs of the control model to a person on a GTK 3
// display and feeds their actions back as the model's user input. It is
// opened only where a display exists; without one nothing here touches GTK.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Dialog/CommonDialogs.h"
#include "Platform/Window/Window.h"

class IDialogView {
public:
    virtual ~IDialogView() = default;
    // Shows a modal dialog and feeds the person's actions to it until it ends.
    virtual void RunModal(HWND dialog) = 0;
};

// The view when a display can show dialogs (opened on first use), else null:
// then dialogs run headless.
IDialogView* ActiveDialogView();

// Opens the view on a display (null: the one the environment names); false
// when no display opens. Later calls answer whether the view is open.
bool OpenDialogView(const char* displayName);
// Handles the display's pending events and brings every shown dialog up to date.
void PumpDialogView();

struct DialogViewCapture {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;  // 0x00RRGGBB, row by row
};
// The client area of a shown dialog as the display has it; also written as a
// PNG file when a path is given.
bool CaptureDialogView(HWND dialog, DialogViewCapture* capture, const char* pngPath);
// Where the view put a control, in its dialog's client coordinates.
bool GetDialogViewRect(HWND control, RECT* rect);
// A left click over the control's centre, injected through the display.
bool ClickDialogViewControl(HWND control);
// The tip (UTF-8, empty for none) the view shows on a list view column's header.
bool GetDialogViewHeaderTip(HWND list, int column, std::string* tip);

// A message box on the display: texts in UTF-8, buttons in their order with
// their answers; nothing when no display is open.
struct MessageBoxButtonLabel {
    int id;
    std::string label;
};
std::optional<int> ShowMessageBoxOnDisplay(const std::string& text, const std::string& caption, UINT type,
                                           const std::vector<MessageBoxButtonLabel>& buttons, size_t defaultIndex,
                                           std::optional<int> escapeAnswer);

// The display's colour chooser and file chooser, modal to the request's owner;
// nothing when the person cancels. Only while the view is open.
std::optional<COLORREF> ShowColorChooserOnDisplay(const ColorChooserRequest& request);
std::optional<FileDialogAnswer> ShowFileChooserOnDisplay(const FileDialogRequest& request);

// Called each time a chooser of the display is shown and ready for input, so
// that a test can act on it as a person would (an empty one: nothing).
void SetDisplayChooserShownHook(std::function<void()> hook);
// Keys pressed on the shown chooser through the display server: Enter, Escape,
// Tab, Space, Backspace, the arrows, digits, letters (typed in lower case) and
// the full stop.
bool PressKeysOnDisplayChooser(std::span<const BYTE> virtualKeys);
