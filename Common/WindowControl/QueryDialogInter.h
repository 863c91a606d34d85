#pragma once
// The query dialog as a modal interruption over a still picture of the
// screen: the running tree is suspended behind it until the answer is given
// and a ticked box has switched the confirmation off.

#include "Common/TaskSystem/TaskWork.h"
#include "Common/TextControl/TextField.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Common/WindowControl/ModalDialog.h"
#include "Common/WindowControl/QueryDialog.h"

class CTaskInfo;

// The slot is not used. 1 without a dialog (and without writing the answer)
// when the settings switch the confirmation type off; 0x80040200 while
// another task waits to become the root; E_INVALIDARG for an unknown type.
HRESULT CreateQueryDialogInter(CTaskInfo** slot, DWORD* answer, BYTE* clickByte, LPCSTR question, LPCSTR yesCaption,
                               LPCSTR noCaption, DWORD options, UINT confirmationType);

class CTaskWork_QueryDialogInter : public CModalDialogWork {
public:
    CTaskWork_QueryDialogInter() = default;
    ~CTaskWork_QueryDialogInter() override;
    CTaskWork_QueryDialogInter(const CTaskWork_QueryDialogInter&) = delete;
    CTaskWork_QueryDialogInter& operator=(const CTaskWork_QueryDialogInter&) = delete;

    CQueryRequest& Request() { return m_request; }
    HRESULT OpenDialog(CTaskInfo* task);
    void Finish();

private:
    CQueryRequest m_request;
    CTextField m_fields[3];
    CTextFieldCharTextureBuffer m_pages;
};
