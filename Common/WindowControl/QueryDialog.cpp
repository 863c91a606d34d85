/*
 * Builds a modal yes / no question box, sizes it to its texts and turns input on its items into an
 * answer written through the caller's pointers. Skins are prepared once into shared arrays, a
 * parameter block points at them, and the creation function feeds them to a new dialog work object
 * before opening it. Opening refuses to run until both skin sets and the text fields are in place,
 * because measuring and drawing use them. While the box is up, item notifications and the cancel
 * input lead to the same answering step, which writes the result, hides the items and starts
 * closing. A small request class keeps copies of the texts and the tick value for callers that
 * build their dialog from it.
 */
#include "Common/WindowControl/QueryDialog.h"

#include <algorithm>
#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

const char QueryYesCaption[] = "はい";
const char QueryNoCaption[] = "いいえ";

namespace {

using GsUIF::CItem;

constexpr LONG kButtonHeight = 38;
constexpr LONG kButtonPadding = 100;
constexpr LONG kButtonGap = 10;
// Distance from the dialog's bottom edge up to the top of the buttons; with a height of 38 they
// end 20 above the bottom.
constexpr LONG kButtonDrop = 58;
constexpr LONG kCheckGap = 4;
constexpr LONG kCaptionTop = 8;
constexpr LONG kTextTop = 40;
constexpr LONG kMargin = 80;
// The question is drawn 40 below the top, so a text of height 60 ends at 100. The dialog is then
// 178 high and its buttons start at 178 - 58 = 120, a gap of 20.
constexpr LONG kHeightMargin = 118;
// Replaces the plain margin when there is a check box. The extra 4 pays for kCheckGap, so the box
// also starts 20 below the question.
constexpr LONG kCheckHeightMargin = 122;
constexpr DWORD kQuestionRunFlags = 0x39;  // every line centred on the field
constexpr DWORD kButtonStyle = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY;
constexpr UINT kOpaque = 255;
constexpr DWORD kWrapperDialogMvPrio = 10;
constexpr WORD kWrapperRootItemId = 120;

// Passed to RequestSystemSound as they are. SOUND_YES also answers a toggle of the check box.
enum SystemSound : int { SOUND_FOCUS = 0, SOUND_YES = 1, SOUND_NO = 2, SOUND_OPENED = 3 };

// The colour is written into the caption's characters when the status changes, while the opacity
// is applied anew at each draw.
struct CaptionStyle {
    COLORREF colour;
    UINT opacity;
};
// Ready, selected, held, disabled.
constexpr CaptionStyle kCaptionStyles[4] = {{0xFFFFFF, 255}, {0x80FFFF, 255}, {0x80FFFF, 255}, {0xFFFFFF, 128}};

// Buttons have eight statuses but captions four styles, so statuses 4 to 7 fall back to the
// disabled style: std::min(5, 3) gives 3.
const CaptionStyle& CaptionStyleOf(UINT status)
{
    return kCaptionStyles[std::min(status, 3u)];
}

// Where the faces of a button lie on picture 1: ready, selected, held, disabled, four unused.
const POINT kButtonOffsets[CTWork_QueryDialog::kStatusCount] = {{120, 0}, {0, 39}, {120, 39}, {0, 0},
                                                                {0, 0},   {0, 0},  {0, 0},    {0, 0}};

// Filled by InitQueryDialogSkin and handed out by address in InitQueryDialogParams, so the former
// has to run before a dialog is created from such parameters.
PolyWindowSkin g_queryBodySkins[2];
PolyWindowSkin g_queryButtonSkins[2];

// Fills two skins, one for each layer DrawButton paints. Both share the texture, the status
// offsets and the limits, and differ in how the source is cut.
void MakeButtonSkins(PolyWindowSkin* skins)
{
    constexpr DWORD both = POLY_H_STRETCH | POLY_V_STRETCH;
    CTexture* const texture = GetDialogTextures()[1];
    PolyWindowSkin skin{{0, 0, 0, 0, 0, 0},
                        {{0, 0, both}, {0, 0, both}, {0, 0, both}, {0, 0, both}, {0, 0, both}, {0, 0, both},
                         {0, 0, both}, {0, 0, both}, {0, 0, both}},
                        kButtonOffsets,
                        CTWork_QueryDialog::kStatusCount,
                        {-1, -1},
                        {800, 600},
                        {0, 0, 0, 0},
                        texture};
    // The first layer keeps source sizes of 0 throughout, with its nine parts at the origin.
    skins[0] = skin;
    // Only the top row has a height, 39, so the button is a left end, a middle and a right end.
    // Their widths 54 + 12 + 54 make 120, which is the horizontal step between faces in
    // kButtonOffsets, and 39 is the vertical one.
    const LONG sizes[POLY_SOURCE_SIZE_COUNT] = {54, 54, 39, 0, 12, 0};
    std::copy(std::begin(sizes), std::end(sizes), skin.sourceSizes);
    // The right end starts after the left end and the middle: 54 + 12 = 66.
    skin.parts[POLY_TOP_RIGHT] = PolyWindowPart{66, 0, both};
    skin.parts[POLY_TOP] = PolyWindowPart{54, 0, both};
    skins[1] = skin;
}

}  // namespace

