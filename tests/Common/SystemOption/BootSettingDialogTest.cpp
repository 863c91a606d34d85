/*
 * Runs the start-up device dialog through ShowBootSettingDialog against a fake Direct3D 9 whose
 * adapters, caps and answers each test can bend. The fixture prepares one good adapter and a boot
 * record that matches it, and Show hands a driver to the modal dialog, so a test's clicks and list
 * checks run while the dialog is open. Results are then read from the shared boot record, the
 * centre, g_SystemInf, the recorded reports and the message boxes. CheckMinimumCaps is tested
 * apart from the dialog, one shortfall at a time. The last test measures the laid-out controls and
 * samples the banner's pixels.
 */
#include "Common/SystemOption/BootSettingDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Common/SaveControl/SystemInfFile.h"
#include "Common/SystemOption/BootBanner.h"
#include "Platform/Dialog/StaticControl.h"
#include "Platform/Dialog/UserInput.h"
#include "Platform/Gdi/DesktopDC.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/TextMetrics.h"
#include "Platform/Text/Text.h"
#include "support/FakeDirect3D9.h"
#include "support/SettingSheetTest.h"

namespace {

// Reported when the record that starts the game is the stored one; kNew is reported as soon as one
// stored value had to be replaced, even if the user changed nothing.
constexpr char kSame[] = "前回と同じ設定を選択しました。\n";
constexpr char kNew[] = "新しい設定を選択しました。\n";
constexpr char kCannotStart[] = "指定されたモードで起動することはできません。";
constexpr char kSettingsName[] = "HoshizueTrialSys.bin";
constexpr DWORD kLinearFilter = D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR;

// Only the first field varies, so two results are equal exactly when their data1 is equal; the
// tests use that to tell adapters apart.
GUID Guid(DWORD data1)
{
    return GUID{data1, 0x4242, 0x4343, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// Caps that pass every minimum, with linear filtering.
D3DCAPS9 GoodCaps(D3DDEVTYPE type)
{
    // Fields not set below stay 0. DevCaps is one of them, so hardware transform and lighting is
    // absent unless a test adds it.
    D3DCAPS9 caps{};
    caps.DeviceType = type;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_BLENDOP;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 2048;
    caps.MaxTextureBlendStages = 8;
    caps.MaxStreams = 16;
    caps.MaxStreamStride = 256;
    caps.NumSimultaneousRTs = 1;
    caps.DevCaps2 = D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES;
    caps.TextureFilterCaps = kLinearFilter;
    return caps;
}

// A HAL adapter on a 32-bit desktop with 32- and 16-bit full-screen modes;
// A8R8G8B8 textures render on 32-bit screens and A4R4G4B4 on every one.
FakeAdapter Adapter(DWORD guid, const char* description)
{
    FakeAdapter adapter;
    std::strcpy(adapter.identifier.Description, description);
    adapter.identifier.DeviceIdentifier = Guid(guid);
    // The 32-bit mode goes in first, yet the dialog is expected to list 16 bit before 32 bit, so
    // the list order does not come from this order.
    for (const D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        adapter.modes.push_back({800, 600, 60, format});
    adapter.convertible = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    adapter.caps[D3DDEVTYPE_HAL] = GoodCaps(D3DDEVTYPE_HAL);
    // Answers for both device types alike. The screen format decides about A8R8G8B8 only, which is
    // what lets a change of screen mode shorten the texture format list.
    adapter.formatCheck = [](D3DDEVTYPE, D3DFORMAT screen, DWORD usage, D3DRESOURCETYPE, D3DFORMAT format) {
        if (usage != D3DUSAGE_RENDERTARGET)
            return false;
        return format == D3DFMT_A4R4G4B4 || (format == D3DFMT_A8R8G8B8 && screen == D3DFMT_X8R8G8B8);
    };
    return adapter;
}

// The width of a control's text in its font as a label draws it: "&&" is one "&", a lone "&" marks the next character.
int TextWidth(HWND control)
{
    char text[128] = {};
    GetWindowTextA(control, text, sizeof text);
    // A memory DC is enough, as nothing is drawn; the control's own font has to be selected first,
    // or the widths would be those of the DC's default font.
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    int width = 0;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        // The increment inside the condition steps over the marker. For "A&&B" it moves from the
        // first "&" to the second, which is then measured as a character; for "A&B" it moves to
        // "B". A "&" at the very end ends the loop before the terminator is measured.
        if (text[i] == '&' && text[++i] == '\0')
            break;
        // The cast to BYTE matters where char is signed: a Japanese lead byte such as 0x83 would
        // otherwise become a huge UINT.
        UINT code = static_cast<BYTE>(text[i]);
        // A lead byte and its trail byte form one code, so 0x83 0x41 is measured as 0x8341. A lead
        // byte with nothing after it is measured alone, which keeps the index from passing the
        // terminator.
        if (IsDBCSLeadByte(static_cast<BYTE>(code)) && text[i + 1] != '\0')
            code = code << 8 | static_cast<BYTE>(text[++i]);
        ABC widths{};
        GetCharABCWidthsA(dc, code, code, &widths);
        // The A and C parts can be negative where a glyph overhangs its cell. The B part is
        // unsigned, so it is cast to keep the sum signed.
        width += widths.abcA + static_cast<int>(widths.abcB) + widths.abcC;
    }
    DeleteDC(dc);
    return width;
}

// The control's rectangle in its parent's client coordinates. The RECT is passed as two points, so
// both corners are moved from screen to client space.
RECT PlaceOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Where the next shown control to the right on the same row begins; the client's right edge without one.
LONG RightLimitOf(HWND control)
{
    const HWND dialog = GetParent(control);
    const RECT place = PlaceOf(control);
    RECT client{};
    GetClientRect(dialog, &client);
    LONG limit = client.right;
    // Walks all the dialog's child windows, hidden ones included, and keeps the smallest left edge
    // that qualifies. A neighbour shares the row if its top differs by less than this control's
    // height: with a control from 20 to 32, a top of 31 counts and one of 32 does not.
    for (HWND other = GetWindow(dialog, GW_CHILD); other != nullptr; other = GetWindow(other, GW_HWNDNEXT)) {
        const RECT beside = PlaceOf(other);
        // By their tops: a drop-down list's rectangle reaches down over its dropped list.
        if (other != control && IsWindowVisible(other) && beside.left > place.left &&
            std::abs(beside.top - place.top) < place.bottom - place.top)
            limit = std::min(limit, beside.left);
    }
    return limit;
}

// Holds everything that ShowBootSettingDialog reads or fills. Tests change these members before
// Show, or from inside the driver while the dialog runs.
class BootSettingDialogTest : public SettingSheetTest {
protected:
    void SetUp() override
    {
        SettingSheetTest::SetUp();
        direct3d.adapters.push_back(Adapter(1, "first adapter"));
        // The answer is read at each call and not when the lambda is made, so a driver can change
        // deviceTypeAnswer while the dialog is open and the next check sees it.
        direct3d.deviceTypeCheck = [this](UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) {
            checkedAdapters.push_back(adapter);
            return deviceTypeAnswer;
        };
        // The record is filled from the settings first and then overwritten with values that the
        // fake adapter offers. In the other order the settings would replace them.
        GetBootRecordFromSettings(g_SystemInf, false, &boot);
        boot.DeviceIdentifier = Guid(1);
        boot.DeviceType = D3DDEVTYPE_HAL;
        // 0 stands for the window, the first entry of the screen mode list; a full-screen choice
        // holds its D3DFORMAT instead.
        boot.ScreenFormat = 0;
        boot.TextureFormat = D3DFMT_A8R8G8B8;
        boot.TextureFilter = 1;
    }

    // Runs the dialog; the driver sees it only when it is shown.
    bool Show(std::function<void(HWND dialog)> driver)
    {
        // The driver is called for every modal dialog, so other templates are passed over here. A
        // test that must also operate a second dialog installs its own driver.
        SetModalDialogDriver([this, driver](HWND dialog, WORD templateId) {
            if (templateId != IDD_BOOT_SETTING)
                return;
            // Set only here and never cleared by Show, so a test that calls Show twice has to
            // reset it in between.
            shown = true;
            driver(dialog);
        });
        return ShowBootSettingDialog(reinterpret_cast<HINSTANCE>(1), window.handle, &direct3d, &boot, &devices, centre);
    }

    // The texts of a combo box in list order, so that a test can compare the whole list at once.
    static std::vector<std::string> Items(HWND dialog, int list)
    {
        std::vector<std::string> items;
        const auto count = static_cast<int>(SendDlgItemMessageA(dialog, list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[128] = {};
            SendDlgItemMessageA(dialog, list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.emplace_back(text);
        }
        return items;
    }
    // Gives the value attached to the selected item, not its index. For the lists of formats that
    // is the D3DFORMAT, so a check still holds when the item moves to another position.
    static LRESULT Selected(HWND dialog, int list)
    {
        const LRESULT selected = SendDlgItemMessageA(dialog, list, CB_GETCURSEL, 0, 0);
        return SendDlgItemMessageA(dialog, list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

    FakeDirect3D9 direct3d;
    HRESULT deviceTypeAnswer = D3D_OK;
    std::vector<UINT> checkedAdapters;
    CDeviceInfoList devices;
    BootSetting boot{};
    int centre[2] = {-1, -1};
    bool shown = false;
};

// With the dialog switched off and a stored choice that is still offered and passes the device
// check, start-up goes on without a window and leaves both the record and the switch as they were.
TEST_F(BootSettingDialogTest, AValidStoredChoiceStartsWithoutTheDialogWhenItIsNotWanted)
{
    g_SystemInf.SetBootDialogEnabled(false);
    EXPECT_TRUE(Show([](HWND) {}));
    EXPECT_FALSE(shown);
    EXPECT_EQ(reports.Count(kSame, REPORT_INFO), 1u);
    EXPECT_EQ(boot.AdapterID, 0u);
    EXPECT_EQ(boot.ScreenFormat, 0u);
    EXPECT_EQ(boot.TextureFormat, static_cast<DWORD>(D3DFMT_A8R8G8B8));
    EXPECT_TRUE(boot.DeviceIdentifier == Guid(1));
    EXPECT_FALSE(g_SystemInf.IsBootDialogEnabled());
}

TEST_F(BootSettingDialogTest, ShownByRequestTheBoxOfNextTimeTurnsTheDialogOff)
{
    g_SystemInf.SetBootDialogEnabled(true);
    boot.TextureFilter = 5;  // no longer offered
    EXPECT_TRUE(Show([](HWND dialog) {
        EXPECT_EQ(Items(dialog, IDC_BOOT_SCREEN_MODE),
                  (std::vector<std::string>{"ウィンドウ", "フルスクリーン 16 bit (R5G6B5)", "フルスクリーン 32 bit (X8R8G8B8)"}));
        EXPECT_EQ(Items(dialog, IDC_BOOT_FILTER), (std::vector<std::string>{"バイリニア"}));
        // With a single adapter there is nothing to choose, so the device list is disabled.
        EXPECT_FALSE(Enabled(dialog, IDC_BOOT_DEVICE));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_BOOT_VSYNC)));
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDC_BOOT_HIDE_NEXT_TIME)));
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    }));
    EXPECT_TRUE(shown);
    // The filter 5 was replaced by 1, the only one offered, and that alone makes the choice a new
    // one.
    EXPECT_EQ(reports.Count(kNew, REPORT_INFO), 1u);
    EXPECT_EQ(boot.TextureFilter, 1u);
    EXPECT_FALSE(g_SystemInf.IsBootDialogEnabled());
}

// The device check fails before any dialog is open, so the warning is already recorded and the
// dialog switched back on by the time the driver runs.
TEST_F(BootSettingDialogTest, AChoiceThatFailsOnAnAutomaticStartKeepsTheDialogOpenAndWanted)
{
    g_SystemInf.SetBootDialogEnabled(false);
    deviceTypeAnswer = D3DERR_NOTAVAILABLE;
    EXPECT_TRUE(Show([this](HWND dialog) {
        EXPECT_TRUE(boxes->Shown(kCannotStart));
        EXPECT_TRUE(g_SystemInf.IsBootDialogEnabled());
        // From here the device check passes, so the click on OK below can end the dialog with
        // success.
        deviceTypeAnswer = D3D_OK;
        // Not shown by request: the box of next time leaves the setting as it is.
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDC_BOOT_HIDE_NEXT_TIME)));
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    }));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(g_SystemInf.IsBootDialogEnabled());
}

