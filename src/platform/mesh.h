// Meshes in device buffers: the sphere the balls are made from, its clone into
// another vertex format, and drawing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/device.h"

namespace vellicor {

// A triangle list of 16-bit indices with one subset (0) holding every face.
class Mesh {
 public:
  Mesh(Device& device, std::uint32_t fvf, std::uint32_t vertices, std::uint32_t faces,
       std::unique_ptr<VertexBuffer> vertexBuffer, std::unique_ptr<IndexBuffer> indexBuffer);

  std::uint32_t GetFVF() const { return fvf_; }
  std::uint32_t GetNumVertices() const { return vertices_; }
  std::uint32_t GetNumFaces() const { return faces_; }
  std::uint32_t GetStride() const { return FvfVertexSize(fvf_); }  // bytes per vertex
  VertexBuffer& GetVertexBuffer() { return *vertexBuffer_; }
  IndexBuffer& GetIndexBuffer() { return *indexBuffer_; }

  // The same vertices and triangles in another vertex format on device:
  // components both formats have are copied, the others are zero (room for
  // u and v). options is accepted for the call's shape; none are defined.
  // Throws GameError(kPlatformError) when the device gives no buffer.
  std::unique_ptr<Mesh> CloneMeshFVF(std::uint32_t options, std::uint32_t fvf, Device& device) const;

  // Sets the format, stream 0 and indices and draws every triangle with the
  // device's current states, transform, material and texture. Only subset 0
  // exists; any other draws nothing.
  void DrawSubset(std::uint32_t subset);

 private:
  Device* device_;
  std::uint32_t fvf_, vertices_, faces_;
  std::unique_ptr<VertexBuffer> vertexBuffer_;
  std::unique_ptr<IndexBuffer> indexBuffer_;
};

// A sphere centred on the origin with its poles on the z axis: `slices`
// segments around z, `stacks` bands from the pole at +z to the pole at -z,
// smooth normals, positions and normals only (format kFvfXyz | kFvfNormal).
// 2 + slices x (stacks - 1) vertices (the north pole first, then the rings
// from north to south, then the south pole) and 2 x slices x (stacks - 1)
// triangles, clockwise seen from outside. radius in table units.
// Throws GameError(kPlatformError) for impossible sizes or no buffer.
std::unique_ptr<Mesh> CreateSphere(Device& device, float radius, std::uint32_t slices, std::uint32_t stacks);

}  // namespace vellicor
