/*
 * Finds which marker group the mouse is on and shows a menu to choose one unit from that group.
 * SLGPickGaugeMarkers fills the caller's selection from the group numbers written when the gauge
 * was drawn; TMakeITGaugeUnit then builds a label for each item and starts the menu task.
 * MenuInput moves the highlight and, on a decision or cancel, leaves the answer in the selection's
 * chosen field before the task ends. The task keeps a pointer to that selection, so it must
 * outlive the menu.
 */
#include "Game/slgpart/SLGITGaugeUnit.h"

#include <algorithm>
#include <cstdio>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/GameRes/GameRes.h"
#include "Common/MainLoop.h"
#include "Common/SoundControl/StaticSe.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGITGauge.h"
#include "Game/slgpart/SLGPlaceUnits.h"
#include "Game/slgpart/SLGWorkStep.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Lib/app/InputPlus.h"

namespace {

constexpr DWORD kMenuMovePriority = 7304;
constexpr UINT kLabelPage = 128;
constexpr WORD kLabelHeight = 14;
constexpr WORD kLabelWeight = 100;
constexpr int kPadX = 20;
constexpr int kPadY = 4;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The gauge's top rows lie this far above its bottom rows: 496 - 470 = 26.
constexpr int kTopShift = 470;
constexpr BYTE kPlateAlpha = 224;
constexpr D3DCOLOR kWhite = 0xFFFFFF;
constexpr D3DCOLOR kBlack = 0x000000;

constexpr int kSoundMove = 0;
constexpr int kSoundDecide = 1;
constexpr int kSoundOpen = 3;
constexpr int kSoundCancel = 4;

int ItemCount(const CWork_IpGaugeUnit& work)
{
    return static_cast<int>(std::min(work.selection->count, SLG_GAUGE_SELECTION_LIMIT));
}

int PlateWidth(const CWork_IpGaugeUnit& work)
{
    return work.labelWidth + kPadX;
}

int PlateHeight(const CWork_IpGaugeUnit& work)
{
    return work.labelHeight + kPadY;
}

// Beside the group's first marker, kept on the screen.
POINT MenuOrigin(const CWork_IpGaugeUnit& work)
{
    const SMMUnitIPInfo* const first = work.selection->count ? work.selection->entries[0] : nullptr;
    if (!first || !first->unit || first->ratio < 0.0f)
        return POINT{0, 0};
    SIZE icon{};
    SLGGetUnitIconSize(&icon, SLGGetUnitIconIndex(first->unit, first->side));
    const POINT row = SLGGaugeRowOrigin(first->side != 0, false);
    // The plate is centred on the marker. At position 0.5 with a 21 by 38 player icon and 60 by 14
    // labels, x is 10 + 291 - 40 + 99 = 360; two plates of 18 around 19 + 496 = 515 start at y
    // 497.
    int x = icon.cx / 2 + SLGGaugeMarkerOffset(first->ratio) - PlateWidth(work) / 2 + row.x;
    if (x + PlateWidth(work) > kScreenWidth)
        x = kScreenWidth - kPadX - work.labelWidth;
    const int y0 = icon.cy / 2 + row.y - (work.top ? kTopShift : 0);
    const int total = PlateHeight(work) * ItemCount(work);
    int y = y0 - total / 2;
    if (y + total > kScreenHeight)
        y = kScreenHeight - total;
    return POINT{x, y};
}

HRESULT SetupLabel(TextLabel& label, const SMMUnitIPInfo& entry, SIZE* const size)
{
    const UINT pages[] = {kLabelPage};
    if (FAILED(SetupTextLabel(label, &g_Graphics, 1, pages))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CHoshTextOut::Startup() の実行に失敗。");
        return E_FAIL;
    }
    label.settings.height = kLabelHeight;
    label.settings.weight = kLabelWeight;
    label.settings.attribute.decoration = 0;
    label.settings.attribute.shadowX = 0;
    label.settings.attribute.shadowY = 0;
    label.settings.attribute.shadowAlpha = 0;
    char text[32];
    std::snprintf(text, sizeof text, "第 %02d 部隊", entry.unit ? static_cast<int>(entry.unit->number) : 0);
    if (FAILED(SetTextLabelText(label, text))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CHoshTextOut::UpdateBuffer( %s ) の実行に失敗。", text);
        return E_FAIL;
    }
    RECT area{};
    if (FAILED(label.field.GetTextRect(&area, false))) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CHoshTextOut::GetDrawArea() の実行に失敗。");
        return E_FAIL;
    }
    *size = SIZE{area.right - area.left, area.bottom - area.top};
    return S_OK;
}

