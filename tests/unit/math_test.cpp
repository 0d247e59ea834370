/*
 * Unit tests for the core math helpers: view and projection matrices, inversion, planes, shadows,
 * rotations, colour packing and unprojection, each checked against values worked out by hand. Most
 * checks go through the two near-comparison helpers, with a tolerance chosen per test.
 * TransformPoint applies a matrix the way the library's row-vector convention does. Rows lets an
 * expected matrix be written as it reads on paper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/math.h"

namespace vellicor {
namespace {

// Single-precision results of a handful of operations: a few ulps of 1.
constexpr float kTol = 1e-6f;

// All sixteen elements are compared. A failure is labelled with its row and then its column, each
// counted from 1, so m[1][2] prints as "element 23".
void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float tol) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << "element " << r + 1 << c + 1;
  }
}

void ExpectVectorNear(const Vector3& a, const Vector3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The point is a row vector (x, y, z, 1) multiplied on the left of m, so row 3 carries the
// translation. The result is divided by its w, which lets projective matrices such as ShadowMatrix
// be checked in plain 3D.
Vector3 TransformPoint(const Vector3& p, const Matrix4& m) {
  const float v[4] = {p.x, p.y, p.z, 1};
  float r[4];
  for (int k = 0; k < 4; ++k) r[k] = v[0] * m.m[0][k] + v[1] * m.m[1][k] + v[2] * m.m[2][k] + v[3] * m.m[3][k];
  return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

// Each inner list is one row, filled left to right. Callers pass four rows of four.
Matrix4 Rows(std::initializer_list<std::initializer_list<float>> rows) {
  Matrix4 m;
  int r = 0;
  for (const auto& row : rows) {
    int c = 0;
    for (float v : row) m.m[r][c++] = v;
    ++r;
  }
  return m;
}

TEST(MathHelpers, TopCameraLookAtAndItsInverseAsWorldMatrix) {
  const Vector3 eye{0, 3, 0};
  // Forward is (0,-1,0) and right is up × forward = (0,0,-1). The new up is forward × right =
  // (1,0,0). These three axes are the expected matrix's first three columns. Its bottom row is
  // minus each axis dotted with the eye, so the forward entry is -(0,-1,0)·(0,3,0) = 3.
  const Matrix4 view = LookAtMatrix(eye, {0, 0, 0}, {1, 0, 0});
  // Seen from above, +x points up the screen and +z to the left.
  ExpectMatrixNear(view, Rows({{0, 1, 0, 0}, {0, 0, -1, 0}, {-1, 0, 0, 0}, {0, 0, 3, 1}}), kTol);

  // The rotation part is orthonormal, so the inverse's rows are the camera axes, and its last row
  // is the eye.
  const Matrix4 world = InvertMatrix(view);
  // Rows of the camera's world matrix: right, up, forward, position.
  ExpectVectorNear({world.m[0][0], world.m[0][1], world.m[0][2]}, {0, 0, -1}, kTol);
  ExpectVectorNear({world.m[1][0], world.m[1][1], world.m[1][2]}, {1, 0, 0}, kTol);
  ExpectVectorNear({world.m[2][0], world.m[2][1], world.m[2][2]}, {0, -1, 0}, kTol);
  ExpectVectorNear({world.m[3][0], world.m[3][1], world.m[3][2]}, eye, kTol);
}

TEST(MathHelpers, PerspectiveMatrix) {
  // Here h = cot(pi/8). The aspect argument multiplies h (0.5 gives h/2), so it is height over
  // width, as the unproject test passes 424/765. With near 0.01 and far 10: m[2][2] = 10/9.99 and
  // m[3][2] = -0.01·10/9.99. The 1 in m[2][3] copies view z into w.
  const Matrix4 p = PerspectiveMatrix(std::numbers::pi_v<float> / 4, 0.5f, 0.01f, 10);
  const float h = 1.0f / std::tan(std::numbers::pi_v<float> / 8);
  EXPECT_NEAR(p.m[1][1], h, kTol);
  EXPECT_NEAR(p.m[0][0], h / 2, kTol);
  EXPECT_NEAR(p.m[2][2], 10 / 9.99f, kTol);
  EXPECT_EQ(p.m[2][3], 1.0f);
  EXPECT_NEAR(p.m[3][2], -0.1f / 9.99f, kTol);
  EXPECT_EQ(p.m[3][3], 0.0f);
}

TEST(MathHelpers, PlaneThroughPointsFacesTheWindingsNormal) {
  // The edges (1,0,0) and (0,0,1) cross to (0,-1,0). Then d = -n·p = 0.01, so the normal follows
  // the winding and points down.
  const Plane plane = PlaneThroughPoints({0, 0.01f, 0}, {1, 0.01f, 0}, {0, 0.01f, 1});
  EXPECT_NEAR(plane.a, 0, kTol);
  EXPECT_NEAR(plane.b, -1, kTol);
  EXPECT_NEAR(plane.c, 0, kTol);
  EXPECT_NEAR(plane.d, 0.01f, kTol);
}

TEST(MathHelpers, ShadowMatrixDropsAPointAlongTheLight) {
  // The light is a direction (w 0). From y = 1 the point must fall 0.99 to the plane y = 0.01,
  // which is 0.33 of the light's -3 per step. That gives x = z = 0.33·1.
  const Matrix4 shadow = ShadowMatrix({1, -3, 1, 0}, {0, -1, 0, 0.01f});
  ExpectVectorNear(TransformPoint({0, 1, 0}, shadow), {0.33f, 0.01f, 0.33f}, kTol);
  // The sign of the light does not matter, nor the scale of the plane.
  ExpectVectorNear(TransformPoint({0, 1, 0}, ShadowMatrix({-1, 3, -1, 0}, {0, -2, 0, 0.02f})),
                   {0.33f, 0.01f, 0.33f}, kTol);
}

TEST(MathHelpers, TransformDirectionIgnoresTranslation) {
  // Direction transforms use w = 0, so row 3 never contributes. Only zeros and ones multiply the
  // entries, which makes exact equality hold.
  const Matrix4 anything = Rows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  EXPECT_EQ(TransformDirection({0, 0, 0}, anything), MakeVector3(0, 0, 0));
  EXPECT_EQ(TransformDirection({1, 0, 0}, TranslationMatrix(5, 5, 5)), MakeVector3(1, 0, 0));
  EXPECT_EQ(TransformDirection({0, 1, 0}, anything), MakeVector3(5, 6, 7));
}

TEST(MathHelpers, AxisRotationAboutUpEqualsRotationY) {
  // The angles cover negative values, zero, a quarter turn and values past pi and 2·pi.
  for (float a : {-3.0f, -1.0f, 0.0f, 0.3f, 1.5707964f, 2.5f, 6.0f}) {
    ExpectMatrixNear(AxisRotationMatrix({0, 1, 0}, a), RotationYMatrix(a), kTol);
  }
}

TEST(MathHelpers, AxisRotationTurnsAboutTheAxisTheLeftHandedWay) {
  // A quarter turn about +x takes +y to +z (row vectors, left-handed frame).
  ExpectVectorNear(TransformDirection({0, 1, 0}, AxisRotationMatrix({1, 0, 0}, 1.5707964f)), {0, 0, 1},
                   kTol);
}

TEST(MathHelpers, PackColourRoundsAndClamps) {
  struct Case {
    float r, g, b, a;
    PackedColour expected;
  } cases[] = {
      {0, 0, 0, 0.6f, 0x99000000u},  // 153
      {0, 0, 0, 0.3f, 0x4D000000u},  // 76.5 rounds up to 77
      {1, 1, 1, 1, 0xFFFFFFFFu},
      {2, -1, 0.5f, 1, 0xFFFF0080u},  // clamped; 127.5 rounds up
  };
  // In the packed word, alpha is the top byte, followed by red, green and blue.
  for (const Case& c : cases) EXPECT_EQ(PackColour(c.r, c.g, c.b, c.a), c.expected);
  // 100 is 0x64. Byte packing takes the arguments in the same order as PackColour.
  EXPECT_EQ(PackColourBytes(100, 100, 100, 0), 0x00646464u);
  EXPECT_EQ(PackColourBytes(1, 2, 3, 4), 0x04010203u);
}

TEST(MathHelpers, UnprojectingTheViewportCentreLandsOnTheForwardAxis) {
  const Vector3 eye{0, 0.5f, -2}, target{0, 0.1f, -1};
  const Matrix4 view = LookAtMatrix(eye, target, {0, 1, 0});
  const Matrix4 projection = PerspectiveMatrix(std::numbers::pi_v<float> / 4, 424.0f / 765.0f, 0.01f, 10);
  Viewport viewport;
  viewport.Width = 765;
  viewport.Height = 424;
  // The centre of a 765 by 424 viewport is (382.5, 212). Depth 0 maps to the near plane and depth
  // 1 to the far plane.
  const Vector3 nearPoint = UnprojectPoint({765 / 2.0f, 212, 0}, viewport, projection, view, IdentityMatrix());
  const Vector3 forward = Normalize(Subtract(target, eye));
  // The near plane lies 0.01 in front of the eye; float error of the inverse
  // on values near 1 leaves about 1e-6.
  ExpectVectorNear(nearPoint, Add(eye, Scale(forward, 0.01f)), 1e-5f);
  const Vector3 farPoint = UnprojectPoint({765 / 2.0f, 212, 1}, viewport, projection, view, IdentityMatrix());
  // At the far plane the same relative error grows with the distance, 10 units.
  ExpectVectorNear(farPoint, Add(eye, Scale(forward, 10)), 1e-3f);
}

TEST(MathHelpers, InverseOfRigidAndViewMatrices) {
  // With row vectors the rotation applies first and the translation second.
  const Matrix4 rigid =
      MultiplyMatrices(AxisRotationMatrix(Normalize({1, 2, 3}), 0.7f), TranslationMatrix(0.3f, 0.05f, -1.2f));
  const Matrix4 view = LookAtMatrix({0.4f, 0.33f, -1.5f}, {0.1f, 0.125f, -1}, {0, 1, 0});
  for (const Matrix4& m : {rigid, view}) {
    float det = 0;
    const Matrix4 inverse = InvertMatrix(m, &det);
    EXPECT_NEAR(det, 1, kTol);  // rotations and translations keep volume
    // The product is taken in both orders, because a one-sided check can pass for a matrix that is
    // not a true inverse.
    ExpectMatrixNear(MultiplyMatrices(m, inverse), IdentityMatrix(), 1e-6f);
    ExpectMatrixNear(MultiplyMatrices(inverse, m), IdentityMatrix(), 1e-6f);
  }
  // A general matrix with a known determinant.
  const Matrix4 general = Rows({{2, 0, 0, 0}, {0, 4, 0, 0}, {1, 0, 0.5f, 0}, {3, 2, 1, 1}});
  float det = 0;
  // The matrix is lower triangular, so its determinant is the product of the diagonal: 2·4·0.5·1 =
  // 4.
  const Matrix4 inverse = InvertMatrix(general, &det);
  EXPECT_FLOAT_EQ(det, 4);
  ExpectMatrixNear(MultiplyMatrices(general, inverse), IdentityMatrix(), kTol);
}

TEST(MathHelpers, NormalizeOfZeroStaysZero) {
  // A zero vector must come back as exact zeros, not NaN from dividing by a zero length.
  EXPECT_EQ(Normalize({0, 0, 0}), MakeVector3(0, 0, 0));
  ExpectVectorNear(Normalize({3, 0, 4}), {0.6f, 0, 0.8f}, kTol);
  EXPECT_FLOAT_EQ(Length({3, 0, 4}), 5);
}

TEST(MathHelpers, LerpColourAndVector) {
  // Each component moves by t of the way from the first colour to the second: alpha goes 1 → 0, so
  // at t = 0.25 it is 0.75.
  const Vector4 c = LerpColour({1, 1, 1, 1}, {1, 1, 1, 0}, 0.25f);
  EXPECT_FLOAT_EQ(c.w, 0.75f);
  EXPECT_EQ(Lerp({0, 0, 0}, {2, 4, -8}, 0.5f), MakeVector3(1, 2, -4));
}

}  // namespace
}  // namespace vellicor
