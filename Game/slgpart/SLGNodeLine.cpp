/*
 * Draws the trails along the map's routes. DrawNodeLine gathers textures, colours, camera angles
 * and the view-projection matrix into one SLGTrailRecord, sets the blend states, and runs the
 * chosen drawer over the shown routes once per pass. Each drawer fetches the route's points
 * through TrailOf, builds vertices in world space and draws them straight from memory. The dot and
 * ribbon drawers rely on the texture and states DrawNodeLine has already set, while the line
 * drawer replaces both the texture and the destination blend.
 */
#include "Game/slgpart/SLGNodeLine.h"

#include <cmath>
#include <vector>

#include "Common/DirectGraphics/Texture.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGMapState.h"
#include "Game/slgpart/SLGPlaceMarks.h"
#include "Game/slgpart/slgctrl/SLGPlaceCtrl.h"
#include "Lib/app/Report.h"

namespace {

// Turns degrees into the radians that the D3DX rotation functions take.
constexpr float kDegree = 3.14159265358979f / 180.0f;
// Half a side of the dot's quad, which is thus about 7.07 wide and 10 across its diagonal.
constexpr float kDotHalf = 3.5355339f;     // 5 * sqrt(2) / 2
constexpr float kRibbonHalf = 4.2426405f;  // 6 * sqrt(2) / 2
constexpr float kDotSpacing = 2.0f;
constexpr float kEdgeLow = 0.00001f;
constexpr float kEdgeHigh = 0.99999f;
// Six triangles over a band's eight vertices: 0 to 3 run along the right edge and 4 to 7 along the
// left. Each pair of triangles fills one quad, in the order back cap, body, front cap.
constexpr WORD kRibbonIndices[] = {4, 1, 0, 5, 1, 4, 5, 2, 1, 6, 2, 5, 6, 3, 2, 7, 3, 6};
// Segment k joins points k and k + 1, so looping below this count keeps k + 1 inside the trail.
constexpr UINT kSegments = SLG_ROUTE_TRAIL_POINTS - 1;
// 16-bit indices reach this far; a longer trail is refused.
constexpr size_t kMaxDotVertices = 65536;

D3DXVECTOR3 Sum(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return D3DXVECTOR3(a.x + b.x, a.y + b.y, a.z + b.z);
}

D3DXVECTOR3 Scaled(const D3DXVECTOR3& v, const float f)
{
    return D3DXVECTOR3(v.x * f, v.y * f, v.z * f);
}

D3DXVECTOR3 Difference(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return Sum(a, Scaled(b, -1.0f));
}

float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The node's ten points from its first end.
HRESULT TrailOf(D3DXVECTOR3 (&trail)[SLG_ROUTE_TRAIL_POINTS], IDirect3DDevice9* const device,
                const SLGRoute* const node)
{
    // Checked here for all three drawers, which use the device and the node without further tests
    // once this has succeeded.
    if (!device || !node) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "与えられた引数が不正です。");
        return E_INVALIDARG;
    }
    const HRESULT hr = GetNodeTrail(trail, node->placeA, node);
    if (FAILED(hr))
        ReportMessage(SRC_LOC, REPORT_ERROR, "ノードの軌跡情報の作成に失敗。");
    return hr;
}

SLGTrailVertex Vertex(const D3DXVECTOR3& at, const float u, const float v)
{
    return SLGTrailVertex{at.x, at.y, at.z, 0xFFFFFFFF, u, v};
}

// Turns the quad, which lies flat in the XZ plane, towards the camera. D3DX uses row vectors, so
// the left matrix, the turn about X, applies first. With both camera angles 0 the quad is tipped
// 90 degrees to stand upright and then turned half round about Y.
D3DXMATRIX DotOrientation(const SLGTrailRecord& record)
{
    D3DXMATRIX aboutX;
    D3DXMATRIX aboutY;
    D3DXMatrixRotationX(&aboutX, (record.cameraAngleA + 90.0f) * kDegree);
    D3DXMatrixRotationY(&aboutY, (180.0f - record.cameraAngleB) * kDegree);
    D3DXMATRIX orientation;
    D3DXMatrixMultiply(&orientation, &aboutX, &aboutY);
    return orientation;
}