HRESULT BuildLabels(CWork_IpGaugeUnit& work, const DWORD top, SLGGaugeSelection* const list)
{
    for (TextLabel& label : work.labels)
        ReleaseTextLabel(label);
    work.top = top;
    // ItemCount reads the selection, so it has to be set before the loop. The sizes restart from 0
    // because they grow to the widest and tallest label, which makes the plates equal.
    work.selection = list;
    work.labelWidth = 0;
    work.labelHeight = 0;
    for (int i = 0; i < ItemCount(work); ++i) {
        SIZE size{};
        if (const HRESULT hr = SetupLabel(work.labels[i], *list->entries[i], &size); FAILED(hr))
            return hr;
        work.labelWidth = std::max<int>(work.labelWidth, size.cx);
        work.labelHeight = std::max<int>(work.labelHeight, size.cy);
    }
    return S_OK;
}

// The first item under the mouse, else -1.
int ItemUnderMouse(const CWork_IpGaugeUnit& work, const POINT origin)
{
    const LONG x = g_InputPlus.GetMouseX() - origin.x;
    for (int i = 0; i < ItemCount(work); ++i) {
        const LONG y = g_InputPlus.GetMouseY() - (origin.y + i * PlateHeight(work));
        // A negative offset turns into a huge unsigned number, -1 into 4294967295, so one
        // comparison tests both edges.
        if (static_cast<DWORD>(x) < static_cast<DWORD>(PlateWidth(work)) &&
            static_cast<DWORD>(y) < static_cast<DWORD>(PlateHeight(work)))
            return i;
    }
    return -1;
}

int KeyHighlight(const CWork_IpGaugeUnit& work)
{
    const int count = ItemCount(work);
    const DWORD repeat = g_InputPlus.GetActionRepeat();
    const int h = work.highlight;
    // With nothing highlighted, a fresh press of up or down lights the first item; a held key's
    // repeat counts from then on.
    if (h < 0)
        return (g_InputPlus.GetActionPressed() & (INPUT_SELECT_UP | INPUT_SELECT_DOWN)) ? 0 : -1;
    // The count is added before taking the remainder so that moving up wraps: of 3 items, 0 goes
    // to (0 + 3 - 1) % 3 = 2. The count must not be 0, which TMakeITGaugeUnit refuses at the
    // start.
    if (repeat & INPUT_SELECT_UP)
        return (h + count - 1) % count;
    if (repeat & INPUT_SELECT_DOWN)
        return (h + 1) % count;
    return h;
}

int* EndMenu(int* const result, CTaskInfo* const task, CWork_IpGaugeUnit& work)
{
    SLGGaugeSelection& list = *work.selection;
    // Deciding with nothing highlighted also ends here as a cancel, with no unit chosen.
    if (work.highlight < 0) {
        RequestSystemSound(kSoundCancel);
        list.chosen = nullptr;
    } else {
        RequestSystemSound(kSoundDecide);
        const bool listed = work.highlight < static_cast<int>(SLG_GAUGE_SELECTION_LIMIT);
        list.chosen = listed ? list.entries[work.highlight]->unit : nullptr;
    }
    return SLGStateEnd(result, task);
}

int* MenuInput(int* const result, CTaskInfo* const task, CWork_IpGaugeUnit& work)
{
    // The highlight is brought up to date before the buttons are read, so a click takes the item
    // under the mouse in this very frame.
    const int highlight = g_MouseActive ? ItemUnderMouse(work, MenuOrigin(work)) : KeyHighlight(work);
    if (highlight != work.highlight)
        RequestSystemSound(kSoundMove);
    work.highlight = highlight;
    const DWORD pressed = g_InputPlus.GetActionPressed();
    if (pressed & (INPUT_DECIDE | INPUT_LEFT_CLICK))
        return EndMenu(result, task, work);
    // Clearing the highlight makes EndMenu take its cancel branch. A decision pressed in the same
    // frame wins, being tested first.
    if (pressed & (INPUT_CANCEL | INPUT_MENU | INPUT_RIGHT_CLICK)) {
        work.highlight = -1;
        return EndMenu(result, task, work);
    }
    return TaskAnswer(result, TaskContinue);
}

HRESULT DrawItem(CWork_IpGaugeUnit& work, const POINT origin, const int i)
{
    const bool lit = i == work.highlight;
    const int y = origin.y + i * PlateHeight(work);
    const PlaneSprite plate{nullptr, origin.x,  y, RECT{0, 0, PlateWidth(work), PlateHeight(work)}, 0, 1, 1,
                            lit ? kWhite : kBlack, kPlateAlpha};
    if (const HRESULT hr = PlaneCtrlDraw(1, &plate, 0); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "PlaneCtrlDraw() に失敗");
        return hr;
    }
    const DWORD colour = lit ? kBlack : kWhite;
    // Half of kPadX, and below it half of kPadY, which centres the widest label in its plate.
    const LONG x = origin.x + 10;
    const LONG textY = y + 2;
    if (const HRESULT hr = UpdateTextLabel(work.labels[i], TextLabelUpdate{x, textY, nullptr, 255, colour});
        FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "m_textDraw[%d].DrawText( %d, %d, NULL, %d, 0x%08x ) に失敗", i, x,
                      textY, 255, colour);
        return hr;
    }
    return S_OK;
}

