/*
 * Runs the settings page that edits each speaker's text colour and voice. The list rows carry the
 * speaker number, and choosing a row stores row and speaker in the page state, from which the
 * controls on the right are refreshed. Every edit goes straight into the chosen speaker's entry of
 * the shared settings record, then the row's cells and the colour button are redrawn from that
 * entry. The page state exists from WM_INITDIALOG to WM_DESTROY, so handlers that can run outside
 * that span check for it first.
 */
#include "Common/SystemOption/CharacterPage.h"

#include <cstdio>
#include <memory>

#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/GlobalSave.h"
#include "Common/SoundControl/Utility_Sound.h"
#include "Common/SystemOption/DialogItemStyles.h"
#include "Common/SystemOption/ListViewRows.h"
#include "Common/SystemOption/SettingControls.h"
#include "Common/SystemOption/SettingFormPage.h"
#include "Common/SystemOption/SettingWork.h"
#include "Common/Utilitys/WinUtil.h"
#include "Platform/Dialog/CommonDialogs.h"
#include "Platform/Dialog/Controls.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/GdiObjects.h"

namespace {

// Speakers 0, 1 and 2 are listed after the others and show their cast name without the
// IsCharacterKnown test.
constexpr UINT kFirstNamed = 3;
constexpr int kColorColumn = 1;
constexpr int kVoiceColumn = 2;
constexpr char kUnknownName[] = "？？？";
constexpr char kOff[] = "×";

// The list allows a single selection, which is why one row and one speaker in the page state can
// describe it. The colour button is owner-drawn: its face appears only through the WM_DRAWITEM
// handler.
constexpr DialogItemTemplate kItems[] = {
    {WC_STATICA, "キャラクター(&C)", kStatic, 0, 3, 46, 8, kChild},
    {WC_LISTVIEWA, "", IDC_CHARACTER_LIST, 0, 14, 90, 183,
     kChild | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER},
    {WC_BUTTONA, "キャラクター別の文字色を使用(&B)", IDC_CHARACTER_OWN_COLOR, 97, 21, 115, 10, kCheck},
    {WC_STATICA, "文字色(&F)", IDC_CHARACTER_COLOR_LABEL, 97, 38, 30, 8, kChild},
    {WC_BUTTONA, "color(&F)", IDC_CHARACTER_COLOR, 134, 35, 57, 14, kChild | WS_TABSTOP | BS_OWNERDRAW},
    {WC_BUTTONA, "音声を再生する(&P)", IDC_CHARACTER_VOICE, 97, 62, 70, 10, kCheck},
    {WC_STATICA, "ボリューム(&V)", IDC_CHARACTER_VOLUME_LABEL, 97, 78, 41, 8, kChild},
    {WC_STATICA, "最小", IDC_CHARACTER_VOLUME_MIN, 101, 97, 14, 8, kChild},
    {WC_STATICA, "最大", IDC_CHARACTER_VOLUME_MAX, 206, 97, 14, 8, kChild},
    {TRACKBAR_CLASSA, "", IDC_CHARACTER_VOLUME, 116, 87, 88, 21, kChild | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS},
    {WC_STATICA, "", kStatic, 96, 14, 124, 1, kChild | SS_ETCHEDHORZ},
    {WC_STATICA, "", kStatic, 96, 56, 124, 1, kChild | SS_ETCHEDHORZ},
    {WC_STATICA, "", kStatic, 97, 114, 124, 1, kChild | SS_ETCHEDHORZ},
};

// Kept for the whole run, as the chooser's custom colours are.
COLORREF g_CustomColors[kCustomColorCount] = {};

// Swaps the red and blue bytes and drops the top byte: 0x112233 becomes 0x332211. Applying it
// twice gives the first value back, so the same function converts in both directions.
constexpr COLORREF ColorRefOf(DWORD rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

HWND Item(HWND page, int id)
{
    return GetDlgItem(page, id);
}

// Gives the speaker number stored in a row, or -1 when the row's parameter cannot be read. Callers
// test for the negative value before indexing the record.
int SpeakerOf(HWND list, int row)
{
    LPARAM speaker = -1;
    return GetListViewParam(list, row, &speaker) ? static_cast<int>(speaker) : -1;
}

// Appends a row, using the current row count as its index. A speaker from 3 up who is not yet
// known is listed under the placeholder name but can still be selected and edited. The row must
// exist before its other cells are filled, because CharacterPageSetRowTexts reads the speaker back
// from the row; a failed insert returns -1 and is skipped.
void AddSpeakerRow(HWND list, UINT speaker, const CSettingWork& work)
{
    const bool named = speaker < kFirstNamed || IsCharacterKnown(speaker);
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = GetListViewRowCount(list);
    item.pszText = const_cast<LPSTR>(named ? GetCastName(speaker) : kUnknownName);
    item.lParam = static_cast<LPARAM>(speaker);
    const auto row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    if (row >= 0)
        CharacterPageSetRowTexts(row, list, work);
}

// Row -1 stands for no selection. The state is updated before CharacterPageShowSelection, which
// reads row and speaker from it.
void ChooseRow(HWND page, CSettingWork* work, int row)
{
    CharacterPageState& state = *work->characterPage;
    state.row = row;
    state.speaker = SpeakerOf(state.list, row);
    CharacterPageShowSelection(page, *work);
}

// Builds the page state first, since the list's notifications and ChooseRow depend on it. The
// trackbar is set up before ChooseRow gives it a position.
void CharacterPageInit(HWND page, CSettingWork* work)
{
    work->characterPage = std::make_unique<CharacterPageState>();
    const HWND list = Item(page, IDC_CHARACTER_LIST);
    work->characterPage->list = list;
    AddListViewColumn(list, 0, "名前", LVCFMT_LEFT, 70);
    AddListViewColumn(list, kColorColumn, "色", LVCFMT_CENTER, 30);
    AddListViewColumn(list, kVoiceColumn, "声", LVCFMT_RIGHT, 30);
    // Row order therefore differs from speaker order: if only speakers 0, 3 and 4 are flagged for
    // the list, the rows hold 3, 4, 0. Always go through the row's parameter, never the row index,
    // to reach the record.
    for (UINT speaker = kFirstNamed; speaker < CAST_COUNT; ++speaker)
        if (GetCastListFlag(speaker))
            AddSpeakerRow(list, speaker, *work);
    for (UINT speaker = 0; speaker < kFirstNamed; ++speaker)
        if (GetCastListFlag(speaker))
            AddSpeakerRow(list, speaker, *work);
    InitVolumeTrackbar(Item(page, IDC_CHARACTER_VOLUME));
    // The page starts on the first row's own speaker, or on none for an empty list.
    const int first = GetListViewRowCount(list) > 0 ? 0 : -1;
    ChooseRow(page, work, first);
    // Highlighting the row makes the list send LVN_ITEMCHANGED, which runs ChooseRow for row 0
    // again with the same outcome.
    if (first == 0) {
        LVITEMA selected{};
        selected.state = LVIS_SELECTED;
        selected.stateMask = LVIS_SELECTED;
        SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&selected));
    }
}

