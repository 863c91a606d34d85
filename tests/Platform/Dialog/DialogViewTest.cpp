#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/DialogView.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"
#include "support/VirtualDisplay.h"

// Once GTK has opened a display, fontconfig and GLib keep caches for the life
// of the process; LeakSanitizer reads this list in a sanitizer build.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n";
}

namespace {

constexpr WORD kViewTemplate = 9401;
constexpr int kPress = 1201;
constexpr int kCheck = 1202;
constexpr int kEdit = 1203;
constexpr int kLabel = 1204;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DialogItemTemplate kItems[] = {
    {WC_STATICA, "日本語のラベル(&L) :", kLabel, 7, 7, 120, 10, kChild | SS_LEFT},
    {WC_BUTTONA, "押す(&P)", kPress, 7, 24, 60, 16, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTONA, "チェック(&C)", kCheck, 7, 48, 80, 12, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_EDITA, "テキスト", kEdit, 7, 66, 120, 14, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTONA, "OK", IDOK, 140, 100, 50, 16, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
constexpr DialogTemplate kTemplate{"表示の試験", WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 20,
                                   20, 200, 124, 9, "MS UI Gothic", kItems};

std::vector<WPARAM> g_commands;

INT_PTR ViewProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND)
        g_commands.push_back(wParam);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Each check that fails is written to standard error; the child's exit code counts them.
int g_failures = 0;
void Check(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "view check failed: %s\n", what.c_str());
        ++g_failures;
    }
}

RECT ModelRect(HWND dialog, int id)
{
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool Near(LONG a, LONG b, LONG slack)
{
    return a >= b - slack && a <= b + slack;
}

bool Uniform(const DialogViewCapture& capture, const RECT& rect)
{
    const DWORD first = capture.pixels[static_cast<size_t>(rect.top) * static_cast<size_t>(capture.width) +
                                       static_cast<size_t>(rect.left)];
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) {
            if (capture.pixels[static_cast<size_t>(y) * static_cast<size_t>(capture.width) + static_cast<size_t>(x)] != first)
                return false;
        }
    }
    return true;
}

// Runs in a child process, so that GTK and the display it opened end with it.
[[noreturn]] void ShowTestDialog(const std::string& display, const std::string& picture)
{
    if (!OpenDialogView(display.c_str())) {
        std::fprintf(stderr, "the view did not open on %s\n", display.c_str());
        std::exit(2);
    }
    RegisterDialogTemplate(kViewTemplate, &kTemplate);
    const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kViewTemplate), nullptr, ViewProc, 0);
    Check(dialog != nullptr, "dialog made");
    DialogViewCapture capture;
    bool captured = false;
    for (int i = 0; i < 400 && !captured; ++i) {
        PumpDialogView();
        captured = CaptureDialogView(dialog, &capture, nullptr) && !Uniform(capture, RECT{0, 0, capture.width, capture.height});
    }
    Check(captured, "a picture of the dialog");
    if (captured) {
        CaptureDialogView(dialog, &capture, picture.c_str());
        RECT client;
        GetClientRect(dialog, &client);
        Check(capture.width == client.right && capture.height == client.bottom, "the picture has the client size");
        for (int id : {kLabel, kPress, kCheck, kEdit, IDOK}) {
            const RECT model = ModelRect(dialog, id);
            RECT shown{};
            Check(GetDialogViewRect(GetDlgItem(dialog, id), &shown), "control " + std::to_string(id) + " shown");
            Check(Near(shown.left, model.left, 1) && Near(shown.top, model.top, 1),
                  "control " + std::to_string(id) + " at its place");
            Check(Near(shown.right - shown.left, model.right - model.left, 6) &&
                      Near(shown.bottom - shown.top, model.bottom - model.top, 6),
                  "control " + std::to_string(id) + " of its size");
            RECT inside = model;
            InflateRect(&inside, -2, -2);
            Check(!Uniform(capture, inside), "control " + std::to_string(id) + " drawn");
        }
        // Below the edit field and left of OK nothing is drawn.
        RECT empty{4, ModelRect(dialog, kEdit).bottom + 8, ModelRect(dialog, IDOK).left - 8, client.bottom - 4};
        Check(Uniform(capture, empty), "the empty area is plain");
    }
    g_commands.clear();
    Check(ClickDialogViewControl(GetDlgItem(dialog, kPress)), "click injected");
    for (int i = 0; i < 50 && g_commands.empty(); ++i)
        PumpDialogView();
    Check(g_commands.size() == 1 && g_commands[0] == MAKEWPARAM(kPress, BN_CLICKED), "the click arrives as WM_COMMAND");
    Check(ClickDialogViewControl(GetDlgItem(dialog, kCheck)), "check click injected");
    for (int i = 0; i < 50 && IsDlgButtonChecked(dialog, kCheck) != BST_CHECKED; ++i)
        PumpDialogView();
    Check(IsDlgButtonChecked(dialog, kCheck) == BST_CHECKED, "the check box is ticked through the view");
    DestroyWindow(dialog);
    PumpDialogView();
    std::exit(g_failures == 0 ? 0 : 1);
}

TEST(DialogViewTest, ATestDialogShowsOnAVirtualDisplayAndTakesAClick)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed (tools/debian-packages.txt lists it); the dialog view is not tested";
    const VirtualDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const std::string picture = (std::filesystem::temp_directory_path() / "hoshizue-dialog-view.png").string();
    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(ShowTestDialog(display.Name(), picture), ::testing::ExitedWithCode(0), "");
    std::printf("picture of the dialog: %s\n", picture.c_str());
}

}  // namespace
