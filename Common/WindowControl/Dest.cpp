/*
 * Shows a column of choice buttons, waits for the player to pick one, and closes again. Each Move
 * call runs one handler from a state table: load the picture, upload it, prepare the texts, build
 * the buttons, open, wait, blink, close and end. Nothing in the waiting state itself moves on; a
 * button notification sets m_picked and jumps to the blink. The animation and the notifications
 * write scale, opacity and status into the entries, and Draw reads them from there. Input is
 * governed separately, by showing or hiding the root item under which the buttons sit.
 */
#include "Common/WindowControl/Dest.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/GameRes/GameRes.h"
#include "Common/main.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TaskSystem/TaskWorkFunctions.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Platform/Window/MessageBox.h"
#include "Common/Utilitys/WorkerUtility.h"
#include "Common/WindowControl/SystemTray.h"
#include "Common/WindowControl/WindowButtonEvents.h"
#include "Lib/app/File.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"
#include "Lib/app/ThreadWorker.h"

namespace {

using GsUIF::CItem;
using Choice = DestChoiceEntry;

constexpr WORD kRootItemId = 110;
constexpr LONG kButtonX = 160;
constexpr LONG kButtonWidth = 480;
constexpr LONG kButtonHeight = 62;
constexpr LONG kTextX = 41;
constexpr LONG kTextY = 14;
constexpr LONG kOpenTime = 200;
// Delay between neighbouring choices. With four choices the last one starts opening after 3 * 50 =
// 150 and needs another 200 to finish.
constexpr LONG kStagger = 50;
constexpr LONG kBlinkTime = 50;
constexpr UINT kBlinks = 6;
// 256 rather than 255, so that the shift by 8 in Draw keeps full strength exact: (255 * 256) >> 8
// = 255.
constexpr UINT kFullOpacity = 256;
constexpr DWORD kNoJob = 0xFFFFFFFF;
constexpr DWORD kNoLink = 0xFFFFFFFF;
constexpr DWORD kTextChangeMask = 0x3C;
constexpr DWORD kLoadPriority = 1000;
constexpr DWORD kStatusColours[] = {0xFFFFFF, 0x80FFFF, 0x32FFFF, 0x7F7F7F};
constexpr UINT kStatusOffsets = 8;

enum SystemSound : int { SOUND_FOCUS = 0, SOUND_DECIDE = 1 };

// The values index kStates, so a state added or moved here needs the same change in that table.
enum State : UINT {
    ST_IDLE,
    ST_LOAD,
    ST_POLL_LOAD,
    ST_UPLOAD,
    ST_PREPARE_TEXT,
    ST_BUILD,
    ST_START_OPEN,
    ST_OPENING,
    ST_OPENED,
    ST_WAITING,
    ST_START_BLINK,
    ST_BLINKING,
    ST_START_CLOSE,
    ST_CLOSING,
    ST_CLOSED,
    ST_END,
};

// The base bar, and its outline whose pictures follow the choice's status.
constexpr POINT kBaseOffsets[kStatusOffsets] = {};
// Indexed by status. The pictures lie 54 apart, a little more than the outline's height of 52, and
// the entries after the fourth are zero.
constexpr POINT kOutlineOffsets[kStatusOffsets] = {{0, 54}, {0, 108}, {0, 162}, {0, 0}};

// Three parts side by side in one row of the picture: x to x + left, 109 to 141, 141 to 141 + right.
PolyWindowSkin BarSkin(LONG x, LONG top, LONG left, LONG right, LONG height, const RECT& insets,
                       const POINT* offsets, CTexture* texture)
{
    // Value initialisation leaves the parts not set below empty, so only the top row of the window
    // skin is used. For the base bar the left part runs from 20 to 20 + 89 = 109, where the shared
    // middle part begins.
    PolyWindowSkin skin{};
    skin.sourceSizes[POLY_LEFT_WIDTH] = left;
    skin.sourceSizes[POLY_RIGHT_WIDTH] = right;
    skin.sourceSizes[POLY_TOP_HEIGHT] = height;
    skin.sourceSizes[POLY_CENTER_WIDTH] = 32;
    constexpr DWORD stretch = POLY_H_STRETCH | POLY_V_STRETCH;
    constexpr DWORD wrap = POLY_H_WRAP | POLY_V_WRAP;
    skin.parts[POLY_TOP_LEFT] = PolyWindowPart{x, top, stretch};
    skin.parts[POLY_TOP] = PolyWindowPart{109, top, wrap};
    skin.parts[POLY_TOP_RIGHT] = PolyWindowPart{141, top, stretch};
    skin.statusOffsets = offsets;
    skin.statusCount = kStatusOffsets;
    skin.minSize = SIZE{-1, -1};
    skin.maxSize = SIZE{-1, -1};
    skin.insets = insets;
    skin.texture = texture;
    return skin;
}

// Used both when a text is first set and when Draw recolours it, so that only the colour differs
// between the two.
STextCharAttr ChoiceAttribute(DWORD colour)
{
    STextCharAttr attribute{};
    attribute.colour = colour;
    attribute.decoration = 0x10000;
    attribute.quality = static_cast<BYTE>(CSystemInf::GetAntialiasLevel());
    attribute.shadowX = 2;
    attribute.shadowY = 2;
    attribute.shadowAlpha = 200;
    return attribute;
}

constexpr DWORD kChoiceFace = 2;
constexpr WORD kChoiceHeight = 24;
constexpr WORD kChoiceWeight = 400;

}  // namespace

