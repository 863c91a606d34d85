/*
 * Works out each frame which unit or place lies under the cursor and pulls the cursor onto it when
 * snapping is on. SlgFreeCameraFrame drives the work: it first holds a freshly snapped cursor in
 * place, then moves the camera, then picks units, then places. The picks share the cursor
 * position, unitOnMouse and selectedPlace in the main work, so their order matters. The mouse
 * tracker has to be updated once per frame before this, which mcrFreeCamera does itself.
 */
#include <algorithm>
#include <cmath>

#include "Common/main.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/slgpart/SLGMainCamera.h"
#include "Game/slgpart/SLGNextPlaces.h"
#include "Game/slgpart/SLGPlaceDrawInfo.h"
#include "Game/slgpart/SLGPlaceInfoWnd.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGProjection.h"
#include "Game/slgpart/SLGTaskSlots.h"
#include "Game/slgpart/SLGTaskTable.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/Window.h"

namespace {

constexpr DWORD kWarpMs = 100;

// Stays non-null, since SetSlgCursorClock swaps null for timeGetTime; SlgCursorNow calls it
// unchecked.
DWORD (*g_cursorClock)() = timeGetTime;
constexpr int kPlacePickRadius = 16;

// A button held without motion does not count, so picking goes on until the drag really moves.
bool MouseMovedWhileDragging(const CWork_SlgMain& work)
{
    if (!work.IsLeftDrag() && !work.IsRightDrag())
        return false;
    POINT delta{};
    POINT previous{};
    work.GetDrag(&delta, &previous);
    return delta.x != previous.x || delta.y != previous.y;
}

bool Dragging(const CWork_SlgMain& work)
{
    return work.IsLeftDrag() || work.IsRightDrag();
}

bool InNextPlaces(const CSLGPlace* const place)
{
    const SLGNextPlaceList& list = SLGGetNextPlaceList();
    return std::find(list.places, list.places + list.count, place) != list.places + list.count;
}

}  // namespace

void SlgClearPlaceSelection(CWork_SlgMain& work)
{
    work.selectedPlace = nullptr;
    SLGKillTask(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW_INFO]);
    SLGKillTask(SlgTaskTable.tasks[SLG_SLOT_PLACE_INFO_WND]);
}

void SetSlgCursorClock(DWORD (*const clock)())
{
    g_cursorClock = clock ? clock : timeGetTime;
}

DWORD SlgCursorNow()
{
    return g_cursorClock();
}

// On failure the last position is kept and only marked invalid, which makes both picks return
// early.
HRESULT SlgReadCursor(CWork_SlgMain& work)
{
    POINT point{};
    // Without the main window the screen is the client area.
    if (!GetCursorPos(&point) || (g_MainWindow && !ScreenToClient(g_MainWindow, &point))) {
        work.cursorValid = FALSE;
        return E_FAIL;
    }
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    // A snap can store half pixels while the system cursor holds whole ones. After a snap to 116.5
    // it reads back as 116, and the difference of 0.5 leaves 116.5 stored, so the cursor still
    // counts as unmoved.
    if (std::fabs(x - work.cursorX) >= 1.0f || std::fabs(y - work.cursorY) >= 1.0f) {
        work.cursorX = x;
        work.cursorY = y;
    }
    work.cursorValid = TRUE;
    return S_OK;
}

HRESULT SlgSetCursor(const float x, const float y)
{
    const LONG ix = static_cast<LONG>(x);
    const LONG iy = static_cast<LONG>(y);
    // The position is packed with x in the low word and y in the high word, still in client
    // coordinates: 100.5, 200 gives 0x00C80064.
    g_InputPlus.SetMousePos(static_cast<LPARAM>((iy << 16) | (ix & 0xFFFF)));
    POINT point{ix, iy};
    if ((g_MainWindow && !ClientToScreen(g_MainWindow, &point)) || !SetCursorPos(point.x, point.y))
        return E_FAIL;
    return S_OK;
}

HRESULT SlgSnapCursor(CWork_SlgMain& work, float x, float y)
{
    const float previousX = work.cursorX;
    const float previousY = work.cursorY;
    SlgReadCursor(work);
    // The exact comparison works because SlgReadCursor leaves the stored values untouched for
    // moves under a pixel.
    const bool still = work.cursorX == previousX && work.cursorY == previousY;
    if (still || g_SlgCursorMovedByKeys) {
        // A resting or key-driven cursor is held at its target for 100 ms by SlgFreeCameraFrame. A
        // mouse in motion is set once and left free, with the wider limits below: an x of 5
        // becomes 19 here but stays 5 there.
        work.cursorWarpPending = TRUE;
        work.cursorWarpDeadline = SlgCursorNow() + kWarpMs;
        x = std::clamp(x, 19.0f, 781.0f);
        y = std::clamp(y, 19.0f, 581.0f);
    } else {
        x = std::clamp(x, 0.0f, 800.0f);
        y = std::clamp(y, 0.0f, 600.0f);
    }
    work.cursorX = x;
    work.cursorY = y;
    return SlgSetCursor(x, y);
}

bool SlgCursorOnUnitIcon(const CSLGUnit& unit, const float x, const float y)
{
    int width = 0;
    int height = 0;
    const int kind = GetUnitIconKind(&unit, unit.IsEnemy());
    if (FAILED(SlgIconSize(&width, &height, kind, &unit, unit.IconScale())))
        return false;
    const float dx = x - static_cast<float>(static_cast<int>(unit.displayWords[1]));
    const float dy = y - static_cast<float>(static_cast<int>(unit.displayWords[2]));
    // The right and bottom edges are exclusive: an icon at 100 with a width of 32 covers 100 up
    // to, but not including, 132.
    return dx >= 0.0f && dx < static_cast<float>(width) && dy >= 0.0f && dy < static_cast<float>(height);
}

