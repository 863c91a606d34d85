#pragma once
// The save/load screen: 50 slots on 10 pages of 5 rows over the captured
// frame, read lazily one slot file a frame, with the page buttons, close,
// execute and delete, the confirmations, and the operations that save into a
// slot, choose one to load and delete one. A first click on a row selects it,
// a second one (or the execute button) acts on it.

#include <string>

#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/SaveControl/LocalSaveFile.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Common/Tasks/InterruptBg.h"
#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/UserInterface/UIFItem.h"
#include "Common/WindowControl/PolyWindow.h"

class CGraphics;
class CTaskInfo;
namespace GsUIF {
class CControl;
}

constexpr UINT SAVE_SCREEN_SLOTS = 50;
constexpr UINT SAVE_SCREEN_PAGES = 10;
constexpr UINT SAVE_SCREEN_ROWS = 5;
constexpr UINT SAVE_SCREEN_BUTTONS = 18;
constexpr UINT SAVE_SCREEN_STEPS = 20;

// Button ids: the rows 0..4, the page buttons 5..14, then these.
constexpr int SAVE_BUTTON_FIRST_PAGE = 5;
constexpr int SAVE_BUTTON_CLOSE = 15;
constexpr int SAVE_BUTTON_EXECUTE = 16;
constexpr int SAVE_BUTTON_DELETE = 17;

// One slot of the list as last read.
class CSaveDataInfo {
public:
    CSaveDataInfo() = default;
    ~CSaveDataInfo() { Release(); }
    CSaveDataInfo(const CSaveDataInfo&) = delete;
    CSaveDataInfo& operator=(const CSaveDataInfo&) = delete;

    // The text field at the row of the slot index and the thumbnail textures (the large one only withLarge).
    HRESULT Setup(CGraphics* graphics, UINT slotIndex, bool withLarge);
    void Release();

    bool hasData = false;
    bool needsReading = true;
    bool damaged = false;
    bool readOnly = false;
    SaveDataHeader header{};
    CSTexture small;
    CSTexture large;
    CTextField text;
    CTextFieldCharTextureBuffer pages;
    std::string description;  // as the text field shows it
    bool textReady = false;
};

class CTWork_SaveLoadInter : public ITaskWork {
public:
    using Step = HRESULT (CTWork_SaveLoadInter::*)(DWORD milliseconds);

    CTWork_SaveLoadInter() = default;
    ~CTWork_SaveLoadInter() override;
    CTWork_SaveLoadInter(const CTWork_SaveLoadInter&) = delete;
    CTWork_SaveLoadInter& operator=(const CTWork_SaveLoadInter&) = delete;

    // Set by the request.
    void SetSaveMode(bool save) { m_save = save; }
    void SetOpenedByMouse(bool byMouse) { m_openedByMouse = byMouse; }
    void SetResultRecord(int* result) { m_result = result; }
    CInterruptCapture& Capture() { return m_capture; }

    HRESULT Setup(CTaskInfo* task, bool save);
    HRESULT RunStep(DWORD milliseconds);
    HRESULT Draw();
    DWORD OnItemEvent(GsUIF::CItem* item, UINT event, void* parameter);

    HRESULT SetStep(UINT step);
    // -1 or 0..4; anything else counts as -1.
    void SelectRow(int row);
    HRESULT BindRowTextures(UINT page, UINT row);
    HRESULT ReadSlotDescription(UINT row);
    HRESULT ShowPage(UINT page, bool force);
    HRESULT RequestDelete(UINT slotIndex);

    bool IsSaveMode() const { return m_save; }
    bool IsOpenedByMouse() const { return m_openedByMouse; }
    bool IsDone() const { return m_done; }
    UINT StepIndex() const { return m_step; }
    UINT Page() const { return m_page; }
    int FocusedRow() const { return m_focusedRow; }
    int SelectedRow() const { return m_selectedRow; }
    UINT Fade() const { return m_fade; }
    bool IsPreviewOn() const { return m_preview; }
    const CSaveDataInfo& Entry(UINT slotIndex) const { return m_entries[slotIndex]; }
    GsUIF::CItem* Button(int id) const { return m_buttons[id].item; }
    UINT ButtonState(int id) const { return m_buttons[id].state; }
    GsUIF::CItem* RootItem() const { return m_root; }
    CTaskInfo* QuestionTask() const { return m_question; }

private:
    struct Picture {
        LONG x;
        LONG y;
        LONG width;
        LONG height;
        LONG sourceX;
        LONG sourceY;
    };
    struct ButtonRecord {
        UINT state;
        Picture pictures[8];
        GsUIF::CItem* item;
    };

