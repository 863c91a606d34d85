/*
 * Connects the message window's task to its CTWork_AdvWindow. Two task callbacks move and draw the
 * work, and the free functions find the work through GetAdvWindowWork and forward a call to it, in
 * many cases inside WithWork, which also reports failures. The bool queries answer false for a
 * null task. A text refresh reads the page back from the text state the work points to and sends
 * it down the same AdvWindowSetText path as new text.
 */
#include "Common/WindowControl/AdvWindow.h"

#include "Common/FrameTimer.h"
#include "Common/Initial.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/main.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace {

constexpr DWORD kRecordCountSize = 4;

int* AdvWindowMove(int* const result, CTaskInfo* const task)
{
    CTWork_AdvWindow* work = nullptr;
    HRESULT hr = GetAdvWindowWork(task, &work);
    // The frame's time step drives both the fade and the typing of the texts. A failed lookup and
    // a failed Move both end in TaskFail.
    if (SUCCEEDED(hr))
        hr = work->Move(g_FrameTimer.timeStep);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

int* AdvWindowDraw(int* const result, CTaskInfo* const task)
{
    CTWork_AdvWindow* work = nullptr;
    // Drawing does not fail the task: without a work nothing is drawn and the task continues.
    if (SUCCEEDED(GetAdvWindowWork(task, &work)))
        work->Draw();
    return TaskAnswer(result, TaskContinue);
}

// Runs `call` on the work; a failed lookup or call is reported and answered.
template <class Call>
HRESULT WithWork(CTaskInfo* const task, Call call)
{
    CTWork_AdvWindow* work = nullptr;
    HRESULT hr = GetAdvWindowWork(task, &work);
    // A failed lookup skips the call, so `call` does not see a null work. Success codes other than
    // S_OK reach the caller unchanged.
    if (SUCCEEDED(hr))
        hr = call(*work);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

// Runs `call` on the work of an active task; nothing for a null or inactive task.
template <class Call>
HRESULT WithActiveWork(CTaskInfo* const task, Call call)
{
    // S_OK from here therefore does not prove that the call ran.
    if (!task || !task->IsActive())
        return S_OK;
    return WithWork(task, call);
}

HRESULT ShowOrHide(CTaskInfo* const task, const bool show, const bool animate)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return WithWork(task, [show, animate](CTWork_AdvWindow& work) {
        // A window that already answers with the wanted state is left alone, so repeating a show
        // does not restart its fade.
        if (work.IsShown() == show)
            return S_OK;
        if (animate && g_SystemInf.IsInterfaceAnimationEnabled()) {
            // StartMotion takes the duration by address and copies it into the fade's parameters,
            // so this local has to live only for the call.
            const DWORD duration = ADV_WINDOW_FADE_MS;
            return work.StartMotion(show ? ADV_MOTION_OPEN : ADV_MOTION_CLOSE, &duration);
        }
        if (show)
            work.ShowNow();
        else
            work.HideNow();
        return S_OK;
    });
}

HRESULT FontFaceOf(CTaskInfo* const task, LONG* const face, const bool message)
{
    if (!face)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTWork_AdvWindow* work = nullptr;
    if (FAILED(GetAdvWindowWork(task, &work))) {
        // This path answers S_OK without writing the face, so a caller that needs a defined value
        // sets one beforehand.
        ReportError(SRC_LOC);
        return S_OK;
    }
    // Both skin pointers are null until a SetSkin has succeeded; asking earlier gives E_FAIL.
    const AdvWindow::CWindowSkinInfo* const skin = message ? work->GetMessageSkin() : work->GetNameSkin();
    WindowTextSkin text{};
    if (!skin || FAILED(skin->GetTextSkin(&text)))
        return ReportError(SRC_LOC, E_FAIL);
    *face = text.fontFace;
    return S_OK;
}

}  // namespace

HRESULT GetAdvWindowWork(CTaskInfo* const task, CTWork_AdvWindow** const work)
{
    return GetTaskWorkAs(task, work);
}

HRESULT CreateAdvWindow(CTaskInfo** const ownerSlot, CTaskInfo* const parent, const AdvWindowSetup* const setup)
{
    // Checked before a task is made. Init repeats these checks and also refuses a line count of 0.
    if (!setup || setup->textureCount == 0 || !setup->textureSizes || !setup->textState)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The setup is captured as a pointer and must still exist when the work's Init runs.
    const auto init = [setup](CTWork_AdvWindow& work, CTaskInfo* task) { return work.Init(task, setup); };
    return MakeTask<CTWork_AdvWindow>(SRC_LOC, ownerSlot, parent, "CTWork_AdvWindow",
                                      {.move = AdvWindowMove,
                                       .draw = AdvWindowDraw,
                                       .mvPrio = setup->mvPrio,
                                       .drPrio = setup->drPrio,
                                       .show = true},
                                      {}, init);
}

