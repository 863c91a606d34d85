/*
 * Shows the text history as a modal screen with rows of text, a scroll bar and a close button.
 * OpenBackLog makes a root task that captures the background, loads the shared log picture and
 * starts the list task, then waits for the list to be over. The list's position is m_top, the
 * first line shown; whatever changes it must render the text rows and lay out the buttons again,
 * and move the scroll bar unless the bar caused the change. Item events reach OnItemEvent through
 * the root item, while Step drives the fades and calls Run for wheel and keys once the screen is
 * open. Draw only paints the state these have left.
 */
#include "Common/BackLogControl/BackLog.h"

#include <algorithm>
#include <new>

#include "Common/BackLogControl/TextRecord.h"
#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/GameRes/GameRes.h"
#include "Common/Initial.h"
#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/Make01_Sound.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/UserInterface/UIFScrollBar.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/ModalDialog.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

namespace {

using GsUIF::CItem;

constexpr WORD kRootId = 1100;
constexpr WORD kCloseId = 14;
constexpr WORD kScrollId = 15;
constexpr LONG kRowX = 140;
constexpr LONG kRowY = 65;
constexpr LONG kRowStep = 36;
constexpr LONG kRowWidth = 600;
constexpr LONG kRowHeight = 20;
constexpr LONG kButtonX = 130;
constexpr LONG kButtonY = 55;
constexpr LONG kButtonWidth = 550;
// Opacity runs from 0 to 256 in this screen, one more than a byte holds, so Draw scales and limits
// it before a cast to BYTE.
constexpr UINT kFullOpacity = 256;
constexpr DWORD kFadeTime = 150;
constexpr DWORD kVoiceFade = 100;
constexpr DWORD kIconFrameTime = 100;
constexpr UINT kPlayingFrames = 5;
// A full row: 72 bytes of full-width glyphs at 20 with ruby over each.
constexpr UINT kGlyphPageEdge = 256;
constexpr DWORD kRubyFace = 0;
constexpr DWORD kSmoothLevel = 5;
constexpr LONG kSmoothStep = 1;
constexpr WORD kRubyHeight = 8;
constexpr DWORD kButtonStyle = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY;
constexpr int kStopVoice = 0;

enum SystemSound : int { SOUND_FOCUS = 0, SOUND_CLOSED = 4 };

const char kLogArchive[] = "wnd.arc";
const char kLogContent[] = "Log.4ag";

CSTexture g_logTexture;
// Set only when all the loading steps have succeeded, so a failed load is tried again at the next
// opening. It must be cleared together with the texture.
bool g_logLoaded = false;

HRESULT LoadLogTexture()
{
    if (g_logLoaded)
        return S_OK;
    CPartialFile content;
    HRESULT hr = g_logTexture.Create(&g_Graphics, BACKLOG_LOG_EDGE, g_Graphics.GetDefaultTextureFormat());
    if (SUCCEEDED(hr))
        hr = OpenArchiveContent(&content, kLogArchive, kLogContent, nullptr);
    if (SUCCEEDED(hr))
        hr = Load4agPictureToTexture(&g_logTexture, nullptr, content.GetHandle(), 0, false, 0, 0,
                                     g_Graphics.GetDefaultTextureFormat(), kLogContent, nullptr, 0);
    if (FAILED(hr)) {
        // Drops a texture that was created before the archive or picture step failed, so the next
        // try starts afresh.
        g_logTexture.Release();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    g_logLoaded = true;
    return S_OK;
}

// Passes events of the root item to the screen stored as its user data. CreateItems sets this
// procedure before the user data, and until then the default procedure answers.
DWORD BackLogItemProc(CItem* item, UINT event, void* parameter, void* userData)
{
    auto* const work = static_cast<CTWork_Record*>(userData);
    return work ? work->OnItemEvent(item, event, parameter) : GsUIF::DefItemProc(item, event, parameter, nullptr);
}

// Frames cut from the log picture; parts not listed are left out.
PolyWindowSkin FrameSkin(CTexture* texture, const LONG (&sizes)[POLY_SOURCE_SIZE_COUNT])
{
    PolyWindowSkin skin{};
    std::copy(std::begin(sizes), std::end(sizes), skin.sourceSizes);
    for (PolyWindowPart& part : skin.parts)
        part = PolyWindowPart{0, 0, POLY_PART_LEAVE_OUT};
    skin.minSize = SIZE{0, 0};
    skin.maxSize = SIZE{800, 600};
    skin.texture = texture;
    return skin;
}

// Gives one part its top left point in the log picture and lets it stretch both ways. FrameSkin
// must run first, because it marks all parts as left out.
void Place(PolyWindowSkin& skin, UINT part, LONG x, LONG y)
{
    skin.parts[part] = PolyWindowPart{x, y, POLY_H_STRETCH | POLY_V_STRETCH};
}

// Source shifts of the thumb for its four states. From x 822 they lead to 822, 841, 860 and 803,
// the same columns that Draw uses for the arrows.
const POINT kThumbOffsets[4] = {{0, 0}, {19, 0}, {38, 0}, {-19, 0}};

}  // namespace

// ---- the modal root ----

namespace {

// Move function of the root task once the list is open; it polls the dialog and ends the root when
// the dialog is over.
int* RecordInterWatch(int* result, CTaskInfo* task)
{
    CTWork_RecordInter* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (work->IsDialogOver())
        task->End();
    return TaskAnswer(result, TaskContinue);
}

// First move of the root task. On success it hands over to RecordInterWatch, so Open runs once; on
// failure the error goes to the task system and the move function stays unchanged.
int* RecordInterOpen(int* result, CTaskInfo* task)
{
    CTWork_RecordInter* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->Open(task);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    task->SetMoveFunc(RecordInterWatch, nullptr);
    return TaskAnswer(result, TaskContinue);
}

}  // namespace

// Creates nothing while a root task is pending: that case is logged with S_OK, so it does not
// count as an error. The mouse flag is stored in the work during creation, before Open reads it.
HRESULT OpenBackLog(CTaskInfo** slot, bool openedByMouse)
{
    if (IsRootTaskPending())
        return ReportError(SRC_LOC, S_OK);
    return CreateModalDialogTask<CTWork_RecordInter>(slot, RecordInterOpen, nullptr,
                                                     [openedByMouse](CTWork_RecordInter& work) {
                                                         work.SetOpenedByMouse(openedByMouse);
                                                         return S_OK;
                                                     });
}

// Clearing the flag makes the next opening load the picture again instead of using a released
// texture. The list screen draws from this texture, so its task must be gone first, as
// ShutdownApplication arranges.
void ReleaseBackLogTexture()
{
    g_logTexture.Release();
    g_logLoaded = false;
}

CTWork_RecordInter::~CTWork_RecordInter()
{
    EndTaskDetach(m_dialog);
}

HRESULT CTWork_RecordInter::Open(CTaskInfo* task)
{
    // The background is captured before the list task exists, so the list cannot appear in its own
    // backdrop.
    HRESULT hr = m_capture.MakeBackground(task);
    if (SUCCEEDED(hr))
        hr = LoadLogTexture();
    if (FAILED(hr))
        return hr;
    const auto start = [this](CTWork_Record& work, CTaskInfo* screen) {
        return work.Start(screen, &g_TextRecord, &g_logTexture, m_openedByMouse);
    };
    hr = MakeTask<CTWork_Record>(SRC_LOC, &m_dialog, task, "CTWork_Record",
                                 {.move = DialogMove<CTWork_Record>,
                                  .draw = DialogDraw<CTWork_Record>,
                                  .mvPrio = 10,
                                  .drPrio = 0,
                                  .setupReport = TaskSetupReport::Silent},
                                 start);
    if (FAILED(hr))
        return hr;
    // The voice is faded out only after the list task was made, so a failed opening leaves it
    // playing.
    VoiceCommand(kStopVoice, 0, 0, false, kVoiceFade);
    return S_OK;
}

// ---- the list screen ----

CTWork_Record::~CTWork_Record()
{
    // The item tree can lose the root before this task ends, so the pointer is used only if the
    // control still knows it.
    if (m_root && m_control && m_control->IsInTree(m_root))
        m_control->DestroyItem(m_root);
    for (UINT i = 0; i < BACKLOG_ROWS; ++i) {
        m_fields[i].Release();
        m_pages[i].Release();
    }
    if (m_log)
        g_Graphics.ReleaseTexture(m_log);
}

// Unused buttons carry line -1 and get null here, so callers must test the answer. The upper end
// is not checked in this method.
const CTextLine* CTWork_Record::Line(int index) const
{
    return index < 0 ? nullptr : m_history->GetLine(static_cast<UINT>(index));
}

UINT CTWork_Record::LineCount() const
{
    return m_history->GetLineCount();
}

// The largest m_top that still fills the page: BACKLOG_ROWS + 5 lines give 5. The test also keeps
// the unsigned subtraction from wrapping when the history is shorter than a page.
UINT CTWork_Record::LastTop() const
{
    return LineCount() > BACKLOG_ROWS ? LineCount() - BACKLOG_ROWS : 0;
}

// Builds the textures, text fields and items, then opens at the newest lines. The items must exist
// before the first layout, which positions them. The history is kept by pointer, so it has to
// outlive the screen.
HRESULT CTWork_Record::Start(CTaskInfo* task, const CTextRecord* history, CSTexture* log, bool openedByMouse)
{
    if (!task || !history || !log)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_task = task;
    m_history = history;
    m_openedByMouse = openedByMouse;
    // No line has index -1, so the first RenderRows draws all the rows it shows.
    std::fill(std::begin(m_cache), std::end(m_cache), -1);
    HRESULT hr = g_Graphics.CreateTexture(&m_log, BACKLOG_LOG_EDGE, 1, g_Graphics.GetDefaultTextureFormat(), false,
                                          "");
    if (SUCCEEDED(hr))
        hr = m_log->SetSourceTexture(log);
    if (SUCCEEDED(hr))
        hr = m_log->Update(true);
    const UINT sizes[] = {kGlyphPageEdge};
    // Each row has its own page and field, so one row can be rendered again without touching the
    // others. The loop stops at the first failure.
    for (UINT i = 0; SUCCEEDED(hr) && i < BACKLOG_ROWS; ++i) {
        hr = m_pages[i].Create(&g_Graphics, 1, sizes);
        if (SUCCEEDED(hr))
            hr = m_fields[i].Init(&g_Graphics, nullptr, nullptr, 0);
        if (SUCCEEDED(hr))
            hr = m_pages[i].AddTextField(&m_fields[i]);
    }
    if (SUCCEEDED(hr))
        hr = CreateItems();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_top = LastTop();
    // Remembered so that Run can tell when the user wheels down past the place where the screen
    // opened.
    m_initialTop = m_top;
    RenderRows();
    LayOutButtons();
    SetScrollPosition();

    PolyWindowSkin panel = FrameSkin(m_log, {800, 0, 0, 254, 0, 6});
    Place(panel, POLY_BOTTOM_LEFT, 1, 614);
    Place(panel, POLY_LEFT, 1, 604);
    PolyWindowSkin frame = FrameSkin(m_log, {142, 68, 71, 54, 590, 476});
    Place(frame, POLY_TOP_LEFT, 1, 1);
    Place(frame, POLY_TOP_RIGHT, 733, 1);
    Place(frame, POLY_BOTTOM_LEFT, 1, 548);
    Place(frame, POLY_BOTTOM_RIGHT, 733, 548);
    Place(frame, POLY_TOP, 143, 1);
    Place(frame, POLY_BOTTOM, 143, 548);
    Place(frame, POLY_LEFT, 1, 72);
    Place(frame, POLY_RIGHT, 733, 72);
    PolyWindowSkin thumb = FrameSkin(m_log, {16, 0, 5, 5, 0, 4});
    Place(thumb, POLY_TOP_LEFT, 822, 163);
    Place(thumb, POLY_BOTTOM_LEFT, 822, 364);
    Place(thumb, POLY_LEFT, 822, 170);
    thumb.statusOffsets = kThumbOffsets;
    thumb.statusCount = 4;
    if (FAILED(hr = m_panel.SetSkin(&panel)) || FAILED(hr = m_frame.SetSkin(&frame)) ||
        FAILED(hr = m_thumb.SetSkin(&thumb)))
        return ReportErrorHResult(SRC_LOC, hr);
    m_panel.SetSize(800, 600);
    m_frame.SetSize(800, 600);
    if (FAILED(hr = m_smooth.Initialize(kSmoothLevel)))
        return ReportErrorHResult(SRC_LOC, hr);
    // Step shows the task in state 1 with opacity 0, so nothing flashes up before the fade-in.
    task->Hide();
    m_state = 1;
    return S_OK;
}

// Makes a hidden root with the row buttons, the scroll bar and the close button below it. Row
// buttons get their index as id, which LayOutButtons relies on when it links the close button to
// the last used row.
HRESULT CTWork_Record::CreateItems()
{
    m_control = g_TaskController ? g_TaskController->UIControl() : nullptr;
    GsUIF::CControl* const control = m_control;
    if (!control)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    const DWORD none = GsUIF::NAV_NONE;
    const GsUIF::ItemDesc rootDesc{kRootId, 0, 0, 0, 800, 600, {none, none, none, none},
                                   reinterpret_cast<UINT_PTR>(this), 0};
    m_root = control->CreateItem(nullptr, "Item", &rootDesc, nullptr);
    if (!m_root)
        return ReportError(SRC_LOC, E_FAIL);
    m_root->SetEventProc(BackLogItemProc);
    m_root->SetUserData(this);
    m_root->SetGroup(control->CurrentGroup());
    // Step shows the root only in state 4, after the fade-in.
    m_root->Show(false);
    for (UINT i = 0; i < BACKLOG_ROWS; ++i) {
        const GsUIF::ItemDesc desc{static_cast<WORD>(i),
                                   kButtonStyle,
                                   kRowX,
                                   kRowY + kRowStep * static_cast<LONG>(i),
                                   kRowWidth,
                                   kRowHeight,
                                   {GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING, none, none},
                                   0,
                                   0};
        // Line -1 marks a button without an entry until LayOutButtons assigns one.
        m_rows[i] = RowRecord{control->CreateItem(m_root, "Button", &desc, nullptr), 0, -1};
        if (!m_rows[i].item)
            return ReportError(SRC_LOC, E_FAIL);
    }
    GsUIF::ScrollBarCreateInfo info{GsUIF::SCROLLBAR_VERTICAL | GsUIF::SCROLLBAR_END_AT_PAGE, 16, 0};
    // If all lines fit on one page the bar starts hidden, and Draw then shows its arrows as
    // disabled.
    const DWORD scrollStyle = LineCount() > BACKLOG_ROWS ? GsUIF::STYLE_FOCUSABLE
                                                         : GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_HIDDEN;
    const GsUIF::ItemDesc scrollDesc{kScrollId, scrollStyle, 769, 50, 17, 518, {none, none, none, none}, 0, 0};
    m_scroll.item = control->CreateItem(m_root, "ScrollBar", &scrollDesc, &info);
    const GsUIF::ItemDesc closeDesc{kCloseId, kButtonStyle, 720, 579, 60, 20, {none, none, none, none}, 0, 0};
    m_close.item = control->CreateItem(m_root, "Button", &closeDesc, nullptr);
    if (!m_scroll.item || !m_close.item)
        return ReportError(SRC_LOC, E_FAIL);
    auto* const bar = static_cast<GsUIF::CScrollBarForm*>(m_scroll.item->UserData());
    // The rectangles are relative to the bar: two ends of height 16 at 0 and 502 reach its full
    // height of 518, and the middle part of 480 starts at 19.
    const GsUIF::ScrollRect parts[GsUIF::SCROLLBAR_LAYOUT_COUNT] = {{0, 0, 17, 16}, {0, 502, 17, 16}, {0, 19, 17, 480}};
    for (UINT i = 0; i < GsUIF::SCROLLBAR_LAYOUT_COUNT; ++i)
        bar->SetPartRect(i, &parts[i]);
    const GsUIF::ScrollRange range{0, static_cast<LONG>(LineCount()), 1, static_cast<LONG>(BACKLOG_ROWS)};
    GsUIF::SetScrollRange(bar, &range);
    bar->UpdateLayout();
    return S_OK;
}

void CTWork_Record::RenderRows()
{
    const UINT end = std::min(m_top + BACKLOG_ROWS, LineCount());
    for (UINT index = m_top; index < end; ++index) {
        const UINT row = index % BACKLOG_ROWS;
        if (m_cache[row] == static_cast<int>(index))
            continue;
        const CTextLine& line = *m_history->GetLine(index);
        CTextField& field = m_fields[row];
        field.Clear();
        field.SetSize(kRowWidth, kRowHeight);
        field.SetPosition(0, 0);
        STextAppendInfo info{line.text.Text(), line.face, 20, FW_NORMAL, {}, TEXT_DEFAULT_RUN_FLAGS};
        info.attribute.colour = 0xFFFFFF;
        info.attribute.shadowX = 2;
        info.attribute.shadowY = 2;
        info.attribute.quality = static_cast<BYTE>(CSystemInf::GetAntialiasLevel());
        HRESULT hr = field.AppendText(&info);
        // Ruby and glyphs are added only if the step before worked, so the first error is the one
        // logged.
        if (SUCCEEDED(hr))
            hr = line.ruby.Apply(&field, 0, 0, kRubyFace, kRubyHeight, FW_NORMAL, &info.attribute);
        if (SUCCEEDED(hr))
            hr = field.UpdateGlyphs(true);
        if (FAILED(hr))
            ReportErrorHResult(SRC_LOC, hr);
        // Set after a failure as well, so a line that cannot be rendered is not tried and logged
        // again at each scroll.
        m_cache[row] = static_cast<int>(index);
    }
}

// Gives each entry on the page one button that covers all its visible lines. An entry of three
// lines, two rows below the top, gets y 55 + 36 * 2 = 127 and height 36 * 3 + 4 = 112. The buttons
// are handed out again from the first at each call, so a button has no lasting tie to an entry.
void CTWork_Record::LayOutButtons()
{
    GsUIF::CControl* const control = m_control;
    const CItem* const focused = control->FocusedItem();
    int focusedLine = -1;
    // Read before the buttons are handed out again, because the line numbers are overwritten
    // below.
    for (const RowRecord& row : m_rows)
        if (row.item == focused)
            focusedLine = row.line;
    UINT used = 0;
    const UINT end = std::min(m_top + BACKLOG_ROWS, LineCount());
    for (UINT index = m_top; index < end && used < BACKLOG_ROWS;) {
        const CTextLine& line = *m_history->GetLine(index);
        // A separator takes up a row on the page but gets no button.
        if (line.kind == TEXT_LINE_SEPARATOR) {
            ++index;
            continue;
        }
        // Only lines within the page are counted. If the page starts in the middle of an entry,
        // the button covers the lines that are left of it.
        UINT last = index + 1;
        while (last < end && m_history->GetLine(last)->kind == TEXT_LINE_FURTHER &&
               m_history->GetLine(last)->entry == line.entry)
            ++last;
        RowRecord& button = m_rows[used++];
        const LONG rows = static_cast<LONG>(last - index);
        button.item->SetPosition(kButtonX, kButtonY + kRowStep * static_cast<LONG>(index - m_top));
        button.item->SetSize(kButtonWidth, kRowStep * rows + 4);
        button.item->Show(true);
        // The focus follows the text and not the button: it moves to the button that now covers
        // the line focused before.
        const bool hadFocus = focusedLine >= static_cast<int>(index) && focusedLine < static_cast<int>(last);
        button.line = static_cast<int>(index);
        if (hadFocus && control->FocusedItem() != button.item)
            button.item->SetFocus(false);
        index = last;
    }
    // Spare buttons are hidden, and line -1 keeps them out of the focus search and the drawing.
    for (UINT i = used; i < BACKLOG_ROWS; ++i) {
        m_rows[i].item->SetPosition(0, 0);
        m_rows[i].item->SetSize(10, 10);
        m_rows[i].item->Show(false);
        m_rows[i].line = -1;
    }
    // used - 1 is the id of the last shown row, so going up from the close button lands there.
    // Without rows the focus stays where it is.
    m_close.item->SetNavigationUp(used ? used - 1 : GsUIF::NAV_STAY);
}

void CTWork_Record::SetScrollPosition()
{
    auto* const bar = static_cast<GsUIF::CScrollBarForm*>(m_scroll.item->UserData());
    bar->SetPosition(static_cast<LONG>(m_top));
}

// Searches for a selectable entry from the top or from the bottom of the page and skips spare
// buttons; null means the page has none.
CItem* CTWork_Record::FirstRowFrom(bool fromTop) const
{
    for (UINT k = 0; k < BACKLOG_ROWS; ++k) {
        const RowRecord& row = m_rows[fromTop ? k : BACKLOG_ROWS - 1 - k];
        if (row.line >= 0 && row.item->IsSelectable())
            return row.item;
    }
    return nullptr;
}

void CTWork_Record::FocusRowFrom(bool fromTop)
{
    if (CItem* const row = FirstRowFrom(fromTop))
        row->SetFocus(false);
}

// Moves the page by delta lines, negative towards older ones. The target is limited to the
// history, so from top 3 a delta of -10 ends at 0. If nothing would move, there is neither a new
// layout nor a sound.
void CTWork_Record::Scroll(int delta, bool byWheel)
{
    const int wanted = std::clamp(static_cast<int>(m_top) + delta, 0, static_cast<int>(LastTop()));
    if (wanted == static_cast<int>(m_top))
        return;
    GsUIF::CControl* const control = m_control;
    const bool closeFocused = control->FocusedItem() == m_close.item;
    // The focus is dropped before the layout, so that LayOutButtons does not carry it along with
    // the text. A focused close button keeps it.
    if (byWheel && !closeFocused)
        control->SetFocus(nullptr, false);
    m_top = static_cast<UINT>(wanted);
    RenderRows();
    LayOutButtons();
    SetScrollPosition();
    if (!byWheel && !closeFocused) {
        control->SetFocus(nullptr, false);
        // After paging up the topmost entry gets the focus, after paging down the lowest one.
        FocusRowFrom(delta <= 0);
    }
    RequestSystemSound(SOUND_FOCUS);
}

// Finds the item that up or down leads to, scrolling by one line when the page has no further
// entry that way. The item passed in must be one of the row buttons, which OnItemEvent checks. The
// answer is only proposed as target; the caller's query takes it from there.
CItem* CTWork_Record::NextFocus(CItem* from, bool down)
{
    const auto own = std::find_if(std::begin(m_rows), std::end(m_rows),
                                  [from](const RowRecord& row) { return row.item == from; });
    const UINT index = static_cast<UINT>(own - std::begin(m_rows));
    // Going up from button 0 wraps to a huge unsigned number, which the range test below rejects.
    const UINT next = down ? index + 1 : index - 1;
    if (next < BACKLOG_ROWS && m_rows[next].line >= 0 && m_rows[next].item->IsSelectable())
        return m_rows[next].item;
    // At the end of the history down leads to the close button; at the start up stays on the same
    // item.
    if (down && m_top >= LastTop())
        return m_close.item;
    if (!down && m_top == 0)
        return from;
    // The two tests above ensure that a step in this direction stays between 0 and LastTop.
    m_top += down ? 1 : -1;
    RenderRows();
    LayOutButtons();
    SetScrollPosition();
    RequestSystemSound(SOUND_FOCUS);
    // Takes the entry at the edge that has just moved in. If the new line is a separator, this is
    // the outermost entry that was already there.
    return FirstRowFrom(!down);
}

// Only starts the closing: hiding the root takes the items away at once, and Step then goes
// through the fade-out from state 5.
void CTWork_Record::Close()
{
    m_root->Show(false);
    VoiceCommand(kStopVoice, 0, 0, false, kVoiceFade);
    m_state = 5;
}

// State machine of the screen. States 1 to 4 show the task, fade it in and switch the items on; 9
// is the open screen; 5 to 8 fade it out and end the task. States 3 and 7 each let one step pass
// after a fade.
HRESULT CTWork_Record::Step(DWORD milliseconds)
{
    // With interface animation off or fast forward held, a fade finishes in its first step.
    const bool still =
        !g_SystemInf.IsInterfaceAnimationEnabled() || (g_InputPlus.GetActionHeld() & INPUT_FAST_FORWARD) != 0;
    switch (m_state) {
    case 1:
        m_task->Show();
        m_opacity = 0;
        m_fade = 0;
        m_state = 2;
        break;
    case 2:
    case 6: {
        m_fade += milliseconds;
        const bool done = still || m_fade >= kFadeTime;
        if (done)
            m_fade = kFadeTime;
        // m_fade was limited to kFadeTime above, so a long frame cannot exceed 256. After 75 of
        // 150 ms the rise is 75 * 256 / 150 = 128, and the fade-out uses 256 minus that.
        const UINT rise = m_fade * kFullOpacity / kFadeTime;
        m_opacity = m_state == 2 ? rise : kFullOpacity - rise;
        if (done)
            m_state = m_state == 2 ? 3 : 7;
        break;
    }
    case 3:
    case 7:
        ++m_state;
        break;
    case 4:
        m_root->Show(true);
        // For keyboard or pad users the lowest, newest entry gets the focus, or the close button
        // if the page has no entry. Otherwise the control is asked to check what lies under the
        // pointer.
        if (g_SystemInf.IsAutoSelectDefault() && !m_openedByMouse) {
            FocusRowFrom(false);
            if (!m_control->FocusedItem())
                m_close.item->SetFocus(false);
        } else {
            m_control->RequestHoverCheck();
        }
        m_state = 9;
        break;
    case 5:
        m_opacity = kFullOpacity;
        m_fade = 0;
        RequestSystemSound(SOUND_CLOSED);
        m_state = 6;
        break;
    case 8:
        m_task->End();
        m_state = 0;
        break;
    case 9:
        Run(milliseconds);
        break;
    default:
        break;
    }
    return S_OK;
}

// One step of the open screen: the icon and a waiting voice come first, then the wheel, then the
// keys. A wheel movement ends the step, so keys are not looked at in that step.
void CTWork_Record::Run(DWORD milliseconds)
{
    IconTimer& playing = m_playingIcon;
    playing.elapsed += milliseconds;
    // The rest is carried over to keep the pace even: 250 ms advance two frames and leave 50 ms.
    while (playing.elapsed >= kIconFrameTime) {
        playing.elapsed -= kIconFrameTime;
        playing.frame = (playing.frame + 1) % kPlayingFrames;
    }
    // A clicked voice waits here until the one being faded out has ended; 0 means that none is
    // waiting.
    if (m_pendingVoice != 0 && !IsVoicePlaying(0)) {
        PlayCharacterVoice(m_pendingVoice);
        m_pendingVoice = 0;
    }
    GsUIF::CControl* const control = m_control;
    const int notches = GetWheelNotches();
    if (notches != 0) {
        // While the scroll bar has the focus or an item holds the capture, the wheel does nothing
        // here.
        if (control->FocusedItem() == m_scroll.item || control->IsCaptured())
            return;
        const int lines = static_cast<int>(GetWheelScrollLines());
        // Wheeling down at the opening position or below closes the screen if the setting allows
        // it. Otherwise one notch up at three lines gives a delta of -3, towards older text.
        if (m_top >= m_initialTop && notches * lines < 0 && g_SystemInf.IsWheelClosesHistory())
            Close();
        else
            Scroll(-notches * lines, true);
        return;
    }
    // Paging reacts to the first press and to repeats; closing takes fresh presses only, so a key
    // held down does not trigger it.
    const DWORD repeated = g_InputPlus.GetActionRepeat() | g_InputPlus.GetActionPressed();
    const DWORD pressed = g_InputPlus.GetActionPressed();
    if (repeated & INPUT_SWITCH_LEFT)
        Scroll(-static_cast<int>(BACKLOG_ROWS), false);
    else if (repeated & INPUT_SWITCH_RIGHT)
        Scroll(static_cast<int>(BACKLOG_ROWS), false);
    else if (pressed & (INPUT_HISTORY | INPUT_CANCEL | INPUT_RIGHT_CLICK))
        Close();
}

// Row states are 0 for idle, 1 for focused and 2 for pressed. The highlight is kept as an entry
// number instead of a button, because buttons change their entry when the page scrolls.
void CTWork_Record::OnRowNotify(RowRecord& row, DWORD code)
{
    const CTextLine* const line = Line(row.line);
    switch (code) {
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
    case GsUIF::NT_PRESSED:
        row.state = code == GsUIF::NT_PRESSED ? 2 : 1;
        if (code != GsUIF::NT_PRESSED)
            RequestSystemSound(SOUND_FOCUS);
        m_hoveredEntry = line ? line->entry : -1;
        break;
    case GsUIF::NT_FOCUS_LOST:
        row.state = 0;
        m_hoveredEntry = -1;
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        row.state = 1;
        if (line) {
            // The voice is only queued here: the running one is told to fade out, and Run starts
            // the new one once it is silent. An entry without a voice queues 0, so choosing it
            // just stops the sound.
            m_pendingVoice = line->voiceId;
            m_playingEntry = line->entry;
        }
        VoiceCommand(kStopVoice, 0, 0, false, kVoiceFade);
        break;
    default:
        break;
    }
}

void CTWork_Record::OnScrollNotify(const GsUIF::ItemNotifyInfo& notify)
{
    switch (notify.code) {
    case GsUIF::NT_PART_ACTIVE:
        // The sound comes only when another part becomes active, not when the same part is
        // reported again.
        if (static_cast<int>(notify.value) != m_scrollPart)
            RequestSystemSound(SOUND_FOCUS);
        m_scrollPart = static_cast<int>(notify.value);
        m_scroll.state = 1;
        break;
    case GsUIF::NT_PART_PRESSED:
        m_scroll.state = 2;
        break;
    case GsUIF::NT_PART_LEFT:
    case GsUIF::NT_PART_INACTIVE:
        m_scroll.state = 0;
        // Only the inactive notice forgets the part; after a mere leave it is kept, so coming back
        // to it makes no sound.
        if (notify.code == GsUIF::NT_PART_INACTIVE)
            m_scrollPart = -1;
        break;
    case GsUIF::NT_POSITION_CHANGED:
        // The bar itself caused this change, so its position is not set again. The limit keeps the
        // last page full.
        m_top = std::min(static_cast<UINT>(notify.value), LastTop());
        RenderRows();
        LayOutButtons();
        RequestSystemSound(SOUND_FOCUS);
        break;
    default:
        break;
    }
}

// Handles the root's events: where the focus enters, where up and down lead, and the notices from
// the items. The rest goes to the default procedure.
DWORD CTWork_Record::OnItemEvent(CItem* item, UINT event, void* parameter)
{
    // The focus enters at the first usable row from the side it comes from, or at the close button
    // if no row is in use.
    if (event == GsUIF::EV_ENTRY_PROPOSAL) {
        auto* const entry = static_cast<GsUIF::ItemEntryInfo*>(parameter);
        for (UINT k = 0; k < BACKLOG_ROWS; ++k) {
            const RowRecord& row = m_rows[entry->fromEnd ? BACKLOG_ROWS - 1 - k : k];
            if (row.line >= 0 && row.item->IsSelectable()) {
                entry->candidate = row.item;
                return 0;
            }
        }
        entry->candidate = m_close.item;
        return 0;
    }
    if (event == GsUIF::EV_NAV_QUERY) {
        // Up and down on a row go to the neighbouring entry, scrolling at the ends.
        auto* const query = static_cast<GsUIF::ItemNavQuery*>(parameter);
        // The direction code lies above the low eight bits of the query.
        const DWORD direction = query->direction >> 8;
        const CItem* const origin = query->origin;
        const bool fromRow = std::any_of(std::begin(m_rows), std::end(m_rows),
                                         [origin](const RowRecord& row) { return row.item == origin; });
        // For other items or directions the query's target is left as it came.
        if (fromRow && (direction == GsUIF::NAV_UP || direction == GsUIF::NAV_DOWN))
            query->target = NextFocus(query->origin, direction == GsUIF::NAV_DOWN);
        return 0;
    }
    if (event != GsUIF::EV_NOTIFY)
        return GsUIF::DefItemProc(item, event, parameter, nullptr);
    const auto& notify = *static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
    if (notify.sender == m_scroll.item) {
        OnScrollNotify(notify);
        return 0;
    }
    if (notify.sender == m_close.item) {
        switch (notify.code) {
        case GsUIF::NT_FOCUS_BY_POINTER:
        case GsUIF::NT_FOCUS_OTHERWISE:
            m_close.state = 1;
            RequestSystemSound(SOUND_FOCUS);
            break;
        case GsUIF::NT_PRESSED:
            m_close.state = 2;
            break;
        case GsUIF::NT_FOCUS_LOST:
            m_close.state = 0;
            break;
        case GsUIF::NT_CLICKED:
        case GsUIF::NT_DECIDE:
            Close();
            break;
        default:
            break;
        }
        return 0;
    }
    // Matches the sender to its row; a sender that is none of the rows is ignored.
    for (RowRecord& row : m_rows)
        if (row.item == notify.sender)
            OnRowNotify(row, notify.code);
    return 0;
}

// Draws a piece of the log picture unscaled, with the screen's current fade applied.
HRESULT CTWork_Record::DrawPicture(LONG x, LONG y, LONG sourceX, LONG sourceY, LONG width, LONG height) const
{
    const RECT source{sourceX, sourceY, sourceX + width, sourceY + height};
    return GsDrawTexture(&g_Graphics, nullptr, x, y, m_log, &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF,
                         PictureOpacity(), GS_BLEND_NORMAL);
}

// Paints highlights and voice icons first and the text in a second pass, so that the text lies on
// top.
HRESULT CTWork_Record::DrawRows()
{
    const UINT opacity = PictureOpacity();
    for (const RowRecord& row : m_rows) {
        const CTextLine* const line = Line(row.line);
        if (!line || !row.item->IsVisible())
            continue;
        if (line->entry == m_hoveredEntry) {
            const RECT rect{row.item->ScreenX(), row.item->ScreenY(), row.item->ScreenX() + row.item->Width(),
                            row.item->ScreenY() + row.item->Height()};
            GsFillRect(&g_Graphics, &rect, 0, 0, 1.0f, 1.0f, 0.0f, row.state == 2 ? 0x501E1E : 0x281414, opacity,
                       GS_BLEND_ADD);
        }
        if (line->voiceId != 0) {
            const bool playing = line->entry == m_playingEntry && IsVoicePlaying(0);
            const bool off = !SoundAvailable || !g_SystemInf.IsVoiceEnabled();
            // The icon's source row is 371 when idle and 405 when sound or voices are off. While
            // the voice plays it runs from 439 in steps of 34, up to 575 for frame 4.
            const LONG sourceY = playing ? 439 + 34 * static_cast<LONG>(m_playingIcon.frame) : off ? 405 : 371;
            DrawPicture(row.item->ScreenX() - 40, row.item->ScreenY() + 5, 803, sourceY, 32, 32);
        }
    }
    const UINT end = std::min(m_top + BACKLOG_ROWS, LineCount());
    for (UINT index = m_top; index < end; ++index) {
        // Uses the same modulo as RenderRows to find the field of a line, while the place on
        // screen depends on its distance from m_top.
        CTextField& field = m_fields[index % BACKLOG_ROWS];
        field.SetPosition(kRowX, kRowY + kRowStep * static_cast<LONG>(index - m_top));
        if (const HRESULT hr = field.Draw(opacity); FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Paints from back to front: backdrop, panel, picture, frame, close button, scroll bar and rows.
// The result is passed along, so after a failure the remaining draws are skipped.
HRESULT CTWork_Record::Draw()
{
    HRESULT hr = m_smooth.Render(kSmoothStep, m_opacity);
    // Combines the user's window opacity with the fade: a setting of 256 gives 255 when fully open
    // and 127 at fade 128.
    const UINT panelOpacity = g_SystemInf.GetWindowOpacity() * 255 / 256 * m_opacity / kFullOpacity;
    m_panel.SetAlpha(static_cast<BYTE>(std::min(panelOpacity, 255u)));
    if (SUCCEEDED(hr))
        hr = m_panel.Draw(&g_Graphics, nullptr);
    if (SUCCEEDED(hr))
        hr = DrawPicture(454, 0, 192, 128, 346, 273);
    if (SUCCEEDED(hr)) {
        m_frame.SetAlpha(static_cast<BYTE>(PictureOpacity()));
        hr = m_frame.Draw(&g_Graphics, nullptr);
    }
    // The close button's pictures lie 32 apart by state: 67 idle, 99 focused, 131 pressed.
    if (SUCCEEDED(hr))
        hr = DrawPicture(m_close.item->ScreenX() - 11, m_close.item->ScreenY() - 8, 803,
                         67 + 32 * static_cast<LONG>(m_close.state), 78, 30);
    // The arrows show disabled while the bar is hidden; the thumb only on a shown bar.
    const bool shown = m_scroll.item->IsVisible();
    const LONG x = m_scroll.item->ScreenX();
    const LONG y = m_scroll.item->ScreenY();
    // Source columns of the arrows by state: idle, active, pressed and disabled.
    const LONG arrowX[4] = {822, 841, 860, 803};
    const UINT topState = !shown ? 3 : m_scrollPart == 1 ? m_scroll.state : 0;
    const UINT bottomState = !shown ? 3 : m_scrollPart == 0 ? m_scroll.state : 0;
    if (SUCCEEDED(hr))
        hr = DrawPicture(x, y, arrowX[topState], 18, 17, 15);
    if (SUCCEEDED(hr))
        hr = DrawPicture(x, y + 503, arrowX[bottomState], 1, 17, 15);
    if (SUCCEEDED(hr) && shown) {
        const auto* const bar = static_cast<const GsUIF::CScrollBarForm*>(m_scroll.item->UserData());
        const RECT& thumb = bar->PartRect(2);
        // The part rectangle is relative to the bar, so the bar's screen position is added.
        m_thumb.SetPosition(x + thumb.left, y + thumb.top);
        m_thumb.SetSize(thumb.right - thumb.left, thumb.bottom - thumb.top);
        m_thumb.SetStatus(m_scrollPart == 2 ? m_scroll.state : 0);
        m_thumb.SetAlpha(static_cast<BYTE>(PictureOpacity()));
        if (SUCCEEDED(hr))
            hr = m_thumb.Draw(&g_Graphics, nullptr);
    }
    if (SUCCEEDED(hr))
        hr = DrawRows();
    return hr;
}
