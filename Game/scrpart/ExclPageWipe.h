#pragma once
// Two page quads that turn one page into the next by a wipe from left to
// right: quad 0 shows the current or new page, uncovered from the left while
// quad 1, the page replaced, is cut away from the left. Each page is a
// drawable copy of a loaded picture, so a turn reads nothing from disk.

#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuSquareRender.h"
#include "Game/tsubomiutility/TsuTexture.h"

struct SquareRenderParam;
struct TsuLoadEntry;

constexpr LONG EXCL_PAGE_WIPE_MS = 600;

class CExclPageWipe {
public:
    CExclPageWipe() = default;
    ~CExclPageWipe();
    CExclPageWipe(const CExclPageWipe&) = delete;
    CExclPageWipe& operator=(const CExclPageWipe&) = delete;

    // Page one on quad 0, shown, and page two (or none) on quad 1, hidden.
    void ShowFirst(const TsuLoadEntry* first, const TsuLoadEntry* second);
    // The new page on quad 0 from its left edge, the old one on quad 1 whole; both shown.
    void Start(const TsuLoadEntry* newPage, const TsuLoadEntry* oldPage);
    // 1 while the wipe runs; at its end quad 1 is hidden.
    int Step(LONG elapsed);
    // Each shown page at the offset, moved right by its source's left edge.
    void Draw(const SquareRenderParam& group, POINT offset);
    void Release();

    CTsuTLSquareRender pages[2];
    SIZE sizes[2] = {};
    SLGRamp wipes[2] = {};

private:
    // A page that did not load or cannot be copied leaves its quad empty.
    void Put(int quad, const TsuLoadEntry* entry);

    TsuTextureSlot m_copies[2];
};