// Returns a pointer into the settings record, so writing through it changes the settings directly.
// Null means no page state, no selection or a speaker number outside the cast; callers treat it as
// nothing to edit.
SettingCharacter* ChosenSpeaker(CSettingWork* work)
{
    const CharacterPageState* const state = work->characterPage.get();
    if (state == nullptr || state->speaker < 0 || static_cast<UINT>(state->speaker) >= CAST_COUNT)
        return nullptr;
    return &work->record.characters[state->speaker];
}

// Needs a live page state with a chosen row, which its callers ensure by first getting a speaker
// from ChosenSpeaker.
void RefreshChosenRow(HWND page, const CSettingWork& work)
{
    CharacterPageSetRowTexts(work.characterPage->row, work.characterPage->list, work);
    InvalidateRect(Item(page, IDC_CHARACTER_COLOR), nullptr, TRUE);
}

// The chooser opens on the speaker's current colour because of CC_RGBINIT. Cancelling returns
// early and leaves the record as it was.
void ChooseColor(HWND page, CSettingWork* work, SettingCharacter* speaker)
{
    CHOOSECOLORA choose{};
    choose.lStructSize = CHOOSECOLORA_SIZE;
    choose.hwndOwner = page;
    choose.rgbResult = ColorRefOf(speaker->color);
    choose.lpCustColors = g_CustomColors;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&choose))
        return;
    // COLORREF and 0xRRGGBB swap the same two bytes.
    speaker->color = ColorRefOf(choose.rgbResult);
    RefreshChosenRow(page, *work);
}

