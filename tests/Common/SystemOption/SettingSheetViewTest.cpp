#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Common/SaveControl/SystemInf.h"
#include "Common/SaveControl/SystemInfFile.h"
#include "Common/SystemOption/SettingListProp.h"
#include "Common/SystemOption/SettingSheet.h"
#include "Common/SystemOption/SoundPage.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/DialogView.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/Timer.h"
#include "Platform/Window/Window.h"
#include "support/DisplayViewTest.h"

namespace {

using display_view_test::Check;
using display_view_test::ModelRect;
using display_view_test::Near;
using display_view_test::Uniform;

constexpr char kSheetTitle[] = "環境設定";
constexpr int kPlacedControls[] = {IDC_SETTING_TREE, IDC_SETTING_HEADING, IDC_SETTING_RESET_ALL, IDC_SETTING_RESET_PAGE,
                                   IDOK, IDCANCEL};
constexpr int kShowTries = 400;

RECT Inside(RECT rect)
{
    InflateRect(&rect, -2, -2);
    return rect;
}

HWND ShownPage(HWND frame)
{
    for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDialogTemplateId(child) != 0)
            return child;
    return nullptr;
}

// The sheet once its tree has been drawn on the display, else null.
HWND DrawnSheet(DialogViewCapture* capture)
{
    const HWND frame = FindWindowA(nullptr, kSheetTitle);
    RECT tree{};
    if (frame == nullptr || !CaptureDialogView(frame, capture, nullptr) ||
        !GetDialogViewRect(GetDlgItem(frame, IDC_SETTING_TREE), &tree))
        return nullptr;
    return Uniform(*capture, Inside(tree)) ? nullptr : frame;
}

void CheckPlaces(HWND frame, const DialogViewCapture& capture)
{
    for (const int id : kPlacedControls) {
        const RECT model = ModelRect(frame, id);
        RECT shown{};
        const std::string name = "control " + std::to_string(id);
        Check(GetDialogViewRect(GetDlgItem(frame, id), &shown), name + " shown");
        Check(Near(shown.left, model.left, 1) && Near(shown.top, model.top, 1), name + " at its place");
        Check(Near(shown.right - shown.left, model.right - model.left, 6) &&
                  Near(shown.bottom - shown.top, model.bottom - model.top, 6),
              name + " of its size");
        Check(!Uniform(capture, Inside(model)), name + " drawn");
    }
    // The sound page, opened first, fills the page area and shows its controls.
    const HWND page = ShownPage(frame);
    Check(page != nullptr && GetDialogTemplateId(page) == IDD_SOUND_PAGE, "the sound page is shown");
    if (page == nullptr)
        return;
    // The page takes the place of the template's page area, which leaves no control of its own.
    RECT area{97, 18, 97 + 226, 18 + 184};
    MapDialogRect(frame, &area);
    RECT shown{};
    Check(GetDialogViewRect(page, &shown), "the page shown");
    Check(Near(shown.left, area.left, 1) && Near(shown.top, area.top, 1) && Near(shown.right, area.right, 1) &&
              Near(shown.bottom, area.bottom, 1),
          "the page fills the page area");
    Check(!Uniform(capture, Inside(shown)), "the page's controls are drawn");
}

// Each tick of the modal loop: once the sheet is drawn, its places are checked
// and Cancel is clicked through the display.
void LookAtTheSheet(HWND, UINT, UINT_PTR timer, DWORD)
{
    static int tries = 0;
    DialogViewCapture capture;
    const HWND frame = DrawnSheet(&capture);
    if (frame == nullptr && ++tries < kShowTries)
        return;
    KillTimer(nullptr, timer);
    Check(frame != nullptr, "the sheet is drawn on the display");
    const HWND shown = FindWindowA(nullptr, kSheetTitle);
    if (frame != nullptr)
        CheckPlaces(frame, capture);
    Check(shown != nullptr && ClickDialogViewControl(GetDlgItem(shown, IDCANCEL)), "Cancel clicked");
}

[[noreturn]] void ShowTheSheet(const std::string& display)
{
    // A sheet that never takes the click would wait for ever.
    std::thread([] {
        Sleep(60000);
        std::fprintf(stderr, "the sheet did not end\n");
        std::_Exit(3);
    }).detach();
    if (!OpenDialogView(display.c_str()))
        std::exit(2);
    Check(ResetSystemSettings(), "settings at their defaults");
    g_SystemInf.SetConfirmEnabled(10, false);
    SetTimer(nullptr, 0, 20, LookAtTheSheet);
    // The "setting" run's form: no mixer, no sound device.
    Check(!RunSettingListProp(nullptr, nullptr, nullptr, true), "the click closes the sheet as cancelled");
    PumpDialogView();
    display_view_test::ExitWithChecks();
}

TEST(SettingSheetViewTest, TheSheetShowsOnAVirtualDisplayWithItsControlsWhereTheTemplatePutsThem)
{
    display_view_test::RunOnVirtualDisplay("the settings sheet's view", &ShowTheSheet);
}

}  // namespace
