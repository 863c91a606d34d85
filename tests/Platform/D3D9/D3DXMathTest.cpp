#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Platform/D3D9/D3DX9.h"

namespace {

void ExpectMatrix(const D3DXMATRIX& m, const float (&expected)[16])
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i / 4][i % 4], expected[i], 1e-5f) << "element " << i;
}

TEST(D3DXMathTest, LookAtFromTheFront)
{
    // The game's default view: from (0, 0, -10) towards the origin, y up.
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    ExpectMatrix(view, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1});
    // From +x towards the origin, world +z lies to the right of the view.
    const D3DXVECTOR3 side(5, 0, 0);
    D3DXMatrixLookAtLH(&view, &side, &at, &up);
    ExpectMatrix(view, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1});
}

TEST(D3DXMathTest, PerspectiveFovLeftHanded)
{
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, std::numbers::pi_v<float> / 4, 800.0f / 600.0f, 1.0f, 1000.0f);
    const float yScale = 1.0f / std::tan(std::numbers::pi_v<float> / 8);
    ExpectMatrix(projection, {yScale * 0.75f, 0, 0, 0, 0, yScale, 0, 0, 0, 0, 1000.0f / 999.0f, 1, 0, 0,
                              -1000.0f / 999.0f, 0});
    // The near plane maps to depth 0 and the far plane to 1.
    const D3DXVECTOR3 points[2] = {D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 0, 1000)};
    D3DXVECTOR3 out[2];
    D3DXVec3TransformCoordArray(out, sizeof(D3DXVECTOR3), points, sizeof(D3DXVECTOR3), &projection, 2);
    EXPECT_NEAR(out[0].z, 0.0f, 1e-6f);
    EXPECT_NEAR(out[1].z, 1.0f, 1e-6f);
}

TEST(D3DXMathTest, ScalingThenRotationAsRowVectors)
{
    D3DXMATRIX scaling, rotation, both;
    D3DXMatrixScaling(&scaling, 2.0f, 3.0f, 1.0f);
    D3DXMatrixRotationZ(&rotation, std::numbers::pi_v<float> / 2);
    D3DXMatrixMultiply(&both, &scaling, &rotation);
    // (1, 1) scales to (2, 3) and turns a quarter towards +y: (-3, 2).
    const D3DXVECTOR3 point(1, 1, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &point, &both);
    EXPECT_NEAR(out.x, -3.0f, 1e-5f);
    EXPECT_NEAR(out.y, 2.0f, 1e-5f);
    // The output may be one of the inputs.
    D3DXMatrixMultiply(&scaling, &scaling, &rotation);
    ExpectMatrix(scaling, {both._11, both._12, both._13, both._14, both._21, both._22, both._23, both._24, both._31,
                           both._32, both._33, both._34, both._41, both._42, both._43, both._44});
}

TEST(D3DXMathTest, TransformCoordArrayKeepsStrides)
{
    struct Vertex {
        D3DXVECTOR3 position;
        DWORD colour;
    };
    Vertex vertices[3] = {{D3DXVECTOR3(1, 0, 0), 1}, {D3DXVECTOR3(0, 1, 0), 2}, {D3DXVECTOR3(0, 0, 1), 3}};
    D3DXMATRIX translation;
    D3DXMatrixIdentity(&translation);
    translation._41 = 10.0f;
    translation._44 = 2.0f;
    D3DXVec3TransformCoordArray(&vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex),
                                &translation, 3);
    EXPECT_FLOAT_EQ(vertices[0].position.x, 5.5f);
    EXPECT_FLOAT_EQ(vertices[1].position.y, 0.5f);
    EXPECT_FLOAT_EQ(vertices[2].position.x, 5.0f);
    EXPECT_EQ(vertices[2].colour, 3u);
}

}  // namespace
