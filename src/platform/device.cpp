/*
 * Computes vertex sizes from format flags and vertex counts for primitive types, and implements
 * range-checked byte copies into and out of a Buffer. Write and Read both call CheckRange before
 * touching memory. Write also advances the buffer's revision after each non-empty copy. The three
 * wrappers at the end ignore their flags and forward to those two methods.
 */
#include "platform/device.h"

#include <cstring>

#include "core/error.h"

namespace vellicor {

std::uint32_t FvfVertexSize(std::uint32_t fvf) {
  std::uint32_t size = 0;
  // A position is required. XYZ adds 12 bytes and wins over XYZRHW's 16 when both flags are set,
  // and neither flag gives size 0. XYZ with a normal and one texture set gives 12 + 12 + 8 = 32
  // bytes.
  if (fvf & kFvfXyz) size += 12;
  else if (fvf & kFvfXyzRhw) size += 16;
  else return 0;
  if (fvf & kFvfNormal) size += 12;
  if (fvf & kFvfDiffuse) size += 4;
  if (fvf & kFvfSpecular) size += 4;
  if (fvf & kFvfTex1) size += 8;
  return size;
}

std::uint32_t PrimitiveVertexCount(Primitive type, std::uint32_t primitiveCount) {
  // Zero primitives give zero vertices, even for strips and fans, which would otherwise count 2.
  if (primitiveCount == 0) return 0;
  switch (type) {
    case Primitive::PointList: return primitiveCount;
    case Primitive::LineList: return primitiveCount * 2;
    case Primitive::LineStrip: return primitiveCount + 1;
    case Primitive::TriangleList: return primitiveCount * 3;
    case Primitive::TriangleStrip:
    // Strips and fans share vertices: 3 triangles need 5 vertices, against 9 for a list.
    case Primitive::TriangleFan: return primitiveCount + 2;
    default: return 0;
  }
}

namespace {
void CheckRange(std::uint32_t length, std::uint32_t offset, std::uint32_t size, const char* what) {
  // 64-bit sum: offset + size must not wrap round and pass the check.
  if (static_cast<std::uint64_t>(offset) + size > length) {
    throw GameError(kPlatformError, std::string(what) + ": " + std::to_string(size) + " bytes at offset " +
                                        std::to_string(offset) + " lie outside a buffer of " +
                                        std::to_string(length) + " bytes");
  }
}
}  // namespace

void Buffer::Write(std::uint32_t offset, std::uint32_t size, const void* data) {
  CheckRange(Length(), offset, size, "buffer write");
  // A zero size at offset equal to the length passes the check. Returning here skips memcpy and
  // leaves the revision unchanged.
  if (size == 0) return;
  std::memcpy(bytes_.data() + offset, data, size);
  // Only non-empty writes advance the revision; reads never do.
  ++revision_;
}

void Buffer::Read(std::uint32_t offset, std::uint32_t size, void* data) const {
  CheckRange(Length(), offset, size, "buffer read");
  if (size == 0) return;
  std::memcpy(data, bytes_.data() + offset, size);
}

}  // namespace vellicor

#include "platform/buffer_copy.h"

namespace vellicor {

void FillVertexBuffer(VertexBuffer& buffer, std::uint32_t offset, std::uint32_t size, std::uint32_t /*flags*/,
                      const void* data) {
  buffer.Write(offset, size, data);
}

void ReadVertexBuffer(const VertexBuffer& buffer, std::uint32_t offset, std::uint32_t size, std::uint32_t /*flags*/,
                      void* data) {
  buffer.Read(offset, size, data);
}

void FillIndexBuffer(IndexBuffer& buffer, std::uint32_t offset, std::uint32_t size, std::uint32_t /*flags*/,
                     const void* data) {
  buffer.Write(offset, size, data);
}

}  // namespace vellicor
