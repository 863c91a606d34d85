#pragma once
// The configuration screen: a panel over the captured game screen with the
// basic and voice tabs, the detailed settings, reset, apply and discard
// buttons, a help line for the focused control and a frame around it. The
// pages edit a copy of the settings; opacity, sound switches and volumes are
// also made live at once so that they are seen and heard while editing. Its
// thirty steps run the opening, the page slides, the questions and closing.

#include <memory>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/SaveControl/KeyAssignInfo.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SystemOption/ConfigModePage.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/UserInterface/UIFItem.h"
#include "Common/WindowControl/PolyWindow.h"

class CTaskInfo;

constexpr UINT CONFIG_SCREEN_STEPS = 30;
constexpr UINT CONFIG_PAGE_COUNT = 2;
constexpr WORD CONFIG_TAB_BASIC = 0;
constexpr WORD CONFIG_TAB_VOICE = 1;
constexpr WORD CONFIG_BUTTON_DETAIL = 1010;
constexpr WORD CONFIG_BUTTON_RESET = 1011;
constexpr WORD CONFIG_BUTTON_APPLY = 1012;
constexpr WORD CONFIG_BUTTON_DISCARD = 1013;
constexpr UINT CONFIG_SCREEN_CONTROLS = 6;  // the two tabs, then the four buttons

// The work task under the parent into the slot; the byte tells whether a mouse
// action opened the screen (null counts as 0).
HRESULT TMakeConfigMode(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio, const BYTE* mouse);

class CTWork_ConfigMode : public ITaskWork {
public:
    using Step = HRESULT (CTWork_ConfigMode::*)(DWORD milliseconds);

    CTWork_ConfigMode() = default;
    ~CTWork_ConfigMode() override;
    CTWork_ConfigMode(const CTWork_ConfigMode&) = delete;
    CTWork_ConfigMode& operator=(const CTWork_ConfigMode&) = delete;

    // The task functions, the task hidden, the mouse flag taken, step 1.
    HRESULT Init(CTaskInfo* task, const BYTE* mouse);
    HRESULT RunStep(DWORD milliseconds);
    HRESULT SetStep(UINT step);
    HRESULT Draw();
    DWORD OnItemEvent(GsUIF::CItem* item, UINT event, void* parameter);
    // While the configuration mode is open the live settings go back to what the screen found.
    void OnShutdown();
    HRESULT OnDeviceReset();

    HRESULT SwitchPage();
    // Null hides the focus frame.
    void FrameItem(const GsUIF::CItem* item);
    // Null clears the help line.
    HRESULT ShowHelp(const char* text);
    // After a reset or the detailed sheet: the page and the live previews follow the edited settings.
    HRESULT ApplyPreview();
    void OnDecide(const GsUIF::CItem* item);
    void OnButtonNotify(ConfigControl* record, DWORD code);
    void OnScrollBarNotify(ConfigControl* record, const GsUIF::ItemNotifyInfo& notify);
    void OnRadioNotify(ConfigControl* record, const GsUIF::ItemNotifyInfo& notify);

    // What the pages edit and read.
    CSystemInf& Edited() { return m_edited; }
    void MarkChanged() { m_changed = true; }
    void SetOpacityPreview(LONG value);
    CGsSprite& Sprites() { return m_sprites; }
    // The batch emptied and set to the skin with the Normal blend.
    HRESULT BeginSprites();

    UINT StepIndex() const { return m_step; }
    UINT PageIndex() const { return m_pageIndex; }
    CConfigModePgae* Page() const { return m_page.get(); }
    UINT Alpha() const { return m_alpha; }
    UINT OpacityPreview() const { return m_opacityPreview; }
    LONG TopBarOffset() const { return m_topOffset; }
    LONG BottomOffset() const { return m_bottomOffset; }
    bool IsMouse() const { return m_mouse != 0; }
    const CPolyWindow& FocusFrame() const { return m_focusFrame; }
    const CPolyWindow& Panel() const { return m_panel; }
    const char* HelpText() const { return m_helpText; }
    GsUIF::CItem* RootItem() const { return m_root; }
    CTaskInfo* QuestionTask() const { return m_question; }
    // The tabs at 0 and 1, the buttons 1010..1013 at 2..5; null for another id.
    const ConfigControl* ScreenControl(UINT id) const;

private:
    // The notification codes of a form whose parts (or options) the pointer walks over.
    struct PartCodes {
        DWORD over;
        DWORD pressed;
        DWORD left;
        DWORD inactive;
    };

