#pragma once
// The scheme the map's training and construction windows share: the work's
// common part, the state table run once a frame, the 300 ms fades of the
// window and its bottom bar, and the yes/no question the windows ask.

#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Game/slgpart/SLGFrameTime.h"
#include "Lib/app/Report.h"

class CSLGWindowRes;
class CSTexture;
class CTaskInfo;
class CVTexture;
namespace GsUIF {
class CControl;
class CItem;
struct ItemNotifyInfo;
}  // namespace GsUIF

constexpr LONG SLG_WINDOW_FADE_MS = 300;
constexpr LONG SLG_WINDOW_BAR_SHIFT = 10;
// The question the windows ask is always asked.
constexpr UINT SLG_WINDOW_QUERY = 17;
constexpr DWORD SLG_WINDOW_QUERY_STYLE = 0x301;
constexpr DWORD SLG_WINDOW_QUERY_AUTO_SELECT = 0x20;
constexpr DWORD SLG_WINDOW_CANCEL_ACTIONS = 0x100 | 0x2;
constexpr DWORD SLG_WINDOW_RIGHT_CLICK = 0x2;

class CSLGWindowWork : public ITaskWork {
public:
    ~CSLGWindowWork() override;

    // The root item of the window under the parent item, over the whole screen; its children's
    // notices and the question which of them takes the focus come to the two below.
    HRESULT CreateRoot(GsUIF::CItem* parent, WORD id);
    virtual void OnChildNotice(const GsUIF::ItemNotifyInfo& notice) = 0;
    virtual GsUIF::CItem* EntryCandidate(bool fromEnd) const = 0;
    void DestroyRoot();
    void ShowRoot(bool show) const;

    // The window's own holder starts loading; one the opener passed has started before.
    HRESULT StartLoad(CSLGWindowRes& own, const CSLGWindowRes* inUse, int next);
    // The holder polled; `next` once it is no longer loading.
    HRESULT PollLoad(CSLGWindowRes& holder, int next);
    // A video texture of the picture's edge with the picture as its source.
    static HRESULT LinkTexture(CVTexture** texture, CSTexture* picture);
    static void ReleaseTexture(CVTexture*& texture);

    // A cancel pressed this frame (the menu action or a right click): the mouse
    // mode taken from it, the root hidden, the cancel sound, `next`; false when none was.
    bool TakeCancel(int next);

    // The task shown at opacity 0, the bar at its start, the fade in started.
    void ShowTask(int next);
    void StartFadeOut(int next);
    // Both end at once with the interface animation off or fast forward held; `next` once ended.
    HRESULT StepFadeIn(LONG elapsed, int next);
    HRESULT StepFadeOut(LONG elapsed, int next);

    // The question as a child in the dialog slot, with the window's mouse mode and the answer cleared.
    HRESULT OpenQuery(DWORD drPrio, LPCSTR format, ...);
    bool IsQueryOpen() const;
    // 0x301, with the default chosen by itself when the settings ask for it and the keys were used last.
    DWORD QueryStyle() const;

    CTaskInfo* task = nullptr;
    CTaskInfo* dialogTask = nullptr;
    GsUIF::CControl* control = nullptr;
    GsUIF::CItem* root = nullptr;
    int state = 0;
    BYTE mouseMode = 0;
    DWORD answer = 0;
    int opacity = 0;
    LONG barOffset = 0;
    LONG fadeTimer = 0;
};

// The program's control; null before the task controller is made.
GsUIF::CControl* SLGWindowControl();
// The fades' time runs out at once with the interface animation off or fast forward held.
bool SLGWindowFadeSkipped();

// One state function of a window: the frame's milliseconds; a failure ends the program.
template <class Work>
using SLGWindowState = HRESULT (*)(Work& work, LONG elapsed);

// The window's scene begun with the default states; false when it cannot begin.
bool SLGBeginWindowScene();
void SLGEndWindowScene();

// State 0 and the states that wait for nothing.
template <class Work>
HRESULT SLGWindowIdle(Work&, LONG)
{
    return S_OK;
}

// The states whose step is the scheme's own, for a work with a `holder`; `Next` follows.
template <class Work, int Next>
HRESULT SLGWindowPollLoad(Work& work, LONG)
{
    return work.PollLoad(*work.holder, Next);
}

template <class Work, int Next>
HRESULT SLGWindowFadeIn(Work& work, const LONG elapsed)
{
    return work.StepFadeIn(elapsed, Next);
}

template <class Work, int Next>
HRESULT SLGWindowStartFadeOut(Work& work, LONG)
{
    work.StartFadeOut(Next);
    return S_OK;
}

template <class Work, int Next>
HRESULT SLGWindowFadeOut(Work& work, const LONG elapsed)
{
    return work.StepFadeOut(elapsed, Next);
}

// The move function's body: the state's function of the table, or the fatal path.
template <class Work, size_t N>
int* RunSLGWindowState(int* const result, CTaskInfo* const task, const SLGWindowState<Work> (&table)[N])
{
    Work* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (work->state < 0 || static_cast<size_t>(work->state) >= N || !table[work->state])
        return TaskFail(result, SRC_LOC, E_UNEXPECTED);
    if (const HRESULT hr = table[work->state](*work, SLGFrameElapsedMs()); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

// The draw function's body: nothing while the window is not ready or the scene cannot begin; else
// the default states, transforms and viewport, the window, the scene ended; a failure is fatal.
template <class Work>
int* RunSLGWindowDraw(int* const result, CTaskInfo* const task, bool (*const ready)(const Work&),
                      HRESULT (*const draw)(Work&))
{
    Work* work = nullptr;
    if (const HRESULT hr = GetTaskWorkAs(task, &work); FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    if (!ready(*work) || !SLGBeginWindowScene())
        return TaskAnswer(result, TaskContinue);
    const HRESULT hr = draw(*work);
    SLGEndWindowScene();
    return FAILED(hr) ? TaskFail(result, SRC_LOC, hr) : TaskAnswer(result, TaskContinue);
}
