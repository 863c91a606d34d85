/*
 * Gives the controls their common ground: the font messages, default handling, reports to the
 * parent and copying text out. The reports use SendMessageA and return once the parent has handled
 * them, by which time its handler may have destroyed the control.
 */
#include "Platform/Dialog/Control.h"

#include <algorithm>
#include <cstring>


LRESULT Control::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        Changed();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void Control::Command(WORD code) const
{
    SendMessageA(Parent(), WM_COMMAND, MAKEWPARAM(Id(), code), reinterpret_cast<LPARAM>(m_window));
}

LRESULT Control::Notify(NMHDR* header, UINT code) const
{
    header->hwndFrom = m_window;
    header->idFrom = static_cast<UINT_PTR>(Id());
    header->code = code;
    return SendMessageA(Parent(), WM_NOTIFY, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(header));
}

void Control::AnnounceDeletedItem(UINT controlType, int index, ULONG_PTR data) const
{
    if (data == 0)
        return;
    // Filled by position and kept on the stack, so the parent may use the pointer only while it
    // handles the message.
    DELETEITEMSTRUCT item{controlType, static_cast<UINT>(Id()), static_cast<UINT>(index), m_window, data};
    SendMessageA(Parent(), WM_DELETEITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&item));
}

size_t CopyTextOut(const std::string& text, char* out, size_t capacity)
{
    if (out == nullptr || capacity == 0)
        return 0;
    // One byte is left for the terminator: "hello" with capacity 4 gives "hel" and answers 3.
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return length;
}
