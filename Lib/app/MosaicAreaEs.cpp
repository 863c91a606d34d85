/*
 * Holds lists of mosaic area records and recycles their list nodes: Add moves a node from m_pool
 * to m_areas, and Clear moves nodes back up to m_poolCapacity. A set takes areas only after a
 * successful Create. Refills and the two append functions build a record, skip it when it lies
 * outside the caller's clip, then hand it to Add, which tests it against the set's own bounds. A
 * failing Add stops the pass, and the areas added before it stay.
 */
#include "Lib/app/MosaicAreaEs.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>

#include "Lib/app/Report.h"

namespace {

RECT AreaRect(const EsMosaicAreaRecord& area)
{
    return MosaicAreaRect(area.kind, area.x, area.y, area.width, area.height);
}

// The edges count differently: with a clip from 0 to 100, an area whose left is 100 is outside,
// while one whose right is 0 still counts as inside. A null clip excludes nothing.
bool IsOutside(const EsMosaicAreaRecord& area, const RECT* const clip)
{
    if (!clip)
        return false;
    const RECT rect = AreaRect(area);
    return rect.left >= clip->right || rect.right < clip->left || rect.top >= clip->bottom ||
           rect.bottom < clip->top;
}

// Truncated toward zero; values beyond the LONG range (or NaN) stop at its ends.
LONG TruncateLong(const double value)
{
    // The negated test also catches NaN, which fails every ordered comparison, so it never reaches
    // the cast below, undefined for values a LONG can't hold.
    if (!(value > std::numeric_limits<LONG>::min()))
        return std::numeric_limits<LONG>::min();
    if (value >= std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(value);
}

// Adds each kind-0 area of source to dest as `place` moves it.
template <class Place>
bool AppendCentredAreas(CEsMosaicArea* const dest, const CEsMosaicArea* const source, const RECT* const clip,
                        const Place& place)
{
    if (!dest || !source)
        return ReportError(SRC_LOC, false);
    for (const EsMosaicAreaRecord& area : *source) {
        if (area.kind != MOSAIC_KIND_CENTRED)
            continue;
        // The clip is tested on the placed record, so an area that starts outside it can still be
        // moved in.
        const EsMosaicAreaRecord placed = place(area);
        if (IsOutside(placed, clip))
            continue;
        if (dest->Add(&placed) != MOSAIC_OK)
            return ReportError(SRC_LOC, false);
    }
    return true;
}

}  // namespace

int CEsMosaicArea::Create(const UINT poolCount, const LONG width, const LONG height)
{
    if (width < 0 || height < 0)
        return ReportError(SRC_LOC, MOSAIC_E_ARGUMENT);
    // The old contents go only once the sizes are accepted; a failure after this leaves the set
    // not created.
    Release();
    try {
        m_pool.resize(poolCount);
    } catch (const std::bad_alloc&) {
        Release();
        return ReportError(SRC_LOC, MOSAIC_E_OUTOFMEMORY);
    }
    m_poolCapacity = poolCount;
    m_width = width;
    m_height = height;
    m_created = true;
    return MOSAIC_OK;
}

int CEsMosaicArea::Add(const EsMosaicAreaRecord* const area)
{
    if (!area)
        return ReportError(SRC_LOC, MOSAIC_E_ARGUMENT);
    if (!m_created)
        return ReportError(SRC_LOC, MOSAIC_E_NOT_CREATED);
    const RECT rect = AreaRect(*area);
    // An area ending exactly at 0 is dropped, one starting exactly at m_width or m_height is kept.
    if (rect.right <= 0 || rect.left > m_width || rect.bottom <= 0 || rect.top > m_height)
        return MOSAIC_OK;
    if (m_pool.empty()) {
        try {
            m_areas.push_back(*area);
        } catch (const std::bad_alloc&) {
            return ReportError(SRC_LOC, MOSAIC_E_OUTOFMEMORY);
        }
        return MOSAIC_OK;
    }
    // Splicing relinks a free node without allocating, so this path can't run out of memory. The
    // node holds an old record until the next line overwrites it.
    m_areas.splice(m_areas.end(), m_pool, std::prev(m_pool.end()));
    m_areas.back() = *area;
    return MOSAIC_OK;
}

void CEsMosaicArea::Clear()
{
    // With a capacity of 4 and 6 areas added, the pool is empty, room and kept are both 4, and the
    // clear below frees the other 2 nodes.
    const size_t room = m_poolCapacity - std::min(m_poolCapacity, m_pool.size());
    const size_t kept = std::min(room, m_areas.size());
    m_pool.splice(m_pool.end(), m_areas, m_areas.begin(), std::next(m_areas.begin(), static_cast<ptrdiff_t>(kept)));
    m_areas.clear();
}

void CEsMosaicArea::Release()
{
    m_areas.clear();
    m_pool.clear();
    m_poolCapacity = 0;
    m_width = 0;
    m_height = 0;
    m_created = false;
}

int CEsMosaicArea::SetBounds(const LONG width, const LONG height)
{
    if (width < 0 || height < 0)
        return ReportError(SRC_LOC, MOSAIC_E_ARGUMENT);
    // Areas already in the set are not tested again; the new bounds count from the next Add.
    m_width = width;
    m_height = height;
    return MOSAIC_OK;
}

int CEsMosaicArea::SetFromMosaicArea(const CMosaicArea* const source, const RECT* const clip)
{
    if (!source)
        return ReportError(SRC_LOC, MOSAIC_E_ARGUMENT);
    if (!m_created)
        return ReportError(SRC_LOC, MOSAIC_E_NOT_CREATED);
    return Refill(source->Entries(), clip, [](const MosaicAreaEntry& entry) {
        return EsMosaicAreaRecord{entry.kind, entry.values[0], entry.values[1], entry.values[2], entry.values[3], 0.0f};
    });
}

int CEsMosaicArea::CopyFrom(const CEsMosaicArea* const source, const RECT* const clip)
{
    // Refill clears this set before it reads the source, so a copy from itself would find nothing
    // left.
    if (!source || source == this)
        return ReportError(SRC_LOC, MOSAIC_E_ARGUMENT);
    if (!source->m_created)
        return ReportError(SRC_LOC, MOSAIC_E_NOT_CREATED);
    return Refill(source->m_areas, clip, [](const EsMosaicAreaRecord& area) { return area; });
}

template <class Range, class ToArea>
int CEsMosaicArea::Refill(const Range& areas, const RECT* const clip, const ToArea& toArea)
{
    Clear();
    for (const auto& item : areas) {
        const EsMosaicAreaRecord area = toArea(item);
        if (IsOutside(area, clip))
            continue;
        const int code = Add(&area);
        if (code != MOSAIC_OK)
            return ReportError(SRC_LOC, code);
    }
    return MOSAIC_OK;
}

bool AppendMovedMosaicAreas(CEsMosaicArea* const dest, const CEsMosaicArea* const source, const RECT* const clip,
                            const LONG dx, const LONG dy)
{
    return AppendCentredAreas(dest, source, clip, [&](EsMosaicAreaRecord area) {
        area.x = SaturateLong(LONGLONG(area.x) + dx);
        area.y = SaturateLong(LONGLONG(area.y) + dy);
        return area;
    });
}

bool AppendTransformedMosaicAreas(CEsMosaicArea* const dest, const CEsMosaicArea* const source,
                                  const RECT* const clip, const LONG dx, const LONG dy, const float pivotX,
                                  const float pivotY, const float scaleX, const float scaleY, const float rotation)
{
    const float cosine = std::cos(rotation);
    const float sine = std::sin(rotation);
    const float scale = std::max(scaleX, scaleY);
    return AppendCentredAreas(dest, source, clip, [&](EsMosaicAreaRecord area) {
        // Both offsets are taken before area.x changes, since the new y needs the old x too. With
        // pivotX 100, scaleX 2, no rotation and dx 5, an area at x 110 gives c = 20 and ends at 5
        // + 20 + 100 = 125.
        const float c = (static_cast<float>(area.x) - pivotX) * scaleX;
        const float b = (static_cast<float>(area.y) - pivotY) * scaleY;
        // Offset and pivot are truncated separately, so 1.5 and 1.5 add up to 2, not 3.
        area.x = SaturateLong(LONGLONG(dx) + TruncateLong(c * cosine - b * sine) + TruncateLong(pivotX));
        area.y = SaturateLong(LONGLONG(dy) + TruncateLong(b * cosine + c * sine) + TruncateLong(pivotY));
        area.width = TruncateLong(static_cast<float>(area.width) * scale);
        area.height = TruncateLong(static_cast<float>(area.height) * scale);
        area.rotation = rotation + area.rotation;
        return area;
    });
}
