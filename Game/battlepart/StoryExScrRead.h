#pragma once
// The effect-animation control files of the battle: read from "Info020.zpak"
// into the control records and effect entries of a player, every named
// effect file loaded from "Info010\".

#include "Game/battlepart/EsoPlay.h"

constexpr char ESO_CONTROL_ARCHIVE[] = "Info020.zpak";
constexpr char ESO_CONTROL_EFFECT_FOLDER[] = "Info010\\";

// 0; -1 when the control file is damaged or an effect file failed (the
// entries loaded so far stay); -2 when the archive does not hold it.
int LoadEsoCtrlFile(LPCSTR path, CTestESOPlay* player);
// Loads every entry in record order, stopping at the first failure.
bool LoadEsoFileFromCtrl(CTestESOPlay* player);
// 0, or -1 when the file reads neither as asked nor as the fallback.
int LoadEsoEntry(const EsoControlRecord& record, EsoFileData* entry);
// Half the marker count of each entry (count B with variant 2), summed.
int GetEsoCtrlTotalTime(const CTestESOPlay* player);
