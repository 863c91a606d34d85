/*
 * Runs the modal dialog that picks the device type, screen mode, texture format and filter before
 * the game starts. ShowBootSettingDialog keeps the dialog object on its stack, and the window
 * procedure finds it through DWLP_USER. The lists depend on one another in the order device, type,
 * screen mode, colour depth, filter, so a change refills the later ones from the selections held
 * in the members. The caller's BootSetting supplies the first selections and is written only after
 * OK has passed the device check. With the dialog switched off in the system settings, that same
 * OK path runs during initialisation.
 */
#include "Common/SystemOption/BootSettingDialog.h"

#include <cstdio>

#include "Common/GameConstString.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SystemOption/BootBanner.h"
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/SettingListProp.h"
#include "Common/Utilitys/WinUtil.h"
#include "Lib/app/Report.h"
#include "Platform/Dialog/BitmapResources.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr DWORD kList = kChild | WS_TABSTOP | CBS_DROPDOWNLIST;
constexpr DWORD kButton = kChild | WS_TABSTOP;
constexpr char kUnavailable[] = "選択不可";

// The banner static names its bitmap by id, which is no constant expression.
const DialogItemTemplate kItems[] = {
    {WC_STATICA, "デバイス(&D) :", IDC_BOOT_DEVICE_LABEL, 119, 9, 31, 8, kChild | WS_DISABLED},
    {WC_COMBOBOXA, "", IDC_BOOT_DEVICE, 119, 19, 200, 190, kList | WS_DISABLED},
    {WC_STATICA, "タイプ(&T) :", kStatic, 119, 35, 31, 8, kChild},
    {WC_COMBOBOXA, "", IDC_BOOT_DEVICE_TYPE, 119, 45, 68, 190, kList},
    {WC_STATICA, "スクリーンモード(&S)", kStatic, 119, 62, 53, 8, kChild},
    {WC_COMBOBOXA, "", IDC_BOOT_SCREEN_MODE, 119, 72, 116, 159, kList},
    {WC_STATICA, "画像の色数(&C)", kStatic, 239, 62, 53, 8, kChild},
    {WC_COMBOBOXA, "", IDC_BOOT_COLOR_DEPTH, 238, 72, 82, 159, kList},
    {WC_STATICA, "テクスチャフィルタ(&X)", kStatic, 119, 88, 53, 8, kChild},
    {WC_COMBOBOXA, "", IDC_BOOT_FILTER, 119, 98, 116, 159, kList},
    {WC_BUTTONA, "HardwareT&&Lを使用する(&H)", IDC_BOOT_HARDWARE_TNL, 119, 122, 94, 10, kCheck},
    {WC_BUTTONA, "ミップマップを使用する(&M)", IDC_BOOT_MIPMAP, 233, 122, 81, 10, kCheck},
    {WC_BUTTONA, "ピクセルシェーダを使用する(&P)", IDC_BOOT_PIXEL_SHADER, 119, 139, 93, 10, kCheck & ~WS_VISIBLE},
    {WC_BUTTONA, "垂直同期する(&Y)", IDC_BOOT_VSYNC, 233, 139, 61, 10, kCheck},
    {WC_BUTTONA, "バーテックスシェーダを使用する(&V)", IDC_BOOT_VERTEX_SHADER, 119, 151, 105, 10, kCheck & ~WS_VISIBLE},
    {WC_BUTTONA, "次回からこのダイアログを表示しない(&W)", IDC_BOOT_HIDE_NEXT_TIME, 119, 172, 117, 10, kCheck},
    {WC_BUTTONA, "環境設定(&E)", IDC_BOOT_SETTINGS, 119, 195, 50, 14, kButton},
    {WC_BUTTONA, "ゲームを起動", IDOK, 210, 195, 50, 14, kButton | BS_DEFPUSHBUTTON},
    {WC_BUTTONA, "終了する", IDCANCEL, 268, 195, 50, 14, kButton},
    {WC_STATICA, MAKEINTRESOURCEA(IDB_BOOT_BANNER), kStatic, 5, 5, 106, 205, kChild | SS_BITMAP},
    {WC_STATICA, "※現状ではマルチモニタ環境に正しく対応していません", IDC_BOOT_MULTI_MONITOR, 158, 10, 144, 8, kChild},
    {WC_STATICA, "", kStatic, 119, 187, 200, 1, kChild | SS_ETCHEDHORZ},
    {WC_STATICA, "", kStatic, 119, 166, 200, 1, kChild | SS_ETCHEDHORZ},
    {WC_STATICA, "", kStatic, 119, 115, 200, 1, kChild | SS_ETCHEDHORZ},
};
const DialogTemplate kTemplate{"起動設定",
                               WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                               0, 0, 0, 325, 216, 9, "MS UI Gothic", kItems};

