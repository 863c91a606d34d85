/*
 * Draws a character card, a three-card unit panel, a scroll arrow and a page button out of shared
 * pictures. The work is split in two: the Set methods choose source cells, numbers and gauge
 * length when a character or unit changes, and Draw places and paints those choices. A card needs
 * SetTextures before SetChara, because SetTextures fixes the layout that selects the strip column
 * and the gauge table. A panel hands its own position, turn and colour to its cards while drawing,
 * so a card's hit test works with the placement of its last draw.
 */
#include "Game/scrpart/PartyEditCards.h"

#include <algorithm>

#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"
#include "Game/tsubomiutility/TsuDrawQuad.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Lib/app/Report.h"

namespace {

// The alpha byte stays zero here and in the grey, because the code using them ORs in an alpha of
// its own: the card's opacity or the strength of the glow.
constexpr D3DCOLOR kWhite = 0xFFFFFF;
constexpr D3DCOLOR kGrey = 0x808080;
constexpr D3DCOLOR kHoverFill = 0x80FFFFFF;
// Peak alpha of the selection glow, out of 255; the pulse scales it between 0 and this value.
constexpr float kGlowAlpha = 170.0f;
constexpr float kNameScale = 0.7f;
// FaceCell covers 8 + 6 + 3 + 2 cells and NameCell 9 + 9 + 1, so both end at 19. Raising this
// needs new cells in both.
constexpr int kCardNumbers = 19;
constexpr int kStripHeight = 59;
// The strips of both pictures stand in eight rows of 59 pixels.
constexpr int kStripRows = 8;
constexpr SIZE kFaceCell{82, 51};
constexpr SIZE kNameCell{100, 22};
constexpr RECT kPageLabels[2] = {{363, 306, 512, 336}, {363, 336, 512, 366}};
// Left and right are indexed by layout: the unit strip is 171 pixels wide, the pool strip 281.
// These widths also size the highlight and the hit area.
constexpr int kStripLeft[2] = {313, 0};
constexpr int kStripRight[2] = {484, 281};

// Source cells in the panel picture. The bar is chosen by god beast number minus one, length is
// its width at full progress, and at is the offset from the card's top-left corner.
struct GaugeLayout {
    RECT ground;
    RECT bars[6];
    int length;
    POINT at;
};
// The fourth bar lies below the fifth in the picture (top 413 against 406 in the unit layout), so
// the bars are listed instead of being computed with an even step.
constexpr GaugeLayout kGauges[2] = {
    {{372, 387, 506, 390},
     {{372, 387, 506, 390},
      {372, 392, 507, 397},
      {372, 399, 507, 404},
      {372, 413, 507, 418},
      {372, 406, 507, 411},
      {372, 420, 507, 425}},
     134,
     {85, 18}},
    {{427, 352, 505, 355},
     {{427, 352, 505, 355},
      {427, 357, 506, 361},
      {427, 363, 506, 367},
      {427, 375, 506, 379},
      {427, 369, 506, 373},
      {427, 381, 506, 385}},
     78,
     {87, 18}},
};

// Offsets in unscaled pixels from the card's top-left corner. Scale and rotation come in later,
// when Place turns an offset into a pivot.
struct CardOffsets {
    POINT face;
    POINT strip;
    POINT name;
    POINT pageLabel;
    POINT numbers[CPartyEditCharaCard::NUMBER_COUNT];
};
// The pool layout gives positions for two numbers and leaves the other seven at zero; DrawNumbers
// returns after the second one there.
constexpr CardOffsets kOffsets[2] = {
    {{0, 3},
     {0, 0},
     {110, 2},
     {88, 23},
     {{253, 2}, {88, 23}, {120, 39}, {238, 24}, {238, 39}, {139, 24}, {139, 39}, {229, 24}, {229, 39}}},
    {{0, 3}, {0, 0}, {77, 2}, {0, 0}, {{124, 27}, {115, 40}}},
};
constexpr POINT kPoolNameWide{94, 2};

constexpr POINT kCardOffsets[PARTY_PANEL_CARDS] = {{29, 4}, {28, 62}, {29, 122}};
// Equal to the middle entry of kCardOffsets, so the single card of an all-rounder unit takes the
// middle place.
constexpr POINT kAllRounderCardOffset{28, 62};
constexpr POINT kUnitNumberAt{3, 18};
constexpr POINT kMarkAt{0, 50};
constexpr POINT kIPRateAt{257, 184};
// Each half is as large as PARTY_PANEL_SIZE; the second is used in all-rounder mode.
constexpr RECT kPanelBackgrounds[2] = {{0, 0, 313, 201}, {0, 201, 313, 402}};
constexpr RECT kMarkHovered{484, 0, 512, 40};
constexpr RECT kMarkOption{484, 40, 512, 80};
constexpr int kUnitNumberStep = 21;

// The first index is the page. The three cells of a row go to the button as its table, and the
// first also serves as the hit area.
constexpr RECT kPageButtonRows[2][3] = {
    {{1, 423, 112, 451}, {1, 453, 112, 481}, {1, 483, 112, 511}},
    {{114, 423, 225, 451}, {114, 453, 225, 481}, {114, 483, 225, 511}},
};

POINT Add(const POINT a, const POINT b)
{
    return POINT{a.x + b.x, a.y + b.y};
}

// The face cell of card number n (1 to 19).
POINT FaceCell(const int n)
{
    // Left column of eight cells: 8 * 51 = 408, which is where the row for 15 to 17 starts.
    if (n <= 8)
        return POINT{281, kFaceCell.cy * (n - 1)};
    // Second column, six cells: number 10 gives (363, 51). It ends at 306, just where the page
    // labels begin.
    if (n <= 14)
        return POINT{363, kFaceCell.cy * (n - 9)};
    if (n <= 17)
        return POINT{203 + 82 * (n - 15), 408};
    // Last row: 18 gives x = 304 and 19 gives x = 386. Numbers outside 1 to 19 must be kept out by
    // the caller.
    return POINT{304 + 82 * (n - 18), 459};
}

// Name plates are 22 pixels high but step by 23, leaving a one-pixel gap. Number 12 gives (102,
// 296 + 23 * 2) = (102, 342).
POINT NameCell(const int n)
{
    if (n <= 9)
        return POINT{1, 296 + 23 * (n - 1)};
    if (n <= 18)
        return POINT{102, 296 + 23 * (n - 10)};
    return POINT{203, 480};
}

RECT CellRect(const POINT at, const SIZE size)
{
    return RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
}

}  // namespace

