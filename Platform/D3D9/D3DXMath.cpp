/*
 * Matrix and vector arithmetic for row vectors: a point is multiplied from the left, so
 * translation sits in the fourth row and the leftmost matrix of a product acts first. The builders
 * fill a matrix the caller owns and return the same pointer, which lets calls be nested. The axis
 * rotations share one helper, and the view matrix and the ray test are built from the small vector
 * helpers at the top. Nothing is kept between calls.
 */
#include <cmath>

#include "Platform/D3D9/D3DX9.h"

namespace {

D3DVECTOR Subtract(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return D3DVECTOR{a.x - b.x, a.y - b.y, a.z - b.z};
}

D3DVECTOR Cross(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return D3DVECTOR{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A turn in the plane of axes a and b that takes axis a towards axis b.
D3DXMATRIX* Rotation(D3DXMATRIX* out, float angle, int a, int b)
{
    // Row a of the matrix is where axis a ends up: cos along a and sin along b. At a quarter turn
    // that row is (0, 1) in the a, b plane, so a lands on b and b lands on -a.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->m[a][a] = c;
    out->m[a][b] = s;
    out->m[b][a] = -s;
    out->m[b][b] = c;
    return out;
}

D3DVECTOR Normalize(const D3DVECTOR& v)
{
    const float length = std::sqrt(Dot(v, v));
    // A zero vector has no direction, so it comes back as zero instead of being divided by its
    // length.
    if (length == 0.0f)
        return D3DVECTOR{0.0f, 0.0f, 0.0f};
    return D3DVECTOR{v.x / length, v.y / length, v.z / length};
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX{};
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    // out may be m1 or m2.
    D3DXMATRIX product;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            product.m[r][c] = m1->m[r][0] * m2->m[0][c] + m1->m[r][1] * m2->m[1][c] + m1->m[r][2] * m2->m[2][c] +
                              m1->m[r][3] * m2->m[3][c];
        }
    }
    *out = product;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    return Rotation(out, angle, 1, 2);
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    // The axes go in the order z, x to keep the cycle x to y to z to x. Swapping them would
    // reverse the turn.
    return Rotation(out, angle, 2, 0);
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    D3DXMatrixMultiply(out, &z, &x);
    // Passing out as both target and left factor works because the multiply builds its product in
    // a local matrix first.
    return D3DXMatrixMultiply(out, out, &y);
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    // out may be m.
    D3DXMATRIX transposed;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            transposed.m[r][c] = m->m[c][r];
    }
    *out = transposed;
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    // Cofactors by 2x2 minors of the top and bottom row pairs, in double.
    double a[4][4];
    // Working from a copy also means out may be m, since no element is read from m after this.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            a[r][c] = m->m[r][c];
    }
    // The s values are the 2x2 minors of rows 0 and 1, the c values those of rows 2 and 3. The
    // determinant pairs each s with the c of the two other columns, so s0 (columns 0 and 1) goes
    // with c5 (columns 2 and 3).
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Written before the singular test, so the caller receives the determinant even when null is
    // returned.
    if (determinant)
        *determinant = static_cast<float>(det);
    // Only an exact zero or a value that is not finite is refused; a tiny determinant still gives
    // an inverse, with large elements.
    if (det == 0.0 || !std::isfinite(det))
        return nullptr;
    const double inv = 1.0 / det;
    // The transposed cofactors, divided by the determinant below. For a scaling by 2, 4, 5: s0 is
    // 8, c5 is 5 and the determinant 40; the first element is 4 * 5 = 20, and 20 / 40 gives 0.5,
    // the inverse of 2.
    const double b[4][4] = {
        {a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3, -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3,
         a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3, -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3},
        {-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1, a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1,
         -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1, a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1},
        {a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0, -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0,
         a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0, -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0},
        {-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0, a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0,
         -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0, a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out->m[r][c] = static_cast<float>(b[r][c] * inv);
    }
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    return Rotation(out, angle, 0, 1);
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    const D3DVECTOR zAxis = Normalize(Subtract(*at, *eye));
    // The order up, then z makes x point right in a left-handed system. If up is parallel to the
    // view direction the product is zero, and Normalize leaves it zero.
    const D3DVECTOR xAxis = Normalize(Cross(*up, zAxis));
    // Needs no normalizing, as z and x are already perpendicular and of unit length.
    const D3DVECTOR yAxis = Cross(zAxis, xAxis);
    D3DXMatrixIdentity(out);
    // The axes go into columns, so multiplying a row vector by the matrix takes its dot product
    // with each axis.
    out->_11 = xAxis.x;
    out->_21 = xAxis.y;
    out->_31 = xAxis.z;
    out->_12 = yAxis.x;
    out->_22 = yAxis.y;
    out->_32 = yAxis.z;
    out->_13 = zAxis.x;
    out->_23 = zAxis.y;
    out->_33 = zAxis.z;
    // Moves the eye to the origin, with the offset measured along the new axes because the
    // rotation is applied first.
    out->_41 = -Dot(xAxis, *eye);
    out->_42 = -Dot(yAxis, *eye);
    out->_43 = -Dot(zAxis, *eye);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    *out = D3DXMATRIX{};
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    // Together with _43 this maps zNear to depth 0 and zFar to 1 after the division by w. With
    // planes 1 and 101, _33 is 1.01 and _43 is -1.01: z = 1 gives 0, and z = 101 gives 101,
    // divided by w = 101 to make 1.
    out->_33 = zFar / (zFar - zNear);
    // Copies the view depth into w, which is what makes distant points shrink.
    out->_34 = 1.0f;
    out->_43 = -zNear * zFar / (zFar - zNear);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    return D3DXVec3TransformCoordArray(out, sizeof(D3DXVECTOR3), v, sizeof(D3DXVECTOR3), m, 1);
}