// The trail vertices are already in world space, so a world matrix left by earlier drawing would
// move them a second time.
HRESULT SetIdentityWorld(IDirect3DDevice9* const device)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return device->SetTransform(D3DTS_WORLD, &identity);
}

CTexture* PassTexture(const SLGTrailRecord& record, const SLGRoute& node, const int pass)
{
    // The base pass shares one picture among all routes, so DrawNodeLine binds it once; only the
    // glow pass looks at the route's kind.
    if (pass == 0)
        return record.base;
    return (node.word & SLG_ROUTE_KIND) ? record.kindGlow : record.glow;
}

IDirect3DBaseTexture9* DeviceTexture(const CTexture* const texture)
{
    // A missing picture becomes a null texture, which unbinds the stage.
    return texture ? texture->GetTexture() : nullptr;
}

}  // namespace

// Spaces dots evenly along each segment, starting on its first point. A segment's end is left to
// the next segment's first dot, so joints are not drawn twice and the trail's very last point gets
// no dot.
HRESULT DrawTrailDots(IDirect3DDevice9* const device, const SLGRoute* const node, const SLGTrailRecord& record,
                      const int)
{
    D3DXVECTOR3 trail[SLG_ROUTE_TRAIL_POINTS];
    if (const HRESULT hr = TrailOf(trail, device, node); FAILED(hr))
        return hr;
    const SLGTrailVertex quad[4] = {{-kDotHalf, 0, kDotHalf, 0xFFFFFFFF, kEdgeLow, kEdgeLow},
                                    {kDotHalf, 0, kDotHalf, 0xFFFFFFFF, kEdgeHigh, kEdgeLow},
                                    {-kDotHalf, 0, -kDotHalf, 0xFFFFFFFF, kEdgeLow, kEdgeHigh},
                                    {kDotHalf, 0, -kDotHalf, 0xFFFFFFFF, kEdgeHigh, kEdgeHigh}};
    // The turned corners once; every dot is the quad moved to its point. One draw for the route rather than one
    // per dot: the same triangles, without a world change between them.
    const D3DXMATRIX orientation = DotOrientation(record);
    D3DXVECTOR3 corners[4];
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3 corner(quad[i].x, quad[i].y, quad[i].z);
        D3DXVec3TransformCoord(&corners[i], &corner, &orientation);
    }
    // Kept per thread so that their memory is reused from route to route; they must be cleared
    // because they still hold the previous route's dots.
    static thread_local std::vector<SLGTrailVertex> vertices;
    static thread_local std::vector<WORD> indices;
    vertices.clear();
    indices.clear();
    for (UINT k = 0; k < kSegments; ++k) {
        const D3DXVECTOR3 segment = Difference(trail[k + 1], trail[k]);
        // A segment of length 7 gives 1 + 3 = 4 dots, 1.75 apart. The added 1 keeps the gap below
        // kDotSpacing and gives a zero-length segment one dot, so the division below never meets
        // 0.
        const int dots = 1 + static_cast<int>(Length(segment) / kDotSpacing);
        const D3DXVECTOR3 step = Scaled(segment, 1.0f / static_cast<float>(dots));
        for (int j = 0; j < dots; ++j) {
            // Tested before the dot is added, so the highest index is 65535, the most a WORD can
            // hold. A refused trail returns before anything of it is drawn.
            if (vertices.size() + 4 > kMaxDotVertices)
                return E_FAIL;
            const D3DXVECTOR3 at = Sum(trail[k], Scaled(step, static_cast<float>(j)));
            const WORD first = static_cast<WORD>(vertices.size());
            for (int i = 0; i < 4; ++i)
                vertices.push_back(SLGTrailVertex{at.x + corners[i].x, at.y + corners[i].y, at.z + corners[i].z,
                                                  quad[i].colour, quad[i].u, quad[i].v});
            // Indices are shifted to the dot's own vertices: for the second dot first is 4, so 2,
            // 1, 0, 3, 1, 2 become 6, 5, 4, 7, 5, 6.
            for (const WORD index : SLG_QUAD_INDICES)
                indices.push_back(static_cast<WORD>(first + index));
        }
    }
    SetIdentityWorld(device);
    return device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                          static_cast<UINT>(indices.size() / 3), indices.data(), D3DFMT_INDEX16,
                                          vertices.data(), sizeof(SLGTrailVertex));
}

