#pragma once
// What the message and query dialogs share: the two pictures of "dialog.4ag"
// (decoded on the worker thread at start-up, uploaded on the main thread),
// the check box picture, the open and close curves, and the text, frame and
// check box steps both dialogs take.

#include "Common/Initial.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFItem.h"
#include "Common/main.h"
#include "Platform/Win32Types.h"

class CPolyWindow;
struct PolyWindowSkin;
class CTextField;
class CTexture;
class CVTexture;
namespace GsUIF {
class CControl;
}

constexpr UINT DIALOG_TEXTURE_COUNT = 2;
constexpr UINT DIALOG_CHECK_STATUS_COUNT = 8;
constexpr DWORD DIALOG_ANIMATION_TIME = 150;
constexpr LONG DIALOG_CHECK_WIDTH = 223;
constexpr LONG DIALOG_CHECK_HEIGHT = 15;
// Ready, selected, held and disabled, then the same four ticked.
extern const POINT DialogCheckOffsets[DIALOG_CHECK_STATUS_COUNT];

struct DialogCheckPicture {
    CTexture* texture;  // null: no check box
    LONG x;
    LONG y;
    LONG width;
    LONG height;
    const POINT* statusOffsets;  // DIALOG_CHECK_STATUS_COUNT pairs, or null for none
};

// Run by the start-up job on the worker thread; loaded once.
HRESULT LoadDialogTextures();
// Main thread; 0x80040203 before the load.
HRESULT UploadDialogTextures();
void ReleaseDialogTextures();
// The two video textures; nulls before the load.
CVTexture* const* GetDialogTextures();
// The box on picture 1 at (0, 0).
DialogCheckPicture MakeDialogCheckPicture();

// Both frames through CPolyWindow::SetSkin; the first refusal is returned.
HRESULT SetDialogFrameSkins(CPolyWindow* frames, const PolyWindowSkin* skins);
// The two body frames on picture 0: the edges stretch along themselves, or both ways as the centre does.
void MakeDialogBodySkins(PolyWindowSkin* skins, bool edgesStretchBothWays);

struct DialogAnimation {
    DWORD elapsed;
    float scale;
    UINT opacity;
};
// Advances the open or the close curve; true once it has reached its end,
// at once without interface animations or while fast-forward is held.
bool StepDialogAnimation(DialogAnimation* animation, DWORD milliseconds, bool closing);

// The colours of a dialog's text and of its edge.
struct DialogTextStyle {
    COLORREF colour = 0xFFFFFF;
    UINT opacity = 255;
    COLORREF edgeColour = 0;
    UINT edgeOpacity = 255;
};

// The text laid out on an 800 x 600 field in the dialogs' face (edge by the
// text decoration setting); its bounds come back.
HRESULT LayOutDialogText(CTextField* field, LPCSTR text, COLORREF colour, COLORREF edgeColour, UINT edgeOpacity,
                         DWORD runFlags, RECT* bounds);
// Frame 0 at the window opacity setting, frame 1 at the dialog's, both scaled about the rectangle's centre.
HRESULT DrawDialogBody(CPolyWindow* frames, const RECT& rect, const DialogAnimation& animation);

// A dialog's copy of its check box picture.
class CDialogCheckBox {
public:
    // A null texture means no check box; a size of 0 or one larger than the texture's edge is refused.
    HRESULT Set(const DialogCheckPicture& picture);
    bool IsPresent() const { return m_picture.texture != nullptr; }
    // The value the box toggles, cleared; null when there is no picture or no
    // value, since the box needs both.
    DWORD* Bind(DWORD* value) const;
    LONG Width() const { return m_picture.width; }
    LONG Height() const { return m_picture.height; }
    // The face of the status (0..7) at the point, unscaled.
    HRESULT Draw(UINT status, LONG x, LONG y, UINT opacity) const;

private:
    DialogCheckPicture m_picture{};
    POINT m_offsets[DIALOG_CHECK_STATUS_COUNT]{};
};

// The default states, the screen viewport and the scene begun; a failure is reported.
bool BeginDialogScene();
void EndDialogScene();