HRESULT CheckUnitOnMouse(CTaskInfo* const task, CWork_SlgMain& work)
{
    if (g_SLGPlaceCtrl.GetPlaceCount() <= 0 || !work.cursorValid)
        return S_OK;
    CSLGUnit* found = nullptr;
    if (!MouseMovedWhileDragging(work)) {
        const CSLGUnit& head = g_SLGUnitCtrl.MapListHead();
        // The list is a ring through its head, so reaching the head ends the search. The first hit
        // in list order wins.
        for (CSLGUnit* unit = head.mapNext; unit && unit != &head; unit = unit->mapNext)
            if (unit->place && SlgCursorOnUnitIcon(*unit, work.cursorX, work.cursorY)) {
                found = unit;
                break;
            }
    }
    // Only a newly met unit snaps the cursor; snapping to the same one every frame would keep the
    // mouse from leaving the icon.
    if (found && found != work.unitOnMouse && g_SystemInf.IsMouseSnapEnabled() &&
        !g_SystemInf.IsUnitSnapDisabled() && !Dragging(work)) {
        int width = 0;
        int height = 0;
        SlgIconSize(&width, &height, GetUnitIconKind(found, found->IsEnemy()), found, found->IconScale());
        const float x = static_cast<float>(static_cast<int>(found->displayWords[1])) + static_cast<float>(width) / 2;
        const float y = static_cast<float>(static_cast<int>(found->displayWords[2])) + static_cast<float>(height) / 2;
        if (const HRESULT hr = SlgSnapCursor(work, x, y); FAILED(hr))
            return hr;
    }
    // Also called with null, when no unit was hit or the map is being dragged.
    return DrawUnitInfoWnd(task, &work, found);
}

HRESULT CheckPlaceOnMouse(CTaskInfo* const task, CWork_SlgMain& work, const BOOL filter)
{
    CSLGPlace* const places = g_SLGPlaceCtrl.GetPlaceArray();
    const int count = g_SLGPlaceCtrl.GetPlaceCount();
    const CMMD3DCamera* const camera = SLGGetMapCamera();
    if (!places || count <= 0 || !work.cursorValid || !camera)
        return S_OK;
    CSLGPlace* place = FindPlaceAtScreenPoint(places, count, *camera, static_cast<int>(work.cursorX),
                                              static_cast<int>(work.cursorY), kPlacePickRadius);
    if (place && filter && !InNextPlaces(place))
        place = nullptr;
    // A unit under the cursor takes precedence over the place beneath it, and an existing place
    // selection is dropped.
    if (work.unitOnMouse || MouseMovedWhileDragging(work) || !place) {
        if (work.selectedPlace)
            SlgClearPlaceSelection(work);
        return S_OK;
    }
    // Resting on the selected place neither repeats the sound nor restarts its two tasks.
    if (place == work.selectedPlace)
        return S_OK;
    SLGKillTask(SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW_INFO]);
    SLGKillTask(SlgTaskTable.tasks[SLG_SLOT_PLACE_INFO_WND]);
    SlgPlaySE(work, SLG_SE_POINT);
    work.selectedPlace = place;
    if (FAILED(TMakePlaceDrawInfo(task, &SlgTaskTable.tasks[SLG_SLOT_PLACE_DRAW_INFO], place)) ||
        FAILED(TMakePlaceInfoWnd(task, &SlgTaskTable.tasks[SLG_SLOT_PLACE_INFO_WND], place))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "拠点情報表示タスクの起動に失敗しました。");
        return E_FAIL;
    }
    // No snap during a drag, as it would pull the mouse away from the player's movement.
    if (g_SystemInf.IsMouseSnapEnabled() && !Dragging(work) &&
        FAILED(SlgSnapCursor(work, static_cast<float>(place->screen.x), static_cast<float>(place->screen.y)))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "マウススナップに失敗しました。");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT mcrFreeCamera(CTaskInfo* const task, const BOOL placeFilter, const BOOL pickPlaces, const BOOL pickUnits)
{
    CWork_SlgMain* work = nullptr;
    if (const HRESULT hr = GetSlgMainWork(task, &work); FAILED(hr))
        return hr;
    work->Update(ReadSlgMouseInput(g_InputPlus, SlgCursorNow()));
    return SlgFreeCameraFrame(task, work, placeFilter, pickPlaces, pickUnits);
}

HRESULT SlgFreeCameraFrame(CTaskInfo* const task, CWork_SlgMain* const work, const BOOL placeFilter,
                           const BOOL pickPlaces, const BOOL pickUnits)
{
    if (work->cursorWarpPending) {
        // The signed difference survives the clock's wrap: a deadline of 50 and a time of
        // 0xFFFFFFF0 give 66 ms left. Until it runs out, camera and picks are skipped and the
        // cursor is put back each frame.
        if (static_cast<LONG>(work->cursorWarpDeadline - SlgCursorNow()) > 0)
            return SlgSetCursor(work->cursorX, work->cursorY);
        work->cursorWarpPending = FALSE;
    }
    if (const HRESULT hr = SLGCameraCtrl(task, *work); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "SLGCameraCtrl() の実行に失敗。");
        return hr;
    }
    // Units go before places because CheckPlaceOnMouse looks at unitOnMouse.
    if (pickUnits) {
        if (const HRESULT hr = CheckUnitOnMouse(task, *work); FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "CheckUnitOnMouse() の実行に失敗。");
            return hr;
        }
    }
    if (pickPlaces) {
        if (const HRESULT hr = CheckPlaceOnMouse(task, *work, placeFilter); FAILED(hr)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "CheckPlaceOnMouse() の実行に失敗。");
            return hr;
        }
    }
    return S_OK;
}
