/*
 * Builds the cue stick as one vertex buffer of four tapered sections along +z, with the tip at z =
 * 0 and one material per section. CuePose gives the matrix that places the stick in the world.
 * Create fills the buffer and records each section's draw range in parts_, and Draw replays those
 * ranges under a given pose. CueDrawBack maps shot power to a distance between 0.01 and 0.13 table
 * units.
 */
#include "view/cue_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/error.h"
#include "core/shot_power.h"
#include "platform/buffer_copy.h"

namespace vellicor {

namespace {

constexpr int kSlices = 16;
constexpr float kPi = 3.14159265358979323846f;

struct Section {
  float from, to;          // along the stick, table units
  float radiusFrom, radiusTo;
  Vector4 colour;
  float shine;             // specular strength
  bool capFrom, capTo;
};

// Tip (blue chalk), ferrule, maple shaft, dark butt with its end cap.
const Section kSections[4] = {
    {0.0f, 0.02f, 0.0112f, 0.0114f, {0.25f, 0.35f, 0.55f, 1}, 0.05f, true, false},
    {0.02f, 0.06f, 0.0114f, 0.0118f, {0.92f, 0.9f, 0.84f, 1}, 0.4f, false, false},
    {0.06f, 1.45f, 0.0118f, 0.019f, {0.86f, 0.72f, 0.5f, 1}, 0.35f, false, false},
    {1.45f, CueView::kLength, 0.019f, 0.026f, {0.22f, 0.1f, 0.05f, 1}, 0.6f, false, true},
};

// A point on the circle of this radius in the x-y plane at depth z; texture coordinates stay 0
// since the cue is drawn untextured.
Vertex Point(float angle, float radius, float z, float nx, float ny, float nz) {
  return {radius * std::cos(angle), radius * std::sin(angle), z, nx, ny, nz, 0, 0};
}

// Each slice adds two side triangles, plus one cap triangle for each flagged end, as a plain list:
// 16 slices give 32 triangles, or 48 with one cap. Side normals are radial and ignore the taper.
void AddSection(const Section& s, std::vector<Vertex>& out) {
  for (int i = 0; i < kSlices; ++i) {
    const float a0 = 2 * kPi * i / kSlices, a1 = 2 * kPi * (i + 1) / kSlices;
    const Vertex p00 = Point(a0, s.radiusFrom, s.from, std::cos(a0), std::sin(a0), 0);
    const Vertex p01 = Point(a1, s.radiusFrom, s.from, std::cos(a1), std::sin(a1), 0);
    const Vertex p10 = Point(a0, s.radiusTo, s.to, std::cos(a0), std::sin(a0), 0);
    const Vertex p11 = Point(a1, s.radiusTo, s.to, std::cos(a1), std::sin(a1), 0);
    out.insert(out.end(), {p00, p10, p11, p00, p11, p01});
    if (s.capFrom) {
      // The tip cap faces -z and the butt cap +z, so their vertex orders are reversed from each
      // other.
      out.insert(out.end(), {Point(0, 0, s.from, 0, 0, -1), Point(a1, s.radiusFrom, s.from, 0, 0, -1),
                             Point(a0, s.radiusFrom, s.from, 0, 0, -1)});
    }
    if (s.capTo) {
      out.insert(out.end(), {Point(0, 0, s.to, 0, 0, 1), Point(a0, s.radiusTo, s.to, 0, 0, 1),
                             Point(a1, s.radiusTo, s.to, 0, 0, 1)});
    }
  }
}

}  // namespace

Matrix4 CuePose(const CueStance& stance) {
  const Vector3 up = MakeVector3(0, 1, 0);
  const Vector3 forward = Normalize(MakeVector3(stance.Direction.x, 0, stance.Direction.z));
  // Right of the shot, as the player sees it (the world is left-handed).
  const Vector3 right = Cross(up, forward);
  const float side = stance.Side, height = stance.Height;
  // side and height are fractions of the ball radius; depth completes the unit sphere and is
  // clamped at 0 so the root stays real when the offset passes the edge. For example, side 0.6 and
  // height 0 give depth 0.8, while both at 0 put the contact straight behind the ball.
  const float depth = std::sqrt(std::max(0.0f, 1 - side * side - height * height));
  const float r = stance.BallRadius;
  const Vector3 contact =
      Add(stance.CueBall, Add(Scale(forward, -depth * r), Add(Scale(right, side * r), Scale(up, height * r))));
  // The stick points back from the ball and up by the elevation.
  const float c = std::cos(stance.Elevation), s = std::sin(stance.Elevation);
  // At zero elevation along is -forward, straight back from the ball; a larger elevation tilts it
  // upward.
  const Vector3 along = Normalize(Add(Scale(forward, -c), Scale(up, s)));
  const Vector3 across = right;
  const Vector3 normal = Cross(along, across);
  const Vector3 tip = Add(contact, Scale(along, stance.TipGap));
  Matrix4 m = IdentityMatrix();
  // The rows map the mesh's x, y and z axes to across, normal and along, and its origin to the
  // tip, so the stick, built from z = 0 toward +z, extends back from the tip.
  const Vector3 rows[4] = {across, normal, along, tip};
  for (int i = 0; i < 4; ++i) {
    m.m[i][0] = rows[i].x;
    m.m[i][1] = rows[i].y;
    m.m[i][2] = rows[i].z;
    m.m[i][3] = i == 3 ? 1.0f : 0.0f;
  }
  return m;
}

float CueDrawBack(float power) {
  // Power halfway between the limits gives t = 0.5 and a distance of 0.07; powers outside the
  // limits clamp to 0.01 or 0.13.
  const float t = std::clamp((power - kMinShotPower) / (kMaxShotPower - kMinShotPower), 0.0f, 1.0f);
  return 0.01f + 0.12f * t;
}

void CueView::Create(Device& device) {
  device_ = &device;
  std::vector<Vertex> vertices;
  for (int i = 0; i < 4; ++i) {
    // With these four sections the ranges come out as first 0, 144, 240 and 336, and triangles 48,
    // 32, 32 and 48.
    parts_[i].first = static_cast<std::uint32_t>(vertices.size());
    AddSection(kSections[i], vertices);
    parts_[i].triangles = static_cast<std::uint32_t>((vertices.size() - parts_[i].first) / 3);
    Material& m = parts_[i].material;
    m.Diffuse = kSections[i].colour;
    m.Ambient = kSections[i].colour;
    const float shine = kSections[i].shine;
    m.Specular = MakeVector4(shine, shine, shine, 1);
    m.Power = 30;
  }
  const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
  buffer_ = device.CreateVertexBuffer(bytes, 0, kFvfVertex, kPoolManaged);
  if (!buffer_) throw GameError(kErrorBalls, "Unable to create the cue");
  FillVertexBuffer(*buffer_, 0, bytes, 0, vertices.data());
}

void CueView::Draw(const Matrix4& pose) {
  if (!device_ || !buffer_) return;
  Device& d = *device_;
  const std::uint32_t cull = d.GetRenderState(RenderState::CullMode);
  // Culling is turned off while the stick is drawn, and the cull mode read beforehand is put back
  // at the end.
  d.SetRenderState(RenderState::CullMode, kCullNone);
  d.SetVertexShader(kFvfVertex);
  d.SetStreamSource(0, buffer_.get(), sizeof(Vertex));
  d.SetTexture(0, nullptr);
  d.SetTransform(Transform::World, pose);
  for (const Part& part : parts_) {
    d.SetMaterial(part.material);
    d.DrawPrimitive(Primitive::TriangleList, part.first, part.triangles);
  }
  d.SetMaterial(Material{});
  d.SetRenderState(RenderState::CullMode, cull);
}

}  // namespace vellicor
