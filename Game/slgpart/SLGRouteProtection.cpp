/*
 * Finds the route between two places, lays out its points in the direction of travel, and blocks
 * or opens it. A block is held twice: in the protection slots of both places and as a bit in the
 * route's word. Setting and clearing keep the two in step, while the check rebuilds the bits from
 * the slots; it only sets bits, so it does not open a route whose slots are empty.
 */
#include "Game/slgpart/SLGRouteProtection.h"

#include <algorithm>
#include <iterator>

#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Lib/app/Report.h"

namespace {

// Stands for a missing place or one without data, so no real point may carry this number.
constexpr DWORD kNoPoint = static_cast<DWORD>(-1);

DWORD PointId(const CSLGPlace* const place)
{
    return place && place->data ? place->data->number : kNoPoint;
}

// The index found here also serves for the protection array, whose slots run parallel to the
// links.
int LinkIndex(const CSLGPlace& place, const CSLGPlace* const neighbour)
{
    const auto found = std::find(std::begin(place.links), std::end(place.links), neighbour);
    return found == std::end(place.links) ? -1 : static_cast<int>(found - std::begin(place.links));
}

D3DXVECTOR3 Vector(const float (&point)[3])
{
    return D3DXVECTOR3(point[0], point[1], point[2]);
}

}  // namespace

SLGRoute* FindNodeBetweenPlaces(const CSLGPlace* const a, const CSLGPlace* const b)
{
    const DWORD first = PointId(a);
    const DWORD second = PointId(b);
    // This test also guards the loop below: a valid id proves that the place and its data exist.
    if (first == kNoPoint || second == kNoPoint)
        return nullptr;
    // The list counts as ended at its first null, so a route stored after a gap would not be
    // found.
    for (SLGRoute* const node : a->data->linkRoutes) {
        if (!node)
            break;
        if ((node->placeA == first && node->placeB == second) || (node->placeA == second && node->placeB == first))
            return node;
    }
    return nullptr;
}

HRESULT GetNodeTrail(D3DXVECTOR3 (&trail)[SLG_ROUTE_TRAIL_POINTS], const DWORD fromPointId,
                     const SLGRoute* const node)
{
    if (!node)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A's end goes to index 0, the path follows from 1, and B's end goes to 9.
    trail[0] = Vector(node->positionA);
    for (int i = 0; i < SLG_ROUTE_PATH_POINTS; ++i)
        trail[i + 1] = Vector(node->path[i]);
    trail[SLG_ROUTE_TRAIL_POINTS - 1] = Vector(node->positionB);
    // Any id other than A's counts as B's end; an id that belongs to neither is not refused.
    if (fromPointId != node->placeA)
        std::reverse(std::begin(trail), std::end(trail));
    return S_OK;
}

HRESULT GetRouteTrail(D3DXVECTOR3 (&trail)[SLG_ROUTE_TRAIL_POINTS], const CSLGPlace* const from,
                      const CSLGPlace* const to)
{
    const SLGRoute* const node = FindNodeBetweenPlaces(from, to);
    if (!node)
        return E_FAIL;
    return GetNodeTrail(trail, PointId(from), node);
}

HRESULT SLGPlaceRouteProtection(const BOOL block, CSLGPlace* const a, CSLGPlace* const b)
{
    if (!a || !b) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "与えられた引数が不正です。");
        return E_INVALIDARG;
    }
    const int i = LinkIndex(*a, b);
    const int j = LinkIndex(*b, a);
    // The link must exist in both directions, and this is settled before anything is written, so a
    // failure leaves both places as they were.
    if (i < 0 || j < 0)
        return E_FAIL;
    SLGRoute* const node = FindNodeBetweenPlaces(a, b);
    if (!node)
        return S_OK;
    // Each slot names the place at the other end: if b is a's link 2, a's slot 2 holds b while
    // blocked and null when open.
    a->protection[i] = block ? b : nullptr;
    b->protection[j] = block ? a : nullptr;
    node->word = block ? node->word | SLG_ROUTE_BLOCKED : node->word & ~SLG_ROUTE_BLOCKED;
    return S_OK;
}

HRESULT SLGPlaceRouteProtectionClear()
{
    // A route listed by both of its places is cleared twice, which does no harm. Places without
    // data still get their slots emptied.
    ForEachActivePlace([](CSLGPlace& place) {
        std::fill(std::begin(place.protection), std::end(place.protection), nullptr);
        if (!place.data)
            return;
        for (SLGRoute* const node : place.data->linkRoutes)
            if (node)
                node->word &= ~SLG_ROUTE_BLOCKED;
    });
    return S_OK;
}

int SLGCheckTrafficProtectionNode()
{
    ForEachActivePlace([](CSLGPlace& place) {
        // Keeps the index inside the slot array should the link count be larger.
        const int links = std::min(place.GetLinkCount(), SLG_PLACE_LINKS);
        for (int k = 0; k < links; ++k) {
            if (!place.protection[k])
                continue;
            if (SLGRoute* const node = FindNodeBetweenPlaces(&place, place.protection[k]))
                node->word |= SLG_ROUTE_BLOCKED;
        }
    });
    return 1;
}
