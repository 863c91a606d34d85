#include "Platform/Window/MessageBox.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/Dialog/DialogView.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/Display.h"
#include "Platform/Window/HookSlot.h"

namespace {

struct Button {
    int id;
    const char8_t* label;
};

// The buttons of each MB_ type, in the order Windows shows them, labelled as a
// Japanese Windows labels them.
constexpr Button kOk[] = {{IDOK, u8"OK"}};
constexpr Button kOkCancel[] = {{IDOK, u8"OK"}, {IDCANCEL, u8"キャンセル"}};
constexpr Button kAbortRetryIgnore[] = {{IDABORT, u8"中止"}, {IDRETRY, u8"再試行"}, {IDIGNORE, u8"無視"}};
constexpr Button kYesNoCancel[] = {{IDYES, u8"はい"}, {IDNO, u8"いいえ"}, {IDCANCEL, u8"キャンセル"}};
constexpr Button kYesNo[] = {{IDYES, u8"はい"}, {IDNO, u8"いいえ"}};
constexpr Button kRetryCancel[] = {{IDRETRY, u8"再試行"}, {IDCANCEL, u8"キャンセル"}};

std::span<const Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return kOkCancel;
    case MB_ABORTRETRYIGNORE:
        return kAbortRetryIgnore;
    case MB_YESNOCANCEL:
        return kYesNoCancel;
    case MB_YESNO:
        return kYesNo;
    case MB_RETRYCANCEL:
        return kRetryCancel;
    default:
        return kOk;
    }
}

// MB_DEFBUTTONn beyond the buttons of the type falls back to the first.
size_t DefaultIndex(UINT type)
{
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < ButtonsOf(type).size() ? index : 0;
}

// Closing the box (Escape, the window's close button) answers Cancel where
// there is one and OK for a box with only OK.
std::optional<int> EscapeAnswer(UINT type)
{
    for (const Button& button : ButtonsOf(type)) {
        if (button.id == IDCANCEL)
            return IDCANCEL;
    }
    if (ButtonsOf(type).size() == 1)
        return ButtonsOf(type).front().id;
    return std::nullopt;
}

const char* Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// Shows the box on the display through the dialog view; nothing when there is none.
std::optional<int> ShowOnDisplay(const std::string& text, const std::string& caption, UINT type)
{
    std::vector<MessageBoxButtonLabel> buttons;
    for (const Button& button : ButtonsOf(type))
        buttons.push_back({button.id, Utf8(button.label)});
    return ShowMessageBoxOnDisplay(text, caption, type, buttons, DefaultIndex(type), EscapeAnswer(type));
}

HookSlot<MessageBoxHook>& Hook()
{
    static HookSlot<MessageBoxHook> slot;
    return slot;
}

}  // namespace

int DefaultMessageBoxButton(UINT type)
{
    return ButtonsOf(type)[DefaultIndex(type)].id;
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook().Set(std::move(hook));
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const MessageBoxHook hook = Hook().Get();
    if (hook)
        return hook(MessageBoxRequest{owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type});

    const std::string textUtf8 = Cp932ToUtf8(text != nullptr ? text : "");
    // Windows captions a box without a caption "Error".
    const std::string captionUtf8 = caption != nullptr ? Cp932ToUtf8(caption) : Utf8(u8"エラー");
    if (DisplayUsable()) {
        if (const std::optional<int> answer = ShowOnDisplay(textUtf8, captionUtf8, type))
            return *answer;
    }
    std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
    return DefaultMessageBoxButton(type);
}
