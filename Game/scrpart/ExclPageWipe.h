#pragma once
// Two page quads that turn one page into the next by a wipe from left to
// right: quad 0 shows the current or new page, uncovered from the left while
// quad 1, the page replaced, is cut away from the left. A page is a picture
// the owner holds, or a drawable copy of a loaded one that the wipe keeps,
// so that a turn reads nothing from disk.

#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuSquareRender.h"
#include "Game/tsubomiutility/TsuTexture.h"

class CTexture;
struct SquareRenderParam;
struct TsuLoadEntry;

constexpr LONG EXCL_PAGE_WIPE_MS = 600;

class CExclPageWipe {
public:
    CExclPageWipe() = default;
    ~CExclPageWipe();
    CExclPageWipe(const CExclPageWipe&) = delete;
    CExclPageWipe& operator=(const CExclPageWipe&) = delete;

    // The owner's picture (or none) on the quad with its whole source.
    void SetPage(int quad, CTexture* texture, SIZE size);
    // Copies of pages one and two (or none): quad 0 shown, quad 1 hidden.
    void ShowFirst(const TsuLoadEntry* first, const TsuLoadEntry* second);
    // Copies of the new page and the old one, then Begin.
    void Start(const TsuLoadEntry* newPage, const TsuLoadEntry* oldPage);
    // The pictures on the quads: the new page from its left edge, the old one whole; both shown.
    void Begin();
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
    void CopyPage(int quad, const TsuLoadEntry* entry);

    TsuTextureSlot m_copies[2];
};
