/*
 * Turns pointer, wheel and key input into a scroll position between 0 and a range, and tells the
 * parent about parts and position through notifications. The position and the thumb's pixel offset
 * are two views of one value: a change to either is converted into the other, and the thumb and
 * page rectangles are then rebuilt. Layout rectangles are relative to the item but part rectangles
 * are in screen coordinates, so UpdateLayout has to follow a move of the item. Eight states choose
 * the handlers that Procedure calls. The functions at the end convert between steps and the
 * caller's own values.
 */
#include "Common/UserInterface/UIFScrollBar.h"

#include <algorithm>
#include <new>

#include "Common/GameRes/GameRes.h"
#include "Common/UserInterface/UIFFormProc.h"
#include "Lib/app/Report.h"

namespace GsUIF {

namespace {

constexpr LONG kMaxRange = 30000;
constexpr LONG kDragTolerance = 32;

// PartAt tries the parts in this order, so an arrow wins over the thumb where they overlap. The
// layout entries are numbered otherwise: 0 is the decrement arrow, 1 the increment arrow, 2 the
// track.
constexpr int kIncrement = 0;
constexpr int kDecrement = 1;
constexpr int kThumb = 2;
constexpr int kPageForward = 3;
constexpr int kPageBack = 4;

// floor(numerator / denominator + 0.5) for a positive denominator.
LONG RoundedQuotient(long long numerator, long long denominator)
{
    // Doubling keeps the half exact, and the negative branch rounds down by hand because C++
    // division cuts towards zero: 7 / 2 gives 16 / 4 = 4, and -7 / 2 gives -((12 + 3) / 4) = -3.
    const long long twice = 2 * numerator + denominator;
    const long long doubled = 2 * denominator;
    return static_cast<LONG>(twice >= 0 ? twice / doubled : -((-twice + doubled - 1) / doubled));
}

}  // namespace

// A length of 100 with arrows of 16 leaves a track of 68 starting at 16; an item shorter than two
// arrows gets a track of 0.
CScrollBarForm::CScrollBarForm(CItem* item, const ScrollBarCreateInfo& info)
    : m_item(item), m_options(info.options)
{
    const LONG a = info.arrowSize;
    if (Vertical()) {
        const LONG w = item->Width();
        const LONG h = item->Height();
        m_layout[0] = {0, 0, w, a};
        m_layout[1] = {0, h - a, w, a};
        m_layout[2] = {0, a, w, std::max(LONG{0}, h - 2 * a)};
    } else {
        const LONG w = item->Width();
        const LONG h = item->Height();
        m_layout[0] = {0, 0, a, h};
        m_layout[1] = {w - a, 0, a, h};
        m_layout[2] = {a, 0, std::max(LONG{0}, w - 2 * a), h};
    }
    SetState(0);
    UpdateLayout();
    if (m_options & SCROLLBAR_FIXED_THUMB)
        SetThumbLength(info.thumbLength);
}

// 0 is idle without focus, 1 focused with no active part, 2 a part active, 3 an arrow or page area
// pressed, 4 the same with the pointer off it, 5 dragging, 6 dragged too far from the track, 7
// scrolling by a held key. The wheel works in 1 and 2 alone, so it cannot disturb a press or drag.
void CScrollBarForm::SetState(UINT state)
{
    static constexpr FormState<CScrollBarForm> kStates[] = {
        {&CScrollBarForm::PointerNone, false, &CScrollBarForm::InputNone},
        {&CScrollBarForm::PointerHover, true, &CScrollBarForm::InputFocused},
        {&CScrollBarForm::PointerHover, true, &CScrollBarForm::InputActive},
        {&CScrollBarForm::PointerLeaveTest, false, &CScrollBarForm::InputPressed},
        {&CScrollBarForm::PointerReturnTest, false, &CScrollBarForm::InputPressedOutside},
        {&CScrollBarForm::PointerDrag, false, &CScrollBarForm::InputDragging},
        {&CScrollBarForm::PointerDragReturn, false, &CScrollBarForm::InputDraggingFar},
        {&CScrollBarForm::PointerNone, false, &CScrollBarForm::InputKeys},
    };
    m_state = state;
    m_handlers = kStates[state];
}

void CScrollBarForm::ComputeThumb()
{
    const ScrollRect& track = m_layout[2];
    const LONG length = Vertical() ? track.height : track.width;
    if (!(m_options & SCROLLBAR_FIXED_THUMB)) {
        // Computed in 64 bits because a page of 30000 times 65536 already comes close to the
        // 32-bit limit. Range 100, page 10 and a track of 200 give a thumb of 20, unless the
        // minimum is larger.
        const long long scaled = static_cast<long long>(m_page) * 65536 * length / m_range;
        m_thumbLength = std::max(m_minThumb, static_cast<LONG>(scaled / 65536));
    }
    m_movable = std::max(LONG{0}, length - m_thumbLength);
    m_thumbOffset = RoundedQuotient(static_cast<long long>(m_position) * m_movable, m_range);
    UpdateThumbRects();
}

// With range 100 and page 10 this is 90 when scrolling ends at the last page, else 100.
LONG CScrollBarForm::Span() const
{
    return (m_options & SCROLLBAR_END_AT_PAGE) ? m_range - m_page : m_range;
}

// With span 90 and 180 movable pixels, position 45 lies at 90. A position beyond the span is shown
// at the end, and a span of 0, where the page fills the range, puts the thumb at the start.
void CScrollBarForm::PositionToPixel()
{
    const LONG span = Span();
    m_thumbOffset =
        span <= 0 ? 0 : RoundedQuotient(static_cast<long long>(std::min(m_position, span)) * m_movable, span);
    UpdateThumbRects();
}

// The inverse of PositionToPixel, rounded: offset 91 of 180 with span 90 is 45.5 and becomes 46.
// The offset itself is left alone. A thumb that cannot move means position 0, which avoids a
// division by zero.
void CScrollBarForm::PixelToPosition()
{
    m_position = m_movable == 0 ? 0 : RoundedQuotient(static_cast<long long>(m_thumbOffset) * Span(), m_movable);
    UpdateThumbRects();
}

void CScrollBarForm::UpdateThumbRects()
{
    const ScrollRect& track = m_layout[2];
    const LONG tx = m_item->ScreenX() + track.x;
    const LONG ty = m_item->ScreenY() + track.y;
    const LONG o = m_thumbOffset;
    const LONG t = m_thumbLength;
    if (Vertical()) {
        const LONG b = track.width;
        // The three pieces cover the track without gaps: from 16 with length 68, offset 10 and
        // thumb 20 they run 16 to 26, 26 to 46 and 46 to 84.
        m_parts[kPageBack] = {tx, ty, tx + b, ty + o};
        m_parts[kThumb] = {tx, ty + o, tx + b, ty + o + t};
        m_parts[kPageForward] = {tx, ty + o + t, tx + b, ty + track.height};
    } else {
        const LONG b = track.height;
        m_parts[kPageBack] = {tx, ty, tx + o, ty + b};
        m_parts[kThumb] = {tx + o, ty, tx + o + t, ty + b};
        m_parts[kPageForward] = {tx + o + t, ty, tx + track.width, ty + b};
    }
}

void CScrollBarForm::SetRange(LONG range)
{
    // At least 1, since the range is a divisor in ComputeThumb; page and position then shrink to
    // fit it. The parent is not notified.
    m_range = std::clamp(range, LONG{1}, kMaxRange);
    m_page = std::min(m_page, m_range);
    m_position = std::min(m_position, m_range);
    ComputeThumb();
}

void CScrollBarForm::SetPage(LONG page)
{
    m_page = std::clamp(page, LONG{1}, m_range);
    ComputeThumb();
}

void CScrollBarForm::SetPosition(LONG position)
{
    m_position = std::clamp(position, LONG{0}, m_range);
    PositionToPixel();
}

void CScrollBarForm::Scroll(LONG delta)
{
    const LONG limit = (m_options & SCROLLBAR_END_AT_PAGE) ? m_range - m_page : m_range;
    m_position = std::clamp(m_position + delta, LONG{0}, limit);
    PositionToPixel();
}

void CScrollBarForm::MoveThumb(LONG delta)
{
    m_thumbOffset = std::clamp(m_thumbOffset + delta, LONG{0}, m_movable);
    PixelToPosition();
}

void CScrollBarForm::SetThumbLength(LONG length)
{
    const ScrollRect& track = m_layout[2];
    const LONG trackLength = Vertical() ? track.height : track.width;
    // A fixed thumb takes the length itself, another one takes it as its minimum. The inner max
    // keeps the clamp bounds in order when the track has no length.
    if (m_options & SCROLLBAR_FIXED_THUMB)
        m_thumbLength = std::clamp(length, LONG{0}, trackLength);
    else
        m_minThumb = std::clamp(length, LONG{1}, std::max(LONG{1}, trackLength));
    ComputeThumb();
}

void CScrollBarForm::SetTrackRect(const RECT& rect)
{
    m_layout[2] = {rect.left, rect.top, std::max(LONG{0}, rect.right - rect.left), std::max(LONG{0}, rect.bottom - rect.top)};
    ComputeThumb();
}

bool CScrollBarForm::SetPartRect(UINT layout, const ScrollRect* rect)
{
    if (!rect || layout >= SCROLLBAR_LAYOUT_COUNT) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return false;
    }
    // Stored alone; the arrows' hit rectangles keep their old place until UpdateLayout runs.
    m_layout[layout] = {rect->x, rect->y, std::max(LONG{0}, rect->width), std::max(LONG{0}, rect->height)};
    return true;
}