CPartyEditCharaCard::CPartyEditCharaCard()
{
    Reset();
}

void CPartyEditCharaCard::SetTextures(CTexture* const cardPicture, CTsuNumTexResouce* const (&styles)[2],
                                      CTexture* const panelPicture, const int layoutKind)
{
    // Any kind other than the pool counts as a unit card, so layout stays a valid index into the
    // two-entry tables.
    layout = layoutKind == PARTY_CARD_POOL ? PARTY_CARD_POOL : PARTY_CARD_UNIT;
    for (CTsuTLSquareRender& quad : quads)
        quad.SetTexture(cardPicture);
    // The pool's wide strip is in the panel picture, so this has to follow the loop, which gave
    // all quads the card picture.
    if (layout == PARTY_CARD_POOL)
        quads[STRIP].SetTexture(panelPicture);
    for (CTsuTLSquareRender& quad : gauge)
        quad.SetTexture(panelPicture);
    for (int n = 0; n < NUMBER_COUNT; ++n) {
        // On a unit card the level and the HP use the larger style 1; all other numbers, and both
        // numbers of a pool card, use style 0.
        numbers[n].resource = n <= 1 && layout == PARTY_CARD_UNIT ? styles[1] : styles[0];
        numbers[n].alignment = 1;
    }
}

// Copies the character's values into the number renders, so later changes to the character show
// only after another call. Null empties the card: Draw then paints nothing, while the hit test
// still answers.
void CPartyEditCharaCard::SetChara(IBaseCharaInfo* const shown)
{
    character = shown;
    if (!shown)
        return;
    const IBaseCharaInfo& c = *shown;
    // The order matches the numbers array in kOffsets: level first, then four values for page 0
    // and four for page 1.
    const int values[NUMBER_COUNT] = {c.GetLevel(), c.GetHP(),    c.GetMaxHP(), GetIPRate(c), GetSheetValue1(c),
                                      c.GetStat0(), c.GetStat1(), c.GetStat2(), c.GetStat3()};
    for (int n = 0; n < NUMBER_COUNT; ++n)
        numbers[n].SetNumber(values[n]);
    SetSources();
    SetGauge();
}

