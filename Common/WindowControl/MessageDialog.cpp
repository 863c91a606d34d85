/*
 * Sets up a small message box as a task and runs it until the reader dismisses it. The skins are
 * prepared once and shared through the parameters; creating the dialog hands them to the work,
 * then the text field, and opens it last, because opening refuses to start without both. Opening
 * measures the text, derives the box size from it and places the check item. After that, item
 * events change the button state and the caller's check value, the waiting step looks at the input
 * to decide on closing, and drawing reads the same state.
 */
#include "Common/WindowControl/MessageDialog.h"

#include <algorithm>

#include "Common/GameRes/GameRes.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/TextField.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

using GsUIF::CItem;

constexpr DWORD kClicks = INPUT_LEFT_CLICK | INPUT_RIGHT_CLICK;
constexpr LONG kMargin = 80;
constexpr LONG kCheckMargin = 70;
constexpr LONG kCheckDrop = 50;
constexpr LONG kTextTop = 40;
constexpr WORD kCheckId = 0;
constexpr DWORD kCheckStyle = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY;
constexpr UINT kOpaque = 255;

enum SystemSound : int { SOUND_FOCUS = 0, SOUND_TOGGLED = 1, SOUND_OPENED = 3 };

PolyWindowSkin g_messageDialogSkins[2];

}  // namespace