// The task functions of a dialog: the work's state step with the frame's
// milliseconds (a failure is fatal), and its drawing in a scene of its own.
template <class Work>
int* DialogMove(int* result, CTaskInfo* task)
{
    Work* work = nullptr;
    HRESULT hr = GetTaskWorkAs(task, &work);
    if (SUCCEEDED(hr))
        hr = work->Step(g_FrameTimer.timeStep);
    if (FAILED(hr))
        return TaskFail(result, SRC_LOC, hr);
    return TaskAnswer(result, TaskContinue);
}

template <class Work>
int* DialogDraw(int* result, CTaskInfo* task)
{
    Work* work = nullptr;
    if (SUCCEEDED(GetTaskWorkAs(task, &work)) && BeginDialogScene()) {
        work->Draw();
        EndDialogScene();
    }
    return TaskAnswer(result, TaskContinue);
}

// The part both dialogs share: their task, their input group, the root item
// at the dialog's top left, the place on the anchor, the curves and the
// states from opening (1) through waiting for the reader (4) to the end (7).
class CDialogWork : public ITaskWork {
public:
    CDialogWork() = default;
    // Destroys the root item with its children and pops a group still pushed.
    ~CDialogWork() override;
    CDialogWork(const CDialogWork&) = delete;
    CDialogWork& operator=(const CDialogWork&) = delete;

    // Alignment on x: 0 the left edge, 1 the centre, 2 the right edge; vertically always centred.
    void SetAnchor(LONG x, LONG y, UINT alignment);
    HRESULT Step(DWORD milliseconds);

    UINT State() const { return m_state; }
    RECT Rect() const;
    GsUIF::CItem* RootItem() const { return m_root; }
    const DialogAnimation& Animation() const { return m_animation; }

protected:
    bool IsOpen() const { return m_groupPushed; }
    // On the controller's UI control, so that only the dialog's items take input.
    HRESULT PushInputGroup();
    void SetDialogSize(LONG width, LONG height);
    // The root "Item" over the screen, replacing a previous one.
    HRESULT CreateRootItem(WORD id, const DWORD* navigation, GsUIF::ItemProc proc);
    HRESULT CreateButton(const GsUIF::ItemDesc& desc, GsUIF::CItem** item);
    void StartOpening(CTaskInfo* task);
    void StartClosing() { m_state = 5; }
    LONG Width() const { return m_width; }
    LONG Height() const { return m_height; }

    // State 3 once the root item is shown; state 4 every frame.
    virtual void OnShown() {}
    virtual void WaitForReader() = 0;

    DialogAnimation m_animation{0, 1.0f, 0};

private:
    void Close();

    CTaskInfo* m_task = nullptr;
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_root = nullptr;
    bool m_groupPushed = false;
    LONG m_x = 0;
    LONG m_y = 0;
    LONG m_offsetX = 0;
    LONG m_offsetY = 0;
    UINT m_alignment = 0;
    LONG m_width = 0;
    LONG m_height = 0;
    UINT m_state = 0;
};

// A dialog task with its work under the parent: the state step as move
// function, the work's drawing as draw function. `open` (task, work) sets the
// work up and opens it; when it fails the task ends and the failure is
// reported at `where`.
template <class Work, class Open>
HRESULT CreateDialogTask(const SourceLocation& where, CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio,
                         DWORD drPrio, Open open)
{
    static const CTaskWorkAlloc<Work> allocator;
    CTaskInfo* const task = CreateTaskInfo(SRC_LOC, slot, "");
    if (!task)
        return ReportError(SRC_LOC, E_FAIL);
    Work* const work = static_cast<Work*>(CreateTaskWork(task, DeleteTaskWork, &allocator, ""));
    if (!work) {
        ReportError(SRC_LOC);
        ReleaseTask(task, SRC_LOC);
        return E_FAIL;
    }
    task->SetMvPrio(mvPrio);
    task->SetDrPrio(drPrio);
    task->SetMoveFunc(DialogMove<Work>, nullptr);
    task->SetDrawFunc(DialogDraw<Work>, nullptr);
    AddTask(parent, task);
    if (const HRESULT hr = open(task, *work); FAILED(hr)) {
        EndTask(task);
        return ReportErrorHResult(where, hr);
    }
    return S_OK;
}