// Handles clicks only, and only while a speaker is chosen. Each switch is read into the record
// first, then the dependent controls and the row are brought in line with it.
void CharacterPageOnCommand(HWND page, CSettingWork* work, WPARAM wParam, HWND control)
{
    SettingCharacter* const speaker = ChosenSpeaker(work);
    if (speaker == nullptr || HIWORD(wParam) != BN_CLICKED)
        return;
    switch (LOWORD(wParam)) {
    case IDC_CHARACTER_COLOR:
        ChooseColor(page, work, speaker);
        break;
    case IDC_CHARACTER_OWN_COLOR:
        ReadCheckBox(&speaker->colorSet, wParam, control);
        CharacterPageShowColorSwitch(speaker->colorSet != 0, page);
        RefreshChosenRow(page, *work);
        break;
    case IDC_CHARACTER_VOICE:
        ReadCheckBox(&speaker->voiceOn, wParam, control);
        // The -1 leaves the slider alone, so switching the voice off and on again keeps the
        // speaker's volume.
        CharacterPageShowVoice(speaker->voiceOn != 0, page, -1);
        RefreshChosenRow(page, *work);
        break;
    default:
        break;
    }
}

// Paints the colour column. The list asks in stages: whole control, row, then cell, and each of
// the first two answers must request the next stage. CDRF_NOTIFYITEMDRAW has the same value as
// CDRF_NOTIFYSUBITEMDRAW, so one return serves both.
LRESULT CharacterPageOnCustomDraw(const CSettingWork& work, NMLVCUSTOMDRAW* draw)
{
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT || draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM))
        return CDRF_DODEFAULT;
    const auto speaker = static_cast<UINT>(draw->nmcd.lItemlParam);
    const bool painted = draw->iSubItem == kColorColumn && speaker < CAST_COUNT && work.record.characters[speaker].colorSet;
    // The background is set for every cell, painted or not, because a colour set for one cell
    // would otherwise carry over to the next cells of the row.
    draw->clrTextBk = painted ? ColorRefOf(work.record.characters[speaker].color) : GetSysColor(COLOR_WINDOW);
    return CDRF_NEWFONT;
}

void CharacterPageOnNotify(HWND page, CSettingWork* work, NMHDR* header)
{
    if (header->idFrom != IDC_CHARACTER_LIST)
        return;
    // Moving from row 2 to row 5 reports both the loss and the gain of the selection; only the
    // gain, with LVIS_SELECTED in the new state, changes the chosen speaker.
    if (header->code == LVN_ITEMCHANGED) {
        const auto* const change = reinterpret_cast<const NMLISTVIEW*>(header);
        if ((change->uNewState & LVIS_SELECTED) != 0)
            ChooseRow(page, work, change->iItem);
    } else if (header->code == NM_CLICK && reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem < 0) {
        // A click on the empty part of the list gives no row a selection, so the choice is cleared
        // here.
        ChooseRow(page, work, -1);
    }
}