HRESULT InitMessageDialogSkin()
{
    if (const HRESULT hr = LoadDialogTextures(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    MakeDialogBodySkins(g_messageDialogSkins, false);
    return S_OK;
}

HRESULT InitMessageDialogParams(MessageDialogParams* params)
{
    if (!params)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // This is the address of the shared array, not a copy, so every dialog made from these
    // parameters refers to the same two skins.
    params->skins = g_messageDialogSkins;
    params->checkPicture = MakeDialogCheckPicture();
    return S_OK;
}

HRESULT CreateMessageDialog(CTaskInfo** slot, CTaskInfo* parent, const MessageDialogParams* params)
{
    if (!params)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The steps run in this order because Open tests the flags that SetSkins and SetTextField
    // leave behind. The first failure skips the rest and becomes the result.
    const auto open = [params](CTaskInfo* task, CTWork_MessageDialog& work) {
        HRESULT hr = work.SetSkins(params->skins);
        if (SUCCEEDED(hr))
            hr = work.SetCheckPicture(params->checkPicture);
        if (SUCCEEDED(hr)) {
            work.SetAnchor(params->x, params->y, params->alignment);
            hr = work.SetTextField(params->textField, 0xFFFFFF, kOpaque, 0, kOpaque);
        }
        if (SUCCEEDED(hr))
            hr = work.Open(task, params->text, params->result, params->checkValue, params->rootId);
        return hr;
    };
    const HRESULT hr =
        CreateDialogTask<CTWork_MessageDialog>(SRC_LOC, slot, parent, params->mvPrio, params->drPrio, open);
    // The sound is requested only after the task was made, so a failed creation stays silent.
    if (SUCCEEDED(hr))
        RequestSystemSound(SOUND_OPENED);
    return hr;
}

DWORD MessageDialogItemProc(CItem* item, UINT event, void* parameter, void* userData)
{
    // The work travels as the item's user data. Without it the event still gets the default
    // handling.
    auto* const work = static_cast<CTWork_MessageDialog*>(userData);
    return work ? work->OnItemEvent(item, event, parameter) : GsUIF::DefItemProc(item, event, parameter, nullptr);
}

HRESULT CTWork_MessageDialog::SetSkins(const PolyWindowSkin* skins)
{
    if (const HRESULT hr = SetDialogFrameSkins(m_frames, skins); FAILED(hr))
        return hr;
    m_flags |= kSkinsSet;
    return S_OK;
}

HRESULT CTWork_MessageDialog::SetTextField(CTextField* field, COLORREF colour, UINT opacity, COLORREF edgeColour,
                                           UINT edgeOpacity)
{
    if (!field)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Only the pointer is kept and Draw uses it on each call, so the field must outlive the
    // dialog.
    m_textField = field;
    m_textStyle = DialogTextStyle{colour, opacity, edgeColour, edgeOpacity};
    m_flags |= kTextFieldSet;
    return S_OK;
}

HRESULT CTWork_MessageDialog::Open(CTaskInfo* task, LPCSTR text, BYTE* result, DWORD* checkValue, WORD rootId)
{
    // Comparing with the full mask demands both bits; a plain non-zero test would accept one of
    // them alone.
    if ((m_flags & (kSkinsSet | kTextFieldSet)) != (kSkinsSet | kTextFieldSet))
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (!task || !text)
        return ReportError(SRC_LOC, E_INVALIDARG);
    HRESULT hr = PushInputGroup();
    if (FAILED(hr))
        return hr;
    RECT bounds{};
    hr = LayOutDialogText(m_textField, text, m_textStyle.colour, m_textStyle.edgeColour, m_textStyle.edgeOpacity,
                          TEXT_DEFAULT_RUN_FLAGS, &bounds);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_textWidth = bounds.right;
    m_textHeight = bounds.bottom;

    // A null value means a dialog without a check box: it then adds nothing to the size, its item
    // is hidden and Draw leaves it out.
    m_checkValue = m_check.Bind(checkValue);
    const LONG checkWidth = m_checkValue ? m_check.Width() : 0;
    // A text of 300 by 60 without a check box gives 380 by 140, unless the frame's natural width
    // is larger. With a check box 24 high the height becomes 24 + 60 + 70 = 154.
    SetDialogSize(std::max(std::max(m_textWidth, checkWidth) + kMargin, m_frames[0].GetNaturalWidth()),
                  m_checkValue ? m_check.Height() + m_textHeight + kCheckMargin : m_textHeight + kMargin);

    const DWORD none = GsUIF::NAV_NONE;
    const DWORD navigation[GsUIF::NAV_WORD_COUNT] = {none, none, none, none};
    if (FAILED(hr = CreateRootItem(rootId, navigation, MessageDialogItemProc)))
        return hr;
    m_checkButton = CheckButton{m_check.Width(), 0};
    // The item is created even when there is no value to toggle, only hidden, so m_checkItem is
    // set after a successful Open. Its left edge centres it: in a box 381 wide, a check box 100
    // wide starts at 191 - 50 = 141. The button state is passed by address, as an integer.
    const GsUIF::ItemDesc checkDesc{kCheckId,
                                    m_checkValue ? kCheckStyle : kCheckStyle | GsUIF::STYLE_HIDDEN,
                                    ((Width() + 1) >> 1) - (m_check.Width() >> 1),
                                    m_textHeight + kCheckDrop,
                                    m_check.Width(),
                                    m_check.Height(),
                                    {none, none, none, none},
                                    reinterpret_cast<UINT_PTR>(&m_checkButton),
                                    0};
    if (FAILED(hr = CreateButton(checkDesc, &m_checkItem)))
        return hr;
    m_result = result;
    m_focusedId = -1;
    StartOpening(task);
    return S_OK;
}

// Cancel closes at once. A click closes in two stages: a new press sets kClickStarted, and a later
// call that finds neither button held closes the dialog. Decide closes directly, but neither it
// nor a click counts while the check box has the focus.
void CTWork_MessageDialog::WaitForReader()
{
    const DWORD pressed = g_InputPlus.GetActionPressed();
    bool close = (pressed & INPUT_CANCEL) != 0;
    // The focused check box takes the decide input and the clicks itself.
    if (!close && m_focusedId >= 0)
        return;
    if (m_flags & kClickStarted) {
        if ((g_InputPlus.GetActionHeld() & kClicks) == 0)
            close = true;
    } else if (pressed & kClicks) {
        m_flags |= kClickStarted;
    }
    if (!(pressed & INPUT_DECIDE) && !close)
        return;
    StartClosing();
    // The result looks at the presses of this very call, so decide together with a new click
    // stores 1, while decide alone stores 0.
    if (m_result)
        *m_result = (pressed & kClicks) ? 1 : 0;
}

// Status 0 is idle, 1 focused and 2 pressed; Draw adds it to the picture number. m_focusedId
// follows the focus so that WaitForReader knows when the check box takes the input.
DWORD CTWork_MessageDialog::OnItemEvent(CItem* item, UINT event, void* parameter)
{
    if (event != GsUIF::EV_NOTIFY)
        return GsUIF::DefItemProc(item, event, parameter, nullptr);
    const auto& notify = *static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
    // Notifications from other items, such as the root, are answered with 0 and change nothing
    // here.
    if (notify.sender != m_checkItem)
        return 0;
    switch (notify.code) {
    // This code only gives the decide input and clicks back to WaitForReader; the button status
    // stays as it was.
    case 1:
        m_focusedId = -1;
        return 0;
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        m_checkButton.status = 1;
        m_focusedId = notify.sender->Id();
        RequestSystemSound(SOUND_FOCUS);
        break;
    case GsUIF::NT_PRESSED:
        m_checkButton.status = 2;
        break;
    case GsUIF::NT_LEFT_WHILE_PRESSED:
        m_checkButton.status = 0;
        break;
    case GsUIF::NT_FOCUS_LOST:
        m_checkButton.status = 0;
        m_focusedId = -1;
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        // After a click or decide the box is no longer pressed but still has the focus, so it
        // returns to 1 and not to 0.
        m_checkButton.status = 1;
        if (m_checkValue) {
            *m_checkValue = *m_checkValue ? 0 : 1;
            RequestSystemSound(SOUND_TOGGLED);
        }
        break;
    default:
        return 0;
    }
    m_flags |= kRedraw;
    return 0;
}

HRESULT CTWork_MessageDialog::Draw()
{
    if ((m_flags & (kSkinsSet | kTextFieldSet)) != (kSkinsSet | kTextFieldSet))
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const RECT rect = Rect();
    HRESULT hr = DrawDialogBody(m_frames, rect, m_animation);
    // The text is centred by its measured width: in a box 380 wide, a text of 300 starts 40 from
    // the left edge.
    if (SUCCEEDED(hr))
        hr = m_textField->SetPosition(rect.left + ((Width() - m_textWidth) >> 1), rect.top + kTextTop);
    // The text fades with the box: full opacity 255 at an animation opacity of 128 gives 255 * 128
    // / 255 = 128.
    if (SUCCEEDED(hr))
        hr = m_textField->Draw(m_textStyle.opacity * m_animation.opacity / kOpaque);
    if (SUCCEEDED(hr) && m_checkValue) {
        // The ticked pictures follow four places after the unticked ones, so a ticked and pressed
        // box uses 4 + 2 = 6.
        const UINT status = (*m_checkValue ? 4 : 0) + m_checkButton.status;
        hr = m_check.Draw(status, m_checkItem->ScreenX(), m_checkItem->ScreenY(), m_animation.opacity);
    }
    m_flags &= ~kRedraw;
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}
