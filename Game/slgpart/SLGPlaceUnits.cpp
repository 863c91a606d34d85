/*
 * Works out how large the unit icons of a place are and where they stand on the screen.
 * CalcPlaceUnitsScreenPos takes the place's stored screen point and eye distance, turns the
 * distance into a scale, lays each side out as offsets, shifts them to an origin and stores the
 * result both in the units and in the list. The current unit leaves that path and is projected
 * from the world position through the map camera. GetPlaceUnitList later reads the stored
 * positions back without calculating. The place's own screen data must therefore be up to date
 * before a layout.
 */
#include "Game/slgpart/SLGPlaceUnits.h"

#include <algorithm>

#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/Report.h"

namespace {

constexpr int kIconKinds = 6;
constexpr int kIconsPerRow = 4;
constexpr int kBlockGap = 5;
constexpr float kIconGap = 3.0f;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr float kNearDistance = 1200.0f;
constexpr float kScaleFall = 0.00043478262f * 0.5f;
constexpr float kSmallestScale = 0.5f;

constexpr RECT kIconRects[kIconKinds] = {{0, 0, 1, 1},        {0, 138, 23, 171},  {23, 138, 46, 171},
                                         {46, 138, 69, 171},  {69, 138, 92, 171}, {92, 138, 121, 171}};
// The current unit's icons are taller than the ordinary ones, 38 against 33 for kinds 1 to 4, so
// code that measures an icon has to know whether its unit is current.
constexpr RECT kCurrentIconRects[kIconKinds] = {{0, 0, 1, 1},       {0, 96, 23, 134},  {23, 96, 46, 134},
                                                {46, 96, 69, 134},  {69, 96, 92, 134}, {92, 96, 121, 137}};

bool IsCurrent(const CSLGUnit& unit)
{
    return (unit.flags & SLG_UNIT_ACTING) != 0;
}

// Returns the array itself by reference, so its length is kept for range loops. A const place
// fixes the slots but not the units they point to, which is why callers can still update those.
CSLGUnit* const (&SideUnits(const CSLGPlace& place, const BOOL enemySide))[SLG_PLACE_UNITS]
{
    return enemySide ? place.enemyUnits : place.playerUnits;
}

HRESULT InvalidArgument()
{
    ReportMessage(SRC_LOC, REPORT_ERROR, "与えられた引数が不正です。");
    return E_INVALIDARG;
}

HRESULT MissingPlaceData()
{
    ReportMessage(SRC_LOC, REPORT_ERROR, "拠点情報がロードされていません。");
    return E_FAIL;
}

HRESULT CheckUnitCount(const int count)
{
    // A full side passes; one more would not fit the fixed arrays of SLGPlaceUnitList.
    if (count <= SLG_PLACE_UNITS)
        return S_OK;
    ReportMessage(SRC_LOC, REPORT_ERROR, "拠点に駐屯している味方部隊の数が規定数以上です。[%d / %d]", count,
                  SLG_PLACE_UNITS);
    return E_FAIL;
}

// One side's block of icons from its origin; the current unit stands alone above the point.
HRESULT PlaceSide(const void* const owner, const CSLGPlace& place, const BOOL enemySide, const POINT origin,
                  const float scale, CSLGUnit* (&units)[SLG_PLACE_UNITS], POINT (&positions)[SLG_PLACE_UNITS])
{
    CSLGUnit* const(&slots)[SLG_PLACE_UNITS] = SideUnits(place, enemySide);
    // Stops at the first empty slot, as the layout does, so a side's units must be packed from
    // slot 0; a unit behind a gap gets no position.
    for (int i = 0; i < SLG_PLACE_UNITS && slots[i]; ++i) {
        CSLGUnit& unit = *slots[i];
        if (IsCurrent(unit)) {
            // Replaces the offset from the layout with a projected position. The layout has
            // already given this unit a cell, which stays empty in the block.
            if (const HRESULT hr = CalcUnitScreenPos(owner, &unit, nullptr, &positions[i], nullptr); FAILED(hr)) {
                ReportMessage(SRC_LOC, REPORT_ERROR, "コマンドユニットの位置の計算に失敗しました。");
                return hr;
            }
        } else {
            // The offset becomes a screen position here, so the positions must be fresh offsets on
            // entry; a second pass would add the origin twice.
            const POINT at{positions[i].x + origin.x, positions[i].y + origin.y};
            unit.SetScreenState(place.screen.inFront, at.x, at.y);
            positions[i] = at;
        }
        unit.SetIconScale(scale);
        units[i] = &unit;
    }
    return S_OK;
}

}  // namespace