// Advances one choice and derives its scale and opacity from the elapsed share t; returns true
// once the animation is complete. While the delay runs, t stays 0, so an opening choice is
// invisible at scale 0.8. At t = 0.25 it has scale 0.8 + 0.2 * 0.5 = 0.9 and opacity 64. Shrinking
// runs the same curve backwards, and fading keeps the scale at 1.
bool AnimateDestChoice(Choice* entry, const LONG elapsed, const bool atOnce)
{
    bool done = false;
    if (atOnce) {
        entry->elapsed = entry->duration;
        entry->delay = 0;
        done = true;
    } else if (entry->delay > 0) {
        // Time beyond the end of the delay is dropped, not carried into the animation. With steps
        // of 16 a delay of 50 goes 34, 18, 2, -14, and elapsed starts counting on the fifth step.
        entry->delay -= elapsed;
        entry->elapsed = 0;
    } else {
        entry->elapsed += elapsed;
        if (entry->elapsed >= entry->duration) {
            entry->elapsed = entry->duration;
            done = true;
        }
    }
    // A zero duration counts as finished, which also avoids dividing by zero.
    const float t = entry->duration > 0 ? static_cast<float>(entry->elapsed) / static_cast<float>(entry->duration)
                                        : 1.0f;
    switch (entry->mode) {
    case Choice::OPEN:
        entry->scale = t < 1.0f ? 0.8f + 0.2f * std::sqrt(t) : 1.0f;
        entry->opacity = t < 1.0f ? static_cast<UINT>(t * kFullOpacity) : kFullOpacity;
        break;
    case Choice::CLOSE_SHRINKING:
        entry->scale = 0.8f + 0.2f * std::sqrt(1.0f - t);
        entry->opacity = static_cast<UINT>((1.0f - t) * kFullOpacity);
        break;
    default:
        entry->scale = 1.0f;
        entry->opacity = static_cast<UINT>((1.0f - t) * kFullOpacity);
        break;
    }
    return done;
}

// One handler for each State value, in the same order. ST_WAITING shares StateIdle, since only a
// notification ends the wait.
const CTWork_Dest::StateHandler CTWork_Dest::kStates[] = {
    &CTWork_Dest::StateIdle,      &CTWork_Dest::StateLoad,       &CTWork_Dest::StatePollLoad,
    &CTWork_Dest::StateUpload,    &CTWork_Dest::StatePrepareText, &CTWork_Dest::StateBuild,
    &CTWork_Dest::StateStartOpen, &CTWork_Dest::StateOpening,    &CTWork_Dest::StateOpened,
    &CTWork_Dest::StateIdle,      &CTWork_Dest::StateStartBlink, &CTWork_Dest::StateBlinking,
    &CTWork_Dest::StateStartClose, &CTWork_Dest::StateClosing,   &CTWork_Dest::StateClosed,
    &CTWork_Dest::StateEnd,
};