TEST_F(BootSettingDialogTest, AFailedCheckOnOkWarnsAndLeavesTheDialogOpenUntilItEnds)
{
    g_SystemInf.SetBootDialogEnabled(true);
    deviceTypeAnswer = D3DERR_NOTAVAILABLE;
    EXPECT_FALSE(Show([this](HWND dialog) {
        // Drops any box shown earlier, so that the count of one below belongs to the click on OK
        // alone.
        boxes->boxes.clear();
        // Switched off on purpose: only then does finding it on again after OK prove that the
        // failed check turned it on.
        g_SystemInf.SetBootDialogEnabled(false);
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
        ASSERT_EQ(boxes->boxes.size(), 1u);
        EXPECT_EQ(boxes->boxes[0].text, kCannotStart);
        EXPECT_EQ(boxes->boxes[0].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
        EXPECT_TRUE(g_SystemInf.IsBootDialogEnabled());
        EXPECT_FALSE(IsDialogEnded(dialog));
        // The refused OK left the dialog running, so it takes this cancel to end it, and Show
        // returns false.
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDCANCEL)));
    }));
    EXPECT_EQ(reports.Count("error"), 0u);
}

// The stored window mode is not in the list here, so the first full-screen entry, 16 bit, takes
// its place. The record has therefore changed and is reported as new although the user was not
// asked.
TEST_F(BootSettingDialogTest, ADesktopThatCannotHoldTheWindowOffersFullScreenOnly)
{
    boot.FullScreenOnly = true;
    g_SystemInf.SetBootDialogEnabled(false);
    EXPECT_TRUE(Show([](HWND) {}));
    EXPECT_EQ(boot.ScreenFormat, static_cast<DWORD>(D3DFMT_R5G6B5));
    EXPECT_EQ(reports.Count(kNew, REPORT_INFO), 1u);
}