const RECT& GetUnitIconRect(const int kind, const bool current)
{
    // Kinds out of range take the nearest entry here, whereas GetUnitIconSize refuses them before
    // it gets this far.
    const int index = std::clamp(kind, 0, kIconKinds - 1);
    return current ? kCurrentIconRects[index] : kIconRects[index];
}

int GetUnitIconKind(const CSLGUnit* const unit, const BOOL enemySide)
{
    if (!unit)
        return 0;
    if (!enemySide)
        return 1;
    return (unit->flags & (SLG_UNIT_ALL_ROUNDER | SLG_UNIT_SECOND_OPTION)) ? 5 : 4;
}

HRESULT GetUnitIconSize(int* const width, int* const height, const int kind, const CSLGUnit* const unit,
                        const float scale)
{
    // On this failure the width and height are left as they were, so callers should set them
    // first.
    if (kind < 0 || kind >= kIconKinds)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const RECT& rect = GetUnitIconRect(kind, unit && IsCurrent(*unit));
    // Fractions are cut off: an icon 23 wide at scale 0.5 measures 11.
    if (width)
        *width = static_cast<int>(static_cast<float>(rect.right - rect.left) * scale);
    if (height)
        *height = static_cast<int>(static_cast<float>(rect.bottom - rect.top) * scale);
    return S_OK;
}

float GetPlaceUnitScale(const CSLGPlace& place)
{
    const float distance = place.screen.eyeDistance;
    if (distance <= kNearDistance)
        return 1.0f;
    // At a distance of 2350 the fall is 1150 * 0.000217 = 0.25, giving 0.75; the lower limit takes
    // over from 3500.
    return std::max(1.0f - (distance - kNearDistance) * kScaleFall, kSmallestScale);
}

int LayoutPlaceUnitIcons(const BOOL enemySide, const CSLGPlace& place, POINT (&positions)[SLG_PLACE_UNITS])
{
    CSLGUnit* const(&slots)[SLG_PLACE_UNITS] = SideUnits(place, enemySide);
    int widest = 0;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (int i = 0; i < SLG_PLACE_UNITS && slots[i]; ++i) {
        // A new row starts below the tallest icon of the last one. Five ordinary player units at
        // scale 1 stand at x 0, 23, 46 and 69, then at (0, 33), and the result is 92.
        if (i % kIconsPerRow == 0 && i > 0) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        int width = 0;
        int height = 0;
        // Uses the scale stored in the unit, not the place's, so the caller must store the new
        // scale before the layout.
        GetUnitIconSize(&width, &height, GetUnitIconKind(slots[i], enemySide), slots[i], slots[i]->IconScale());
        positions[i] = POINT{x, y};
        x += width;
        rowHeight = std::max(rowHeight, height);
        widest = std::max(widest, x);
    }
    return widest;
}

int ProjectUnitIcon(const float* const position, const CSLGUnit& unit, POINT* const corner, float* const depth,
                    const CMMD3DCamera& camera, const CSLGPlace& place)
{
    const float* const at = position ? position : place.data ? place.data->position : nullptr;
    // Without a position the corner and depth stay untouched, and the 0 reads the same as a point
    // that is not in front.
    if (!at)
        return 0;
    int inFront = 0;
    ProjectWorldToScreen(camera, corner, &inFront, nullptr, depth, at[0], at[1], at[2], kScreenWidth, kScreenHeight,
                         nullptr);
    const float scale = GetPlaceUnitScale(place);
    int width = 0;
    int height = 0;
    GetUnitIconSize(&width, &height, GetUnitIconKind(&unit, unit.IsEnemy()), &unit, scale);
    // Moves the projected point to the icon's top left corner. A current player unit at scale 1 is
    // 23 by 38, so the corner goes 11 left and 38 + 3 = 41 up.
    corner->x -= width / 2;
    corner->y -= height + static_cast<int>(scale * kIconGap);
    return inFront;
}

HRESULT CalcUnitScreenPos(const void* const owner, CSLGUnit* const unit, const float* const position,
                          POINT* const corner, float* const depth)
{
    if (!owner)
        return InvalidArgument();
    if (!unit)
        return S_OK;
    const CMMD3DCamera* const camera = SLGGetMapCamera();
    if (!camera) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "カメラが設定されていません。");
        return E_FAIL;
    }
    if (!unit->place) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "指定されたユニットに拠点がセットされていません。");
        return E_FAIL;
    }
    // Checked before projecting, because ProjectUnitIcon reports a missing position merely as 0.
    if (!position && !unit->place->data)
        return MissingPlaceData();
    POINT at{};
    float z = 0.0f;
    const int inFront = ProjectUnitIcon(position, *unit, &at, &z, *camera, *unit->place);
    // The unit is updated even when the point is not in front; the flag stored with it tells the
    // two cases apart.
    unit->SetScreenState(inFront, at.x, at.y);
    unit->SetIconScale(GetPlaceUnitScale(*unit->place));
    if (corner)
        *corner = at;
    if (depth)
        *depth = z;
    return S_OK;
}

