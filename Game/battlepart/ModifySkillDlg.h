#pragma once
// The developer's skill editor: every field of one skill record as a line,
// edited in place, loaded from and saved to ".sk" files, copied to the
// clipboard, and on OK written back into the record.

#include <memory>

#include "Game/battlepart/SkillEditControls.h"
#include "Game/battlepart/SkillEditItems.h"
#include "Game/datachara/SkillInfo.h"
#include "Lib/app/DlgFont.h"
#include "Lib/app/Dlgframe.h"

constexpr WORD IDD_MODIFY_SKILL = 212;
constexpr int IDC_SKILL_LIST = 1187;
constexpr int IDC_SKILL_SAVE = 1289;
constexpr int IDC_SKILL_LOAD = 1290;
constexpr int IDC_SKILL_COPY = 1291;
constexpr int SKILL_EDIT_ITEM_HEIGHT = 22;

class CModifySkillDlg : public CDlgframe, private ISkillEditorOwner {
public:
    explicit CModifySkillDlg(CSkillInfo& skill) : m_skill(skill) {}

protected:
    void OnInitDialog(HWND dialog) override;
    void OnDestroy(HWND dialog) override;
    void OnOK(HWND dialog) override;
    INT_PTR OnCommand(HWND dialog, HWND control, int id, UINT code) override;
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnEditorEnter() override;
    void OnEditorEscape() override;

    int SelectedItem() const;
    void OpenEditor();
    void OpenNumberOrTextEditor(const SkillEditItem& item, const RECT& area);
    void OpenChoiceEditor(const SkillEditItem& item, const RECT& area);
    // Stores the combo box's selected position into the item and returns to the list.
    void TakeChoice();
    void ReturnToList();
    void Reload();

    CSkillInfo& m_skill;
    CSkillInfo m_working;
    SkillEditItems m_items{};
    CDlgFont m_listFont;
    CDlgFont m_editorFont;
    CDrawLBEditor m_list;
    std::unique_ptr<CDlgframeCtrl> m_editor;
    // The item the open editor edits.
    int m_editing = -1;
    HWND m_dialog = nullptr;
};

// Runs the editor on the record; the record changes only on OK.
void OpenModifySkillDlg(CSkillInfo& skill);
