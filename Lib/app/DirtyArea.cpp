/*
 * Tracks the dirty parts of a screen as a list of rectangles that don't overlap, and falls back to
 * the whole screen when nodes run short. AddRect clips a rectangle and puts it on a scratch list
 * shared by every area; Merge works that list off, cutting each rectangle against the held ones
 * into bands, and JoinAndLimit then stacks bands that fit. Init comes first because it supplies
 * the nodes; Reset sets the size used for clipping and starts with everything dirty. Since the
 * scratch list is shared, two areas must not add at the same time.
 */
#include "Lib/app/DirtyArea.h"

#include <algorithm>

#include "Lib/app/Report.h"

namespace {

// Rectangles still to be merged; one list and pool shared by every area.
using ScratchList = CLinkList<LONG, RECT, CDirtyArea::alway<LONG>>;

// Each area counts as one holder at most; when the last lets go, the pool is freed but this object
// stays.
struct SharedScratch {
    ScratchList list;
    UINT holders = 0;
};

// The first area's constructor makes it, so it outlives every area.
SharedScratch& Shared()
{
    static SharedScratch shared;
    return shared;
}

struct Band {
    RECT rect;
    bool fresh;  // holds area of the added rectangle, so it is merged again
};

bool Contains(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Cuts the union of a held and an added rectangle into up to three horizontal
// bands, top to bottom; 0 when they do not interact. Rectangles that touch
// side by side interact, rectangles that touch above and below do not.
UINT SplitUnion(const RECT& held, const RECT& added, Band (&bands)[3])
{
    if (held.top >= added.bottom || added.top >= held.bottom || held.left > added.right ||
        added.left > held.right) {
        return 0;
    }
    // Equal rectangles end here too. The band is not fresh, so nothing goes back to the scratch
    // list and the merging comes to an end.
    if (Contains(held, added)) {
        bands[0] = {held, false};
        return 1;
    }
    if (Contains(added, held)) {
        bands[0] = {added, true};
        return 1;
    }
    // Held {0,0,10,10} and added {5,5,15,15} share rows 5 to 10. The bands are {0,0,10,5} from the
    // held one, {0,5,15,10} across both and {5,10,15,15} from the added one; the last two are
    // fresh.
    const LONG innerTop = std::max(held.top, added.top);
    const LONG innerBottom = std::min(held.bottom, added.bottom);
    UINT count = 0;
    if (held.top != added.top) {
        const bool heldHigher = held.top < added.top;
        const RECT& upper = heldHigher ? held : added;
        bands[count++] = {{upper.left, upper.top, upper.right, innerTop}, !heldHigher};
    }
    bands[count++] = {{std::min(held.left, added.left), innerTop, std::max(held.right, added.right), innerBottom},
                      true};
    if (held.bottom != added.bottom) {
        const bool heldLower = held.bottom > added.bottom;
        const RECT& lower = heldLower ? held : added;
        bands[count++] = {{lower.left, innerBottom, lower.right, lower.bottom}, !heldLower};
    }
    // Only the first band absorbs the bands that continue it straight down.
    Band& first = bands[0];
    // Held {0,0,10,10} with added {0,5,10,20} gives three bands of equal width, which fold back
    // into {0,0,10,20}. That one is fresh because it took in fresh bands.
    UINT kept = 1;
    for (UINT i = 1; i < count; ++i) {
        const Band& band = bands[i];
        if (band.rect.top == first.rect.bottom && band.rect.left == first.rect.left &&
            band.rect.right == first.rect.right) {
            first.rect.bottom = band.rect.bottom;
            first.fresh = first.fresh || band.fresh;
        } else {
            bands[kept++] = band;
        }
    }
    return kept;
}

}  // namespace

CDirtyArea::CDirtyArea()
{
    Shared();
}

CDirtyArea::~CDirtyArea()
{
    Release();
}

bool CDirtyArea::Init(UINT ownNodes, UINT sharedNodes)
{
    m_rects.RemoveAll();
    bool taken = false;
    if (!m_shared) {
        SharedScratch& shared = Shared();
        // A pool in use is rebuilt only when it is too small. This loses no rectangles, because
        // AddRect leaves the scratch list empty between calls.
        if ((shared.holders == 0 || shared.list.PoolCapacity() < sharedNodes) &&
            !shared.list.InitPool(sharedNodes)) {
            return ReportError(SRC_LOC, false);
        }
        ++shared.holders;
        m_shared = true;
        taken = true;
    }
    if (!m_rects.InitPool(ownNodes)) {
        // Gives back only a hold taken by this call; one from an earlier Init stays.
        if (taken) {
            ReleaseShared();
        }
        return ReportError(SRC_LOC, false);
    }
    return true;
}

bool CDirtyArea::Reset(const SIZE* size)
{
    if (size == nullptr || size->cx < 0 || size->cy < 0)
        return ReportError(SRC_LOC, false);
    m_width = size->cx;
    m_height = size->cy;
    m_rects.RemoveAll();
    SetWhole();
    return true;
}

void CDirtyArea::Clear()
{
    m_rects.RemoveAll();
    m_whole = false;
    m_bounds = RECT{};
}

bool CDirtyArea::AddRect(const RECT* rect)
{
    // Null asks for the whole screen, and once everything is dirty a further rectangle adds
    // nothing.
    if (rect == nullptr || m_whole) {
        SetWhole();
        return true;
    }
    const RECT clipped{std::max(rect->left, LONG{0}), std::max(rect->top, LONG{0}), std::min(rect->right, m_width),
                       std::min(rect->bottom, m_height)};
    // Empty, inverted or fully off-screen rectangles count as success and change nothing.
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) {
        return true;
    }
    ScratchList& scratch = Shared().list;
    scratch.RemoveAll();
    if (scratch.Insert(clipped.top, clipped) == nullptr)
        return ReportError(SRC_LOC, false);
    // Without a node for a piece the held rectangles no longer cover what was added.
    if (!Merge()) {
        SetWhole();
    }
    scratch.RemoveAll();
    JoinAndLimit();
    return true;
}