// Each changed list refreshes the lists after it; a value they still offer
// stays chosen, else the first item.
TEST_F(BootSettingDialogTest, TheListsCascadeAndOkFollowsTheCheck)
{
    g_SystemInf.SetBootDialogEnabled(true);
    boot.ScreenFormat = D3DFMT_X8R8G8B8;
    EXPECT_FALSE(Show([](HWND dialog) {
        const HWND screen = GetDlgItem(dialog, IDC_BOOT_SCREEN_MODE);
        const HWND depth = GetDlgItem(dialog, IDC_BOOT_COLOR_DEPTH);
        EXPECT_EQ(Items(dialog, IDC_BOOT_COLOR_DEPTH), (std::vector<std::string>{"16 bit (A4R4G4B4)", "32 bit (A8R8G8B8)"}));
        EXPECT_EQ(Selected(dialog, IDC_BOOT_COLOR_DEPTH), D3DFMT_A8R8G8B8);
        // A failed ASSERT returns from the driver only, not from the test; the rest of the driver,
        // with its closing click, is then skipped.
        ASSERT_TRUE(UserSelect(screen, 1));  // 16-bit screen: A8R8G8B8 is gone
        EXPECT_EQ(Items(dialog, IDC_BOOT_COLOR_DEPTH), (std::vector<std::string>{"16 bit (A4R4G4B4)"}));
        EXPECT_EQ(Selected(dialog, IDC_BOOT_COLOR_DEPTH), D3DFMT_A4R4G4B4);
        EXPECT_TRUE(Enabled(dialog, IDOK));
        ASSERT_TRUE(UserSelect(screen, 2));  // the kept A4R4G4B4 stays chosen
        EXPECT_EQ(Selected(dialog, IDC_BOOT_COLOR_DEPTH), D3DFMT_A4R4G4B4);
        EXPECT_EQ(Selected(dialog, IDC_BOOT_FILTER), 1);
        ASSERT_TRUE(UserSelect(depth, 1));
        EXPECT_EQ(Selected(dialog, IDC_BOOT_COLOR_DEPTH), D3DFMT_A8R8G8B8);
        // A change in the texture format list leaves the lists before it alone, so the screen mode
        // is still the 32-bit one.
        EXPECT_EQ(Selected(dialog, IDC_BOOT_SCREEN_MODE), D3DFMT_X8R8G8B8);
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDCANCEL)));
    }));
}

