// The configuration screen's first tab: screen mode, window opacity, text
// speed, the two page waits, and a play switch and a volume for each of the
// four sound types. Opacity, switches and volumes go live at once as well.
#include <algorithm>
#include <new>

#include "Common/SoundControl/SoundManager.h"
#include "Common/SystemOption/ConfigModeWork.h"
#include "Common/SystemOption/ConfigPageForms.h"
#include "Common/MainWindow.h"
#include "Common/UserInterface/UIFItem.h"
#include "Common/UserInterface/UIFRadio.h"
#include "Common/main.h"
#include "Lib/app/Report.h"

namespace {

// The ids run in the order of kRows, and Refresh steps through 11 to 14 by adding an index to
// kOpacity, so these must stay consecutive and in this order.
constexpr WORD kScreenMode = 10;
constexpr WORD kOpacity = 11;
constexpr WORD kTextSpeed = 12;
constexpr WORD kPageWait = 13;
constexpr WORD kPageWaitPerChar = 14;
// Sound type n has its switch at 15 + 2n and its volume at 16 + 2n: type 2 has the ids 19 and 20.
constexpr WORD kFirstSwitch = 15;   // then every second id, one per sound type
constexpr WORD kFirstVolume = 16;
constexpr WORD kLastVolume = 22;
constexpr UINT kSoundTypes = 4;
constexpr UINT kControls = 13;

// An option of the screen-mode radio: the chosen rows repeat the others.
constexpr ConfigRadioOption ModeOption(SHORT x, SHORT width, LONG sourceX, const LONG (&sourceY)[CONFIG_STATE_COUNT])
{
    ConfigRadioOption option{x, 0, width, 32, {}};
    // A chosen option looks just like one that is not chosen. What sets it apart are the two marks
    // that DrawSelectionMarker adds at its ends.
    for (UINT row = 0; row < 2 * CONFIG_STATE_COUNT; ++row)
        option.pictures[row] = ConfigPicture{0, -1, sourceX, sourceY[row % CONFIG_STATE_COUNT], width, 32};
    return option;
}

constexpr LONG kWindowRows[CONFIG_STATE_COUNT] = {35, 103, 69, 1};
constexpr LONG kFullScreenRows[CONFIG_STATE_COUNT] = {35, 69, 103, 1};
// Option 0 is the window and option 1 the full screen. Refresh, OnDeviceReset and OnRadio rely on
// this order.
constexpr ConfigRadioOption kModeOptions[2] = {ModeOption(0, 109, 394, kWindowRows),
                                               ModeOption(179, 144, 248, kFullScreenRows)};
constexpr ConfigRadioForm kModeRadio{2, kModeOptions};

// The three areas of a bar lie side by side: here 0 to 57, 57 to 290 and 290 to 354, where 354 is
// also the width kRows gives this bar. A change to one of them has to move its neighbour as well.
constexpr ConfigScrollForm kOpacityBar{
    {{0, 0, 57, 31}, {290, 0, 64, 30}, {57, 0, 233, 31}},
    StatePictures(4, 0, 55, 30, {{803, 690}, {803, 722}, {803, 754}, {803, 658}}),
    StatePictures(0, 0, 50, 30, {{621, 197}, {673, 197}, {725, 197}, {569, 197}})};
constexpr ConfigScrollForm kSpeedBar{
    {{0, 0, 57, 29}, {290, 0, 52, 29}, {57, 0, 233, 31}},
    StatePictures(4, 0, 48, 29, {{419, 197}, {469, 197}, {519, 197}, {369, 197}}),
    StatePictures(0, 0, 49, 29, {{803, 565}, {803, 596}, {803, 627}, {803, 534}})};
constexpr ConfigScrollForm kWaitBar{
    {{0, 0, 57, 26}, {290, 0, 51, 29}, {57, 0, 233, 31}},
    StatePictures(4, 0, 47, 29, {{320, 228}, {320, 259}, {320, 290}, {320, 197}}),
    StatePictures(0, 2, 48, 26, {{316, 137}, {366, 137}, {416, 137}, {266, 137}})};

// A row carries one form pointer for each kind of control. The helpers fill the one that goes with
// their kind and leave the other two null.
constexpr ConfigControlDesc Radio(LONG x, LONG y, LONG w, LONG h, const ConfigRadioForm* form, const char* help)
{
    return {x, y, w, h, CONFIG_RADIO, nullptr, nullptr, form, help};
}
constexpr ConfigControlDesc Bar(LONG x, LONG y, LONG w, LONG h, const ConfigScrollForm* form, const char* help)
{
    return {x, y, w, h, CONFIG_SCROLL_BAR, nullptr, form, nullptr, help};
}
constexpr ConfigControlDesc Switch(LONG y, const char* help)
{
    return {308, y, 79, 31, CONFIG_SWITCH, &g_ConfigSoundSwitch, nullptr, nullptr, help};
}
constexpr ConfigControlDesc Volume(LONG y, const char* help)
{
    return Bar(402, y, 301, 31, &g_ConfigVolumeBar, help);
}

// The position in this table decides the id: row k has to be the control with id 10 + k. The
// switch at y 411, for example, is row 9 and so id 19. A row inserted in the middle would shift
// all the constants after it.
const ConfigControlDesc kRows[kControls] = {
    Radio(421, 68, 323, 31, &kModeRadio, "画面モードを設定します。"),
    Bar(378, 145, 354, 31, &kOpacityBar, "ウィンドウの不透明度を設定します。"),
    Bar(378, 183, 348, 31, &kSpeedBar, "文字送り速度を設定します。"),
    Bar(378, 221, 348, 31, &kWaitBar, "改頁待ちの基本待ち時間を設定します。"),
    Bar(378, 259, 348, 31, &kWaitBar, "改頁待ちの文字単位の追加待ち時間を設定します。"),
    Switch(335, "ＢＧＭを再生するかどうかを設定します。"),
    Volume(335, "ＢＧＭの音量を設定します。"),
    Switch(373, "効果音を再生するかどうかを設定します。"),
    Volume(373, "効果音の音量を設定します。"),
    Switch(411, "音声を再生するかどうかを設定します。"),
    Volume(411, "音声の音量を設定します。"),
    Switch(449, "操作の効果音を再生するかどうかを設定します。"),
    Volume(449, "操作の効果音の音量を設定します。"),
};

struct RangeRow {
    WORD id;
    GsUIF::ScrollRange range;
};
// Each row gives minimum, maximum, step and page. The last four ids are the volumes, which go up
// to 255, while the opacity goes up to 256.
const RangeRow kRanges[] = {
    {kOpacity, {0, 256, 1, 10}},      {kTextSpeed, {0, 100, 10, 3}}, {kPageWait, {0, 5000, 500, 3}},
    {kPageWaitPerChar, {0, 200, 20, 3}}, {16, {0, 255, 1, 10}},      {18, {0, 255, 1, 10}},
    {20, {0, 255, 1, 10}},            {22, {0, 255, 1, 10}},
};

// For a label the first two numbers are the place on the page, then come the source position and
// the size. The first three rows draw the same 245 by 9 strip at three heights.
const ConfigPicture kLabels[] = {
    {0, 92, 1, 2, 245, 9},       {0, 129, 1, 2, 245, 9},     {0, 320, 1, 2, 245, 9},
    {103, 450, 73, 167, 106, 27}, {101, 411, 1, 167, 71, 28}, {64, 296, 1, 137, 92, 26},
    {101, 336, 97, 137, 73, 26},  {102, 375, 172, 137, 46, 25}, {262, 259, 144, 102, 90, 28},
    {263, 222, 145, 72, 48, 28},  {100, 221, 1, 102, 141, 29}, {99, 183, 1, 72, 142, 28},
    {103, 145, 1, 42, 216, 28},   {65, 106, 121, 12, 91, 28},  {63, 68, 1, 12, 118, 28},
};

// The last switch is 21, hence the strict upper bound. The lower bound is tested before the
// subtraction, which would wrap for a smaller id.
bool IsSwitch(UINT id)
{
    return id >= kFirstSwitch && id < kLastVolume && (id - kFirstSwitch) % 2 == 0;
}
bool IsVolume(UINT id)
{
    return id >= kFirstVolume && id <= kLastVolume && (id - kFirstVolume) % 2 == 0;
}

// CreateItems has to run first, since the other methods use the screen and the controls it sets
// up. Values then flow both ways: Refresh copies the edited settings into the controls, and
// OnDecide and OnScroll write a user's change back, for some settings into the live g_SystemInf
// too. The screen mode is different: OnRadio only asks the main window for the switch, and
// OnDeviceReset brings the radio in line afterwards.
class CConfigModePgae_Basic : public CConfigModePgae {
public:
    HRESULT CreateItems(GsUIF::CControl* control, GsUIF::CItem* root, CTWork_ConfigMode* screen) override;
    HRESULT Draw() override;
    HRESULT Refresh() override;
    // Under forced full screen CreateItems hides the radio, so the focus has to start at the
    // opacity bar.
    WORD GetFirstItem() const override { return g_ForcedFullScreen ? kOpacity : kScreenMode; }
    WORD GetLastItem() const override { return kLastVolume; }
    void FocusFirst() override { FocusControl(GetFirstItem()); }
    void OnDecide(WORD id) override;
    void OnScroll(WORD id, LONG value) override;
    void OnRadio(WORD id, int option) override;
    // After a switch of the screen mode the radio shows the live mode.
    HRESULT OnDeviceReset() override
    {
        return SetControlRadioSelection(Control(kScreenMode), g_SystemInf.IsWindowed() ? 0 : 1);
    }

private:
    HRESULT DrawSelectionMarker();
};

HRESULT CConfigModePgae_Basic::CreateItems(GsUIF::CControl* control, GsUIF::CItem* root, CTWork_ConfigMode* screen)
{
    Attach(control, root, screen);
    HRESULT hr = CreateControls(kRows, kControls);
    // The radio is created even when the mode is forced, then hidden and disabled. Leaving it out
    // would move the ids of all the rows after it, and Refresh still sets its selection.
    if (SUCCEEDED(hr) && g_ForcedFullScreen) {
        ConfigControl* const mode = Control(kScreenMode);
        mode->item->Show(false);
        mode->state = CONFIG_DISABLED;
    }
    // The ranges come before Refresh, so that the bars have their limits when their positions are
    // set. After a failure the loop runs on without doing anything, which keeps the first error
    // code.
    for (const RangeRow& row : kRanges)
        if (SUCCEEDED(hr))
            hr = SetControlScrollRange(Control(row.id), row.range.min, row.range.max, row.range.step, row.range.page);
    if (SUCCEEDED(hr))
        hr = Refresh();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CConfigModePgae_Basic::Refresh()
{
    const CSystemInf& edited = m_screen->Edited();
    HRESULT hr = SetControlRadioSelection(Control(kScreenMode), edited.IsWindowed() ? 0 : 1);
    // The order must match the ids from kOpacity on: values[2] goes to id 13, the basic page wait.
    const LONG values[] = {static_cast<LONG>(edited.GetWindowOpacity()), static_cast<LONG>(edited.GetTextSpeed()),
                           static_cast<LONG>(edited.GetPageWait()), static_cast<LONG>(edited.GetPageWaitPerChar())};
    for (UINT i = 0; SUCCEEDED(hr) && i < 4; ++i)
        hr = SetControlScrollPos(Control(kOpacity + i), values[i]);
    for (UINT n = 0; SUCCEEDED(hr) && n < kSoundTypes; ++n) {
        // The tick is a plain field of the control, so unlike the bar's position it cannot fail.
        Control(kFirstSwitch + 2 * n)->ticked = edited.IsSoundFlagSet(n);
        hr = SetControlScrollPos(Control(kFirstVolume + 2 * n), edited.GetVolume(n));
    }
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// The settings count as changed for any decided control, even one that is not a switch. For a
// switch the control's tick is read as the new state, so it must have been flipped before this
// call.
void CConfigModePgae_Basic::OnDecide(WORD id)
{
    m_screen->MarkChanged();
    if (!IsSwitch(id))
        return;
    // Id 19 gives (19 - 15) / 2 = 2, the third sound type.
    const UINT n = (id - kFirstSwitch) / 2;
    const bool on = Control(id)->ticked;
    // The live flag is set before the playing sounds are restarted. The edited copy gets the same
    // value, or a later Refresh would put the old tick back.
    g_SystemInf.SetSoundFlag(n, on);
    m_screen->Edited().SetSoundFlag(n, on);
    GlobalSoundManager.RestartPlayingObjects();
}

void CConfigModePgae_Basic::OnScroll(WORD id, LONG value)
{
    m_screen->MarkChanged();
    CSystemInf& edited = m_screen->Edited();
    // A negative value becomes 0 before the cast, because -1 would turn into 4294967295. The
    // preview and the volumes take the signed value as it came.
    const DWORD amount = static_cast<DWORD>(std::max(value, LONG{0}));
    switch (id) {
    case kOpacity:
        g_SystemInf.SetWindowOpacity(amount);
        edited.SetWindowOpacity(amount);
        m_screen->SetOpacityPreview(value);
        return;
    // The speed and the two waits go into the edited settings alone; nothing on this page uses
    // them while it is open.
    case kTextSpeed:
        edited.SetTextSpeed(amount);
        return;
    case kPageWait:
        edited.SetPageWait(amount);
        return;
    case kPageWaitPerChar:
        edited.SetPageWaitPerChar(amount);
        return;
    default:
        break;
    }
    if (!IsVolume(id))
        return;
    // Only 16, 18, 20 and 22 get here; id 22 gives (22 - 16) / 2 = 3.
    const UINT n = (id - kFirstVolume) / 2;
    g_SystemInf.SetVolume(n, value);
    edited.SetVolume(n, value);
    GlobalSoundManager.ApplyVolumeToAll();
}

// The main window switches between window and full screen; only a choice of
// the other mode asks for it, since the switch always goes to the other one.
void CConfigModePgae_Basic::OnRadio(WORD id, int option)
{
    if (id != kScreenMode)
        return;
    const bool windowed = option == 0;
    // The comparison is with the live mode, not the edited one. The message is posted rather than
    // sent, so the switch happens after this handler has returned and not in the middle of it.
    if (windowed != g_SystemInf.IsWindowed() && g_MainWindow)
        PostMessageA(g_MainWindow, WM_APP_SWITCH_SCREEN_MODE, 0, 0);
}

HRESULT CConfigModePgae_Basic::DrawSelectionMarker()
{
    const ConfigControl* const mode = Control(kScreenMode);
    const int chosen = GsUIF::GetRadioSelection(mode->item);
    // With no valid selection there is nothing to mark, and that is not an error.
    if (chosen < 0 || static_cast<UINT>(chosen) >= GsUIF::GetRadioOptionCount(mode->item))
        return S_OK;
    const ConfigRadioOption& option = mode->radioForm->options[chosen];
    // The marks are placed from the item's own position. With the item at x 421, the full-screen
    // option (x 179, width 144) starts at 600, so its marks go to 590 and 730.
    const LONG x = mode->item->X() + option.x;
    const LONG y = mode->item->Y() + option.y;
    HRESULT hr = AddPicture(x - 10, y - 2, 765, 52, 25, 21);
    if (SUCCEEDED(hr))
        hr = AddPicture(x + option.width - 14, y + 10, 765, 75, 26, 21);
    return hr;
}

// The marks are added after the controls, because they overlap the radio's pictures. Once a step
// fails the remaining ones are skipped, FlushBatch included, and the first error is returned.
HRESULT CConfigModePgae_Basic::Draw()
{
    HRESULT hr = BeginBatch();
    for (const ConfigPicture& label : kLabels)
        if (SUCCEEDED(hr))
            hr = AddPicture(label.x, label.y, label.sourceX, label.sourceY, label.width, label.height);
    if (SUCCEEDED(hr))
        hr = DrawControls();
    if (SUCCEEDED(hr))
        hr = DrawSelectionMarker();
    if (SUCCEEDED(hr))
        hr = FlushBatch();
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

}  // namespace

// The extern declaration in ConfigPageForms.h gives these two constants external linkage. Without
// it a const at namespace scope would be visible in this file only, and the voice page could not
// link to it.
const ConfigSwitchForm g_ConfigSoundSwitch{
    true, StatePictures(0, 1, 73, 28, {{256, 165}, {331, 165}, {406, 165}, {181, 165}}),
    StatePictures(0, 6, 25, 15, {{560, 871}, {587, 871}, {614, 871}, {533, 871}})};

const ConfigScrollForm g_ConfigVolumeBar{
    {{0, 0, 33, 27}, {266, 0, 28, 27}, {33, 0, 233, 31}},
    StatePictures(2, 0, 26, 27, {{265, 226}, {265, 255}, {265, 284}, {265, 197}}),
    StatePictures(0, 0, 25, 27, {{293, 226}, {293, 255}, {293, 284}, {293, 197}})};

// The caller owns the new page and has to call CreateItems before using it. When memory runs out,
// *page is null and E_OUTOFMEMORY is reported.
HRESULT CreateConfigPageBasic(CConfigModePgae** page)
{
    if (!page)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *page = new (std::nothrow) CConfigModePgae_Basic;
    return *page ? S_OK : ReportError(SRC_LOC, E_OUTOFMEMORY);
}