struct ToolTip {
    int control;
    LPCSTR text;
};
constexpr ToolTip kToolTips[] = {
    {IDC_BOOT_DEVICE, "使用するデバイスです。"},
    {IDC_BOOT_DEVICE_TYPE,
     "デバイスの基本動作タイプです。\n\n【HAL】\nハードウェアを使用してレンダリングします。\n\n【REF】\nソフトウェアを使用してレンダリングします。"},
    {IDC_BOOT_SCREEN_MODE, "ゲーム画面の表示方法です。"},
    {IDC_BOOT_COLOR_DEPTH, "テクスチャの色数です。"},
    {IDC_BOOT_FILTER,
     "テクスチャを滑らかに表示する方法です。\n\n【なし】\n何もせずにそのまま表示します。最も高速です。\n\n【バイリニア】\n綺麗に表示します。\n\n【異方性フィルタ】\n更に綺麗に表示します。倍率が大きいほど精度が増します。"},
    {IDC_BOOT_HARDWARE_TNL,
     "ハードウェアを使用して頂点処理と光源処理を行います。\n※正常に描画できない場合はこのチェックをはずしてください。"},
    {IDC_BOOT_PIXEL_SHADER, "ピクセルシェーダを使用します。\n※正常に描画できない場合はこのチェックをはずしてください。"},
    {IDC_BOOT_VERTEX_SHADER, "バーテックスシェーダを使用します。\n※正常に描画できない場合はこのチェックをはずしてください。"},
    {IDC_BOOT_MIPMAP, "テクスチャミップマップを使用します。\nこのオプションを有効にすると、より多くのビデオメモリが必要になります。"},
    {IDC_BOOT_VSYNC,
     "垂直同期を行って描画します。\nちらつきが抑えられますが、フレームレートがモニタの\nリフレッシュレートに依存することになります。"},
    {IDC_BOOT_HIDE_NEXT_TIME, "次回の起動時から、起動設定を表示せずに同じ設定でゲームを起動するようにします。"},
};

// One test on an adapter's capabilities. With `rejects` false a failed test is only reported and
// the device stays usable.
struct CapsRequirement {
    bool (*met)(const D3DCAPS9& caps);
    const char* text;
    bool rejects;
};

// A MaxTextureWidth of 512 rejects the device, while a MaxTextureBlendStages of 1 only leaves a
// line in the report. The lambdas capture nothing, which is what lets them convert to plain
// function pointers.
const CapsRequirement kRequirements[] = {
    {[](const D3DCAPS9& c) { return (c.PrimitiveMiscCaps & D3DPMISCCAPS_BLENDOP) != 0; },
     "no support : D3DPMISCCAPS_BLENDOP", true},
    {[](const D3DCAPS9& c) { return c.MaxTextureWidth >= 1024; }, "no support : MaxTextureWidth 1024", true},
    {[](const D3DCAPS9& c) { return c.MaxTextureHeight >= 1024; }, "no support : MaxTextureHeight 1024", true},
    {[](const D3DCAPS9& c) { return c.MaxTextureBlendStages >= 2; }, "no support : MaxTextureBlendStages 2", false},
    {[](const D3DCAPS9& c) { return c.MaxStreams >= 1; }, "no support : MaxStreams 1", true},
    {[](const D3DCAPS9& c) { return c.MaxStreamStride >= 128; }, "no support : MaxStreamStride 128", true},
    {[](const D3DCAPS9& c) { return c.NumSimultaneousRTs >= 1; }, "no support : NumSimultaneousRTs 1", true},
    {[](const D3DCAPS9& c) { return (c.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES) != 0; },
     "no support : D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES", false},
};

// A switch, the boot record's byte behind it and the box that shows it.
struct BootSwitch {
    int control;
    BYTE BootSetting::* field;
};
// FillFromBootSetting loads the boxes through this table and ReadControls stores them through it,
// so a switch added here is handled both ways. The box for hiding the dialog is not listed because
// its value belongs to g_SystemInf, not to the boot record.
constexpr BootSwitch kSwitches[] = {
    {IDC_BOOT_HARDWARE_TNL, &BootSetting::HardwareTnL}, {IDC_BOOT_VSYNC, &BootSetting::VSync},
    {IDC_BOOT_PIXEL_SHADER, &BootSetting::PixelShader}, {IDC_BOOT_VERTEX_SHADER, &BootSetting::VertexShader},
    {IDC_BOOT_MIPMAP, &BootSetting::MipMap},
};

