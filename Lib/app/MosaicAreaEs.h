#pragma once
// A run-time set of mosaic areas: those of a display object's picture, or of a frame that a
// capture must conceal. Cleared nodes go back to a pool of free ones, so a set refilled every
// frame allocates nothing while the pool covers the frame's areas.

#include <list>

#include "Lib/app/MosaicArea.h"
#include "Platform/Win32Types.h"

struct EsMosaicAreaRecord {
    BYTE kind;
    LONG x;       // centre (kind 0) or left (kind 1)
    LONG y;
    LONG width;   // half width (kind 0) or width (kind 1)
    LONG height;
    float rotation;  // radians
};

class CEsMosaicArea {
public:
    using const_iterator = std::list<EsMosaicAreaRecord>::const_iterator;

    CEsMosaicArea() = default;
    virtual ~CEsMosaicArea() = default;
    CEsMosaicArea(const CEsMosaicArea&) = delete;
    CEsMosaicArea& operator=(const CEsMosaicArea&) = delete;

    // Rebuilds the set with poolCount free nodes and its bounds: 3 for a negative size, 2 out of memory.
    int Create(UINT poolCount, LONG width, LONG height);
    // Appends an area; one wholly outside the bounds is dropped (still 0).
    // 3 for a null area, 11 for a set not created.
    int Add(const EsMosaicAreaRecord* area);
    // The pool takes back nodes up to its capacity; the rest are freed.
    void Clear();
    void Release();
    int SetBounds(LONG width, LONG height);
    // Replace the areas with those of the source that are not outside the clip (all when null).
    int SetFromMosaicArea(const CMosaicArea* source, const RECT* clip);
    // 3 for this set itself or null, 11 for a source not created.
    int CopyFrom(const CEsMosaicArea* source, const RECT* clip);

    bool IsCreated() const { return m_created; }
    bool IsEmpty() const { return m_areas.empty(); }
    size_t Count() const { return m_areas.size(); }
    size_t PooledCount() const { return m_pool.size(); }
    const_iterator begin() const { return m_areas.begin(); }
    const_iterator end() const { return m_areas.end(); }

private:
    // Clear, then Add each area not outside the clip; the first failing Add ends it.
    template <class Range, class ToArea>
    int Refill(const Range& areas, const RECT* clip, const ToArea& toArea);

    bool m_created = false;
    std::list<EsMosaicAreaRecord> m_areas;
    std::list<EsMosaicAreaRecord> m_pool;
    size_t m_poolCapacity = 0;
    LONG m_width = 0;
    LONG m_height = 0;
};

// Append the kind-0 areas of source to dest, moved by (dx, dy), skipping those outside the clip.
bool AppendMovedMosaicAreas(CEsMosaicArea* dest, const CEsMosaicArea* source, const RECT* clip, LONG dx, LONG dy);
// The same, moved, scaled and rotated about the pivot as a sprite is drawn; half sizes grow
// by the larger scale.
bool AppendTransformedMosaicAreas(CEsMosaicArea* dest, const CEsMosaicArea* source, const RECT* clip, LONG dx,
                                  LONG dy, float pivotX, float pivotY, float scaleX, float scaleY, float rotation);