D3DXVECTOR3* D3DXVec3TransformCoordArray(D3DXVECTOR3* out, UINT outStride, const D3DXVECTOR3* v, UINT vStride,
                                         const D3DXMATRIX* m, UINT n)
{
    for (UINT i = 0; i < n; ++i) {
        // Stepping in bytes lets the vectors sit inside larger vertices: with a stride of 32,
        // point 2 is read at byte 64.
        const auto* in = reinterpret_cast<const D3DXVECTOR3*>(reinterpret_cast<const BYTE*>(v) + i * vStride);
        auto* result = reinterpret_cast<D3DXVECTOR3*>(reinterpret_cast<BYTE*>(out) + i * outStride);
        // Copied before any result is written, so the points can be transformed in place when both
        // strides are equal.
        const float x = in->x, y = in->y, z = in->z;
        const float w = x * m->_14 + y * m->_24 + z * m->_34 + m->_44;
        const float scale = 1.0f / w;
        result->x = (x * m->_11 + y * m->_21 + z * m->_31 + m->_41) * scale;
        result->y = (x * m->_12 + y * m->_22 + z * m->_32 + m->_42) * scale;
        result->z = (x * m->_13 + y * m->_23 + z * m->_33 + m->_43) * scale;
    }
    return out;
}

BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, const D3DXVECTOR3* origin,
                      const D3DXVECTOR3* direction, float* u, float* v, float* distance)
{
    // Moller and Trumbore: the hit's barycentric coordinates and distance by Cramer's rule.
    const D3DVECTOR edge1 = Subtract(*p1, *p0);
    const D3DVECTOR edge2 = Subtract(*p2, *p0);
    const D3DVECTOR p = Cross(*direction, edge2);
    const float determinant = Dot(edge1, p);
    // Near zero means the ray runs parallel to the triangle's plane or the triangle has no area.
    // Taking the absolute value accepts hits on either face.
    if (std::fabs(determinant) < 1e-12f)
        return FALSE;
    const float inverse = 1.0f / determinant;
    const D3DVECTOR t = Subtract(*origin, *p0);
    const float hitU = Dot(t, p) * inverse;
    if (hitU < 0.0f || hitU > 1.0f)
        return FALSE;
    const D3DVECTOR q = Cross(t, edge1);
    const float hitV = Dot(*direction, q) * inverse;
    if (hitV < 0.0f || hitU + hitV > 1.0f)
        return FALSE;
    // For the triangle (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, -2) along (0, 0, 1),
    // the determinant is -1, u and v are 0.25 and this is 2.
    const float along = Dot(edge2, q) * inverse;
    if (along < 0.0f)
        return FALSE;
    // The outputs are written only on a hit, and each may be null.
    if (u)
        *u = hitU;
    if (v)
        *v = hitV;
    if (distance)
        *distance = along;
    return TRUE;
}