// An empty list shows one placeholder item and is disabled. For texture formats this also blocks
// OK, while a missing filter is stored as 0 and the game can still start.
TEST_F(BootSettingDialogTest, ATypeWithoutTextureFormatsDisablesOkButOneWithoutFiltersDoesNot)
{
    g_SystemInf.SetBootDialogEnabled(true);
    FakeAdapter& adapter = direct3d.adapters[0];
    adapter.caps[D3DDEVTYPE_HAL].TextureFilterCaps = 0;
    // Leaves A8R8G8B8 on 32-bit screens as the only format, so the 16-bit full-screen mode has
    // none at all, while the window on the 32-bit desktop still has one.
    adapter.formatCheck = [](D3DDEVTYPE, D3DFORMAT screen, DWORD usage, D3DRESOURCETYPE, D3DFORMAT format) {
        return usage == D3DUSAGE_RENDERTARGET && format == D3DFMT_A8R8G8B8 && screen == D3DFMT_X8R8G8B8;
    };
    EXPECT_FALSE(Show([](HWND dialog) {
        EXPECT_EQ(Items(dialog, IDC_BOOT_FILTER), (std::vector<std::string>{"選択不可"}));
        EXPECT_FALSE(Enabled(dialog, IDC_BOOT_FILTER));
        EXPECT_EQ(Selected(dialog, IDC_BOOT_FILTER), 0);
        EXPECT_TRUE(Enabled(dialog, IDOK));
        ASSERT_TRUE(UserSelect(GetDlgItem(dialog, IDC_BOOT_SCREEN_MODE), 1));
        EXPECT_EQ(Items(dialog, IDC_BOOT_COLOR_DEPTH), (std::vector<std::string>{"選択不可"}));
        EXPECT_FALSE(Enabled(dialog, IDC_BOOT_COLOR_DEPTH));
        EXPECT_FALSE(Enabled(dialog, IDOK));
        // Going back to the window refills the format list, which must also undo both disabled
        // states.
        ASSERT_TRUE(UserSelect(GetDlgItem(dialog, IDC_BOOT_SCREEN_MODE), 0));
        EXPECT_TRUE(Enabled(dialog, IDC_BOOT_COLOR_DEPTH));
        EXPECT_TRUE(Enabled(dialog, IDOK));
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDCANCEL)));
    }));
}