CTWork_Dest::~CTWork_Dest()
{
    Cleanup();
}

// Runs from the destructor and at the start of Init, so it must cope with an object that was never
// set up.
void CTWork_Dest::Cleanup()
{
    // The loading job was given m_source as its target, so it is cancelled before m_source is
    // released below.
    CancelWorkerJob(m_jobId, kNoJob);
    // The root is destroyed only while it is still in the control's tree. The button pointers are
    // cleared as well, because the buttons were created under that root.
    if (m_root && m_control && m_control->IsInTree(m_root))
        m_control->DestroyItem(m_root);
    m_root = nullptr;
    for (Choice& entry : m_entries)
        entry.button = nullptr;
    m_shown = 0;
    m_picked = -1;
    m_focused = -1;
    m_flags = 0;
    if (m_texture)
        g_Graphics.ReleaseTexture(m_texture);
    m_texture = nullptr;
    m_source.Release();
    m_tray = nullptr;
}

// Copies what it needs from the records, so the array is not used afterwards. The control, pages
// and result pointers are kept and must outlive the work; trayTask may be null. The choices are
// read before the root is created, so a rejected list creates no item.
HRESULT CTWork_Dest::Init(CTaskInfo* task, const UINT count, const DestChoiceRecord* records,
                          GsUIF::CControl* control, const WORD rootItemId, CTextFieldCharTextureBuffer* pages,
                          LONG* result, CTaskInfo* trayTask)
{
    if (!task || count > DEST_MAX_CHOICES || !records || !control || !pages || !result)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Cleanup();
    m_task = task;
    m_control = control;
    m_pages = pages;
    m_result = result;
    m_tray = trayTask;
    m_preparedFields = 0;
    if (const HRESULT hr = ReadChoices(count, records); FAILED(hr))
        return hr;

    const GsUIF::ItemDesc desc{rootItemId,
                               GsUIF::STYLE_HIDDEN,
                               0,
                               0,
                               GsUIF::ROOT_WIDTH,
                               GsUIF::ROOT_HEIGHT,
                               {GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING, GsUIF::NAV_PREV_SIBLING,
                                GsUIF::NAV_NEXT_SIBLING},
                               reinterpret_cast<UINT_PTR>(this),
                               0};
    m_root = m_control->CreateItem(nullptr, GsUIF::FormNames[GsUIF::FORM_ITEM], &desc, nullptr);
    if (!m_root)
        return ReportError(SRC_LOC, E_FAIL);
    m_root->SetEventProc(GsUIF::OwnerItemProc<CTWork_Dest>);
    m_root->SetUserData(this);
    m_state = ST_LOAD;
    // ApplyInputRule depends on whether the task is active and visible, so it has to run again
    // when the task's flags change.
    task->SetNotifyFunc(WorkFlagsNotify<CTWork_Dest, &CTWork_Dest::ApplyInputRule>);
    task->Hide();
    // FLAG_OPEN is still missing, so the root stays hidden until the opening animation has
    // finished.
    m_flags = FLAG_ENABLED;
    ApplyInputRule();
    return S_OK;
}

