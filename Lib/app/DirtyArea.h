#pragma once
// The part of the screen that must be redrawn, kept as non-overlapping
// rectangles; each added rectangle is merged with those already held.

#include <functional>

#include "Lib/app/LinkList.h"
#include "Platform/Win32Types.h"

class CDirtyArea {
public:
    // Orders nothing: every insertion goes first.
    template <class T>
    struct alway {
        bool operator()(const T&, const T&) const { return true; }
    };

    CDirtyArea();
    virtual ~CDirtyArea();
    CDirtyArea(const CDirtyArea&) = delete;
    CDirtyArea& operator=(const CDirtyArea&) = delete;

    // ownNodes also bounds the rectangles that GetRects hands out; sharedNodes
    // sizes the scratch pool that all areas share.
    bool Init(UINT ownNodes, UINT sharedNodes);
    // Takes the screen size and marks the whole screen dirty.
    bool Reset(const SIZE* size);
    // Nothing is dirty.
    void Clear();
    // Null marks the whole screen dirty.
    bool AddRect(const RECT* rect);
    // Copies the rectangles in ascending order of top into an array of ownNodes
    // entries and returns their number; 0 while the whole screen is dirty.
    UINT GetRects(RECT* rects) const;
    void Release();

    const RECT& Bounds() const { return m_bounds; }
    bool IsWhole() const { return m_whole; }

private:
    using RectList = CLinkList<LONG, RECT, std::less<LONG>>;

    // Merges the pieces waiting in the scratch list; false when a node could not be had.
    bool Merge();
    void JoinAndLimit();
    void SetWhole();
    void ReleaseShared();

    RectList m_rects;
    LONG m_width = 0;
    LONG m_height = 0;
    RECT m_bounds{};
    bool m_whole = false;
    bool m_shared = false;
};