TEST_F(BootSettingDialogTest, SwitchingToRefClearsHardwareTnL)
{
    g_SystemInf.SetBootDialogEnabled(true);
    FakeAdapter& adapter = direct3d.adapters[0];
    adapter.caps[D3DDEVTYPE_HAL].DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    // Giving the adapter caps for REF is what brings that type into the list. They come without
    // the hardware transform and lighting bit, unlike the HAL caps above.
    adapter.caps[D3DDEVTYPE_REF] = GoodCaps(D3DDEVTYPE_REF);
    boot.HardwareTnL = 1;
    EXPECT_FALSE(Show([](HWND dialog) {
        EXPECT_EQ(Items(dialog, IDC_BOOT_DEVICE_TYPE), (std::vector<std::string>{"HAL", "REF"}));
        EXPECT_TRUE(Checked(dialog, IDC_BOOT_HARDWARE_TNL));
        EXPECT_TRUE(Enabled(dialog, IDC_BOOT_HARDWARE_TNL));
        ASSERT_TRUE(UserSelect(GetDlgItem(dialog, IDC_BOOT_DEVICE_TYPE), 1));
        // The stored 1 had ticked the box; it must be cleared as well as disabled, or the choice
        // would survive for a type that cannot do it.
        EXPECT_FALSE(Checked(dialog, IDC_BOOT_HARDWARE_TNL));
        EXPECT_FALSE(Enabled(dialog, IDC_BOOT_HARDWARE_TNL));
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDCANCEL)));
    }));
}

