#pragma once
// The developer dialogs of the battle.

#include "Platform/Win32Types.h"

class CFlowChar;

// Lets the developer reorder a side's three role slots; until the dialog is
// built the slots stay as they are.
HRESULT OpenChangeRoleDlg(int ignored, CFlowChar* (&slots)[3]);