// Needs a character. Face and name plate share one range check, the strip has its own; a number
// out of range hides the piece and logs a warning.
void CPartyEditCharaCard::SetSources()
{
    const IBaseCharaInfo& c = *character;
    const int n = GetCardNumber(c);
    faceShown = nameShown = n >= 1 && n <= kCardNumbers;
    if (faceShown) {
        quads[FACE].SetSrcRect(CellRect(FaceCell(n), kFaceCell));
        quads[NAME_PLATE].SetSrcRect(CellRect(NameCell(n), kNameCell));
    } else {
        ReportMessage(SRC_LOC, REPORT_WARNING, "character %u has card number %d: no face or name plate", c.GetId(), n);
    }
    const int b = c.GetGodBeastNumber();
    stripShown = b >= 1 && b <= kStripRows;
    // God beast number 3 on a unit card gives the cell from (313, 118) to (484, 177).
    if (stripShown)
        quads[STRIP].SetSrcRectValues(kStripLeft[layout], kStripHeight * (b - 1), kStripRight[layout],
                                      kStripHeight * b);
    else
        ReportMessage(SRC_LOC, REPORT_WARNING, "character %u has god beast number %d: no background strip",
                      c.GetId(), b);
}

void CPartyEditCharaCard::SetGauge()
{
    const IBaseCharaInfo& c = *character;
    const GaugeLayout& table = kGauges[layout];
    const int b = c.GetGodBeastNumber();
    const int term = GetTrainingTerm(c);
    // Without a term there is no ratio to show.
    gaugeShown = b >= 1 && b <= static_cast<int>(std::size(table.bars)) && term > 0;
    if (!gaugeShown) {
        // A character not in training has no use for a gauge, so the missing one is reported just
        // for those in training.
        if (c.HasAnyFlag(CHARA_FLAG_IN_TRAINING))
            ReportMessage(SRC_LOC, REPORT_WARNING, "character %u in training: term %d, god beast %d, no gauge",
                          c.GetId(), term, b);
        return;
    }
    // Clamping keeps the bar within its cell, and the 64-bit type keeps length * progress from
    // overflowing before the division.
    const LONGLONG progress = std::clamp(GetTrainingProgress(c), 0, term);
    const RECT& bar = table.bars[b - 1];
    // With length 134, progress 10 and term 30 this is 1340 / 30, cut down to 44 pixels.
    const LONG length = static_cast<LONG>(table.length * progress / term);
    gauge[GAUGE_GROUND].SetSrcRect(table.ground);
    // The cell is cut on the right, so the bar grows from its left end over the ground.
    gauge[GAUGE_BAR].SetSrcRectValues(bar.left, bar.top, bar.left + length, bar.bottom);
}

// Restarts the pulse at 0, rising to 1, even when the state stays the same, so a newly selected
// card begins its glow from dark.
void CPartyEditCharaCard::SetState(const int value)
{
    state = value;
    SetupInterpolator(pulse, PARTY_PULSE_SECONDS, 0, 1.0f, 0);
}

void CPartyEditCharaCard::Reset()
{
    character = nullptr;
    SetState(PARTY_CARD_NORMAL);
    page = 0;
    param = SquareRenderParam{};
}

// The position in param is where the pivot stands, so the unscaled corner lies one pivot back: x
// 400 with pivot 140 gives 260.
POINT CPartyEditCharaCard::TopLeft() const
{
    return POINT{param.x - param.pivotX, param.y - param.pivotY};
}

void CPartyEditCharaCard::UpdateColour()
{
    // A pool card turns grey once its character belongs to a unit, which is also when CanPick
    // refuses it.
    const bool pooledMember = layout == PARTY_CARD_POOL && character->GetUnitNumber() > 0;
    const bool grey = state == 3 || state == PARTY_CARD_INVALID || pooledMember;
    // Only the colour bytes are replaced; the alpha byte carries the card's opacity and must
    // survive.
    param.colour = (param.colour & 0xFF000000) | (grey ? kGrey : kWhite);
}

void CPartyEditCharaCard::Place(CTsuTLSquareRender& quad, const POINT offset, const float scaleX) const
{
    const POINT at = Add(TopLeft(), offset);
    quad.param.x = param.x;
    quad.param.y = param.y;
    // The pieces share the card's pivot point on screen, which keeps them together when it turns
    // or scales. For card x 400, pivot 140 and offset 110 the piece starts at 370, so its own
    // pivot is 30.
    quad.param.pivotX = param.x - at.x;
    quad.param.pivotY = param.y - at.y;
    quad.param.pivotIsOrigin = 1;
    quad.SetRotation(param.rotation);
    quad.param.scaleX = scaleX;
    quad.param.scaleY = param.scaleY;
    quad.param.colour = param.colour;
}

