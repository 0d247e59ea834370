/*
 * Mesh owns a vertex buffer and a 16-bit index buffer and keeps a pointer to its device.
 * DrawSubset binds both and draws subset 0 as one triangle list. CloneMeshFVF builds new managed
 * buffers in another vertex format: it copies each component both formats share, leaves
 * target-only components zero and reuses the indices unchanged. CreateSphere builds a
 * latitude-longitude sphere with poles on ±z and positions doubling as unit normals times the
 * radius. Layout gives the byte offsets that the copy relies on.
 */
#include "platform/mesh.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "core/error.h"

namespace vellicor {

// DrawSubset calls through device_, so the device must outlive the mesh.
Mesh::Mesh(Device& device, std::uint32_t fvf, std::uint32_t vertices, std::uint32_t faces,
           std::unique_ptr<VertexBuffer> vertexBuffer, std::unique_ptr<IndexBuffer> indexBuffer)
    : device_(&device),
      fvf_(fvf),
      vertices_(vertices),
      faces_(faces),
      vertexBuffer_(std::move(vertexBuffer)),
      indexBuffer_(std::move(indexBuffer)) {}

namespace {

// Byte offsets of the components of a format; -1 where it has none.
struct Layout {
  // An offset of -1 marks a component the format lacks.
  int position = -1, positionSize = 0, normal = -1, diffuse = -1, specular = -1, uv = -1;
  // Components follow a fixed order and offsets accumulate. kFvfXyz | kFvfNormal | kFvfTex1 gives
  // position 0, normal 12 and uv 24. When both position bits are set, kFvfXyz wins.
  explicit Layout(std::uint32_t fvf) {
    int at = 0;
    if (fvf & kFvfXyz) { position = at; positionSize = 12; at += 12; }
    else if (fvf & kFvfXyzRhw) { position = at; positionSize = 16; at += 16; }
    if (fvf & kFvfNormal) { normal = at; at += 12; }
    if (fvf & kFvfDiffuse) { diffuse = at; at += 4; }
    if (fvf & kFvfSpecular) { specular = at; at += 4; }
    if (fvf & kFvfTex1) { uv = at; }
  }
};

void CopyPart(const std::uint8_t* from, int fromAt, std::uint8_t* to, int toAt, int size) {
  // A component the target lacks is dropped. One the source lacks stays zero, because the staging
  // bytes start zeroed.
  if (fromAt >= 0 && toAt >= 0) std::copy(from + fromAt, from + fromAt + size, to + toAt);
}

[[noreturn]] void NoBuffer(const char* what) {
  throw GameError(kPlatformError, std::string(what) + ": the device gives no buffer");
}

}  // namespace

std::unique_ptr<Mesh> Mesh::CloneMeshFVF(std::uint32_t /*options*/, std::uint32_t fvf, Device& device) const {
  const std::uint32_t toStride = FvfVertexSize(fvf), fromStride = GetStride();
  if (toStride == 0) throw GameError(kPlatformError, "mesh clone: vertex format without a position");
  auto vb = device.CreateVertexBuffer(vertices_ * toStride, 0, fvf, kPoolManaged);
  // Vertex order is kept, so the index bytes are copied unchanged.
  auto ib = device.CreateIndexBuffer(indexBuffer_->Length(), 0, Format::Index16, kPoolManaged);
  if (!vb || !ib) NoBuffer("mesh clone");
  const Layout from(fvf_), to(fvf);
  const std::uint8_t* src = vertexBuffer_->Bytes();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(vertices_) * toStride, 0);
  for (std::uint32_t i = 0; i < vertices_; ++i) {
    const std::uint8_t* a = src + static_cast<std::size_t>(i) * fromStride;
    std::uint8_t* b = out.data() + static_cast<std::size_t>(i) * toStride;
    // When the position sizes differ (12 and 16 bytes), only x, y and z are copied. The fourth
    // float is dropped or left zero.
    if (from.positionSize == to.positionSize) CopyPart(a, from.position, b, to.position, from.positionSize);
    else CopyPart(a, from.position, b, to.position, 12);
    CopyPart(a, from.normal, b, to.normal, 12);
    CopyPart(a, from.diffuse, b, to.diffuse, 4);
    CopyPart(a, from.specular, b, to.specular, 4);
    CopyPart(a, from.uv, b, to.uv, 8);
  }
  vb->Write(0, vb->Length(), out.data());
  ib->Write(0, ib->Length(), indexBuffer_->Bytes());
  return std::make_unique<Mesh>(device, fvf, vertices_, faces_, std::move(vb), std::move(ib));
}

void Mesh::DrawSubset(std::uint32_t subset) {
  // Any subset other than 0 draws nothing.
  if (subset != 0) return;
  device_->SetVertexShader(fvf_);
  device_->SetStreamSource(0, vertexBuffer_.get(), GetStride());
  device_->SetIndices(indexBuffer_.get(), 0);
  device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, vertices_, 0, faces_);
}

