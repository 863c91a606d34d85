#pragma once
// The character menu screens that are not built yet. Each one hands the
// request straight back: to the status screen when a screen switched to it,
// else to the manager to close, so that a player choosing it is never stuck.

#include "Platform/Win32Types.h"

class CExclScreenManager;
class CTaskInfo;

HRESULT TMakeTsuPartyEdit(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);
HRESULT TMakeScreenSkillSwap(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);