int* DrawMenu(int* const result, CTaskInfo*, CWork_IpGaugeUnit& work)
{
    return SlgDrawInScene(result, "CWork_IpGaugeUnit::DrawSelectionMenu() に失敗", [&work] {
        // The same origin serves the mouse test, so the plates lie where clicks are looked for.
        const POINT origin = MenuOrigin(work);
        for (int i = 0; i < ItemCount(work); ++i)
            if (const HRESULT hr = DrawItem(work, origin, i); FAILED(hr))
                return hr;
        return S_OK;
    });
}

// The side's group starts tested against the mouse; the hit group's entries appended.
int PickSide(SLGGaugeSelection& list, SMMUnitIPInfo* const* const entries, const int count, const POINT row)
{
    const LONG mouseX = g_InputPlus.GetMouseX();
    const LONG mouseY = g_InputPlus.GetMouseY();
    for (int i = 0; i < count; ++i) {
        const SMMUnitIPInfo& entry = *entries[i];
        // Only a group's first marker has a number and can be hit; the stacked ones behind it are
        // reached through it. The numbers come from drawing, so a pick follows the groups last
        // drawn.
        if (entry.group == 0 || !entry.unit)
            continue;
        SIZE icon{};
        if (FAILED(SLGGetUnitIconSize(&icon, GetUnitIconKind(entry.unit, entry.unit->IsEnemy()))))
            continue;
        const LONG dx = mouseX - SLGGaugeMarkerOffset(entry.ratio) - row.x;
        const LONG dy = mouseY - row.y;
        if (static_cast<DWORD>(dx) >= static_cast<DWORD>(icon.cx) ||
            static_cast<DWORD>(dy) >= static_cast<DWORD>(icon.cy))
            continue;
        // With group numbers 1, 0, 0, 2 a hit on the first takes three entries and stops at the 2.
        // Marking them selected makes the gauge draw them brighter.
        for (int j = i; j < count && list.count < SLG_GAUGE_SELECTION_LIMIT; ++j) {
            if (j > i && entries[j]->group != 0)
                break;
            entries[j]->selected = 1;
            list.entries[list.count++] = entries[j];
        }
        return static_cast<int>(entry.group);
    }
    return -1;
}

}  // namespace

int SLGPickGaugeMarkers(SLGGaugeSelection* const list, const DWORD top, const int count, SMMUnitIPInfo* const array)
{
    if (!list)
        return -1;
    SMMUnitIPInfo* players[SLG_IP_SELECT_LIMIT] = {};
    SMMUnitIPInfo* enemies[SLG_IP_SELECT_LIMIT] = {};
    // Collected by the same function as the gauge's own lists, which keeps the order the group
    // numbers were given in.
    const int playerCount = array ? SLGCollectUnitIPInfo(players, 0, array, count) : 0;
    const int enemyCount = array ? SLGCollectUnitIPInfo(enemies, 1, array, count) : 0;
    // Cleared before picking, so the old marks go out and a miss leaves an empty list.
    SLGClearGaugeSelection(list);
    // Player markers are tried first and enemies only if none is hit. Both sides number their
    // groups from 1, so the result alone does not tell the side; the listed entries do.
    const int picked = PickSide(*list, players, playerCount, SLGGaugeRowOrigin(false, top != 0));
    return picked >= 0 ? picked : PickSide(*list, enemies, enemyCount, SLGGaugeRowOrigin(true, top != 0));
}

void SLGClearGaugeSelection(SLGGaugeSelection* const list)
{
    if (!list)
        return;
    // Goes through the whole array and not just the count, so unused places must be null and
    // listed entries must still exist.
    for (SMMUnitIPInfo* const entry : list->entries)
        if (entry)
            entry->selected = 0;
    *list = SLGGaugeSelection{SLG_GAUGE_SELECTION_CLEARED, 0, {}, nullptr};
}

HRESULT TMakeITGaugeUnit(CTaskInfo* const parent, CTaskInfo** const slot, const DWORD top,
                         SLGGaugeSelection* const list)
{
    if (!parent || !list) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数が不正 ");
        return E_INVALIDARG;
    }
    // The menu needs an item: the highlight wraps by a remainder of the count.
    if (list->count == 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "%s - メンバ数が 0 です ", __func__);
        return E_INVALIDARG;
    }
    const TaskPlan plan = SlgTaskPlan(SlgWorkStep<CWork_IpGaugeUnit, MenuInput>,
                                      SlgWorkStep<CWork_IpGaugeUnit, DrawMenu>, kMenuMovePriority, true);
    const TaskWorkSetupOf<CWork_IpGaugeUnit> setup = [top, list](CWork_IpGaugeUnit& work, CTaskInfo*) {
        RequestSystemSound(kSoundOpen);
        return BuildLabels(work, top, list);
    };
    const HRESULT hr = MakeSlgTask<CWork_IpGaugeUnit>(SRC_LOC, slot, parent, "CWork_IpGaugeUnit", plan, setup);
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWork_IpGaugeUnit::Init() に失敗");
        SetExitErrorHr(SRC_LOC, hr);
    }
    return hr;
}