UINT CDirtyArea::GetRects(RECT* rects) const
{
    // Whole and empty both answer 0, so the count alone can't tell them apart.
    if (m_whole) {
        return 0;
    }
    UINT count = 0;
    for (const RectList::Node* node = m_rects.First(); node != m_rects.End(); node = node->Next()) {
        rects[count++] = node->Value();
    }
    return count;
}

void CDirtyArea::Release()
{
    ReleaseShared();
    m_rects.RemoveAll();
}

bool CDirtyArea::Merge()
{
    ScratchList& scratch = Shared().list;
    while (scratch.First() != scratch.End()) {
        ScratchList::Node* const pending = scratch.First();
        const RECT rect = pending->Value();
        m_bounds.left = std::min(m_bounds.left, rect.left);
        m_bounds.top = std::min(m_bounds.top, rect.top);
        m_bounds.right = std::max(m_bounds.right, rect.right);
        m_bounds.bottom = std::max(m_bounds.bottom, rect.bottom);
        Band bands[3];
        UINT count = 0;
        RectList::Node* held = m_rects.First();
        // Stops at the first held rectangle that interacts; its bands stay in the array for the
        // code below.
        while (held != m_rects.End() && (count = SplitUnion(held->Value(), rect, bands)) == 0) {
            held = held->Next();
        }
        // The rectangle was copied above, so its node can go back now and serve one of the inserts
        // that follow.
        scratch.Recycle(pending);
        if (count == 0) {
            if (m_rects.Insert(rect.top, rect) == nullptr) {
                return false;
            }
            continue;
        }
        m_rects.Recycle(held);
        for (UINT i = 0; i < count; ++i) {
            const RECT& band = bands[i].rect;
            // Fresh bands may reach other held rectangles and must be tried again. The rest are
            // parts of a rectangle that was already clear of the others, so they go straight back.
            const bool placed = bands[i].fresh ? scratch.Insert(band.top, band) != nullptr
                                               : m_rects.Insert(band.top, band) != nullptr;
            if (!placed) {
                return false;
            }
        }
    }
    return true;
}

void CDirtyArea::JoinAndLimit()
{
    UINT count = 0;
    for (RectList::Node* upper = m_rects.First(); upper != m_rects.End(); upper = upper->Next()) {
        ++count;
        RECT& joined = upper->Value();
        RectList::Node* lower = upper->Next();
        // The early stop relies on the list running by ascending top. A join moves joined.bottom
        // down, so the next pass tests against the new edge and a whole stack folds into one.
        while (lower != m_rects.End() && lower->Value().top <= joined.bottom) {
            RectList::Node* const next = lower->Next();
            const RECT& below = lower->Value();
            if (below.top == joined.bottom && below.left == joined.left && below.right == joined.right) {
                joined.bottom = below.bottom;
                m_rects.Recycle(lower);
            }
            lower = next;
        }
    }
    const bool coversScreen = count == 1 && Contains(m_rects.First()->Value(), RECT{0, 0, m_width, m_height});
    // GetRects fills an array of the pool's size, so a longer list stands for the whole screen.
    if (coversScreen || m_rects.FreeCount() == 0 || count > m_rects.PoolCapacity()) {
        SetWhole();
    }
}

void CDirtyArea::SetWhole()
{
    m_whole = true;
    m_bounds = RECT{0, 0, m_width, m_height};
}

void CDirtyArea::ReleaseShared()
{
    // The flag makes a repeated release harmless to the count, as when Release is followed by the
    // destructor.
    if (!m_shared) {
        return;
    }
    SharedScratch& shared = Shared();
    if (--shared.holders == 0) {
        shared.list.Release();
    }
    m_shared = false;
}
