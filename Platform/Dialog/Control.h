#pragma once
// The base of every built-in control: its state lives in the window's extra
// bytes from WM_NCCREATE to WM_NCDESTROY, as the system controls keep theirs.

#include <memory>
#include <string>
#include <string_view>

#include "Platform/Dialog/Controls.h"
#include "Platform/Window/WindowWatcher.h"

class Control {
public:
    explicit Control(HWND window) : m_window(window) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    HWND Window() const { return m_window; }
    HWND Parent() const { return GetParent(m_window); }
    int Id() const { return static_cast<int>(GetWindowLongPtrA(m_window, GWLP_ID)); }
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongA(m_window, GWL_STYLE)); }
    bool Usable() const { return IsWindowVisible(m_window) && IsWindowEnabled(m_window); }
    // WM_COMMAND with the control's id and this code to the parent.
    void Command(WORD code) const;
    // WM_NOTIFY to the parent, the header filled in; answers the parent's result.
    LRESULT Notify(NMHDR* header, UINT code) const;
    void Changed() const { NotifyWindowChanged(m_window); }
    // WM_DELETEITEM to the parent for an item that goes, when it has item data, as Windows sends it.
    void AnnounceDeletedItem(UINT controlType, int index, ULONG_PTR data) const;

private:
    HWND m_window;
    HFONT m_font = nullptr;
};

// Copies text into a caller's buffer of `capacity` bytes (terminator
// included; SIZE_MAX when the message gives no size); answers the bytes copied.
size_t CopyTextOut(const std::string& text, char* out, size_t capacity);
// The text a caller handed in, empty for null.
inline std::string TextIn(LPCSTR text) { return text != nullptr ? std::string(text) : std::string(); }

// The window procedure of a control class whose state is a T.
template <class T>
LRESULT ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto control = std::make_unique<T>(window);
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(control.release()));
    }
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtrA(window, 0));
    if (control == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        const std::unique_ptr<Control> gone(control);
        SetWindowLongPtrA(window, 0, 0);
        return 0;
    }
    return control->Handle(message, wParam, lParam);
}

// The control behind a window of one of the built-in classes, or null.
template <class T>
T* ControlOf(HWND window, const char* className)
{
    char name[32];
    if (GetClassNameA(window, name, sizeof name) == 0 || std::string_view(name) != className)
        return nullptr;
    return static_cast<T*>(reinterpret_cast<Control*>(GetWindowLongPtrA(window, 0)));
}
