#pragma once
// A run-time set of mosaic areas: the circles of a frame or a picture that a
// capture must conceal. The set keeps room for its pool of areas, so that
// clearing and refilling it every frame allocates nothing.

#include <vector>

#include "Platform/Win32Types.h"

struct EsMosaicAreaRecord {
    BYTE kind;  // 0: in use for concealment
    LONG x;     // centre, screen pixels
    LONG y;
    LONG radius;
};

class CEsMosaicArea {
public:
    CEsMosaicArea() = default;
    virtual ~CEsMosaicArea() = default;
    CEsMosaicArea(const CEsMosaicArea&) = delete;
    CEsMosaicArea& operator=(const CEsMosaicArea&) = delete;

    // Empties the set and sets its pool and bounds: 0, 3 for a negative size, 2 out of memory.
    int Create(UINT poolCount, LONG width, LONG height);
    // Appends an area; one wholly outside the bounds is dropped (still 0).
    // 3 for a null area, 11 for a set that was never created.
    int Add(const EsMosaicAreaRecord* area);
    // Removes every area; the set stays usable.
    void Clear();
    // Replaces the areas with those of the source that meet the clip (all when null).
    // 3 for a null source or this set itself, 11 for a source never created.
    int CopyFrom(const CEsMosaicArea* source, const RECT* clip);

    bool IsCreated() const { return m_created; }
    const std::vector<EsMosaicAreaRecord>& Areas() const { return m_areas; }

private:
    bool m_created = false;
    LONG m_width = 0;
    LONG m_height = 0;
    std::vector<EsMosaicAreaRecord> m_areas;
};
