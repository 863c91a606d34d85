/*
 * Builds three dialogs from in-memory templates, shows them through the dialog view on a virtual
 * display, and compares the captured pixels and control rectangles with what the window model
 * says. Each test hands a Show function to RunOnVirtualDisplay. That function opens the view,
 * registers its template, creates the dialog and pumps until a capture holds the awaited drawing,
 * for the view only moves on while it is pumped. The pixel checks come next, then the dialog is
 * destroyed, pumped once more and the process ends in ExitWithChecks. Clicks go the other way,
 * from the view into the dialog procedure, which leaves them in g_commands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Dialog/BitmapResources.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Dialog/DialogView.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/MessageBox.h"
#include "support/HeaderTool.h"
#include "support/DisplayViewTest.h"
#include "support/OwnerDrawnPixels.h"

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
// Positions and sizes are dialog units, scaled by the dialog's font, so the checks ask ModelRect
// for pixels instead of using these numbers. The edit field ends at 66 + 14 = 80 and OK starts at
// x 140, y 100; the bare area between them is tested too, so a new item must stay out of it.
constexpr DialogItemTemplate kItems[] = {
    {WC_STATICA, "日本語のラベル(&L) :", kLabel, 7, 7, 120, 10, kChild | SS_LEFT},
    {WC_BUTTONA, "押す(&P)", kPress, 7, 24, 60, 16, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTONA, "チェック(&C)", kCheck, 7, 48, 80, 12, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_EDITA, "テキスト", kEdit, 7, 66, 120, 14, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTONA, "OK", IDOK, 140, 100, 50, 16, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
constexpr DialogTemplate kTemplate{"表示の試験", WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 20,
                                   20, 200, 124, 9, "MS UI Gothic", kItems};

// Each entry is a whole wParam: control id in the low word, notification code in the high word.
std::vector<WPARAM> g_commands;

// Records commands but still answers FALSE, which leaves them to default handling. Nothing here
// closes the dialog, so whoever creates it must destroy it.
INT_PTR ViewProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND)
        g_commands.push_back(wParam);
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

using display_view_test::Check;
using display_view_test::ModelRect;
using display_view_test::Near;
using display_view_test::Uniform;

// Runs in a child process, so that GTK and the display it opened end with it.
[[noreturn]] void ShowTestDialog(const std::string& display, const std::string& picture)
{
    if (!OpenDialogView(display.c_str())) {
        std::fprintf(stderr, "the view did not open on %s\n", display.c_str());
        std::exit(2);
    }
    // Must come before the creation, which finds the template by this number.
    RegisterDialogTemplate(kViewTemplate, &kTemplate);
    const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kViewTemplate), nullptr, ViewProc, 0);
    Check(dialog != nullptr, "dialog made");
    DialogViewCapture capture;
    bool captured = false;
    // The first captures may fail or show one flat colour because nothing is painted yet. The
    // bound of 400 turns a view that never draws into a failed check instead of a hang.
    for (int i = 0; i < 400 && !captured; ++i) {
        PumpDialogView();
        // The order of the operands matters: Uniform is given the width and height that the
        // capture has just filled in.
        captured = CaptureDialogView(dialog, &capture, nullptr) && !Uniform(capture, RECT{0, 0, capture.width, capture.height});
    }
    Check(captured, "a picture of the dialog");
    if (captured) {
        // Taken again, this time with a path, so that the picture is written once and only after
        // something was drawn.
        CaptureDialogView(dialog, &capture, picture.c_str());
        RECT client;
        GetClientRect(dialog, &client);
        Check(capture.width == client.right && capture.height == client.bottom, "the picture has the client size");
        for (int id : {kLabel, kPress, kCheck, kEdit, IDOK}) {
            const RECT model = ModelRect(dialog, id);
            RECT shown{};
            Check(GetDialogViewRect(GetDlgItem(dialog, id), &shown), "control " + std::to_string(id) + " shown");
            // The corner is held to about a pixel, while the size below may differ by more, as a
            // toolkit's widgets bring their own minimum sizes.
            Check(Near(shown.left, model.left, 1) && Near(shown.top, model.top, 1),
                  "control " + std::to_string(id) + " at its place");
            Check(Near(shown.right - shown.left, model.right - model.left, 6) &&
                      Near(shown.bottom - shown.top, model.bottom - model.top, 6),
                  "control " + std::to_string(id) + " of its size");
            // Two pixels come off each side, so that a frame such as the edit field's WS_BORDER
            // cannot pass for drawn content.
            RECT inside = model;
            InflateRect(&inside, -2, -2);
            Check(!Uniform(capture, inside), "control " + std::to_string(id) + " drawn");
        }
        // Below the edit field and left of OK nothing is drawn.
        RECT empty{4, ModelRect(dialog, kEdit).bottom + 8, ModelRect(dialog, IDOK).left - 8, client.bottom - 4};
        // The margins of 8 and 4 pixels keep the tolerated shifts in size and place of the
        // neighbouring controls, and the dialog's edge, out of this area.
        Check(Uniform(capture, empty), "the empty area is plain");
    }
    // Commands sent while the dialog was made and shown must not count towards the click.
    g_commands.clear();
    Check(ClickDialogViewControl(GetDlgItem(dialog, kPress)), "click injected");
    for (int i = 0; i < 50 && g_commands.empty(); ++i)
        PumpDialogView();
    // BN_CLICKED is 0, so the expected wParam is simply 1201, the button's id.
    Check(g_commands.size() == 1 && g_commands[0] == MAKEWPARAM(kPress, BN_CLICKED), "the click arrives as WM_COMMAND");
    Check(ClickDialogViewControl(GetDlgItem(dialog, kCheck)), "check click injected");
    // BS_AUTOCHECKBOX flips its own state on a click, so ViewProc has no part in this. The state
    // is read from the control, not from the picture.
    for (int i = 0; i < 50 && IsDlgButtonChecked(dialog, kCheck) != BST_CHECKED; ++i)
        PumpDialogView();
    Check(IsDlgButtonChecked(dialog, kCheck) == BST_CHECKED, "the check box is ticked through the view");
    DestroyWindow(dialog);
    PumpDialogView();
    display_view_test::ExitWithChecks();
}

// The child on a virtual display, the picture it takes written to the temporary folder.
void RunOnVirtualDisplay(void (*child)(const std::string& display, const std::string& picture), const char* pictureName)
{
    const std::string picture = (std::filesystem::temp_directory_path() / pictureName).string();
    // The lambda holds child and picture by reference, so it may only run during this call. The
    // qualified name picks the helper, not this function.
    display_view_test::RunOnVirtualDisplay("the dialog view",
                                           [&](const std::string& display) { child(display, picture); });
    // A skip inside the helper returns from the helper alone, so it has to be asked for here; a
    // skipped test has no picture to name.
    if (!::testing::Test::IsSkipped())
        std::printf("picture of the dialog: %s\n", picture.c_str());
}

TEST(DialogViewTest, ATestDialogShowsOnAVirtualDisplayAndTakesAClick)
{
    RunOnVirtualDisplay(&ShowTestDialog, "hoshizue-dialog-view.png");
}

constexpr WORD kOwnerTemplate = 9402;
constexpr int kOwnerList = 1187;
constexpr int kOwnerButton = 1267;
constexpr int kReport = 1266;
// In pixels, unlike the template's sizes. It is both the answer to WM_MEASUREITEM and a factor in
// the expected item area.
constexpr int kOwnerItemHeight = 20;
constexpr DialogItemTemplate kOwnerItems[] = {
    {WC_LISTBOXA, "", kOwnerList, 7, 7, 100, 60, kChild | WS_TABSTOP | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED},
    {WC_BUTTONA, "", kOwnerButton, 120, 7, 40, 20, kChild | WS_TABSTOP | BS_OWNERDRAW},
    {WC_LISTVIEWA, "", kReport, 7, 75, 150, 40, kChild | WS_BORDER | LVS_REPORT | LVS_SINGLESEL},
};
constexpr DialogTemplate kOwnerDialog{"オーナー描画", WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                                      0, 20, 20, 170, 124, 9, "MS UI Gothic", kOwnerItems};
// The three fills must differ from one another and from the text colour, since the checks tell the
// drawings apart by exact pixel value.
constexpr COLORREF kItemColour = RGB(0, 160, 80);
constexpr COLORREF kSelectedColour = RGB(200, 40, 40);
constexpr COLORREF kButtonColour = RGB(40, 40, 200);

void AddHeaderTips(HWND dialog)
{
    const HWND report = GetDlgItem(dialog, kReport);
    // Static, so that the text outlives this call, and writable arrays because the structures take
    // non-const char pointers.
    static char titles[2][8] = {"名前", "色"};
    static char tips[2][32] = {"話者の名前", "文字の色"};
    for (int i = 0; i < 2; ++i) {
        // The mask names only text and width, so the alignment value is not read.
        LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, LVCFMT_LEFT, 70, titles[i], 0, 0};
        SendMessageA(report, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    const HWND header = reinterpret_cast<HWND>(SendMessageA(report, LVM_GETHEADER, 0, 0));
    // The dialog is the owner of this popup, and the handle is not kept after the tools are added.
    const HWND tipWindow = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dialog,
                                           nullptr, nullptr, nullptr);
    for (int i = 0; i < 2; ++i) {
        TOOLINFOA tool = HeaderColumnTool(header, i, tips[i]);
        SendMessageA(tipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Items fill their rectangle, the selected one in its own colour, and carry a line of text.
INT_PTR OwnerViewProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The list has no LBS_HASSTRINGS, so LB_ADDSTRING stores these numbers as item data
        // instead of reading them as string pointers.
        for (const LPARAM data : {LPARAM{1}, LPARAM{2}})
            SendDlgItemMessageA(dialog, kOwnerList, LB_ADDSTRING, 0, data);
        // Index 1 is the second item, so both must have been added first.
        SendDlgItemMessageA(dialog, kOwnerList, LB_SETCURSEL, 1, 0);
        AddHeaderTips(dialog);
        return TRUE;
    }
    // Relies on nothing that WM_INITDIALOG sets up, so it does not matter which of the two arrives
    // first.
    if (message == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kOwnerItemHeight;
        return TRUE;
    }
    if (message != WM_DRAWITEM)
        return FALSE;
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The control type is tested before the state: a pressed button also carries ODS_SELECTED and
    // would otherwise take the selected item's colour.
    const COLORREF colour = item->CtlType == ODT_BUTTON               ? kButtonColour
                            : (item->itemState & ODS_SELECTED) != 0 ? kSelectedColour
                                                                    : kItemColour;
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(item->hDC, &item->rcItem, brush);
    // A new brush is made for every draw message, so each one has to be deleted here.
    DeleteObject(brush);
    // With an opaque background the text cell would cover part of the fill and lower the pixel
    // counts.
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
    // The length counts bytes: this one character takes two in Shift-JIS.
    TextOutA(item->hDC, item->rcItem.left + 1, item->rcItem.top + 1, "空", 2);
    return TRUE;
}

// Counts exact matches only, so blended glyph edges belong to no colour. The rectangle's right and
// bottom are exclusive and it is clipped to the picture: left -3 and right 5 on a picture 4 wide
// visits x 0 to 3. Rows lie one after another, so x 3, y 2 at width 10 is pixel 23.
int CountIn(const DialogViewCapture& capture, const RECT& rect, COLORREF colour)
{
    int count = 0;
    for (LONG y = std::max(rect.top, LONG{0}); y < std::min(rect.bottom, static_cast<LONG>(capture.height)); ++y) {
        for (LONG x = std::max(rect.left, LONG{0}); x < std::min(rect.right, static_cast<LONG>(capture.width)); ++x)
            count += capture.pixels[static_cast<size_t>(y) * static_cast<size_t>(capture.width) + static_cast<size_t>(x)] ==
                     AsPixel(colour);
    }
    return count;
}

[[noreturn]] void ShowOwnerDrawnDialog(const std::string& display, const std::string& picture)
{
    if (!OpenDialogView(display.c_str()))
        std::exit(2);
    RegisterDialogTemplate(kOwnerTemplate, &kOwnerDialog);
    const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kOwnerTemplate), nullptr, OwnerViewProc, 0);
    Check(dialog != nullptr, "dialog made");
    const HWND list = GetDlgItem(dialog, kOwnerList);
    DialogViewCapture capture;
    RECT listRect{};
    bool drawn = false;
    // Waits for the selected item's colour, not just any drawing, because the frame may show
    // before the owner has painted.
    for (int i = 0; i < 400 && !drawn; ++i) {
        PumpDialogView();
        drawn = CaptureDialogView(dialog, &capture, nullptr) && GetDialogViewRect(list, &listRect) &&
                CountIn(capture, listRect, kSelectedColour) > 0;
    }
    Check(drawn, "the owner-drawn list shows on the display");
    if (drawn) {
        CaptureDialogView(dialog, &capture, picture.c_str());
        RECT client{};
        GetClientRect(list, &client);
        // Each item is the list's client width by its item height, less the glyph's pixels.
        const int itemArea = client.right * kOwnerItemHeight;
        const int plain = CountIn(capture, listRect, kItemColour);
        const int selected = CountIn(capture, listRect, kSelectedColour);
        // With a client width of 150 the area is 150 * 20 = 3000, so more than 2250 and at most
        // 3000 pixels must match. The lower bound leaves room for the glyph; the upper one catches
        // a fill that spills over or is used for both items.
        Check(plain > itemArea * 3 / 4 && plain <= itemArea, "item 0 drawn whole: " + std::to_string(plain));
        Check(selected > itemArea * 3 / 4 && selected <= itemArea, "item 1 drawn as selected: " + std::to_string(selected));
        Check(CountIn(capture, listRect, GetSysColor(COLOR_HIGHLIGHTTEXT)) > 10, "the items' text is drawn");
        RECT buttonRect{};
        Check(GetDialogViewRect(GetDlgItem(dialog, kOwnerButton), &buttonRect), "button shown");
        RECT buttonClient{};
        GetClientRect(GetDlgItem(dialog, kOwnerButton), &buttonClient);
        Check(CountIn(capture, buttonRect, kButtonColour) > buttonClient.right * buttonClient.bottom * 3 / 4,
              "the owner-drawn button shows its drawing");
    }
    std::string tip;
    // The tip is expected in UTF-8, while AddHeaderTips passed text in the narrow literal
    // encoding, hence the u8 literal and its cast.
    Check(GetDialogViewHeaderTip(GetDlgItem(dialog, kReport), 1, &tip) && tip == reinterpret_cast<const char*>(u8"文字の色"),
          "the second column's header shows its tip: " + tip);
    Check(GetDialogViewHeaderTip(GetDlgItem(dialog, kReport), 0, &tip) && tip == reinterpret_cast<const char*>(u8"話者の名前"),
          "the first column's header shows its tip: " + tip);
    DestroyWindow(dialog);
    PumpDialogView();
    display_view_test::ExitWithChecks();
}

TEST(DialogViewTest, OwnerDrawnItemsShowTheirOwnersDrawing)
{
    RunOnVirtualDisplay(&ShowOwnerDrawnDialog, "hoshizue-owner-drawn.png");
}

constexpr WORD kBootLikeTemplate = 9403;
constexpr WORD kBannerBitmap = 9404;
constexpr int kBanner = 1301;
constexpr int kTnl = 1188;
constexpr int kMipMap = 1191;
constexpr int kLongLabel = 1287;
constexpr COLORREF kBannerColour = RGB(30, 60, 140);
// Pixels, and not the shape of the 40 by 60 unit rectangle in the template: the picture has to
// appear at its own size.
constexpr int kBannerWidth = 60;
constexpr int kBannerHeight = 90;

// A single colour lets the test demand an exact count of 60 * 90 = 5400 pixels.
OwnerDrawnPicture MakeBanner()
{
    return OwnerDrawnPicture{kBannerWidth, kBannerHeight,
                             std::vector<DWORD>(static_cast<size_t>(kBannerWidth) * kBannerHeight, AsPixel(kBannerColour))};
}

// The boot dialog's two switches side by side, a label longer than its
// rectangle and a picture static, in the boot dialog's font.
const DialogItemTemplate kBootLikeItems[] = {
    {WC_STATICA, MAKEINTRESOURCEA(kBannerBitmap), kBanner, 5, 5, 40, 60, kChild | SS_BITMAP},
    {WC_STATICA, "スクリーンモード(&S)", kLongLabel, 50, 10, 40, 8, kChild},
    {WC_BUTTONA, "HardwareT&&Lを使用する(&H)", kTnl, 50, 30, 94, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTONA, "ミップマップを使用する(&M)", kMipMap, 164, 30, 81, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
};
// Const and not constexpr, like its items, because the banner's title is a number cast to a
// pointer, which no constant expression allows. The first switch ends at 50 + 94 = 144 and the
// second spans 164 to 245 of 256 units, which is all the slack their texts have.
const DialogTemplate kBootLikeDialog{"起動設定", WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                                     0, 20, 20, 256, 80, 9, "MS UI Gothic", kBootLikeItems};

[[noreturn]] void ShowBootLikeDialog(const std::string& display, const std::string& picture)
{
    if (!OpenDialogView(display.c_str()))
        std::exit(2);
    RegisterDialogTemplate(kBootLikeTemplate, &kBootLikeDialog);
    // Registered before the dialog is created, as the picture static names its bitmap only by this
    // number.
    RegisterBitmapResource(kBannerBitmap, &MakeBanner);
    const HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kBootLikeTemplate), nullptr, ViewProc, 0);
    Check(dialog != nullptr, "dialog made");
    DialogViewCapture capture;
    RECT banner{};
    bool drawn = false;
    for (int i = 0; i < 400 && !drawn; ++i) {
        PumpDialogView();
        drawn = CaptureDialogView(dialog, &capture, nullptr) && GetDialogViewRect(GetDlgItem(dialog, kBanner), &banner) &&
                CountIn(capture, banner, kBannerColour) > 0;
    }
    Check(drawn, "the banner shows on the display");
    if (drawn) {
        CaptureDialogView(dialog, &capture, picture.c_str());
        // Counted inside the rectangle the view reports, so both the control's shown size and the
        // picture must be whole.
        Check(CountIn(capture, banner, kBannerColour) == kBannerWidth * kBannerHeight,
              "the banner drawn whole at its size: " + std::to_string(CountIn(capture, banner, kBannerColour)));
        RECT tnl{};
        RECT mipMap{};
        RECT label{};
        Check(GetDialogViewRect(GetDlgItem(dialog, kTnl), &tnl) && GetDialogViewRect(GetDlgItem(dialog, kMipMap), &mipMap) &&
                  GetDialogViewRect(GetDlgItem(dialog, kLongLabel), &label),
              "the switches and the label shown");
        // The right edge is exclusive, so equal values mean the two touch without overlapping.
        Check(tnl.right <= mipMap.left, "the first switch's text ends before the second: " + std::to_string(tnl.right) +
                                            " " + std::to_string(mipMap.left));
        Check(mipMap.right <= capture.width, "the second switch's text ends inside the dialog");
        const RECT model = ModelRect(dialog, kLongLabel);
        // Four pixels of slack is less than a line of text, so a label wrapped onto a second line
        // fails.
        Check(label.bottom - label.top <= model.bottom - model.top + 4, "the label keeps to its one line");
        // Looks only at the strip between the template's right edge and the shown one, where there
        // is drawing only if the text was not clipped.
        Check(!Uniform(capture, RECT{model.right, label.top, label.right, label.bottom}), "the label runs on past its rectangle");
    }
    DestroyWindow(dialog);
    PumpDialogView();
    display_view_test::ExitWithChecks();
}

TEST(DialogViewTest, TheBootDialogsSwitchesAndLabelsReadWholeAndItsBannerShows)
{
    RunOnVirtualDisplay(&ShowBootLikeDialog, "hoshizue-boot-like.png");
}

}  // namespace