bool CScrollBarForm::GetPartRect(UINT layout, ScrollRect* rect) const
{
    if (!rect || layout >= SCROLLBAR_LAYOUT_COUNT) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return false;
    }
    *rect = m_layout[layout];
    return true;
}

void CScrollBarForm::UpdateLayout()
{
    ComputeThumb();
    const LONG sx = m_item->ScreenX();
    const LONG sy = m_item->ScreenY();
    const ScrollRect& inc = m_layout[1];
    const ScrollRect& dec = m_layout[0];
    m_parts[kIncrement] = {sx + inc.x, sy + inc.y, sx + inc.x + inc.width, sy + inc.y + inc.height};
    m_parts[kDecrement] = {sx + dec.x, sy + dec.y, sx + dec.x + dec.width, sy + dec.y + dec.height};
}

int CScrollBarForm::PartAt(LONG x, LONG y) const
{
    for (int part = 0; part < SCROLLBAR_PART_COUNT; ++part) {
        if (!PtInRect(&m_parts[part], POINT{x, y}))
            continue;
        // The page areas then act as the thumb, so a press there drags instead of paging.
        if ((m_options & SCROLLBAR_TRACK_GRABS) && (part == kPageForward || part == kPageBack))
            return kThumb;
        return part;
    }
    return SCROLLBAR_NO_PART;
}