HRESULT CalcPlaceUnitsScreenPos(const void* const owner, SLGPlaceUnitList* const list, CSLGPlace* const place)
{
    if (!owner || !list || !place)
        return InvalidArgument();
    // Both sides are checked before the list is cleared, so a count that is too high leaves the
    // caller's list as it was. Later failures leave it cleared or partly filled.
    for (const int count : {place->GetPlayerUnitCount(), place->GetEnemyUnitCount()})
        if (const HRESULT hr = CheckUnitCount(count); FAILED(hr))
            return hr;
    *list = {};
    if (!SLGGetMapCamera()) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "カメラが設定されていません。");
        return E_FAIL;
    }
    list->place = place;
    if (!place->data)
        return MissingPlaceData();
    const float scale = GetPlaceUnitScale(*place);
    if (!place->playerUnits[0] && !place->enemyUnits[0])
        return S_OK;
    // Must come before the layout, which measures icons by each unit's stored scale.
    for (const BOOL enemySide : {FALSE, TRUE})
        for (CSLGUnit* const unit : SideUnits(*place, enemySide))
            if (unit)
                unit->SetIconScale(scale);
    const int playerWidth = LayoutPlaceUnitIcons(FALSE, *place, list->playerPositions);
    const int enemyWidth = LayoutPlaceUnitIcons(TRUE, *place, list->enemyPositions);
    const LONG px = place->screen.x;
    const LONG py = place->screen.y + kBlockGap;
    POINT playerOrigin{px - playerWidth / 2, py};
    POINT enemyOrigin{px - enemyWidth / 2, py};
    // With both sides present the blocks meet at the place's point instead of each being centred
    // on it. For a point at x 400 and a player block 46 wide, the players start at 354 and the
    // enemies at 400; alone, the players would start at 377.
    if (place->playerUnits[0] && place->enemyUnits[0]) {
        playerOrigin.x = px - playerWidth;
        enemyOrigin.x = px;
    }
    const HRESULT hr = PlaceSide(owner, *place, FALSE, playerOrigin, scale, list->playerUnits, list->playerPositions);
    if (FAILED(hr))
        return hr;
    return PlaceSide(owner, *place, TRUE, enemyOrigin, scale, list->enemyUnits, list->enemyPositions);
}

HRESULT GetPlaceUnitList(const void*, SLGPlaceUnitList* const list, CSLGPlace* const place)
{
    if (!list || !place)
        return InvalidArgument();
    *list = {};
    list->place = place;
    for (const BOOL enemySide : {FALSE, TRUE}) {
        CSLGUnit* const(&slots)[SLG_PLACE_UNITS] = SideUnits(*place, enemySide);
        CSLGUnit** const units = enemySide ? list->enemyUnits : list->playerUnits;
        POINT* const positions = enemySide ? list->enemyPositions : list->playerPositions;
        // Copies up to the first empty slot. The positions are as recent as the last layout, so a
        // unit that has just arrived needs MakeStationingUnit first.
        for (int i = 0; i < SLG_PLACE_UNITS && slots[i]; ++i) {
            units[i] = slots[i];
            positions[i] = POINT{static_cast<LONG>(slots[i]->displayWords[1]),
                                 static_cast<LONG>(slots[i]->displayWords[2])};
        }
    }
    return S_OK;
}

HRESULT MakeStationingUnit(CSLGPlace* const place)
{
    // No camera counts as nothing to do here, while CalcPlaceUnitsScreenPos itself would report an
    // error.
    if (!place || !SLGGetMapCamera())
        return S_OK;
    // The list is dropped afterwards; what remains is the screen state and scale stored in the
    // units.
    SLGPlaceUnitList list{};
    // The owner only has to be someone's: the place stands for itself.
    return CalcPlaceUnitsScreenPos(place, &list, place);
}

HRESULT CalcStationingCommandUnit(CSLGUnit* const unit)
{
    if (!unit || !unit->place || !SLGGetMapCamera())
        return S_OK;
    // The unit serves as its own owner, since the owner is just tested for null.
    return CalcUnitScreenPos(unit, unit, nullptr, nullptr, nullptr);
}
