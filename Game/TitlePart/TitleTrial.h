#pragma once
// The title screen of the trial edition: one picture atlas with three buttons
// (new game, load, exit) over the title music. It fades in from black, waits
// for a button, and when it has closed tells its parent what was chosen.

#include "Common/TaskSystem/TaskWork.h"
#include "Common/Utilitys/4agUtility.h"
#include "Platform/Win32Types.h"

class CTaskInfo;
class CVTexture;

namespace GsUIF {
class CControl;
class CItem;
}

enum TitleChoice : DWORD { TITLE_NEW_GAME = 0, TITLE_LOAD = 1, TITLE_EXIT = 2 };

// The title screen's answer, the record of notification 13 to its parent.
struct TitleAnswer {
    CTaskInfo* task;
    DWORD choice;
    DWORD slot;  // the loaded slot for TITLE_LOAD, else 0
};

class CTWork_TitleTrial : public ITaskWork {
public:
    static constexpr UINT BUTTON_COUNT = 3;
    static constexpr UINT PICTURE_COUNT = 2;
    enum Look : UINT { LOOK_NORMAL, LOOK_FOCUSED, LOOK_PRESSED, LOOK_COUNT };

    struct Button {
        GsUIF::CItem* item = nullptr;
        UINT look = LOOK_NORMAL;
        // In the atlas, one per look.
        const POINT* sources = nullptr;
    };

    CTWork_TitleTrial() = default;
    // Releases both video textures and destroys the items.
    ~CTWork_TitleTrial() override;
    CTWork_TitleTrial(const CTWork_TitleTrial&) = delete;
    CTWork_TitleTrial& operator=(const CTWork_TitleTrial&) = delete;

    void Setup(CTaskInfo* task);
    HRESULT Step(DWORD elapsed);
    void Draw() const;
    // The root item's events.
    DWORD OnEvent(GsUIF::CItem* item, UINT event, void* parameter);

    UINT StepIndex() const { return m_step; }
    const Button& ButtonAt(UINT id) const { return m_buttons[id]; }
    GsUIF::CItem* RootItem() const { return m_root; }

private:
    using StepFunction = HRESULT (CTWork_TitleTrial::*)(DWORD);
    static const StepFunction kSteps[];

    HRESULT StepIdle(DWORD);
    HRESULT StepStart(DWORD);
    HRESULT StepLoad(DWORD);
    HRESULT StepItems(DWORD);
    HRESULT StepMusic(DWORD);
    HRESULT StepFadeIn(DWORD);
    HRESULT StepShow(DWORD);
    HRESULT StepMenu(DWORD);
    HRESULT StepLoadScreenPrepare(DWORD);
    HRESULT StepLoadScreen(DWORD);
    HRESULT StepLoadScreenBack(DWORD);
    HRESULT StepLoadScreenSettle(DWORD);
    HRESULT StepLoadScreenResult(DWORD);
    HRESULT StepClose(DWORD);
    HRESULT StepAnswer(DWORD);

    HRESULT CreateItems();
    void DestroyItems();
    void OnButtonNotify(Button& button, DWORD code);
    void Activate(const Button& button);
    // An advance input ends the fade at once; true while it still runs.
    bool FadeRuns();

    CTaskInfo* m_task = nullptr;
    CTaskInfo* m_fade = nullptr;
    CSTextureArray m_pictures;
    CVTexture* m_textures[PICTURE_COUNT] = {};
    UINT m_step = 0;
    // The control the items live in.
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_root = nullptr;
    Button m_buttons[BUTTON_COUNT];
    DWORD m_choice = TITLE_NEW_GAME;
    int m_slot = -1;
    bool m_mouse = false;
};

// The screen task under the parent, set up to load in its next frames.
HRESULT TMakeTitleTrial(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio);