bool CScrollBarForm::NearTrack(LONG x, LONG y) const
{
    const ScrollRect& track = m_layout[2];
    const LONG left = m_item->ScreenX() + track.x;
    const LONG top = m_item->ScreenY() + track.y;
    return x >= left - kDragTolerance && x < left + track.width + kDragTolerance && y >= top - kDragTolerance &&
           y < top + track.height + kDragTolerance;
}

void CScrollBarForm::ScrollNotifying(LONG delta)
{
    const LONG before = m_position;
    Scroll(delta);
    if (m_position != before)
        Notify(NT_POSITION_CHANGED, m_position, 0);
}

void CScrollBarForm::Drag(LONG x, LONG y)
{
    const LONG before = m_thumbOffset;
    // Measured from the press, not from the last event, so overshoot past an end does not add up:
    // a start offset of 40 and 30 pixels of travel give 70 whatever came between.
    m_thumbOffset = std::clamp(m_dragStartOffset + Along(x, y) - Along(m_anchorX, m_anchorY), LONG{0}, m_movable);
    PixelToPosition();
    // Moves the thumb to the exact pixel of the rounded position: with span 90 and 180 movable
    // pixels, offset 91 becomes position 46 and the thumb goes to 92.
    if (m_options & SCROLLBAR_SNAP)
        PositionToPixel();
    if (m_thumbOffset != before)
        Notify(NT_POSITION_CHANGED, m_position, 0);
}