TEST_F(BootSettingDialogTest, OkGivesTheCentreOfTheNormalRectangleHalvesRoundedUp)
{
    g_SystemInf.SetBootDialogEnabled(true);
    EXPECT_TRUE(Show([](HWND dialog) {
        // The odd sizes make both halves show. Across, 100 to 751 has its middle at 425.5, which
        // gives 426; down, 50 to 483 has it at 266.5, which gives 267.
        MoveWindow(dialog, 100, 50, 651, 433, FALSE);
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    }));
    EXPECT_EQ(centre[0], 426);
    EXPECT_EQ(centre[1], 267);
}

// The stored adapter is found by its identifier, and the index in the record follows from that.
// Its modes differ from those of the first adapter, so the screen mode list shows which of the two
// was used.
TEST_F(BootSettingDialogTest, TheStoredAdapterIsTheOneListedCheckedAndRecorded)
{
    direct3d.adapters.push_back(Adapter(2, "second adapter"));
    direct3d.adapters[1].modes = {{800, 600, 60, D3DFMT_X8R8G8B8}};
    boot.DeviceIdentifier = Guid(2);
    g_SystemInf.SetBootDialogEnabled(true);
    EXPECT_TRUE(Show([](HWND dialog) {
        EXPECT_EQ(Items(dialog, IDC_BOOT_DEVICE), (std::vector<std::string>{"first adapter", "second adapter"}));
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_BOOT_DEVICE, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(Items(dialog, IDC_BOOT_SCREEN_MODE),
                  (std::vector<std::string>{"ウィンドウ", "フルスクリーン 32 bit (X8R8G8B8)"}));
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    }));
    EXPECT_EQ(reports.Count(kSame, REPORT_INFO), 1u);
    EXPECT_EQ(boot.AdapterID, 1u);
    EXPECT_TRUE(boot.DeviceIdentifier == Guid(2));
    // Without this the loop below would pass even if no device check had been made.
    ASSERT_FALSE(checkedAdapters.empty());
    for (const UINT adapter : checkedAdapters)
        EXPECT_EQ(adapter, 1u);
}