HRESULT CTWork_Dest::ReadChoices(const UINT count, const DestChoiceRecord* records)
{
    UINT selectable = 0;
    for (UINT i = 0; i < count; ++i) {
        const DestChoiceRecord& record = records[i];
        // The test takes DEST_NOT_SHOWN as the highest valid kind; a kind added above it would be
        // rejected here.
        if (record.kind > DEST_NOT_SHOWN)
            return ReportError(SRC_LOC, E_INVALIDARG);
        if (record.kind == DEST_NOT_SHOWN)
            continue;
        // Shown choices are packed without gaps: if record 1 is not shown, record 2 becomes entry
        // 1. Loops and item ids use this packed index.
        Choice& entry = m_entries[m_shown++];
        std::memset(entry.text, 0, sizeof entry.text);
        std::memcpy(entry.text, record.text, DEST_TEXT_LENGTH);
        entry.number = static_cast<WORD>(i + 1);
        entry.kind = record.kind;
        if (record.kind == DEST_SELECTABLE)
            ++selectable;
    }
    // Without a selectable choice the wait could never end. An empty list ends up here too.
    if (selectable == 0) {
        DebugMessageBox(SRC_LOC, nullptr, MB_OK, "", "選択可能な選択肢が１つもありません。\n");
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

// The root is shown only while the choices are open, enabled, and their task is active and
// visible. This switches input and not the picture, because Draw never looks at the root's
// visibility.
void CTWork_Dest::ApplyInputRule()
{
    if (!m_root)
        return;
    const bool input = (m_flags & FLAG_OPEN) && (m_flags & FLAG_ENABLED) && m_task && m_task->IsActive() &&
                       m_task->IsVisible();
    m_root->Show(input);
}

// Independent of FLAG_OPEN: enabling during the opening animation does not let input in early.
void CTWork_Dest::SetEnabled(const bool enabled)
{
    m_flags = enabled ? m_flags | FLAG_ENABLED : m_flags & ~FLAG_ENABLED;
    ApplyInputRule();
}

CItem* CTWork_Dest::FindUsableChoice(const bool fromStart) const
{
    for (UINT k = 0; k < m_shown; ++k) {
        // From the end the index is mirrored: with three shown, k = 0, 1, 2 visits 2, 1, 0.
        // Buttons are null until StateBuild has made them, hence the check.
        CItem* const button = m_entries[fromStart ? k : m_shown - 1 - k].button;
        if (button && button->IsSelectable())
            return button;
    }
    return nullptr;
}

// Latches: once the setting or the fast-forward action asks for no animation, the flag stays set
// after the key is released. StateOpened clears it, so a skip during the blink also covers the
// closing.
bool CTWork_Dest::NoAnimation()
{
    if (!g_SystemInf.IsInterfaceAnimationEnabled() || (g_InputPlus.GetActionHeld() & INPUT_FAST_FORWARD))
        m_flags |= FLAG_NO_ANIMATION;
    return (m_flags & FLAG_NO_ANIMATION) != 0;
}

bool CTWork_Dest::StepAll(const LONG elapsed, const bool atOnce)
{
    bool done = true;
    // Uses &= and not &&, so the remaining choices still advance when an earlier one is
    // unfinished.
    for (UINT i = 0; i < m_shown; ++i)
        done &= AnimateDestChoice(&m_entries[i], elapsed, atOnce);
    return done;
}

void CTWork_Dest::StartAnimation(const UINT index, const LONG delay, const UINT mode)
{
    Choice& entry = m_entries[index];
    entry.duration = kOpenTime;
    entry.elapsed = 0;
    entry.delay = delay;
    entry.mode = mode;
    // The pivot is the button's centre, (240, 31), so the frames grow and shrink around their
    // middle.
    entry.pivotX = kButtonWidth / 2.0f;
    entry.pivotY = kButtonHeight / 2.0f;
}

HRESULT CTWork_Dest::Move()
{
    const LONG elapsed = static_cast<LONG>(g_FrameTimer.timeStep);
    // A state beyond the table is ignored rather than used as an index.
    return m_state < std::size(kStates) ? (this->*kStates[m_state])(elapsed) : S_OK;
}

HRESULT CTWork_Dest::StateIdle(LONG)
{
    return S_OK;
}

HRESULT CTWork_Dest::StateLoad(LONG)
{
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, "wnd.arc", "Dest.4ag", nullptr);
    if (SUCCEEDED(hr))
        hr = Load4agPictureToTextureAsync(&m_source, nullptr, content.GetHandle(), 0, true, 0, 0, D3DFMT_UNKNOWN,
                                          "Dest.4ag", nullptr, 0, &m_jobId, kLoadPriority);
    if (FAILED(hr)) {
        m_jobId = kNoJob;
        return ReportErrorHResult(SRC_LOC, hr);
    }
    m_state = ST_POLL_LOAD;
    return S_OK;
}

// S_FALSE means that the job is still running, so the state is kept and the next Move polls again.
HRESULT CTWork_Dest::StatePollLoad(LONG)
{
    HRESULT hr = PollWorkerJob(m_jobId);
    if (hr == S_FALSE)
        return S_OK;
    // Forgotten before the result is checked, so that Cleanup does not cancel a job that is
    // already over.
    m_jobId = kNoJob;
    // The texture can only be created now, because its edge length comes from the loaded picture.
    if (SUCCEEDED(hr))
        hr = g_Graphics.CreateTexture(&m_texture, m_source.GetEdge(), 1, D3DFMT_UNKNOWN, false, "");
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_state = ST_UPLOAD;
    return S_OK;
}

HRESULT CTWork_Dest::StateUpload(LONG)
{
    // m_source stays alive after the upload; Cleanup releases it.
    HRESULT hr = m_texture->SetSourceTexture(&m_source);
    if (SUCCEEDED(hr))
        hr = m_texture->Update(true);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_state = ST_PREPARE_TEXT;
    return S_OK;
}

// Prepares one text field per call, so three choices take three Move calls, and the third one also
// moves on to ST_BUILD.
HRESULT CTWork_Dest::StatePrepareText(LONG)
{
    if (m_preparedFields < m_shown) {
        Choice& entry = m_entries[m_preparedFields];
        CTextField& field = entry.field;
        const STextAppendInfo text{entry.text,         kChoiceFace, kChoiceHeight, kChoiceWeight,
                                   ChoiceAttribute(kStatusColours[Choice::READY]), TEXT_DEFAULT_RUN_FLAGS};
        HRESULT hr = field.Init(&g_Graphics, nullptr, nullptr, 0);
        if (SUCCEEDED(hr))
            hr = field.SetSize(GsUIF::ROOT_WIDTH, GsUIF::ROOT_HEIGHT);
        // Only a provisional place; StateBuild moves the field to its button once the row is
        // known.
        if (SUCCEEDED(hr))
            hr = field.SetPosition(0, 0);
        if (SUCCEEDED(hr))
            hr = m_pages->AddTextField(&field);
        if (SUCCEEDED(hr))
            hr = field.SetText(&text);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // Records the colour the text now has. Draw compares against it, and this is how a
        // disabled choice gets its own colour on the first draw.
        entry.colour = kStatusColours[Choice::READY];
        ++m_preparedFields;
    }
    if (m_preparedFields == m_shown)
        m_state = ST_BUILD;
    return S_OK;
}

HRESULT CTWork_Dest::StateBuild(LONG)
{
    const PolyWindowSkin base = BarSkin(20, 216, 89, 83, 29, RECT{21, 13, 19, 12}, kBaseOffsets, m_texture);
    const PolyWindowSkin outline = BarSkin(0, 0, 109, 101, 52, RECT{}, kOutlineOffsets, m_texture);
    HRESULT hr = m_base.SetSkin(&base);
    if (SUCCEEDED(hr))
        hr = m_outline.SetSkin(&outline);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Centres the column on y = 300. With three choices top is 300 - 3 * 62 / 2 = 207, the rows
    // start at 207, 269 and 331, and the last one ends at 393.
    const LONG top = 300 - static_cast<LONG>(m_shown) * kButtonHeight / 2;
    for (UINT i = 0; i < m_shown; ++i) {
        Choice& entry = m_entries[i];
        const bool selectable = entry.kind == DEST_SELECTABLE;
        const LONG y = top + static_cast<LONG>(i) * kButtonHeight;
        // A choice that is not selectable gets a hidden button, which keeps it out of input, yet
        // Draw still paints it in the disabled status.
        const DWORD style = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY | (selectable ? 0 : GsUIF::STYLE_HIDDEN);
        // The id is the entry's index and the user word its address; OnNotify relies on both to
        // get back from a button to its choice.
        const GsUIF::ItemDesc desc{static_cast<WORD>(i),
                                   style,
                                   kButtonX,
                                   y,
                                   kButtonWidth,
                                   kButtonHeight,
                                   {GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING, kNoLink, kNoLink},
                                   reinterpret_cast<UINT_PTR>(&entry),
                                   0};
        entry.button = m_control->CreateItem(m_root, GsUIF::FormNames[GsUIF::FORM_BUTTON], &desc, nullptr);
        if (!entry.button)
            return ReportError(SRC_LOC, E_FAIL);
        entry.status = selectable ? Choice::READY : Choice::DISABLED;
        entry.delay = 0;
        if (const HRESULT moved = entry.field.SetPosition(kButtonX + kTextX, y + kTextY); FAILED(moved))
            return ReportErrorHResult(SRC_LOC, moved);
    }
    m_state = ST_START_OPEN;
    return S_OK;
}

HRESULT CTWork_Dest::StateStartOpen(LONG)
{
    const bool atOnce = NoAnimation();
    for (UINT i = 0; i < m_shown; ++i) {
        StartAnimation(i, kStagger * static_cast<LONG>(i), Choice::OPEN);
        // A step of zero time fills in the starting scale and opacity, so the task is not shown
        // below with stale values.
        AnimateDestChoice(&m_entries[i], 0, atOnce);
    }
    m_task->Show();
    m_state = ST_OPENING;
    return S_OK;
}

HRESULT CTWork_Dest::StateOpening(const LONG elapsed)
{
    // Input is let in only after the last choice has finished opening.
    if (StepAll(elapsed, NoAnimation())) {
        m_flags |= FLAG_OPEN;
        ApplyInputRule();
        m_state = ST_OPENED;
    }
    return S_OK;
}

HRESULT CTWork_Dest::StateOpened(LONG)
{
    m_task->Show();
    if (g_SystemInf.IsAutoSelectDefault() && m_shown > 0)
        m_entries[0].button->SetFocus(false);
    if (m_tray && m_tray->IsActive())
        SystemTraySetButtonMask(m_tray, TRAY_ALL_BUTTONS);
    // A skip of the opening should not carry over to the closing; if the setting still turns
    // animation off, NoAnimation latches it again.
    m_flags &= ~FLAG_NO_ANIMATION;
    m_state = ST_WAITING;
    return S_OK;
}

HRESULT CTWork_Dest::StateStartBlink(LONG)
{
    m_blink.Start(kBlinkTime, kBlinkTime, kBlinks);
    // Closes input before the blink, so no second choice can be picked. The result is written at
    // this point too, well before the task ends.
    m_flags &= ~FLAG_OPEN;
    ApplyInputRule();
    *m_result = m_picked;
    if (m_tray && m_tray->IsActive())
        SystemTraySetButtonMask(m_tray, 0x3);
    m_state = ST_BLINKING;
    return S_OK;
}

HRESULT CTWork_Dest::StateBlinking(const LONG elapsed)
{
    if (NoAnimation())
        m_blink.EndNow();
    const DWORD bits = m_blink.Step(elapsed);
    // m_picked is a valid index here, since OnNotify sets it together with the state that leads to
    // the blink.
    BYTE& mark = m_entries[m_picked].blinkMark;
    // Tested before the phase end, so the mark is off when the closing starts, whatever phase the
    // blink stopped in.
    if (bits & BlinkTimer::ENDED) {
        mark = 0;
        m_state = ST_START_CLOSE;
    } else if (bits & BlinkTimer::PHASE_ENDED) {
        mark = (bits & BlinkTimer::ON) != 0;
    }
    return S_OK;
}

HRESULT CTWork_Dest::StateStartClose(LONG)
{
    const bool atOnce = NoAnimation();
    LONG delay = 0;
    for (UINT i = 0; i < m_shown; ++i) {
        if (static_cast<int>(i) == m_picked) {
            // The picked choice fades only after the others are gone. With four shown, the others
            // start at 0, 50 and 100 and the last ends at 300, while the picked one starts at (4 +
            // 4) * 50 = 400.
            StartAnimation(i, (static_cast<LONG>(m_shown) + 4) * kStagger, Choice::CLOSE_FADING);
        } else {
            StartAnimation(i, delay, Choice::CLOSE_SHRINKING);
            delay += kStagger;
        }
        AnimateDestChoice(&m_entries[i], 0, atOnce);
    }
    m_state = ST_CLOSING;
    return S_OK;
}

HRESULT CTWork_Dest::StateClosing(const LONG elapsed)
{
    if (StepAll(elapsed, NoAnimation()))
        m_state = ST_CLOSED;
    return S_OK;
}

// Only passes on, so StateEnd runs two Move calls after the closing animation is done.
HRESULT CTWork_Dest::StateClosed(LONG)
{
    m_state = ST_END;
    return S_OK;
}

HRESULT CTWork_Dest::StateEnd(LONG)
{
    m_flags |= FLAG_ENDED;
    // Set before the task is ended, so a further Move would do nothing. Nothing of this object is
    // touched after End.
    m_state = ST_IDLE;
    m_task->End();
    return S_OK;
}

// Event procedure of the root item. A cancel notification is tried first and returns 1 when taken;
// others go to OnNotify. When a navigation key would leave the list, the parent task is asked
// where the focus should go.
DWORD CTWork_Dest::OnEvent(CItem* item, const UINT event, void* parameter)
{
    if (event == GsUIF::EV_NOTIFY) {
        const auto* const notify = static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
        if (TakeCancelNotify(*notify))
            return 1;
        OnNotify(*notify);
        return 0;
    }
    if (event == GsUIF::EV_NAV_QUERY) {
        auto* const query = static_cast<GsUIF::ItemNavQuery*>(parameter);
        const DWORD key = LeavingSelectKey(*query);
        if (key == 0)
            return 0;
        // The request lives on the stack and its item is read right after NotifyParent, so the
        // parent must fill it in during the call. Without an answer the target becomes null.
        DestNavigationRequest request{m_task, key, 0, nullptr};
        m_task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&request));
        query->target = request.item;
        return 0;
    }
    return GsUIF::DefItemProc(item, event, parameter, nullptr);
}

