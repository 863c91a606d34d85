#pragma once
// The query dialog as a child of a screen that keeps running: the task ends
// itself once its dialog has closed, after a ticked box has switched the
// confirmation off, and the caller reads the answer when it sees it end.

#include "Common/TaskSystem/TaskWork.h"
#include "Common/WindowControl/QueryDialog.h"

class CTaskInfo;

// 1 without a dialog (and without writing the answer) when the settings
// switch the confirmation type off; E_INVALIDARG for an unknown type.
HRESULT CreateQueryDialogEs(CTaskInfo** slot, CTaskInfo* parent, DWORD mvPrio, DWORD drPrio, DWORD* answer,
                            BYTE* clickByte, LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption, DWORD options,
                            UINT confirmationType);

class CTWork_QueryDialogEs : public ITaskWork {
public:
    CTWork_QueryDialogEs() = default;
    ~CTWork_QueryDialogEs() override;
    CTWork_QueryDialogEs(const CTWork_QueryDialogEs&) = delete;
    CTWork_QueryDialogEs& operator=(const CTWork_QueryDialogEs&) = delete;

    HRESULT Init(DWORD* answer, BYTE* clickByte, LPCSTR question, LPCSTR yesCaption, LPCSTR noCaption,
                 DWORD options, UINT confirmationType, DWORD drPrio);
    HRESULT OpenDialog(CTaskInfo* task);
    bool IsDialogOver() const;
    void Finish() const { m_request.Suppress(); }
    CQueryRequest& Request() { return m_request; }

private:
    CTaskInfo* m_dialog = nullptr;
    CQueryRequest m_request;
    DWORD m_drPrio = 0;
};
