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

D3DVECTOR Normalize(const D3DVECTOR& v)
{
    const float length = std::sqrt(Dot(v, v));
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

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    const D3DVECTOR zAxis = Normalize(Subtract(*at, *eye));
    const D3DVECTOR xAxis = Normalize(Cross(*up, zAxis));
    const D3DVECTOR yAxis = Cross(zAxis, xAxis);
    D3DXMatrixIdentity(out);
    out->_11 = xAxis.x;
    out->_21 = xAxis.y;
    out->_31 = xAxis.z;
    out->_12 = yAxis.x;
    out->_22 = yAxis.y;
    out->_32 = yAxis.z;
    out->_13 = zAxis.x;
    out->_23 = zAxis.y;
    out->_33 = zAxis.z;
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
    out->_33 = zFar / (zFar - zNear);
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
        const auto* in = reinterpret_cast<const D3DXVECTOR3*>(reinterpret_cast<const BYTE*>(v) + i * vStride);
        auto* result = reinterpret_cast<D3DXVECTOR3*>(reinterpret_cast<BYTE*>(out) + i * outStride);
        const float x = in->x, y = in->y, z = in->z;
        const float w = x * m->_14 + y * m->_24 + z * m->_34 + m->_44;
        const float scale = 1.0f / w;
        result->x = (x * m->_11 + y * m->_21 + z * m->_31 + m->_41) * scale;
        result->y = (x * m->_12 + y * m->_22 + z * m->_32 + m->_42) * scale;
        result->z = (x * m->_13 + y * m->_23 + z * m->_33 + m->_43) * scale;
    }
    return out;
}