void CTWork_Dest::OnNotify(const GsUIF::ItemNotifyInfo& notify)
{
    // Accepts only direct children of the root, whose user word is known to be an entry's address.
    if (!notify.sender || notify.sender->Parent() != m_root)
        return;
    auto* const entry = reinterpret_cast<Choice*>(notify.sender->UserWord());
    const int id = notify.sender->Id();
    switch (notify.code) {
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        entry->status = Choice::SELECTED;
        m_focused = id;
        RequestSystemSound(SOUND_FOCUS);
        break;
    case GsUIF::NT_PRESSED:
        entry->status = Choice::HELD;
        break;
    case GsUIF::NT_LEFT_WHILE_PRESSED:
        entry->status = Choice::READY;
        break;
    case GsUIF::NT_FOCUS_LOST:
        entry->status = Choice::READY;
        m_focused = -1;
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        m_picked = id;
        entry->status = Choice::HELD;
        // The pick only sets the state; the blink, the result and the input lock follow in
        // StateStartBlink on the next Move.
        m_state = ST_START_BLINK;
        RequestSystemSound(SOUND_DECIDE);
        break;
    default:
        break;
    }
}

void CTWork_Dest::Draw()
{
    if (!m_root || !m_texture)
        return;
    if (FAILED(g_Graphics.BeginScreenScene()))
        return;
    const UINT windowOpacity = g_SystemInf.GetWindowOpacity();
    for (UINT i = 0; i < m_shown; ++i) {
        Choice& entry = m_entries[i];
        // There are no buttons before StateBuild, and their screen positions are needed below.
        if (!entry.button)
            continue;
        // The blink mark overrides the status for drawing only; entry.status itself is left alone.
        const UINT status =
            static_cast<int>(i) == m_picked && entry.blinkMark ? static_cast<UINT>(Choice::SELECTED) : entry.status;
        // The frames are placed by their pivot: a button at (160, 207) gives (160 + 240, 207 + 31)
        // = (400, 238).
        const LONG x = entry.button->ScreenX() + static_cast<LONG>(entry.pivotX);
        const LONG y = entry.button->ScreenY() + static_cast<LONG>(entry.pivotY);
        // The player's window opacity dims the base bar alone. Both frames are shared by all
        // choices, so everything that differs between choices is set again for each one.
        const struct {
            CPolyWindow* frame;
            UINT opacity;
        } frames[] = {{&m_base, windowOpacity}, {&m_outline, 255}};
        HRESULT hr = S_OK;
        for (const auto& [frame, opacity] : frames) {
            frame->SetPosition(x, y);
            frame->SetPivot(entry.pivotX, entry.pivotY);
            frame->SetScale(entry.scale, entry.scale);
            frame->SetSize(kButtonWidth, kButtonHeight);
            // With a window opacity of 128 and a choice at 128 of 256, the base gets (128 * 128)
            // >> 8 = 64.
            frame->SetAlpha(static_cast<BYTE>((opacity * entry.opacity) >> 8));
            hr = frame->SetStatus(status);
            if (SUCCEEDED(hr))
                hr = frame->Draw(&g_Graphics, nullptr);
            if (FAILED(hr))
                break;
        }
        const DWORD colour = kStatusColours[status];
        // The text is recoloured only when the colour differs from the one last set, not on every
        // frame.
        if (SUCCEEDED(hr) && colour != entry.colour) {
            const STextAttrChange change{0,           0, TEXT_CHANGE_TO_END, kChoiceFace, kChoiceHeight, kChoiceWeight,
                                         ChoiceAttribute(colour), kTextChangeMask};
            hr = entry.field.ChangeCharAttr(&change);
            entry.colour = colour;
        }
        // Drawn after the frames so that it lies on top. The text follows the choice's opacity but
        // neither its scale nor the window opacity.
        if (SUCCEEDED(hr))
            hr = entry.field.Draw(entry.opacity);
        // An error is reported without leaving the loop, so the other choices are still drawn and
        // EndScene is still reached.
        if (FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
    }
    g_Graphics.EndScene();
}

HRESULT GetDestWork(CTaskInfo* task, CTWork_Dest** work)
{
    return GetTaskWorkAs(task, work);
}

HRESULT CreateDest(CTaskInfo** slot, CTaskInfo* parent, const DWORD mvPrio, const DWORD drPrio, const UINT count,
                   const DestChoiceRecord* records, CTextFieldCharTextureBuffer* pages, LONG* result,
                   CTaskInfo* trayTask)
{
    // Checked before the task is made, so bad arguments leave no task behind; Init checks them
    // again together with its own.
    if (count > DEST_MAX_CHOICES || !records || !pages || !result)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const auto init = [=](CTWork_Dest& work, CTaskInfo* task) {
        return work.Init(task, count, records, &g_UIControl, kRootItemId, pages, result, trayTask);
    };
    return MakeTask<CTWork_Dest>(SRC_LOC, slot, parent, "CTWork_Dest",
                                 {.move = WorkMoveFunction<CTWork_Dest, &CTWork_Dest::Move>,
                                  .draw = WorkDrawFunction<CTWork_Dest, &CTWork_Dest::Draw>,
                                  .mvPrio = mvPrio,
                                  .drPrio = drPrio},
                                 init);
}

// True in every state but ST_WAITING, so loading, opening, blinking and closing all count. A null
// task or one without this work gives false.
bool DestIsRunning(CTaskInfo* task)
{
    CTWork_Dest* work = nullptr;
    if (!task || GetDestWork(task, &work) != S_OK)
        return false;
    return work->State() != ST_WAITING;
}

HRESULT DestSetEnabled(CTaskInfo* task, const bool enabled)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_Dest* work = nullptr;
    if (const HRESULT hr = GetDestWork(task, &work); FAILED(hr))
        return hr;
    work->SetEnabled(enabled);
    return S_OK;
}

// Gives null when the work is not found, and also while no button exists or can be selected.
CItem* DestFindUsableChoice(CTaskInfo* task, const bool fromStart)
{
    const CTWork_Dest* const work = FindTaskWork<CTWork_Dest>(task);
    return work ? work->FindUsableChoice(fromStart) : nullptr;
}
