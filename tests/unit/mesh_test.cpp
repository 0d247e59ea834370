// The sphere mesh, its clone into the 32-byte layout, and the buffer copies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/buffer_copy.h"
#include "core/error.h"
#include "platform/mesh.h"
#include "testing/recording_device.h"

namespace vellicor {
namespace {

// The checks below compare positions to this radius, scaled by the normal.
constexpr float kRadius = 0.05f;

// The read is GetNumVertices × 32 bytes from offset 0, so it suits only meshes in the 32-byte
// Vertex layout, such as the clone ball_.
std::vector<Vertex> ReadVertices(Mesh& mesh) {
  std::vector<Vertex> vertices(mesh.GetNumVertices());
  ReadVertexBuffer(mesh.GetVertexBuffer(), 0, mesh.GetNumVertices() * 32, 0, vertices.data());
  return vertices;
}

std::vector<std::uint16_t> ReadIndices(Mesh& mesh) {
  // Each face has three 16-bit indices, so the byte count is twice the index count.
  std::vector<std::uint16_t> indices(mesh.GetNumFaces() * 3);
  mesh.GetIndexBuffer().Read(0, static_cast<std::uint32_t>(indices.size() * 2), indices.data());
  return indices;
}

class SphereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sphere has 36 slices and 12 stacks. It is cloned with option flags 0 into the 32-byte
    // layout. Each test gets a fresh device, sphere and clone.
    sphere_ = CreateSphere(device_, kRadius, 36, 12);
    ball_ = sphere_->CloneMeshFVF(0, kFvfVertex, device_);
  }
  RecordingDevice device_;
  std::unique_ptr<Mesh> sphere_, ball_;
};

TEST_F(SphereTest, CountsOfTheBallSphere) {
  // Two poles and 11 rings of 36; a fan of 36 at each pole and 10 bands of 72.
  EXPECT_EQ(sphere_->GetNumVertices(), 2u + 36u * 11u);
  // There are 2 + 396 = 398 vertices and 792 faces. Drawing subset 0 must report the same numbers.
  EXPECT_EQ(sphere_->GetNumFaces(), 2u * 36u * 11u);
  EXPECT_EQ(sphere_->GetFVF(), kFvfXyz | kFvfNormal);
  EXPECT_EQ(ball_->GetFVF(), kFvfVertex);
  EXPECT_EQ(ball_->GetNumVertices(), sphere_->GetNumVertices());
  EXPECT_EQ(ball_->GetVertexBuffer().Length(), ball_->GetNumVertices() * 32u);
}

TEST_F(SphereTest, CloneHasUnitSmoothNormalsPolesOnZAndRoomForUv) {
  const std::vector<Vertex> vertices = ReadVertices(*ball_);
  int poles = 0;
  for (const Vertex& v : vertices) {
    // Single-precision sine and cosine of a unit vector: a few ulps.
    EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-6f);
    // Positions are exactly radius × unit normal, so the sphere is centred on the origin.
    EXPECT_NEAR(v.x, kRadius * v.nx, 1e-7f);  // smooth: the normal is the direction from the centre
    EXPECT_NEAR(v.y, kRadius * v.ny, 1e-7f);
    EXPECT_NEAR(v.z, kRadius * v.nz, 1e-7f);
    EXPECT_EQ(v.tu, 0.0f);
    EXPECT_EQ(v.tv, 0.0f);
    // A pole is found by x and y being exactly zero, and it must sit a full radius from the centre
    // on z.
    if (v.x == 0 && v.y == 0) {
      ++poles;
      EXPECT_EQ(std::fabs(v.z), kRadius);
    }
  }
  EXPECT_EQ(poles, 2);
  // Rings lie at constant z: each stack is a circle around the z axis.
  for (std::uint32_t ring = 0; ring < 11; ++ring) {
    for (std::uint32_t slice = 1; slice < 36; ++slice) {
      // Vertex 0 is a pole, and ring r occupies indices 1 + 36r to 36r + 36. Exact equality
      // requires each ring's z to be shared, not recomputed per slice.
      EXPECT_EQ(vertices[1 + ring * 36 + slice].z, vertices[1 + ring * 36].z);
    }
  }
}