    // Focus gained by the pointer or the keys; true when the code was one of those.
    bool OnFocusNotify(ConfigControl* record, DWORD code);
    // What scroll bars and radios share; true when it handled the code.
    bool OnPartNotify(ConfigControl* record, const GsUIF::ItemNotifyInfo& notify, const PartCodes& codes);
    HRESULT Setup();
    HRESULT LoadSkin();
    HRESULT SetUpFrames();
    HRESULT SetUpHelp();
    HRESULT CreateItems();
    ConfigControl* ScreenControl(UINT id);
    // Takes the focus away while keeping which control had it.
    void ClearFocus();
    void RestoreFocus();
    bool IsSkipRequested(bool anyInput) const;
    void UpdateSkip(bool anyInput);
    // Time on towards the length; true (at the length) once it is reached or the animation is skipped.
    bool Advance(DWORD milliseconds, DWORD length);
    void PlacePage(LONG x, UINT alpha);
    HRESULT AskQuestion(const char* text, UINT query);
    HRESULT BackToInput();

    HRESULT DrawPicture(LONG x, LONG y, LONG sourceX, LONG sourceY, LONG width, LONG height, UINT alpha);
    HRESULT DrawBars();
    HRESULT DrawBottomGroup();

    // The steps, in table order.
    HRESULT StepNothing(DWORD);
    HRESULT StepSetup(DWORD);
    HRESULT StepOpen(DWORD milliseconds);
    HRESULT StepSkipCheck(DWORD);
    HRESULT StepShowRoot(DWORD);
    HRESULT StepEntered(DWORD);
    HRESULT StepInput(DWORD);
    HRESULT StepChangeRight(DWORD);
    HRESULT StepLeaveToLeft(DWORD milliseconds);
    HRESULT StepSwitchPage(DWORD);
    HRESULT StepEnterFromRight(DWORD milliseconds);
    HRESULT StepChangeLeft(DWORD);
    HRESULT StepLeaveToRight(DWORD milliseconds);
    HRESULT StepEnterFromLeft(DWORD milliseconds);
    HRESULT StepChangeEnd(DWORD);
    HRESULT StepCloseStart(DWORD);
    HRESULT StepClose(DWORD milliseconds);
    HRESULT StepEnd(DWORD);
    HRESULT StepToDetail(DWORD);
    HRESULT StepDetail(DWORD);
    HRESULT StepAfterDetail(DWORD);
    HRESULT StepApplyQuestion(DWORD);
    HRESULT StepApply(DWORD);
    HRESULT StepDiscardQuestion(DWORD);
    HRESULT StepDiscard(DWORD);
    HRESULT StepResetQuestion(DWORD);
    HRESULT StepReset(DWORD);
    static const Step kSteps[CONFIG_SCREEN_STEPS];

    HRESULT BeginPageChange(UINT slide, UINT switchStep);
    // The old page slides towards the direction (-1 left, 1 right) and fades out.
    HRESULT LeavePage(DWORD milliseconds, LONG direction, UINT next);
    // The new page slides in from the side of the direction and fades in.
    HRESULT EnterPage(DWORD milliseconds, LONG direction, UINT next);
    // Once the question has gone: true with the answer when there was one.
    bool TakeAnswer(bool* yes) const;
    // The question only after a change; yes without one.
    HRESULT AskIfChanged(const char* text, UINT query, UINT next);
    // On yes the edited settings applied, or the opening ones restored, and the screen closes.
    HRESULT CloseAfterAnswer(UINT query, bool apply);

    CTaskInfo* m_task = nullptr;
    CTaskInfo* m_question = nullptr;
    BYTE m_mouse = 0;
    CSystemInf m_opening;
    CSystemInf m_edited;
    CKeyAssignInfo m_keyAssign;
    bool m_changed = false;
    bool m_onPageControl = false;
    bool m_tabChanging = false;
    bool m_skip = false;
    DWORD m_answer = 0;
    UINT m_step = 0;
    Step m_stepFunction = &CTWork_ConfigMode::StepNothing;
    DWORD m_time = 0;
    UINT m_alpha = 0;
    UINT m_opacityPreview = 0;
    LONG m_topOffset = -10;
    LONG m_bottomOffset = 10;
    CSTexture m_skin;
    CVTexture* m_skinVideo = nullptr;
    CGsSprite m_sprites;
    CPolyWindow m_panel;
    CPolyWindow m_focusFrame;
    CTextField m_help;
    CTextFieldCharTextureBuffer m_helpPages;
    const char* m_helpText = nullptr;
    CSmooth m_smooth;
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_root = nullptr;
    ConfigControl m_screenControls[CONFIG_SCREEN_CONTROLS];
    UINT m_pageIndex = CONFIG_TAB_BASIC;
    std::unique_ptr<CConfigModePgae> m_page;
    // The control that had the focus last, kept while the screen itself takes the focus away; -1 for none.
    int m_focusedId = -1;
    bool m_keepFocused = false;
    RECT m_marker{};
};