void CPartyEditCharaCard::DrawQuad(CTsuTLSquareRender& quad, const POINT offset, const float scaleX)
{
    Place(quad, offset, scaleX);
    ExclDrawQuad(quad);
}

void CPartyEditCharaCard::DrawNumber(const int n, const POINT offset)
{
    ExclPlaceRender(numbers[n], POINT{param.x, param.y}, Add(TopLeft(), offset), param.rotation, param.scaleX,
                    param.scaleY, param.colour);
    numbers[n].Layout();
}

void CPartyEditCharaCard::DrawNumbers()
{
    const CardOffsets& at = kOffsets[layout];
    DrawNumber(0, at.numbers[0]);
    if (layout == PARTY_CARD_POOL) {
        DrawNumber(1, at.numbers[1]);
        return;
    }
    // Page 0 shows numbers 1 to 4, page 1 shows 5 to 8; the level above is drawn on both.
    const int first = page == 0 ? 1 : 5;
    for (int n = first; n < first + 4; ++n)
        DrawNumber(n, at.numbers[n]);
}

void CPartyEditCharaCard::DrawHighlight()
{
    if (state != PARTY_CARD_HOVERED && state != PARTY_CARD_SELECTED)
        return;
    const TsuRectF& strip = quads[STRIP].SrcRect();
    const TsuQuadTransform transform{static_cast<float>(param.pivotX), static_cast<float>(param.pivotY), param.scaleX,
                                     param.scaleY, param.rotation};
    const float width = static_cast<float>(kStripRight[layout] - kStripLeft[layout]);
    // Without a strip the source rectangle may still be that of an earlier character, so the fixed
    // height is used.
    const float height = stripShown ? strip.bottom - strip.top : static_cast<float>(kStripHeight);
    const float x = static_cast<float>(param.x);
    const float y = static_cast<float>(param.y);
    if (state == PARTY_CARD_HOVERED) {
        TsuDrawTLFill(x, y, width, height, kHoverFill, transform, nullptr, nullptr);
        return;
    }
    // When a run of the pulse is over, its ends are swapped, so the glow rises and fades in turn.
    // The step is taken while drawing, so a card that is not drawn does not pulse.
    if (!StepInterpolator(pulse, static_cast<float>(ExclFrameMs()) * 0.001f))
        SetupInterpolator(pulse, PARTY_PULSE_SECONDS, pulse.end, pulse.start, 0);
    // A pulse value of 0.5 gives 0.5 * 170 = 85, so the colour is 0x55FFFFFF.
    const D3DCOLOR glow = (static_cast<D3DCOLOR>(pulse.value * kGlowAlpha) << 24) | kWhite;
    int blend = TSU_BLEND_ADD;
    TsuDrawTLFill(x, y, width, height, glow, transform, TsuDefaultDrawState, &blend);
}

// Later pieces paint over earlier ones; the highlight comes last to cover the whole card.
void CPartyEditCharaCard::Draw()
{
    if (!character)
        return;
    // Must come before the pieces, because Place copies the colour into each of them.
    UpdateColour();
    const CardOffsets& at = kOffsets[layout];
    if (faceShown)
        DrawQuad(quads[FACE], at.face, param.scaleX);
    if (stripShown)
        DrawQuad(quads[STRIP], at.strip, param.scaleX);
    // The flag is read again here, so the gauge disappears when training ends even if SetChara was
    // not called since.
    if (gaugeShown && character->HasAnyFlag(CHARA_FLAG_IN_TRAINING))
        for (CTsuTLSquareRender& quad : gauge)
            DrawQuad(quad, kGauges[layout].at, param.scaleX);
    if (nameShown) {
        // The 0.7 replaces the card's horizontal scale: at scale 1 a 100-pixel plate is drawn 70
        // wide. Below 0.7 the card's own scale is already narrower and is kept.
        const bool narrow = layout == PARTY_CARD_POOL && param.scaleX >= kNameScale;
        DrawQuad(quads[NAME_PLATE], narrow ? kPoolNameWide : at.name, narrow ? kNameScale : param.scaleX);
    }
    if (layout == PARTY_CARD_UNIT) {
        quads[PAGE_LABEL].SetSrcRect(kPageLabels[page == 0 ? 0 : 1]);
        DrawQuad(quads[PAGE_LABEL], at.pageLabel, param.scaleX);
    }
    DrawNumbers();
    DrawHighlight();
}

