#pragma once
// The battle cockpit as a task: made under the animation control and driven
// only through these functions, each of which finds the cockpit's work behind
// its task and forwards one command. Sides are 0 and 1, slots 0 to 2.

#include "Game/battlepart/BattleCockpitWork.h"

HRESULT TMakeBattleCockpit(CTaskInfo** slot, CTaskInfo* parent, const CBattleCockpitParam* param);
HRESULT GetBattleCockpitWork(CTaskInfo* task, CTWork_BattleCockpit** work);

int* TMvBattleCockpit(int* result, CTaskInfo* task);
int* TDrBattleCockpit(int* result, CTaskInfo* task);

// -1 clears the marks of both sides.
HRESULT TCtrlBattleCockpit_SelectSlot(CTaskInfo* task, UINT side, int slot);
// 2000 ms, toggling every 30 ms; -1 does nothing.
HRESULT TCtrlBattleCockpit_BlinkSlot(CTaskInfo* task, UINT side, int slot);
HRESULT TCtrlBattleCockpit_SetDown(CTaskInfo* task, UINT side, int slot, BYTE down);
// -1 fades the lamp out.
HRESULT TCtrlBattleCockpit_ShowTiming(CTaskInfo* task, UINT side, int index);
// A null text fades the panel out.
HRESULT TCtrlBattleCockpit_ShowSkill(CTaskInfo* task, UINT side, LPCSTR text, UINT kind);
HRESULT TCtrlBattleCockpit_ShowRzSkill(CTaskInfo* task, UINT side, LPCSTR text, UINT kind);
// Four slot pointers per side, or null to keep that side; the name pictures are loaded again.
HRESULT TCtrlBattleCockpit_SetCharacters(CTaskInfo* task, const CockpitSlotRecord* const* side0,
                                         const CockpitSlotRecord* const* side1);
// Four combat deltas and five colour values, each group null to keep it.
HRESULT TCtrlBattleCockpit_SetFieldValues(CTaskInfo* task, const int* combat, const int* colours);
HRESULT TCtrlBattleCockpit_HitPointPopup(CTaskInfo* task, UINT side, int value, BYTE signFlag, BYTE lower,
                                         int second, BYTE secondShown, int third, const D3DXVECTOR3& position);
HRESULT TCtrlBattleCockpit_SkillEffectAt(CTaskInfo* task, UINT side, const CSkillInfo* skill, LONG x, LONG y,
                                         float key, BYTE suppressSetup);
HRESULT TCtrlBattleCockpit_SkillEffect(CTaskInfo* task, UINT side, const CSkillInfo* skill,
                                       const D3DXVECTOR3& position, BYTE suppress);
// The second record is not used.
HRESULT TCtrlBattleCockpit_StatusEffects(CTaskInfo* task, UINT side, BYTE opponents, const CSkillInfo* skill,
                                         const CSkillInfo* second, DWORD statusBits, int manaChange,
                                         const D3DXVECTOR3& position);
HRESULT TCtrlBattleCockpit_AddRoleLamp(CTaskInfo* task, int role, LONG x, LONG y, float key);
HRESULT TCtrlBattleCockpit_ClearRoleLamps(CTaskInfo* task, BYTE fade);
// These three answer 0 when the cockpit cannot be found.
HRESULT TCtrlBattleCockpit_ProjectLamps(CTaskInfo* task, const D3DXMATRIX* matrix);
HRESULT TCtrlBattleCockpit_SurrenderRelease(CTaskInfo* task);
HRESULT TCtrlBattleCockpit_SurrenderRestore(CTaskInfo* task);
