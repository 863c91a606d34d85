#pragma once
// The work of the virtual-battle script command: the two units it built
// from the command's characters. The command is not built yet.

class CSLGUnit;

class CUmeVirtualBattle {
public:
    CSLGUnit* playerUnit = nullptr;
    CSLGUnit* enemyUnit = nullptr;
};