    HRESULT CreateItems();
    HRESULT CreateRowTextures();
    HRESULT SetUpFrame();
    HRESULT CreateDrawTask(CTaskInfo* task);
    CSaveDataInfo& SlotOfRow(UINT row) { return m_entries[m_page * SAVE_SCREEN_ROWS + row]; }
    void AppendDescription(const CSaveDataInfo& entry, char* text, size_t size) const;
    HRESULT SetDescriptionText(CSaveDataInfo& entry);

    HRESULT DrawPicture(LONG x, LONG y, LONG width, LONG height, LONG sourceX, LONG sourceY, UINT alpha) const;
    HRESULT DrawBackground();
    HRESULT DrawForeground();
    HRESULT DrawRows(UINT alpha);

    // The steps, in table order.
    HRESULT StepNothing(DWORD);
    HRESULT StepOpen(DWORD);
    HRESULT StepFadeIn(DWORD milliseconds);
    HRESULT StepToFirstPage(DWORD);
    HRESULT StepFirstPage(DWORD);
    HRESULT StepClose(DWORD);
    HRESULT StepFadeOut(DWORD milliseconds);
    HRESULT StepInput(DWORD);
    HRESULT StepReadPage(DWORD);
    HRESULT StepSaveCheck(DWORD);
    HRESULT StepSaveWait(DWORD);
    HRESULT StepSaveWrite(DWORD);
    HRESULT StepLoadCheck(DWORD);
    HRESULT StepLoadWait(DWORD);
    HRESULT StepLoad(DWORD);
    HRESULT StepBackToInput(DWORD);
    HRESULT StepDeleteCheck(DWORD);
    HRESULT StepDeleteWait(DWORD);
    static const Step kSteps[SAVE_SCREEN_STEPS];

    bool IsAnimationSkipped() const;
    // The page change of the wheel and the switch actions; true when it asked for one.
    HRESULT TurnPages(bool* turned);
    void BeginCheck();
    // Once the question has gone: the step for yes, else back to the list.
    HRESULT AfterAnswer(UINT yesStep);
    UINT ActionSlotNumber() const;
    HRESULT AskQuestion(LPCSTR text, DWORD query);
    HRESULT ShowMessage(LPCSTR format, UINT n);
    void AnswerYes();
    // Yes at once, with the decide sound, when the settings do not ask this question.
    HRESULT Confirm(LPCSTR format, UINT n, UINT query);
    void ShowErrorBox(LPCSTR format, UINT n) const;
    void ReleasePressedRow();

    void OnButton(int id);
    void TrackFocus(const GsUIF::CItem* button);
    void RestoreFocus(bool force);
    void AdjustFocusTarget(GsUIF::ItemNavQuery* query) const;
    int ButtonId(const GsUIF::CItem* item) const;
    void OnButtonNotify(int id, DWORD code);

    HRESULT WriteSlot(UINT row);
    HRESULT LoadSlot(UINT row);
    HRESULT DeleteSlot();

    bool m_save = false;
    bool m_done = false;
    bool m_openedByMouse = false;
    int* m_result = nullptr;
    CVTexture* m_skinVideo = nullptr;
    CVTexture* m_rowSmall[SAVE_SCREEN_ROWS]{};
    CVTexture* m_rowLarge[SAVE_SCREEN_ROWS]{};
    CSTexture m_blankSmall;
    CSTexture m_blankLarge;
    CInterruptCapture m_capture;
    DWORD m_answer = 0;
    UINT m_step = 0;
    Step m_stepFunction = &CTWork_SaveLoadInter::StepNothing;
    CSaveDataInfo m_entries[SAVE_SCREEN_SLOTS];
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_root = nullptr;
    ButtonRecord m_buttons[SAVE_SCREEN_BUTTONS]{};
    int m_armedId = -1;
    int m_focusedId = -1;
    int m_lastFocusedRow = -1;
    CTaskInfo* m_task = nullptr;
    CTaskInfo* m_drawTask = nullptr;
    CTaskInfo* m_question = nullptr;
    UINT m_page = 0;
    int m_focusedRow = -1;
    int m_selectedRow = -1;
    UINT m_actionRow = 0;
    bool m_settingUp = false;
    bool m_preview = false;
    UINT m_fade = 0;
    DWORD m_fadeTime = 0;
    CPolyWindow m_frame;
    CSmooth m_smooth;
    BYTE m_mouse = 0;
};
