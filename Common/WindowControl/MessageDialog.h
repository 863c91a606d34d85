#pragma once
// The message dialog: a short text in a two-frame box in the middle of the
// screen, optionally with a do-not-show-again check box, opening and closing
// on the shared curves and closing on decide, cancel or a click.

#include "Common/WindowControl/DialogBase.h"
#include "Common/WindowControl/PolyWindow.h"

class CTaskInfo;
class CTextField;

struct MessageDialogParams {
    const PolyWindowSkin* skins;  // two frames
    CTextField* textField;        // the caller's
    LONG x;
    LONG y;
    UINT alignment;  // of the dialog on x: 0 left edge, 1 centre, 2 right edge
    LPCSTR text;
    DWORD mvPrio;
    DWORD drPrio;
    WORD rootId;
    DWORD* checkValue;  // toggled by the check box; null for none
    DialogCheckPicture checkPicture;
    BYTE* result;  // 1 when the closing input was a newly pressed click, else 0; or null
};

// Run by the start-up job: the shared pictures, then the frame skins on picture 0.
HRESULT InitMessageDialogSkin();
// The skins and the check picture; the other fields are the caller's.
HRESULT InitMessageDialogParams(MessageDialogParams* params);
HRESULT CreateMessageDialog(CTaskInfo** slot, CTaskInfo* parent, const MessageDialogParams* params);

DWORD MessageDialogItemProc(GsUIF::CItem* item, UINT event, void* parameter, void* userData);

class CTWork_MessageDialog : public CDialogWork {
public:
    HRESULT SetSkins(const PolyWindowSkin* skins);
    HRESULT SetCheckPicture(const DialogCheckPicture& picture) { return m_check.Set(picture); }
    HRESULT SetTextField(CTextField* field, COLORREF colour, UINT opacity, COLORREF edgeColour, UINT edgeOpacity);
    HRESULT Open(CTaskInfo* task, LPCSTR text, BYTE* result, DWORD* checkValue, WORD rootId);

    HRESULT Draw();
    DWORD OnItemEvent(GsUIF::CItem* item, UINT event, void* parameter);

    GsUIF::CItem* CheckItem() const { return m_checkItem; }

private:
    static constexpr DWORD kRedraw = 0x1;
    static constexpr DWORD kSkinsSet = 0x4;
    static constexpr DWORD kTextFieldSet = 0x8;
    static constexpr DWORD kClickStarted = 0x10;

    struct CheckButton {
        LONG width;
        UINT status;
    };

    void WaitForReader() override;

    GsUIF::CItem* m_checkItem = nullptr;
    CheckButton m_checkButton{};
    DWORD m_flags = 0;
    LONG m_textWidth = 0;
    LONG m_textHeight = 0;
    CTextField* m_textField = nullptr;
    DialogTextStyle m_textStyle;
    DWORD* m_checkValue = nullptr;
    CDialogCheckBox m_check;
    BYTE* m_result = nullptr;
    int m_focusedId = -1;
    CPolyWindow m_frames[2];
};