bool AdvWindowIsVisible(const CTaskInfo* const task)
{
    if (!task)
        return ReportError(SRC_LOC, false);
    // This asks the task, not the work. Whether the window itself has been opened is a separate
    // question, answered by AdvWindowIsShown.
    return task->IsActive() && task->IsVisible();
}

HRESULT AdvWindowSetSkin(CTaskInfo* const task, const int skinIndex, const WindowSkinSet* const set)
{
    if (!task || !set)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return WithWork(task, [&](CTWork_AdvWindow& work) { return work.SetSkin(skinIndex, set); });
}

HRESULT AdvWindowSetPlacementChecked(CTaskInfo* const task, const POINT* const position, const SIZE* const size)
{
    if (!task || (!position && !size))
        return ReportError(SRC_LOC, E_INVALIDARG);
    return AdvWindowSetPlacement(task, position, size);
}

HRESULT AdvWindowSetPlacement(CTaskInfo* const task, const POINT* const position, const SIZE* const size)
{
    return WithWork(task, [&](CTWork_AdvWindow& work) {
        // A null pointer leaves that value as it is, while a size with a negative side is passed
        // on and selects the skin's default. Each setter runs the whole layout, and a failed
        // position leaves the size untouched.
        HRESULT hr = position ? work.SetPosition(position) : S_OK;
        if (SUCCEEDED(hr) && size)
            hr = work.SetSize(size);
        return hr;
    });
}

HRESULT AdvWindowGetPlacement(CTaskInfo* const task, POINT* const position, SIZE* const size)
{
    return WithWork(task, [&](CTWork_AdvWindow& work) {
        // Both outputs are required here, unlike in the setter: the work refuses a null position
        // or size.
        const HRESULT hr = work.GetPosition(position);
        return FAILED(hr) ? hr : work.GetSize(size);
    });
}

bool AdvWindowIsShown(CTaskInfo* const task)
{
    CTWork_AdvWindow* work = nullptr;
    return task && SUCCEEDED(GetAdvWindowWork(task, &work)) && work->IsShown();
}

bool AdvWindowIsInMotion(CTaskInfo* const task)
{
    CTWork_AdvWindow* work = nullptr;
    return task && SUCCEEDED(GetAdvWindowWork(task, &work)) && work->IsInMotion();
}

void AdvWindowFinishMotion(CTaskInfo* const task)
{
    CTWork_AdvWindow* work = nullptr;
    if (task && SUCCEEDED(GetAdvWindowWork(task, &work)))
        work->FinishMotion();
}

HRESULT AdvWindowShow(CTaskInfo* const task, const bool animate)
{
    return ShowOrHide(task, true, animate);
}

HRESULT AdvWindowHide(CTaskInfo* const task, const bool animate)
{
    return ShowOrHide(task, false, animate);
}

HRESULT AdvWindowSetText(CTaskInfo* const task, const int textNumber, const UINT startLine, const UINT startOffset,
                         const bool hasName, const UINT lineCount, const BYTE* const lines,
                         const SAdvTextInfoSets& sets, const BYTE revealMode)
{
    return WithWork(task, [&](CTWork_AdvWindow& work) {
        return work.SetText(textNumber, startLine, startOffset, hasName, lineCount, lines, sets, revealMode);
    });
}

HRESULT AdvWindowRefreshText(CTaskInfo* const task)
{
    // A window that is gone or inactive has nothing to refresh and is no error, but an active one
    // without a text state is.
    if (!task || !task->IsActive())
        return S_OK;
    CAdvTextInfoPack* const pack = AdvWindowGetTextInfoPack(task);
    if (!pack)
        return ReportError(SRC_LOC, E_FAIL);
    const BYTE* const data = pack->PageText().GetData();
    // The page data opens with four bytes, the first of which is read as the line count; the line
    // records start at byte 4. No data means no lines.
    const UINT lineCount = data ? data[0] : 0;
    // The sets are handed over by address, straight from the text state.
    const SAdvTextInfoSets sets{&pack->FontA(), &pack->RubyA(), &pack->HyperlinkA(), &pack->Indent(),
                                &pack->CharDefColor()};
    // The line info supplies the starting line and offset. With the named flag set, the first
    // record is the name and the work takes it off before the message. Without data a named page
    // is refused, while an unnamed one just sets the reveal mode.
    const HRESULT hr =
        AdvWindowSetText(task, static_cast<int>(pack->TextNumber()), pack->LineInfo().lastLine,
                         pack->LineInfo().lastLineBytes, (pack->PageFlags() & ADV_TEXT_PAGE_NAMED) != 0, lineCount,
                         data ? data + kRecordCountSize : nullptr, sets, pack->RevealMode());
    // Done whether or not the text was accepted; the text's result is answered afterwards.
    if (!task->IsVisible())
        HideTask(task);
    return hr;
}

