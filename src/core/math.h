// Vector, matrix and colour helpers shared by every subsystem.
//
// World frame: left-handed, y up, table units. Matrices use the row-vector
// convention: a point p is transformed as p x M and the fourth row holds the
// translation; A x B applies A first. Angles are radians. Everything here is
// a pure function in single precision and never allocates; this header
// depends on nothing else in the game so that physics/, table/ and view/ can
// all use it.
#pragma once

#include <cstdint>

namespace vellicor {

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

// Also a colour: x, y, z, w are r, g, b, a in 0..1.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Vector4&, const Vector4&) = default;
};

// The plane a*x + b*y + c*z + d = 0; (a, b, c) is its normal.
struct Plane {
  float a = 0, b = 0, c = 0, d = 0;
  friend bool operator==(const Plane&, const Plane&) = default;
};

// Sixteen floats row by row: m[0][0] is m11, m[3][2] is m43.
struct Matrix4 {
  float m[4][4] = {};
  friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

// The view rectangle in pixels and its depth range.
struct Viewport {
  std::uint32_t X = 0, Y = 0, Width = 0, Height = 0;
  float MinZ = 0, MaxZ = 1;
};

// Alpha in bits 24..31, then red, green, blue.
using PackedColour = std::uint32_t;

Vector3 MakeVector3(float x, float y, float z);
Vector4 MakeVector4(float a, float b, float c, float d);
Vector3 Scale(const Vector3& v, float s);
float Dot(const Vector3& a, const Vector3& b);
float Length(const Vector3& v);  // the length itself, not its square
Vector3 Cross(const Vector3& a, const Vector3& b);
Vector3 Add(const Vector3& a, const Vector3& b);
Vector3 Subtract(const Vector3& a, const Vector3& b);
Vector3 Lerp(const Vector3& a, const Vector3& b, float s);
// A zero vector stays zero instead of turning into NaNs.
Vector3 Normalize(const Vector3& v);
// (v, 0) x m: the translation row takes no part and nothing is divided.
Vector3 TransformDirection(const Vector3& v, const Matrix4& m);

Matrix4 IdentityMatrix();
Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b);
// The general inverse; callers pass invertible matrices (views, rigid worlds).
// A singular matrix gives the identity and a determinant of 0.
Matrix4 InvertMatrix(const Matrix4& m, float* determinant = nullptr);
Matrix4 TranslationMatrix(float x, float y, float z);
Matrix4 RotationYMatrix(float angle);
Matrix4 AxisRotationMatrix(const Vector3& axis, float angle);
// Left-handed view matrix; its inverse is the camera's world matrix whose rows
// are right, up, forward and position.
Matrix4 LookAtMatrix(const Vector3& eye, const Vector3& target, const Vector3& up);
// Left-handed projection; heightOverWidth is the view's height / width.
Matrix4 PerspectiveMatrix(float fovY, float heightOverWidth, float zNear, float zFar);
// Flattens geometry onto plane along light (w = 0 for a directional light).
Matrix4 ShadowMatrix(const Vector4& light, const Plane& plane);
Plane PlaneThroughPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3);
// v.x, v.y in pixels of the view, v.z the depth 0 (near) .. 1 (far).
Vector3 UnprojectPoint(const Vector3& v, const Viewport& viewport, const Matrix4& projection,
                       const Matrix4& view, const Matrix4& world);

Vector4 LerpColour(const Vector4& c1, const Vector4& c2, float s);
// Components clamped to 0..1 and rounded to the nearest byte.
PackedColour PackColour(float r, float g, float b, float a);
// Bytes 0..255 packed as they are.
PackedColour PackColourBytes(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a);

}  // namespace vellicor
