/*
 * Checks D3DX matrix and vector functions against hand-worked results and against one another.
 * Vectors are rows multiplied from the left, so the left factor of a product acts first and a
 * translation sits in the fourth row; the expected numbers rest on that. ExpectMatrix compares
 * with literal elements, ExpectSame with a second matrix and ExpectIdentity a product with the
 * identity, while Product returns by value so that multiplications can nest.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "Platform/D3D9/D3DX9.h"

namespace {

// The expected values are read row by row: element i is row i / 4, column i % 4, so element 14 is
// _43, the z translation.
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
    // The vertical scale is the cotangent of half the field of view, here pi / 8, which gives
    // about 2.414; the horizontal scale divides it by the aspect ratio 4 / 3, hence the 0.75.
    const float yScale = 1.0f / std::tan(std::numbers::pi_v<float> / 8);
    ExpectMatrix(projection, {yScale * 0.75f, 0, 0, 0, 0, yScale, 0, 0, 0, 0, 1000.0f / 999.0f, 1, 0, 0,
                              -1000.0f / 999.0f, 0});
    // The near plane maps to depth 0 and the far plane to 1.
    const D3DXVECTOR3 points[2] = {D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(0, 0, 1000)};
    D3DXVECTOR3 out[2];
    // The call divides by w, which this projection sets to the view z: for z = 1000 that is (1000
    // * 1000 / 999 - 1000 / 999) / 1000 = 1.
    D3DXVec3TransformCoordArray(out, sizeof(D3DXVECTOR3), points, sizeof(D3DXVECTOR3), &projection, 2);
    EXPECT_NEAR(out[0].z, 0.0f, 1e-6f);
    EXPECT_NEAR(out[1].z, 1.0f, 1e-6f);
}

TEST(D3DXMathTest, ScalingThenRotationAsRowVectors)
{
    D3DXMATRIX scaling, rotation, both;
    D3DXMatrixScaling(&scaling, 2.0f, 3.0f, 1.0f);
    D3DXMatrixRotationZ(&rotation, std::numbers::pi_v<float> / 2);
    // Swapped factors would turn first and scale second, taking (1, 1) to (-1, 1) and then (-2,
    // 3).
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
    // The colour sits between two positions, so a stride of 12 instead of sizeof(Vertex), 16,
    // would read and overwrite it.
    struct Vertex {
        D3DXVECTOR3 position;
        DWORD colour;
    };
    Vertex vertices[3] = {{D3DXVECTOR3(1, 0, 0), 1}, {D3DXVECTOR3(0, 1, 0), 2}, {D3DXVECTOR3(0, 0, 1), 3}};
    D3DXMATRIX translation;
    D3DXMatrixIdentity(&translation);
    translation._41 = 10.0f;
    // With _44 at 2 the points get w = 2, so the results are halved: x = 1 gives (1 + 10) / 2 =
    // 5.5, and x = 0 gives 5.
    translation._44 = 2.0f;
    D3DXVec3TransformCoordArray(&vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex),
                                &translation, 3);
    EXPECT_FLOAT_EQ(vertices[0].position.x, 5.5f);
    EXPECT_FLOAT_EQ(vertices[1].position.y, 0.5f);
    EXPECT_FLOAT_EQ(vertices[2].position.x, 5.0f);
    EXPECT_EQ(vertices[2].colour, 3u);
}

D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, &a, &b);
    return out;
}

void ExpectSame(const D3DXMATRIX& m, const D3DXMATRIX& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i / 4][i % 4], expected.m[i / 4][i % 4], tolerance) << "element " << i;
}

// The product taken in double, so that only the inverse's own error shows.
void ExpectIdentity(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(a.m[r][k]) * b.m[k][c];
            EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-5) << "element " << r * 4 + c;
        }
    }
}

TEST(D3DXMathTest, InverseTimesMatrixIsIdentity)
{
    D3DXMATRIX view, projection, turn, move;
    const D3DXVECTOR3 eye(1.2f, 3.4f, -9.0f), at(0.1f, 0, 0.25f), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.75973684f, 4.0f / 3.0f, 0.5f, 60.0f);
    D3DXMatrixRotationYawPitchRoll(&turn, 0.3f, -1.1f, 2.0f);
    D3DXMatrixTranslation(&move, -7.5f, 3.0f, 11.0f);
    // A rigid view, a product whose fourth column is not (0, 0, 0, 1), and a rotation with a
    // translation: an inverse that assumed an affine matrix would fail on the second.
    for (const D3DXMATRIX& m : {view, Product(view, projection), Product(turn, move)}) {
        D3DXMATRIX inverse;
        float determinant = 0.0f;
        ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &m), &inverse);
        EXPECT_NE(determinant, 0.0f);
        ExpectIdentity(inverse, m);
        ExpectIdentity(m, inverse);
    }
    // A rotation's determinant is 1; out may be the input; the determinant is optional.
    D3DXMATRIX inverse = turn;
    float determinant = 0.0f;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &inverse), nullptr);
    EXPECT_NEAR(determinant, 1.0f, 1e-5f);
    D3DXMATRIX transposed;
    // The inverse of a pure rotation is its transpose, which gives a reference that needs no
    // inversion.
    ExpectSame(inverse, *D3DXMatrixTranspose(&transposed, &turn));
    ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &move), nullptr);
    EXPECT_FLOAT_EQ(inverse._41, 7.5f);
}

TEST(D3DXMathTest, SingularMatrixHasNoInverse)
{
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 2.0f, 0.0f, 1.0f);
    D3DXMATRIX out;
    D3DXMatrixIdentity(&out);
    // The 5 makes sure that a 0 seen afterwards was written by the call; in the same way the
    // identity in out shows by its _11 that a failed inversion leaves that element alone.
    float determinant = 5.0f;
    EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &flat), nullptr);
    EXPECT_EQ(determinant, 0.0f);
    EXPECT_EQ(out._11, 1.0f);
    // Two equal rows.
    D3DXMATRIX rows{};
    for (int c = 0; c < 4; ++c)
        rows.m[0][c] = rows.m[2][c] = static_cast<float>(c + 1);
    // These ones keep the two remaining rows from being zero, so the determinant vanishes only
    // because rows 0 and 2 are both (1, 2, 3, 4).
    rows._22 = rows._44 = 1.0f;
    EXPECT_EQ(D3DXMatrixInverse(&out, nullptr, &rows), nullptr);
}

TEST(D3DXMathTest, TransposeAndTranslation)
{
    D3DXMATRIX m;
    for (int i = 0; i < 16; ++i)
        m.m[i / 4][i % 4] = static_cast<float>(i);
    // Input and output are the same matrix, so pairs across the diagonal must be exchanged without
    // losing either value: 1 and 4 trade places.
    D3DXMatrixTranspose(&m, &m);
    ExpectMatrix(m, {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15});
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 1, 2, 3);
    const D3DXVECTOR3 point(10, 20, 30);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &point, &move);
    EXPECT_FLOAT_EQ(out.x, 11.0f);
    EXPECT_FLOAT_EQ(out.y, 22.0f);
    EXPECT_FLOAT_EQ(out.z, 33.0f);
}

// Left-handed turns: a quarter about x takes +y to +z, about y takes +z to +x, about z takes +x to +y.
TEST(D3DXMathTest, RotationsTurnAxesLeftHanded)
{
    const float quarter = std::numbers::pi_v<float> / 2;
    struct Case {
        D3DXMATRIX* (*rotation)(D3DXMATRIX*, float);
        D3DXVECTOR3 from, to;
    };
    const Case cases[] = {{D3DXMatrixRotationX, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1)},
                          {D3DXMatrixRotationY, D3DXVECTOR3(0, 0, 1), D3DXVECTOR3(1, 0, 0)},
                          {D3DXMatrixRotationZ, D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0)}};
    for (const Case& c : cases) {
        D3DXMATRIX m;
        c.rotation(&m, quarter);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &c.from, &m);
        EXPECT_NEAR(out.x, c.to.x, 1e-6f);
        EXPECT_NEAR(out.y, c.to.y, 1e-6f);
        EXPECT_NEAR(out.z, c.to.z, 1e-6f);
    }
}

TEST(D3DXMathTest, YawPitchRollIsRollThenPitchThenYaw)
{
    // The first three sets turn about one axis alone, where order cannot matter, and so pin down
    // each angle's place and sign; the fourth mixes all three and pins down the order.
    for (const auto& angles : {std::array{0.4f, 0.0f, 0.0f}, std::array{0.0f, -0.7f, 0.0f},
                               std::array{0.0f, 0.0f, 1.3f}, std::array{0.5f, 1.2f, -2.1f}}) {
        D3DXMATRIX yaw, pitch, roll, combined;
        D3DXMatrixRotationY(&yaw, angles[0]);
        D3DXMatrixRotationX(&pitch, angles[1]);
        D3DXMatrixRotationZ(&roll, angles[2]);
        D3DXMatrixRotationYawPitchRoll(&combined, angles[0], angles[1], angles[2]);
        ExpectSame(combined, Product(Product(roll, pitch), yaw));
    }
}

}  // namespace
