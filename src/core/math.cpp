/*
 * Implements the pure helpers declared in the header on stack values. Each matrix builder starts
 * from IdentityMatrix or a zeroed Matrix4 and fills only the cells it needs. UnprojectPoint chains
 * MultiplyMatrices and InvertMatrix to carry a pixel back into world space. PackColour rounds its
 * floats before handing them to PackColourBytes.
 */
#include "core/math.h"

#include <algorithm>
#include <cmath>

namespace vellicor {

Vector3 MakeVector3(float x, float y, float z) { return {x, y, z}; }

Vector4 MakeVector4(float a, float b, float c, float d) { return {a, b, c, d}; }

Vector3 Scale(const Vector3& v, float s) { return {s * v.x, s * v.y, s * v.z}; }

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vector3 Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vector3 Lerp(const Vector3& a, const Vector3& b, float s) {
  return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z)};
}

Vector3 Normalize(const Vector3& v) {
  const float length = Length(v);
  // Only an exactly zero length takes this path; any nonzero length, however small, is divided
  // through.
  if (length == 0.0f) return {};
  return {v.x / length, v.y / length, v.z / length};
}

Vector3 TransformDirection(const Vector3& v, const Matrix4& m) {
  // Only the upper-left 3x3 block is read, and output j takes column j, so (1, 0, 0) comes back as
  // row 0 of m.
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Matrix4 IdentityMatrix() {
  Matrix4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b) {
  Matrix4 c;
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) {
      c.m[r][k] = a.m[r][0] * b.m[0][k] + a.m[r][1] * b.m[1][k] + a.m[r][2] * b.m[2][k] +
                  a.m[r][3] * b.m[3][k];
    }
  }
  return c;
}