TEST_F(SphereTest, EveryTriangleIsClockwiseSeenFromOutside) {
  const std::vector<Vertex> v = ReadVertices(*ball_);
  const std::vector<std::uint16_t> indices = ReadIndices(*ball_);
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    const Vertex &a = v[indices[i]], &b = v[indices[i + 1]], &c = v[indices[i + 2]];
    // The sum of the corners points from the origin through the triangle. A positive dot means the
    // edge cross product faces away from the centre.
    const Vector3 n = Cross({b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - a.x, c.y - a.y, c.z - a.z});
    EXPECT_GT(Dot(n, {a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z}), 0.0f) << "triangle " << i / 3;
  }
}

TEST_F(SphereTest, DrawSubsetDrawsEveryTriangleOfSubsetZeroOnly) {
  // Clearing drops the calls recorded while SetUp built and cloned the meshes, so only the draws
  // are compared.
  device_.ClearCalls();
  // There is only subset 0, so asking for any other subset records no device call.
  ball_->DrawSubset(1);
  EXPECT_TRUE(device_.Calls().empty());
  ball_->DrawSubset(0);
  const std::uint32_t vb = ball_->GetVertexBuffer().Id(), ib = ball_->GetIndexBuffer().Id();
  EXPECT_EQ(device_.CallTexts(),
            (std::vector<std::string>{"SetVertexShader(274)", "SetStreamSource(0, " + std::to_string(vb) + ", 32)",
                                      "SetIndices(" + std::to_string(ib) + ", 0)",
                                      "DrawIndexedPrimitive(4, 0, 398, 0, 792)"}));
}

TEST(Sphere, ImpossibleSizesAreRefused) {
  RecordingDevice device;
  EXPECT_THROW(CreateSphere(device, 0.0f, 36, 12), GameError);
  EXPECT_THROW(CreateSphere(device, 1.0f, 2, 12), GameError);
  EXPECT_THROW(CreateSphere(device, 1.0f, 36, 1), GameError);
  // 1000 slices make about 10^6 vertices, far past what a 16-bit index can address.
  EXPECT_THROW(CreateSphere(device, 1.0f, 1000, 1000), GameError);  // more vertices than 16-bit indices reach
  // A zero buffer budget makes buffer creation fail, and that failure must surface as GameError
  // too.
  device.SetBufferBudget(0);
  EXPECT_THROW(CreateSphere(device, 1.0f, 36, 12), GameError);
}

TEST(BufferCopy, CopiesExactlyTheRangeAndRefusesOutsideIt) {
  RecordingDevice device;
  auto vb = device.CreateVertexBuffer(64, 0, kFvfVertex, kPoolDefault);
  const Vertex v{1, 2, 3, 0, 1, 0, 0.5f, -0.5f};
  // The vertex is written at byte 32, the second slot. The first 32 bytes stay zero, and the last
  // float read back is tv.
  FillVertexBuffer(*vb, 32, 32, 0, &v);
  Vertex back[2] = {};
  ReadVertexBuffer(*vb, 0, 64, 0, back);
  EXPECT_EQ(back[0].x, 0.0f);
  EXPECT_EQ(back[1].tv, -0.5f);
  // Offset 40 plus 32 bytes ends at 72, past the 64-byte buffer.
  EXPECT_THROW(FillVertexBuffer(*vb, 40, 32, 0, &v), GameError);
  EXPECT_THROW(ReadVertexBuffer(*vb, 0xFFFFFFF0u, 32, 0, back), GameError);  // offset + size wraps 32 bits
  auto ib = device.CreateIndexBuffer(6, 0, Format::Index16, kPoolDefault);
  const std::uint16_t indices[4] = {0, 1, 2, 3};
  // The buffer holds three 16-bit indices (6 bytes), so an 8-byte fill overruns and 6 bytes fit.
  EXPECT_THROW(FillIndexBuffer(*ib, 0, 8, 0, indices), GameError);
  EXPECT_NO_THROW(FillIndexBuffer(*ib, 0, 6, 0, indices));
}

}  // namespace
}  // namespace vellicor
