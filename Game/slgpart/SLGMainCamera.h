#pragma once
// The map camera of the strategy main screen: scroll, rotate and zoom by mouse
// and keys, smooth moves to places, the cursor with its key movement and snap,
// and the picking of the place and the unit under it.

#include "Game/slgpart/SLGMain.h"

// Input actions of the camera.
constexpr DWORD SLG_ACTION_UP = 0x8;
constexpr DWORD SLG_ACTION_DOWN = 0x10;
constexpr DWORD SLG_ACTION_LEFT = 0x20;
constexpr DWORD SLG_ACTION_RIGHT = 0x40;
constexpr DWORD SLG_ACTION_FAST = 0x1000;
constexpr DWORD SLG_ACTION_PITCH_UP = 0x800000;
constexpr DWORD SLG_ACTION_PITCH_DOWN = 0x1000000;
constexpr DWORD SLG_ACTION_YAW_LEFT = 0x2000000;
constexpr DWORD SLG_ACTION_YAW_RIGHT = 0x4000000;
constexpr DWORD SLG_ACTION_ZOOM_IN = 0x8000000;
constexpr DWORD SLG_ACTION_ZOOM_OUT = 0x10000000;

// The cursor was moved by keys this frame.
extern BOOL g_SlgCursorMovedByKeys;

// The eye offset from pitch and yaw in degrees and the distance; the direction updated.
void SlgSetCameraDirection(SceneCameraBlock* camera, float pitch, float yaw, float distance);

HRESULT CameraScroll(CTaskInfo* task, CWork_SlgMain& work);
HRESULT CameraRotate(CTaskInfo* task, CWork_SlgMain& work);
HRESULT CameraDistance(CTaskInfo* task, CWork_SlgMain& work);
HRESULT SLGCameraCtrl(CTaskInfo* task, CWork_SlgMain& work);

// The step that moves the look-at point to the place, for the caller to install; null on failure.
TaskFunction mcrMoveCameraInit(CTaskInfo* task, CSLGPlace* place, DWORD milliseconds, BOOL finish);
// While a unit move plays: turn and zoom, no scrolling.
int* TMvSlgMain_CameraOnly(int* result, CTaskInfo* task);
// Nonzero when the move has ended.
int IsSlgCameraCounterEnd(CTaskInfo* task);

// The clock of the mouse tracker and the cursor warp (tests step their own; null restores timeGetTime).
void SetSlgCursorClock(DWORD (*clock)());
DWORD SlgCursorNow();
// The system cursor in client coordinates, stored when it moved a pixel or more.
HRESULT SlgReadCursor(CWork_SlgMain& work);
// The input layer's mouse position, then the system cursor.
HRESULT SlgSetCursor(float x, float y);
HRESULT SlgSnapCursor(CWork_SlgMain& work, float x, float y);

HRESULT mcrFreeCamera(CTaskInfo* task, BOOL placeFilter, BOOL pickPlaces, BOOL pickUnits);
// mcrFreeCamera after the mouse tracker was updated this frame: a second update would count a click twice.
HRESULT SlgFreeCameraFrame(CTaskInfo* task, CWork_SlgMain* work, BOOL placeFilter, BOOL pickPlaces, BOOL pickUnits);
// The selected place none, its information drawing and window ended.
void SlgClearPlaceSelection(CWork_SlgMain& work);
HRESULT CheckPlaceOnMouse(CTaskInfo* task, CWork_SlgMain& work, BOOL filter);
HRESULT CheckUnitOnMouse(CTaskInfo* task, CWork_SlgMain& work);
// Whether the cursor point falls on the unit's icon.
bool SlgCursorOnUnitIcon(const CSLGUnit& unit, float x, float y);
