#pragma once
// The role-change AI with its procedure tables: 12 practices, conditions on
// the side being rearranged, and 33 requirements, each proposing a member
// and a skill column for one role.

#include "Game/Ai/RoleChangeAIFrame.h"

class CSkillInfo;

constexpr DWORD ROLE_CHANGE_PRACTICE_COUNT = 12;
constexpr DWORD ROLE_CHANGE_REQUIREMENT_COUNT = 33;

// The tables that CRoleChangeAI installs, by procedure number.
extern const RoleChangePracticeProc g_RoleChangePractices[ROLE_CHANGE_PRACTICE_COUNT];
extern const RoleChangeRequirementProc g_RoleChangeRequirements[ROLE_CHANGE_REQUIREMENT_COUNT];

class CRoleChangeAI : public CRoleChangeAIFrame {
public:
    CRoleChangeAI();
    ~CRoleChangeAI() override = default;

    // Checks the request, then runs its routine.
    HRESULT Execute(CRoleChangeRequest* request);
};

// Fills the work's new members, the open roles from the current arrangement,
// and hands the arrangement over to the request's callbacks.
HRESULT RoleChangeAIApplyProc(CRoleChangeWork* work, CRoleChangeRequest* request, const RoleChangeAIContext* context);

// The members of side A in their roles now.
HRESULT FillCurrentMembers(const CRoleChangeRequest* request, CRoleChangeWork* work);
// Hit points in percent of the maximum over the side's characters.
int GetMaxHPRate(const RoleChangeSide& side);
int GetMinHPRate(const RoleChangeSide& side);
UINT CountDeadMembers(const RoleChangeSide& side);
const CSkillInfo* GetSlotSkill(const IBaseCharaInfo* character, int row, int column);
// Uses left, a skill, and the battle mana to pay for it.
bool IsColumnUsable(const IBaseCharaInfo* character, int row, int column);
bool IsVanishColumn(const IBaseCharaInfo* character, int row, int column);
bool IsAntiVanishColumn(const IBaseCharaInfo* character, int row, int column);
// With skill choice the highest usable column, else the selected one when usable; -1 none.
int ChooseColumn(BYTE skillChoice, int row, const IBaseCharaInfo* character);
HRESULT AssignAllRounderRole(const CRoleChangeRequest* request, int role, CRoleChangeWork* work);
using RoleChangeColumnTest = bool (*)(const IBaseCharaInfo* character, int row, int column);
// The first of the role's member and the members of the next roles in the
// role order that has a column passing the test in the row it holds now.
HRESULT AssignFirstUsable(RoleChangeColumnTest test, CRoleChangeWork* work, int role,
                          const CRoleChangeRequest* request, BYTE checkOnly);