std::unique_ptr<Mesh> CreateSphere(Device& device, float radius, std::uint32_t slices, std::uint32_t stacks) {
  // There are two poles plus one ring of slices per inner stack: 8 slices and 4 stacks give 2 + 8
  // × 3 = 26 vertices.
  const std::uint64_t vertexCount = 2 + static_cast<std::uint64_t>(slices) * (stacks - 1);
  // The negated comparison also rejects a NaN radius. The 65535 limit keeps every index within 16
  // bits.
  if (!(radius > 0.0f) || slices < 3 || stacks < 2 || vertexCount > 65535) {
    throw GameError(kPlatformError, "sphere mesh: radius " + std::to_string(radius) + ", " +
                                        std::to_string(slices) + " slices, " + std::to_string(stacks) +
                                        " stacks is not possible");
  }
  struct PositionNormal {
    float x, y, z, nx, ny, nz;
  };
  std::vector<PositionNormal> vertices;
  vertices.reserve(vertexCount);
  auto add = [&](double nx, double ny, double nz) {
    vertices.push_back({static_cast<float>(radius * nx), static_cast<float>(radius * ny),
                        static_cast<float>(radius * nz), static_cast<float>(nx), static_cast<float>(ny),
                        static_cast<float>(nz)});
  };
  add(0, 0, 1);
  for (std::uint32_t stack = 1; stack < stacks; ++stack) {
    // Theta runs from the +z pole; stacks 1..stacks-1 are the inner rings.
    const double theta = std::numbers::pi * stack / stacks;
    for (std::uint32_t slice = 0; slice < slices; ++slice) {
      const double phi = 2 * std::numbers::pi * slice / slices;
      add(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    }
  }
  add(0, 0, -1);

  std::vector<std::uint16_t> indices;
  // This is the exact count: 2 × slices cap triangles plus 2 × slices × (stacks - 2) band
  // triangles is 2 × slices × (stacks - 1) triangles, at 3 indices each.
  indices.reserve(static_cast<std::size_t>(slices) * (stacks - 1) * 6);
  // Front faces are clockwise seen from outside: Cross(b - a, c - a) points
  // away from the centre.
  auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const PositionNormal &pa = vertices[a], &pb = vertices[b], &pc = vertices[c];
    const Vector3 n = Cross({pb.x - pa.x, pb.y - pa.y, pb.z - pa.z}, {pc.x - pa.x, pc.y - pa.y, pc.z - pa.z});
    // This is three times the dot product of the face normal and the centroid. A negative value
    // means the winding faces inward, so b and c swap whatever order the caller passed.
    const float outward = n.x * (pa.x + pb.x + pc.x) + n.y * (pa.y + pb.y + pc.y) + n.z * (pa.z + pb.z + pc.z);
    if (outward < 0) std::swap(b, c);
    indices.insert(indices.end(), {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                                   static_cast<std::uint16_t>(c)});
  };
  // slice % slices closes the seam: with 8 slices, ring(1, 8) is vertex 1, the same as ring(1, 0).
  auto ring = [slices](std::uint32_t stack, std::uint32_t slice) { return 1 + (stack - 1) * slices + slice % slices; };
  const std::uint32_t south = static_cast<std::uint32_t>(vertexCount - 1);
  // This is the north cap, a fan from vertex 0 to the first ring.
  for (std::uint32_t slice = 0; slice < slices; ++slice) triangle(0, ring(1, slice), ring(1, slice + 1));
  for (std::uint32_t stack = 1; stack + 1 < stacks; ++stack) {
    for (std::uint32_t slice = 0; slice < slices; ++slice) {
      // Each quad between two rings becomes two triangles.
      triangle(ring(stack, slice), ring(stack + 1, slice), ring(stack + 1, slice + 1));
      triangle(ring(stack, slice), ring(stack + 1, slice + 1), ring(stack, slice + 1));
    }
  }
  for (std::uint32_t slice = 0; slice < slices; ++slice) {
    // This is the south cap, a fan from the last vertex to the last ring.
    triangle(south, ring(stacks - 1, slice + 1), ring(stacks - 1, slice));
  }

  const std::uint32_t fvf = kFvfXyz | kFvfNormal;
  // PositionNormal is six floats, 24 bytes, in the position-then-normal order that Layout gives
  // this format.
  auto vb = device.CreateVertexBuffer(static_cast<std::uint32_t>(vertices.size() * sizeof(PositionNormal)), 0, fvf,
                                      kPoolManaged);
  auto ib = device.CreateIndexBuffer(static_cast<std::uint32_t>(indices.size() * 2), 0, Format::Index16, kPoolManaged);
  if (!vb || !ib) NoBuffer("sphere mesh");
  vb->Write(0, vb->Length(), vertices.data());
  ib->Write(0, ib->Length(), indices.data());
  // The face count is the index count over 3.
  return std::make_unique<Mesh>(device, fvf, static_cast<std::uint32_t>(vertices.size()),
                                static_cast<std::uint32_t>(indices.size() / 3), std::move(vb), std::move(ib));
}

}  // namespace vellicor
