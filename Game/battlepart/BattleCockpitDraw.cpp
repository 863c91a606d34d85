/*
 * Draws the whole cockpit from the state held in the work, without changing that state. Draw runs
 * the base panel, then both sides, then the skill panels and last the popups, and stops at the
 * first failure. Except for the skill panels, each of these fills the shared sprite batch between
 * BeginPass and EndPass, and a failure resets the batch instead of finishing the pass. Row
 * positions come from one origin per side and slot plus a table of offsets, and the hide and mask
 * flags decide which parts of a row appear.
 */
#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Game/battlepart/BattleCockpitWork.h"
#include "Game/datachara/BaseCharaInfo.h"
#include "Lib/app/Report.h"
#include "Platform/Window/Window.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDownTint = RGB(0, 0, 255);
constexpr COLORREF kFallingTrail = RGB(0, 0, 255);
constexpr COLORREF kRisingTrail = RGB(0, 255, 0);

constexpr POINT kBasePanelAt{0, 425};
constexpr POINT kCombatAt[4] = {{306, 432}, {382, 432}, {455, 432}, {529, 432}};
constexpr POINT kColourAt[5] = {{276, 452}, {346, 452}, {416, 452}, {486, 452}, {556, 452}};

// Side 0 is measured from the left edge and side 1 from x 799, which is why the x offsets of side
// 1 below are all negative.
constexpr LONG kSideX[COCKPIT_SIDES] = {0, 799};
constexpr LONG kFirstRowY = 469;
constexpr LONG kRowStep = 44;

// Offsets from (side x, row y) per side.
struct RowOffsets {
    // For side 0 this is the left end of the bar, for side 1 the right end: 799 - 54 puts it at x
    // 745, and DrawGauge lets the bar grow leftwards from there.
    POINT gauge;
    POINT pips;
    POINT name;
    POINT hp;
    POINT maxHP;
    POINT mana;
    POINT manaRate;
    POINT godBeast;
};
constexpr RowOffsets kRowOffsets[COCKPIT_SIDES] = {
    {{54, 22}, {54, 30}, {5, -2}, {177, 2}, {237, 2}, {302, 2}, {327, 2}, {7, 22}},
    {{-54, 22}, {-66, 30}, {-100, -2}, {-263, 2}, {-203, 2}, {-138, 2}, {-113, 2}, {-24, 22}}};

// Marks that stand for a masked number.
constexpr UINT kHitPointMarks = 5;
// Fixed counts, so a masked number does not betray how many digits it has.
constexpr UINT kManaMarks = 2;
constexpr UINT kRateMarks = 1;
constexpr LONG kMarkStep = 9;

POINT RowOrigin(const UINT side, const UINT slot)
{
    // Side 1, slot 2 gives (799, 557), as 469 + 2 * 44 is 557.
    return POINT{kSideX[side], kFirstRowY + kRowStep * static_cast<LONG>(slot)};
}

POINT At(const POINT origin, const POINT offset)
{
    return POINT{origin.x + offset.x, origin.y + offset.y};
}

HRESULT AddTinted(CGsSprite& batch, const POINT at, const RECT& source, const COLORREF colour)
{
    // Unrotated, at scale 1 and full alpha; the colour is the one thing that varies between
    // callers.
    const HRESULT hr = batch.AddSpriteEx(at.x, at.y, &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, colour, 255);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// The gauge width of a value: at least one pixel for anything above 0.
LONG GaugeWidth(const float value, const int maximum)
{
    // The maximum must be above 0, which DrawGauge checks before it calls. The division truncates,
    // so without the lower bound of one pixel a character with very few points left would look
    // empty.
    const LONG width = static_cast<LONG>(value * COCKPIT_GAUGE_WIDTH / static_cast<float>(maximum));
    return value > 0.0f ? std::max<LONG>(width, 1) : 0;
}

}  // namespace

bool CTWork_BattleCockpit::IsKindHidden(const UINT kind) const
{
    // Kind 0 is the numbers, 1 the gauge, 2 the pips. The index is not checked, so a kind has to
    // be below 3.
    static constexpr DWORD kHiding[3] = {COCKPIT_HIDE_NUMBERS, COCKPIT_HIDE_GAUGE, COCKPIT_HIDE_PIPS};
    return (m_flags & kHiding[kind]) != 0;
}

COLORREF CTWork_BattleCockpit::RowTint(const UINT side, const UINT slot) const
{
    const CockpitSide& block = m_sides[side];
    // In single mode the side stands for one character, so the other rows take their tint from
    // slot 0.
    return block.slots[block.single ? 0 : slot].down ? kDownTint : kWhite;
}