// Cancelling ends start-up without a message box. If no device is usable the dialog does not open
// at all, and a box gives the reason.
TEST_F(BootSettingDialogTest, EndingOrAnEmptySurveyEndsStartUpQuietly)
{
    g_SystemInf.SetBootDialogEnabled(true);
    EXPECT_FALSE(Show([](HWND dialog) { EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDCANCEL))); }));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes->boxes.empty());

    shown = false;
    // Having no streams is one of the shortfalls that reject a device, and this is the only device
    // of the only adapter.
    direct3d.adapters[0].caps[D3DDEVTYPE_HAL].MaxStreams = 0;
    EXPECT_FALSE(Show([](HWND) {}));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(boxes->Shown("利用可能な３Ｄデバイスが無いためゲームを起動することができません。"));
}

TEST_F(BootSettingDialogTest, TheSettingsButtonRunsTheSheetAndComesBack)
{
    g_SystemInf.SetBootDialogEnabled(true);
    g_SystemInf.SetConfirmEnabled(9, false);
    bool sheetShown = false;
    // The two dialogs nest: the click on the settings button opens the sheet, so this driver is
    // entered a second time with the sheet's template before that click returns. sheetShown can
    // therefore be checked right after it.
    SetModalDialogDriver([&](HWND dialog, WORD templateId) {
        if (templateId == IDD_SETTING_SHEET) {
            sheetShown = true;
            EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
            return;
        }
        if (templateId != IDD_BOOT_SETTING)
            return;
        EXPECT_TRUE(saves.ReadBytes(kSettingsName).empty());
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDC_BOOT_SETTINGS)));
        EXPECT_TRUE(sheetShown);
        // The settings file was empty before the sheet and is filled after its OK, while the
        // start-up dialog is still open; so it is the sheet that writes it.
        EXPECT_FALSE(saves.ReadBytes(kSettingsName).empty());
        EXPECT_FALSE(IsDialogEnded(dialog));
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
    });
    EXPECT_TRUE(ShowBootSettingDialog(reinterpret_cast<HINSTANCE>(1), window.handle, &direct3d, &boot, &devices, centre));
}

// Each case spoils a single field of otherwise good caps. A marked case must make the check return
// false, the others are only logged; 1023 and 127 lie just below their limits of 1024 and 128.
TEST(CheckMinimumCaps, LogsEveryShortfallAndRejectsOnlyTheMarkedOnes)
{
    struct Case {
        void (*spoil)(D3DCAPS9& caps);
        const char* text;
        bool rejects;
    };
    const Case cases[] = {
        {[](D3DCAPS9& c) { c.PrimitiveMiscCaps = 0; }, "no support : D3DPMISCCAPS_BLENDOP", true},
        {[](D3DCAPS9& c) { c.MaxTextureWidth = 1023; }, "no support : MaxTextureWidth 1024", true},
        {[](D3DCAPS9& c) { c.MaxTextureHeight = 512; }, "no support : MaxTextureHeight 1024", true},
        {[](D3DCAPS9& c) { c.MaxTextureBlendStages = 1; }, "no support : MaxTextureBlendStages 2", false},
        {[](D3DCAPS9& c) { c.MaxStreams = 0; }, "no support : MaxStreams 1", true},
        {[](D3DCAPS9& c) { c.MaxStreamStride = 127; }, "no support : MaxStreamStride 128", true},
        {[](D3DCAPS9& c) { c.NumSimultaneousRTs = 0; }, "no support : NumSimultaneousRTs 1", true},
        {[](D3DCAPS9& c) { c.DevCaps2 = 0; }, "no support : D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES", false},
    };
    {
        const ReportRecorder reports;
        EXPECT_TRUE(CheckMinimumCaps(GoodCaps(D3DDEVTYPE_HAL), nullptr));
        EXPECT_EQ(reports.Count("no support"), 0u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new recorder for each case, so the counts cover this one call only.
        const ReportRecorder reports;
        D3DCAPS9 caps = GoodCaps(D3DDEVTYPE_HAL);
        c.spoil(caps);
        EXPECT_EQ(CheckMinimumCaps(caps, nullptr), !c.rejects);
        EXPECT_EQ(reports.Count(c.text), 1u);
        // Matches the common start of all these messages, so a count of 1 proves that no second
        // shortfall was logged beside the expected one.
        EXPECT_EQ(reports.Count("no support"), 1u);
    }
    const ReportRecorder reports;
    EXPECT_FALSE(CheckMinimumCaps(D3DCAPS9{}, nullptr));
    // Empty caps miss all eight minimums, and eight messages show that the check does not stop at
    // the first one that rejects.
    EXPECT_EQ(reports.Count("no support"), 8u);
}

}  // namespace