HRESULT AdvWindowClearText(CTaskInfo* const task)
{
    return WithActiveWork(task, [](CTWork_AdvWindow& work) {
        work.ClearText();
        return S_OK;
    });
}

HRESULT AdvWindowRequestClear(CTaskInfo* const task)
{
    return WithWork(task, [](CTWork_AdvWindow& work) {
        work.RequestClear();
        return S_OK;
    });
}

HRESULT AdvWindowRedrawText(CTaskInfo* const task)
{
    return WithWork(task, [](CTWork_AdvWindow& work) { return work.RedrawText(); });
}

HRESULT AdvWindowShowAllText(CTaskInfo* const task)
{
    return WithWork(task, [](CTWork_AdvWindow& work) { return work.ShowAllText(); });
}

bool AdvWindowIsTextComplete(CTaskInfo* const task)
{
    CTWork_AdvWindow* work = nullptr;
    // A null task or a failed lookup also answers false, the same as text still being typed.
    return task && SUCCEEDED(GetAdvWindowWork(task, &work)) && !work->IsTyping();
}

HRESULT AdvWindowSetSimpleText(CTaskInfo* const task, const bool on)
{
    // The second argument asks for text already laid out to be recoloured at once, not just text
    // set later.
    return WithWork(task, [on](CTWork_AdvWindow& work) { return work.SetSimpleText(on, true); });
}

HRESULT AdvWindowGetTextRect(CTaskInfo* const task, RECT* const rect)
{
    return WithWork(task, [rect](CTWork_AdvWindow& work) { return work.GetTextRect(rect); });
}

HRESULT AdvWindowGetTextCharCount(CTaskInfo* const task, int* const count)
{
    if (!count)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return WithWork(task, [count](CTWork_AdvWindow& work) {
        *count = work.GetTextCharCount();
        return S_OK;
    });
}

HRESULT AdvWindowGetTextEndRect(CTaskInfo* const task, RECT* const rect)
{
    if (!rect)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return WithWork(task, [rect](CTWork_AdvWindow& work) {
        // The field gives the cell relative to itself, so its origin is added: a cell at 100..124
        // across in a field at x 40 becomes 140..164.
        CTextField& field = work.MessageText().Field();
        const HRESULT hr = field.GetLastCharRect(rect);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        OffsetRect(rect, field.GetX(), field.GetY());
        return S_OK;
    });
}

HRESULT AdvWindowGetWaitIcon(CTaskInfo* const task, const WaitIconSkin** const icon,
                             AdvWindow::CSkinVTextureList** const textures, const bool shownSet, const UINT kind)
{
    return WithWork(task,
                    [&](CTWork_AdvWindow& work) { return work.GetWaitIcon(shownSet, kind, icon, textures); });
}

HRESULT AdvWindowGetMessageFontFace(CTaskInfo* const task, LONG* const face)
{
    return FontFaceOf(task, face, true);
}

HRESULT AdvWindowGetNameFontFace(CTaskInfo* const task, LONG* const face)
{
    return FontFaceOf(task, face, false);
}

CAdvTextInfoPack* AdvWindowGetTextInfoPack(CTaskInfo* const task)
{
    CTWork_AdvWindow* work = nullptr;
    // Nothing is reported here; callers see the null and report it themselves, as
    // AdvWindowRefreshText does.
    if (FAILED(GetAdvWindowWork(task, &work)))
        return nullptr;
    return work->GetTextState();
}

HRESULT AdvWindowSuspendTextures(CTaskInfo* const task)
{
    // Covers the skin textures and the glyph pages; AdvWindowResumeTextures is the matching call
    // that brings both back.
    return WithWork(task, [](CTWork_AdvWindow& work) { return work.SuspendTextures(); });
}

HRESULT AdvWindowResumeTextures(CTaskInfo* const task)
{
    return WithWork(task, [](CTWork_AdvWindow& work) { return work.ResumeTextures(); });
}

HRESULT AdvWindowNotImplemented(CTaskInfo* const task)
{
    // Fails on each path: with the lookup's error, or with E_NOTIMPL once a work is found.
    // WithWork reports either one.
    return WithWork(task, [](CTWork_AdvWindow&) { return E_NOTIMPL; });
}