HRESULT DrawTrailRibbons(IDirect3DDevice9* const device, const SLGRoute* const node, const SLGTrailRecord& record,
                         const int)
{
    D3DXVECTOR3 trail[SLG_ROUTE_TRAIL_POINTS];
    if (const HRESULT hr = TrailOf(trail, device, node); FAILED(hr))
        return hr;
    SetIdentityWorld(device);
    // A null matrix turns the test off. A skipped trail answers S_OK, so DrawNodeLine carries on
    // with the next route.
    if (record.viewProjection && !IsTrailInView(trail, *record.viewProjection))
        return S_OK;
    for (UINT k = 0; k < kSegments; ++k) {
        const D3DXVECTOR3& p = trail[k];
        const D3DXVECTOR3& q = trail[k + 1];
        const D3DXVECTOR3 d = Difference(q, p);
        const float length = Length(d);
        // A zero-length segment has no direction; the zero vector avoids dividing by 0 and shrinks
        // the band to a single point.
        const D3DXVECTOR3 n = length > 0.0f ? Scaled(d, 1.0f / length) : D3DXVECTOR3(0, 0, 0);
        // The height is dropped, so the caps and the width stay level while the body follows the
        // slope from p to q. For n = (1, 0, 0), along is (4.24, 0, 0) and left is (0, 0, 4.24), a
        // band about 8.49 wide.
        const D3DXVECTOR3 along(kRibbonHalf * n.x, 0, kRibbonHalf * n.z);
        const D3DXVECTOR3 back = Scaled(along, -1.0f);
        const D3DXVECTOR3 left(-kRibbonHalf * n.z, 0, kRibbonHalf * n.x);
        const D3DXVECTOR3 right = Scaled(left, -1.0f);
        // Each cap takes half of the picture, u up to 0.5 at the back and from 0.5 at the front.
        // The body stretches the thin strip around u = 0.5 over the segment's whole length.
        const SLGTrailVertex band[8] = {Vertex(Sum(Sum(p, right), back), 0.00001f, kEdgeLow),
                                        Vertex(Sum(p, right), 0.49999f, kEdgeLow),
                                        Vertex(Sum(q, right), 0.50001f, kEdgeLow),
                                        Vertex(Sum(Sum(q, right), along), 0.99999f, kEdgeLow),
                                        Vertex(Sum(Sum(p, left), back), 0.00001f, kEdgeHigh),
                                        Vertex(Sum(p, left), 0.49999f, kEdgeHigh),
                                        Vertex(Sum(q, left), 0.50001f, kEdgeHigh),
                                        Vertex(Sum(Sum(q, left), along), 0.99999f, kEdgeHigh)};
        const HRESULT hr = device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 8, 6, kRibbonIndices, D3DFMT_INDEX16,
                                                          band, sizeof(SLGTrailVertex));
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT DrawTrailLines(IDirect3DDevice9* const device, const SLGRoute* const node, const SLGTrailRecord& record,
                       const int)
{
    D3DXVECTOR3 trail[SLG_ROUTE_TRAIL_POINTS];
    if (const HRESULT hr = TrailOf(trail, device, node); FAILED(hr))
        return hr;
    SetIdentityWorld(device);
    // DrawNodeLine switches to an additive blend before the second pass, so the normal one is put
    // back for each route.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // DrawNodeLine has bound a picture for the pass; without unbinding it, the lines would be
    // textured from its corner, as their u and v are 0.
    if (const HRESULT hr = device->SetTexture(0, nullptr); FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "テクスチャのセットに失敗。");
        return hr;
    }
    const D3DCOLOR colour = (node->word & SLG_ROUTE_KIND) ? record.kindColour : record.colour;
    // A line list takes two vertices per line, so each inner trail point is stored twice, as the
    // end of one line and the start of the next.
    SLGTrailVertex lines[2 * kSegments];
    for (UINT k = 0; k < kSegments; ++k) {
        lines[2 * k] = SLGTrailVertex{trail[k].x, trail[k].y, trail[k].z, colour, 0, 0};
        lines[2 * k + 1] = SLGTrailVertex{trail[k + 1].x, trail[k + 1].y, trail[k + 1].z, colour, 0, 0};
    }
    return device->DrawPrimitiveUP(D3DPT_LINELIST, kSegments, lines, sizeof(SLGTrailVertex));
}

