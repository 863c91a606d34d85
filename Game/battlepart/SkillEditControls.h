#pragma once
// The skill editor's list and its inline editors: the list asks for F2 and
// hands it to the dialog; an editor asks for Enter and Escape, hands them to
// its owner and goes when it loses the focus.

#include "Lib/app/DlgframeCtrl.h"
#include "Lib/app/DrawLB.h"

constexpr int IDC_SKILL_EDIT = 301;
constexpr int IDC_SKILL_COMBO = 302;

class ISkillEditorOwner {
public:
    virtual void OnEditorEnter() = 0;
    virtual void OnEditorEscape() = 0;

protected:
    ~ISkillEditorOwner() = default;
};

class CDrawLBEditor : public CDrawLB {
protected:
    // F2 sends WM_APP to the dialog.
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Enter and Escape for the owner; the window goes with the focus.
class CFocusEditor : public CDlgframeCtrl {
public:
    explicit CFocusEditor(ISkillEditorOwner& owner) : m_owner(owner) {}

protected:
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    ISkillEditorOwner& m_owner;
};

class CFocusEdit : public CFocusEditor {
public:
    using CFocusEditor::CFocusEditor;

protected:
    LPCSTR ClassName() const override { return "EDIT"; }
};

class CFocusCombobox : public CFocusEditor {
public:
    using CFocusEditor::CFocusEditor;

protected:
    LPCSTR ClassName() const override { return "COMBOBOX"; }
};