int CPartyEditCharaCard::HitTestCursor()
{
    // An empty slot is a place to drop on too, so the strip's size counts, not its picture.
    const float width = static_cast<float>(kStripRight[layout] - kStripLeft[layout]) * param.scaleX;
    const float height = static_cast<float>(kStripHeight) * param.scaleY;
    // The pivot is scaled as well, to match the drawn card: x 400, pivot 140 and scale 0.5 give a
    // left edge of 330. Rotation is not taken into account.
    const int left = param.x - static_cast<int>(static_cast<float>(param.pivotX) * param.scaleX);
    const int top = param.y - static_cast<int>(static_cast<float>(param.pivotY) * param.scaleY);
    return TsuCursorTouchesRect(left, top, static_cast<int>(width), static_cast<int>(height));
}

void CPartyEditUnitPanel::SetTextures(CTexture* const panelPicture, CTexture* const cardPicture,
                                      CTsuNumTexResouce* const (&styles)[2])
{
    for (CTsuTLSquareRender& quad : quads)
        quad.SetTexture(panelPicture);
    quads[BACKGROUND].SetSrcRect(kPanelBackgrounds[0]);
    quads[MARK_HOVERED].SetSrcRect(kMarkHovered);
    quads[MARK_OPTION].SetSrcRect(kMarkOption);
    for (CPartyEditCharaCard& card : cards)
        card.SetTextures(cardPicture, styles, panelPicture, PARTY_CARD_UNIT);
    ipRate.resource = styles[0];
    ipRate.alignment = 1;
    ipRate.SetNumber(0);
}

// Fills the cards from the unit's slots. A null unit empties them all and sets the average to 0.
void CPartyEditUnitPanel::SetUnit(CSLGUnit* const shown)
{
    unit = shown;
    for (int slot = 0; slot < PARTY_PANEL_CARDS; ++slot)
        cards[slot].SetChara(unit ? unit->GetChara(static_cast<UINT>(slot)) : nullptr);
    const int number = unit ? static_cast<int>(unit->number) : 0;
    quads[UNIT_NUMBER].param.visible = number >= 1 && number <= 6 ? 1 : 0;
    // The cells stand side by side, 21 pixels wide: number 3 runs from x = 355 to 376.
    if (quads[UNIT_NUMBER].param.visible)
        quads[UNIT_NUMBER].SetSrcRectValues(292 + kUnitNumberStep * number, 295, 313 + kUnitNumberStep * number, 315);
    else if (unit)
        ReportMessage(SRC_LOC, REPORT_WARNING, "unit number %d has no number cell", number);
    UpdateIPRate();
}

// Updates the card alone, not the unit. The caller changes the unit first, since the average IP
// rate is read from it again here.
void CPartyEditUnitPanel::SetMember(const int slot, IBaseCharaInfo* const member)
{
    if (slot < 0 || slot >= PARTY_PANEL_CARDS) {
        ReportMessage(SRC_LOC, REPORT_WARNING, "role slot %d has no card", slot);
        return;
    }
    cards[slot].SetChara(member);
    UpdateIPRate();
}

void CPartyEditUnitPanel::UpdateIPRate()
{
    ipRate.SetNumber(unit ? unit->GetAverageIPRate() : 0);
}

void CPartyEditUnitPanel::SetPage(const int value)
{
    page = value;
    for (CPartyEditCharaCard& card : cards)
        card.page = value;
}

bool CPartyEditUnitPanel::IsAllRounder() const
{
    return unit && unit->GetAllRounderRole() >= 0;
}

// Finds the card by its character and not by the role. It gives -1 outside all-rounder mode and
// also when no card has a character.
int CPartyEditUnitPanel::DrawnCard() const
{
    if (!IsAllRounder())
        return -1;
    for (int slot = 0; slot < PARTY_PANEL_CARDS; ++slot)
        if (cards[slot].character)
            return slot;
    return -1;
}