void CScrollBarForm::BecomeActive(int part)
{
    if (IsPart(part)) {
        Notify(NT_PART_ACTIVE, part, 1);
        m_active = part;
        SetState(2);
    } else {
        m_active = -1;
        SetState(1);
    }
}

void CScrollBarForm::PointerHover()
{
    if (m_underPointer == m_active)
        return;
    if (IsPart(m_active))
        Notify(NT_PART_INACTIVE, m_active, 1);
    BecomeActive(m_underPointer);
}

void CScrollBarForm::PointerLeaveTest()
{
    if (m_underPointer != m_active) {
        Notify(NT_PART_LEFT, m_active, 1);
        SetState(4);
    }
}

void CScrollBarForm::PointerReturnTest()
{
    if (m_underPointer == m_active) {
        Notify(NT_PART_PRESSED, m_active, 1);
        SetState(3);
    }
}

void CScrollBarForm::PointerDrag()
{
    if (NearTrack(m_lastX, m_lastY)) {
        Drag(m_lastX, m_lastY);
        return;
    }
    // Too far from the track the drag is taken back: the thumb returns to where the press found
    // it, until PointerDragReturn resumes from the same anchor.
    m_thumbOffset = std::clamp(m_dragStartOffset, LONG{0}, m_movable);
    PixelToPosition();
    Notify(NT_PART_LEFT, m_active, 1);
    Notify(NT_POSITION_CHANGED, m_position, 0);
    SetState(6);
}

void CScrollBarForm::PointerDragReturn()
{
    if (!NearTrack(m_lastX, m_lastY))
        return;
    Notify(NT_PART_PRESSED, m_active, 1);
    Drag(m_lastX, m_lastY);
    SetState(5);
}

// A first press comes in with repeat false and reads the pressed bits alone; state 7 calls again
// with repeat true to follow the held key. Back wins over forward when both are set.
bool CScrollBarForm::KeyScroll(const ItemInputInfo& input, bool repeat)
{
    const DWORD bits = repeat ? input.pressed | input.repeated : input.pressed;
    const DWORD back = Vertical() ? INPUT_SELECT_UP : INPUT_SELECT_LEFT;
    const DWORD forward = Vertical() ? INPUT_SELECT_DOWN : INPUT_SELECT_RIGHT;
    LONG delta = 0;
    int part = 0;
    if (bits & back) {
        delta = -1;
        part = kDecrement;
    } else if (bits & forward) {
        delta = 1;
        part = kIncrement;
    } else {
        return false;
    }
    if (input.held & INPUT_DECIDE)
        delta *= m_page;
    if (part != m_active) {
        if (IsPart(m_active))
            Notify(NT_PART_INACTIVE, m_active, 0);
        m_active = part;
        Notify(NT_PART_PRESSED, part, 0);
    } else if (!repeat) {
        // InputKeys leaves the arrow in m_active at release, so a new press of the same key
        // arrives here.
        Notify(NT_PART_PRESSED, part, 0);
    }
    ScrollNotifying(delta);
    SetState(7);
    m_item->SetCapture();
    return true;
}

LONG CScrollBarForm::PressDelta(const ItemInputInfo& input) const
{
    const bool byPage = (input.held & INPUT_DECIDE) != 0;
    switch (m_active) {
    case kIncrement:
        return byPage ? m_page : 1;
    case kDecrement:
        return byPage ? -m_page : -1;
    case kPageForward:
        return m_page;
    default:
        return -m_page;
    }
}

bool CScrollBarForm::InputFocused(const ItemInputInfo& input)
{
    return KeyScroll(input, false);
}