// Borrows all the pointers it is given and owns only the tooltip window. `centre` may be null; the
// others are used without a test.
class BootSettingDialog {
public:
    BootSettingDialog(IDirect3D9* direct3d, BootSetting* boot, CDeviceInfoList* devices, int* centre)
        : m_direct3d(direct3d), m_boot(boot), m_devices(devices), m_centre(centre)
    {
    }
    // The window holds this object's address, so a copy would not be the one that receives the
    // messages.
    BootSettingDialog(const BootSettingDialog&) = delete;
    BootSettingDialog& operator=(const BootSettingDialog&) = delete;

    bool OnInitDialog(HWND window);
    void OnCommand(WPARAM wParam);
    void OnDestroy();

private:
    using Fill = bool (BootSettingDialog::*)();

    HWND Item(int id) const { return GetDlgItem(m_window, id); }
    const CDeviceInfo* CurrentDevice() const;
    D3DDEVTYPE CurrentType() const { return static_cast<D3DDEVTYPE>(m_type); }
    int AddItem(int list, LPCSTR text, DWORD data) const;
    DWORD SelectedData(int list) const;
    // Selects the item with the data, else item 0; answers whether it was found.
    bool SelectComboItemByData(int list, DWORD data) const;
    void AddToolTips();

    bool FillAdapters();
    bool FillDeviceTypes();
    bool FillScreenModes();
    bool FillColorDepths();
    bool FillTextureFilters();
    bool FillUnavailable(int list) const;
    bool FillFromBootSetting();
    // Fills the list and selects the stored value; a value it does not offer
    // turns the choice into a new one.
    bool FillWithValue(Fill fill, int list, DWORD wanted, DWORD* current);
    bool Refresh(Fill fill, int list, DWORD* current);
    bool RefreshDeviceTypes();
    bool RefreshScreenModes() { return Refresh(&BootSettingDialog::FillScreenModes, IDC_BOOT_SCREEN_MODE, &m_screenFormat); }
    bool RefreshColorDepths() { return Refresh(&BootSettingDialog::FillColorDepths, IDC_BOOT_COLOR_DEPTH, &m_textureFormat); }
    bool RefreshTextureFilters() { return Refresh(&BootSettingDialog::FillTextureFilters, IDC_BOOT_FILTER, &m_filter); }
    void EnableCapability(int control, bool usable) const;
    void SelectInitialSettings();
    void OnSelectionChange(int list);

    bool ReadControls(BootSetting* boot) const;
    bool CheckSelection() const;
    void OnOK();

    IDirect3D9* m_direct3d;
    BootSetting* m_boot;
    CDeviceInfoList* m_devices;
    // Two ints, x then y, that receive the dialog's centre on OK.
    int* m_centre;
    HWND m_window = nullptr;
    HWND m_toolTip = nullptr;
    // The position in m_devices, not the Direct3D adapter ordinal.
    UINT m_adapter = 0;
    // This and the next three mirror the item data selected in the lists. The fill methods read
    // them, so they must be current before a dependent list is refilled.
    DWORD m_type = D3DDEVTYPE_HAL;
    // 0 means windowed; otherwise a D3DFORMAT for full screen.
    DWORD m_screenFormat = 0;
    DWORD m_textureFormat = 0;
    DWORD m_filter = 1;
    // True while the stored device was found and every stored list value is still offered. It only
    // chooses the message reported by SelectInitialSettings.
    bool m_same = false;
    // False when OnInitDialog went straight to OnOK. The box for hiding the dialog is then not
    // read, so the setting OnOK makes on a refused selection remains in force.
    bool m_shownByRequest = false;
};

// Reports a position without an entry; the callers only have to test for null and give up.
const CDeviceInfo* BootSettingDialog::CurrentDevice() const
{
    const CDeviceInfo* const info = m_devices->GetAt(m_adapter);
    if (info == nullptr)
        ReportError(SRC_LOC);
    return info;
}

