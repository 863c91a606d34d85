#pragma once
// The choice window of the adventure: up to six choices as wide buttons in the
// middle of the screen that grow and fade in one after another, let the reader
// pick one, blink the picked one, shrink and fade out, and leave the picked
// display index in the creator's variable.

#include "Common/DirectGraphics/Texture.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Common/TextControl/TextField.h"
#include "Common/UserInterface/UIFItem.h"
#include "Common/Utilitys/BlinkTimer.h"
#include "Common/WindowControl/PolyWindow.h"
#include "Platform/Win32Types.h"

class CTaskInfo;
class CTextFieldCharTextureBuffer;

namespace GsUIF {
class CControl;
}  // namespace GsUIF

constexpr UINT DEST_MAX_CHOICES = 6;
constexpr UINT DEST_RECORD_TEXT = 64;
constexpr UINT DEST_TEXT_LENGTH = 60;
constexpr UINT DEST_RECORD_SIZE = 68;  // of the creator's records

// Kinds of a choice record.
constexpr DWORD DEST_SELECTABLE = 0;
constexpr DWORD DEST_GREYED = 1;
constexpr DWORD DEST_NOT_SHOWN = 2;

struct DestChoiceRecord {
    char text[DEST_RECORD_TEXT];  // CP932, terminated
    DWORD kind;
};

// Notification 13 to the parent for the item the arrow keys go to from a
// choice; the parent may put it in `item`.
struct DestNavigationRequest {
    CTaskInfo* task;
    DWORD direction;  // a select action: 0x8 up, 0x10 down, 0x20 left, 0x40 right
    DWORD reserved;
    GsUIF::CItem* item;
};

HRESULT CreateDest(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio, UINT count,
                   const DestChoiceRecord* records, CTextFieldCharTextureBuffer* pages, LONG* result,
                   CTaskInfo* trayTask);
// Until the window waits for the reader, and again from the pick to the end.
bool DestIsRunning(CTaskInfo* task);
HRESULT DestSetEnabled(CTaskInfo* task, bool enabled);
// The first (or last) choice button the reader can focus now.
GsUIF::CItem* DestFindUsableChoice(CTaskInfo* task, bool fromStart);

class CTWork_Dest;
HRESULT GetDestWork(CTaskInfo* task, CTWork_Dest** work);

// Opening, picking and closing of one choice.
struct DestChoiceEntry {
    enum Status : UINT { READY, SELECTED, HELD, DISABLED };
    enum Mode : UINT { OPEN, CLOSE_SHRINKING, CLOSE_FADING };

    char text[DEST_TEXT_LENGTH + 4];
    CTextField field;
    WORD number;  // in the creator's array, from 1
    DWORD kind;
    UINT status;
    LONG delay;
    LONG duration;
    LONG elapsed;
    UINT mode;
    float pivotX;
    float pivotY;
    float scale;
    UINT opacity;  // 0 to 256
    DWORD colour;
    BYTE blinkMark;
    GsUIF::CItem* button;
};

// One animation step; true when it has ended. `atOnce` ends it.
bool AnimateDestChoice(DestChoiceEntry* entry, LONG elapsed, bool atOnce);

class CTWork_Dest : public ITaskWork {
public:
    static constexpr DWORD FLAG_OPEN = 0x1;
    static constexpr DWORD FLAG_ENDED = 0x2;
    static constexpr DWORD FLAG_NO_ANIMATION = 0x10;
    static constexpr DWORD FLAG_ENABLED = 0x20;

    CTWork_Dest() = default;
    ~CTWork_Dest() override;
    CTWork_Dest(const CTWork_Dest&) = delete;
    CTWork_Dest& operator=(const CTWork_Dest&) = delete;

    HRESULT Init(CTaskInfo* task, UINT count, const DestChoiceRecord* records, GsUIF::CControl* control,
                 WORD rootItemId, CTextFieldCharTextureBuffer* pages, LONG* result, CTaskInfo* trayTask);
    // The frame's step of the current state.
    HRESULT Move();
    void Draw();
    void ApplyInputRule();
    void SetEnabled(bool enabled);
    GsUIF::CItem* FindUsableChoice(bool fromStart) const;

    DWORD OnEvent(GsUIF::CItem* item, UINT event, void* parameter);

    UINT State() const { return m_state; }
    DWORD Flags() const { return m_flags; }
    UINT ShownCount() const { return m_shown; }
    int Picked() const { return m_picked; }
    int Focused() const { return m_focused; }
    GsUIF::CItem* RootItem() const { return m_root; }
    const DestChoiceEntry& Entry(UINT index) const { return m_entries[index]; }

private:
    using StateHandler = HRESULT (CTWork_Dest::*)(LONG elapsed);

    void Cleanup();
    HRESULT ReadChoices(UINT count, const DestChoiceRecord* records);
    bool NoAnimation();
    bool StepAll(LONG elapsed, bool atOnce);
    void StartAnimation(UINT index, LONG delay, UINT mode);
    void NotifyShown();
    void OnNotify(const GsUIF::ItemNotifyInfo& notify);

    HRESULT StateIdle(LONG elapsed);
    HRESULT StateLoad(LONG elapsed);
    HRESULT StatePollLoad(LONG elapsed);
    HRESULT StateUpload(LONG elapsed);
    HRESULT StatePrepareText(LONG elapsed);
    HRESULT StateBuild(LONG elapsed);
    HRESULT StateStartOpen(LONG elapsed);
    HRESULT StateOpening(LONG elapsed);
    HRESULT StateOpened(LONG elapsed);
    HRESULT StateStartBlink(LONG elapsed);
    HRESULT StateBlinking(LONG elapsed);
    HRESULT StateStartClose(LONG elapsed);
    HRESULT StateClosing(LONG elapsed);
    HRESULT StateClosed(LONG elapsed);
    HRESULT StateEnd(LONG elapsed);
    static const StateHandler kStates[];

    DWORD m_flags = 0;
    int m_picked = -1;
    DestChoiceEntry m_entries[DEST_MAX_CHOICES]{};
    UINT m_shown = 0;
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_root = nullptr;
    int m_focused = -1;
    BlinkTimer m_blink;
    UINT m_state = 0;
    CTaskInfo* m_task = nullptr;
    CTextFieldCharTextureBuffer* m_pages = nullptr;
    CPolyWindow m_base;
    CPolyWindow m_outline;
    CVTexture* m_texture = nullptr;
    CSTexture m_source;
    DWORD m_jobId = 0xFFFFFFFF;
    UINT m_preparedFields = 0;
    LONG* m_result = nullptr;
    CTaskInfo* m_tray = nullptr;
};
