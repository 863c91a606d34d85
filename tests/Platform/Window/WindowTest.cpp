/*
 * Checks the window layer against Win32 behaviour: classes and creation, parents and owners,
 * focus, keyboard, mouse, placement and full screen. Input enters through the Inject functions,
 * Pump carries it through the message loop to the window procedure, and the tests then take the
 * recorded messages out by kind, so a second Take counts only what came since. Windows of the
 * logging class write to one shared list instead and are told apart by handle. Held keys, focus,
 * cursor and display size outlive a single test, so a change to one test can disturb another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/Keyboard.h"
#include "Platform/Window/SdlWindow.h"
#include "support/RecordingWindow.h"

namespace {

// The recording window sits at (100, 50); its client area starts inside the frame and caption.
constexpr POINT kClientOrigin{100 + 3, 50 + 3 + 19};

// The high bit of a key's byte means it is down. The state follows the messages taken from the
// queue, so injected input has to be pumped before this is asked.
bool KeyHeld(BYTE key)
{
    BYTE state[256];
    GetKeyboardState(state);
    return (state[key] & 0x80) != 0;
}

// A window already visible and focused with an empty record, so that a test counts only the
// messages it causes itself.
struct Shown : RecordingWindow {
    Shown()
    {
        ShowWindow(handle, SW_SHOW);
        Pump();
        messages.clear();
    }
};

// Closing goes through the system command, then WM_CLOSE, whose default destroys the window.
void ExpectClosed(RecordingWindow& window)
{
    const auto commands = window.Take(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, SC_CLOSE);
    EXPECT_EQ(window.Take(WM_CLOSE).size(), 1u);
    EXPECT_EQ(window.Take(WM_DESTROY).size(), 1u);
    // The C++ object is still there, but its handle no longer names a window.
    EXPECT_FALSE(IsWindow(window.handle));
}

// Answering WM_CREATE with -1 makes CreateWindowExA give up the window and return null.
LRESULT CALLBACK RefuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_CREATE ? -1 : DefWindowProcA(window, message, wParam, lParam);
}

// Windows of one class that log every message of theirs into one list.
struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Keeps growing from test to test until it is cleared, so a test that compares whole message
// sequences clears it first.
std::vector<Logged> g_log;

LRESULT CALLBACK LogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(Logged{window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// For a child window the menu parameter of CreateWindowExA carries the child's id, which is why
// the number is cast to a menu handle.
HWND MakeLoggingWindow(DWORD style, HWND parent, int id = 0)
{
    // Registered once and kept, as several tests make windows of this class.
    static const ATOM atom = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = LogMessage;
        windowClass.lpszClassName = "LoggingWindow";
        return RegisterClassA(&windowClass);
    }();
    return CreateWindowExA(0, MAKEINTRESOURCEA(atom), "first", style, 10, 20, 30, 40, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// Copies the matches in the order they arrived. The result may be empty, so front() on it relies
// on the message having come.
std::vector<Logged> LoggedFor(HWND window, UINT message)
{
    std::vector<Logged> found;
    std::copy_if(g_log.begin(), g_log.end(), std::back_inserter(found),
                 [&](const Logged& logged) { return logged.window == window && logged.message == message; });
    return found;
}

// Gives the bare order of the messages, for comparing a whole sequence at once; a message too many
// fails as surely as one missing.
std::vector<UINT> MessagesOf(HWND window)
{
    std::vector<UINT> messages;
    for (const Logged& logged : g_log)
        if (logged.window == window)
            messages.push_back(logged.message);
    return messages;
}

}  // namespace

TEST(WindowTest, HeadlessWindowHasItsClientAreaAndGetsTheFocusWhenShown)
{
    RecordingWindow window;
    ASSERT_NE(window.handle, nullptr);
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.front().message, WM_CREATE);
    EXPECT_NE(GetSdlWindow(window.handle), nullptr);

    RECT client{};
    ASSERT_TRUE(GetClientRect(window.handle, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(window.handle, &outer));
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    // With a frame of 3 and a caption of 19 the outer size is 806 by 625 around a client area of
    // 800 by 600.
    EXPECT_EQ(outer.right - outer.left, 800 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_EQ(outer.bottom - outer.top, 600 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME));
    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(window.handle, &origin));
    EXPECT_EQ(origin.x, kClientOrigin.x);
    EXPECT_EQ(origin.y, kClientOrigin.y);

    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window.handle, GWL_STYLE)), RecordingWindow::STYLE);
    // ShowWindow answers whether the window was visible before, not whether the call worked; this
    // one was still hidden.
    EXPECT_FALSE(ShowWindow(window.handle, SW_SHOW));
    EXPECT_TRUE(GetWindowLongA(window.handle, GWL_STYLE) & WS_VISIBLE);
    // No Pump comes before this: the focus message is sent from within ShowWindow and does not go
    // through the queue.
    EXPECT_EQ(window.Take(WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(GetFocus(), window.handle);
    EXPECT_EQ(GetForegroundWindow(), window.handle);
}

TEST(WindowTest, ClassesAndCreationRefuseWhatIsWrong)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = WNDCLASSEXA_SIZE;
    windowClass.lpfnWndProc = RefuseCreation;
    windowClass.lpszClassName = "RefusingWindow";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    // Class names are compared without regard to case, so this counts as the same class again.
    windowClass.lpszClassName = "REFUSINGWINDOW";
    // The last error is cleared before a call that should fail, so that an error left by an
    // earlier call cannot pass for the expected one.
    SetLastError(0);
    EXPECT_EQ(RegisterClassExA(&windowClass), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    windowClass.lpszClassName = "OtherWindow";
    // The layer takes the fixed WNDCLASSEXA_SIZE and refuses the size the structure has in this
    // build, so callers must not fill in sizeof.
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    EXPECT_EQ(RegisterClassExA(&windowClass), 0);

    // The class is found here, and it is its procedure that turns the window down at WM_CREATE.
    EXPECT_EQ(CreateWindowExA(0, "RefusingWindow", "", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);

    // A class goes only once no window of it is left.
    WNDCLASSA plain{};
    plain.lpfnWndProc = DefWindowProcA;
    plain.lpszClassName = "PlainWindow";
    const ATOM atom = RegisterClassA(&plain);
    ASSERT_NE(atom, 0);
    // The lookup by name ignores case too.
    const HWND window = CreateWindowExA(0, "plainwindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassA("PlainWindow", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA("PlainWindow", nullptr));
    SetLastError(0);
    EXPECT_FALSE(UnregisterClassA("PlainWindow", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    // Registered again, it has an atom of its own.
    const ATOM again = RegisterClassA(&plain);
    ASSERT_NE(again, 0);
    EXPECT_NE(again, atom);
}

TEST(WindowTest, AWindowAnswersItsClassBrush)
{
    WNDCLASSA brushed{};
    brushed.lpfnWndProc = DefWindowProcA;
    // Just a recognisable value: the window is never shown, so nothing paints with this brush.
    brushed.hbrBackground = reinterpret_cast<HBRUSH>(0x1234);
    brushed.lpszClassName = "BrushedWindow";
    ASSERT_NE(RegisterClassA(&brushed), 0);
    const HWND window =
        CreateWindowExA(0, "BrushedWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetClassLongPtrA(window, GCL_HBRBACKGROUND), 0x1234u);
    SetLastError(0);
    // An unsupported index answers 0 like an empty value would; only the last error tells them
    // apart.
    EXPECT_EQ(GetClassLongPtrA(window, -26), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    DestroyWindow(window);
    // The class is still registered here, but the value is reached through the window, and that is
    // gone.
    EXPECT_EQ(GetClassLongPtrA(window, GCL_HBRBACKGROUND), 0u);
    UnregisterClassA("BrushedWindow", nullptr);
}

TEST(WindowTest, ChildrenBelongToTheirParentInCreationOrderAndHaveNoSdlWindow)
{
    RecordingWindow parent;
    g_log.clear();
    const HWND first = MakeLoggingWindow(WS_CHILD | WS_VISIBLE, parent.handle, 7);
    const HWND second = MakeLoggingWindow(WS_CHILD, parent.handle, 8);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Created with WS_VISIBLE under a hidden parent, and still no WM_SHOWWINDOW is in the
    // sequence.
    EXPECT_EQ(MessagesOf(first), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_MOVE, WM_SIZE}));
    // A child's position counts from its parent's client area, so the 10 and 20 given at creation
    // come back unchanged.
    EXPECT_EQ(LoggedFor(first, WM_MOVE).front().lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(LoggedFor(first, WM_SIZE).front().lParam, MAKELPARAM(30, 40));
    EXPECT_EQ(GetSdlWindow(first), nullptr);

    EXPECT_EQ(GetParent(first), parent.handle);
    EXPECT_EQ(GetWindow(parent.handle, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    // A parent is not an owner: for a child GW_OWNER gives nothing, while an owned popup answers
    // it.
    EXPECT_EQ(GetWindow(first, GW_OWNER), nullptr);
    EXPECT_TRUE(IsChild(parent.handle, second));
    EXPECT_FALSE(IsChild(first, second));
    EXPECT_EQ(GetWindowLongPtrA(second, GWLP_ID), 8);
    char name[8];
    // The buffer of 8 holds seven letters of the longer class name and the closing zero; the
    // answer does not count the zero.
    EXPECT_EQ(GetClassNameA(first, name, sizeof name), 7);
    EXPECT_STREQ(name, "Logging");

    // A child is visible as far as its parent is; showing it activates nothing.
    EXPECT_FALSE(IsWindowVisible(first));
    ShowWindow(parent.handle, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_FALSE(IsWindowVisible(second));
    // False again stands for the earlier state: the second child was created without WS_VISIBLE.
    EXPECT_FALSE(ShowWindow(second, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(second));
    EXPECT_EQ(LoggedFor(second, WM_SHOWWINDOW).size(), 1u);
    EXPECT_EQ(GetFocus(), parent.handle);

    char text[8];
    EXPECT_EQ(GetWindowTextLengthA(first), 5);
    EXPECT_TRUE(SetWindowTextA(first, "renamed"));
    // The limit of 4 includes the closing zero, which leaves room for three letters of the new
    // text.
    EXPECT_EQ(GetWindowTextA(first, text, 4), 3);
    EXPECT_STREQ(text, "ren");

    // The children go after their parent's WM_DESTROY, and what was posted to them with them.
    PostMessageA(first, WM_APP, 0, 0);
    // Drops the creation and show messages, so that the sequence below holds the destruction
    // alone.
    g_log.clear();
    DestroyWindow(parent.handle);
    EXPECT_EQ(MessagesOf(first), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(second));
    MSG message{};
    // Filtered to WM_APP, so that other messages still waiting in the queue do not matter. The one
    // posted to the child must have gone with it.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_APP, WM_APP, PM_REMOVE));
}

TEST(WindowTest, ADisabledWindowTakesNoInputAndLosesTheFocus)
{
    Shown window;
    // EnableWindow answers whether the window was disabled before: false here, true when it is
    // enabled again below.
    EXPECT_FALSE(EnableWindow(window.handle, FALSE));
    EXPECT_FALSE(IsWindowEnabled(window.handle));
    EXPECT_TRUE(GetWindowLongA(window.handle, GWL_STYLE) & WS_DISABLED);
    EXPECT_EQ(GetFocus(), nullptr);
    const auto enables = window.Take(WM_ENABLE);
    ASSERT_EQ(enables.size(), 1u);
    EXPECT_EQ(enables[0].wParam, static_cast<WPARAM>(FALSE));
    // Each press is paired with its release, so the lambda can run twice without leaving a key or
    // button held.
    const auto press = [&window] {
        InjectKey(window.handle, 'A', true);
        InjectKey(window.handle, 'A', false);
        InjectMouseButton(window.handle, VK_LBUTTON, true, 5, 5);
        InjectMouseButton(window.handle, VK_LBUTTON, false, 5, 5);
        window.Pump();
    };
    press();
    EXPECT_TRUE(window.Take(WM_KEYDOWN).empty());
    EXPECT_TRUE(window.Take(WM_LBUTTONDOWN).empty());
    EXPECT_FALSE(KeyHeld('A'));

    EXPECT_TRUE(EnableWindow(window.handle, TRUE));
    // Disabling took the focus away and enabling does not bring it back, so it has to be asked for
    // before keys can arrive.
    SetFocus(window.handle);
    press();
    EXPECT_EQ(window.Take(WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(window.Take(WM_LBUTTONDOWN).size(), 1u);
}

TEST(WindowTest, ActivationGoesToAnOwnedWindowAndBackWhenItGoes)
{
    Shown owner;
    // With WS_POPUP the window passed as parent becomes the owner, and GetParent answers the owner
    // in that case.
    const HWND popup = MakeLoggingWindow(WS_POPUP, owner.handle);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetParent(popup), owner.handle);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner.handle);
    ShowWindow(popup, SW_SHOW);
    EXPECT_EQ(GetForegroundWindow(), popup);
    const auto left = owner.Take(WM_ACTIVATE);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].wParam, WA_INACTIVE);
    // The message names the other side of the change: the owner learns which window took the
    // activation from it.
    EXPECT_EQ(left[0].lParam, reinterpret_cast<LPARAM>(popup));
    EXPECT_EQ(LoggedFor(popup, WM_ACTIVATE).size(), 1u);

    DestroyWindow(popup);
    EXPECT_EQ(GetForegroundWindow(), owner.handle);
    EXPECT_EQ(GetFocus(), owner.handle);
    // The earlier Take removed the deactivation, so the single message here is the one from the
    // popup's end.
    const auto back = owner.Take(WM_ACTIVATE);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].wParam, WA_ACTIVE);
}

TEST(WindowTest, LongValuesAndExtraBytes)
{
    RecordingWindow window;
    // Setting a value answers the one it replaces; the extra bytes start out as zero.
    EXPECT_EQ(SetWindowLongA(window.handle, 4, 0x12345678), 0);
    EXPECT_EQ(GetWindowLongA(window.handle, 4), 0x12345678);
    // The four bytes at offset 4 are the upper half of the eight at offset 0 in little-endian
    // order, and the lower half is still zero.
    EXPECT_EQ(GetWindowLongPtrA(window.handle, 0), static_cast<LONG_PTR>(0x1234567800000000));
    SetLastError(0);
    // Four bytes from offset 5 would end at 9, and eight from offset 4 at 12; both reach past the
    // extra bytes and give 0.
    EXPECT_EQ(GetWindowLongA(window.handle, 5), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(GetWindowLongPtrA(window.handle, 4), 0);
    EXPECT_EQ(GetWindowLongA(window.handle, -100), 0);

    SetWindowLongA(window.handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    // The visible bit follows the window, not the value set.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window.handle, GWL_STYLE)), WS_POPUP);
    SetLastError(0);
    // A value that names no window, to see the error for a bad handle.
    EXPECT_EQ(GetWindowLongA(reinterpret_cast<HWND>(0x7FF0), GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(WindowTest, KeysArriveWithTheirVirtualKeysAndTypeCharacters)
{
    Shown window;
    ASSERT_TRUE(InjectKey(window.handle, 'A', true));
    window.Pump();
    EXPECT_TRUE(KeyHeld('A'));
    ASSERT_TRUE(InjectKey(window.handle, 'A', false));
    ASSERT_TRUE(InjectKey(window.handle, VK_SHIFT, true));
    ASSERT_TRUE(InjectKey(window.handle, '2', true));
    ASSERT_TRUE(InjectKey(window.handle, '2', false));
    ASSERT_TRUE(InjectKey(window.handle, VK_SHIFT, false));
    ASSERT_TRUE(InjectKey(window.handle, VK_UP, true));
    // Pressed again without a release between, which is how a held key repeats.
    ASSERT_TRUE(InjectKey(window.handle, VK_UP, true));
    window.Pump();
    EXPECT_FALSE(KeyHeld('A'));
    EXPECT_TRUE(KeyHeld(VK_UP));
    ASSERT_TRUE(InjectKey(window.handle, VK_UP, false));
    window.Pump();

    const auto downs = window.Take(WM_KEYDOWN);
    // In order: A, Shift, 2, Up and the repeat of Up.
    ASSERT_EQ(downs.size(), 5u);
    EXPECT_EQ(downs[0].wParam, 'A');
    // A repeat count of 1 and no flags, since the key was up before.
    EXPECT_EQ(downs[0].lParam, 1);
    EXPECT_EQ(downs[1].wParam, VK_SHIFT);
    EXPECT_EQ(downs[2].wParam, '2');
    EXPECT_EQ(downs[3].wParam, VK_UP);
    // The arrow keys are extended keys. The second press also carries KF_REPEAT, because the key
    // was already down.
    EXPECT_EQ(downs[3].lParam, 1 | KF_EXTENDED);
    EXPECT_EQ(downs[4].lParam, 1 | KF_EXTENDED | KF_REPEAT);
    const auto ups = window.Take(WM_KEYUP);
    ASSERT_EQ(ups.size(), 4u);
    EXPECT_EQ(ups[0].wParam, 'A');
    // A key being released was down before, so KF_REPEAT stands beside KF_UP although nothing
    // repeated.
    EXPECT_EQ(ups[0].lParam, 1 | KF_REPEAT | KF_UP);
    const auto characters = window.Take(WM_CHAR);
    // Only A and Shift+2 type something; Shift alone and the arrow give no character. A without
    // Shift is the small letter.
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0].wParam, 'a');
    EXPECT_EQ(characters[1].wParam, '@');
    // No key of the host gives the unassigned virtual key.
    EXPECT_FALSE(InjectKey(window.handle, 0xE8, true));
}

TEST(WindowTest, AltMakesSystemKeysAndAltF4Closes)
{
    Shown window;
    InjectKey(window.handle, VK_MENU, true);
    InjectKey(window.handle, 'X', true);
    InjectKey(window.handle, 'X', false);
    InjectKey(window.handle, VK_CONTROL, true);
    InjectKey(window.handle, 'X', true);
    InjectKey(window.handle, 'X', false);
    InjectKey(window.handle, VK_CONTROL, false);
    InjectKey(window.handle, VK_MENU, false);
    InjectKey(window.handle, VK_F10, true);
    InjectKey(window.handle, VK_F10, false);
    window.Pump();
    const auto systemDowns = window.Take(WM_SYSKEYDOWN);
    // Alt itself, X with Alt held, and F10, which is a system key even without Alt.
    ASSERT_EQ(systemDowns.size(), 3u);
    EXPECT_EQ(systemDowns[0].wParam, VK_MENU);
    EXPECT_EQ(systemDowns[1].wParam, 'X');
    EXPECT_TRUE(systemDowns[1].lParam & KF_ALTDOWN);
    EXPECT_EQ(systemDowns[2].wParam, VK_F10);
    EXPECT_EQ(window.Take(WM_SYSCHAR).size(), 1u);
    // With Ctrl, Alt+X is an ordinary key (as AltGr is).
    const auto downs = window.Take(WM_KEYDOWN);
    // Ctrl comes first, then the X pressed while both Ctrl and Alt were down.
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].wParam, 'X');
    EXPECT_EQ(window.Take(WM_SYSKEYUP).size(), 3u);

    InjectKey(window.handle, VK_MENU, true);
    InjectKey(window.handle, VK_F4, true);
    window.Pump();
    ExpectClosed(window);
    // The window went with its keys held; they are let go for the next test.
    InjectKey(window.handle, VK_F4, false);
    // The closed window can take no more input, so a second one receives the releases.
    RecordingWindow other;
    InjectKey(other.handle, VK_F4, false);
    InjectKey(other.handle, VK_MENU, false);
    other.Pump();
}

TEST(WindowTest, MouseMessagesCarryClientCoordinatesAndTheCursorFollows)
{
    Shown window;
    // Starts without a cursor, so that finding the arrow below proves the mouse move set it.
    SetCursor(nullptr);
    InjectMouseMove(window.handle, 120, 340);
    window.Pump();
    const auto hits = window.Take(WM_NCHITTEST);
    // Hit tests carry screen coordinates: 120 and 340 in the client area become 223 and 412.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(hits[0].lParam), kClientOrigin.x + 120);
    EXPECT_EQ(GET_Y_LPARAM(hits[0].lParam), kClientOrigin.y + 340);
    const auto cursors = window.Take(WM_SETCURSOR);
    ASSERT_EQ(cursors.size(), 1u);
    // The low word tells where the mouse is, the high word which message caused the question.
    EXPECT_EQ(LOWORD(cursors[0].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(cursors[0].lParam), WM_MOUSEMOVE);
    // The class cursor was set for the client area.
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    const auto moves = window.Take(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(120, 340));
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, kClientOrigin.x + 120);
    EXPECT_EQ(cursor.y, kClientOrigin.y + 340);
    ASSERT_TRUE(ScreenToClient(window.handle, &cursor));
    EXPECT_EQ(cursor.x, 120);
    EXPECT_EQ(cursor.y, 340);

    InjectMouseButton(window.handle, VK_LBUTTON, true, 10, 20);
    // Pumped while the button is down; with the release already in the queue the held state could
    // not be seen.
    window.Pump();
    EXPECT_TRUE(KeyHeld(VK_LBUTTON));
    InjectMouseButton(window.handle, VK_LBUTTON, false, 11, 21);
    InjectMouseButton(window.handle, VK_RBUTTON, true, 12, 22);
    InjectMouseButton(window.handle, VK_RBUTTON, false, 12, 22);
    InjectMouseButton(window.handle, VK_XBUTTON2, true, 12, 22);
    InjectMouseButton(window.handle, VK_XBUTTON2, false, 12, 22);
    window.Pump();
    EXPECT_FALSE(KeyHeld(VK_LBUTTON));
    const auto leftDowns = window.Take(WM_LBUTTONDOWN);
    ASSERT_EQ(leftDowns.size(), 1u);
    // The button going down counts itself among the held ones; on the release below it is no
    // longer among them.
    EXPECT_EQ(leftDowns[0].wParam, MK_LBUTTON);
    EXPECT_EQ(leftDowns[0].lParam, MAKELPARAM(10, 20));
    const auto leftUps = window.Take(WM_LBUTTONUP);
    ASSERT_EQ(leftUps.size(), 1u);
    EXPECT_EQ(leftUps[0].wParam, 0u);
    EXPECT_EQ(leftUps[0].lParam, MAKELPARAM(11, 21));
    EXPECT_EQ(window.Take(WM_RBUTTONDOWN).size(), 1u);
    const auto extraDowns = window.Take(WM_XBUTTONDOWN);
    ASSERT_EQ(extraDowns.size(), 1u);
    // The high word names the button that changed, the low word lists those held.
    EXPECT_EQ(extraDowns[0].wParam, MAKEWPARAM(MK_XBUTTON2, XBUTTON2));

    InjectMouseWheel(window.handle, 1);
    InjectMouseWheel(window.handle, -2);
    window.Pump();
    const auto wheels = window.Take(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 2u);
    // One notch is 120, so two notches the other way give -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wParam), -240);
    // Wheel messages carry screen coordinates, unlike the button messages. The place is that of
    // the last click, 12 in the client area, so 115.
    EXPECT_EQ(GET_X_LPARAM(wheels[0].lParam), kClientOrigin.x + 12);

    // The request serves for one leave. The mouse is still inside, so nothing comes at first, and
    // the second of two leaves finds no request left.
    TRACKMOUSEEVENT track{TRACKMOUSEEVENT_SIZE, TME_LEAVE, window.handle, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));
    window.Pump();
    EXPECT_TRUE(window.Take(WM_MOUSELEAVE).empty());
    InjectMouseLeave(window.handle);
    InjectMouseLeave(window.handle);
    window.Pump();
    EXPECT_EQ(window.Take(WM_MOUSELEAVE).size(), 1u);
    // Asked again outside the window, the leave comes at once.
    ASSERT_TRUE(TrackMouseEvent(&track));
    window.Pump();
    EXPECT_EQ(window.Take(WM_MOUSELEAVE).size(), 1u);
}

TEST(WindowTest, FocusMinimiseRestoreExposeAndClose)
{
    Shown window;
    InjectFocus(window.handle, false);
    // Losing the host's focus leaves no window of the program active, not merely this one without
    // the keyboard.
    window.Pump();
    EXPECT_EQ(window.Take(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    InjectFocus(window.handle, true);
    window.Pump();
    EXPECT_EQ(window.Take(WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(GetForegroundWindow(), window.handle);

    InjectMinimise(window.handle, true);
    window.Pump();
    EXPECT_TRUE(IsIconic(window.handle));
    EXPECT_EQ(window.Take(WM_KILLFOCUS).size(), 1u);
    RECT client{};
    GetClientRect(window.handle, &client);
    // A minimised window has an empty client area; code that divides by its size has to expect 0.
    EXPECT_EQ(client.right, 0);
    InjectMinimise(window.handle, false);
    window.Pump();
    EXPECT_FALSE(IsIconic(window.handle));
    const auto sizes = window.Take(WM_SIZE);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
    // The restore brings back the client size from before, so whoever sizes by this message gets
    // the full 800 by 600 again.
    EXPECT_EQ(sizes[1].lParam, MAKELPARAM(800, 600));
    EXPECT_EQ(window.Take(WM_SETFOCUS).size(), 1u);

    // The game's own minimise and restore behave alike.
    CloseWindow(window.handle);
    // Despite its name CloseWindow minimises and leaves the window alive. It takes effect within
    // the call, without a Pump.
    EXPECT_TRUE(IsIconic(window.handle));
    OpenIcon(window.handle);
    EXPECT_FALSE(IsIconic(window.handle));
    // One for the minimise and one for the restore, just as when the host asked for them.
    EXPECT_EQ(window.Take(WM_SIZE).size(), 2u);

    InjectExpose(window.handle);
    window.Pump();
    EXPECT_EQ(window.Take(WM_ERASEBKGND).size(), 1u);
    InjectClose(window.handle);
    window.Pump();
    ExpectClosed(window);
}

TEST(WindowTest, PlacementMovesResizesAndAnswersTheNormalPosition)
{
    Shown window;
    // The flags make the call use the position alone: the zero width and height and the order
    // argument are ignored.
    ASSERT_TRUE(SetWindowPos(window.handle, HWND_NOTOPMOST, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_TRUE(window.Take(WM_SIZE).empty());
    EXPECT_EQ(window.Take(WM_WINDOWPOSCHANGED).size(), 1u);
    const auto moves = window.Take(WM_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    // WM_MOVE carries the corner of the client area and not of the frame, so 30 and 40 arrive as
    // 33 and 62.
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(30 + 3, 40 + 3 + 19));
    WINDOWPLACEMENT placement{};
    ASSERT_TRUE(GetWindowPlacement(window.handle, &placement));
    // The length was passed in as 0, and the call fills it in.
    EXPECT_EQ(placement.length, WINDOWPLACEMENT_SIZE);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(placement.rcNormalPosition.left, 30);
    EXPECT_EQ(placement.rcNormalPosition.top, 40);
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 806);

    RECT rect{0, 0, 640, 480};
    // Grows the wanted client area by frame and caption, to 646 by 505, because MoveWindow takes
    // the outer size.
    AdjustWindowRectEx(&rect, RecordingWindow::STYLE, FALSE, 0);
    ASSERT_TRUE(MoveWindow(window.handle, 0, 0, rect.right - rect.left, rect.bottom - rect.top, TRUE));
    const auto sizes = window.Take(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(640, 480));

    // A popup without a frame over the whole display.
    SetWindowLongA(window.handle, GWL_STYLE, WS_POPUP);
    // SWP_FRAMECHANGED has the frame worked out anew for the style just set. Without frame and
    // caption the client area equals the outer size.
    SetWindowPos(window.handle, HWND_TOPMOST, 0, 0, 800, 600, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    RECT client{};
    GetClientRect(window.handle, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    POINT origin{0, 0};
    ClientToScreen(window.handle, &origin);
    EXPECT_EQ(origin.x, 0);
}

TEST(WindowTest, FullScreenScalesTheClientAreaAndTheDisplayMeasuresAsIt)
{
    Shown window;
    // Kept for comparison after leaving, since the metric answers the full-screen size in between.
    const int desktopWidth = GetSystemMetrics(SM_CXSCREEN);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    ASSERT_TRUE(EnterFullScreen(window.handle, SIZE{800, 600}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    RECT fullWork{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &fullWork, 0);
    EXPECT_EQ(fullWork.right, 800);
    // Through the scaled host window and back, a point stays where it was.
    for (const POINT point : {POINT{0, 0}, POINT{400, 300}, POINT{799, 599}}) {
        // The corners and the middle are where rounding in the scaling would show first; 799 and
        // 599 are the last pixel.
        InjectMouseMove(window.handle, point.x, point.y);
        window.Pump();
        const auto moves = window.Take(WM_MOUSEMOVE);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].lParam, MAKELPARAM(point.x, point.y));
        // Throws away the hit test and cursor messages of this point before the next one.
        window.messages.clear();
    }
    ASSERT_TRUE(LeaveFullScreen(window.handle));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktopWidth);
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
}

TEST(WindowTest, DestroyedInFullScreenGivesTheDisplayBack)
{
    const int desktopWidth = GetSystemMetrics(SM_CXSCREEN);
    {
        // Leaves the scope while still in full screen, so only the end of the window can restore
        // the display.
        Shown window;
        ASSERT_TRUE(EnterFullScreen(window.handle, SIZE{800, 600}));
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktopWidth);
}

TEST(WindowTest, CursorsAndSynthesisedKeys)
{
    Shown window;
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // Loading a system cursor again gives the same handle, so handles can be compared to tell
    // which cursor is set.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorA(nullptr, IDC_APPSTARTING), nullptr);
    // An id the program registers no cursor under (start-up registers its own, and other tests run it).
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCEA(999)), nullptr);
    SetCursor(arrow);
    // SetCursor answers the cursor it replaces.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    // ShowCursor answers a running count that hides the cursor below 0. The calls are paired so
    // that the count ends where it began.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);

    // A press and release of the virtual key that InjectKey cannot produce; SendInput passes it on
    // without needing a host key.
    INPUT inputs[2] = {{INPUT_KEYBOARD, {0xE8, 0, 0, 0, 0}}, {INPUT_KEYBOARD, {0xE8, 0, KEYEVENTF_KEYUP, 0, 0}}};
    // The size has to be INPUT_SIZE; with the structure's own size nothing is sent, and the answer
    // is 0 events.
    EXPECT_EQ(SendInput(2, inputs, sizeof(INPUT)), 0u);
    ASSERT_EQ(SendInput(2, inputs, INPUT_SIZE), 2u);
    window.Pump();
    ASSERT_EQ(window.Take(WM_KEYDOWN).size(), 1u);
    const auto ups = window.Take(WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].wParam, 0xE8u);
    EXPECT_FALSE(KeyHeld(0xE8));
}