// The data is attached to the index CB_ADDSTRING answers. Selections are later found again by this
// data, not by text or position.
int BootSettingDialog::AddItem(int list, LPCSTR text, DWORD data) const
{
    const auto index = static_cast<int>(SendDlgItemMessageA(m_window, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    SendDlgItemMessageA(m_window, list, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
    return index;
}

// Answers 0 when nothing is selected. That is also the data of windowed mode and of the
// unavailable entry, so a caller cannot tell these cases apart by the value.
DWORD BootSettingDialog::SelectedData(int list) const
{
    const LRESULT selected = SendDlgItemMessageA(m_window, list, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return 0;
    return static_cast<DWORD>(SendDlgItemMessageA(m_window, list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

bool BootSettingDialog::SelectComboItemByData(int list, DWORD data) const
{
    const auto count = static_cast<int>(SendDlgItemMessageA(m_window, list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (static_cast<DWORD>(SendDlgItemMessageA(m_window, list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == data) {
            SendDlgItemMessageA(m_window, list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return true;
        }
    // On an empty list this selects nothing, and SelectedData then answers 0.
    SendDlgItemMessageA(m_window, list, CB_SETCURSEL, 0, 0);
    return false;
}

void BootSettingDialog::AddToolTips()
{
    if (m_toolTip != nullptr)
        DestroyWindow(m_toolTip);
    m_toolTip = CreateToolTipWindow(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(m_window, GWLP_HINSTANCE)), m_window);
    if (m_toolTip == nullptr) {
        ReportError(SRC_LOC);
        return;
    }
    for (const ToolTip& tip : kToolTips)
        AddToolTip(m_toolTip, Item(tip.control), tip.text);
}

// The item data is the position in m_devices, while Direct3D is asked by adapter ordinal. If the
// list held only adapter 1, its item would carry 0 and GetAdapterIdentifier would get 1.
bool BootSettingDialog::FillAdapters()
{
    SendDlgItemMessageA(m_window, IDC_BOOT_DEVICE, CB_RESETCONTENT, 0, 0);
    for (UINT i = 0; i < m_devices->GetCount(); ++i) {
        D3DADAPTER_IDENTIFIER9 identifier{};
        const UINT adapter = static_cast<UINT>(m_devices->GetAt(i)->GetAdapter());
        if (FAILED(m_direct3d->GetAdapterIdentifier(adapter, 0, &identifier)))
            return ReportError(SRC_LOC, false);
        AddItem(IDC_BOOT_DEVICE, identifier.Description, i);
    }
    SendDlgItemMessageA(m_window, IDC_BOOT_DEVICE, CB_SETCURSEL, 0, 0);
    return true;
}

// Offers only the types usable on the current device. The list can therefore end up with one entry
// or none.
bool BootSettingDialog::FillDeviceTypes()
{
    SendDlgItemMessageA(m_window, IDC_BOOT_DEVICE_TYPE, CB_RESETCONTENT, 0, 0);
    const CDeviceInfo* const info = CurrentDevice();
    if (info == nullptr)
        return false;
    if (info->IsHalUsable())
        AddItem(IDC_BOOT_DEVICE_TYPE, "HAL", D3DDEVTYPE_HAL);
    if (info->IsRefUsable())
        AddItem(IDC_BOOT_DEVICE_TYPE, "REF", D3DDEVTYPE_REF);
    return true;
}

// The modes depend on both m_adapter and m_type, so these must be set first.
bool BootSettingDialog::FillScreenModes()
{
    SendDlgItemMessageA(m_window, IDC_BOOT_SCREEN_MODE, CB_RESETCONTENT, 0, 0);
    const CDeviceInfo* const info = CurrentDevice();
    if (info == nullptr)
        return false;
    // Data 0 matches a stored ScreenFormat of 0, so a windowed choice is found again at the next
    // start. A full-screen-only game never offers it.
    if (!m_boot->FullScreenOnly)
        AddItem(IDC_BOOT_SCREEN_MODE, "ウィンドウ", 0);
    for (UINT i = 0; i < info->GetModeInfoCount(CurrentType()); ++i) {
        const D3DFORMAT format = info->GetModeInfo(CurrentType(), i)->GetScreenFormat();
        char text[64];
        std::snprintf(text, sizeof text, "フルスクリーン %s", GetScreenFormatName(format));
        AddItem(IDC_BOOT_SCREEN_MODE, text, format);
    }
    return true;
}

// The disabled list still gets one selected item, with data 0. For the colour depth that makes
// CheckSelection refuse; for the filter it reads as index 0.
bool BootSettingDialog::FillUnavailable(int list) const
{
    EnableWindow(Item(list), FALSE);
    AddItem(list, kUnavailable, 0);
    return true;
}

bool BootSettingDialog::FillColorDepths()
{
    SendDlgItemMessageA(m_window, IDC_BOOT_COLOR_DEPTH, CB_RESETCONTENT, 0, 0);
    const CDeviceInfo* const info = CurrentDevice();
    if (info == nullptr)
        return false;
    // Windowed mode has no format of its own, so the texture formats are looked up under the
    // desktop's.
    const D3DFORMAT screen = m_screenFormat != 0 ? static_cast<D3DFORMAT>(m_screenFormat) : info->GetDesktopFormat();
    const INT mode = info->FindModeInfo(CurrentType(), screen);
    if (mode < 0)
        return ReportError(SRC_LOC, false);
    const CDeviceModeInfo* const modeInfo = info->GetModeInfo(CurrentType(), static_cast<UINT>(mode));
    if (modeInfo->GetTextureFormatCount() == 0)
        return FillUnavailable(IDC_BOOT_COLOR_DEPTH);
    // Undoes the disabling FillUnavailable may have done for an earlier device or mode.
    EnableWindow(Item(IDC_BOOT_COLOR_DEPTH), TRUE);
    for (UINT i = 0; i < modeInfo->GetTextureFormatCount(); ++i) {
        const D3DFORMAT format = modeInfo->GetTextureFormatAt(i);
        AddItem(IDC_BOOT_COLOR_DEPTH, GetScreenFormatName(format), format);
    }
    return true;
}

// The item data is the filter's index, which differs from its position once one is skipped: with
// only 0 and 2 supported, position 1 carries 2.
bool BootSettingDialog::FillTextureFilters()
{
    SendDlgItemMessageA(m_window, IDC_BOOT_FILTER, CB_RESETCONTENT, 0, 0);
    const CDeviceInfo* const info = CurrentDevice();
    if (info == nullptr)
        return false;
    EnableWindow(Item(IDC_BOOT_FILTER), TRUE);
    bool any = false;
    for (UINT i = 0; i < kTextureFilterCount; ++i) {
        const bool supported = m_type == D3DDEVTYPE_HAL ? info->IsHalFilterSupported(i) : info->IsRefFilterSupported(i);
        if (!supported)
            continue;
        AddItem(IDC_BOOT_FILTER, GetTextureFilterLabel(i), i);
        any = true;
    }
    // FillUnavailable runs only when no filter was added, and it answers true, so a device without
    // filters does not count as a failure.
    return any || FillUnavailable(IDC_BOOT_FILTER);
}

// `current` is updated after the selection, so the next list is filled from what is really
// selected rather than from the stored wish.
bool BootSettingDialog::FillWithValue(Fill fill, int list, DWORD wanted, DWORD* current)
{
    const bool filled = (this->*fill)();
    if (!SelectComboItemByData(list, wanted))
        m_same = false;
    *current = SelectedData(list);
    return filled;
}

bool BootSettingDialog::FillFromBootSetting()
{
    if (CurrentDevice() == nullptr)
        return false;
    // The order follows the dependencies: screen modes read m_type, and colour depths read
    // m_screenFormat. `filled` stands on the right of each && so that every list is filled even
    // after an earlier one failed.
    bool filled = FillWithValue(&BootSettingDialog::FillDeviceTypes, IDC_BOOT_DEVICE_TYPE, m_boot->DeviceType, &m_type);
    filled = FillWithValue(&BootSettingDialog::FillScreenModes, IDC_BOOT_SCREEN_MODE, m_boot->ScreenFormat,
                           &m_screenFormat) && filled;
    filled = FillWithValue(&BootSettingDialog::FillColorDepths, IDC_BOOT_COLOR_DEPTH, m_boot->TextureFormat,
                           &m_textureFormat) && filled;
    filled = FillWithValue(&BootSettingDialog::FillTextureFilters, IDC_BOOT_FILTER, m_boot->TextureFilter, &m_filter) &&
             filled;
    for (const BootSwitch& each : kSwitches)
        SetDlgCheck(m_window, each.control, m_boot->*each.field != 0);
    return filled;
}

// The fill empties the list and with it the selection, so the selected data is read first. The
// choice survives by value even if its position moves; if it is no longer offered, item 0 takes
// its place and `current` follows.
bool BootSettingDialog::Refresh(Fill fill, int list, DWORD* current)
{
    const DWORD kept = SelectedData(list);
    const bool filled = (this->*fill)();
    SelectComboItemByData(list, kept);
    *current = SelectedData(list);
    return filled;
}

// Clearing the box matters because ReadControls reads disabled boxes too: a switch the device
// lacks is then stored as off. A box that becomes usable again stays cleared until it is ticked.
void BootSettingDialog::EnableCapability(int control, bool usable) const
{
    EnableWindow(Item(control), usable);
    if (!usable)
        SetDlgCheck(m_window, control, false);
}

bool BootSettingDialog::RefreshDeviceTypes()
{
    if (!Refresh(&BootSettingDialog::FillDeviceTypes, IDC_BOOT_DEVICE_TYPE, &m_type))
        return false;
    // Not null here, since FillDeviceTypes has already failed without a current device.
    const CDeviceInfo* const info = CurrentDevice();
    // Hardware vertex processing is offered for HAL only, whatever the device reports while REF is
    // chosen.
    EnableCapability(IDC_BOOT_HARDWARE_TNL, m_type == D3DDEVTYPE_HAL && info->HasHardwareTnL());
    EnableCapability(IDC_BOOT_PIXEL_SHADER, info->SupportsPixelShader(CurrentType()));
    EnableCapability(IDC_BOOT_VERTEX_SHADER, info->SupportsVertexShader(CurrentType()));
    EnableCapability(IDC_BOOT_MIPMAP, info->SupportsMipMap(CurrentType()));
    return true;
}

void BootSettingDialog::SelectInitialSettings()
{
    m_same = false;
    if (const CDeviceInfo* const previous = m_devices->FindByDeviceIdentifier(m_boot->DeviceIdentifier)) {
        // The lookup answers an entry, but the list and m_adapter need its position.
        for (UINT i = 0; i < m_devices->GetCount(); ++i)
            if (m_devices->GetAt(i) == previous)
                m_adapter = i;
        SendDlgItemMessageA(m_window, IDC_BOOT_DEVICE, CB_SETCURSEL, m_adapter, 0);
        // Must be set before FillFromBootSetting, which clears it as soon as one stored value is
        // no longer offered.
        m_same = true;
    }
    if (!FillFromBootSetting())
        ReportError(SRC_LOC);
    // Runs after the boxes were loaded, so that a stored switch the device does not support is
    // unticked and disabled.
    if (!RefreshDeviceTypes())
        ReportError(SRC_LOC);
    ReportMessage(SRC_LOC, REPORT_INFO, m_same ? "前回と同じ設定を選択しました。\n" : "新しい設定を選択しました。\n");
}

bool BootSettingDialog::OnInitDialog(HWND window)
{
    m_window = window;
    // Later messages find the object through this slot. Until it is set the procedure sees null
    // and leaves messages other than WM_COMMAND to the default handling.
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    CenterWindowInParent(window);
    // Only hidden: the box is still in kSwitches, so its value is loaded from the boot record and
    // written back on OK.
    ShowWindow(Item(IDC_BOOT_VSYNC), SW_HIDE);
    EnableWindow(Item(IDC_BOOT_DEVICE), FALSE);
    EnableWindow(Item(IDC_BOOT_DEVICE_LABEL), FALSE);
    ShowWindow(Item(IDC_BOOT_MULTI_MONITOR), SW_HIDE);
    AddToolTips();
    // CheckMinimumCaps is handed over as the test on each device's capabilities. The lists can
    // only be filled once this has succeeded.
    const HRESULT hr = m_devices->Enumerate(m_direct3d, m_boot->Width, m_boot->Height, m_boot->PixelShaderLimit,
                                            m_boot->VertexShaderLimit, CheckMinimumCaps, nullptr);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        return false;
    }
    // An enumeration can succeed and still leave no device. Answering false makes the procedure
    // end the dialog with IDCANCEL, so ShowBootSettingDialog answers false.
    if (m_devices->GetCount() == 0) {
        ReportError(SRC_LOC);
        MessageBoxA(nullptr, "利用可能な３Ｄデバイスが無いためゲームを起動することができません。\nアプリケーションを終了します。",
                    GetGameConstString(GCS_GAME_TITLE), MB_ICONWARNING | MB_SETFOREGROUND);
        return false;
    }
    // Position 0 stands unless SelectInitialSettings finds the stored device. The stored values
    // are only starting points, replaced by what the lists really offer.
    m_adapter = 0;
    m_type = m_boot->DeviceType;
    m_screenFormat = m_boot->ScreenFormat;
    m_textureFormat = m_boot->TextureFormat;
    m_filter = m_boot->TextureFilter;
    if (!FillAdapters())
        return false;
    SelectInitialSettings();
    char caption[256];
    std::snprintf(caption, sizeof caption, "%s - 起動設定", GetGameConstString(GCS_GAME_TITLE));
    SetWindowTextA(window, caption);
    m_shownByRequest = g_SystemInf.IsBootDialogEnabled();
    // Ending the dialog during WM_INITDIALOG closes it before the user has to act. If the stored
    // selection is refused, OnOK does not end it and the dialog stays open for a new choice.
    if (!m_shownByRequest)
        OnOK();
    return true;
}

// Each case takes over the new value and then refills its own list and those that depend on it.
// The && chain stops at the first failure, because later lists would be filled from an outdated
// selection.
void BootSettingDialog::OnSelectionChange(int list)
{
    bool refreshed = true;
    switch (list) {
    case IDC_BOOT_DEVICE:
        m_adapter = static_cast<UINT>(SendDlgItemMessageA(m_window, IDC_BOOT_DEVICE, CB_GETCURSEL, 0, 0));
        refreshed = RefreshDeviceTypes() && RefreshScreenModes() && RefreshColorDepths() && RefreshTextureFilters();
        break;
    case IDC_BOOT_DEVICE_TYPE:
        m_type = SelectedData(list);
        refreshed = RefreshDeviceTypes() && RefreshScreenModes() && RefreshColorDepths() && RefreshTextureFilters();
        break;
    case IDC_BOOT_SCREEN_MODE:
        m_screenFormat = SelectedData(list);
        refreshed = RefreshScreenModes() && RefreshColorDepths() && RefreshTextureFilters();
        break;
    case IDC_BOOT_COLOR_DEPTH:
        m_textureFormat = SelectedData(list);
        refreshed = RefreshColorDepths() && RefreshTextureFilters();
        break;
    case IDC_BOOT_FILTER:
        m_filter = SelectedData(list);
        refreshed = RefreshTextureFilters();
        break;
    default:
        // Returns without touching the OK button, since no setting has changed.
        return;
    }
    if (!refreshed)
        ReportError(SRC_LOC);
    // A combination Direct3D refuses cannot be confirmed; the button comes back with the next
    // selection that passes.
    EnableWindow(Item(IDOK), CheckSelection());
}

// The device list's position names an entry; the record takes its adapter ordinal.
bool BootSettingDialog::ReadControls(BootSetting* boot) const
{
    const auto position = static_cast<UINT>(SendDlgItemMessageA(m_window, IDC_BOOT_DEVICE, CB_GETCURSEL, 0, 0));
    const CDeviceInfo* const info = m_devices->GetAt(position);
    if (info == nullptr)
        return false;
    boot->AdapterID = static_cast<UINT>(info->GetAdapter());
    boot->DeviceType = SelectedData(IDC_BOOT_DEVICE_TYPE);
    boot->ScreenFormat = SelectedData(IDC_BOOT_SCREEN_MODE);
    boot->TextureFormat = SelectedData(IDC_BOOT_COLOR_DEPTH);
    boot->TextureFilter = SelectedData(IDC_BOOT_FILTER);
    for (const BootSwitch& each : kSwitches)
        boot->*each.field = GetDlgCheck(m_window, each.control);
    return true;
}

bool BootSettingDialog::CheckSelection() const
{
    // Works on a copy, so that a refused or merely tried selection never reaches the caller's
    // record.
    BootSetting boot = *m_boot;
    // A texture format of 0 means that the mode offers none or that nothing is selected.
    if (!ReadControls(&boot) || boot.TextureFormat == 0)
        return false;
    // In full screen the chosen format is also the display format. In a window the display keeps
    // its current format, which has to be asked for.
    D3DFORMAT adapterFormat = static_cast<D3DFORMAT>(boot.ScreenFormat);
    if (boot.ScreenFormat == 0) {
        D3DDISPLAYMODE mode{};
        if (FAILED(m_direct3d->GetAdapterDisplayMode(boot.AdapterID, &mode)))
            return ReportError(SRC_LOC, false);
        adapterFormat = mode.Format;
    }
    // In a window the back buffer format passed is 0, D3DFMT_UNKNOWN, which Direct3D 9 takes as
    // the current display format.
    return m_direct3d->CheckDeviceType(boot.AdapterID, static_cast<D3DDEVTYPE>(boot.DeviceType), adapterFormat,
                                       static_cast<D3DFORMAT>(boot.ScreenFormat), boot.ScreenFormat == 0) == D3D_OK;
}

void BootSettingDialog::OnOK()
{
    if (!CheckSelection()) {
        MessageBoxA(m_window, "指定されたモードで起動することはできません。", nullptr, MB_ICONWARNING);
        // Makes the next start show the dialog even if this one is now cancelled; otherwise the
        // refused selection would be tried unseen again.
        g_SystemInf.SetBootDialogEnabled(true);
        return;
    }
    const auto position = static_cast<UINT>(SendDlgItemMessageA(m_window, IDC_BOOT_DEVICE, CB_GETCURSEL, 0, 0));
    const CDeviceInfo* const info = m_devices->GetAt(position);
    if (info == nullptr || !ReadControls(m_boot)) {
        ReportError(SRC_LOC);
        return;
    }
    // Kept so that SelectInitialSettings can recognise the device at the next start, even at
    // another position in the list.
    m_boot->DeviceIdentifier = info->GetAdapterIdentifier()->DeviceIdentifier;
    if (m_centre != nullptr) {
        WINDOWPLACEMENT placement{};
        // GetWindowPlacement requires the length to be filled in beforehand.
        placement.length = WINDOWPLACEMENT_SIZE;
        GetWindowPlacement(m_window, &placement);
        const RECT& r = placement.rcNormalPosition;
        // Half the size, rounded up: left 100 and right 425 give 100 + 326 / 2 = 263.
        m_centre[0] = r.left + (r.right - r.left + 1) / 2;
        m_centre[1] = r.top + (r.bottom - r.top + 1) / 2;
    }
    // The box asks to hide the dialog while the setting says to show it, hence the negation.
    if (m_shownByRequest)
        g_SystemInf.SetBootDialogEnabled(!GetDlgCheck(m_window, IDC_BOOT_HIDE_NEXT_TIME));
    EndDialog(m_window, IDOK);
}

// The tooltip window goes with the dialog it belongs to.
void BootSettingDialog::OnDestroy()
{
    if (m_toolTip != nullptr)
        DestroyWindow(m_toolTip);
    m_toolTip = nullptr;
    // Messages that still arrive after WM_DESTROY then find null instead of the object.
    SetWindowLongPtrA(m_window, DWLP_USER, 0);
}

void BootSettingDialog::OnCommand(WPARAM wParam)
{
    // The low word is the control's id and the high word its notification code. The buttons are
    // recognised by id alone, so Enter and Escape, which arrive as IDOK and IDCANCEL, work as
    // well.
    const int id = LOWORD(wParam);
    switch (id) {
    case IDOK:
        OnOK();
        return;
    case IDCANCEL:
        EndDialog(m_window, IDCANCEL);
        return;
    case IDC_BOOT_SETTINGS:
        RunSettingListProp(m_window, &g_SystemInf, &g_KeyAssignInfo, true);
        return;
    default:
        // Other notifications, such as a list opening or a box being ticked, need no reaction: the
        // boxes are read on OK.
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnSelectionChange(id);
        return;
    }
}

}  // namespace

// Goes through all requirements without stopping at the first failure, so the report names
// everything the device lacks. Once a rejecting requirement has failed, the answer stays false.
bool CheckMinimumCaps(const D3DCAPS9& caps, void*)
{
    bool usable = true;
    for (const CapsRequirement& requirement : kRequirements) {
        if (requirement.met(caps))
            continue;
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s", requirement.text);
        usable = usable && !requirement.rejects;
    }
    return usable;
}

// WM_INITDIALOG brings the object in lParam; every other message fetches it from the window.
// WM_DESTROY is handled before the filter that lets only WM_COMMAND through.
INT_PTR BootSettingDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* const dialog = reinterpret_cast<BootSettingDialog*>(lParam);
        // A failed initialisation ends the dialog as if it had been cancelled.
        if (dialog == nullptr || !dialog->OnInitDialog(window))
            EndDialog(window, IDCANCEL);
        return TRUE;
    }
    auto* const dialog = reinterpret_cast<BootSettingDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    if (message == WM_DESTROY && dialog != nullptr) {
        dialog->OnDestroy();
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    // A command without an object has nothing to work on, so the dialog is closed as cancelled.
    if (dialog == nullptr) {
        ReportError(SRC_LOC);
        EndDialog(window, IDCANCEL);
        return TRUE;
    }
    dialog->OnCommand(wParam);
    return TRUE;
}

// `list` and `centre` may be null. A caller that passes a list gets the enumerated devices in it;
// otherwise a local list serves and is gone on return.
bool ShowBootSettingDialog(HINSTANCE instance, HWND parent, IDirect3D9* direct3d, BootSetting* boot,
                           CDeviceInfoList* list, int* centre)
{
    if (!instance || !parent || !direct3d || !boot)
        return ReportError(SRC_LOC, false);
    CDeviceInfoList localList;
    BootSettingDialog dialog(direct3d, boot, list != nullptr ? list : &localList, centre);
    // The template and the banner are registered under their ids before DialogBoxParamA, which is
    // given only the template's id.
    RegisterDialogTemplate(IDD_BOOT_SETTING, &kTemplate);
    RegisterBitmapResource(IDB_BOOT_BANNER, &MakeBootBanner);
    // Returns only when the dialog has ended, so the object on this stack frame outlives the
    // window that points to it.
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_BOOT_SETTING), parent, BootSettingDialogProc,
                                           reinterpret_cast<LPARAM>(&dialog));
    // A dialog that could not be created counts the same as a cancelled one.
    return result == IDOK;
}
