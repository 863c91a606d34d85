#pragma once
// The map's video memory handed over to a screen that takes the whole display
// and taken back after it: the common textures, the scene, the place and
// building drawings and the unit window.

#include "Game/slgpart/SLGMain.h"

// The children and the main task hidden (the children recorded in the mask), then every texture released.
HRESULT SLGSurrenderRelease(CTaskInfo* task, CWork_SlgMain* work);
// The same textures asked to go after this frame's drawing; the map stays shown.
HRESULT SLGSurrenderOrderRelease(CTaskInfo* task, CWork_SlgMain* work);
// The textures back, the unit window's party rebuilt, then the recorded children and the main task shown.
HRESULT SLGSurrenderRelease_Recover(CTaskInfo* task, CWork_SlgMain* work);

int* TMvSlgMain_SurrenderRelease(int* result, CTaskInfo* task);
// The recovery under an opaque black filter: the caller fades the map in.
int* TMvSlgMain_SurrenderRestore(int* result, CTaskInfo* task);