bool CScrollBarForm::InputActive(const ItemInputInfo& input)
{
    if (KeyScroll(input, false))
        return true;
    // Reads held, not pressed, so a button that was already down when the pointer reached the part
    // presses it too.
    if (!(input.held & INPUT_LEFT_CLICK))
        return false;
    if (!IsPart(m_active)) {
        SetState(1);
        return false;
    }
    if (m_active == kThumb) {
        Notify(NT_PART_PRESSED, kThumb, 1);
        m_dragStartOffset = m_thumbOffset;
        if (m_options & SCROLLBAR_TRACK_GRABS) {
            // Anchoring at the thumb's centre makes the drag bring that centre under the pointer
            // at once, as far as the track allows: thumb 26 to 46, pointer at 60, shift 24. The
            // other branch anchors at the pointer, which keeps the point where the thumb was
            // gripped.
            const RECT& thumb = m_parts[kThumb];
            m_anchorX = thumb.left + (thumb.right - thumb.left) / 2;
            m_anchorY = thumb.top + (thumb.bottom - thumb.top) / 2;
            Drag(m_lastX, m_lastY);
        } else {
            m_anchorX = m_lastX;
            m_anchorY = m_lastY;
            MoveThumb(0);
            Notify(NT_POSITION_CHANGED, m_position, 0);
        }
        m_item->SetCapture();
        SetState(5);
        return true;
    }
    Notify(NT_PART_PRESSED, m_active, 1);
    ScrollNotifying(PressDelta(input));
    m_item->SetCapture();
    SetState(3);
    return true;
}

// Ends a press or drag and settles on the part under the pointer: the pressed one stays active in
// state 2, another goes through BecomeActive, and no part leads to state 1.
void CScrollBarForm::ReleaseSequence()
{
    if (m_underPointer != m_active)
        Notify(NT_PART_INACTIVE, m_active, 1);
    m_item->ReleaseCapture();
    m_item->RequestHoverCheck();
    if (m_underPointer != m_active) {
        if (IsPart(m_active))
            Notify(NT_PART_INACTIVE, m_active, 1);
        BecomeActive(m_underPointer);
    } else {
        Notify(NT_PART_ACTIVE, m_active, 1);
        SetState(2);
    }
}

bool CScrollBarForm::InputPressed(const ItemInputInfo& input)
{
    if (input.held & INPUT_LEFT_CLICK) {
        if (input.repeated & INPUT_LEFT_CLICK)
            ScrollNotifying(PressDelta(input));
        return true;
    }
    ReleaseSequence();
    return true;
}

bool CScrollBarForm::InputPressedOutside(const ItemInputInfo& input)
{
    if (input.held & INPUT_LEFT_CLICK)
        return true;
    Notify(NT_PART_INACTIVE, m_active, 1);
    m_item->ReleaseCapture();
    m_item->RequestHoverCheck();
    if (m_underPointer != m_active) {
        Notify(NT_PART_INACTIVE, m_active, 1);
        BecomeActive(m_underPointer);
    }
    return true;
}

bool CScrollBarForm::InputDragging(const ItemInputInfo& input)
{
    if (input.held & INPUT_LEFT_CLICK)
        return true;
    // The thumb moves from the pointer's pixel to that of the rounded position, and code 19 goes
    // out even if nothing moved, which gives the parent the final position.
    m_position = std::clamp(m_position, LONG{0}, m_range);
    PositionToPixel();
    Notify(NT_POSITION_CHANGED, m_position, 0);
    ReleaseSequence();
    return true;
}

// PointerDrag has already put the position back and reported it, so the release sends no code 19.
bool CScrollBarForm::InputDraggingFar(const ItemInputInfo& input)
{
    if (!(input.held & INPUT_LEFT_CLICK))
        ReleaseSequence();
    return true;
}

bool CScrollBarForm::InputKeys(const ItemInputInfo& input)
{
    if (KeyScroll(input, true))
        return true;
    // Releasing the decide button alone does not end the scroll; both keys of the axis have to be
    // up.
    const DWORD axis = Vertical() ? INPUT_SELECT_UP | INPUT_SELECT_DOWN : INPUT_SELECT_LEFT | INPUT_SELECT_RIGHT;
    if (!(input.held & axis)) {
        Notify(NT_PART_INACTIVE, m_active, 0);
        m_item->ReleaseCapture();
        m_underPointer = SCROLLBAR_NO_PART;
        SetState(2);
    }
    return true;
}

