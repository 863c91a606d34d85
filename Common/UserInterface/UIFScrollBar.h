#pragma once
// The form "ScrollBar": two arrows, a track and a thumb over a range of
// positions, scrolled by arrow clicks with their repeat, paging, thumb drags,
// the wheel and the select keys. The parent hears the active part and every
// position change (event 9, codes 15 to 19) and draws the bar from the
// rectangles kept here.

#include "Common/UserInterface/UIFItem.h"

namespace GsUIF {

constexpr DWORD SCROLLBAR_FIXED_THUMB = 0x1;
constexpr DWORD SCROLLBAR_VERTICAL = 0x2;
constexpr DWORD SCROLLBAR_END_AT_PAGE = 0x4;
constexpr DWORD SCROLLBAR_TRACK_GRABS = 0x8;
constexpr DWORD SCROLLBAR_SNAP = 0x10;
constexpr DWORD SCROLLBAR_HIT_PARTS = 0x100;

// Parts: 0 increment arrow, 1 decrement arrow, 2 thumb, 3 page forward, 4 page back.
constexpr int SCROLLBAR_PART_COUNT = 5;
constexpr int SCROLLBAR_NO_PART = 5;
constexpr UINT SCROLLBAR_LAYOUT_COUNT = 3;

struct ScrollBarCreateInfo {
    DWORD options;
    LONG arrowSize;
    LONG thumbLength;
};

struct ScrollRect {
    LONG x;
    LONG y;
    LONG width;
    LONG height;
};

class CScrollBarForm {
public:
    CScrollBarForm(CItem* item, const ScrollBarCreateInfo& info);
    virtual ~CScrollBarForm() = default;

    void SetRange(LONG range);
    void SetPage(LONG page);
    void SetPosition(LONG position);
    void SetThumbLength(LONG length);
    void SetTrackRect(const RECT& rect);
    // Layouts: 0 the decrement arrow, 1 the increment arrow, 2 the track.
    bool SetPartRect(UINT layout, const ScrollRect* rect);
    bool GetPartRect(UINT layout, ScrollRect* rect) const;
    void UpdateLayout();

    LONG Position() const { return m_position; }
    LONG Range() const { return m_range; }
    LONG Page() const { return m_page; }
    LONG ThumbOffset() const { return m_thumbOffset; }
    LONG ThumbLength() const { return m_thumbLength; }
    const RECT& PartRect(int part) const { return m_parts[part]; }

    DWORD Procedure(UINT event, void* parameter);

private:
    void SetState(UINT state);
    void Notify(DWORD code, UINT_PTR value, BYTE flag) { m_item->Notify(code, value, flag); }
    bool Vertical() const { return (m_options & SCROLLBAR_VERTICAL) != 0; }
    LONG Along(LONG x, LONG y) const { return Vertical() ? y : x; }
    bool IsPart(int part) const { return part >= 0 && part < SCROLLBAR_PART_COUNT; }

    void ComputeThumb();
    void PositionToPixel();
    void PixelToPosition();
    void UpdateThumbRects();
    LONG Span() const;
    void Scroll(LONG delta);
    void MoveThumb(LONG delta);
    void ScrollNotifying(LONG delta);
    void Drag(LONG x, LONG y);
    bool NearTrack(LONG x, LONG y) const;
    int PartAt(LONG x, LONG y) const;
    LONG PressDelta(const ItemInputInfo& input) const;
    void BecomeActive(int part);

    void PointerNone() {}
    void PointerHover();
    void PointerLeaveTest();
    void PointerReturnTest();
    void PointerDrag();
    void PointerDragReturn();

    bool KeyScroll(const ItemInputInfo& input, bool repeat);
    void ReleaseSequence();
    bool InputNone(const ItemInputInfo&) { return true; }
    bool InputFocused(const ItemInputInfo& input);
    bool InputActive(const ItemInputInfo& input);
    bool InputPressed(const ItemInputInfo& input);
    bool InputPressedOutside(const ItemInputInfo& input);
    bool InputDragging(const ItemInputInfo& input);
    bool InputDraggingFar(const ItemInputInfo& input);
    bool InputKeys(const ItemInputInfo& input);

    CItem* m_item;
    DWORD m_options;
    int m_underPointer = SCROLLBAR_NO_PART;
    int m_active = -1;
    LONG m_range = 1;
    LONG m_page = 1;
    LONG m_position = 0;
    LONG m_movable = 0;
    LONG m_thumbLength = 0;
    LONG m_thumbOffset = 0;
    LONG m_minThumb = 1;
    ScrollRect m_layout[SCROLLBAR_LAYOUT_COUNT] = {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}};
    UINT m_state = 0;
    FormState<CScrollBarForm> m_handlers{};
    RECT m_parts[SCROLLBAR_PART_COUNT] = {};
    LONG m_lastX = 0;
    LONG m_lastY = 0;
    LONG m_anchorX = 0;
    LONG m_anchorY = 0;
    LONG m_dragStartOffset = 0;
};

DWORD ScrollBarProc(CItem* item, UINT event, void* parameter, void* userData);

// A range of values {min, max, step, page} shown on a scroll bar.
struct ScrollRange {
    LONG min;
    LONG max;
    LONG step;
    LONG page;
};

bool SetScrollRange(CScrollBarForm* form, const ScrollRange* range);
bool SetScrollPosFromValue(CScrollBarForm* form, const ScrollRange* range, LONG value);
LONG GetValueFromScroll(const CScrollBarForm* form, const ScrollRange* range);

}  // namespace GsUIF
