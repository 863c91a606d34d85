#pragma once
// The back log: a modal screen over the adventure listing the text history
// 14 lines at a time, scrolled by wheel, page keys, up and down and its
// scroll bar, replaying an entry's voice on a click, closed by cancel, the
// history key, a right click, its close button or wheel-down at the bottom.
// The modal root keeps the captured screen behind it; the list is its child.

#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/ScreenEffect/Smooth.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/UserInterface/UIFItem.h"
#include "Common/WindowControl/ModalDialog.h"
#include "Common/WindowControl/PolyWindow.h"

class CTaskInfo;
class CTextLine;
class CTextRecord;
namespace GsUIF {
class CControl;
}

constexpr UINT BACKLOG_ROWS = 14;
constexpr UINT BACKLOG_LOG_EDGE = 1024;

// 0 without a screen while another modal root is pending (logged).
HRESULT OpenBackLog(CTaskInfo** slot, bool openedByMouse);
// The shared picture "Log.4ag"; loaded again at the next opening.
void ReleaseBackLogTexture();

class CTWork_RecordInter : public CModalDialogWork {
public:
    CTWork_RecordInter() = default;
    ~CTWork_RecordInter() override;
    CTWork_RecordInter(const CTWork_RecordInter&) = delete;
    CTWork_RecordInter& operator=(const CTWork_RecordInter&) = delete;

    void SetOpenedByMouse(bool byMouse) { m_openedByMouse = byMouse; }
    // The background, the log picture and the list screen.
    HRESULT Open(CTaskInfo* task);

private:
    bool m_openedByMouse = false;
};

class CTWork_Record : public ITaskWork {
public:
    CTWork_Record() = default;
    ~CTWork_Record() override;
    CTWork_Record(const CTWork_Record&) = delete;
    CTWork_Record& operator=(const CTWork_Record&) = delete;

    HRESULT Start(CTaskInfo* task, const CTextRecord* history, CSTexture* log, bool openedByMouse);
    HRESULT Step(DWORD milliseconds);
    HRESULT Draw();
    DWORD OnItemEvent(GsUIF::CItem* item, UINT event, void* parameter);

    UINT State() const { return m_state; }
    UINT Top() const { return m_top; }
    UINT Opacity() const { return m_opacity; }
    GsUIF::CItem* RowButton(UINT index) const { return m_rows[index].item; }
    int RowLine(UINT index) const { return m_rows[index].line; }
    GsUIF::CItem* CloseButton() const { return m_close.item; }
    GsUIF::CItem* ScrollBar() const { return m_scroll.item; }
    DWORD PendingVoice() const { return m_pendingVoice; }
    int PlayingEntry() const { return m_playingEntry; }
    CTextField& RowField(UINT row) { return m_fields[row]; }

private:
    struct RowRecord {
        GsUIF::CItem* item;
        UINT state;
        int line;
    };
    struct Part {
        GsUIF::CItem* item;
        UINT state;
    };
    struct IconTimer {
        UINT frame;
        DWORD elapsed;
    };

    HRESULT CreateItems();
    UINT LineCount() const;
    UINT LastTop() const;
    void RenderRows();
    void LayOutButtons();
    void SetScrollPosition();
    void Scroll(int delta, bool byWheel);
    GsUIF::CItem* FirstRowFrom(bool fromTop) const;
    void FocusRowFrom(bool fromTop);
    // The item up or down from a row, after scrolling by a line where the page ends.
    GsUIF::CItem* NextFocus(GsUIF::CItem* from, bool down);
    void Close();
    void Run(DWORD milliseconds);
    void OnRowNotify(RowRecord& row, DWORD code);
    void OnScrollNotify(const GsUIF::ItemNotifyInfo& notify);
    HRESULT DrawPicture(LONG x, LONG y, LONG sourceX, LONG sourceY, LONG width, LONG height) const;
    HRESULT DrawRows();
    UINT PictureOpacity() const { return m_opacity * 255 / 256; }
    const CTextLine* Line(int index) const;

    CTaskInfo* m_task = nullptr;
    const CTextRecord* m_history = nullptr;
    UINT m_top = 0;
    CTextField m_fields[BACKLOG_ROWS];
    CTextFieldCharTextureBuffer m_pages[BACKLOG_ROWS];
    RowRecord m_rows[BACKLOG_ROWS]{};
    int m_cache[BACKLOG_ROWS]{};
    Part m_close{};
    Part m_scroll{};
    int m_scrollPart = -1;
    int m_hoveredEntry = -1;
    int m_playingEntry = -1;
    DWORD m_pendingVoice = 0;
    UINT m_initialTop = 0;
    bool m_openedByMouse = false;
    GsUIF::CControl* m_control = nullptr;
    GsUIF::CItem* m_root = nullptr;
    CVTexture* m_log = nullptr;
    CPolyWindow m_panel;
    CPolyWindow m_frame;
    CPolyWindow m_thumb;
    CSmooth m_smooth;
    IconTimer m_playingIcon{};  // the other two icons have one frame
    UINT m_opacity = 0;
    DWORD m_fade = 0;
    UINT m_state = 0;
};