HRESULT CTWork_BattleCockpit::Draw()
{
    // A missing or temporarily released texture is no error: the frame is left out and drawing
    // resumes once the texture is back.
    if (!m_texture || m_texture->IsTempReleased() || m_hidden)
        return S_OK;
    HRESULT hr = DrawBasePanel();
    for (UINT side = 0; side < COCKPIT_SIDES && SUCCEEDED(hr); ++side)
        hr = DrawSide(side);
    // The panels come after both sides, so a panel of side 0 is not covered by the rows of side 1.
    for (UINT side = 0; side < COCKPIT_SIDES && SUCCEEDED(hr); ++side) {
        hr = m_skill[side].Draw();
        if (SUCCEEDED(hr))
            hr = m_rzSkill[side].Draw();
    }
    if (SUCCEEDED(hr))
        hr = DrawPopups();
    return hr;
}

HRESULT CTWork_BattleCockpit::DrawBasePanel()
{
    BeginPass();
    const RECT panel = kCockpitBasePanel.Rect();
    HRESULT hr = m_sprite.AddSprite(kBasePanelAt.x, kBasePanelAt.y, &panel, 255);
    for (UINT i = 0; i < 4 && SUCCEEDED(hr); ++i)
        hr = CGsSprite::AddNumber(&m_sprite, kCombatAt[i].x, kCombatAt[i].y, kWhite, 255,
                                  kCockpitBaseDigits.data(), GS_NUMBER_ALIGN_RIGHT, m_combat[i]);
    for (UINT i = 0; i < 5 && SUCCEEDED(hr); ++i)
        hr = CGsSprite::AddNumber(&m_sprite, kColourAt[i].x, kColourAt[i].y, kWhite, 255,
                                  kCockpitBaseDigits.data(), GS_NUMBER_ALIGN_RIGHT, m_colours[i]);
    if (FAILED(hr)) {
        // The half-filled pass is thrown away and EndPass is not reached, so nothing of it carries
        // over into the next pass.
        m_sprite.Reset();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return EndPass();
}

HRESULT CTWork_BattleCockpit::DrawSide(const UINT side)
{
    BeginPass();
    HRESULT hr = S_OK;
    const CockpitSide& block = m_sides[side];
    if (block.single)
        for (const CockpitPicture& picture : kCockpitSinglePictures[side])
            if (SUCCEEDED(hr))
                hr = AddTinted(m_sprite, POINT{picture.x, picture.y}, picture.Source(), kWhite);
    for (UINT slot = 0; slot < COCKPIT_SLOTS && SUCCEEDED(hr); ++slot) {
        // Empty slots are skipped here, and the row functions below rely on it: they read the
        // record without a check.
        if (!block.slots[slot].record)
            continue;
        // In single mode slot 0 still gets the full row; the later slots get the short form with
        // mana, two decorations and pips.
        hr = block.single && slot > 0 ? DrawSingleModeRow(side, slot) : DrawRow(side, slot);
    }
    // Queued after the rows of its side, in the same pass.
    if (SUCCEEDED(hr))
        hr = m_timing[side].Draw(&m_sprite);
    if (FAILED(hr)) {
        m_sprite.Reset();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return EndPass();
}

HRESULT CTWork_BattleCockpit::DrawSingleModeRow(const UINT side, const UINT slot)
{
    const COLORREF tint = RowTint(side, slot);
    HRESULT hr = IsKindHidden(0) ? S_OK : DrawManaNumbers(side, slot, tint);
    // Only the first two decorations belong to a short row; a full row asks for all four.
    if (SUCCEEDED(hr))
        hr = DrawDecorations(side, slot, tint, 2);
    if (SUCCEEDED(hr) && !IsKindHidden(2))
        hr = DrawPips(side, slot);
    return hr;
}

HRESULT CTWork_BattleCockpit::DrawRow(const UINT side, const UINT slot)
{
    const CockpitSlotState& row = m_sides[side].slots[slot];
    const COLORREF tint = RowTint(side, slot);
    const POINT origin = RowOrigin(side, slot);
    const RowOffsets& offsets = kRowOffsets[side];
    // The frame is queued first because the bar, name, numbers and gauge lie on it.
    HRESULT hr = DrawRowPicture(kCockpitRowFrame[side], side, slot, kWhite);
    // While a blink runs it overrides the selection, so a selected slot loses its bar in the off
    // phase and gets it back when the duration returns to 0.
    const bool marked = row.blink.duration != 0 ? row.blink.on : row.selected;
    if (SUCCEEDED(hr) && marked)
        hr = DrawRowPicture(kCockpitSelectedBar[side], side, slot, kWhite);
    // An empty rectangle means there is no name picture to show for this slot.
    if (SUCCEEDED(hr) && row.name.right > row.name.left)
        hr = AddTinted(m_sprite, At(origin, offsets.name), row.name, tint);
    if (SUCCEEDED(hr) && !IsKindHidden(0)) {
        // The moving value is cut to whole points, 99.7 showing as 99, and the colour follows this
        // shown value and not the target.
        const int shown = static_cast<int>(row.shown);
        hr = DrawRowNumber(At(origin, offsets.hp), shown, CockpitHitPointColour(shown, row.record->maxHP),
                           kHitPointMarks);
        if (SUCCEEDED(hr))
            hr = DrawRowNumber(At(origin, offsets.maxHP), row.record->maxHP, tint, kHitPointMarks);
    }
    if (SUCCEEDED(hr) && !IsKindHidden(1))
        hr = DrawGauge(side, slot);
    if (SUCCEEDED(hr) && !IsKindHidden(0))
        hr = DrawManaNumbers(side, slot, tint);
    if (SUCCEEDED(hr))
        hr = DrawGodBeast(side, slot);
    if (SUCCEEDED(hr))
        hr = DrawDecorations(side, slot, tint, 4);
    if (SUCCEEDED(hr) && !IsKindHidden(2))
        hr = DrawPips(side, slot);
    return hr;
}

HRESULT CTWork_BattleCockpit::DrawRowPicture(const CockpitPicture& picture, const UINT side, const UINT slot,
                                             const COLORREF tint)
{
    CockpitPicture placed = picture;
    // The pictures of the three slots lie below one another in the texture, so the source moves
    // down by one step per slot while the origin moves the screen position.
    placed.top += COCKPIT_ROW_PICTURE_STEP * static_cast<LONG>(slot);
    return AddTinted(m_sprite, At(RowOrigin(side, slot), POINT{placed.x, placed.y}), placed.Source(), tint);
}

HRESULT CTWork_BattleCockpit::DrawRowNumber(const POINT at, const int value, const COLORREF colour,
                                            const UINT marks)
{
    if (!(m_flags & COCKPIT_MASK_NUMBERS)) {
        const HRESULT hr = CGsSprite::AddNumber(&m_sprite, at.x, at.y, colour, 255, kCockpitRowDigits.data(),
                                                GS_NUMBER_ALIGN_RIGHT, value);
        return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
    }
    const RECT mark = kCockpitMark.Rect();
    // Marks run leftwards from the right edge at which the number would have ended. For the hit
    // points of side 0 that edge is x 177, so the five marks stand at 168, 159, 150, 141 and 132.
    for (UINT i = 1; i <= marks; ++i)
        if (const HRESULT hr = AddTinted(m_sprite, POINT{at.x - kMarkStep * static_cast<LONG>(i), at.y - 1}, mark,
                                         colour);
            FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT CTWork_BattleCockpit::DrawManaNumbers(const UINT side, const UINT slot, const COLORREF tint)
{
    const CockpitSlotRecord& record = *m_sides[side].slots[slot].record;
    const POINT origin = RowOrigin(side, slot);
    const HRESULT hr = DrawRowNumber(At(origin, kRowOffsets[side].mana), record.mana, tint, kManaMarks);
    return FAILED(hr) ? hr : DrawRowNumber(At(origin, kRowOffsets[side].manaRate), record.manaRate, tint, kRateMarks);
}

HRESULT CTWork_BattleCockpit::DrawGauge(const UINT side, const UINT slot)
{
    const CockpitSlotState& row = m_sides[side].slots[slot];
    const int maximum = row.record->maxHP;
    // No bar without a positive maximum: the width divides by it, and the clamps need an upper
    // bound that is not below 0.
    if (maximum < 1)
        return S_OK;
    const float top = static_cast<float>(maximum);
    float target = std::clamp(static_cast<float>(row.target), 0.0f, top);
    float shown = std::clamp(row.shown, 0.0f, top);
    // Equal values make the solid part as long as the trail, so the bar looks full and no change
    // can be read from it.
    if (m_flags & COCKPIT_FULL_GAUGE)
        target = shown = top;
    // The solid part ends at the smaller value and the trail at the larger. With a maximum of 200,
    // a target of 50 and 100 still shown, the solid part covers a quarter and the trail a half, so
    // the second quarter shows in the trail colour.
    const LONG solid = GaugeWidth(std::min(target, shown), maximum);
    const LONG trail = GaugeWidth(std::max(target, shown), maximum);
    const POINT at = At(RowOrigin(side, slot), kRowOffsets[side].gauge);
    const auto part = [&](const POINT offset, const POINT source, const LONG width, const COLORREF colour) {
        if (width <= 0)
            return S_OK;
        // Side 1 keeps its right end fixed: the screen position moves left by the width, and the
        // source is cut from the right end of the bar picture to match.
        const LONG x = side == 0 ? at.x + offset.x : at.x + offset.x - width;
        const LONG left = side == 0 ? source.x : source.x + COCKPIT_GAUGE_WIDTH - width;
        const RECT rect{left, source.y, left + width, source.y + COCKPIT_GAUGE_HEIGHT};
        return AddTinted(m_sprite, POINT{x, at.y + offset.y}, rect, colour);
    };
    // The order matters: shadow, then trail, then the solid part over the trail. The solid part
    // last leaves just the difference visible.
    HRESULT hr = part(kCockpitGaugeShadowOffset, kCockpitGaugeShadow[side], trail, kWhite);
    if (SUCCEEDED(hr))
        hr = part(POINT{0, 0}, kCockpitGaugeBar[side], trail, row.rate > 0.0f ? kFallingTrail : kRisingTrail);
    if (SUCCEEDED(hr))
        hr = part(POINT{0, 0}, kCockpitGaugeBar[side], solid, kWhite);
    return hr;
}

HRESULT CTWork_BattleCockpit::DrawPips(const UINT side, const UINT slot)
{
    // Mana beyond the row's room draws the maximum number of pips; 0 or less draws none.
    const int pips = std::clamp(m_sides[side].slots[slot].record->mana, 0, static_cast<int>(COCKPIT_MAX_PIPS));
    const POINT first = At(RowOrigin(side, slot), kRowOffsets[side].pips);
    // Side 1 is mirrored: its pips step leftwards on the screen and in the texture alike.
    const LONG direction = side == 0 ? 1 : -1;
    const POINT source = kCockpitPipSource[side];
    for (LONG i = 0; i < pips; ++i) {
        const LONG left = source.x + direction * COCKPIT_PIP_SOURCE_STEP * i;
        const RECT rect{left, source.y, left + COCKPIT_PIP_WIDTH, source.y + COCKPIT_PIP_HEIGHT};
        if (const HRESULT hr = AddTinted(m_sprite, POINT{first.x + direction * COCKPIT_PIP_STEP * i, first.y}, rect,
                                         kWhite);
            FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CTWork_BattleCockpit::DrawGodBeast(const UINT side, const UINT slot)
{
    const int number = m_sides[side].slots[slot].record->character->GetGodBeastNumber();
    // Numbers outside the icon strip, 0 included, mean no icon and are no error.
    if (number < 1 || number > static_cast<int>(COCKPIT_GOD_BEASTS))
        return S_OK;
    RECT icon = kCockpitGodBeastIcon.Rect();
    // Icons lie side by side from number 1, so number 3 is two steps to the right of the first.
    OffsetRect(&icon, COCKPIT_GOD_BEAST_STEP * (number - 1), 0);
    return AddTinted(m_sprite, At(RowOrigin(side, slot), kRowOffsets[side].godBeast), icon, kWhite);
}

HRESULT CTWork_BattleCockpit::DrawDecorations(const UINT side, const UINT slot, const COLORREF tint,
                                              const UINT count)
{
    const POINT origin = RowOrigin(side, slot);
    for (UINT i = 0; i < count; ++i) {
        const CockpitDecoration& decoration = kCockpitDecorations[i];
        // Each decoration carries the kind it belongs to and vanishes together with that kind.
        if (IsKindHidden(decoration.kind))
            continue;
        const CockpitPicture& picture = decoration.side[side];
        if (const HRESULT hr = AddTinted(m_sprite, At(origin, POINT{picture.x, picture.y}), picture.Source(), tint);
            FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CTWork_BattleCockpit::DrawPopups()
{
    BeginPass();
    // The two hide flags leave out the drawing only; the role labels below have no flag and are
    // drawn in either case.
    HRESULT hr = (m_flags & COCKPIT_HIDE_NUMBER_POPUPS) ? S_OK : m_hitPoints.Draw(&m_sprite);
    if (SUCCEEDED(hr) && !(m_flags & COCKPIT_HIDE_EFFECT_POPUPS))
        hr = m_effects.Draw(&m_sprite);
    if (SUCCEEDED(hr))
        hr = m_roles.Draw(&m_sprite);
    if (FAILED(hr)) {
        m_sprite.Reset();
        return ReportErrorHResult(SRC_LOC, hr);
    }
    return EndPass();
}
