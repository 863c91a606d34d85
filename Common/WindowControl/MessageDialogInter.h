#pragma once
// The message dialog as a modal interruption: the running tree is suspended
// behind it, the last frame stays as a still background, and a ticked box
// switches the confirmation off once the dialog has closed.

#include <string>

#include "Common/TaskSystem/TaskWork.h"
#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/WindowControl/ModalDialog.h"

class CTaskInfo;

// 1 without a dialog when the settings switch the confirmation type off;
// 0x80040200 while another task waits to become the root.
HRESULT CreateMessageDialogInter(CTaskInfo** slot, BYTE* result, LPCSTR text, UINT confirmationType);

class CTWork_MessageDialogInter : public CModalDialogWork {
public:
    CTWork_MessageDialogInter() = default;
    ~CTWork_MessageDialogInter() override;
    CTWork_MessageDialogInter(const CTWork_MessageDialogInter&) = delete;
    CTWork_MessageDialogInter& operator=(const CTWork_MessageDialogInter&) = delete;

    HRESULT Init(LPCSTR text, UINT confirmationType, BYTE* callerResult);
    // The steps of the task's move functions.
    HRESULT OpenDialog(CTaskInfo* task);
    void Finish();

    const std::string& Text() const { return m_text; }

private:
    DWORD m_checkValue = 0;
    UINT m_type = 0;
    std::string m_text;
    BYTE m_result = 0;
    CTextField m_textField;
    CTextFieldCharTextureBuffer m_pages;
    BYTE* m_callerResult = nullptr;
};