CPartyEditCharaCard& CPartyEditUnitPanel::CardOf(const int slot)
{
    const int drawn = DrawnCard();
    // The clamp makes the result a valid card for any slot, so callers can keep the reference
    // without a check.
    return cards[drawn >= 0 ? drawn : std::clamp(slot, 0, PARTY_PANEL_CARDS - 1)];
}

void CPartyEditUnitPanel::PlaceQuad(CTsuTLSquareRender& quad, const POINT offset) const
{
    TsuPlacePart(quad.param, param, offset.x, offset.y);
    quad.SetRotation(param.rotation);
    quad.param.colour = param.colour;
}

int CPartyEditUnitPanel::MarkUnderCursor()
{
    // Placed here as well as in Draw, so that the test uses the panel's current position.
    PlaceQuad(quads[MARK_HOVERED], kMarkAt);
    return quads[MARK_HOVERED].HitTestCursor();
}

void CPartyEditUnitPanel::Draw()
{
    if (!unit)
        return;
    const bool allRounder = IsAllRounder();
    quads[BACKGROUND].SetSrcRect(kPanelBackgrounds[allRounder ? 1 : 0]);
    quads[MARK_HOVERED].param.visible = hovered ? 1 : 0;
    // The two marks share one place: hovering swaps one for the other, and the option mark is left
    // out once the unit is in all-rounder mode.
    quads[MARK_OPTION].param.visible = (unit->flags & SLG_UNIT_ALL_ROUNDER_ALLOWED) && !hovered && !allRounder;
    // In the order of the Quad enum; a new quad needs its offset at the same index.
    const POINT offsets[QUAD_COUNT] = {{0, 0}, kUnitNumberAt, kMarkAt, kMarkAt};
    for (int n = 0; n < QUAD_COUNT; ++n) {
        PlaceQuad(quads[n], offsets[n]);
        ExclDrawQuad(quads[n]);
    }
    const int drawn = DrawnCard();
    for (int slot = 0; slot < PARTY_PANEL_CARDS; ++slot) {
        // If no card has a character, drawn is -1 and matches no slot, so an all-rounder panel
        // then shows no card.
        if (allRounder && slot != drawn)
            continue;
        CPartyEditCharaCard& card = cards[slot];
        const POINT offset = allRounder ? kAllRounderCardOffset : kCardOffsets[slot];
        // A card's placement is overwritten here at each draw. Cards skipped above keep an old
        // one, so their hit test must not be used.
        TsuPlacePart(card.param, param, offset.x, offset.y);
        card.param.rotation = param.rotation;
        card.param.colour = param.colour;
        card.Draw();
    }
    ExclPlaceRender(ipRate, POINT{param.x, param.y},
                    POINT{param.x - param.pivotX + kIPRateAt.x, param.y - param.pivotY + kIPRateAt.y},
                    param.rotation, param.scaleX, param.scaleY, param.colour);
    ipRate.Layout();
}

// Paints the arrow normally, then once more with additive blending in states 1 and 2 to brighten
// it. A negative state hides it and still counts as success.
HRESULT CAllowRender::RenderTransformed()
{
    if (state < 0)
        return S_OK;
    param.blendMode = TSU_BLEND_ALPHA;
    const HRESULT hr = CTsuTLSquareRender::RenderTransformed();
    if (FAILED(hr) || (state != 1 && state != 2))
        return hr;
    param.blendMode = TSU_BLEND_ADD;
    const HRESULT added = CTsuTLSquareRender::RenderTransformed();
    // Restored before returning, whether or not the second pass succeeded.
    param.blendMode = TSU_BLEND_ALPHA;
    return added;
}

void CPartyEditPMWindow::SetPage(const int value)
{
    page = value == 0 ? 0 : 1;
    button.SetTable(kPageButtonRows[page], 3);
    // The quad of its own is hit-tested: the button's size, not the whole panel picture's,
    // which would cover the two buttons below it.
    SetSrcRect(kPageButtonRows[page][0]);
}

HRESULT CPartyEditPMWindow::RenderTransformed()
{
    // The button has no placement of its own: texture, colour, position and rotation are copied
    // from this quad before each draw, so callers change only this one.
    button.SetTexture(Texture());
    button.param.colour = param.colour;
    TsuPlacePart(button.param, param, 0, 0);
    button.SetRotation(param.rotation);
    if (!button.Texture())
        return S_OK;
    button.ApplyColor();
    return button.RenderTransformed();
}
