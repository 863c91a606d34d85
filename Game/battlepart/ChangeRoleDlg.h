#pragma once
// The developer's role dialog: the three role slots of a battle side, which
// the move buttons reorder and OK writes back; a double click opens the skill
// editor on a character's current skill.

#include <string>
#include <vector>

#include "Game/battlepart/DlgframeStd.h"
#include "Lib/app/DrawLB.h"

class CFlowChar;

constexpr WORD IDD_CHANGE_ROLE = 210;
constexpr int IDC_ROLE_LIST = 1187;
constexpr int IDC_ROLE_DOWN = 1136;
constexpr int IDC_ROLE_UP = 1289;

constexpr int ROLE_ITEM_EMPTY = 1;
constexpr int ROLE_ITEM_CHARACTER = 2;

struct ChangeRoleItem {
    int kind = ROLE_ITEM_EMPTY;
    // The slot's place when the dialog opened, 1..3.
    int position = 0;
    // The role it has now, 1..3.
    int role = 0;
    CFlowChar* character = nullptr;
};

struct ChangeRoleLine {
    int y;  // below the item's top
    std::string text;
};
// The lines an item shows.
std::vector<ChangeRoleLine> GetChangeRoleItemLines(const ChangeRoleItem& item);
// The list's item drawing (flag word 0).
void DrawChangeRoleItem(const DRAWITEMSTRUCT* draw, LPARAM flags, void* item);

class CChangeRoleDlg : public CDlgframeStd {
public:
    explicit CChangeRoleDlg(CFlowChar* const (&slots)[3]);

    // The characters by their new roles, after OK.
    void WriteSlots(CFlowChar* (&slots)[3]) const;
    // Gives every character back the role it had when the dialog opened.
    void RestoreRoles();

protected:
    void InitControls(HWND dialog) override;
    INT_PTR OnCommand(HWND dialog, HWND control, int id, UINT code) override;
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int ItemHeight() const { return 4 * GetFontSize() + 2; }
    // Swaps the roles of rows `upper` and `upper` + 1 and moves the upper item down.
    void MoveRows(HWND dialog, int upper, int selectedAfter);
    void UpdateButtons(HWND dialog) const;
    void OpenSkillEditor(HWND dialog) const;

    CDrawLB m_list;
    ChangeRoleItem m_items[3];
};

// Reorders the side's three role slots through the dialog; on OK the array
// holds the characters by their new roles, otherwise it and the roles stay.
HRESULT OpenChangeRoleDlg(int ignored, CFlowChar* (&slots)[3]);