SLGTrailDrawer SLGTrailDrawerOfStyle(const int style)
{
    if (style == 0)
        return DrawTrailDots;
    return style == 1 ? DrawTrailRibbons : DrawTrailLines;
}

// Differs from SetNodeLineAddState only in the destination blend: here the trail covers the
// background by its alpha, there it is added to the background at full strength.
HRESULT SetNodeLineNormalState(IDirect3DDevice9* const device, const BOOL linear)
{
    return SetMapMarkStates(device, D3DSHADE_FLAT, D3DCMP_LESSEQUAL, D3DBLEND_INVSRCALPHA, linear);
}

HRESULT SetNodeLineAddState(IDirect3DDevice9* const device, const BOOL linear)
{
    return SetMapMarkStates(device, D3DSHADE_FLAT, D3DCMP_LESSEQUAL, D3DBLEND_ONE, linear);
}

int IsTrailInView(const D3DXVECTOR3 (&trail)[SLG_ROUTE_TRAIL_POINTS], const D3DXMATRIX& matrix)
{
    for (const D3DXVECTOR3& point : trail) {
        D3DXVECTOR3 projected;
        D3DXVec3TransformCoord(&projected, &point, &matrix);
        // One point on the screen is enough; depth is not tested.
        if (projected.x >= -1.0f && projected.x <= 1.0f && projected.y >= -1.0f && projected.y <= 1.0f)
            return 1;
    }
    return 0;
}

HRESULT DrawNodeLine(IDirect3DDevice9* const device, const SLGTrailDrawer drawer)
{
    if (!drawer)
        return E_FAIL;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    // The matrices are read from the device, so the map's camera must be set on it before this
    // call.
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    const SLGMapState& map = SLGGetMapState();
    // The values follow the field order of SLGTrailRecord: glow, kindGlow, base. The record points
    // at the local matrix, so a drawer must not keep it after returning.
    const SLGTrailRecord record{SLGGetCommonTexture(2), SLGGetCommonTexture(3), SLGGetCommonTexture(4),
                                SLG_TRAIL_COLOUR,       SLG_TRAIL_KIND_COLOUR,  map.cameraAngleA,
                                map.cameraAngleB,       &viewProjection};
    if (const HRESULT hr = SetNodeLineNormalState(device, TRUE); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "ノードレンダリングの初期化に失敗");
    const SLGRoute* const nodes = g_SLGPlaceCtrl.GetRouteArray();
    const int count = g_SLGPlaceCtrl.GetRouteCount();
    // All routes finish the base pass before any glow is added, so no route's base covers
    // another's glow.
    for (int pass = 0; pass < 2; ++pass) {
        const CTexture* current = nullptr;
        // Makes the first route bind its texture even when that is null; comparing with current
        // alone would then leave whatever was bound before.
        bool textureSet = false;
        for (int i = 0; i < count; ++i) {
            const SLGRoute& node = nodes[i];
            if (!IsRouteBetweenShownPlaces(node))
                continue;
            const CTexture* const texture = PassTexture(record, node, pass);
            if (!textureSet || texture != current) {
                if (const HRESULT hr = device->SetTexture(0, DeviceTexture(texture)); FAILED(hr))
                    return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "テクスチャのセットに失敗。");
                current = texture;
                textureSet = true;
            }
            if (const HRESULT hr = drawer(device, &node, record, pass); FAILED(hr))
                return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "ノードのレンダリングに失敗");
        }
        // After the first pass this sets up the glow pass. It runs again after the second, so the
        // device is left in the additive state on success.
        if (const HRESULT hr = SetNodeLineAddState(device, TRUE); FAILED(hr))
            return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "ノードレンダリングの初期化に失敗");
    }
    return S_OK;
}
