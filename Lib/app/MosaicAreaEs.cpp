#include "Lib/app/MosaicAreaEs.h"

#include <new>

#include "Lib/app/Report.h"

namespace {

constexpr int MOSAIC_OK = 0;
constexpr int MOSAIC_NO_MEMORY = 2;
constexpr int MOSAIC_BAD_ARGUMENT = 3;
constexpr int MOSAIC_NOT_CREATED = 11;

RECT BoundsOf(const EsMosaicAreaRecord& area)
{
    return RECT{area.x - area.radius, area.y - area.radius, area.x + area.radius, area.y + area.radius};
}

bool Meets(const RECT& a, const RECT& b)
{
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

int Failed(const SourceLocation& where, int code)
{
    ReportMessage(where, REPORT_ERROR, "error");
    return code;
}

}  // namespace

int CEsMosaicArea::Create(UINT poolCount, LONG width, LONG height)
{
    if (width < 0 || height < 0)
        return Failed(SRC_LOC, MOSAIC_BAD_ARGUMENT);
    m_areas.clear();
    try {
        m_areas.reserve(poolCount);
    } catch (const std::bad_alloc&) {
        m_created = false;
        return Failed(SRC_LOC, MOSAIC_NO_MEMORY);
    }
    m_width = width;
    m_height = height;
    m_created = true;
    return MOSAIC_OK;
}

int CEsMosaicArea::Add(const EsMosaicAreaRecord* area)
{
    if (!area)
        return Failed(SRC_LOC, MOSAIC_BAD_ARGUMENT);
    if (!m_created)
        return Failed(SRC_LOC, MOSAIC_NOT_CREATED);
    const RECT bounds = BoundsOf(*area);
    if (bounds.right <= 0 || bounds.left > m_width || bounds.bottom <= 0 || bounds.top > m_height)
        return MOSAIC_OK;
    try {
        m_areas.push_back(*area);
    } catch (const std::bad_alloc&) {
        return Failed(SRC_LOC, MOSAIC_NO_MEMORY);
    }
    return MOSAIC_OK;
}

void CEsMosaicArea::Clear()
{
    m_areas.clear();
}

int CEsMosaicArea::CopyFrom(const CEsMosaicArea* source, const RECT* clip)
{
    if (!source || source == this)
        return Failed(SRC_LOC, MOSAIC_BAD_ARGUMENT);
    if (!source->m_created)
        return Failed(SRC_LOC, MOSAIC_NOT_CREATED);
    Clear();
    for (const EsMosaicAreaRecord& area : source->m_areas) {
        if (clip && !Meets(BoundsOf(area), *clip))
            continue;
        const int code = Add(&area);
        if (code != MOSAIC_OK)
            return Failed(SRC_LOC, code);
    }
    return MOSAIC_OK;
}