void FillRectWith(HDC dc, const RECT& rect, COLORREF colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FrameRectWith(HDC dc, const RECT& rect, COLORREF colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Fills the button with the stored colour even when the speaker's own colour is switched off; the
// disabled state then shows only as a shadow-coloured inner frame. Without a speaker it takes the
// plain button colour. The fill comes first, as edge, frame and focus mark are drawn over it.
void CharacterPageDrawColorButton(CSettingWork* work, const DRAWITEMSTRUCT& item)
{
    const SettingCharacter* const speaker = ChosenSpeaker(work);
    RECT rect = item.rcItem;
    FillRectWith(item.hDC, rect, speaker != nullptr ? ColorRefOf(speaker->color) : GetSysColor(COLOR_BTNFACE));
    const RECT inside{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    if ((item.itemState & ODS_SELECTED) != 0) {
        DrawEdge(item.hDC, &rect, EDGE_SUNKEN, BF_RECT | BF_MONO);
        FrameRectWith(item.hDC, inside, 0);
    } else {
        DrawEdge(item.hDC, &rect, EDGE_RAISED, BF_RECT | BF_MONO);
        if ((item.itemState & ODS_DISABLED) != 0)
            FrameRectWith(item.hDC, inside, GetSysColor(COLOR_BTNSHADOW));
    }
    if ((item.itemState & ODS_FOCUS) != 0) {
        const RECT focus{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
        DrawFocusRect(item.hDC, &focus);
    }
}

}  // namespace

const DialogTemplate CharacterPageTemplate = SettingPageTemplate(kItems);

const ToolTipRow CharacterPageToolTips[] = {
    {IDC_CHARACTER_LIST, 0, "設定の一覧です。\n設定を変更するキャラクターをこの一覧から選んでください。"},
    {IDC_CHARACTER_OWN_COLOR, 0,
     "キャラクターの文字色で表示するようにします。\n※「テキスト」ページの「キャラクター文字色」が OFF になっている場合、\n　この設定は無視されます。"},
    {IDC_CHARACTER_COLOR, IDC_CHARACTER_COLOR_LABEL, "キャラクターの文字色を設定します。"},
    {IDC_CHARACTER_VOICE, 0,
     "キャラクターの音声を再生するようにします。\n※「サウンド」ページの音声設定で音声を再生しない設定になっている場合、\n　この設定は無視されます。"},
    {IDC_CHARACTER_VOLUME_LABEL, IDC_CHARACTER_VOLUME,
     "キャラクターの音声のボリュームを設定します。\n※「サウンド」ページの音声設定からの相対的なボリュームです。"},
    {0, 0, nullptr},
};

// The colour cell is left empty when the own colour is on, since custom drawing fills it;
// otherwise it shows the cross. With a stored volume of 80, the voice cell reads 80 only if the
// speaker has a voice and it is switched on. The cross hides the number without changing the
// stored volume.
void CharacterPageSetRowTexts(int row, HWND list, const CSettingWork& work)
{
    const int speaker = SpeakerOf(list, row);
    if (speaker < 0 || static_cast<UINT>(speaker) >= CAST_COUNT)
        return;
    const SettingCharacter& c = work.record.characters[speaker];
    SetListViewCellText(list, row, kColorColumn, c.colorSet ? "" : kOff);
    char volume[16];
    std::snprintf(volume, sizeof volume, "%u", static_cast<UINT>(c.volume));
    SetListViewCellText(list, row, kVoiceColumn, GetCastVoiceFlag(static_cast<UINT>(speaker)) && c.voiceOn ? volume : kOff);
}

void CharacterPageShowColorSwitch(bool on, HWND page)
{
    SetDlgCheck(page, IDC_CHARACTER_OWN_COLOR, on);
    EnableWindow(Item(page, IDC_CHARACTER_COLOR_LABEL), on);
    EnableWindow(Item(page, IDC_CHARACTER_COLOR), on);
}

// TBM_SETPOS sends no WM_HSCROLL, so showing a volume here does not write it back to the record.
void CharacterPageShowVoice(bool on, HWND page, int volume)
{
    SetDlgCheck(page, IDC_CHARACTER_VOICE, on);
    for (const int control :
         {IDC_CHARACTER_VOLUME_LABEL, IDC_CHARACTER_VOLUME_MIN, IDC_CHARACTER_VOLUME_MAX, IDC_CHARACTER_VOLUME})
        EnableWindow(Item(page, control), on);
    if (volume >= 0)
        SendDlgItemMessageA(page, IDC_CHARACTER_VOLUME, TBM_SETPOS, TRUE, volume);
}

// A speaker without a voice gets an unchecked, disabled voice switch and the slider at 0, while
// the record keeps its values. Without a valid selection, both switches and everything that
// depends on them are disabled.
void CharacterPageShowSelection(HWND page, const CSettingWork& work)
{
    const int speaker = work.characterPage->speaker;
    if (work.characterPage->row < 0 || speaker < 0 || static_cast<UINT>(speaker) >= CAST_COUNT) {
        EnableWindow(Item(page, IDC_CHARACTER_OWN_COLOR), FALSE);
        EnableWindow(Item(page, IDC_CHARACTER_VOICE), FALSE);
        CharacterPageShowColorSwitch(false, page);
        CharacterPageShowVoice(false, page, 0);
    } else {
        const SettingCharacter& c = work.record.characters[speaker];
        const bool voiced = GetCastVoiceFlag(static_cast<UINT>(speaker));
        EnableWindow(Item(page, IDC_CHARACTER_OWN_COLOR), TRUE);
        EnableWindow(Item(page, IDC_CHARACTER_VOICE), voiced);
        CharacterPageShowColorSwitch(c.colorSet != 0, page);
        CharacterPageShowVoice(voiced && c.voiceOn, page, voiced ? c.volume : 0);
    }
    // Going between two speakers with the same switch state changes no enabled state, so the
    // button would keep the previous speaker's colour without this.
    InvalidateRect(Item(page, IDC_CHARACTER_COLOR), nullptr, TRUE);
}

INT_PTR CharacterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSettingWork* const work = SettingWorkOf(page);
    if (work == nullptr)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        CharacterPageInit(page, work);
        return TRUE;
    case WM_COMMAND:
        CharacterPageOnCommand(page, work, wParam, reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_NOTIFY: {
        auto* const header = reinterpret_cast<NMHDR*>(lParam);
        if (header == nullptr || work->characterPage == nullptr)
            return FALSE;
        if (header->code == NM_CUSTOMDRAW && header->idFrom == IDC_CHARACTER_LIST) {
            // A dialog procedure's return value only says that the message was handled; the
            // drawing answer must reach the list through DWLP_MSGRESULT.
            SetWindowLongPtrA(page, DWLP_MSGRESULT,
                              CharacterPageOnCustomDraw(*work, reinterpret_cast<NMLVCUSTOMDRAW*>(header)));
            return TRUE;
        }
        CharacterPageOnNotify(page, work, header);
        return FALSE;
    }
    case WM_DRAWITEM:
        if (wParam != IDC_CHARACTER_COLOR || lParam == 0)
            return FALSE;
        CharacterPageDrawColorButton(work, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_HSCROLL: {
        SettingCharacter* const speaker = ChosenSpeaker(work);
        if (speaker == nullptr || reinterpret_cast<HWND>(lParam) != Item(page, IDC_CHARACTER_VOLUME))
            return FALSE;
        // The position is asked from the trackbar because WM_HSCROLL carries it only for thumb
        // movements, not for keys or clicks on the channel.
        speaker->volume = static_cast<WORD>(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
        RefreshChosenRow(page, *work);
        return TRUE;
    }
    case WM_DESTROY:
        // The child controls outlive this message and may still send notifications; the null tests
        // on the page state catch those.
        work->characterPage.reset();
        return TRUE;
    default:
        return FALSE;
    }
}