DWORD CScrollBarForm::Procedure(UINT event, void* parameter)
{
    switch (event) {
    case EV_POINTER: {
        const ItemMouseInfo& mouse = *static_cast<const ItemMouseInfo*>(parameter);
        m_underPointer = PartAt(mouse.x, mouse.y);
        m_lastX = mouse.x;
        m_lastY = mouse.y;
        (this->*m_handlers.pointer)();
        return 0;
    }
    case EV_WHEEL: {
        if (!m_handlers.wheel)
            break;
        const ItemWheelInfo& wheel = *static_cast<const ItemWheelInfo*>(parameter);
        // Positive notches lead towards the start: one notch with 3 lines scrolls by -3.
        ScrollNotifying(-(wheel.notches * static_cast<LONG>(wheel.lines)));
        return 0;
    }
    case EV_INPUT:
        if ((this->*m_handlers.input)(*static_cast<const ItemInputInfo*>(parameter)))
            return 0;
        break;
    case EV_FOCUS_ARRIVING:
        m_active = -1;
        m_underPointer = SCROLLBAR_NO_PART;
        SetState(1);
        Notify(static_cast<const ItemFocusInfo*>(parameter)->byPointer ? NT_FOCUS_BY_POINTER : NT_FOCUS_OTHERWISE,
               0, 0);
        return 0;
    case EV_FOCUS_LEAVING:
        if (IsPart(m_active))
            Notify(NT_PART_INACTIVE, m_active, 1);
        m_active = -1;
        m_underPointer = SCROLLBAR_NO_PART;
        SetState(1);
        Notify(NT_FOCUS_LOST, 0, 0);
        return 0;
    case EV_HIT_TEST:
        if (!(m_options & SCROLLBAR_HIT_PARTS))
            break;
        {
            const ItemPoint& point = *static_cast<const ItemPoint*>(parameter);
            for (const RECT& rect : m_parts)
                if (PtInRect(&rect, POINT{point.x, point.y}))
                    return 1;
        }
        return 0;
    default:
        break;
    }
    return DefItemProc(m_item, event, parameter, this);
}

DWORD ScrollBarProc(CItem* item, UINT event, void* parameter, void* userData)
{
    return FormProc<CScrollBarForm>(item, event, parameter, userData, [item, parameter]() -> CScrollBarForm* {
        const ScrollBarCreateInfo* const info = static_cast<const ScrollBarCreateInfo*>(parameter);
        if (!item || !info || info->arrowSize < 0 || info->thumbLength < 0) {
            ReportError(SRC_LOC, E_INVALIDARG);
            return nullptr;
        }
        CScrollBarForm* const created = new (std::nothrow) CScrollBarForm(item, *info);
        if (!created)
            ReportError(SRC_LOC, E_OUTOFMEMORY);
        return created;
    });
}

bool SetScrollRange(CScrollBarForm* form, const ScrollRange* range)
{
    if (!form || !range || range->step <= 0) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return false;
    }
    // Counts whole steps: 0 to 103 by 5 gives 20, the remainder being dropped. The page is in
    // steps too and has to come second, because SetPage clamps it to the current range.
    form->SetRange((range->max - range->min) / range->step);
    form->SetPage(range->page);
    return true;
}

bool SetScrollPosFromValue(CScrollBarForm* form, const ScrollRange* range, LONG value)
{
    if (!form || !range || range->step <= 0) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return false;
    }
    // Values outside the range go to its ends; inside they round down to a step: 47 with minimum
    // 10 and step 5 is 37 / 5 = 7.
    form->SetPosition(value < range->min ? 0 : (std::min(value, range->max) - range->min) / range->step);
    return true;
}

LONG GetValueFromScroll(const CScrollBarForm* form, const ScrollRange* range)
{
    if (!form || !range || range->step <= 0) {
        ReportError(SRC_LOC, E_INVALIDARG);
        return 0;
    }
    // The share of position in range is scaled to the steps of the value range, since SetRange
    // caps the form at 30000: with 60000 steps, position 15000 of 30000 gives step 30000.
    // Multiplying before dividing by the range keeps the fraction.
    const long long steps = static_cast<long long>(range->max - range->min) / range->step * form->Position() /
                            form->Range();
    return static_cast<LONG>(steps * range->step + range->min);
}

}  // namespace GsUIF
