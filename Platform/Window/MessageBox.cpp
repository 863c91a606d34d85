#include "Platform/Window/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "Platform/Text/Text.h"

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

Uint32 IconFlags(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    case MB_ICONQUESTION:
    case MB_ICONASTERISK:
        return SDL_MESSAGEBOX_INFORMATION;
    default:
        return 0;
    }
}

const char* Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

// A box can be shown when SDL would drive a real display: its video driver is
// not one of the display-less ones, and there is an X11 or Wayland display.
bool DisplayUsable()
{
    const char* driver =
        SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (IsSet(driver) && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0))
        return false;
    return IsSet(SDL_getenv("DISPLAY")) || IsSet(SDL_getenv("WAYLAND_DISPLAY"));
}

// Shows the box; nothing when SDL could not.
std::optional<int> ShowSdlBox(const std::string& text, const std::string& caption, UINT type)
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    const std::optional<int> escape = EscapeAnswer(type);
    const size_t defaultIndex = DefaultIndex(type);
    for (const Button& button : ButtonsOf(type)) {
        Uint32 flags = 0;
        if (buttons.size() == defaultIndex)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (escape == button.id)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, button.id, Utf8(button.label)});
    }
    const SDL_MessageBoxData box{IconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 nullptr,
                                 caption.c_str(),
                                 text.c_str(),
                                 static_cast<int>(buttons.size()),
                                 buttons.data(),
                                 nullptr};
    const bool initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    int pressed = -1;
    const bool shown = SDL_ShowMessageBox(&box, &pressed) == 0;
    if (initialised)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!shown)
        return std::nullopt;
    if (pressed >= 0)
        return pressed;
    return escape.value_or(ButtonsOf(type)[defaultIndex].id);
}

struct HookSlot {
    std::mutex lock;
    MessageBoxHook hook;
};

HookSlot& Hook()
{
    static HookSlot slot;
    return slot;
}

}  // namespace

int DefaultMessageBoxButton(UINT type)
{
    return ButtonsOf(type)[DefaultIndex(type)].id;
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    HookSlot& slot = Hook();
    const std::lock_guard<std::mutex> guard(slot.lock);
    slot.hook = std::move(hook);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    MessageBoxHook hook;
    {
        HookSlot& slot = Hook();
        const std::lock_guard<std::mutex> guard(slot.lock);
        hook = slot.hook;
    }
    if (hook)
        return hook(MessageBoxRequest{owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type});

    const std::string textUtf8 = Cp932ToUtf8(text != nullptr ? text : "");
    // Windows captions a box without a caption "Error".
    const std::string captionUtf8 = caption != nullptr ? Cp932ToUtf8(caption) : Utf8(u8"エラー");
    if (DisplayUsable()) {
        if (const std::optional<int> answer = ShowSdlBox(textUtf8, captionUtf8, type))
            return *answer;
    }
    std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
    return DefaultMessageBoxButton(type);
}