bool IsKnownConfirmationType(UINT type)
{
    return type < CONFIRM_TYPE_COUNT || type == CONFIRM_NEVER || type == CONFIRM_ALWAYS;
}

HRESULT InitQueryDialogSkin()
{
    // Has to come first, since MakeButtonSkins takes its texture pointer from the loaded set.
    if (const HRESULT hr = LoadDialogTextures(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    MakeDialogBodySkins(g_queryBodySkins, true);
    MakeButtonSkins(g_queryButtonSkins);
    return S_OK;
}

// Touches just these three fields. The rest keep whatever the caller put there, so a block that is
// not cleared beforehand must be filled in by hand.
HRESULT InitQueryDialogParams(QueryDialogParams* params)
{
    if (!params)
        return ReportError(SRC_LOC, E_INVALIDARG);
    params->bodySkins = g_queryBodySkins;
    params->buttonSkins = g_queryButtonSkins;
    params->checkPicture = MakeDialogCheckPicture();
    return S_OK;
}

HRESULT CreateQueryDialog(CTaskInfo** slot, CTaskInfo* parent, const QueryDialogParams* params)
{
    if (!params)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The set-up steps stop at the first failure, whose code is returned. Open comes last because
    // it checks the flags that the skin and text field setters raise.
    const auto open = [params](CTaskInfo* task, CTWork_QueryDialog& work) {
        HRESULT hr = work.SetBodySkins(params->bodySkins);
        if (SUCCEEDED(hr))
            hr = work.SetButtonSkins(params->buttonSkins);
        if (SUCCEEDED(hr))
            hr = work.SetCheckPicture(params->checkPicture);
        if (SUCCEEDED(hr)) {
            // The callers' anchor is the screen centre; the dialog takes it from the screen itself.
            work.SetAnchor(static_cast<LONG>(g_Graphics.GetBackBufferWidth() >> 1),
                           static_cast<LONG>(g_Graphics.GetBackBufferHeight() >> 1), params->alignment);
            // White opaque text with a black opaque edge. The caller's fields count only when the
            // glyph page size is 0.
            const CTWork_QueryDialog::TextFieldSetup fields{params->questionField, params->yesField, params->noField,
                                                            params->glyphPageSize, 0xFFFFFF, kOpaque, 0, kOpaque};
            hr = work.SetTextFields(&fields);
        }
        if (SUCCEEDED(hr)) {
            if (!(params->options & QUERY_SILENT))
                RequestSystemSound(SOUND_OPENED);
            hr = work.Open(task, params->question, params->yesCaption, params->noCaption, params->answer,
                           params->clickByte, params->checkValue, params->rootId, params->options);
        }
        return hr;
    };
    return CreateDialogTask<CTWork_QueryDialog>(SRC_LOC, slot, parent, params->mvPrio, params->drPrio, open);
}

// The texts are copied first, as only that can fail; when memory runs out the pointers, options
// and type keep their former values.
HRESULT CQueryRequest::Init(DWORD* answer, BYTE* clickByte, LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption,
                            DWORD options, UINT confirmationType)
{
    try {
        m_question = question ? question : "";
        m_yes = yesCaption ? yesCaption : QueryYesCaption;
        m_no = noCaption ? noCaption : QueryNoCaption;
    } catch (const std::bad_alloc&) {
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    }
    m_answer = answer;
    m_clickByte = clickByte;
    m_options = options;
    m_type = confirmationType;
    return S_OK;
}

// The block receives pointers into this object, to its strings and its tick value. The request
// must therefore stay in place and unchanged while the dialog uses them. Text fields, glyph page
// size and draw priority are left for the caller to set.
HRESULT CQueryRequest::MakeParams(QueryDialogParams* params)
{
    if (const HRESULT hr = InitQueryDialogParams(params); FAILED(hr))
        return hr;
    // Cleared for every dialog, so a tick from an earlier use does not carry over.
    m_checkValue = 0;
    params->x = static_cast<LONG>(g_Graphics.GetBackBufferWidth() >> 1);
    params->y = static_cast<LONG>(g_Graphics.GetBackBufferHeight() >> 1);
    params->alignment = 1;
    params->question = m_question.c_str();
    params->yesCaption = m_yes.c_str();
    params->noCaption = m_no.c_str();
    params->mvPrio = kWrapperDialogMvPrio;
    params->rootId = kWrapperRootItemId;
    params->answer = m_answer;
    params->clickByte = m_clickByte;
    params->options = m_options;
    // A null pointer here is what makes the dialog appear without a check box.
    params->checkValue = m_type < CONFIRM_TYPE_COUNT ? &m_checkValue : nullptr;
    return S_OK;
}

// Meant to be called once the dialog has finished. Answering no resets the tick to 0, so a tick
// counts only together with yes.
void CQueryRequest::Suppress() const
{
    SuppressConfirmation(m_type, m_checkValue != 0);
}

// Routes item events to the work object given as user data, and falls back to default handling
// when there is none.
DWORD QueryDialogItemProc(CItem* item, UINT event, void* parameter, void* userData)
{
    auto* const work = static_cast<CTWork_QueryDialog*>(userData);
    return work ? work->OnItemEvent(item, event, parameter) : GsUIF::DefItemProc(item, event, parameter, nullptr);
}

CTWork_QueryDialog::~CTWork_QueryDialog()
{
    ReleaseOwnTextFields();
}

// The fields were registered with the glyph pages, so they are released before the pages. Fields
// supplied by a caller are not touched.
void CTWork_QueryDialog::ReleaseOwnTextFields()
{
    for (CTextField& field : m_ownFields)
        field.Release();
    m_ownPages.Release();
}

HRESULT CTWork_QueryDialog::SetBodySkins(const PolyWindowSkin* skins)
{
    if (const HRESULT hr = SetDialogFrameSkins(m_bodyFrames, skins); FAILED(hr))
        return hr;
    // Raised only after success, since Open and Draw take the flag as proof that the frames have
    // skins.
    m_flags |= kBodySkinsSet;
    return S_OK;
}

HRESULT CTWork_QueryDialog::SetButtonSkins(const PolyWindowSkin* skins)
{
    if (const HRESULT hr = SetDialogFrameSkins(m_buttonFrames, skins); FAILED(hr))
        return hr;
    m_flags |= kButtonSkinsSet;
    return S_OK;
}

// Chooses between fields made here and fields lent by the caller. A glyph page size other than 0
// creates three fields sharing one page; with 0 the caller must supply all three, and they have to
// outlive their use by the dialog.
HRESULT CTWork_QueryDialog::SetTextFields(const TextFieldSetup* setup)
{
    if (!setup)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Fields from an earlier call go first, so that the new ones are initialised from a released
    // state.
    ReleaseOwnTextFields();
    if (setup->glyphPageSize != 0) {
        const UINT sizes[] = {setup->glyphPageSize};
        HRESULT hr = m_ownPages.Create(&g_Graphics, 1, sizes);
        for (UINT i = 0; SUCCEEDED(hr) && i < 3; ++i) {
            hr = m_ownFields[i].Init(&g_Graphics, nullptr, nullptr, 0);
            if (SUCCEEDED(hr))
                hr = m_ownPages.AddTextField(&m_ownFields[i]);
        }
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        m_question = &m_ownFields[0];
        m_yes = &m_ownFields[1];
        m_no = &m_ownFields[2];
    } else {
        if (!setup->question || !setup->yes || !setup->no)
            return ReportError(SRC_LOC, E_INVALIDARG);
        m_question = setup->question;
        m_yes = setup->yes;
        m_no = setup->no;
    }
    m_textStyle = DialogTextStyle{setup->colour, setup->opacity, setup->edgeColour, setup->edgeOpacity};
    m_flags |= kTextFieldsSet;
    return S_OK;
}

// Stores the status that selects the face and recolours the matching caption. The check box has no
// caption, so for it the status is all that changes.
HRESULT CTWork_QueryDialog::SetButtonStatus(Button* button, UINT status)
{
    if (!button || status >= kStatusCount)
        return ReportError(SRC_LOC, E_INVALIDARG);
    button->status = status;
    CTextField* const caption = button == &m_buttons[kYes] ? m_yes : button == &m_buttons[kNo] ? m_no : nullptr;
    if (!caption)
        return S_OK;
    STextAttrChange change{};
    change.count = TEXT_CHANGE_TO_END;
    change.attribute.colour = CaptionStyleOf(status).colour;
    // Restricts the change to the colour, leaving the other attributes of the laid out text alone.
    change.mask = TEXT_CHANGE_COLOUR;
    return caption->ChangeCharAttr(&change);
}

// Lays out and starts the dialog. The order matters: the texts give the button widths, those give
// the dialog size, and CreateItems places the items from that size. The answer pointer is
// mandatory because Answer writes through it unchecked, while the click byte and check value may
// be null.
HRESULT CTWork_QueryDialog::Open(CTaskInfo* task, LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption,
                                 DWORD* answer, BYTE* clickByte, DWORD* checkValue, WORD rootId, DWORD options)
{
    if (!task || !question || !answer)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if ((m_flags & kReady) != kReady)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (IsOpen())
        return ReportError(SRC_LOC, E_FAIL);
    HRESULT hr = PushInputGroup();
    if (FAILED(hr))
        return hr;
    hr = MeasureTexts(question, yesCaption ? yesCaption : QueryYesCaption,
                              noCaption ? noCaption : QueryNoCaption);
    if (FAILED(hr))
        return hr;
    // From here on a null m_checkValue means that there is no check box, and sizing, input and
    // drawing all test it.
    m_checkValue = m_check.Bind(checkValue);
    m_clickByte = clickByte;
    // Kept apart because answering overwrites the caller's byte, while OnShown needs the value
    // from before.
    m_clickAtOpening = clickByte ? *clickByte : 0;

    // Both buttons get the width of the wider caption plus padding. Captions 40 and 60 wide give
    // buttons of 160, so the inner width is at least 2 * 160 + 2 * 10 = 340 and the dialog, with
    // its margin, at least 420.
    const LONG buttonWidth = std::max(m_yesWidth, m_noWidth) + kButtonPadding;
    LONG inner = std::max(2 * buttonWidth + 2 * kButtonGap, m_questionRight);
    if (m_checkValue)
        inner = std::max(inner, m_check.Width());
    SetDialogSize(std::max(inner + kMargin, m_bodyFrames[0].GetNaturalWidth()),
                  m_checkValue ? m_questionBottom + m_check.Height() + kCheckHeightMargin
                               : m_questionBottom + kHeightMargin);
    // Must precede CreateItems, which reads the width, passes the address of each entry as item
    // data and fills in the null item pointer.
    m_buttons[kYes] = Button{buttonWidth, 0, nullptr};
    m_buttons[kNo] = Button{buttonWidth, 0, nullptr};
    m_buttons[kCheck] = Button{m_check.Width(), 0, nullptr};
    if (FAILED(hr = CreateItems(rootId)))
        return hr;
    m_answer = answer;
    m_options = options;
    StartOpening(task);
    return S_OK;
}

// Lays out the three texts in their fields and records their extents. The question contributes its
// right and bottom edges, the captions their widths, which DrawButton needs again for centring.
HRESULT CTWork_QueryDialog::MeasureTexts(LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption)
{
    RECT bounds{};
    HRESULT hr = LayOutDialogText(m_question, question, m_textStyle.colour, m_textStyle.edgeColour,
                                  m_textStyle.edgeOpacity, kQuestionRunFlags, &bounds);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_questionRight = bounds.right;
    m_questionBottom = bounds.bottom;
    // Status 0 matches the status Open gives to new buttons, so face and caption agree from the
    // start.
    const COLORREF captionColour = CaptionStyleOf(0).colour;
    if (FAILED(hr = LayOutDialogText(m_yes, yesCaption, captionColour, m_textStyle.edgeColour, m_textStyle.edgeOpacity,
                                     TEXT_DEFAULT_RUN_FLAGS, &bounds)))
        return ReportErrorHResult(SRC_LOC, hr);
    m_yesWidth = bounds.right - bounds.left;
    if (FAILED(hr = LayOutDialogText(m_no, noCaption, captionColour, m_textStyle.edgeColour, m_textStyle.edgeOpacity,
                                     TEXT_DEFAULT_RUN_FLAGS, &bounds)))
        return ReportErrorHResult(SRC_LOC, hr);
    m_noWidth = bounds.right - bounds.left;
    return S_OK;
}

// Creates the hidden root and the three items on it. With a dialog 420 wide and buttons of 160,
// the centre is 210: yes covers 40 to 200 and no 220 to 380, leaving 40 on either side.
HRESULT CTWork_QueryDialog::CreateItems(WORD rootId)
{
    const DWORD navigation[GsUIF::NAV_WORD_COUNT] = {GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING,
                                                     GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING};
    if (const HRESULT hr = CreateRootItem(rootId, navigation, QueryDialogItemProc); FAILED(hr))
        return hr;
    RootItem()->Show(false);
    const LONG cx = (Width() + 1) >> 1;
    const LONG by = Height() - kButtonDrop;
    const LONG b = m_buttons[kYes].width;
    const LONG checkWidth = m_check.Width();
    const LONG checkHeight = m_check.Height();
    // The entries stand in the order kYes, kNo, kCheck, so the loop below can use one index for
    // both the description and the button. The check box item is created even when unused, only
    // hidden, which keeps its item pointer valid.
    const GsUIF::ItemDesc descs[3] = {
        {static_cast<WORD>(kYes), kButtonStyle, cx - b - kButtonGap, by, b, kButtonHeight, {2, 2, 1, 1},
         reinterpret_cast<UINT_PTR>(&m_buttons[kYes]), 0},
        {static_cast<WORD>(kNo), kButtonStyle, cx + kButtonGap, by, b, kButtonHeight, {2, 2, 0, 0},
         reinterpret_cast<UINT_PTR>(&m_buttons[kNo]), 0},
        {static_cast<WORD>(kCheck), m_checkValue ? kButtonStyle : kButtonStyle | GsUIF::STYLE_HIDDEN,
         cx - (checkWidth >> 1), by - checkHeight - kCheckGap, checkWidth, checkHeight, {1, 1, 0, 1},
         reinterpret_cast<UINT_PTR>(&m_buttons[kCheck]), 0},
    };
    for (UINT i = 0; i < 3; ++i) {
        if (const HRESULT hr = CreateButton(descs[i], &m_buttons[i].item); FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Common end of the item and cancel paths. The caller's answer is written at once, before closing
// starts, and hiding the root takes the buttons out of play.
void CTWork_QueryDialog::Answer(DWORD answer)
{
    *m_answer = answer;
    RootItem()->Show(false);
    StartClosing();
}

// Gives a button the initial focus when the setting asks for it. If the click byte held a non-zero
// value at opening, nothing is focused. With both focus options set, yes wins.
void CTWork_QueryDialog::OnShown()
{
    if (!g_SystemInf.IsAutoSelectDefault() || m_clickAtOpening != 0)
        return;
    if (m_options & QUERY_FOCUS_YES)
        m_buttons[kYes].item->SetFocus(false);
    else if (m_options & QUERY_FOCUS_NO)
        m_buttons[kNo].item->SetFocus(false);
}

// Lets the cancel input or a right click answer no, provided the option allows it. The item
// procedure is not involved, so the outputs and faces are set here.
void CTWork_QueryDialog::WaitForReader()
{
    const DWORD pressed = g_InputPlus.GetActionPressed();
    if (!(m_options & QUERY_CANCEL_ANSWERS_NO) || !(pressed & (INPUT_CANCEL | INPUT_RIGHT_CLICK)))
        return;
    // A right click counts as a click even if cancel is pressed at the same moment.
    if (m_clickByte)
        *m_clickByte = (pressed & INPUT_RIGHT_CLICK) ? 1 : 0;
    if (m_checkValue)
        *m_checkValue = 0;
    Answer(0);
    // Only the faces change: the captions keep their colours.
    m_buttons[kYes].status = 0;
    // Shows the no button held, as if it had been pressed itself.
    m_buttons[kNo].status = 2;
    RequestSystemSound(SOUND_NO);
}

// Handles notifications from the three items and leaves other events to the default procedure.
// Focus gives status 1, pressing 2, and losing focus or leaving while pressed 0.
DWORD CTWork_QueryDialog::OnItemEvent(CItem* item, UINT event, void* parameter)
{
    if (event != GsUIF::EV_NOTIFY)
        return GsUIF::DefItemProc(item, event, parameter, nullptr);
    const auto& notify = *static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
    // The sender is matched by item pointer; a notification from another item, such as the root,
    // is ignored.
    const auto found = std::find_if(std::begin(m_buttons), std::end(m_buttons),
                                    [&notify](const Button& button) { return button.item == notify.sender; });
    if (found == std::end(m_buttons))
        return 0;
    Button* const button = found;
    switch (notify.code) {
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        SetButtonStatus(button, 1);
        RequestSystemSound(SOUND_FOCUS);
        break;
    case GsUIF::NT_PRESSED:
        SetButtonStatus(button, 2);
        break;
    case GsUIF::NT_LEFT_WHILE_PRESSED:
    case GsUIF::NT_FOCUS_LOST:
        SetButtonStatus(button, 0);
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        SetButtonStatus(button, 2);
        // Records how the choice was made, by click or by the decide input. This is also written
        // when only the check box is toggled.
        if (m_clickByte)
            *m_clickByte = notify.code == GsUIF::NT_CLICKED ? 1 : 0;
        if (button == &m_buttons[kYes]) {
            Answer(1);
            RequestSystemSound(SOUND_YES);
        } else if (button == &m_buttons[kNo]) {
            // A no discards the tick, as the cancel path does too.
            if (m_checkValue)
                *m_checkValue = 0;
            Answer(0);
            RequestSystemSound(SOUND_NO);
        } else if (m_checkValue) {
            *m_checkValue = *m_checkValue ? 0 : 1;
            // The branch above flips the value between 0 and 1 and leaves the dialog open, unlike
            // the two answers.
            RequestSystemSound(SOUND_YES);
        }
        break;
    default:
        break;
    }
    return 0;
}

// Paints the two frame layers and then the caption on top. Both buttons share m_buttonFrames, so
// status, size, alpha and position are set afresh on each call.
HRESULT CTWork_QueryDialog::DrawButton(const Button& button, CTextField* caption, LONG captionWidth)
{
    const UINT opacity = m_animation.opacity;
    // Only the first layer follows the window opacity setting; the second follows the animation
    // alone. With a setting of 128 and an animation at 128 the first gets 128 * 128 / 255 = 64.
    // Multiplying before dividing keeps the integer result from dropping to 0.
    const UINT alphas[2] = {g_SystemInf.GetWindowOpacity() * opacity / kOpaque, opacity};
    const LONG x = button.item->ScreenX();
    const LONG y = button.item->ScreenY();
    HRESULT hr = S_OK;
    for (UINT i = 0; i < 2 && SUCCEEDED(hr); ++i) {
        CPolyWindow& frame = m_buttonFrames[i];
        hr = frame.SetStatus(button.status);
        frame.SetSize(button.width, kButtonHeight);
        frame.SetAlpha(static_cast<BYTE>(alphas[i]));
        frame.SetPosition(x, y);
        if (SUCCEEDED(hr))
            hr = frame.Draw(&g_Graphics, nullptr);
    }
    // Centres the caption by its measured width: in a button of 160, a caption of 40 starts at x +
    // 80 - 20 = x + 60.
    if (SUCCEEDED(hr))
        hr = caption->SetPosition((button.width >> 1) + x - (captionWidth >> 1), y + kCaptionTop);
    // The caption style's opacity is scaled by the animation, so a disabled caption reaches 128
    // when fully shown.
    if (SUCCEEDED(hr))
        hr = caption->Draw(CaptionStyleOf(button.status).opacity * opacity / kOpaque);
    return hr;
}

// Paints back to front: body, question, check box, then the two buttons. After the first failure
// the remaining steps are skipped and its code is reported.
HRESULT CTWork_QueryDialog::Draw()
{
    if ((m_flags & kReady) != kReady)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const RECT rect = Rect();
    HRESULT hr = DrawDialogBody(m_bodyFrames, rect, m_animation);
    if (SUCCEEDED(hr))
        hr = m_question->SetPosition(0, rect.top + kTextTop);
    if (SUCCEEDED(hr))
        hr = m_question->Draw(m_textStyle.opacity * m_animation.opacity / kOpaque);
    if (SUCCEEDED(hr) && m_checkValue) {
        const Button& check = m_buttons[kCheck];
        // Pictures 0 to 3 are the unticked states and 4 onwards the ticked ones; a ticked box with
        // the focus uses 4 + 1 = 5.
        hr = m_check.Draw((*m_checkValue ? 4 : 0) + check.status, check.item->ScreenX(), check.item->ScreenY(),
                          m_animation.opacity);
    }
    if (SUCCEEDED(hr))
        hr = DrawButton(m_buttons[kNo], m_no, m_noWidth);
    if (SUCCEEDED(hr))
        hr = DrawButton(m_buttons[kYes], m_yes, m_yesWidth);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}
