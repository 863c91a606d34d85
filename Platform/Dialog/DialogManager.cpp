/*
 * Builds dialog windows from registered templates, runs the modal ones and answers the dialog item
 * calls. CreateFromTemplate allocates a DialogState and passes it to the window, which keeps it in
 * its extra bytes until WM_NCDESTROY deletes it with its font. EndDialog only marks that state:
 * DialogBoxParamA lets the view or RunHeadless work on the dialog, then reads the result and
 * destroys the window. Templates and the driver share one locked registry, which stores templates
 * by pointer, so a template must live as long as it is registered.
 */
#include "Platform/Dialog/Dialog.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/DialogBaseUnits.h"
#include "Platform/Dialog/DialogManager.h"
#include "Platform/Dialog/DialogView.h"
#include "Platform/Dialog/ModalOwner.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Gdi/Font.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/SystemClass.h"

namespace {

// The state pointer sits just past DWLP_USER, so a dialog procedure can use its own slot without
// touching it. RegisterDialogClass reserves this offset plus one more pointer.
constexpr int kStateOffset = DWLP_USER + static_cast<int>(sizeof(LONG_PTR));
// Posted messages a modal loop handles in one go before it looks at the dialog again.
constexpr int kDispatchBound = 10000;

struct DialogState {
    WORD templateId = 0;
    // The base units 8 by 16 stay in force when a template has no point size.
    int baseX = 8;
    int baseY = 16;
    HFONT font = nullptr;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    WORD defaultId = IDOK;
};

struct Registry {
    std::mutex lock;
    std::map<WORD, const DialogTemplate*> templates;
    ModalDialogDriver driver;
};

Registry& Dialogs()
{
    static Registry registry;
    return registry;
}

// The class is checked before the slot is read, because the extra bytes of a window of another
// class do not hold a DialogState.
DialogState* StateOf(HWND dialog)
{
    if (!IsDialogWindow(dialog))
        return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, kStateOffset));
}

const DialogTemplate* FindTemplate(LPCSTR name)
{
    if (name == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    Registry& registry = Dialogs();
    const std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.templates.find(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    return found == registry.templates.end() ? nullptr : found->second;
}

// Multiplies in 64 bits and rounds halves away from zero: 7 units at base 6 over 4 give (42 + 2) /
// 4 = 11, and -7 units give -11.
LONG Scale(LONG units, int base, int divisor)
{
    return static_cast<LONG>((static_cast<long long>(units) * base + (units >= 0 ? divisor / 2 : -divisor / 2)) /
                             divisor);
}

// Position and size are scaled separately, so controls of equal template size get equal pixel size
// wherever they stand. At base 6, x = 1 and cx = 1 give left 2 and right 4, while scaling the
// right edge 2 directly would give 3.
RECT ToPixels(const DialogState& state, short x, short y, short cx, short cy)
{
    const LONG left = Scale(x, state.baseX, 4);
    const LONG top = Scale(y, state.baseY, 8);
    return RECT{left, top, left + Scale(cx, state.baseX, 4), top + Scale(cy, state.baseY, 8)};
}

// Typing, closing and the default button: what DefDlgProc does when the dialog procedure does not.
LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(dialog, kStateOffset, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return TRUE;
    }
    // The procedure is stored only after CreateWindowExA returns, so during creation it is null
    // and the dialog procedure sees neither WM_NCCREATE nor WM_CREATE.
    const auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    const INT_PTR handled = procedure != nullptr ? procedure(dialog, message, wParam, lParam) : FALSE;
    // The dialog procedure has already had this message and could still use the state. Clearing
    // the slot makes StateOf answer null from here on.
    if (message == WM_NCDESTROY) {
        const std::unique_ptr<DialogState> state(reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, kStateOffset)));
        SetWindowLongPtrA(dialog, kStateOffset, 0);
        if (state != nullptr && state->font != nullptr)
            DeleteObject(state->font);
        return 0;
    }
    // The procedure may have destroyed the dialog while handling the message; its extra bytes can
    // then no longer be read.
    if (!IsWindow(dialog))
        return handled;
    // For WM_INITDIALOG the return value is itself the answer, whether to set the focus. For other
    // messages nonzero only means handled, and the answer is what the procedure stored in
    // DWLP_MSGRESULT.
    if (handled != FALSE)
        return message == WM_INITDIALOG ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    DialogState* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        return FALSE;
    // Closing becomes a click on IDCANCEL, which the dialog procedure must act on; nothing is
    // destroyed here. A disabled cancel button blocks the close, while a dialog without one still
    // gets the command, with a null control.
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel == nullptr || IsWindowEnabled(cancel))
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_GETFONT:
        return state != nullptr ? reinterpret_cast<LRESULT>(state->font) : 0;
    case DM_GETDEFID:
        return state != nullptr ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (state != nullptr)
            state->defaultId = static_cast<WORD>(wParam);
        return TRUE;
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

