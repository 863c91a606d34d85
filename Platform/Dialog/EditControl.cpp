/*
 * Keeps the typing limit and the selection of a text field, while the text itself stays with the
 * window. Typed characters and direct calls to Type share one path: the text is cut to the byte
 * limit and stored, the selection collapses to its end, and the change notices go out. WM_SETTEXT
 * skips the limit but ends in the same TextChanged, so both routes announce a change alike.
 */
#include "Platform/Dialog/EditControl.h"

#include <algorithm>

#include "Platform/Dialog/Dialog.h"
#include "Platform/Text/Text.h"

namespace {

constexpr WPARAM kBackspace = 0x08;

// The longest head of the text within `limit` bytes that ends on a character boundary.
std::string CutToCharacters(const std::string& text, size_t limit)
{
    return text.substr(0, Cp932HeadLength(text.c_str(), text.size(), limit));
}

std::string WindowText(HWND window)
{
    // One extra byte takes the terminator, which the second resize drops again: "abc" gets a
    // buffer of 4 and ends with size 3.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

LRESULT EditControl::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        DefWindowProcA(Window(), message, wParam, lParam);
        TextChanged();
        return TRUE;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, not for an empty field. Text already in the field is
        // not cut; the limit counts from the next call of Type.
        m_limit = wParam == 0 ? 0x7FFFFFFE : wParam;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m_limit);
    case EM_SETSEL: {
        const DWORD length = static_cast<DWORD>(GetWindowTextLengthA(Window()));
        const LONG start = static_cast<LONG>(wParam);
        // A negative position means the end of the text and larger ones are clamped to it, so 0
        // and -1 on a five-byte text select 0 to 5.
        m_selectionStart = start < 0 ? length : std::min(static_cast<DWORD>(start), length);
        m_selectionEnd = lParam < 0 ? length : std::min(static_cast<DWORD>(lParam), length);
        return 0;
    }
    case EM_GETSEL:
        if (wParam != 0)
            *reinterpret_cast<DWORD*>(wParam) = m_selectionStart;
        if (lParam != 0)
            *reinterpret_cast<DWORD*>(lParam) = m_selectionEnd;
        return MAKELONG(m_selectionStart, m_selectionEnd);
    case EM_UNDO:
        return FALSE;
    case EM_SETREADONLY:
        SetWindowLongA(Window(), GWL_STYLE, static_cast<LONG>(wParam != 0 ? Style() | ES_READONLY : Style() & ~ES_READONLY));
        return TRUE;
    case WM_CHAR: {
        if ((Style() & ES_READONLY) != 0)
            return 0;
        std::string text = WindowText(Window());
        if (wParam == kBackspace) {
            if (!text.empty())
                text.pop_back();
        } else if (wParam >= 0x20 && wParam < 0x100) {
            text.push_back(static_cast<char>(wParam));
        }
        Type(text);
        return 0;
    }
    case WM_SETFOCUS:
        Command(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Command(EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default:
        return Control::Handle(message, wParam, lParam);
    }
}

bool EditControl::Type(const std::string& text)
{
    if (!Usable() || (Style() & ES_READONLY) != 0)
        return false;
    const std::string kept = CutToCharacters(text, m_limit);
    // The default procedure stores the text directly; sending WM_SETTEXT to the window would run
    // TextChanged there and again below.
    DefWindowProcA(Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept.c_str()));
    m_selectionStart = m_selectionEnd = static_cast<DWORD>(kept.size());
    TextChanged();
    if (kept.size() < text.size())
        Command(EN_MAXTEXT);
    return true;
}

void EditControl::TextChanged()
{
    Changed();
    Command(EN_UPDATE);
    Command(EN_CHANGE);
}