// The texts a player reads run clear of their neighbours and of the dialog's
// edge; the banner fills the picture's place with its gradient and title.
TEST_F(BootSettingDialogTest, LabelsRunClearOfTheirNeighboursAndTheBannerFillsItsPlace)
{
    g_SystemInf.SetBootDialogEnabled(true);
    EXPECT_FALSE(Show([](HWND dialog) {
        // A check box's mark and the gap after it, as Windows draws them at 96 dpi.
        constexpr int kMark = 16;
        HWND banner = nullptr;
        for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
            char name[16] = {};
            GetClassNameA(control, name, sizeof name);
            const auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
            // The low style bits mean different things for each window class, so the class name
            // has to be compared along with them.
            const bool check = std::string(name) == WC_BUTTONA && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
            const bool label = std::string(name) == WC_STATICA && (style & SS_TYPEMASK) == SS_LEFT;
            // Looked for before the filter below, which would skip the banner because it is
            // neither a check box nor a text label.
            if ((style & SS_TYPEMASK) == SS_BITMAP && std::string(name) == WC_STATICA)
                banner = control;
            if (!IsWindowVisible(control) || (!check && !label) || GetWindowTextLengthA(control) == 0)
                continue;
            // A check box loses the width of its mark before the text starts: with left 10 and a
            // text 50 wide the end is at 76, against 60 for a plain label.
            EXPECT_LE(PlaceOf(control).left + (check ? kMark : 0) + TextWidth(control), RightLimitOf(control))
                << GetDlgCtrlID(control) << " " << TextWidth(control);
        }
        ASSERT_NE(banner, nullptr);
        const OwnerDrawnPicture& picture = ControlOf<StaticControl>(banner, WC_STATICA)->Picture();
        // The banner's place in dialog units, from (5, 5) to (111, 210). MapDialogRect turns it
        // into pixels with the dialog's own font, so the check does not depend on a fixed pixel
        // size.
        RECT place{5, 5, 111, 210};
        MapDialogRect(dialog, &place);
        EXPECT_EQ(PlaceOf(banner).left, place.left);
        EXPECT_EQ(PlaceOf(banner).top, place.top);
        // One pixel of tolerance, as converting dialog units rounds to whole pixels.
        EXPECT_NEAR(picture.width, place.right - place.left, 1);
        EXPECT_NEAR(picture.height, place.bottom - place.top, 1);
        // The pixels lie row by row from the top, so (x, y) is found at y * width + x.
        const auto pixel = [&picture](int x, int y) {
            return picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)];
        };
        // Compares the lowest byte of the two left corners, top against bottom.
        EXPECT_LT(pixel(0, 0) & 0xFF, pixel(0, picture.height - 1) & 0xFF) << "a gradient lighter downward";
        int titlePixels = 0;
        // Only the top quarter is searched, and only pure white counts, so blended edges of the
        // letters add nothing.
        for (int y = 0; y < picture.height / 4; ++y)
            for (int x = 0; x < picture.width; ++x)
                titlePixels += pixel(x, y) == 0xFFFFFF;
        EXPECT_GT(titlePixels, 100) << "the title in white near the top";
        EXPECT_TRUE(UserClick(GetDlgItem(dialog, IDCANCEL)));
    }));
    // All the checks above sit in the driver, and Show also returns false when no dialog opens;
    // without this line the test could pass with nothing checked.
    EXPECT_TRUE(shown);
}