Matrix4 InvertMatrix(const Matrix4& in, float* determinant) {
  // Cofactor expansion through the 2x2 minors of the upper and lower halves.
  const float(&m)[4][4] = in.m;
  // s0..s5 are the 2x2 determinants of rows 0 and 1 over the column pairs 01, 02, 03, 12, 13, 23;
  // c5..c0 are those of rows 2 and 3 over the complementary pairs.
  const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  const float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  const float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  const float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  const float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  const float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  const float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  // Laplace expansion by the first two rows: each sN is paired with the minor of the two columns
  // it leaves out.
  const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  if (determinant) *determinant = det;
  if (det == 0.0f) return IdentityMatrix();
  const float k = 1.0f / det;
  Matrix4 r;
  // Each entry is a cofactor rebuilt from the same twelve minors, placed transposed (the adjugate)
  // and scaled by 1/det.
  r.m[0][0] = (m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * k;
  r.m[0][1] = (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * k;
  r.m[0][2] = (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * k;
  r.m[0][3] = (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * k;
  r.m[1][0] = (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * k;
  r.m[1][1] = (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * k;
  r.m[1][2] = (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * k;
  r.m[1][3] = (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * k;
  r.m[2][0] = (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * k;
  r.m[2][1] = (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * k;
  r.m[2][2] = (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * k;
  r.m[2][3] = (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * k;
  r.m[3][0] = (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * k;
  r.m[3][1] = (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * k;
  r.m[3][2] = (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * k;
  r.m[3][3] = (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * k;
  return r;
}

Matrix4 TranslationMatrix(float x, float y, float z) {
  Matrix4 r = IdentityMatrix();
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

// With row vectors, (1, 0, 0) maps to row 0, which is (c, 0, -s), so at angle pi/2 the x axis
// turns onto -z.
Matrix4 RotationYMatrix(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix4 r = IdentityMatrix();
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Matrix4 AxisRotationMatrix(const Vector3& axis, float angle) {
  const Vector3 n = Normalize(axis);
  const float x = n.x, y = n.y, z = n.z;
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  Matrix4 r;
  r.m[0][0] = t * x * x + c;
  r.m[0][1] = t * x * y + s * z;
  r.m[0][2] = t * x * z - s * y;
  r.m[1][0] = t * x * y - s * z;
  r.m[1][1] = t * y * y + c;
  r.m[1][2] = t * y * z + s * x;
  r.m[2][0] = t * x * z + s * y;
  r.m[2][1] = t * y * z - s * x;
  r.m[2][2] = t * z * z + c;
  r.m[3][3] = 1.0f;
  return r;
}

Matrix4 LookAtMatrix(const Vector3& eye, const Vector3& target, const Vector3& up) {
  // Forward runs from eye to target, right is up x forward, and true up is forward x right. The
  // axes fill columns and row 3 holds minus the eye's part along each, so the eye maps to the
  // origin.
  const Vector3 zAxis = Normalize(Subtract(target, eye));
  const Vector3 xAxis = Normalize(Cross(up, zAxis));
  const Vector3 yAxis = Cross(zAxis, xAxis);
  Matrix4 r;
  r.m[0][0] = xAxis.x; r.m[0][1] = yAxis.x; r.m[0][2] = zAxis.x;
  r.m[1][0] = xAxis.y; r.m[1][1] = yAxis.y; r.m[1][2] = zAxis.y;
  r.m[2][0] = xAxis.z; r.m[2][1] = yAxis.z; r.m[2][2] = zAxis.z;
  r.m[3][0] = -Dot(xAxis, eye);
  r.m[3][1] = -Dot(yAxis, eye);
  r.m[3][2] = -Dot(zAxis, eye);
  r.m[3][3] = 1.0f;
  return r;
}

Matrix4 PerspectiveMatrix(float fovY, float heightOverWidth, float zNear, float zFar) {
  // h is cot(fovY / 2): fovY = pi / 2 gives h = 1, and with heightOverWidth 0.75 the x scale w is
  // 0.75.
  const float h = 1.0f / std::tan(fovY / 2.0f);
  const float w = h * heightOverWidth;
  Matrix4 r;
  r.m[0][0] = w;
  r.m[1][1] = h;
  // m[2][3] = 1 copies view depth into w; after that divide, depth zNear lands on 0 and zFar on 1.
  r.m[2][2] = zFar / (zFar - zNear);
  r.m[2][3] = 1.0f;
  r.m[3][2] = -zNear * zFar / (zFar - zNear);
  return r;
}

Matrix4 ShadowMatrix(const Vector4& light, const Plane& plane) {
  const float norm = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
  const float p[4] = {plane.a / norm, plane.b / norm, plane.c / norm, plane.d / norm};
  const float l[4] = {light.x, light.y, light.z, light.w};
  const float d = p[0] * l[0] + p[1] * l[1] + p[2] * l[2] + p[3] * l[3];
  Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    // With the plane normalized and d its value at the light, p x M = d * p - (p . plane) * light,
    // so a point already on the plane keeps its place after the divide by w.
    for (int j = 0; j < 4; ++j) r.m[i][j] = (i == j ? d : 0.0f) - p[i] * l[j];
  }
  return r;
}

Plane PlaneThroughPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
  // The normal's sign follows the winding p1, p2, p3; collinear points give a zero normal and d =
  // 0.
  const Vector3 n = Normalize(Cross(Subtract(p2, p1), Subtract(p3, p1)));
  return {n.x, n.y, n.z, -Dot(n, p1)};
}

Vector3 UnprojectPoint(const Vector3& v, const Viewport& viewport, const Matrix4& projection,
                       const Matrix4& view, const Matrix4& world) {
  const Matrix4 m = InvertMatrix(MultiplyMatrices(MultiplyMatrices(world, view), projection));
  // Pixels become device coordinates: x runs from -1 at the viewport's left to 1 at its right (400
  // in an 800-wide view at X = 0 gives 0), y is flipped so the top row gives 1, and depth is
  // mapped to 0..1.
  const float q[4] = {
      2.0f * (v.x - static_cast<float>(viewport.X)) / static_cast<float>(viewport.Width) - 1.0f,
      1.0f - 2.0f * (v.y - static_cast<float>(viewport.Y)) / static_cast<float>(viewport.Height),
      (v.z - viewport.MinZ) / (viewport.MaxZ - viewport.MinZ), 1.0f};
  float r[4];
  for (int k = 0; k < 4; ++k) {
    r[k] = q[0] * m.m[0][k] + q[1] * m.m[1][k] + q[2] * m.m[2][k] + q[3] * m.m[3][k];
  }
  return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

Vector4 LerpColour(const Vector4& c1, const Vector4& c2, float s) {
  return {c1.x + s * (c2.x - c1.x), c1.y + s * (c2.y - c1.y), c1.z + s * (c2.z - c1.z),
          c1.w + s * (c2.w - c1.w)};
}

namespace {
std::uint32_t ColourByte(float c) {
  // A component of 0.5 becomes 127.5, which lround rounds away from zero to 128.
  return static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

PackedColour PackColour(float r, float g, float b, float a) {
  return PackColourBytes(ColourByte(r), ColourByte(g), ColourByte(b), ColourByte(a));
}

PackedColour PackColourBytes(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  // There is no masking, so a value above 255 spills into the next field: r = 256 sets bit 24.
  // (255, 128, 0, 255) packs to 0xFFFF8000.
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace vellicor