void SetBaseUnits(DialogState& state, const DialogTemplate& dialogTemplate)
{
    if (dialogTemplate.pointSize == 0)
        return;
    // The font's em height at 96 dpi; without a face to measure, half-width characters are taken as half as wide.
    const int pixels = (dialogTemplate.pointSize * 96 + 36) / 72;
    state.font = CreateFontA(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, dialogTemplate.faceName);
    const DialogBaseUnits units = MeasureDialogBaseUnits(state.font).value_or(DialogBaseUnits{(pixels + 1) / 2, pixels});
    state.baseX = units.x;
    state.baseY = units.y;
}

// Tests the style bits and not IsWindowVisible, since the dialog itself is still hidden when this
// runs and its children would all count as invisible.
HWND FirstTabStop(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        if ((style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0)
            return child;
    }
    return nullptr;
}

HWND CreateFromTemplate(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM parameter, bool modal)
{
    const DialogTemplate* dialogTemplate = FindTemplate(name);
    if (dialogTemplate == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const DWORD style = dialogTemplate->style;
    if ((style & WS_CHILD) != 0 && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_unique<DialogState>();
    state->templateId = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    state->modal = modal;
    // Has to come before ToPixels, which scales by the base units set here.
    SetBaseUnits(*state, *dialogTemplate);
    const DWORD exStyle = dialogTemplate->exStyle | ((style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0) |
                          ((style & DS_CONTROL) != 0 ? WS_EX_CONTROLPARENT : 0);
    RECT rect = ToPixels(*state, dialogTemplate->x, dialogTemplate->y, dialogTemplate->cx, dialogTemplate->cy);
    // The template gives the client area, so the frame is added around it and the top left corner
    // moves outwards.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    if ((style & WS_CHILD) == 0) {
        POINT origin{0, 0};
        // Subtracting rect.left cancels the template position and the frame offset. With a rect
        // from -3 to 203 on a screen 1024 wide, origin is 409 + 3 = 412 and the window lands at
        // 409. Without DS_CENTER the position counts from the parent's client corner, or from the
        // screen's without a parent.
        if ((style & DS_CENTER) != 0)
            origin = POINT{(GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2 - rect.left,
                           (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2 - rect.top};
        else if (parent != nullptr)
            ClientToScreen(parent, &origin);
        OffsetRect(&rect, origin.x, origin.y);
    }
    // Ownership goes to the window in the call below; this pointer is valid only until the
    // window's WM_NCDESTROY.
    DialogState* kept = state.get();
    // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
    // WM_INITDIALOG has run.
    const HWND dialog =
        CreateWindowExA(exStyle, kDialogClassName, dialogTemplate->caption, style & ~WS_VISIBLE, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, instance, state.release());
    if (dialog == nullptr)
        return nullptr;
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
    if (kept->font != nullptr)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(kept->font), FALSE);
    for (const DialogItemTemplate& item : dialogTemplate->items) {
        const RECT place = ToPixels(*kept, item.x, item.y, item.cx, item.cy);
        const HWND control = CreateWindowExA(item.exStyle, item.className, item.text, item.style | WS_CHILD, place.left,
                                             place.top, place.right - place.left, place.bottom - place.top, dialog,
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        if (control == nullptr) {
            std::fprintf(stderr, "dialog %u: control %d of class \"%s\" could not be made\n", kept->templateId, item.id,
                         item.className != nullptr ? item.className : "");
            // Destroying the dialog also frees the state, so the message above has to read the
            // template id first.
            DestroyWindow(dialog);
            return nullptr;
        }
        if (kept->font != nullptr)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(kept->font), FALSE);
        // IDOK stays the default unless a template button has this style; with several, the last
        // one wins.
        if (std::string_view(item.className) == WC_BUTTONA && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            kept->defaultId = static_cast<WORD>(item.id);
    }
    const HWND focus = FirstTabStop(dialog);
    const LRESULT setFocus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), parameter);
    // WM_INITDIALOG may have destroyed the dialog and with it the state, so this check must come
    // before `kept` is used again.
    if (!IsWindow(dialog))
        return nullptr;
    if (setFocus != FALSE && focus != nullptr && IsWindow(focus))
        SetFocus(focus);
    // A dialog that called EndDialog during WM_INITDIALOG is never shown here.
    if ((style & WS_VISIBLE) != 0 && !kept->ended)
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

void RunHeadless(HWND dialog, DialogState& state)
{
    // The driver is copied out and called without the lock, because it may open another dialog,
    // whose template lookup takes the same mutex.
    ModalDialogDriver driver;
    {
        Registry& registry = Dialogs();
        const std::lock_guard<std::mutex> guard(registry.lock);
        driver = registry.driver;
    }
    // Each dispatch can end the dialog, so `ended` is tested again before every step that follows.
    DispatchPostedMessages();
    if (driver) {
        if (!state.ended)
            driver(dialog, state.templateId);
    } else if (!state.ended) {
        // The id is asked for by message, so a dialog procedure can answer with its own. A
        // disabled default button is not pressed.
        const WORD id = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0));
        const HWND button = GetDlgItem(dialog, id);
        if (button == nullptr || IsWindowEnabled(button))
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
    DispatchPostedMessages();
    if (!state.ended) {
        UserClose(dialog);
        DispatchPostedMessages();
    }
    // The procedure may ignore the close, or a disabled cancel button may block it; ending the
    // dialog here lets DialogBoxParamA return all the same.
    if (!state.ended) {
        std::fprintf(stderr, "dialog %u was left open and is ended with IDCANCEL\n", state.templateId);
        state.ended = true;
        state.result = IDCANCEL;
    }
}

}  // namespace

void DispatchPostedMessages()
{
    std::vector<MSG> threadMessages;
    MSG message;
    // The bound stops a handler that posts a new message each time from keeping this loop running
    // forever; what is left stays queued.
    for (int i = 0; i < kDispatchBound && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        // These are set aside and not put back at once, or the next PeekMessageA would fetch them
        // again. A WM_TIMER without a window is still dispatched, since that is how its callback
        // runs.
        if (message.hwnd == nullptr && message.message != WM_TIMER) {
            threadMessages.push_back(message);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Thread messages and the quit are the thread's own loop's: they wait for it.
    for (const MSG& kept : threadMessages) {
        // PostQuitMessage keeps the exit code for the outer loop.
        if (kept.message == WM_QUIT)
            PostQuitMessage(static_cast<int>(kept.wParam));
        else
            PostThreadMessageA(GetCurrentThreadId(), kept.message, kept.wParam, kept.lParam);
    }
}

bool IsDialogWindow(HWND window)
{
    char name[16];
    return GetClassNameA(window, name, sizeof name) != 0 && std::string_view(name) == kDialogClassName;
}

void RegisterDialogClass()
{
    const WNDCLASSA dialogClass{CS_DBLCLKS,  DialogWindowProc, 0,       kStateOffset + static_cast<int>(sizeof(void*)),
                                nullptr,     nullptr,          nullptr, nullptr,
                                nullptr,     kDialogClassName};
    RegisterSystemClassA(&dialogClass);
}

// A null template removes the id.
void RegisterDialogTemplate(WORD id, const DialogTemplate* dialogTemplate)
{
    Registry& registry = Dialogs();
    const std::lock_guard<std::mutex> guard(registry.lock);
    if (dialogTemplate == nullptr)
        registry.templates.erase(id);
    else
        registry.templates[id] = dialogTemplate;
}

void SetModalDialogDriver(ModalDialogDriver driver)
{
    Registry& registry = Dialogs();
    const std::lock_guard<std::mutex> guard(registry.lock);
    registry.driver = std::move(driver);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM parameter)
{
    const HWND dialog = CreateFromTemplate(instance, templateName, parent, procedure, parameter, true);
    if (dialog == nullptr)
        return -1;
    INT_PTR result = 0;
    {
        // The inner scope ends `owner` before DestroyWindow. On Windows an owner still disabled
        // when its dialog goes can lose activation to another window.
        const ModalOwner owner(parent);
        DialogState* state = StateOf(dialog);
        // A dialog ended during WM_INITDIALOG is neither shown nor run; its result is returned
        // straight away.
        if (!state->ended) {
            ShowWindow(dialog, SW_SHOWNORMAL);
            if (IDialogView* view = ActiveDialogView())
                view->RunModal(dialog);
            else
                RunHeadless(dialog, *state);
        }
        // Copied now because DestroyWindow frees the state.
        result = state->result;
    }
    DestroyWindow(dialog);
    return result;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM parameter)
{
    return CreateFromTemplate(instance, templateName, parent, procedure, parameter, false);
}

// The window outlives this call and still receives messages. A second call replaces the result,
// and a modeless dialog is not destroyed by it either.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = StateOf(dialog);
    if (state == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    return TRUE;
}

WORD GetDialogTemplateId(HWND dialog)
{
    const DialogState* state = StateOf(dialog);
    return state != nullptr ? state->templateId : 0;
}

BOOL IsDialogEnded(HWND dialog)
{
    const DialogState* state = StateOf(dialog);
    return state != nullptr && state->ended;
}

// Searches direct children only; when several share an id, the first in child order is found.
HWND GetDlgItem(HWND dialog, int id)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (static_cast<int>(GetWindowLongPtrA(child, GWLP_ID)) == id)
            return child;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND control)
{
    return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID));
}

// A missing control answers 0, which looks the same as a control that answers 0.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr && SetWindowTextA(control, text);
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity)
{
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        // Leaves an empty string for a missing control, which lets GetDlgItemInt parse its buffer
        // without a check of its own.
        if (text != nullptr && capacity > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(control, text, capacity));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    // The same bits print either way: 0xFFFFFFFF becomes "-1" signed and "4294967295" unsigned.
    // The longest text takes 12 bytes with its terminator.
    wsprintfA(text, isSigned ? "%d" : "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

// Accepts leading spaces, a minus sign if signed, then digits up to the end of the text, so "12a"
// fails. Failure returns 0, and only `translated` tells it from a real 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char text[64];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char* at = text;
    while (*at == ' ')
        ++at;
    const bool negative = isSigned && *at == '-';
    if (negative)
        ++at;
    unsigned long long value = 0;
    bool ok = *at >= '0' && *at <= '9';
    for (; ok && *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + static_cast<unsigned>(*at - '0');
        // Checked after every digit, so the 64-bit value cannot overflow. Signed "-2147483648"
        // passes, but "2147483648" does not.
        ok = value <= (isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull);
    }
    ok = ok && *at == '\0';
    if (translated != nullptr)
        *translated = ok;
    if (!ok)
        return 0;
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return FALSE;
    SendMessageA(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// Ids in the range without a control are passed over, and a checkId outside the range leaves the
// whole range unchecked.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id)
        SendDlgItemMessageA(dialog, id, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

// Scales each edge by itself, unlike ToPixels: at base 6, edges 1 and 2 become 2 and 3, a width of
// 1, where a control of cx = 1 is 2 wide.
BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    const DialogState* state = StateOf(dialog);
    if (state == nullptr || rect == nullptr)
        return FALSE;
    *rect = RECT{Scale(rect->left, state->baseX, 4), Scale(rect->top, state->baseY, 8),
                 Scale(rect->right, state->baseX, 4), Scale(rect->bottom, state->baseY, 8)};
    return TRUE;
}
